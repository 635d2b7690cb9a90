#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
[ -d build/fixtures/vite ] || tests/fixtures/build-vite-fixture.sh build/fixtures/vite
# The scan benchmark at a tiny scale, so that it keeps working (no timing is checked).
bench/run.sh --scale tiny --runs 1
ctest --test-dir build --output-on-failure -j"$(nproc)"
