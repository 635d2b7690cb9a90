#!/usr/bin/env bash
# Installs what is missing, builds, and starts Klarvesta. It is a desktop application: it needs
# a display, an X11 ($DISPLAY) or Wayland ($WAYLAND_DISPLAY) session, or a Qt platform chosen
# in $QT_QPA_PLATFORM.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Klarvesta needs a display, and there is none: neither DISPLAY (X11) nor WAYLAND_DISPLAY" >&2
  echo "(Wayland) is set. Run this from a desktop session, or over ssh -X." >&2
  exit 1
fi
scripts/install-deps.sh
scripts/build.sh
exec build/klarvesta
