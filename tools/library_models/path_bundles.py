"""Bundle models whose vertices move along straight lines as the bundle variable changes.

A path model gives, for every vertex, coordinates that are piecewise linear in the bundle
variable v1 (a + b v1 + c |v1|), optionally all multiplied by one auxiliary quantity. The
belts are chosen by hand as orbits of the symmetry the path keeps; the formulas of each
belt's parameters follow from the path of the belt's vertex 0: h from its height, w from
its distance to the axis and phi (or the ~phi amplitude of a rectangle-like ring) from its
azimuth. Parameters with the same values along the whole path (up to sign for h and ~phi)
share one name.
"""
import math

from . import belts as B, coords, vec

TWO_PI = 2.0 * math.pi
SAMPLES = 11


def number(x):
    return repr(float(x))


def linear_text(a, b, c):
    """Text of a + b * v1 + c * abs(v1), without vanishing terms."""
    parts = []
    for coefficient, factor in ((a, ""), (b, " * v1"), (c, " * abs(v1)")):
        if abs(coefficient) < 1e-13:
            continue
        if not parts:
            parts.append(number(coefficient) + factor)
        else:
            parts.append((" - " if coefficient < 0 else " + ") + number(abs(coefficient)) + factor)
    return "(" + ("".join(parts) if parts else "0.0") + ")"


def fit_piecewise_linear(values_at):
    """(a, b, c) of a + b v + c |v| from the values at v = 0, 1 and -1."""
    f0, fp, fm = values_at(0.0), values_at(1.0), values_at(-1.0)
    return f0, (fp - fm) / 2.0, (fp + fm) / 2.0 - f0


def azimuth(p):
    return math.atan2(p[1], p[0])


class PathModel:
    """raw(v): vertices (model frame, axis z) piecewise linear in v; scale: optional
    (aux name, aux formula, python function of v) multiplying every coordinate."""

    def __init__(self, raw, domain, symmetric_domain=False, scale=None):
        self.raw = raw
        self.lo, self.hi, self.v0 = domain
        self.symmetric = symmetric_domain
        self.scale = scale
        self.names = {"h": [], "w": [], "phi": [], "~phi": []}
        self.formulas = []

    def points(self, v):
        k = 1.0 if self.scale is None else self.scale[2](v)
        return [vec.scale(p, k) for p in self.raw(v)]

    def coordinate_texts(self, index):
        texts = []
        for axis in range(3):
            get = lambda v: self.raw(v)[index][axis]
            a, b, c = fit_piecewise_linear(get) if self.symmetric else (get(0.0), get(1.0) - get(0.0), 0.0)
            for v in (self.lo, self.hi, (self.lo + self.hi) / 3.0):
                if abs(a + b * v + c * abs(v) - get(v)) > 1e-12:
                    raise AssertionError("vertex %d does not move on a straight line" % index)
            texts.append((a, b, c))
        return texts

    def scaled(self, text):
        return text if self.scale is None else "%s * %s" % (self.scale[0], text)

    def name_for(self, cls, values, allow_sign):
        for name, known in self.names[cls]:
            if all(abs(x - y) < 1e-12 for x, y in zip(values, known)):
                return name
            if allow_sign and all(abs(x + y) < 1e-12 for x, y in zip(values, known)):
                return "-" + name
        return None

    def parameter(self, cls, formula, value_of, allow_sign=True):
        samples = [value_of(self.lo + (self.hi - self.lo) * k / (SAMPLES - 1)) for k in range(SAMPLES)]
        if max(samples) - min(samples) < 1e-12:
            return None
        name = self.name_for(cls, samples, allow_sign)
        if name is None:
            name = "%s%d" % (cls, len(self.names[cls]) + 1)
            self.names[cls].append((name, samples))
            self.formulas.append((name, formula))
        return name

    def belt(self, indices, modulated=False, frq=2, sc="sc1"):
        """Belt of the given vertices (vertex 0 first, the others by increasing azimuth)."""
        pts = self.points(self.v0)
        n = len(indices)
        p0 = pts[indices[0]]
        z0, r0 = p0[2], math.hypot(p0[0], p0[1])
        belt = [("n", n), ("w_init", r0 if r0 > 1e-13 else 0.0), ("h_init", z0 if abs(z0) > 1e-13 else 0.0)]
        if sc:
            belt.append(("sc", sc))
        x, y, z = self.coordinate_texts(indices[0])
        params = []
        h = self.parameter("h", self.scaled(linear_text(*z)), lambda v: self.points(v)[indices[0]][2])
        if h:
            params.append(("h", h))
        if n == 1 and r0 < 1e-13:
            return belt + params
        if all(abs(c) < 1e-13 for c in y):
            w_text = "abs%s" % linear_text(*x)
        elif all(abs(c) < 1e-13 for c in x):
            w_text = "abs%s" % linear_text(*y)
        else:
            w_text = "sqrt(%s ^ 2 + %s ^ 2)" % (linear_text(*x), linear_text(*y))
        w = self.parameter("w", self.scaled(w_text), lambda v: math.hypot(*self.points(v)[indices[0]][:2]),
                           allow_sign=False)
        if w:
            params.append(("w", w))
        # azimuth of vertex 0 measured from its initial direction, where its x stays positive
        phi0 = azimuth(p0)
        cos0, sin0 = math.cos(phi0), math.sin(phi0)
        xr = tuple(cos0 * a + sin0 * b for a, b in zip(x, y))
        yr = tuple(-sin0 * a + cos0 * b for a, b in zip(x, y))
        turn = "atan(%s / %s)" % (linear_text(*yr), linear_text(*xr))
        turn_of = lambda v: azimuth(vec.rotate_z(self.raw(v)[indices[0]], -phi0))
        if any(abs(c) > 1e-13 for c in yr):
            for k in range(SAMPLES):
                v = self.lo + (self.hi - self.lo) * k / (SAMPLES - 1)
                if xr[0] + xr[1] * v + xr[2] * abs(v) <= 1e-9:
                    raise AssertionError("vertex %d turns by a right angle or more" % indices[0])
        if modulated:
            # vertex k at P + 2 pi k / n + A sin(2 pi (k + 1/2) frq / n); P stays put
            s = math.sin(math.pi * frq / n)
            phases = [azimuth(pts[i]) - TWO_PI * k / n for k, i in enumerate(indices)]
            mean = math.atan2(sum(math.sin(a) for a in phases), sum(math.cos(a) for a in phases))
            amplitude = (phi0 - mean) / s
            belt.append(("phi_init", snap(mean)))
            formula = "%s + %s / %s" % (number(amplitude), turn, number(s))
            name = self.parameter("~phi", formula, lambda v: amplitude + turn_of(v) / s)
            if name:
                params.append(("~phi", name))
            if frq != 2:
                belt.append(("~phi_frq", frq))
            belt.append(("~phi_init", snap(amplitude)))
        else:
            if snap(phi0) != 0.0:
                belt.append(("phi_init", phi0))
            formula = ("%s + %s" % (number(phi0), turn)) if abs(phi0) > 1e-15 else turn
            name = self.parameter("phi", formula, lambda v: phi0 + turn_of(v))
            if name:
                params.append(("phi", name))
        head = [kv for kv in belt if kv[0] in ("n", "w_init", "h_init", "sc")]
        tail = [kv for kv in belt if kv[0] not in ("n", "w_init", "h_init", "sc")]
        return head + params + tail


def build(path, belt_specs):
    """Belts and the vertex order they imply; checks the belts rebuild the initial shape."""
    belts, order = [], []
    for spec in belt_specs:
        indices, options = spec[0], spec[1] if len(spec) > 1 else {}
        belts.append(path.belt(indices, **options))
        order += indices
    built = [p for ring in B.prototype(belts) for p in ring]
    want = [path.points(path.v0)[i] for i in order]
    for p, q in zip(built, want):
        if vec.dist(p, q) > 1e-9:
            raise AssertionError("belts do not rebuild the initial shape: %r against %r" % (p, q))
    return belts, order


def positive_azimuth(p):
    a = azimuth(p) % TWO_PI
    return 0.0 if a > TWO_PI - 1e-9 else a


def sorted_by_azimuth(points, indices):
    """The vertices from the one nearest azimuth 0 (counting upwards) round the axis."""
    return sorted(indices, key=lambda i: positive_azimuth(points[i]))


def snap(x):
    return 0.0 if abs(x) < 1e-13 else x


# ---------------------------------------------------------------------------------------
# frames and alignment


def frame_points(points, ez, ex):
    """Points in the frame with the given z and x directions (right-handed)."""
    ez = vec.unit(ez)
    ex = vec.unit(vec.sub(ex, vec.scale(ez, vec.dot(ex, ez))))
    ey = vec.cross(ez, ex)
    return [(vec.dot(p, ex), vec.dot(p, ey), vec.dot(p, ez)) for p in points]


def normalised(points):
    c = vec.centroid(points)
    centred = [vec.sub(p, c) for p in points]
    mean = sum(vec.norm(p) for p in centred) / len(centred)
    return [vec.scale(p, 1.0 / mean) for p in centred]


def align_about_z(target, moving):
    """moving turned about z to lie closest to target (same vertex order)."""
    s = sum(q[0] * p[1] - q[1] * p[0] for p, q in zip(target, moving))
    c = sum(q[0] * p[0] + q[1] * p[1] for p, q in zip(target, moving))
    angle = math.atan2(s, c)
    return [vec.rotate_z(q, angle) for q in moving]


def squared_distance(a, b):
    return sum(vec.dist(p, q) ** 2 for p, q in zip(a, b))


def interpolation(start, end):
    return lambda v: [vec.add(vec.scale(p, 1.0 - v), vec.scale(q, v)) for p, q in zip(start, end)]


def mirrored_interpolation(start, end, mirror_of):
    """start -> end for v >= 0 and the mirror image (vertex i -> mirror_of[i], y -> -y)
    of the same path for v < 0; start must be its own mirror image."""
    forward = interpolation(start, end)
    def raw(v):
        if v >= 0.0:
            return forward(v)
        image = forward(-v)
        return [(image[mirror_of[i]][0], -image[mirror_of[i]][1], image[mirror_of[i]][2]) for i in range(len(start))]
    return raw
