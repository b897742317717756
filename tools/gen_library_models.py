#!/usr/bin/env python3
"""Writes the generated model entries of src/library/ from exact vertex coordinates.

Rigid solids and skeletons: the belts are derived from coordinates (rings of equal height
around the model axis, fixed modulations where a ring is not planar, regular or evenly
spaced, scaled to mean vertex distance 1), and every solid's convex hull is checked
against the face counts and edge lengths of the named solid before anything is written.
Run from the repository root: python3 tools/gen_library_models.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from library_models import belts as B, bundle_models, bundles, emit, hull, path_models, rigid_catalogue  # noqa: E402
from library_models import skeletons as S, variants, vec  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "library")


def check_hull(e):
    pts = e["points"]
    faces = hull.hull_faces(pts)
    sig = hull.face_signature(faces)
    if sig != e["faces"]:
        raise AssertionError("%s: hull faces %r, expected %r" % (e["name"], sig, e["faces"]))
    edges = hull.hull_edges(faces)
    if len(pts) - len(edges) + len(faces) != 2:
        raise AssertionError("%s: Euler characteristic broken" % e["name"])
    if e["equal_edges"]:
        lengths = [vec.dist(pts[a], pts[b]) for a, b in edges]
        if max(lengths) - min(lengths) > 1e-9 * max(lengths):
            raise AssertionError("%s: unequal edges %r" % (e["name"], sorted(set(lengths))))


def with_scale(belts):
    out = []
    for b in belts:
        keys = [(k, v) for k, v in b if k in ("n", "w_init", "h_init")]
        rest = [(k, v) for k, v in b if k not in ("n", "w_init", "h_init")]
        out.append(keys + [("sc", "sc1")] + rest)
    return out


def rigid_entry(e):
    if e["faces"] is not None:
        check_hull(e)
    axis = e["axis"]
    if e.get("axis_from") == "removed":
        axis = vec.scale(vec.centroid(e["points"]), -1.0)
    belts, verts = B.derive_belts(e["points"], axis, ref=e.get("ref"), merge=e.get("merge"))
    flat = [p for ring in verts for p in ring]
    shape_type = e.get("shape_type")
    radii = [vec.norm(p) for p in flat]
    if shape_type is None and len(flat) > 4 and max(radii) - min(radii) < 1e-9:
        shape_type = "spherical"
    kind = e["name"][e["name"].index("["):]
    tags = set(e["tags"]) | {"#rigid"}
    info = dict(tags=tags, point_group=e["point_group"], axis=e["axis_label"], n_vertices=len(flat),
                n_variables=1, shape_type=shape_type, chiral=e.get("chiral"),
                central_atom_is_assigned=e.get("central_atom_is_assigned"), mol_exclusive=e.get("mol_exclusive"))
    return emit.entry_text(e["name"], info, with_scale(belts), e.get("source"))


def check_invariants(name, belts):
    """Centroid at the origin and mean distance 1 for every sc parameter's belts."""
    rings = B.prototype(belts)
    flat = [p for ring in rings for p in ring]
    c = vec.centroid(flat)
    if vec.dot(c, c) > 1e-10:
        raise AssertionError("%s: centroid %r" % (name, c))
    groups = {}
    for belt, ring in zip(belts, rings):
        sc = B.get(belt, "sc")
        if sc is not None:
            groups.setdefault(sc, []).extend(vec.norm(p) for p in ring)
    for sc, lengths in groups.items():
        mean = sum(lengths) / len(lengths)
        if not 0.99999 <= mean <= 1.00001:
            raise AssertionError("%s: %s mean distance %r" % (name, sc, mean))


def model_entry(m):
    check_invariants(m["name"], m["belts"])
    if m.get("parameter_bundles"):
        bundles.check_bundle_model(m)
        bundles.check_anchors(m)
    info = dict(m)
    info["n_vertices"] = sum(B.get(b, "n") for b in m["belts"])
    info["n_variables"] = variants.count_variables(m["belts"], m.get("parameter_bundles"))
    tags = set(m["tags"])
    if info["n_variables"] == 1:
        tags = (tags - {"#dynamic"}) | {"#rigid"}
    info["tags"] = tags
    return emit.entry_text(m["name"], info, m["belts"], m.get("comment"))


def main():
    solids, skeletons = [], []
    for e in rigid_catalogue.all_rigid():
        text = rigid_entry(e)
        kind = e["name"][e["name"].index("["):]
        (skeletons if kind == "[rigid]" else solids).append(text)
    emit.write_inc(os.path.join(OUT, "generated_rigid_solids.inc"),
                   "Platonic, Archimedean, Catalan and Johnson solids derived from exact coordinates.", solids)
    emit.write_inc(os.path.join(OUT, "generated_rigid_skeletons.inc"),
                   "Pseudopolyhedra, capped cubes, skeletons and cages derived from idealised coordinates.",
                   skeletons)
    emit.write_inc(os.path.join(OUT, "generated_point_group_variants.inc"),
                   "Point-group variants: belts from a prototype's coordinates with the parameters the group allows.",
                   [model_entry(m) for m in variants.rigid_point_group_models() + variants.variants()])
    emit.write_inc(os.path.join(OUT, "generated_bundles.inc"),
                   "Models with parameter bundles; each formula is checked against the coordinates it must follow.",
                   [model_entry(m) for m in bundle_models.with_anchors()
                    + path_models.all_path_models(S.c28(hull.hull_faces), hull.hull_faces)])


if __name__ == "__main__":
    main()
