#!/usr/bin/env bash
# Scan benchmark: builds a fixture tree, then times the headless scan over it next to `du -sk`
# (and `gdu` when installed) over the same tree, in one interleaved run (scan, du, gdu, scan,
# du, gdu, ...) after one warm-up round, so that all three see the same warm cache and the same
# load. Prints each round, the median times, the ratios, and the scan's peak memory.
# Usage: bench/run.sh [--scale tiny|small|large|huge] [--runs N] [--cli PATH]
# For the figures on fewer cores, run it under taskset (for example taskset -c 0,1 bench/run.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scale=small runs=3 cli="$here/../build/tools/klarvesta-cli"
while [ $# -gt 0 ]; do
  case "$1" in
    --scale) scale=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --cli) cli=$2; shift 2 ;;
    *) echo "usage: bench/run.sh [--scale tiny|small|large|huge] [--runs N] [--cli PATH]" >&2; exit 2 ;;
  esac
done
[ -x "$cli" ] || { echo "bench: $cli is not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
python3 "$here/make_fixture.py" "$tree" --scale "$scale"
echo "fixture: scale $scale, $(find "$tree" -type f | wc -l) files, $(nproc) cores usable"

run_scan() { "$cli" scan --home "$tree/home" --root "$tree/root" --projects "$tree/projects" > "$work/out.json"; }
run_du() { du -sk "$tree" > /dev/null; }
run_gdu() { gdu --non-interactive --no-progress --summarize "$tree" > /dev/null; }
tools=(scan du)
command -v gdu > /dev/null && tools+=(gdu) || echo "gdu is not installed: no gdu figures"

# Prints the wall time of one call of $1 in seconds.
timed() {
  local start end
  start=$(date +%s%N)
  "run_$1"
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 ))" | awk '{ printf "%.3f", $1 / 1e6 }'
}

for tool in "${tools[@]}"; do "run_$tool"; done  # warm-up round
declare -A times
for i in $(seq 1 "$runs"); do
  line="round $i:"
  for tool in "${tools[@]}"; do
    t=$(timed "$tool")
    times[$tool]+="$t "
    line+=" $tool $t s"
  done
  echo "$line"
done
count=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(len(d["system"]["findings"]), len(d["projects"]["findings"]))' "$work/out.json")
echo "findings (system, projects): $count"

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
scan_median=$(median <<< "${times[scan]}")
summary="median: scan ${scan_median} s"
for tool in "${tools[@]:1}"; do
  m=$(median <<< "${times[$tool]}")
  summary+=", $tool $m s (scan/$tool $(awk -v a="$scan_median" -v b="$m" 'BEGIN { printf (b > 0 ? "%.2f" : "n/a"), a / b }'))"
done
echo "$summary"

if [ -x /usr/bin/time ]; then
  /usr/bin/time -f %M -o "$work/peak" "$cli" scan --home "$tree/home" --root "$tree/root" --projects "$tree/projects" > /dev/null
  echo "scan peak memory: $(awk '{ printf "%.1f", $1 / 1024 }' "$work/peak") MB (maximum resident set size)"
else
  echo "scan peak memory: not measured (/usr/bin/time is not installed)"
fi
