#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Klarvesta.
# Safe to run repeatedly: it installs only what is missing. Installing needs root: as another
# user it uses sudo, and without sudo it prints the command to run as root and fails.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev
  libicu-dev libplist-dev nlohmann-json3-dev qt6-base-dev qt6-multimedia-dev libqt6svg6
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  lsof procps python3 openssl util-linux desktop-file-utils appstream ca-certificates strace
  xvfb openbox x11-utils dbus at-spi2-core python3-pyatspi fuse3 libfuse3-dev e2fsprogs
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js and npm build the web projects of the two real-Vite tests, with Vite from the npm
# registry. A machine that already carries a Node.js of its own keeps it; Debian's packages are
# installed only where none is found.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
[ ${#missing[@]} -gt 0 ] || exit 0

install=(apt-get install -y -qq --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${install[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive "${install[@]}"
else
  echo "Klarvesta needs Debian packages that are not installed, and installing them needs root." >&2
  echo "There is no sudo here: run this as root, then run this script again:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
