#!/usr/bin/env bash
#SBATCH --job-name=morphalyst
#SBATCH --cpus-per-task=4
#SBATCH --output=morphalyst-%A_%a.log
#
# One shard of a database screen: array task K of N runs `morphalyst-cli batch --shard K/N`
# and writes RESULTS_DIR/shard_K_of_N.jsonl. A task that is requeued or submitted again goes
# on where it stopped (--resume). Submit the whole screen with submit.sh, or by hand:
#
#   sbatch --array=1-N morphalyst_shard.sh RESULTS_DIR [BATCH OPTIONS] (FILE | DIR | @LIST)...
#
# The array must be one contiguous range with step 1 (1-N or 0-(N-1)). The program is
# $MORPHALYST_CLI, or morphalyst-cli on the PATH; --jobs follows --cpus-per-task.
set -euo pipefail

if [ $# -lt 2 ] || [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
  echo "usage: sbatch --array=1-N $0 RESULTS_DIR [BATCH OPTIONS] (FILE | DIR | @LIST)..." >&2
  exit 2
fi
results=$1
shift
cli=${MORPHALYST_CLI:-morphalyst-cli}
k=$((SLURM_ARRAY_TASK_ID - ${SLURM_ARRAY_TASK_MIN:-1} + 1))
n=${SLURM_ARRAY_TASK_COUNT}
mkdir -p "$results"
exec "$cli" batch --shard "$k/$n" --resume --jsonl "$results/shard_${k}_of_${n}.jsonl" \
  --jobs "${SLURM_CPUS_PER_TASK:-1}" "$@"
