"""Checks that a relation map lays a parent's vertices onto a child's (congruent shapes)."""
from . import vec


def flat(rings):
    return [p for ring in rings for p in ring]


def map_is_congruent(child_rings, parent_rings, relation_map, tol=1e-7):
    """True when child vertex i and parent vertex map[i] have equal pairwise distances."""
    child = flat(child_rings)
    parent = flat(parent_rings)
    order = [i for belt in relation_map for i in belt]
    if sorted(order) != list(range(len(parent))) or len(order) != len(child):
        return False
    for a in range(len(child)):
        for b in range(a + 1, len(child)):
            if abs(vec.dist(child[a], child[b]) - vec.dist(parent[order[a]], parent[order[b]])) > tol:
                return False
    return True


def find_maps(child_rings, parent_rings, tol=1e-7):
    """All relation maps under which the parent's vertices fit the child's (small sets only)."""
    child = flat(child_rings)
    parent = flat(parent_rings)
    n = len(child)
    found = []
    def extend(partial):
        k = len(partial)
        if k == n:
            found.append(list(partial))
            return
        for cand in range(n):
            if cand in partial:
                continue
            if all(abs(vec.dist(child[k], child[j]) - vec.dist(parent[cand], parent[partial[j]])) <= tol
                   for j in range(k)):
                partial.append(cand)
                extend(partial)
                partial.pop()
    extend([])
    out = []
    for m in found:
        belts, at = [], 0
        for ring in child_rings:
            belts.append(tuple(m[at:at + len(ring)]))
            at += len(ring)
        out.append(tuple(belts))
    return out
