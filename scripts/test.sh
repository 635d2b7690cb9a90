#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
# The scan benchmark at a tiny scale, so that it keeps working (no timing is checked).
bench/run.sh --scale tiny --runs 1
status=0
ctest --test-dir build --output-on-failure -j"$(nproc)" || status=$?
# Every skipped test, with the reason it gave.
scripts/report-skipped.sh
# The two real-Vite tests need npm and its registry; say why they were skipped.
if [ -f build/fixtures/vite.unavailable ]; then
  echo "The two real-Vite tests were skipped: $(cat build/fixtures/vite.unavailable)"
fi
exit "$status"
