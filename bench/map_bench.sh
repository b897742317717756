#!/usr/bin/env bash
# Speed and memory of `morphalyst-cli map --from` over a large batch results file; prints
# medians.
#
#   bench/map_bench.sh [CLI] [RUNS] [LINES]
#
# CLI defaults to build/src/morphalyst-cli, RUNS to 5, LINES to 100000. The results file is
# made from real batch lines: one batch over tests/data, its lines repeated under numbered
# file names up to LINES lines. Figures: the size of the file, the median wall time of
# `map --from` with the table and with --json (output to /dev/null), lines per second, and
# the processor time and peak memory (maximum resident set) of one run.
set -euo pipefail

cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/src/morphalyst-cli}")
runs=${2:-5}
lines=${3:-100000}
models="octahedron[platonic],trigonal_prism[uniform]"
work=$(mktemp -d /tmp/morphalyst_map_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$cli" batch --quiet --jsonl "$work/seed.jsonl" tests/data > /dev/null 2>&1 || true
[ -s "$work/seed.jsonl" ] || { echo "the batch over tests/data wrote no lines" >&2; exit 1; }
/usr/bin/python3 - "$work/seed.jsonl" "$work/results.jsonl" "$lines" <<'PY'
import sys
head = '{"filename":"'
seed = [line for line in open(sys.argv[1]) if line.startswith(head) and line.endswith("\n")]
with open(sys.argv[2], "w") as out:
    for i in range(int(sys.argv[3])):
        line = seed[i % len(seed)]
        out.write(head + "%07d_" % i + line[len(head):])
PY

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
now_ns() { date +%s%N; }
time_map() {
  for _ in $(seq 1 "$runs"); do
    local start end
    start=$(now_ns)
    "$cli" map --models "$models" --from "$work/results.jsonl" "$@" > /dev/null 2>&1
    end=$(now_ns)
    echo "scale=3; ($end - $start) / 1000000000" | bc
  done | median
}

size_mb=$(echo "scale=1; $(stat -c %s "$work/results.jsonl") / 1048576" | bc)
table_s=$(time_map)
json_s=$(time_map --json)
# Processor time does not depend on what else the machine runs, unlike the wall time.
read -r peak_kb cpu_s < <(/usr/bin/time -f "%M %U %S" "$cli" map --models "$models" --from "$work/results.jsonl" 2>&1 > /dev/null |
  tail -1 | awk '{ print $1, $2 + $3 }')
echo "results file: $lines lines, $size_mb MB ($(echo "scale=1; $size_mb / $table_s" | bc) MB/s)"
echo "map --from, table: median $table_s s over $runs runs ($(echo "$lines / $table_s" | bc) lines/s)"
echo "map --from, --json: median $json_s s over $runs runs"
echo "one run: $cpu_s s of processor time (user + system), peak memory $((peak_kb / 1024)) MB"
