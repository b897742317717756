#!/usr/bin/env bash
# Throughput, memory and start-up of morphalyst-cli batch; prints medians.
#
#   bench/batch_bench.sh [CLI] [RUNS] [DATA_DIR...]
#
# CLI defaults to build/src/morphalyst-cli, RUNS to 5, DATA_DIR to tests/data (the .cif and
# .xyz files in each folder, not in its subfolders). Figures:
#   - start-up: wall time of `analyse --no-output` on one small file (NaCl_rocksalt.cif when
#     present, else the first file), median of 20 runs;
#   - files per second of batch with 1 and 2 workers over the data files repeated to about
#     400 files, and the ratio of the two;
#   - peak memory (maximum resident set) of batch over 1 000 and 10 000 files (the data files
#     repeated), and of one analyse run over 100 and 1 000 files for comparison.
# A CLI without the batch command (an older build) gets the analyse figures only.
set -euo pipefail

cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/src/morphalyst-cli}")
runs=${2:-5}
shift $(($# < 2 ? $# : 2))
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(tests/data)
work=$(mktemp -d /tmp/morphalyst_batch_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

files=()
for folder in "${folders[@]}"; do
  for f in "$(realpath "$folder")"/*.cif "$(realpath "$folder")"/*.xyz; do [ -f "$f" ] && files+=("$f"); done
done
[ ${#files[@]} -gt 0 ] || { echo "no .cif or .xyz files in ${folders[*]}" >&2; exit 1; }

# A folder of COUNT links to the data files, repeated under numbered names.
make_folder() {
  local folder=$1 count=$2 i=0
  mkdir -p "$folder"
  while [ "$i" -lt "$count" ]; do
    for f in "${files[@]}"; do
      [ "$i" -ge "$count" ] && break
      ln -s "$f" "$folder/$(printf '%06d' "$i")_$(basename "$f")"
      i=$((i + 1))
    done
  done
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
now_ns() { date +%s%N; }

small=${files[0]}
for f in "${files[@]}"; do [ "$(basename "$f")" = NaCl_rocksalt.cif ] && small=$f; done
for _ in $(seq 1 20); do
  start=$(now_ns)
  "$cli" analyse --no-output "$small" >/dev/null 2>&1 || true
  echo $(( ($(now_ns) - start) / 1000 ))
done | median | awk -v f="$(basename "$small")" '{ printf "start-up, analyse of %s: %.1f ms (median of 20)\n", f, $1 / 1000 }'

peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

if "$cli" batch --help >/dev/null 2>&1; then
  make_folder "$work/rate" 400
  n=$(ls "$work/rate" | wc -l)
  declare -A rate
  for jobs in 1 2; do
    rate[$jobs]=$(for _ in $(seq 1 "$runs"); do
      start=$(now_ns)
      "$cli" batch --quiet --jobs "$jobs" "$work/rate" >/dev/null || true
      awk -v n="$n" -v ns="$(( $(now_ns) - start ))" 'BEGIN { printf "%.2f\n", n / (ns / 1e9) }'
    done | median)
    echo "batch --jobs $jobs over $n files: ${rate[$jobs]} files/s (median of $runs)"
  done
  awk -v a="${rate[1]}" -v b="${rate[2]}" 'BEGIN { printf "two workers / one worker: %.2f\n", b / a }'
  for count in 1000 10000; do
    make_folder "$work/memory_$count" "$count"
    echo "batch --jobs 2 over $count files: peak $(peak_kib "$cli" batch --quiet --jobs 2 "$work/memory_$count") KiB"
    rm -rf "$work/memory_$count"
  done
fi
for count in 100 1000; do
  make_folder "$work/analyse_$count" "$count"
  echo "analyse (one run) over $count files: peak $(peak_kib "$cli" analyse --no-output "$work/analyse_$count"/*) KiB"
  rm -rf "$work/analyse_$count"
done
