#!/usr/bin/env bash
# Installs what is missing, builds, and starts Klarvesta.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -x build/klarvesta ]; then
  exec build/klarvesta
elif [ -x build/tools/klarvesta-cli ]; then
  echo "The desktop window is not built yet; running the headless scan of your home folder instead." >&2
  exec build/tools/klarvesta-cli scan --home "$HOME"
else
  echo "Built the core library and its tests; neither the desktop window nor the headless scan exists yet." >&2
fi
