#!/usr/bin/env bash
# Runs a test binary under an unprivileged user id, so that permission cases
# (unreadable folders, unwritable parents) really happen even when the suite runs as root.
# The binary is copied to a fresh folder that the unprivileged user can reach.
set -euo pipefail
binary=$1; shift
if [ "$(id -u)" -ne 0 ]; then
  exec "$binary" "$@"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$binary" "$work/test"
chmod 755 "$work" "$work/test"
mkdir "$work/tmp" && chown 65534:65534 "$work/tmp"
cd "$work/tmp"
TMPDIR="$work/tmp" HOME="$work/tmp" setpriv --reuid=65534 --regid=65534 --clear-groups "$work/test" "$@"
