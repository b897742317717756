#!/usr/bin/env python3
"""Writes a rock-salt supercell in P1 with every atom listed, for memory and time-per-atom
benchmarks of whole runs on large cells:

    python3 tools/gen_rocksalt_supercell.py N OUT.cif

N conventional cells (a = 5.62 A, eight atoms each) along every axis: N = 8 gives 4 096
atoms, N = 16 gives 32 768. No symmetry is written, so every atom is its own site and its
own coordination environment (an octahedron of six neighbours).
"""

import sys

A = 5.62
NA = [(0, 0, 0), (0, 0.5, 0.5), (0.5, 0, 0.5), (0.5, 0.5, 0)]
CL = [(0.5, 0.5, 0.5), (0.5, 0, 0), (0, 0.5, 0), (0, 0, 0.5)]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    n = int(sys.argv[1])
    if n < 1:
        sys.exit("N must be at least 1")
    lines = [f"data_rocksalt_{n}x{n}x{n}",
             f"_cell_length_a {A * n:.4f}", f"_cell_length_b {A * n:.4f}", f"_cell_length_c {A * n:.4f}",
             "_cell_angle_alpha 90", "_cell_angle_beta 90", "_cell_angle_gamma 90",
             "_symmetry_space_group_name_H-M 'P 1'",
             "loop_", "_symmetry_equiv_pos_as_xyz", "'x,y,z'",
             "loop_", "_atom_site_label", "_atom_site_type_symbol",
             "_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z"]
    k = 0
    for i in range(n):
        for j in range(n):
            for l in range(n):
                for element, sites in (("Na", NA), ("Cl", CL)):
                    for x, y, z in sites:
                        k += 1
                        lines.append(f"{element}{k} {element} {(i + x) / n:.6f} {(j + y) / n:.6f} {(l + z) / n:.6f}")
    with open(sys.argv[2], "w", encoding="ascii") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
