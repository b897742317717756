"""Belts from vertex coordinates, and vertices from belts.

A belt is an ordered list of (key, value) pairs, as in the model tables. `derive_belts`
turns exact vertex coordinates into belts around a chosen axis; `prototype` rebuilds the
vertices from belts with the same rules as the model precursor, so every derived belt is
checked against the coordinates it came from.
"""
import math

from . import vec

TWO_PI = 2.0 * math.pi
HEIGHT_TOL = 1e-7
AMPLITUDE_TOL = 1e-11
DEFAULTS = {"w_init": 1.0, "h_init": 1.0, "phi_init": 0.0}
MOD_DEFAULT_OFF = {"h": 0.0, "w": 0.0, "phi": 0.5}


def snap(x):
    """Drop floating noise around zero and around small integers and simple fractions."""
    if abs(x) < 1e-13:
        return 0.0
    for d in (1, 2, 3, 4, 6, 8, 12):
        r = round(x * d) / d
        if r != 0.0 and abs(x - r) < 1e-13:
            return r
    return x


def get(belt, key, default=None):
    for k, v in belt:
        if k == key:
            return v
    return default


def has(belt, key):
    return any(k == key for k, _ in belt)


def staggered_value(n, m):
    if n % 2 == 1 and m % 2 == 0:
        return math.pi / m
    if m % 2 == 1 and n % 2 == 0:
        return math.pi / n
    return math.pi / max(m, n)


def first_ring_size(belts):
    for b in belts:
        if get(b, "n") > 1:
            return get(b, "n")
    return 1


def resolved_phi_init(belt, m):
    p = get(belt, "phi_init", 0.0)
    if p == "staggered":
        return staggered_value(get(belt, "n"), m)
    return p


def modulation_terms(belt):
    """(coordinate, amplitude, frequency, offset) for every fixed modulation of the belt."""
    terms = []
    for key, value in belt:
        if not key.endswith("_init") or not key.startswith("~"):
            continue
        base = key[:-len("_init")]
        coord = base.lstrip("~")
        tildes = len(base) - len(coord)
        frq = get(belt, base + "_frq", 2)
        off = get(belt, base + "_off", MOD_DEFAULT_OFF[coord])
        terms.append((coord, value, frq, off, tildes))
    return terms


def prototype(belts):
    """Vertices of the belts, per belt, built like the model precursor builds them."""
    m = first_ring_size(belts)
    out = []
    for belt in belts:
        n = get(belt, "n")
        phi0 = resolved_phi_init(belt, m)
        ring = []
        for k in range(n):
            phi = phi0 + TWO_PI * k / n
            r = get(belt, "w_init", 1.0)
            z = get(belt, "h_init", 1.0)
            for coord, amp, frq, off, _ in modulation_terms(belt):
                arg = (k + off) * frq * TWO_PI / n
                if coord == "h":
                    z += amp * math.cos(arg)
                elif coord == "w":
                    r += amp * math.cos(arg)
                else:
                    phi += amp * math.sin(arg)
            ring.append((r * math.cos(phi), r * math.sin(phi), z))
        out.append(ring)
    return out


def _frame(axis, ref):
    ez = vec.unit(axis)
    if ref is None:
        trial = (1.0, 0.0, 0.0) if abs(ez[0]) < 0.9 else (0.0, 1.0, 0.0)
        ref = vec.cross(ez, trial)
    ex = vec.sub(ref, vec.scale(ez, vec.dot(ref, ez)))
    ex = vec.unit(ex)
    ey = vec.cross(ez, ex)
    return ex, ey, ez


def _to_frame(points, frame):
    ex, ey, ez = frame
    return [(vec.dot(p, ex), vec.dot(p, ey), vec.dot(p, ez)) for p in points]


def _raw_rings(points, part_of=None):
    """Indices grouped into rings: equal height, then equal radius (axis vertices alone);
    vertices of different rigid parts never share a ring."""
    order = sorted(range(len(points)), key=lambda i: -points[i][2])
    levels = []
    for i in order:
        if levels and abs(points[levels[-1][0]][2] - points[i][2]) < HEIGHT_TOL:
            levels[-1].append(i)
        else:
            levels.append([i])
    rings = []
    for level in levels:
        radius = lambda i: math.hypot(points[i][0], points[i][1])
        part = (lambda i: 0) if part_of is None else (lambda i: part_of[i])
        level.sort(key=lambda i: (round(radius(i), 9), part(i)))
        groups = []
        for i in level:
            r = radius(i)
            if r < HEIGHT_TOL:
                groups.append([i])
            elif (groups and radius(groups[-1][0]) >= HEIGHT_TOL and abs(radius(groups[-1][0]) - r) < HEIGHT_TOL
                  and part(groups[-1][0]) == part(i)):
                groups[-1].append(i)
            else:
                groups.append([i])
        rings.extend(groups)
    return rings


def _azimuth(p):
    a = math.atan2(p[1], p[0])
    if a < 0.0:
        a += TWO_PI
    if a > TWO_PI - 1e-9:
        a = 0.0
    return a


def _fourier(values, n):
    """Components (frequency, a, b) with values[k] = mean + sum a cos(2 pi f k/n) + b sin(...)."""
    comps = []
    for f in range(1, n // 2 + 1):
        c = sum(values[k] * math.cos(TWO_PI * f * k / n) for k in range(n))
        s = sum(values[k] * math.sin(TWO_PI * f * k / n) for k in range(n))
        if 2 * f == n:
            a, b = c / n, 0.0
        else:
            a, b = 2.0 * c / n, 2.0 * s / n
        if abs(a) > AMPLITUDE_TOL or abs(b) > AMPLITUDE_TOL:
            comps.append((f, a, b))
    return comps


def _snap_offset(off, period):
    off = off % period
    for d in (1, 2, 3, 4, 6, 8, 12, 24):
        r = round(off * d) / d
        if abs(off - r) < 1e-9:
            off = r
            break
    if abs(off - period) < 1e-12:
        off = 0.0
    return off


def _modulation_keys(coord, comps, n):
    """Belt keys of fixed modulations reproducing the given Fourier components."""
    keys = []
    for j, (f, a, b) in enumerate(comps):
        base = "~" * (j + 1) + coord
        default_off = MOD_DEFAULT_OFF[coord]
        psi0 = TWO_PI * f * default_off / n
        if coord == "phi":
            # A sin(theta + psi): a = A sin psi, b = A cos psi
            along = a * math.sin(psi0) + b * math.cos(psi0)
            across = a * math.cos(psi0) - b * math.sin(psi0)
        else:
            # A cos(theta + psi): a = A cos psi, b = -A sin psi
            along = a * math.cos(psi0) - b * math.sin(psi0)
            across = a * math.sin(psi0) + b * math.cos(psi0)
        if abs(across) < AMPLITUDE_TOL:
            amp, off = along, default_off
        else:
            amp = math.hypot(a, b)
            psi = math.atan2(a, b) if coord == "phi" else math.atan2(-b, a)
            off = _snap_offset(psi * n / (TWO_PI * f), n / f)
        if f != 2:
            keys.append((base + "_frq", f))
        if off != default_off:
            keys.append((base + "_off", off))
        keys.append((base + "_init", snap(amp)))
    return keys


def _ring_belt(cyl):
    """Belt keys (without parameters) for a ring given as (z, r, phi) per vertex."""
    n = len(cyl)
    if n == 1 and cyl[0][1] < HEIGHT_TOL:
        return [("n", 1), ("w_init", 0.0), ("h_init", snap(cyl[0][0]))], [0]
    # vertex 0: nearest the equatorial plane, then nearest azimuth 0 (positive side first)
    signed = [p if p <= math.pi else p - TWO_PI for _, _, p in cyl]
    start = min(range(n), key=lambda k: (round(abs(cyl[k][0]), 9), round(abs(signed[k]), 9), -signed[k]))
    order = sorted(range(n), key=lambda k: (cyl[k][2] - cyl[start][2]) % TWO_PI)
    if abs(((cyl[order[-1]][2] - cyl[start][2]) % TWO_PI) - TWO_PI) < 1e-9:
        order = [order[-1]] + order[:-1]
    zs = [cyl[i][0] for i in order]
    rs = [cyl[i][1] for i in order]
    phis = [signed[start] + (cyl[i][2] - cyl[start][2]) % TWO_PI for i in order]
    phis[0] = signed[start]
    dev = [phis[k] - TWO_PI * k / n for k in range(n)]
    phi0 = sum(dev) / n
    h0 = sum(zs) / n
    w0 = sum(rs) / n
    belt = [("n", n), ("w_init", snap(w0)), ("h_init", snap(h0))]
    extra = [("phi_init", snap(phi0))]
    for coord, values, mean in (("h", zs, h0), ("w", rs, w0), ("phi", dev, phi0)):
        comps = _fourier([v - mean for v in values], n)
        extra += _modulation_keys(coord, comps, n)
    return belt + extra, order


def _evenly_spaced(points, indices):
    az = sorted(_azimuth(points[i]) for i in indices)
    step = TWO_PI / len(az)
    return all(abs(az[k] - az[0] - k * step) < 1e-7 for k in range(len(az)))


def _auto_merge(points, rings):
    """Zig-zag rings: two rings of equal size that together form an evenly spaced ring of
    twice the size, and lie closer to each other than to their neighbours, make one belt."""
    height = lambda r: points[r[0]][2]
    def gap(i, j):
        if i < 0 or j >= len(rings):
            return math.inf
        return height(rings[i]) - height(rings[j])
    merge, i = [], 0
    while i < len(rings):
        a = rings[i]
        b = rings[i + 1] if i + 1 < len(rings) else None
        if (b is not None and len(a) == len(b) > 1
                and math.hypot(*points[a[0]][:2]) > HEIGHT_TOL and math.hypot(*points[b[0]][:2]) > HEIGHT_TOL
                and _evenly_spaced(points, a + b)
                and gap(i, i + 1) < gap(i - 1, i) - 1e-9 and gap(i, i + 1) < gap(i + 1, i + 2) - 1e-9):
            merge.append(2)
            i += 2
        else:
            merge.append(1)
            i += 1
    return merge


def derive_belts(points, axis, ref=None, merge=None, parts=None):
    """Belts of the vertex set around axis, scaled to mean distance 1 from the centroid.

    ref: a point whose direction (projected onto the plane normal to the axis, seen from
    the centroid) becomes azimuth 0; by default a vertex of the first ring with more than
    one vertex. merge: per belt, how many consecutive rings (top first) it takes.
    parts: sizes of consecutive runs of points that form separate rigid parts.
    Returns (belts, vertices per belt in belt order).
    """
    c = vec.centroid(points)
    centred = [vec.sub(p, c) for p in points]
    mean = sum(vec.norm(p) for p in centred) / len(centred)
    centred = [vec.scale(p, 1.0 / mean) for p in centred]
    ref_dir = None if ref is None else vec.sub(ref, c)
    frame = _frame(axis, ref_dir)
    local = _to_frame(centred, frame)
    part_of = None
    if parts is not None:
        part_of = [k for k, size in enumerate(parts) for _ in range(size)]
    rings = _raw_rings(local, part_of)
    if ref is None:
        first = next((r for r in rings if len(r) > 1), None)
        if first is not None:
            turn = min(_azimuth(local[i]) for i in first)
            local = [vec.rotate_z(p, -turn) for p in local]
    if merge is None:
        merge = [1] * len(rings) if parts is not None else _auto_merge(local, rings)
    if merge is not None:
        if sum(merge) != len(rings):
            raise ValueError("merge %r does not cover %d rings" % (merge, len(rings)))
        grouped, at = [], 0
        for count in merge:
            grouped.append(sum(rings[at:at + count], []))
            at += count
        rings = grouped
    belts, vertices = [], []
    for ring in rings:
        cyl = [(local[i][2], math.hypot(local[i][0], local[i][1]), _azimuth(local[i])) for i in ring]
        belt, order = _ring_belt(cyl)
        belts.append(belt)
        vertices.append([local[ring[k]] for k in order])
    m = first_ring_size(belts)
    for belt in belts:
        n = get(belt, "n")
        p = get(belt, "phi_init")
        if p is None:
            continue
        if n > 1 and p != 0.0 and abs(p - staggered_value(n, m)) < 1e-12:
            _set(belt, "phi_init", "staggered")
        elif p == 0.0:
            belt[:] = [(k, v) for k, v in belt if k != "phi_init"]
    check_belts(belts, vertices)
    return belts, vertices


def _set(belt, key, value):
    for i, (k, _) in enumerate(belt):
        if k == key:
            belt[i] = (k, value)
            return
    belt.append((key, value))


def check_belts(belts, vertices, tol=1e-9):
    built = prototype(belts)
    for b, (ring, target) in enumerate(zip(built, vertices)):
        for k, (p, q) in enumerate(zip(ring, target)):
            if vec.dist(p, q) > tol:
                raise AssertionError("belt %d vertex %d: %r built, %r wanted" % (b, k, p, q))
