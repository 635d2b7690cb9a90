#!/usr/bin/env bash
# Property-list measurements: writes each list with plist-bench, then reads it the way the
# application does, once per plist-bench given (for example one built before a change and one
# after), each read in a process of its own under /usr/bin/time -v. Prints, per list and
# build: the outcome, the peak resident size of the whole reading process (maximum resident
# set size) and its wall time.
# Usage: bench/plist/run.sh [--timeout SECONDS] PLIST_BENCH [PLIST_BENCH...]
set -euo pipefail
limit=300
if [ "${1:-}" = --timeout ]; then limit=$2; shift 2; fi
[ $# -ge 1 ] || { echo "usage: bench/plist/run.sh [--timeout SECONDS] PLIST_BENCH [PLIST_BENCH...]" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is not installed (apt-get install time)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# How each list is read: settings files through the store (and once more with a change of
# another key after the read), information lists as the plug-in and application code reads
# them, anything else decoded alone.
ways_to_read() {
  case $1 in
    settings-*) echo settings change ;;
    offsets-to-one-text-*) echo settings ;;
    info-*|padded-information-list-*) echo info ;;
    *) echo plist ;;
  esac
}

# Reads $file with plist-bench $1 in the way $2 and prints one row of the table.
read_once() {
  local outcome peak seconds
  if timeout "$limit" /usr/bin/time -v "$1" read "$2" "$file" > "$work/out" 2> "$work/time"; then
    outcome=$(cut -d' ' -f2 "$work/out")
    peak=$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$work/time")
    seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; printf "%.2f", s }' "$work/time")
  else
    outcome="stopped after ${limit} s" peak=- seconds=">$limit"
  fi
  printf '%-34s %-10s %-8s %-40s %8s %9s\n' "$list" "$bytes" "#$build" "$2: $outcome" "$peak" "$seconds"
}

printf '%-34s %-10s %-8s %-40s %8s %9s\n' list bytes build outcome "peak MB" seconds
for list in $("$1" cases); do
  file="$work/$list"
  for how in $(ways_to_read "$list"); do
    build=0
    for bench in "$@"; do
      build=$((build + 1))
      rm -f "$file"*
      "$1" make "$list" "$file"  # afresh for every read: a change rewrites it
      bytes=$(stat -c %s "$file")
      read_once "$bench" "$how"
    done
  done
done
