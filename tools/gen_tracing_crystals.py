#!/usr/bin/env python3
"""Writes the idealised crystals of the molecule and tracing tests into tests/data/:

- naphthalene_ideal_P21a.cif, anthracene_ideal_P21a.cif: planar acenes of ideal geometry
  (C-C 1.40 A, C-H 1.08 A) on the inversion centres of the monoclinic P2_1/a cells of
  naphthalene (a 8.235, b 6.003, c 8.658 A, beta 122.92 deg) and anthracene (a 8.562,
  b 6.038, c 11.184 A, beta 124.70 deg), two molecules per cell; the orientation is the one of
  a fixed set of random rotations that keeps the molecules farthest apart. Not experimental
  structures: they serve molecule building and ring tracing.
- sodalite_T_net_Im-3m.cif: the four-connected net of the sodalite framework (T atoms only,
  T at 1/4 0 1/2 of Im-3m, a = 9 A), every T bonded to four others at 3.18 A.
- Ge46_clathrate_I_Pm-3n.cif: the empty germanium framework of the type I clathrates (Pm-3n,
  a = 10.7 A; Ge1 6c 1/4 0 1/2, Ge2 16i x = 0.1847, Ge3 24k y = 0.3082, z = 0.1171, the
  usual site values of the Ba8Ge43 family without guests): every Ge four-bonded at
  2.42-2.51 A, the framework built of Ge20 pentagonal dodecahedra and Ge24 cages.

Run from the repository root: python3 tools/gen_tracing_crystals.py
"""

import math
import random

OUT = "tests/data/"


def fmt(x):
    return f"{x:.6f}"


def monoclinic_to_cart(a, b, c, beta):
    cb, sb = math.cos(math.radians(beta)), math.sin(math.radians(beta))
    # a along x, b along y, c in the xz plane
    return lambda f: (a * f[0] + c * cb * f[2], b * f[1], c * sb * f[2])


def monoclinic_to_fract(a, b, c, beta):
    cb, sb = math.cos(math.radians(beta)), math.sin(math.radians(beta))

    def to_fract(p):
        z = p[2] / (c * sb)
        return ((p[0] - c * cb * z) / a, p[1] / b, z)

    return to_fract


def acene(n_rings):
    """Atoms (element, x, y) of a planar acene, long axis along x, centred at the origin."""
    side = 1.40
    apothem = side * math.sqrt(3.0) / 2.0
    carbons, centres = [], []
    for i in range(n_rings):
        cx = (i - (n_rings - 1) / 2.0) * 2.0 * apothem
        centres.append(cx)
        for k in range(6):
            t = math.radians(30.0 + 60.0 * k)
            p = (cx + side * math.cos(t), side * math.sin(t))
            if all((p[0] - q[0]) ** 2 + (p[1] - q[1]) ** 2 > 1e-6 for q in carbons):
                carbons.append(p)
    atoms = [("C", x, y) for x, y in carbons]
    for x, y in carbons:
        bonded = sum(1 for q in carbons if abs(math.hypot(x - q[0], y - q[1]) - side) < 1e-6)
        if bonded == 2:
            cx = min(centres, key=lambda c: abs(c - x))
            d = math.hypot(x - cx, y)
            atoms.append(("H", x + 1.08 * (x - cx) / d, y + 1.08 * y / d))
    return atoms


def rotation(rng):
    # uniform random rotation from a random unit quaternion
    u1, u2, u3 = rng.random(), rng.random(), rng.random()
    q = (math.sqrt(1 - u1) * math.sin(2 * math.pi * u2), math.sqrt(1 - u1) * math.cos(2 * math.pi * u2),
         math.sqrt(u1) * math.sin(2 * math.pi * u3), math.sqrt(u1) * math.cos(2 * math.pi * u3))
    x, y, z, w = q
    return ((1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)),
            (2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)),
            (2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)))


P21A_OPERATORS = ["x,y,z", "-x,-y,-z", "x+1/2,-y+1/2,z", "-x+1/2,y+1/2,-z"]


def p21a_images(f):
    x, y, z = f
    return [(x, y, z), (-x, -y, -z), (x + 0.5, -y + 0.5, z), (-x + 0.5, y + 0.5, -z)]


def closest_contact(molecule_fract, to_cart):
    """Shortest distance between the molecule at the origin and any other molecule."""
    own = [to_cart(f) for f in molecule_fract]
    best = float("inf")
    for op in range(4):
        for tx in (-1, 0, 1):
            for ty in (-1, 0, 1):
                for tz in (-1, 0, 1):
                    if op in (0, 1) and (tx, ty, tz) == (0, 0, 0):
                        continue  # the molecule itself (it sits on the inversion centre)
                    other = []
                    for f in molecule_fract:
                        g = p21a_images(f)[op]
                        other.append(to_cart((g[0] + tx, g[1] + ty, g[2] + tz)))
                    for p in own:
                        for q in other:
                            best = min(best, math.dist(p, q))
    return best


def write_acene_crystal(filename, title, n_rings, cell):
    a, b, c, beta = cell
    to_cart = monoclinic_to_cart(a, b, c, beta)
    to_fract = monoclinic_to_fract(a, b, c, beta)
    flat = acene(n_rings)
    rng = random.Random(20261215)
    best = None
    for _ in range(400):
        r = rotation(rng)
        fract = []
        for _, x, y in flat:
            p = tuple(r[i][0] * x + r[i][1] * y for i in range(3))
            fract.append(to_fract(p))
        contact = closest_contact(fract, to_cart)
        if best is None or contact > best[0]:
            best = (contact, fract)
    contact, fract = best
    assert contact > 2.0, contact
    # One atom of each inversion pair: positive x along the long axis, or on the short axis
    # with positive y.
    lines = []
    counts = {"C": 0, "H": 0}
    for (element, x, y), f in zip(flat, fract):
        if x > 1e-6 or (abs(x) <= 1e-6 and y > 0):
            counts[element] += 1
            lines.append(f"{element}{counts[element]} {element} {fmt(f[0])} {fmt(f[1])} {fmt(f[2])}")
    with open(OUT + filename, "w") as out:
        out.write(f"# {title}: idealised, written by tools/gen_tracing_crystals.py\n")
        out.write(f"# closest intermolecular contact {contact:.3f} A\n")
        out.write(f"data_{filename[:-4]}\n")
        out.write(f"_cell_length_a {a}\n_cell_length_b {b}\n_cell_length_c {c}\n")
        out.write(f"_cell_angle_alpha 90\n_cell_angle_beta {beta}\n_cell_angle_gamma 90\n")
        out.write("_symmetry_space_group_name_H-M 'P 1 21/a 1'\n")
        out.write("loop_\n_symmetry_equiv_pos_as_xyz\n")
        for op in P21A_OPERATORS:
            out.write(f"'{op}'\n")
        out.write("loop_\n_atom_site_label\n_atom_site_type_symbol\n")
        out.write("_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n")
        for line in lines:
            out.write(line + "\n")


def im3m_operators():
    axes = "xyz"
    operators = []
    for centring in ("", "+1/2"):
        for p in ((0, 1, 2), (0, 2, 1), (1, 0, 2), (1, 2, 0), (2, 0, 1), (2, 1, 0)):
            for signs in range(8):
                rows = []
                for row in range(3):
                    sign = "-" if (signs >> row) & 1 else ""
                    rows.append(sign + axes[p[row]] + centring)
                operators.append(",".join(rows))
    return operators


def write_sodalite_net():
    with open(OUT + "sodalite_T_net_Im-3m.cif", "w") as out:
        out.write("# T-atom net of the sodalite framework: idealised, written by tools/gen_tracing_crystals.py\n")
        out.write("data_sodalite_T_net\n")
        out.write("_cell_length_a 9.0\n_cell_length_b 9.0\n_cell_length_c 9.0\n")
        out.write("_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n")
        out.write("_symmetry_space_group_name_H-M 'I m -3 m'\n")
        out.write("loop_\n_symmetry_equiv_pos_as_xyz\n")
        for op in im3m_operators():
            out.write(f"'{op}'\n")
        out.write("loop_\n_atom_site_label\n_atom_site_type_symbol\n")
        out.write("_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n")
        out.write("T1 Si 0.25 0.0 0.5\n")


def pm3n_operators():
    """Signed permutations of the axes; the odd permutations with the translation 1/2 1/2 1/2."""
    axes = "xyz"
    operators = []
    for p in ((0, 1, 2), (1, 2, 0), (2, 0, 1), (0, 2, 1), (1, 0, 2), (2, 1, 0)):
        odd = p in ((0, 2, 1), (1, 0, 2), (2, 1, 0))
        for signs in range(8):
            rows = []
            for row in range(3):
                sign = "-" if (signs >> row) & 1 else ""
                rows.append(sign + axes[p[row]] + ("+1/2" if odd else ""))
            operators.append(",".join(rows))
    return operators


def write_clathrate():
    with open(OUT + "Ge46_clathrate_I_Pm-3n.cif", "w") as out:
        out.write("# Empty type I clathrate framework Ge46: idealised, written by tools/gen_tracing_crystals.py\n")
        out.write("data_Ge46_clathrate_I\n")
        out.write("_cell_length_a 10.7\n_cell_length_b 10.7\n_cell_length_c 10.7\n")
        out.write("_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n")
        out.write("_symmetry_space_group_name_H-M 'P m -3 n'\n")
        out.write("loop_\n_symmetry_equiv_pos_as_xyz\n")
        for op in pm3n_operators():
            out.write(f"'{op}'\n")
        out.write("loop_\n_atom_site_label\n_atom_site_type_symbol\n")
        out.write("_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n")
        out.write("Ge1 Ge 0.25 0.0 0.5\n")
        out.write("Ge2 Ge 0.1847 0.1847 0.1847\n")
        out.write("Ge3 Ge 0.0 0.3082 0.1171\n")


write_acene_crystal("naphthalene_ideal_P21a.cif", "Naphthalene C10H8", 2, (8.235, 6.003, 8.658, 122.92))
write_acene_crystal("anthracene_ideal_P21a.cif", "Anthracene C14H10", 3, (8.562, 6.038, 11.184, 124.70))
write_sodalite_net()
write_clathrate()
