"""Rigid skeletons, cages, pseudopolyhedra and capped cubes (idealised geometries)."""
import math

from . import coords, vec
from .coords import ring, PHI

ORIGIN = (0.0, 0.0, 0.0)


def bent(angle_deg):
    """Central atom with two ligands at unit distance enclosing the given angle."""
    a = math.radians(angle_deg) / 2.0
    return [ORIGIN, (math.sin(a), 0.0, math.cos(a)), (-math.sin(a), 0.0, math.cos(a))]


def fac_psi3_octahedron():
    return [ORIGIN, (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)]


def t_shape():
    return [ORIGIN, (1.0, 0.0, 0.0), (-1.0, 0.0, 0.0), (0.0, 1.0, 0.0)]


def seesaw():
    """Trigonal bipyramid without one equatorial vertex, with its central atom."""
    return [ORIGIN, (0.0, 0.0, 1.0), (0.0, 0.0, -1.0), (1.0, 0.0, 0.0),
            (math.cos(2 * math.pi / 3), math.sin(2 * math.pi / 3), 0.0)]


def psi1_octahedron():
    return [ORIGIN, (0.0, 0.0, 1.0), (1.0, 0.0, 0.0), (-1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, -1.0, 0.0)]


def psi1_pentagonal_bipyramid():
    return [ORIGIN, (0.0, 0.0, 1.0), (0.0, 0.0, -1.0)] + ring(5, 1.0, 0.0)[1:]


def edge_sharing_tetrahedra():
    """Two regular tetrahedra sharing an edge (M2X6), central atoms included."""
    t = [(1.0, 1.0, 1.0), (-1.0, -1.0, 1.0), (1.0, -1.0, -1.0), (-1.0, 1.0, -1.0)]
    image = [(-p[0], -p[1], 2.0 - p[2]) for p in t[2:]]
    return t + image + [ORIGIN, (0.0, 0.0, 2.0)]


def face_sharing_octahedra():
    """Two regular octahedra sharing a face (M2X9), central atoms included."""
    r, h = math.sqrt(2.0 / 3.0), 1.0 / math.sqrt(3.0)
    return (ring(3, r, -h, math.pi / 3) + ring(3, r, h) + ring(3, r, 3 * h, math.pi / 3)
            + [ORIGIN, (0.0, 0.0, 2 * h)])


def adamantane():
    """Diamond-lattice positions: four bridgeheads on a tetrahedron, six CH2 on an octahedron."""
    return coords.tetrahedron() + coords.signed_perms((2.0, 0.0, 0.0))


def naphthalene():
    """Two fused regular hexagons (aromatic C-C bonds of equal length, 120 degree angles)."""
    s = math.sqrt(3.0) / 2.0
    pts = [(0.0, 0.5, 0.0), (0.0, -0.5, 0.0)]
    for sx in (1.0, -1.0):
        pts += [(sx * s, 1.0, 0.0), (sx * s, -1.0, 0.0), (sx * 2 * s, 0.5, 0.0), (sx * 2 * s, -0.5, 0.0)]
    return pts


def porphine():
    """Porphine C20N4: four regular pyrrole pentagons (equal bonds) with N towards the centre,
    joined by meso carbons on the diagonals; each outer bond bisects the pentagon's
    exterior angle, which puts N at 1.48 bond lengths from the centre (2.04 A for 1.38 A)."""
    r5 = coords.polygon_radius(5)
    a108 = math.radians(108.0)
    d = (r5 + 1.0) * (math.sin(a108) - math.cos(a108)) - r5
    pts = []
    for k in range(4):
        rot = lambda p: vec.rotate_z(p, k * math.pi / 2)
        cx = d + r5
        for j in range(5):
            ang = math.pi + 2 * math.pi * j / 5
            pts.append(rot((cx + r5 * math.cos(ang), r5 * math.sin(ang), 0.0)))
        m = cx + (r5 + 1.0) * math.cos(a108)
        pts.append(rot((m, m, 0.0)))
    return coords.unique(pts)


def capped_cube(faces):
    """Cube with caps over some faces at the positions of the rhombic dodecahedron."""
    caps = {"+x": (2.0, 0.0, 0.0), "-x": (-2.0, 0.0, 0.0), "+y": (0.0, 2.0, 0.0),
            "-y": (0.0, -2.0, 0.0), "+z": (0.0, 0.0, 2.0), "-z": (0.0, 0.0, -2.0)}
    return coords.cube() + [caps[f] for f in faces]


def rhombic_dodecahedron():
    return capped_cube(["+x", "-x", "+y", "-y", "+z", "-z"])


def elongated_rhombic_dodecahedron():
    """Rhombic dodecahedron stretched along z by one edge length, all edges equal."""
    e = math.sqrt(3.0) / 2.0
    pts = [(x, y, z + math.copysign(e, z)) for x, y, z in coords.cube()]
    pts += [(0.0, 0.0, 2.0 + e), (0.0, 0.0, -2.0 - e)]
    for x, y in ((2.0, 0.0), (-2.0, 0.0), (0.0, 2.0), (0.0, -2.0)):
        pts += [(x, y, e), (x, y, -e)]
    return pts


def chamfered_cube():
    """Rhombic dodecahedron with its six fourfold vertices cut so that every edge is equal."""
    s = 2.0 * math.sqrt(3.0) - 3.0
    return coords.unique(coords.cube() + coords.signed_perms((2.0 - s, s, s)))


def z16():
    """Frank-Kasper Z16 of the ideal MgCu2 (C15 Laves) structure around Mg, in units a/8:
    twelve Cu on a truncated tetrahedron and four Mg over its hexagons."""
    caps = [(-2.0, -2.0, -2.0), (-2.0, 2.0, 2.0), (2.0, -2.0, 2.0), (2.0, 2.0, -2.0)]
    return coords.truncated_tetrahedron() + caps


def c28(hull_faces):
    """The 5^12 6^4 cage as the polar reciprocal of the ideal Z16 polyhedron."""
    pts = z16()
    return coords.dual(pts, hull_faces(pts))


def faujasite_supercage():
    """Idealised FAU framework: regular sodalite cages (truncated octahedra, T-T = 1) on a
    diamond lattice, joined through regular hexagonal prisms, so that every T-T distance is
    equal; the supercage is made of the 48 T atoms nearest a supercage centre."""
    import itertools
    to = [vec.scale(p, 1.0 / math.sqrt(2.0)) for p in coords.truncated_octahedron()]
    a = (math.sqrt(6.0) + 1.0) * 4.0 / math.sqrt(3.0)  # cage to cage: two face distances and a prism
    fcc = [(0.0, 0.0, 0.0), (0.0, 0.5, 0.5), (0.5, 0.0, 0.5), (0.5, 0.5, 0.0)]
    centres = []
    for i, j, k in itertools.product(range(0, 2), repeat=3):
        for f in fcc:
            for b in ((0.0, 0.0, 0.0), (0.25, 0.25, 0.25)):
                centres.append(((i + f[0] + b[0]) * a, (j + f[1] + b[1]) * a, (k + f[2] + b[2]) * a))
    atoms = coords.unique([vec.add(c, p) for c in centres for p in to])
    centre = (a / 2.0, a / 2.0, a / 2.0)
    atoms.sort(key=lambda p: vec.dist(p, centre))
    if vec.dist(atoms[48], centre) - vec.dist(atoms[47], centre) < 0.5:
        raise AssertionError("no gap after the 48 supercage atoms")
    return [vec.sub(p, centre) for p in atoms[:48]]
