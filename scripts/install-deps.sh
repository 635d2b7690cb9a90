#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Klarvesta.
# Safe to run repeatedly: it installs only what is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev
  libicu-dev libplist-dev nlohmann-json3-dev qt6-base-dev qt6-multimedia-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  lsof procps python3 openssl util-linux
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js and npm build the web-project fixtures of the tests. A machine that already carries
# a Node.js of its own keeps it; Debian's packages are installed only where none is found.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
