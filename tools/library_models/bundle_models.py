"""The bundle models: belts, formulas and the coordinates the formulas must follow."""
import math

from . import coords, vec
from .bundles import distance_spectrum as bundles_spectrum, evaluate

PI = math.pi
SQ2 = math.sqrt(2.0)


def belt(n, w, h, *params, phi=None, sc="sc1", extra=()):
    b = [("n", n), ("w_init", float(w) + 0.0), ("h_init", float(h) + 0.0)]
    if sc:
        b.append(("sc", sc))
    b += list(params)
    if phi is not None:
        b.append(("phi_init", phi))
    return b + list(extra)


def cyl(r, a, z):
    return (r * math.cos(a), r * math.sin(a), z)


def model(name, belts, var, domain, formulas, shape, point_group, axis, tags, aux=(), **info):
    return dict(name=name, belts=belts, parameter_bundles=[(var, list(formulas))],
                bundle_domains=[(var, domain)], bundle_aux=list(aux), shape=shape,
                point_group=point_group, axis=axis, tags=set(tags) | {"#constrained_parameters", "#dynamic"}, **info)


def values(formulas, v):
    return {p: evaluate(f, {"v1": v}) for p, f in formulas}


# (0, a, b) under all permutations, a/b = v: octahedron (v = 0), truncated octahedron
# (v = 1/2), cuboctahedron (v = 1)
TO_FORMULAS = [("h1", "1 / sqrt(1 + v1 ^ 2)"), ("w1", "v1 / sqrt(1 + v1 ^ 2)"),
               ("h2", "v1 / sqrt(1 + v1 ^ 2)"), ("w2", "1 / sqrt(1 + v1 ^ 2)"), ("~phi1", "atan(v1) - pi / 8")]


def to_shape(v):
    b, a = 1 / math.sqrt(1 + v * v), v / math.sqrt(1 + v * v)
    ring8 = [cyl(1.0, PI / 8 + PI * k / 4 + (math.atan(v) - PI / 8) * math.sin(PI * (k + 0.5)), 0.0) for k in range(8)]
    return (coords.ring(4, a, b) + coords.ring(4, b, a) + ring8 + coords.ring(4, b, -a) + coords.ring(4, a, -b))


def truncated_octahedron_m3m():
    v0 = 0.5
    x = values(TO_FORMULAS, v0)
    belts = [belt(4, x["w1"], x["h1"], ("h", "h1"), ("w", "w1")),
             belt(4, x["w2"], x["h2"], ("h", "h2"), ("w", "w2")),
             belt(8, 1.0, 0.0, ("~phi", "~phi1"), phi="staggered", extra=[("~phi_frq", 4), ("~phi_init", x["~phi1"])]),
             belt(4, x["w2"], -x["h2"], ("h", "-h2"), ("w", "w2")),
             belt(4, x["w1"], -x["h1"], ("h", "-h1"), ("w", "w1"))]
    return model("truncated_octahedron[m-3m]", belts, "v1", (0.0, 1.0, v0), TO_FORMULAS, to_shape,
                 "m-3m", "4/m", {"#cage", "#cubic"}, shape_type="spherical")


# (a, b, b) under all permutations, a/b = v: cuboctahedron (v = 0), truncated cube
# (v = sqrt(2) - 1), cube (v = 1)
TC_FORMULAS = [("h1", "1 / sqrt(v1 ^ 2 + 2)"), ("w1", "sqrt((v1 ^ 2 + 1) / (v1 ^ 2 + 2))"),
               ("~phi1", "atan(v1) - pi / 8"), ("h2", "v1 / sqrt(v1 ^ 2 + 2)"), ("w2", "sqrt(2) / sqrt(v1 ^ 2 + 2)")]


def tc_rings(v):
    x = values(TC_FORMULAS, v)
    ring8 = lambda z: [cyl(x["w1"], PI / 8 + PI * k / 4 + x["~phi1"] * math.sin(PI * (k + 0.5)), z) for k in range(8)]
    return ring8(x["h1"]), coords.ring(4, x["w2"], x["h2"], PI / 4), coords.ring(4, x["w2"], -x["h2"], PI / 4), ring8(-x["h1"])


def tc_belts(x, sc="sc1"):
    return [belt(8, x["w1"], x["h1"], ("h", "h1"), ("w", "w1"), ("~phi", "~phi1"), phi="staggered", sc=sc,
                 extra=[("~phi_frq", 4), ("~phi_init", x["~phi1"])]),
            belt(4, x["w2"], x["h2"], ("h", "h2"), ("w", "w2"), phi=PI / 4, sc=sc),
            belt(4, x["w2"], -x["h2"], ("h", "-h2"), ("w", "w2"), phi=PI / 4, sc=sc),
            belt(8, x["w1"], -x["h1"], ("h", "-h1"), ("w", "w1"), ("~phi", "~phi1"), phi="staggered", sc=sc,
                 extra=[("~phi_frq", 4), ("~phi_init", x["~phi1"])])]


def truncated_cube_m3m():
    v0 = SQ2 - 1
    belts = tc_belts(values(TC_FORMULAS, v0))
    return model("truncated_cube[m-3m]", belts, "v1", (0.0, 1.0, v0), TC_FORMULAS,
                 lambda v: sum(tc_rings(v), []), "m-3m", "4/m", {"#cubic"}, shape_type="spherical")


def hexacapped_truncated_cube_m3m():
    v0 = SQ2 - 1
    tc = tc_belts(values(TC_FORMULAS, v0))
    cap = lambda h: belt(1, 0.0, h, sc="sc2")
    belts = [cap(1.0), tc[0], tc[1], belt(4, 1.0, 0.0, sc="sc2"), tc[2], tc[3], cap(-1.0)]
    def shape(v):
        r8a, r4a, r4b, r8b = tc_rings(v)
        return [(0.0, 0.0, 1.0)] + r8a + r4a + coords.ring(4, 1.0, 0.0) + r4b + r8b + [(0.0, 0.0, -1.0)]
    return model("hexacapped_truncated_cube[m-3m]", belts, "v1", (0.0, 1.0, v0), TC_FORMULAS, shape,
                 "m-3m", "4/m", {"#cubic"})


# (a, a, b) under all permutations, a/b = v: octahedron (v = 0), rhombicuboctahedron
# (v = sqrt(2) - 1), cube (v = 1)
RCO_FORMULAS = [("h1", "1 / sqrt(2 * v1 ^ 2 + 1)"), ("w1", "sqrt(2) * v1 / sqrt(2 * v1 ^ 2 + 1)"),
                ("h2", "v1 / sqrt(2 * v1 ^ 2 + 1)"), ("w2", "sqrt((v1 ^ 2 + 1) / (2 * v1 ^ 2 + 1))"),
                ("~phi1", "pi / 8 - atan(v1)")]


def rhombicuboctahedron_m3m():
    v0 = SQ2 - 1
    x = values(RCO_FORMULAS, v0)
    ring8 = dict(extra=[("~phi_frq", 4), ("~phi_init", x["~phi1"])], phi="staggered")
    belts = [belt(4, x["w1"], x["h1"], ("h", "h1"), ("w", "w1")),
             belt(8, x["w2"], x["h2"], ("h", "h2"), ("w", "w2"), ("~phi", "~phi1"), **ring8),
             belt(8, x["w2"], -x["h2"], ("h", "-h2"), ("w", "w2"), ("~phi", "~phi1"), **ring8),
             belt(4, x["w1"], -x["h1"], ("h", "-h1"), ("w", "w1"))]
    def shape(v):
        y = values(RCO_FORMULAS, v)
        r8 = lambda z: [cyl(y["w2"], PI / 8 + PI * k / 4 + y["~phi1"] * math.sin(PI * (k + 0.5)), z) for k in range(8)]
        return coords.ring(4, y["w1"], y["h1"]) + r8(y["h2"]) + r8(-y["h2"]) + coords.ring(4, y["w1"], -y["h1"])
    return model("rhombicuboctahedron[m-3m]", belts, "v1", (0.0, 1.0, v0), RCO_FORMULAS, shape,
                 "m-3m", "4/m", {"#cubic"}, shape_type="spherical")


# (0, a, b) under cyclic permutations, a/b = v: octahedron (v = 0), icosahedron
# (v = 1/phi), cuboctahedron (v = 1)
ICO_FORMULAS = [("h1", "1 / sqrt(1 + v1 ^ 2)"), ("w1", "v1 / sqrt(1 + v1 ^ 2)"),
                ("h2", "v1 / sqrt(1 + v1 ^ 2)"), ("w2", "1 / sqrt(1 + v1 ^ 2)"), ("~phi1", "atan(v1) - pi / 4")]


def icosahedron_m3():
    v0 = 1 / coords.PHI
    x = values(ICO_FORMULAS, v0)
    belts = [belt(2, x["w1"], x["h1"], ("h", "h1"), ("w", "w1")),
             belt(2, x["w2"], x["h2"], ("h", "h2"), ("w", "w2"), phi="staggered"),
             belt(4, 1.0, 0.0, ("~phi", "~phi1"), phi="staggered", extra=[("~phi_init", x["~phi1"])]),
             belt(2, x["w2"], -x["h2"], ("h", "-h2"), ("w", "w2"), phi="staggered"),
             belt(2, x["w1"], -x["h1"], ("h", "-h1"), ("w", "w1"))]
    def shape(v):
        y = values(ICO_FORMULAS, v)
        r4 = [cyl(1.0, PI / 4 + PI * k / 2 + y["~phi1"] * math.sin(PI * (k + 0.5)), 0.0) for k in range(4)]
        return (coords.ring(2, y["w1"], y["h1"]) + coords.ring(2, y["w2"], y["h2"], PI / 2) + r4
                + coords.ring(2, y["w2"], -y["h2"], PI / 2) + coords.ring(2, y["w1"], -y["h1"]))
    return model("icosahedron[m-3]", belts, "v1", (0.0, 1.0, v0), ICO_FORMULAS, shape,
                 "m-3", "2/m", {"#cubic"}, shape_type="spherical")


def faceted_pyritohedron_m3():
    """A cube (sc1) and the twelve points (0, a, b) under cyclic permutations (sc2) on
    separate spheres; a/b = 1/phi^2 with equal spheres is the regular dodecahedron."""
    v0 = 1 / coords.PHI ** 2
    x = values(ICO_FORMULAS, v0)
    hc = 1 / math.sqrt(3.0)
    wc = math.sqrt(2.0 / 3.0)
    belts = [belt(2, x["w1"], x["h1"], ("h", "h1"), ("w", "w1"), sc="sc2"),
             belt(4, wc, hc, phi="staggered"),
             belt(2, x["w2"], x["h2"], ("h", "h2"), ("w", "w2"), phi="staggered", sc="sc2"),
             belt(4, 1.0, 0.0, ("~phi", "~phi1"), phi="staggered", sc="sc2", extra=[("~phi_init", x["~phi1"])]),
             belt(2, x["w2"], -x["h2"], ("h", "-h2"), ("w", "w2"), phi="staggered", sc="sc2"),
             belt(4, wc, -hc, phi="staggered"),
             belt(2, x["w1"], -x["h1"], ("h", "-h1"), ("w", "w1"), sc="sc2")]
    def shape(v):
        y = values(ICO_FORMULAS, v)
        r4 = [cyl(1.0, PI / 4 + PI * k / 2 + y["~phi1"] * math.sin(PI * (k + 0.5)), 0.0) for k in range(4)]
        return (coords.ring(2, y["w1"], y["h1"]) + coords.ring(4, wc, hc, PI / 4) + coords.ring(2, y["w2"], y["h2"], PI / 2)
                + r4 + coords.ring(2, y["w2"], -y["h2"], PI / 2) + coords.ring(4, wc, -hc, PI / 4)
                + coords.ring(2, y["w1"], -y["h1"]))
    return model("faceted_pyritohedron[m-3]", belts, "v1", (0.0, 1.0, v0), ICO_FORMULAS, shape,
                 "m-3", "2/m", {"#cubic", "#fullerene"}, shape_type="spherical")


def truncated_hexagonal_trapezohedron():
    """The equal-edged 5^12 6^2 cages: two hexagons of edge e at heights +-H joined by single
    edges to a zig-zag of twelve at radius R and heights +-z, every edge of length e. v1 = z / e
    (the zig-zag amplitude) fixes R = e sqrt(1 - 4 v1^2) / (2 sin 15) and H, and runs from the
    flat zig-zag (v1 = 0) to the cage whose hexagon-zig-zag edges are parallel to the axis
    (R = e); beyond that the zig-zag vertices fall inside the cage. The initial value is the
    cage with planar faces (the truncated hexagonal trapezohedron, every vertex at mean
    distance 1 from the centre); the Ge24 cage of type-I clathrates lies near v1 = 0.27."""
    c = math.sqrt(3.0) / 2.0
    def mismatch(z):
        apex = z * (1.0 + c) / (1.0 - c)
        zigzag_edge = math.sqrt((2.0 * math.sin(PI / 12.0)) ** 2 + 4.0 * z * z)
        return (1.0 - zigzag_edge) * math.hypot(1.0, apex - z) - zigzag_edge
    lo, hi = 0.01, 0.3
    for _ in range(200):
        mid = (lo + hi) / 2.0
        if mismatch(lo) * mismatch(mid) <= 0.0:
            hi = mid
        else:
            lo = mid
    z = lo
    edge = math.sqrt((2.0 * math.sin(PI / 12.0)) ** 2 + 4.0 * z * z)
    apex = z * (1.0 + c) / (1.0 - c)
    k = 24.0 / (12.0 * math.hypot(1.0, z) + 12.0 * math.hypot(edge, apex + edge * (z - apex)))
    e = k * edge
    v0 = z / edge
    s = 1.0 / (2.0 * math.sin(PI / 12.0))
    v_max = math.sqrt(math.sqrt(3.0) - 1.0) / 2.0
    formulas = [("h1", "%r * v1 + %r * sqrt(1 - (%r * sqrt(1 - 4 * v1 ^ 2) - 1) ^ 2)" % (e, e, s)),
                ("w2", "%r * sqrt(1 - 4 * v1 ^ 2)" % (e * s)), ("h2", "%r * v1" % e)]
    x = {p: evaluate(f, {"v1": v0}) for p, f in formulas}
    belts = [belt(6, e, x["h1"], ("h", "h1")),
             belt(6, x["w2"], x["h2"], ("h", "h2"), ("w", "w2")),
             belt(6, x["w2"], -x["h2"], ("h", "-h2"), ("w", "w2"), phi="staggered"),
             belt(6, e, -x["h1"], ("h", "-h1"), phi="staggered")]
    def shape(v):
        zz = e * v
        r = math.sqrt(e * e - 4.0 * zz * zz) / (2.0 * math.sin(PI / 12.0))
        hh = zz + math.sqrt(e * e - (r - e) ** 2)
        return (coords.ring(6, e, hh) + coords.ring(6, r, zz) + coords.ring(6, r, -zz, PI / 6)
                + coords.ring(6, e, -hh, PI / 6))
    return model("truncated_hexagonal_trapezohedron[dynamic]", belts, "v1", (0.0, v_max, v0), formulas, shape,
                 "-{12}2m", "-{12}", {"#fullerene", "#non-crystallographic_symmetry"})


def twisted_pair(name, half, bond, twist0, point_group, tags, domain_max=PI / 2):
    """Two equal planar halves joined along the axis by a bond, the upper half turned by -v1/2
    and the lower by +v1/2 about the axis (v1 is the dihedral angle between the two planes).
    half: (distance along the axis from the joining atom, distance from the axis) per atom
    or atom pair. Every belt stretches with >h1 in proportion to its height; w1 widens the
    halves, one width per distinct distance from the axis."""
    rows = [(bond / 2.0 + dz, r) for dz, r in half]
    heights = [z for z, _ in rows] + [-z for z, _ in rows]
    radii = [r for _, r in rows] * 2
    counts = [1 if r == 0.0 else 2 for r in radii]
    total = sum(c * math.hypot(z, r) for c, z, r in zip(counts, heights, radii))
    k = sum(counts) / total
    formulas = [("phi1", "-v1 / 2")]
    def build(twist):
        upper, lower = [], []
        for z, r in sorted(rows, key=lambda row: -row[0]):
            upper.append((z, r))
        lower = [(-z, r) for z, r in reversed(upper)]
        return upper, lower
    upper, lower = build(twist0)
    # each pair of atoms at one distance from the joint has its own width
    width = {r: "w%d" % (j + 1) for j, r in enumerate(sorted({r for _, r in rows if r > 0.0}))}
    belts = []
    for z, r in upper:
        if r == 0.0:
            belts.append(belt(1, 0.0, k * z, (">h", ">h1"), sc=None))
        else:
            belts.append(belt(2, k * r, k * z, ("w", width[r]), (">h", ">h1"), ("phi", "phi1"), phi=0.0 - twist0 / 2.0,
                              sc=None))
    for z, r in lower:
        if r == 0.0:
            belts.append(belt(1, 0.0, k * z, (">h", ">h1"), sc=None))
        else:
            belts.append(belt(2, k * r, k * z, ("w", width[r]), (">h", ">h1"), ("phi", "-phi1"), phi=twist0 / 2.0,
                              sc=None))
    def shape(v):
        pts = []
        for z, r in upper:
            pts += [(0.0, 0.0, k * z)] if r == 0.0 else coords.ring(2, k * r, k * z, -v / 2.0)
        for z, r in lower:
            pts += [(0.0, 0.0, k * z)] if r == 0.0 else coords.ring(2, k * r, k * z, v / 2.0)
        return pts
    return model(name, belts, "v1", (0.0, domain_max, twist0), formulas, shape, point_group, "2",
                 set(tags) | {"#molecule"}, mol_exclusive=True)


def twisted_biphenyl():
    """Biphenyl: regular hexagons (C-C 1.39 A), inter-ring bond 1.49 A, twisted by 44.4
    degrees as in the gas phase."""
    s3 = math.sqrt(3.0) / 2.0
    half = [(0.0, 0.0), (0.5, s3), (1.5, s3), (2.0, 0.0)]
    return twisted_pair("twisted_biphenyl_skeleton[dynamic]", half, 1.49 / 1.39, math.radians(44.4), "222",
                        {"#orthorhombic"})


def fulvalene():
    """Fulvalene: regular pentagons (C-C 1.45 A) joined by a 1.35 A double bond, planar."""
    r5 = coords.polygon_radius(5)
    a72, a36 = math.radians(72.0), math.radians(36.0)
    half = [(0.0, 0.0), (r5 * (1.0 - math.cos(a72)), r5 * math.sin(a72)),
            (r5 * (1.0 + math.cos(a36)), r5 * math.sin(a36))]
    return twisted_pair("fulvalene_skeleton[dynamic]", half, 1.35 / 1.45, 0.0, "mmm", {"#orthorhombic", "#planar"})


def ethene_unit():
    """Ethene: C=C 1.339 A, C-H 1.087 A, H-C-H 117.4 degrees, planar; twisting turns the
    CH2 planes against each other."""
    half_angle = math.radians(117.4 / 2.0)
    ch = 1.087 / 1.339
    half = [(0.0, 0.0), (ch * math.cos(half_angle), ch * math.sin(half_angle))]
    return twisted_pair("ethene_unit[dynamic]", half, 1.0, 0.0, "mmm", {"#orthorhombic", "#planar"})


# (a, b, b) with an even number of minus signs, all permutations, b/a = v: octahedron
# (v = 0), truncated tetrahedron (v = 1/3), tetrahedron (v = 1)
TT_FORMULAS = [("h1", "1 / sqrt(1 + 2 * v1 ^ 2)"), ("w1", "sqrt(2) * v1 / sqrt(1 + 2 * v1 ^ 2)"),
               ("h2", "v1 / sqrt(1 + 2 * v1 ^ 2)"), ("w2", "sqrt((1 + v1 ^ 2) / (1 + 2 * v1 ^ 2))"),
               ("~phi1", "atan(v1)")]


def tt_rings(v):
    y = values(TT_FORMULAS, v)
    r4 = lambda z, s: [cyl(y["w2"], PI * k / 2 + s * y["~phi1"] * math.sin(PI * (k + 0.5)), z) for k in range(4)]
    return (coords.ring(2, y["w1"], y["h1"], PI / 4), r4(y["h2"], 1), r4(-y["h2"], -1),
            coords.ring(2, y["w1"], -y["h1"], 3 * PI / 4))


def tt_belts(x):
    return [belt(2, x["w1"], x["h1"], ("h", "h1"), ("w", "w1"), phi=PI / 4),
            belt(4, x["w2"], x["h2"], ("h", "h2"), ("w", "w2"), ("~phi", "~phi1"), extra=[("~phi_init", x["~phi1"])]),
            belt(4, x["w2"], -x["h2"], ("h", "-h2"), ("w", "w2"), ("~phi", "-~phi1"), extra=[("~phi_init", -x["~phi1"])]),
            belt(2, x["w1"], -x["h1"], ("h", "-h1"), ("w", "w1"), phi=3 * PI / 4)]


def truncated_tetrahedron_43m():
    v0 = 1 / 3
    return model("truncated_tetrahedron[-43m]", tt_belts(values(TT_FORMULAS, v0)), "v1", (0.0, 1.0, v0), TT_FORMULAS,
                 lambda v: sum(tt_rings(v), []), "-43m", "-4", {"#cubic", "#frank_kasper"}, shape_type="spherical")


def hexakis_truncated_tetrahedron_43m():
    """Truncated tetrahedron (sc1) with a tetrahedron of caps over its hexagons (sc2)."""
    v0 = 1 / 3
    tt = tt_belts(values(TT_FORMULAS, v0))
    s = 1 / math.sqrt(3)
    caps = lambda h, phi: belt(2, math.sqrt(2.0 / 3.0), h, phi=phi, sc="sc2")
    belts = [tt[0], caps(s, 3 * PI / 4), tt[1], tt[2], caps(-s, PI / 4), tt[3]]
    def shape(v):
        a, b, c, d = tt_rings(v)
        cap = lambda h, phi: coords.ring(2, math.sqrt(2.0 / 3.0), h, phi)
        return a + cap(s, 3 * PI / 4) + b + c + cap(-s, PI / 4) + d
    return model("hexakis_truncated_tetrahedron[-43m]", belts, "v1", (0.0, 1.0, v0), TT_FORMULAS, shape,
                 "-43m", "-4", {"#cubic", "#frank_kasper"})


# (a, a, c) with an even number of minus signs, all permutations, c/a = v: tetrahedra at
# v = -1 and 1, cuboctahedron at v = 0
CUBO_FORMULAS = [("h1", "1 / sqrt(2 + v1 ^ 2)"), ("w1", "sqrt((1 + v1 ^ 2) / (2 + v1 ^ 2))"), ("~phi1", "atan(v1)"),
                 ("h2", "v1 / sqrt(2 + v1 ^ 2)"), ("w2", "sqrt(2) / sqrt(2 + v1 ^ 2)")]


def cuboctahedron_43m():
    v0 = 0.0
    x = values(CUBO_FORMULAS, v0)
    belts = [belt(4, x["w1"], x["h1"], ("h", "h1"), ("w", "w1"), ("~phi", "~phi1")),
             belt(2, x["w2"], x["h2"], ("h", "h2"), ("w", "w2"), phi=PI / 4),
             belt(2, x["w2"], -x["h2"], ("h", "-h2"), ("w", "w2"), phi=3 * PI / 4),
             belt(4, x["w1"], -x["h1"], ("h", "-h1"), ("w", "w1"), ("~phi", "-~phi1"))]
    def shape(v):
        y = values(CUBO_FORMULAS, v)
        r4 = lambda z, s: [cyl(y["w1"], PI * k / 2 + s * y["~phi1"] * math.sin(PI * (k + 0.5)), z) for k in range(4)]
        return (r4(y["h1"], 1) + coords.ring(2, y["w2"], y["h2"], PI / 4) + coords.ring(2, y["w2"], -y["h2"], 3 * PI / 4)
                + r4(-y["h1"], -1))
    return model("cuboctahedron[-43m]", belts, "v1", (-1.0, 1.0, v0), CUBO_FORMULAS, shape,
                 "-43m", "-4", {"#cubic"}, shape_type="spherical")


# Berry pseudorotation: the apex stays, the axial pair bends down and the equatorial pair
# up, every ligand at distance 1 from the centre, which stays the centroid.
BERRY_FORMULAS = [("h1", "-v1 / 4"), ("w1", "sqrt(1 - v1 ^ 2 / 16)"),
                  ("h2", "v1 / 4 - 0.5"), ("w2", "sqrt(1 - (0.5 - v1 / 4) ^ 2)")]


def berry_pseudorotation():
    v0 = 0.0
    x = values(BERRY_FORMULAS, v0)
    belts = [belt(1, 0.0, 1.0),
             belt(2, x["w1"], x["h1"], ("h", "h1"), ("w", "w1")),
             belt(2, x["w2"], x["h2"], ("h", "h2"), ("w", "w2"), phi="staggered")]
    def shape(v):
        y = values(BERRY_FORMULAS, v)
        return [(0.0, 0.0, 1.0)] + coords.ring(2, y["w1"], y["h1"]) + coords.ring(2, y["w2"], y["h2"], PI / 2)
    return model("berry_pseudorotation[dynamic]", belts, "v1", (0.0, 1.0, v0), BERRY_FORMULAS, shape,
                 "mm2", "2", {"#equidistant", "#orthorhombic"}, shape_type="spherical")


def all_bundle_models():
    return [berry_pseudorotation(), cuboctahedron_43m(), truncated_tetrahedron_43m(), icosahedron_m3(),
            hexakis_truncated_tetrahedron_43m(), rhombicuboctahedron_m3m(), truncated_octahedron_m3m(),
            truncated_cube_m3m(), hexacapped_truncated_cube_m3m(), twisted_rhombicuboctahedron_432(),
            faceted_pyritohedron_m3(), truncated_hexagonal_trapezohedron(), twisted_biphenyl(), fulvalene(),
            ethene_unit(), porphyrin_dynamic()]


def orbit(point, perms, parity=None):
    pts = []
    for q in coords.signs(point):
        if parity is not None and sum(1 for c in q if c < 0) % 2 != parity:
            continue
        pts += perms(q)
    return coords.unique(pts)


def with_anchors():
    ap = coords.all_perms
    cp = coords.cyclic_perms
    anchors = {
        "truncated_octahedron[m-3m]": [(0.5, coords.truncated_octahedron()), (0.3, orbit((0.0, 0.3, 1.0), ap))],
        "truncated_cube[m-3m]": [(SQ2 - 1, coords.truncated_cube()), (0.7, orbit((0.7, 1.0, 1.0), ap))],
        "rhombicuboctahedron[m-3m]": [(SQ2 - 1, coords.rhombicuboctahedron()), (0.8, orbit((0.8, 0.8, 1.0), ap))],
        "icosahedron[m-3]": [(1 / coords.PHI, coords.icosahedron()), (1.0, coords.cuboctahedron()),
                             (0.3, orbit((0.0, 0.3, 1.0), cp))],
        "truncated_tetrahedron[-43m]": [(1 / 3, coords.truncated_tetrahedron()),
                                        (0.6, orbit((1.0, 0.6, 0.6), ap, parity=0))],
        "cuboctahedron[-43m]": [(0.0, coords.cuboctahedron()), (0.4, orbit((1.0, 1.0, 0.4), ap, parity=0))],
        "faceted_pyritohedron[m-3]": [(1 / coords.PHI ** 2, coords.dodecahedron())],
        "twisted_rhombicuboctahedron[432]": [(1 / coords.TRIB ** 2, coords.snub_cube())],
        "berry_pseudorotation[dynamic]": [(0.0, [(0, 0, 1), (1, 0, 0), (-1, 0, 0), (0, math.sin(2 * PI / 3), -0.5),
                                                 (0, -math.sin(2 * PI / 3), -0.5)]),
                                          (1.0, [(0, 0, 1)] + coords.ring(4, math.sqrt(15) / 4, -0.25))],
    }
    out = []
    twist_anchors = [((SQ2 - 1, SQ2 - 1), coords.rhombicuboctahedron()), ((0.0, 0.5), coords.truncated_octahedron()),
                     ((-1 / coords.TRIB ** 2, 1 / coords.TRIB), [vec.mirror_x(p) for p in coords.snub_cube()])]
    for (a, b), points in twist_anchors:
        got = bundles_spectrum(twist_shape(a, b))
        want = bundles_spectrum(points)
        if any(abs(x - y) > 1e-9 for x, y in zip(got, want)):
            raise AssertionError("twisted_rhombicuboctahedron[432] misses a parent at %r" % ((a, b),))
    for m in all_bundle_models():
        m["anchors"] = anchors.get(m["name"], [])
        out.append(m)
    return out


# Twisted rhombicuboctahedron: the 24 images of (x, y, z) under the rotations of the cube,
# with v1 = x/z and v2 = y/z: the snub cube at (1/t^2, 1/t), the rhombicuboctahedron on
# v1 = v2 = sqrt(2) - 1, the truncated octahedron at (0, 1/2).
NORM = "sqrt(v1 ^ 2 + v2 ^ 2 + 1)"
TWIST_FORMULAS = [
    ("h1", "1 / " + NORM), ("w1", "sqrt(v1 ^ 2 + v2 ^ 2) / " + NORM), ("phi1", "-atan(v1 / v2)"),
    ("h2", "v2 / " + NORM), ("w2", "sqrt(1 + v1 ^ 2) / " + NORM), ("phi2", "atan(v1)"),
    ("w3", "sqrt(v2 ^ 2 + 1) / " + NORM), ("~h1", "-v1 / " + NORM), ("~phi1", "atan(v2) - pi / 8")]


def twist_values(v1, v2):
    return {p: evaluate(f, {"v1": v1, "v2": v2}) for p, f in TWIST_FORMULAS}


def twist_shape(v1, v2):
    y = twist_values(v1, v2)
    a_t = y["phi1"] + PI / 2
    a_y = y["phi2"]
    ring8 = [cyl(y["w3"], 5 * PI / 8 + PI * k / 4 + y["~phi1"] * math.sin(PI * (k + 0.5)), y["~h1"] * math.cos(PI * k))
             for k in range(8)]
    return (coords.ring(4, y["w1"], y["h1"], a_t) + coords.ring(4, y["w2"], y["h2"], a_y + PI / 2) + ring8
            + coords.ring(4, y["w2"], -y["h2"], PI / 2 - a_y) + coords.ring(4, y["w1"], -y["h1"], PI - a_t))


def twisted_rhombicuboctahedron_432():
    t = coords.TRIB
    v1, v2 = 1 / t ** 2, 1 / t
    x = twist_values(v1, v2)
    a_t, a_y = x["phi1"] + PI / 2, x["phi2"]
    belts = [belt(4, x["w1"], x["h1"], ("h", "h1"), ("w", "w1"), ("phi", "phi1"), phi=a_t),
             belt(4, x["w2"], x["h2"], ("h", "h2"), ("w", "w2"), ("phi", "phi2"), phi=a_y + PI / 2),
             belt(8, x["w3"], 0.0, ("w", "w3"), ("~h", "~h1"), ("~phi", "~phi1"), phi=5 * PI / 8,
                  extra=[("~h_frq", 4), ("~h_init", x["~h1"]), ("~phi_frq", 4), ("~phi_init", x["~phi1"])]),
             belt(4, x["w2"], -x["h2"], ("h", "-h2"), ("w", "w2"), ("phi", "-phi2"), phi=PI / 2 - a_y),
             belt(4, x["w1"], -x["h1"], ("h", "-h1"), ("w", "w1"), ("phi", "-phi1"), phi=PI - a_t)]
    uses = lambda var: [(p, f) for p, f in TWIST_FORMULAS if var in f]
    # v1 < 0 gives the mirror image: the laevo snub cube lies at (-1/t^2, 1/t)
    m = model("twisted_rhombicuboctahedron[432]", belts, "v1", (-1.0, 1.0, v1), uses("v1"),
              lambda v: twist_shape(v, v2), "432", "4", {"#cubic", "#represents_point_group"}, shape_type="spherical")
    m["parameter_bundles"].append(("v2", uses("v2")))
    m["bundle_domains"].append(("v2", (0.1, 1.0, v2)))
    m["shape2"] = lambda v: twist_shape(v1, v)
    return m


def porphyrin_dynamic():
    """Porphine with its N4 core (sc1) and its twenty carbons (sc2) sized independently, as
    the metal in the core sets the N-N distance: v1 is the distance of each pyrrole's centre
    from the molecule's centre in C-C bonds; the pyrroles stay regular pentagons with their
    nitrogen towards the centre, and each meso carbon stays on its diagonal one bond from
    both neighbouring alpha carbons (aux1: its coordinate along x and y). aux2 keeps the
    carbons' mean distance from the centre 1, so that v1 changes their shape and sc2 alone
    their size (with the size in v1 the two steps pull against each other and the fit
    crawls). The initial value is the rigid skeleton's (each outer bond bisecting the
    pentagon's exterior angle)."""
    r5 = coords.polygon_radius(5)
    a, b = r5 * math.cos(2 * PI / 5), r5 * math.sin(2 * PI / 5)   # alpha C from the pentagon centre
    c, e = r5 * math.cos(PI / 5), r5 * math.sin(PI / 5)           # beta C
    a108 = math.radians(108.0)
    v0 = (r5 + 1.0) * (math.sin(a108) - math.cos(a108))

    def carbons(v):
        m = ((v - a) + b + math.sqrt(2.0 - (v - a - b) ** 2)) / 2.0
        # from the upper atom of the pyrrole on +x round the axis
        pair = lambda x, y, k: [vec.rotate_z((x, y, 0.0), k * PI / 2), vec.rotate_z((x, -y, 0.0), (k + 1) * PI / 2)]
        alpha = [p for k in range(4) for p in pair(v - a, b, k)]
        beta = [p for k in range(4) for p in pair(v + c, e, k)]
        meso = coords.ring(4, math.sqrt(2.0) * m, 0.0, PI / 4)
        return alpha, meso, beta

    alpha_radius = "sqrt((v1 - %r) ^ 2 + %r)" % (a, b * b)
    beta_radius = "sqrt((v1 + %r) ^ 2 + %r)" % (c, e * e)
    aux = [("aux1", "((v1 - %r) + %r + sqrt(2 - (v1 - %r) ^ 2)) / 2" % (a, b, a + b)),
           ("aux2", "20 / (8 * %s + 4 * sqrt(2) * aux1 + 8 * %s)" % (alpha_radius, beta_radius))]
    formulas = [("w1", "aux2 * " + alpha_radius),
                ("~phi1", "atan(%r / (v1 - %r)) - pi / 8" % (b, a)),
                ("w2", "aux2 * sqrt(2) * aux1"),
                ("w3", "aux2 * " + beta_radius),
                ("~phi2", "atan(%r / (v1 + %r)) - pi / 8" % (e, c))]
    scope = {"v1": v0}
    for name, formula in aux:
        scope[name] = evaluate(formula, scope)
    x = {p: evaluate(f, scope) for p, f in formulas}
    ring8 = lambda amplitude: dict(phi=PI / 8, extra=[("~phi_frq", 4), ("~phi_init", amplitude)])
    belts = [belt(4, 1.0, 0.0),
             belt(8, x["w1"], 0.0, ("w", "w1"), ("~phi", "~phi1"), sc="sc2", **ring8(x["~phi1"])),
             belt(4, x["w2"], 0.0, ("w", "w2"), phi=PI / 4, sc="sc2"),
             belt(8, x["w3"], 0.0, ("w", "w3"), ("~phi", "~phi2"), sc="sc2", **ring8(x["~phi2"]))]

    def shape(v):
        alpha, meso, beta = carbons(v)
        k = 20.0 / sum(vec.norm(p) for p in alpha + meso + beta)
        return coords.ring(4, 1.0, 0.0) + [vec.scale(p, k) for p in alpha + meso + beta]

    m = model("porphyrin_skeleton[dynamic]", belts, "v1", (2.1, 2.45, v0), formulas, shape, "4/mmm", "4/m",
              {"#molecule", "#planar", "#tetragonal"}, aux=aux, shape_type="planar", mol_exclusive=True)
    return m
