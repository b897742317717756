"""Models with parameter bundles: belts written out, formulas checked against coordinates.

Each bundle model has a coordinate function shape(v) giving its vertices in belt order for
a value v of its bundle variable. The generator checks that the belts reproduce shape(v0)
at the initial value, that every formula equals the value the belts encode there, and
that moving the constrained parameters by the change of their formulas turns the
prototype into shape(v) (up to rotation) over the whole domain.
"""
import math

from . import belts as B, vec
from .parse_math import parse_math

PI = math.pi
SQ2 = math.sqrt(2.0)


def evaluate(formula, variables):
    text = formula.replace("^", "**")
    scope = {"sqrt": math.sqrt, "sin": math.sin, "cos": math.cos, "tan": math.tan, "asin": math.asin,
             "acos": math.acos, "atan": math.atan, "abs": abs, "pi": math.pi}
    scope.update(variables)
    value = eval(text, {"__builtins__": {}}, scope)
    # the program reads the formula with its own evaluator: both readings must agree
    program = parse_math(formula, [(k, v) for k, v in variables.items() if isinstance(v, float) or isinstance(v, int)])
    if abs(program - value) > 1e-12 * max(1.0, abs(value)):
        raise AssertionError("%r reads as %r in the program but means %r" % (formula, program, value))
    return value


def belt_parameter_value(belts, name):
    """Value a parameter has in the belts, by the precursor's rules for h, w and phi keys."""
    num = den = 0.0
    rings = B.prototype(belts)
    m = B.first_ring_size(belts)
    for belt, ring in zip(belts, rings):
        for key, value in belt:
            if not isinstance(value, str) or value.lstrip("-") != name or key in ("phi_init",):
                continue
            cls = key.lstrip("~>")
            sign = -1.0 if value.startswith("-") else 1.0
            n = len(ring)
            factors = factors_of(belt, key, sign, n)
            if cls == "h":
                num += sum(p[2] * f for p, f in zip(ring, factors))
                den += sum(abs(f) for f in factors)
            elif cls == "w":
                if sign < 0:
                    continue
                num += sum(math.hypot(p[0], p[1]) * f for p, f in zip(ring, factors))
                den += sum(abs(f) for f in factors)
            elif cls == "phi":
                init_key = "phi_init" if key == "phi" else key + "_init"
                init = B.get(belt, init_key, 0.0)
                if init == "staggered":
                    init = B.resolved_phi_init(belt, m)
                num += n * init * sign
                den += n
    return num / den


def factors_of(belt, key, sign, n):
    if key in ("h", "w", "phi"):
        return [sign] * n
    if key.startswith(">"):
        return [sign * B.get(belt, key + "_factor", B.get(belt, key[1:] + "_init", 1.0))] * n
    coord = key.lstrip("~")
    frq = B.get(belt, key + "_frq", 2)
    off = B.get(belt, key + "_off", B.MOD_DEFAULT_OFF[coord])
    fn = math.sin if coord == "phi" else math.cos
    return [sign * fn(2 * math.pi * (i + off) * frq / n) for i in range(n)]


def moved(belts, changes):
    """Prototype vertices after the given parameter changes (name -> delta)."""
    rings = B.prototype(belts)
    out = []
    for belt, ring in zip(belts, rings):
        n = len(ring)
        cyl = [[p[2], math.hypot(p[0], p[1]), math.atan2(p[1], p[0])] for p in ring]
        for key, value in belt:
            if not isinstance(value, str) or key in ("phi_init", "sc"):
                continue
            name = value.lstrip("-")
            if name not in changes:
                continue
            sign = -1.0 if value.startswith("-") else 1.0
            idx = {"h": 0, "w": 1, "phi": 2}[key.lstrip("~>")]
            for c, f in zip(cyl, factors_of(belt, key, sign, n)):
                c[idx] += changes[name] * f
        out.append([(r * math.cos(a), r * math.sin(a), z) for z, r, a in cyl])
    return out


def congruent(a, b, tol=1e-9):
    if len(a) != len(b):
        return False
    for i in range(len(a)):
        for j in range(i + 1, len(a)):
            if abs(vec.dist(a[i], a[j]) - vec.dist(b[i], b[j])) > tol:
                return False
    return True


def check_bundle_model(m):
    belts = m["belts"]
    domains = m["bundle_domains"]
    formulas = {}
    for _, listed in m["parameter_bundles"]:
        for p, f in listed:
            if formulas.setdefault(p, f) != f:
                raise AssertionError("%s: %s has two formulas" % (m["name"], p))
    aux = m.get("bundle_aux", [])
    shapes = [m["shape"], m.get("shape2")]

    def values(var, v):
        scope = {name: (v if name == var else init) for name, (_, _, init) in domains}
        for name, f in aux:
            scope[name] = evaluate(f, scope)
        return {p: evaluate(f, scope) for p, f in formulas.items()}

    first_var, (_, _, v0) = domains[0]
    start = values(first_var, v0)
    for p, value in start.items():
        encoded = belt_parameter_value(belts, p)
        if abs(encoded - value) > 1e-9:
            raise AssertionError("%s: %s is %r in the belts but %r by its formula" % (m["name"], p, encoded, value))
    proto = [p for ring in B.prototype(belts) for p in ring]
    if not congruent(proto, m["shape"](v0)):
        raise AssertionError("%s: prototype is not the shape at the initial value" % m["name"])
    for (var, (lo, hi, _)), shape in zip(domains, shapes):
        for k in range(11):
            v = lo + (hi - lo) * k / 10.0
            now = values(var, v)
            changes = {p: now[p] - start[p] for p in now}
            got = [p for ring in moved(belts, changes) for p in ring]
            if not congruent(got, shape(v), 1e-8):
                raise AssertionError("%s: formulas do not follow the shape at %s = %r" % (m["name"], var, v))


def distance_spectrum(points):
    c = vec.centroid(points)
    pts = [vec.sub(p, c) for p in points]
    mean = sum(vec.norm(p) for p in pts) / len(pts)
    return sorted(vec.dist(a, b) / mean for i, a in enumerate(pts) for b in pts[i + 1:])


def check_anchors(m):
    """The shape at chosen values of the bundle variable is the named vertex set."""
    for v, points in m.get("anchors", []):
        got, want = distance_spectrum(m["shape"](v)), distance_spectrum(points)
        if len(got) != len(want) or any(abs(a - b) > 1e-9 for a, b in zip(got, want)):
            raise AssertionError("%s: shape at %r is not the expected vertex set" % (m["name"], v))
