#!/usr/bin/env bash
# validate-installed.sh TOOL ARGUMENT...: runs a validator on an installed file. Without the
# validator it says so and exits 77, which ctest reports as a skipped test.
set -euo pipefail
if ! command -v "$1" >/dev/null 2>&1; then
  echo "$1 is not installed (scripts/install-deps.sh installs it); not validated"
  exit 77
fi
exec "$@"
