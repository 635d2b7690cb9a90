#!/usr/bin/env bash
# Prints each test that the last ctest run skipped, with the reason it gave:
#   Skipped: <test>: <reason>
# Reads ctest's log of that run (build/Testing/Temporary/LastTest.log by default).
set -euo pipefail
log=${1:-build/Testing/Temporary/LastTest.log}
[ -f "$log" ] || exit 0
awk '
  /^[0-9]+\/[0-9]+ Testing: / { sub(/^[0-9]+\/[0-9]+ Testing: /, ""); test = $0; next }
  / Skipped$/ && test != "" { reading = 1; reason = ""; next }
  reading && /^\[  SKIPPED \]/ {
    if (reason == "") reason = "(no reason given)"
    printf "Skipped: %s: %s\n", test, reason
    reading = 0; next
  }
  reading && NF { reason = (reason == "" ? $0 : reason " " $0) }
' "$log"
