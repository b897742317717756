#!/usr/bin/env bash
# Output on a disk that fills up, on a small tmpfs of its own: every file whose outputs were
# not all written is a failed file whose line says why, --resume writes them once there is
# space again, every failure carries the system's reason, and run-time failures exit 1 (never
# 2, which is for usage errors). Needs root to mount (exit 77, "skipped", otherwise).
#
#   full_disk_test.sh MORPHALYST_CLI DATA_DIR
set -uo pipefail

cli=$1
data=$2
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: mounting a small tmpfs needs root"
  exit 77
fi
work=$(mktemp -d /tmp/morphalyst_full_disk.XXXXXX)
disk=$work/disk
mkdir -p "$disk" "$work/in"
cleanup() {
  umount "$disk" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=2m tmpfs "$disk"; then
  echo "skipped: cannot mount a tmpfs here"
  exit 77
fi

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# expect STATUS WHAT: the last command's status and output
expect_status() {
  [ "$status" -eq "$1" ] || { cat "$work/err" >&2; fail "$2: exit $status, expected $1"; }
}
expect_text() {
  grep -qF -- "$1" "$2" || { cat "$2" >&2; fail "'$1' not in $(basename "$2")"; }
}
# Fills the disk, leaving about KIB KiB free.
fill_disk() {
  rm -f "$disk/filler"
  dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null
  [ "$1" -gt 0 ] && truncate -s "-$1K" "$disk/filler"
  sync
}

for file in NaCl_rocksalt.cif Fe_bcc_alpha.cif CsCl_ideal_P1.cif Ti_hcp.cif ZnS_sphalerite_ideal_P1.cif \
  MgB2_AlB2type.cif; do
  cp "$data/$file" "$work/in/"
done

# What a batch writes when there is space.
"$cli" batch --quiet --output-dir "$work/whole" "$work/in" >/dev/null || fail "the batch on the normal disk"
expected_names=$(cd "$work/whole" && ls | sort)

# 1. A disk with room for a few files only: failed files with their reason; then --resume.
mkdir "$disk/out"
fill_disk 16
"$cli" batch --quiet --jsonl "$work/results.jsonl" --output-dir "$disk/out" "$work/in" >"$work/out" 2>"$work/err"
status=$?
expect_status 1 "batch onto a full disk"
expect_text "could not be written (each file's line says why). Once the cause is mended, --resume writes them." \
  "$work/err"
expect_text '"output_error":"' "$work/results.jsonl"
expect_text "reason: No space left on device" "$work/results.jsonl"
rm -f "$disk/filler"
"$cli" batch --jsonl "$work/results.jsonl" --resume --output-dir "$disk/out" "$work/in" >"$work/out" 2>"$work/err"
status=$?
expect_status 0 "the resumed batch with space again"
expect_text "whose output files were not all written, done again" "$work/err"
[ "$(cd "$disk/out" && ls | sort)" = "$expected_names" ] || fail "the resumed batch did not write every output file"
grep -q '"output_error":"' "$work/results.jsonl" && fail "a line still says its outputs are missing"
[ -z "$(find "$disk/out" -name '.*.part')" ] || fail "temporaries left behind"

# 2. analyse onto a full disk: each file that failed with its reason, exit 1.
mkdir "$disk/out2"
fill_disk 0
"$cli" analyse --output-dir "$disk/out2" "$work/in/NaCl_rocksalt.cif" >"$work/out" 2>"$work/err"
status=$?
expect_status 1 "analyse onto a full disk"
expect_text "could not be written:" "$work/err"
expect_text "| reason: No space left on device" "$work/err"
"$cli" analyse --json --output-dir "$disk/out2" "$work/in/NaCl_rocksalt.cif" >"$work/out" 2>"$work/err"
status=$?
expect_status 1 "analyse --json onto a full disk"
expect_text "name output file: " "$work/out"
expect_text "| reason: No space left on device" "$work/out"

# 3. A results file on a full disk: resuming it is a run-time failure with its reason.
rm -f "$disk/filler"
cp "$work/results.jsonl" "$disk/results.jsonl"
cp "$data/Al2O3_corundum.cif" "$work/in/"
fill_disk 0
"$cli" batch --quiet --jsonl "$disk/results.jsonl" --resume "$work/in" >"$work/out" 2>"$work/err"
status=$?
expect_status 1 "--resume with the results file on a full disk"
expect_text "No space left on device" "$work/err"

# 4. A disk that turned read-only.
rm -f "$disk/filler"
mount -o remount,ro "$disk" || fail "cannot remount read-only"
"$cli" analyse --output-dir "$disk/out" "$work/in/NaCl_rocksalt.cif" >"$work/out" 2>"$work/err"
status=$?
expect_status 1 "analyse onto a read-only disk"
expect_text "| reason: Read-only file system" "$work/err"
"$cli" batch --quiet --output-dir "$disk/new" "$work/in" >"$work/out" 2>"$work/err"
status=$?
expect_status 1 "batch into a folder that cannot be made"
expect_text "Read-only file system" "$work/err"

echo "full disk: every case as expected"
