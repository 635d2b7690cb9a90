#!/usr/bin/env bash
# Scan benchmark: builds a fixture tree, then runs the headless scan over it several times
# and prints the wall time of each run and the number of findings.
# Usage: bench/run.sh [--scale tiny|small|large] [--runs N] [--cli PATH]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scale=small runs=3 cli="$here/../build/tools/klarvesta-cli"
while [ $# -gt 0 ]; do
  case "$1" in
    --scale) scale=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --cli) cli=$2; shift 2 ;;
    *) echo "usage: bench/run.sh [--scale tiny|small|large] [--runs N] [--cli PATH]" >&2; exit 2 ;;
  esac
done
[ -x "$cli" ] || { echo "bench: $cli is not built" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_fixture.py" "$work" --scale "$scale"
echo "fixture: scale $scale, $(find "$work" -type f | wc -l) files"
for i in $(seq 1 "$runs"); do
  start=$(date +%s.%N)
  "$cli" scan --home "$work/home" --root "$work/root" --projects "$work/projects" > "$work/out.json"
  end=$(date +%s.%N)
  count=$(python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(len(d["system"]["findings"]), len(d["projects"]["findings"]))' "$work/out.json")
  seconds=$(python3 -c 'import sys; print(f"{float(sys.argv[2]) - float(sys.argv[1]):.3f}")' "$start" "$end")
  echo "run $i: $seconds s, findings (system, projects): $count"
done
