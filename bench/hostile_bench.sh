#!/usr/bin/env bash
# Time and peak memory of morphalyst-cli on careless and hostile input; prints medians and
# checks the bounds (every case done within LIMIT_S seconds and 2 GiB, with the expected
# exit status).
#
#   bench/hostile_bench.sh [CLI] [RUNS] [LIMIT_S]
#
# CLI defaults to build/src/morphalyst-cli, RUNS to 3, LIMIT_S to 30. The inputs are
# generated in a temporary folder:
#   - one atom in a cubic cell of 0.1 Å (refused before any atom is made) and of 0.107 Å
#     (about 1.9 million generated atoms, just under the default limit of --max-atoms);
#   - one atom row repeated 3.8 million times (a 50 MB file, read once with a warning);
#   - 400 000 differently labelled atoms on one site (one merged site, its label summarised);
#   - an .xyz file with a 1 MB line of random bytes (a message quoting 200 characters);
#   - an .xyz file with a coordinate of 1e308 (refused at reading);
#   - CIF files of 250, 500 and 1 000 small data blocks (CsCl type), analysed whole and by
#     batch, and refused by --max-blocks 100: peak memory per block count shows whether it
#     stays flat in the number of blocks.
# Exit status 1 when a case breaks its bounds or exits other than expected.
set -euo pipefail

cd "$(dirname "$0")/.."
cli=$(realpath "${1:-build/src/morphalyst-cli}")
runs=${2:-3}
limit_s=${3:-30}
limit_kib=$((2 * 1024 * 1024))
work=$(mktemp -d /tmp/morphalyst_hostile_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'EOF'
import random, sys
work = sys.argv[1]
def cif(a, rows):
    head = (f"data_h\n_cell_length_a {a}\n_cell_length_b {a}\n_cell_length_c {a}\n_cell_angle_alpha 90\n"
            "_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\nloop_\n"
            "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n")
    return head + rows
open(f"{work}/tiny_cell.cif", "w").write(cif(0.1, "Na1 Na 0 0 0\n"))
open(f"{work}/cell_at_the_limit.cif", "w").write(cif(0.107, "Na1 Na 0 0 0\n"))
open(f"{work}/repeated_rows.cif", "w").write(cif(5, "Na1 Na 0 0 0\n" * 3_800_000 + "Cl1 Cl 0.5 0.5 0.5\n"))
open(f"{work}/one_site.cif", "w").write(cif(5, "".join(f"Na{i} Na 0 0 0\n" for i in range(1, 400_001)) +
                                            "Cl1 Cl 0.5 0.5 0.5\n"))
rng = random.Random(7)
garbage = bytes(rng.choice([b for b in range(1, 256) if b not in (10, 13)]) for _ in range(1_000_000))
open(f"{work}/garbage_line.xyz", "wb").write(b"2\ncomment\nC1 0 0 0\n" + garbage + b"\n")
open(f"{work}/huge_coordinate.xyz", "w").write("2\ncomment\nC1 0 0 0\nH1 1e308 0 0\n")
for n in (250, 500, 1000):
    with open(f"{work}/blocks_{n}.cif", "w") as f:
        for b in range(n):
            f.write(cif(3.0 + 0.001 * (b % 50), "Na1 Na 0 0 0\nCl1 Cl 0.5 0.5 0.5\n").replace("data_h", f"data_b{b}", 1))
EOF

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

status=0
# case NAME, expected exit status, then the arguments of morphalyst-cli
run_case() {
  local name=$1 expected=$2
  shift 2
  local times=() peak=0 code
  for _ in $(seq 1 "$runs"); do
    set +e
    # GNU time: wall seconds and maximum resident set in KiB on its last line
    /usr/bin/time -f "%e %M" -o "$work/time" "$cli" "$@" >"$work/out" 2>&1
    code=$?
    set -e
    read -r seconds kib < <(tail -n 1 "$work/time")
    times+=("$seconds")
    [ "$kib" -gt "$peak" ] && peak=$kib
  done
  local t
  t=$(printf '%s\n' "${times[@]}" | median)
  local verdict=ok
  if [ "$code" -ne "$expected" ]; then verdict="exit $code, expected $expected"; fi
  if awk -v t="$t" -v l="$limit_s" 'BEGIN { exit !(t > l) }'; then verdict="slower than $limit_s s"; fi
  if [ "$peak" -gt "$limit_kib" ]; then verdict="more than 2 GiB"; fi
  [ "$verdict" = ok ] || status=1
  printf '%-22s %8.2f s (median of %d) %9d KiB peak  exit %d  %s\n' "$name" "$t" "$runs" "$peak" "$code" "$verdict"
}

cd "$work"
run_case "tiny cell 0.1 A" 1 analyse --no-output tiny_cell.cif
run_case "cell at the limit" 0 analyse --no-output --connectivity distance --d-min 0.01 --d-max 0.05 \
  cell_at_the_limit.cif
run_case "3.8 M repeated rows" 0 analyse --no-output --connectivity distance --d-max 5 repeated_rows.cif
run_case "400 000 rows, one site" 0 analyse --no-output --connectivity distance --d-max 5 one_site.cif
run_case "1 MB garbage line" 1 analyse --no-output garbage_line.xyz
run_case "coordinate of 1e308" 1 analyse --no-output --molecules huge_coordinate.xyz
for n in 250 500 1000; do
  run_case "$n blocks, analyse" 0 analyse --no-output --connectivity distance --d-max 3 "blocks_$n.cif"
  run_case "$n blocks, batch" 0 batch --quiet --jobs 1 --connectivity distance --d-max 3 "blocks_$n.cif"
done
run_case "1000 blocks, limit 100" 1 analyse --no-output --max-blocks 100 blocks_1000.cif
exit $status
