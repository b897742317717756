"""Bundle models on minimal-distortion paths between two solids, and the C28 truncation path.

Between two solids laid onto each other (both centred, mean vertex distance 1, turned
about the axis their common symmetry keeps until the sum of squared vertex distances is
least) the straight line is the shortest path in shape space: every shape on it is as
close to both ends together as a shape can be.
"""
import math

from . import belts as B, johnson as J, path_bundles as P, vec
from .bundle_models import model

PI = math.pi


def _j49_frame():
    """J49 around its twofold axis (through the cap), x along the prism's threefold axis.
    Order: t0, t1, t2, b0, b1, b2 (prism triangles), c (cap over t0 t1 b1 b0)."""
    u = (math.cos(PI / 3), math.sin(PI / 3), 0.0)
    return P.normalised(P.frame_points(P.normalised(J.augmented_triangular_prism([0])), u, (0.0, 0.0, 1.0)))


def monocapped_trigonal_prism_dynamic():
    """Capped trigonal prism (J49, v1 = 0) to pentagonal bipyramid (J13, v1 = +-1) on the
    minimal-distortion path, which keeps only the twofold axis through the cap: the
    diagonal t0, b1 of the capped square becomes the bipyramid's axis, the cap, t1, t2, b2
    and b0 its pentagon. Negative v1 runs the mirror image of the path (t0 b1 and t1 b0
    exchange roles), so that both hands of every shape on it are fitted."""
    start = _j49_frame()
    j13 = P.normalised(P.frame_points(P.normalised(J.pentagonal_bipyramid()), (1.0, 0.0, 0.0), (0.0, 0.0, 1.0)))
    # ring P0..P4, top, bottom -> t0 = top, t1 = P1, t2 = P2, b0 = P4, b1 = bottom, b2 = P3, c = P0
    end = P.align_about_z(start, [j13[5], j13[1], j13[2], j13[4], j13[6], j13[3], j13[0]])
    path = P.PathModel(P.mirrored_interpolation(start, end, [1, 0, 2, 4, 3, 5, 6]), (-1.0, 1.0, 0.0),
                       symmetric_domain=True)
    belts, order = P.build(path, [([6],), ([0, 4],), ([1, 3],), ([2, 5],)])
    shape = lambda v: [path.points(v)[i] for i in order]
    m = model("monocapped_trigonal_prism[dynamic]", belts, "v1", (-1.0, 1.0, 0.0), path.formulas, shape,
              "2", "2", {"#equator-capped_prism", "#monoclinic"})
    m["anchors"] = [(0.0, J.augmented_triangular_prism([0])), (1.0, J.pentagonal_bipyramid()),
                    (-1.0, J.pentagonal_bipyramid())]
    return m


def bicapped_trigonal_prism_dynamic():
    """Bicapped trigonal prism (J50, v1 = 0) to the square antiprism with equal edges
    (v1 = 1) on the minimal-distortion path, which keeps J50's mm2 symmetry: the uncapped
    square becomes one square of the antiprism, the two caps and the edge between the
    capped squares the other."""
    j50 = J.augmented_triangular_prism([0, 1])  # t0 t1 t2 b0 b1 b2, caps over t0t1 and t1t2
    u = (math.cos(2 * PI / 3), math.sin(2 * PI / 3), 0.0)
    start = P.normalised(P.frame_points(P.normalised(j50), u, (0.0, 0.0, 1.0)))
    # antiprism: top square on the mirrors, bottom square between them
    s = math.sin(PI / 4) ** 2 - math.sin(PI / 8) ** 2
    w, h = 1.0 / math.sqrt(1.0 + s), math.sqrt(s) / math.sqrt(1.0 + s)
    top = [vec.rotate_z((w, 0.0, h), k * PI / 2) for k in range(4)]
    bottom = [vec.rotate_z((w, 0.0, -h), PI / 4 + k * PI / 2) for k in range(4)]
    quadrant = lambda p: (p[0] > 0, p[1] > 0)
    best = None
    for edge_on_x in (True, False):
        end = []
        for p in start:
            if p[2] < 0.0:
                end.append(next(q for q in bottom if quadrant(q) == quadrant(p)))
            else:
                on_x = abs(p[1]) < 1e-9
                along = 0 if on_x == edge_on_x else 1
                sign = p[along] > 0
                end.append(next(q for q in top if abs(q[1 - along]) < 1e-9 and (q[along] > 0) == sign))
        d = P.squared_distance(start, end)
        if best is None or d < best[0]:
            best = (d, end)
    end = best[1]
    path = P.PathModel(P.interpolation(start, end), (0.0, 1.0, 0.0))
    pts = start
    by_height = sorted(range(len(pts)), key=lambda i: -pts[i][2])
    groups = []
    for i in by_height:
        key = (round(pts[i][2], 9), round(math.hypot(pts[i][0], pts[i][1]), 9))
        if groups and groups[-1][0] == key:
            groups[-1][1].append(i)
        else:
            groups.append((key, [i]))
    specs = []
    for _, members in groups:
        specs.append((P.sorted_by_azimuth(pts, members),))
    belts, order = P.build(path, specs)
    shape = lambda v: [path.points(v)[i] for i in order]
    m = model("bicapped_trigonal_prism[dynamic]", belts, "v1", (0.0, 1.0, 0.0), path.formulas, shape,
              "mm2", "2", {"#equator-capped_prism", "#orthorhombic"})
    m["anchors"] = [(0.0, j50), (1.0, top + bottom)]
    return m


def _plane(points):
    c = vec.centroid(points)
    n = vec.unit(vec.cross(vec.sub(points[1], points[0]), vec.sub(points[2], points[0])))
    return n, vec.dot(n, c)


def _intersection(planes):
    """Least-squares common point of planes (n, d)."""
    m = [[sum(n[r] * n[c] for n, _ in planes) for c in range(3)] for r in range(3)]
    rhs = [sum(n[r] * d for n, d in planes) for r in range(3)]
    det = lambda a: vec.dot(a[0], vec.cross(a[1], a[2]))
    full = det(m)
    out = []
    for c in range(3):
        replaced = [[rhs[r] if k == c else m[r][k] for k in range(3)] for r in range(3)]
        out.append(det(replaced) / full)
    return tuple(out)


def truncated_triakis_tetrahedron_dynamic(rigid_points, hull_faces):
    """The C28 cage (5^12 6^4) as a triakis tetrahedron whose four sixfold vertices are cut
    off by planes normal to the threefold axes: the twelve pentagon planes and the four
    threefold apices stay, the hexagons grow about the cut vertices as v1 goes from 0
    (hexagons shrunk to the triakis vertices) to 1 (neighbouring hexagons touch at the
    midpoints of the tetrahedron's edges). The initial value is the rigid model's cage;
    aux1 keeps the mean vertex distance 1 along the path."""
    pts = P.normalised(rigid_points)
    faces = hull_faces(pts)
    hexagons = [f for f in faces if len(f) == 6]
    pentagons = [f for f in faces if len(f) == 5]
    corner = {}
    for hexagon in hexagons:
        around = [f for f in pentagons if len(set(f) & set(hexagon)) == 2]
        t = _intersection([_plane([pts[i] for i in f]) for f in around])
        for i in hexagon:
            corner[i] = t
    corners = sorted({c for c in corner.values()})
    # v1 = 2 u with u the cut fraction of a tetrahedron edge t_i t_j
    fractions, kinds = [], {}
    for i, t in corner.items():
        kinds.setdefault("toward an apex", i)
        for other in corners:
            if other == t:
                continue
            d, e = vec.sub(pts[i], t), vec.sub(other, t)
            if vec.norm(vec.cross(d, e)) < 1e-9 * vec.norm(d) * vec.norm(e):
                fractions.append(vec.norm(d) / vec.norm(e))
                kinds["along an edge"] = i
                if kinds["toward an apex"] == i:
                    del kinds["toward an apex"]
    u0 = fractions[0]
    if max(fractions) - min(fractions) > 1e-9 or len(fractions) != 12 or len(kinds) != 2:
        raise AssertionError("C28: the hexagon vertices do not lie on the tetrahedron's edges evenly")
    v0 = 2.0 * u0

    def raw(v):
        return [p if i not in corner else vec.add(corner[i], vec.scale(vec.sub(p, corner[i]), v / v0))
                for i, p in enumerate(pts)]

    # mean distance: four apices at a fixed radius, twelve vertices of each of two kinds
    apex_radius = next(vec.norm(p) for i, p in enumerate(pts) if i not in corner)
    terms = []
    for i in kinds.values():
        t, d = corner[i], vec.sub(pts[i], corner[i])
        a, b, c = vec.dot(t, t), 2.0 * vec.dot(t, d) / v0, vec.dot(d, d) / v0 ** 2
        terms.append("12 * sqrt(%s %s %s * v1 + %s * v1 ^ 2)" % (P.number(a), "-" if b < 0 else "+", P.number(abs(b)),
                                                                 P.number(c)))
    aux = "28 / (%s + %s)" % (P.number(4 * apex_radius), " + ".join(terms))

    def scale(v):
        return len(pts) / sum(vec.norm(p) for p in raw(v))

    if abs(scale(v0) - 1.0) > 1e-12:
        raise AssertionError("C28: the initial cage is not normalised")
    path = P.PathModel(raw, (0.0, 1.0, v0), scale=("aux1", aux, scale))
    keys = {}
    for i in range(len(pts)):
        a, b = path.points(v0)[i], path.points(0.5 * v0)[i]
        key = tuple(round(x, 7) for x in (a[2], math.hypot(*a[:2]), b[2], math.hypot(*b[:2])))
        keys.setdefault(key, []).append(i)
    later = path.points(0.5 * v0)
    specs = [(P.sorted_by_azimuth(pts, members), {"modulated": len(members) == 4
                                                  and not (_evenly_spaced(pts, members)
                                                           and _evenly_spaced(later, members))})
             for key, members in sorted(keys.items(), key=lambda kv: (-kv[0][0], -kv[0][1]))]
    belts, order = P.build(path, specs)
    shape = lambda v: [path.points(v)[i] for i in order]
    m = model("truncated_triakis_tetrahedron[dynamic]", belts, "v1", (0.0, 1.0, v0), path.formulas, shape,
              "-43m", "-4", {"#cage", "#cubic", "#fullerene"}, aux=[("aux1", aux)])
    m["anchors"] = [(v0, rigid_points)]
    return m


def all_path_models(c28_points, hull_faces):
    return [monocapped_trigonal_prism_dynamic(), bicapped_trigonal_prism_dynamic(),
            truncated_triakis_tetrahedron_dynamic(c28_points, hull_faces)]


def _evenly_spaced(points, members):
    az = sorted(P.positive_azimuth(points[i]) for i in members)
    step = 2 * PI / len(az)
    return all(abs(az[k] - az[0] - k * step) < 1e-7 for k in range(len(az)))
