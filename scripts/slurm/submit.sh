#!/usr/bin/env bash
# Screens a structure database on a Slurm cluster: an array job of N shards, each a
# `morphalyst-cli batch` on the cores Slurm gives it, then a merge job that starts when all
# shards have ended (also when some of their files failed) and writes the joined results,
# the two tables and the run report into RESULTS_DIR.
#
#   scripts/slurm/submit.sh N RESULTS_DIR [BATCH OPTIONS] (FILE | DIR | @LIST)...
#
# sbatch options go in the environment, e.g. SBATCH_PARTITION=short, SBATCH_TIMELIMIT=4:00:00
# (they apply to both jobs); MORPHALYST_CPUS sets the cores per shard (default 4). Prints the
# two job ids. Input paths are read by the jobs, in the folder this is called from.
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 N RESULTS_DIR [BATCH OPTIONS] (FILE | DIR | @LIST)..." >&2
  exit 2
fi
n=$1
results=$2
shift 2
if ! [[ $n =~ ^[1-9][0-9]*$ ]]; then
  echo "$0: the number of shards must be a whole number above 0, not '$n'." >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
# The jobs find the program and the results where this call does.
export MORPHALYST_CLI=${MORPHALYST_CLI:-$(command -v morphalyst-cli || true)}
if [ -z "$MORPHALYST_CLI" ]; then
  echo "$0: morphalyst-cli is not on the PATH; set MORPHALYST_CLI to the program." >&2
  exit 2
fi
mkdir -p "$results"
results=$(cd "$results" && pwd)

array=$(sbatch --parsable --array="1-$n" --cpus-per-task="${MORPHALYST_CPUS:-4}" \
  --output="$results/shard_%a_of_${n}.log" "$here/morphalyst_shard.sh" "$results" "$@")
array=${array%%;*}
merge=$(sbatch --parsable --dependency="afterany:$array" --output="$results/merge.log" \
  "$here/morphalyst_merge.sh" "$results" "$n")
merge=${merge%%;*}
echo "array job $array ($n shards), merge job $merge; results in $results"
