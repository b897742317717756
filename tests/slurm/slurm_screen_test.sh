#!/usr/bin/env bash
# A real Slurm run of the shipped scripts: starts munged, slurmctld and slurmd on this
# machine with a one-node configuration in a temporary folder (private munge socket and
# free ports, so nothing else on the machine is touched), screens the bundled structure
# files in 3 shards with scripts/slurm/submit.sh, waits for the merge job, and compares the
# merged tables and report with one `analyse` run over the same files. Daemons are stopped
# by their pid files. Needs root (exit 77, "skipped", otherwise).
#
#   slurm_screen_test.sh MORPHALYST_CLI SOURCE_DIR
set -euo pipefail

cli=$1
source_dir=$2
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: starting munged and the Slurm daemons needs root"
  exit 77
fi
for program in /usr/sbin/munged /usr/sbin/slurmctld /usr/sbin/slurmd sbatch squeue sinfo; do
  if ! command -v "$program" >/dev/null; then
    echo "FAILED: $program is missing; scripts/setup.sh installs slurm-wlm and munge" >&2
    exit 1
  fi
done

work=$(mktemp -d /tmp/morphalyst_slurm_test.XXXXXX)
chmod 755 "$work"
pid_files=()
stop_daemons() {
  local pid_file pid
  for pid_file in "${pid_files[@]}"; do
    [ -s "$pid_file" ] || continue
    pid=$(cat "$pid_file")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  done
}
finish() {
  local status=$?
  if [ "$status" -ne 0 ]; then
    for log in "$work"/slurm/log/*.log "$work"/results/*.log; do
      [ -f "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
    done
  fi
  # Last started, first stopped: slurmd, slurmctld, munged.
  local reversed=()
  for ((i = ${#pid_files[@]} - 1; i >= 0; i--)); do reversed+=("${pid_files[i]}"); done
  pid_files=("${reversed[@]}")
  stop_daemons
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT

# Munge, with its key, socket and files in the temporary folder, run as the munge user.
for d in etc run lib log; do mkdir -p "$work/munge-$d"; done
dd if=/dev/urandom of="$work/munge-etc/munge.key" bs=1024 count=1 status=none
chown -R munge:munge "$work"/munge-*
chmod 700 "$work/munge-etc" "$work/munge-lib" "$work/munge-log"
chmod 755 "$work/munge-run"
chmod 400 "$work/munge-etc/munge.key"
socket="$work/munge-run/munge.socket"
pid_files+=("$work/munge-run/munged.pid")
runuser -u munge -- /usr/sbin/munged --key-file="$work/munge-etc/munge.key" --socket="$socket" \
  --pid-file="$work/munge-run/munged.pid" --log-file="$work/munge-log/munged.log" \
  --seed-file="$work/munge-lib/munged.seed"
munge -S "$socket" -n | unmunge -S "$socket" >/dev/null

# Two free ports for the controller and the node daemon.
free_port() {
  local port
  while true; do
    port=$((20000 + RANDOM % 20000))
    if ! ss -Htan "sport = :$port" | grep -q .; then
      echo "$port"
      return
    fi
  done
}
host=$(hostname)
mkdir -p "$work/slurm/state" "$work/slurm/spool" "$work/slurm/log"
touch "$work/slurm/plugstack.conf"
ctld_port=$(free_port)
slurmd_port=$(free_port)
while [ "$slurmd_port" = "$ctld_port" ]; do slurmd_port=$(free_port); done
cat >"$work/slurm/slurm.conf" <<CONF
ClusterName=morphalysttest
SlurmctldHost=$host
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MpiDefault=none
StateSaveLocation=$work/slurm/state
SlurmdSpoolDir=$work/slurm/spool
SlurmctldPidFile=$work/slurm/slurmctld.pid
SlurmdPidFile=$work/slurm/slurmd.pid
SlurmctldLogFile=$work/slurm/log/slurmctld.log
SlurmdLogFile=$work/slurm/log/slurmd.log
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
PlugStackConfig=$work/slurm/plugstack.conf
NodeName=$host CPUs=$(nproc) RealMemory=2000 State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$work/slurm/slurm.conf"
pid_files+=("$work/slurm/slurmctld.pid")
/usr/sbin/slurmctld
pid_files+=("$work/slurm/slurmd.pid")
/usr/sbin/slurmd
for _ in $(seq 1 60); do
  sinfo -h -o %T 2>/dev/null | grep -q idle && break
  sleep 0.5
done
sinfo -h -o %T | grep -q idle || { echo "FAILED: the node did not become idle" >&2; exit 1; }

# The bundled structure files (not the malformed reader fixtures below them).
mkdir -p "$work/data"
for file in "$source_dir"/tests/data/*.cif "$source_dir"/tests/data/*.xyz; do
  ln -s "$file" "$work/data/$(basename "$file")"
done

cd "$work"
MORPHALYST_CLI=$cli MORPHALYST_CPUS=1 SBATCH_TIMELIMIT=10 \
  bash "$source_dir/scripts/slurm/submit.sh" 3 "$work/results" "$work/data"
for _ in $(seq 1 240); do
  [ -z "$(squeue -h -o %i)" ] && break
  sleep 0.5
done
if [ -n "$(squeue -h -o %i)" ]; then
  echo "FAILED: the jobs did not finish within two minutes" >&2
  squeue >&2
  exit 1
fi

for k in 1 2 3; do
  [ -s "results/shard_${k}_of_3.jsonl" ] || { echo "FAILED: shard $k wrote no results" >&2; exit 1; }
done
"$cli" analyse --output-dir "$work/analysed" "$work"/data/* >/dev/null 2>&1 || true
failures=0
for name in real_atom_arrangements.csv model_fits.csv morphalyst_report.log; do
  if ! diff <(sort "analysed/$name") <(sort "results/$name") >/dev/null; then
    echo "FAILED: $name of the Slurm screen differs from one analyse run" >&2
    failures=$((failures + 1))
  fi
done
n_lines=$(wc -l <results/morphalyst_results.jsonl)
n_files=$(ls data | wc -l)
if [ "$n_lines" -ne "$n_files" ]; then
  echo "FAILED: $n_lines result lines for $n_files files" >&2
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] || exit 1
echo "Slurm screen of $n_files files in 3 shards matches one analyse run."
