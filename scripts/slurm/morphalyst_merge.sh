#!/usr/bin/env bash
#SBATCH --job-name=morphalyst-merge
#SBATCH --cpus-per-task=1
#SBATCH --output=morphalyst-merge-%j.log
#
# Joins the N shards of a screen in RESULTS_DIR into RESULTS_DIR/morphalyst_results.jsonl,
# real_atom_arrangements.csv, model_fits.csv and morphalyst_report.log. submit.sh runs it
# after the array job; by hand:
#
#   sbatch --dependency=afterany:ARRAY_JOB_ID morphalyst_merge.sh RESULTS_DIR N
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: sbatch $0 RESULTS_DIR N" >&2
  exit 2
fi
results=$1
n=$2
cli=${MORPHALYST_CLI:-morphalyst-cli}
shards=()
for ((k = 1; k <= n; k++)); do
  shard="$results/shard_${k}_of_${n}.jsonl"
  if [ -f "$shard" ]; then
    shards+=("$shard")
  else
    echo "morphalyst_merge.sh: shard $k of $n is missing ($shard); its files are not in the result." >&2
  fi
done
if [ ${#shards[@]} -eq 0 ]; then
  echo "morphalyst_merge.sh: no shard to merge in '$results'." >&2
  exit 1
fi
exec "$cli" merge "${shards[@]}" --output-dir "$results"
