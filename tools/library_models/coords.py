"""Exact vertex coordinates of polyhedra and building blocks used by the model tables."""
import itertools
import math

from . import vec

PHI = (1.0 + math.sqrt(5.0)) / 2.0
# tribonacci constant, the snub cube's parameter
TRIB = (1.0 + (19.0 + 3.0 * math.sqrt(33.0)) ** (1.0 / 3.0) + (19.0 - 3.0 * math.sqrt(33.0)) ** (1.0 / 3.0)) / 3.0


def signs(p):
    """All sign changes of the non-zero coordinates of p."""
    out = set()
    for s in itertools.product((1, -1), repeat=3):
        out.add(tuple(c * f if c != 0 else 0.0 for c, f in zip(p, s)))
    return sorted(out)


def all_perms(p):
    return sorted({tuple(q) for q in itertools.permutations(p)})


def cyclic_perms(p):
    return [(p[0], p[1], p[2]), (p[1], p[2], p[0]), (p[2], p[0], p[1])]


def even_perms(p):
    return cyclic_perms(p)


def odd_perms(p):
    return [(p[1], p[0], p[2]), (p[0], p[2], p[1]), (p[2], p[1], p[0])]


def unique(points, tol=1e-9):
    out = []
    for p in points:
        if all(vec.dist(p, q) > tol for q in out):
            out.append(tuple(float(c) for c in p))
    return out


def signed_perms(p, perms=all_perms):
    pts = []
    for q in signs(p):
        pts += perms(q)
    return unique(pts)


def ring(n, radius, z, phase=0.0):
    return [(radius * math.cos(phase + 2 * math.pi * k / n), radius * math.sin(phase + 2 * math.pi * k / n), z)
            for k in range(n)]


def polygon_radius(n, edge=1.0):
    return edge / (2.0 * math.sin(math.pi / n))


# Platonic solids
def tetrahedron():
    return [(1.0, 1.0, 1.0), (1.0, -1.0, -1.0), (-1.0, 1.0, -1.0), (-1.0, -1.0, 1.0)]


def cube():
    return signs((1.0, 1.0, 1.0))


def octahedron():
    return signed_perms((1.0, 0.0, 0.0))


def icosahedron():
    return signed_perms((0.0, 1.0, PHI), cyclic_perms)


def dodecahedron():
    return unique(signs((1.0, 1.0, 1.0)) + signed_perms((0.0, 1.0 / PHI, PHI), cyclic_perms))


# Archimedean solids
def truncated_tetrahedron():
    pts = [p for p in signed_perms((3.0, 1.0, 1.0)) if sum(1 for c in p if c < 0) % 2 == 0]
    return pts


def cuboctahedron():
    return signed_perms((1.0, 1.0, 0.0))


def truncated_octahedron():
    return signed_perms((0.0, 1.0, 2.0))


def rhombicuboctahedron():
    return signed_perms((1.0, 1.0, 1.0 + math.sqrt(2.0)))


def truncated_cube():
    return signed_perms((math.sqrt(2.0) - 1.0, 1.0, 1.0))


def snub_cube():
    """Even permutations with an even number of plus signs, odd ones with an odd number."""
    pts = []
    for q in signs((1.0, 1.0 / TRIB, TRIB)):
        plus = sum(1 for c in q if c > 0)
        pts += even_perms(q) if plus % 2 == 0 else odd_perms(q)
    return unique(pts)


def icosidodecahedron():
    return unique(signed_perms((0.0, 0.0, PHI)) + signed_perms((0.5, PHI / 2.0, PHI * PHI / 2.0), cyclic_perms))


def truncated_cuboctahedron():
    return signed_perms((1.0, 1.0 + math.sqrt(2.0), 1.0 + 2.0 * math.sqrt(2.0)))


def truncated_icosahedron():
    return unique(signed_perms((0.0, 1.0, 3.0 * PHI), cyclic_perms)
                  + signed_perms((1.0, 2.0 + PHI, 2.0 * PHI), cyclic_perms)
                  + signed_perms((PHI, 2.0, PHI ** 3), cyclic_perms))


def dual(points, faces):
    """Polar reciprocal about the centroid: one vertex per face, on its normal at 1/distance."""
    c = vec.centroid(points)
    out = []
    for f in faces:
        a, b, d = (vec.sub(points[f[i]], c) for i in (0, 1, 2))
        normal = vec.unit(vec.cross(vec.sub(b, a), vec.sub(d, a)))
        dist = vec.dot(normal, a)
        if dist < 0:
            normal, dist = vec.scale(normal, -1.0), -dist
        out.append(vec.scale(normal, 1.0 / dist))
    return out
