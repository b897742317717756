"""Brute-force convex hull faces of small vertex sets, for checking solids."""
import itertools
import math

from . import vec


def hull_faces(points, tol=1e-7):
    """Faces of the convex hull: each a list of vertex indices in cyclic order."""
    n = len(points)
    seen = set()
    faces = []
    for i, j, k in itertools.combinations(range(n), 3):
        normal = vec.cross(vec.sub(points[j], points[i]), vec.sub(points[k], points[i]))
        length = vec.norm(normal)
        if length < tol:
            continue
        normal = vec.scale(normal, 1.0 / length)
        d = vec.dot(normal, points[i])
        side = [vec.dot(normal, p) - d for p in points]
        if all(s <= tol for s in side):
            pass
        elif all(s >= -tol for s in side):
            normal, d = vec.scale(normal, -1.0), -d
            side = [-s for s in side]
        else:
            continue
        members = tuple(sorted(m for m in range(n) if abs(side[m]) <= tol))
        if members in seen:
            continue
        seen.add(members)
        faces.append(_cyclic(points, list(members), normal))
    return faces


def _cyclic(points, members, normal):
    c = vec.centroid([points[m] for m in members])
    u = vec.unit(vec.sub(points[members[0]], c))
    w = vec.cross(normal, u)
    def angle(m):
        d = vec.sub(points[m], c)
        return math.atan2(vec.dot(d, w), vec.dot(d, u))
    return sorted(members, key=angle)


def hull_edges(faces):
    edges = set()
    for f in faces:
        for a, b in zip(f, f[1:] + f[:1]):
            edges.add((min(a, b), max(a, b)))
    return sorted(edges)


def face_signature(faces):
    """Face counts by polygon size, e.g. {3: 8, 4: 6}."""
    sig = {}
    for f in faces:
        sig[len(f)] = sig.get(len(f), 0) + 1
    return dict(sorted(sig.items()))
