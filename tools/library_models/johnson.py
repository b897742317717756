"""Johnson solids with unit edges, built from rings, pyramids, cupolas and prisms."""
import math

from . import coords, vec
from .coords import ring, polygon_radius


def pyramid_height(n):
    return math.sqrt(1.0 - polygon_radius(n) ** 2)


def prism_half(n):
    return 0.5


def antiprism_height(n):
    r = polygon_radius(n)
    return math.sqrt(1.0 - 4.0 * r * r * math.sin(math.pi / (2 * n)) ** 2)


def cupola_height(n):
    """Height of an n-gonal cupola over its 2n-gon base (unit edges)."""
    top = (polygon_radius(n), 0.0)
    a = math.pi / (2 * n)
    base = (polygon_radius(2 * n) * math.cos(a), polygon_radius(2 * n) * math.sin(a))
    return math.sqrt(1.0 - (top[0] - base[0]) ** 2 - (top[1] - base[1]) ** 2)


def cupola_base_phase(n):
    return math.pi / (2 * n)


def square_pyramid():  # J1
    return ring(4, polygon_radius(4), 0.0) + [(0.0, 0.0, pyramid_height(4))]


def pentagonal_pyramid():  # J2
    return ring(5, polygon_radius(5), 0.0) + [(0.0, 0.0, pyramid_height(5))]


def triangular_cupola():  # J3
    return ring(3, polygon_radius(3), cupola_height(3)) + ring(6, 1.0, 0.0, cupola_base_phase(3))


def elongated_square_pyramid():  # J8
    return ring(4, polygon_radius(4), 0.5) + ring(4, polygon_radius(4), -0.5) + [(0.0, 0.0, 0.5 + pyramid_height(4))]


def elongated_pentagonal_pyramid():  # J9
    r = polygon_radius(5)
    return ring(5, r, 0.5) + ring(5, r, -0.5) + [(0.0, 0.0, 0.5 + pyramid_height(5))]


def gyroelongated_square_pyramid():  # J10
    r, h = polygon_radius(4), antiprism_height(4) / 2.0
    return ring(4, r, h) + ring(4, r, -h, math.pi / 4) + [(0.0, 0.0, h + pyramid_height(4))]


def monodiminished_icosahedron():  # J11
    pts = coords.icosahedron()
    top = max(pts, key=lambda p: p[2] + 0.1 * p[1])
    return [p for p in pts if p != top]


def triangular_bipyramid():  # J12
    h = pyramid_height(3)
    return ring(3, polygon_radius(3), 0.0) + [(0.0, 0.0, h), (0.0, 0.0, -h)]


def pentagonal_bipyramid():  # J13
    h = pyramid_height(5)
    return ring(5, polygon_radius(5), 0.0) + [(0.0, 0.0, h), (0.0, 0.0, -h)]


def elongated_square_bipyramid():  # J15
    h = 0.5 + pyramid_height(4)
    return elongated_square_pyramid()[:8] + [(0.0, 0.0, h), (0.0, 0.0, -h)]


def elongated_pentagonal_bipyramid():  # J16
    h = 0.5 + pyramid_height(5)
    return elongated_pentagonal_pyramid()[:10] + [(0.0, 0.0, h), (0.0, 0.0, -h)]


def gyroelongated_square_bipyramid():  # J17
    r, h = polygon_radius(4), antiprism_height(4) / 2.0
    cap = h + pyramid_height(4)
    return ring(4, r, h) + ring(4, r, -h, math.pi / 4) + [(0.0, 0.0, cap), (0.0, 0.0, -cap)]


def gyrobifastigium():  # J26
    h = math.sqrt(3.0) / 2.0
    return [(0.5, 0.5, 0.0), (-0.5, 0.5, 0.0), (-0.5, -0.5, 0.0), (0.5, -0.5, 0.0),
            (0.5, 0.0, h), (-0.5, 0.0, h), (0.0, 0.5, -h), (0.0, -0.5, -h)]


def triangular_orthobicupola():  # J27
    h = cupola_height(3)
    return ring(3, polygon_radius(3), h) + ring(6, 1.0, 0.0, cupola_base_phase(3)) + ring(3, polygon_radius(3), -h)


def pentagonal_orthobirotunda():  # J34: the icosidodecahedron with its lower half turned by 36 degrees
    pts = coords.icosidodecahedron()
    axis = vec.unit((0.0, coords.PHI, 1.0))  # through the centre of a pentagonal face
    out = []
    for p in pts:
        h = vec.dot(p, axis)
        out.append(vec.rotate_axis(p, axis, math.pi / 5) if h < -1e-9 else p)
    return out


def elongated_triangular_bicupola(gyro):  # J35, J36
    h = cupola_height(3)
    top = ring(3, polygon_radius(3), 0.5 + h)
    bottom = ring(3, polygon_radius(3), -0.5 - h, math.pi / 3 if gyro else 0.0)
    base = cupola_base_phase(3)
    return top + ring(6, 1.0, 0.5, base) + ring(6, 1.0, -0.5, base) + bottom


def elongated_square_gyrobicupola():  # J37
    h = cupola_height(4)
    r8 = polygon_radius(8)
    base = cupola_base_phase(4)
    return (ring(4, polygon_radius(4), 0.5 + h) + ring(8, r8, 0.5, base) + ring(8, r8, -0.5, base)
            + ring(4, polygon_radius(4), -0.5 - h, math.pi / 4))


def augmented_triangular_prism(faces):  # J49, J50, J51: pyramids on square faces
    r = polygon_radius(3)
    pts = ring(3, r, 0.5) + ring(3, r, -0.5)
    apothem = r * math.cos(math.pi / 3)
    for k in faces:
        a = math.pi / 3 + 2 * math.pi * k / 3
        d = apothem + pyramid_height(4)
        pts.append((d * math.cos(a), d * math.sin(a), 0.0))
    return pts


def diminished_icosahedron(count):  # J62 (two removed), J63 (three removed)
    """Removes vertices that are pairwise neither neighbours nor opposite (distance 2 phi)."""
    pts = coords.icosahedron()
    removed = [pts[0]]
    for p in pts:
        if len(removed) == count:
            break
        if all(abs(vec.dist(p, q) - 2.0 * coords.PHI) < 1e-9 for q in removed):
            removed.append(p)
    return [p for p in pts if p not in removed]


def newton(equations, guess, steps=60):
    """Solves equations(x) = 0 by Newton's method with a numerical Jacobian."""
    x = list(guess)
    for _ in range(steps):
        f = equations(x)
        if max(abs(v) for v in f) < 1e-15:
            break
        jac = []
        for j in range(len(x)):
            dx = list(x)
            dx[j] += 1e-7
            fj = equations(dx)
            jac.append([(a - b) / 1e-7 for a, b in zip(fj, f)])
        # solve J^T-layout system: sum_j jac[j][i] * step[j] = -f[i]
        n = len(x)
        m = [[jac[j][i] for j in range(n)] + [-f[i]] for i in range(n)]
        for col in range(n):
            piv = max(range(col, n), key=lambda r: abs(m[r][col]))
            m[col], m[piv] = m[piv], m[col]
            for r in range(n):
                if r != col:
                    q = m[r][col] / m[col][col]
                    m[r] = [a - q * b for a, b in zip(m[r], m[col])]
        x = [xi + m[i][n] / m[i][i] for i, xi in enumerate(x)]
    if max(abs(v) for v in equations(x)) > 1e-12:
        raise ArithmeticError("no solution found")
    return x


def snub_disphenoid():  # J84: two perpendicular edges on top and bottom, D2d
    a = 0.5
    def eqs(v):
        b, c, d = v
        return [a * a + b * b + (c - d) ** 2 - 1.0, (a - b) ** 2 + (c + d) ** 2 - 1.0, 2 * b * b + 4 * d * d - 1.0]
    b, c, d = newton(eqs, [0.7, 0.8, 0.2])
    return [(a, 0.0, c), (-a, 0.0, c), (0.0, a, -c), (0.0, -a, -c),
            (0.0, b, d), (0.0, -b, d), (b, 0.0, -d), (-b, 0.0, -d)]


def snub_square_antiprism():  # J85: two squares and a zig-zag band of eight, D4d
    r1 = polygon_radius(4)
    c45 = math.cos(math.pi / 4)
    def eqs(v):
        h1, h2, r2 = v
        return [r1 * r1 + r2 * r2 - 2 * r1 * r2 * c45 + (h1 - h2) ** 2 - 1.0,
                (r2 - r1) ** 2 + (h1 + h2) ** 2 - 1.0,
                2 * r2 * r2 * (1 - c45) + 4 * h2 * h2 - 1.0]
    h1, h2, r2 = newton(eqs, [1.0, 0.3, 1.1])
    band = []
    for k in range(8):
        z = h2 if k % 2 == 1 else -h2
        a = math.pi * k / 4
        band.append((r2 * math.cos(a), r2 * math.sin(a), z))
    return ring(4, r1, h1) + band + ring(4, r1, -h1, math.pi / 4)


def sphenocorona():  # J86, edge 2; k is the smallest positive root of 60x^4-48x^3-100x^2+56x+23
    k = newton(lambda v: [60 * v[0] ** 4 - 48 * v[0] ** 3 - 100 * v[0] ** 2 + 56 * v[0] + 23], [0.85])[0]
    s = math.sqrt(1 - k * k)
    base = [(0.0, 1.0, 2 * s), (2 * k, 1.0, 0.0), (0.0, 1.0 + math.sqrt(3 - 4 * k * k) / s, (1 - 2 * k * k) / s),
            (1.0, 0.0, -math.sqrt(2 + 4 * k - 4 * k * k))]
    pts = []
    for p in base:
        for sx in (1, -1):
            for sy in (1, -1):
                pts.append((p[0] * sx, p[1] * sy, p[2]))
    return coords.unique(pts)


def disphenocingulum():  # J90, D2d
    """Top: a ridge edge along x with a square on either side and two triangles at each end
    (the ridge ends, the square corners and one vertex on the xz mirror); the bottom is its
    image under the -4 axis; a band of twelve triangles joins the two rings of six.
    Unknowns: ridge height z1, square corners (+-1/2, +-y2, z2), end vertices (+-x3, 0, z3);
    edges: square side, ridge end to end vertex, corner to end vertex, end vertex to a lower
    corner and corner to lower corner, all of length 1."""
    def eqs(v):
        z1, y2, z2, x3, z3 = v
        return [y2 ** 2 + (z1 - z2) ** 2 - 1, (x3 - 0.5) ** 2 + (z1 - z3) ** 2 - 1,
                (x3 - 0.5) ** 2 + y2 ** 2 + (z2 - z3) ** 2 - 1, (x3 - y2) ** 2 + 0.25 + (z3 + z2) ** 2 - 1,
                2 * (0.5 - y2) ** 2 + 4 * z2 ** 2 - 1]
    z1, y2, z2, x3, z3 = newton(eqs, [1.1, 0.77, 0.46, 1.13, 0.33])
    top = [(0.5, 0.0, z1), (-0.5, 0.0, z1), (0.5, y2, z2), (-0.5, y2, z2), (0.5, -y2, z2), (-0.5, -y2, z2),
           (x3, 0.0, z3), (-x3, 0.0, z3)]
    return top + [(p[1], -p[0], -p[2]) for p in top]
