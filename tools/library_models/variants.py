"""Point-group variants: belts derived from a prototype's coordinates, with free parameters.

Each variant gives, per belt, the parameter keys that the point group allows; the fixed
values (w_init, h_init, phi_init, modulations) come from the prototype coordinates, so the
prototype of the variant is exactly the shape given.  n_variables follows invariant rule 3.
"""
import math

from . import belts as B, coords, johnson as J, skeletons as S, vec
from .coords import PHI, ring

S_ = "staggered"
Z = (0.0, 0.0, 1.0)
D111 = (1.0, 1.0, 1.0)
CLASSES = ("h", "w", "phi", "sc")


def parameter_class(key):
    return key.lstrip("~>")


def count_variables(belts, bundles=None):
    names = set()
    for belt in belts:
        for k, v in belt:
            if isinstance(v, str) and k != "phi_init" and parameter_class(k) in CLASSES:
                names.add(v.lstrip("-"))
    constrained = set()
    for var, formulas in (bundles or []):
        if formulas:
            names.add(var)
        constrained |= {p for p, _ in formulas}
    n = len(names - constrained)
    return n - ("h*" in names) - ("phi*" in names)


def attach(geometry_belts, params):
    """Inserts each belt's parameter keys after n, w_init and h_init."""
    if len(params) != len(geometry_belts):
        raise ValueError("%d parameter lists for %d belts" % (len(params), len(geometry_belts)))
    out = []
    for belt, extra in zip(geometry_belts, params):
        head = [(k, v) for k, v in belt if k in ("n", "w_init", "h_init")]
        tail = [(k, v) for k, v in belt if k not in ("n", "w_init", "h_init")]
        present = dict(tail)
        for k, v in extra:
            if k in present and present[k] != v:
                raise ValueError("key %s given twice with different values" % k)
        extra = [(k, v) for k, v in extra if k not in present]
        out.append(head + list(extra) + tail)
    return out


def variant(name, points, axis, params, point_group, axis_label, tags, merge=None, ref=None, parts=None, **info):
    geometry, _ = B.derive_belts(points, axis, ref=ref, merge=merge, parts=parts)
    belts = attach(geometry, params)
    return dict(name=name, belts=belts, point_group=point_group, axis=axis_label, tags=set(tags), **info)


def unit_sphere(points):
    return [vec.unit(p) for p in points]


def cubo_on_4():
    return coords.cuboctahedron()


def variants():
    cubo = coords.cuboctahedron()
    ico = coords.icosahedron()
    oct_ = coords.octahedron()
    cube = unit_sphere(coords.cube())
    tetra = unit_sphere(coords.tetrahedron())
    anti_tetra = [vec.scale(p, -1.0) for p in tetra]
    cubo_u = unit_sphere(cubo)
    dyn = {"#dynamic"}
    wedge = [(0.5, 0.0, math.sqrt(3) / 2), (-0.5, 0.0, math.sqrt(3) / 2)] + [(x, y, 0.0) for x in (0.5, -0.5) for y in (0.5, -0.5)]
    slant_cap = lambda s: (0.0, s * (0.25 + math.sqrt(3) / 2 / math.sqrt(2)), math.sqrt(3) / 4 + 0.5 / math.sqrt(2))
    w = lambda name: ("w", name)
    h = lambda name: ("h", name)
    out = [
        variant("isosceles_wedge[mm2]", wedge, Z,
                [[w("w1"), h("h1")], [w("w2"), h("h*"), ("~phi", "~phi1")]],
                "mm2", "2", dyn | {"#orthorhombic", "#represents_point_group"}),
        variant("monocapped_isosceles_wedge[mm2]", wedge + [(0.0, 0.0, -1.0 / math.sqrt(2))], Z,
                [[w("w1"), h("h1")], [w("w2"), h("h*"), ("~phi", "~phi1")], [h("h2")]],
                "mm2", "2", dyn | {"#orthorhombic", "#represents_point_group"}),
        variant("biaugmented_isosceles_wedge[mm2]", wedge + [slant_cap(1), slant_cap(-1)], Z,
                [[w("w1"), h("h1")], [w("w2"), h("h2")], [w("w3"), h("h*"), ("~phi", "~phi1")]],
                "mm2", "2", dyn | {"#orthorhombic", "#represents_point_group"}, merge=[1, 1, 1]),
        variant("triakis_tetrahedron[-43m]", tetra + anti_tetra, D111,
                [[("sc", "sc1")], [("sc", "sc2")], [("sc", "sc1")], [("sc", "sc2")]],
                "-43m", "3", dyn | {"#cubic"}),
        variant("tetracapped_octahedron[-43m]", oct_ + tetra, Z,
                [[("sc", "sc1")], [("sc", "sc2")], [("sc", "sc1")], [("sc", "sc2")], [("sc", "sc1")]],
                "-43m", "-4", dyn | {"#cubic"}),
        variant("fully_capped_cube[m-3m]", oct_ + cube, Z,
                [[("sc", "sc1")], [("sc", "sc2")], [("sc", "sc1")], [("sc", "sc2")], [("sc", "sc1")]],
                "m-3m", "4/m", dyn | {"#capped_cube", "#cubic"}),
        variant("hexacapped_cuboctahedron[m-3m]", cubo_u + oct_, Z,
                [[("sc", "sc2")], [("sc", "sc1")], [("sc", "sc1")], [("sc", "sc2")], [("sc", "sc1")], [("sc", "sc2")]],
                "m-3m", "4/m", dyn | {"#cubic"}, parts=[12, 6]),
        variant("fully_capped_cuboctahedron[m-3m]", cubo_u + oct_ + cube, Z,
                [[("sc", "sc2")], [("sc", "sc1")], [("sc", "sc3")], [("sc", "sc1")], [("sc", "sc2")],
                 [("sc", "sc3")], [("sc", "sc1")], [("sc", "sc2")]],
                "m-3m", "4/m", dyn | {"#cubic"}, parts=[12, 6, 8]),
        variant("fully_capped_platonic_dodecahedron[-5m-3]",
                unit_sphere(coords.dodecahedron()) + unit_sphere(coords.dual(coords.dodecahedron(), _faces(coords.dodecahedron()))),
                (PHI, 1.0, 0.0),
                [[("sc", "sc2")], [("sc", "sc1")], [("sc", "sc2")], [("sc", "sc1")], [("sc", "sc2")], [("sc", "sc1")], [("sc", "sc2")]],
                "-5m-3", "-5", dyn | {"#non-crystallographic_symmetry"}, merge=[1, 1, 1, 2, 1, 1, 1]),
        variant("icosahedron[-3m]", ico, D111,
                [[w("w1"), h("h1")], [w("w2"), ("~h", "~h1")], [w("w1"), h("-h1")]],
                "-3m", "-3", dyn | {"#deltahedron", "#trigonal"}, merge=[1, 2, 1], shape_type="spherical"),
        variant("anticuboctahedron[-6m2]", J.triangular_orthobicupola(), Z,
                [[w("w1"), h("h1")], [w("w2"), ("~phi", "~phi1"), ("~phi_frq", 3)], [w("w1"), h("-h1")]],
                "-6m2", "-6", dyn | {"#hexagonal"}, shape_type="spherical"),
        variant("cuboctahedron[-3m]", cubo, D111,
                [[w("w1"), h("h1")], [w("w2")], [w("w1"), h("-h1")]],
                "-3m", "-3", dyn | {"#trigonal"}, shape_type="spherical"),
        variant("cuboctahedron[3m]", cubo, D111,
                [[w("w1"), h("h1")], [w("w3"), h("h*"), ("~phi", "~phi1"), ("~phi_frq", 3)], [w("w2"), h("h2")]],
                "3m", "3", dyn | {"#represents_point_group", "#trigonal"}),
        variant("cuboctahedron[-3]", cubo, D111,
                [[w("w1"), h("h1"), ("phi", "phi1")], [w("w2"), ("~h", "~h1"), ("~h_frq", 3), ("phi", "phi*")],
                 [w("w1"), h("-h1"), ("phi", "phi1")]],
                "-3", "-3", dyn | {"#represents_point_group", "#trigonal"}),
        variant("cuboctahedron[32]", cubo, D111,
                [[w("w1"), h("h1"), ("phi", "phi1")], [w("w2")], [w("w1"), h("-h1"), ("phi", "-phi1")]],
                "32", "3", dyn | {"#represents_point_group", "#trigonal"}, shape_type="spherical"),
        variant("cuboctahedron[4mm]", cubo, Z,
                [[w("w1"), h("h1")], [w("w2"), h("h*")], [w("w3"), h("h2")]],
                "4mm", "4", dyn | {"#represents_point_group", "#tetragonal"}),
        variant("cuboctahedron[422]", cubo, Z,
                [[w("w1"), h("h1"), ("phi", "phi1")], [w("w2")], [w("w1"), h("-h1"), ("phi", "-phi1")]],
                "422", "4", dyn | {"#represents_point_group", "#tetragonal"}, shape_type="spherical"),
        variant("cuboctahedron[-42m_a]", cubo, Z,
                [[w("w1"), h("h1"), ("~h", "~h1"), ("~w", "~w1")], [w("w2")],
                 [w("w1"), h("-h1"), ("~h", "~h1"), ("~w", "-~w1")]],
                "-42m", "-4", dyn | {"#represents_point_group", "#tetragonal"}),
        variant("cuboctahedron[-42m_b]", cubo, Z,
                [[w("w1"), h("h1"), ("phi", "phi1")], [w("w2"), ("~h", "~h1")], [w("w1"), h("-h1"), ("phi", "-phi1")]],
                "-42m", "-4", dyn | {"#represents_point_group", "#tetragonal"}),
        variant("cuboctahedron[mmm_a]", cubo, Z,
                [[w("w1"), h("h1"), ("~h", "~h1"), ("~w", "~w1")], [w("w2"), ("~phi", "~phi1")],
                 [w("w1"), h("-h1"), ("~h", "-~h1"), ("~w", "~w1")]],
                "mmm", "2/m", dyn | {"#orthorhombic", "#represents_point_group"}),
        variant("cuboctahedron[mmm_b]", cubo, Z,
                [[w("w1"), h("h1"), ("~phi", "~phi1")], [w("w2"), ("~w", "~w2")], [w("w1"), h("-h1"), ("~phi", "~phi1")]],
                "mmm", "2/m", dyn | {"#orthorhombic"}),
        variant("trigonal_cupola[3m]", J.triangular_cupola(), Z,
                [[w("w1"), h("h1")], [w("w2"), h("h*"), ("~phi", "~phi1"), ("~phi_frq", 3)]],
                "3m", "3", dyn | {"#represents_point_group", "#trigonal"}),
        variant("monocapped_trigonal_cupola[3m]", J.triangular_cupola() + [(0.0, 0.0, -0.5)], Z,
                [[w("w1"), h("h1")], [w("w2"), h("h*"), ("~phi", "~phi1"), ("~phi_frq", 3)], [h("h2")]],
                "3m", "3", dyn | {"#represents_point_group", "#trigonal"}),
        variant("tricapped_ditrigonal_prism[-6m2]", _ditrigonal_prism(), Z,
                [[w("w1"), h("h1"), ("~phi", "~phi1"), ("~phi_frq", 3)], [w("w2")],
                 [w("w1"), h("-h1"), ("~phi", "~phi1"), ("~phi_frq", 3)]],
                "-6m2", "-6", dyn | {"#equator-capped_prism", "#frank_kasper", "#hexagonal"}, shape_type="spherical"),
        variant("elongated_gyrobifastigium[dynamic]", _elongated_gyrobifastigium(), Z,
                [[w("w1"), h("h1")], [w("w2"), (">h", ">h1")], [w("w2"), (">h", ">h1")], [w("w1"), h("-h1")]],
                "-42m", "-4", dyn | {"#constrained_parameters", "#tetragonal"}),
        variant("elongated_rhombic_dodecahedron[dynamic]", S.elongated_rhombic_dodecahedron(), Z,
                [[h("h2")], [w("w1"), h("h1")], [w("w2"), (">h", ">h1")], [w("w2"), (">h", ">h1")],
                 [w("w1"), h("-h1")], [h("-h2")]],
                "4/mmm", "4/m", dyn | {"#constrained_parameters", "#tetragonal"}),
        variant("anticuboid[-42m]", cube, Z,
                [[w("w1"), h("h1"), ("~phi", "~phi1")], [w("w1"), h("-h1"), ("~phi", "-~phi1")]],
                "-42m", "-4", dyn | {"#tetragonal"}, shape_type="spherical"),
        variant("gyrobifastigium[-42m]", J.gyrobifastigium(), Z,
                [[w("w1"), h("h1")], [w("w2")], [w("w1"), h("-h1")]],
                "-42m", "-4", dyn | {"#tetragonal"}),
        variant("orthobifastigium[mmm]", [(0.5, 0.0, math.sqrt(3) / 2), (-0.5, 0.0, math.sqrt(3) / 2),
                                          (0.5, 0.0, -math.sqrt(3) / 2), (-0.5, 0.0, -math.sqrt(3) / 2)]
                + [(x, y, 0.0) for x in (0.5, -0.5) for y in (0.5, -0.5)], Z,
                [[w("w1"), h("h1")], [w("w2"), ("~phi", "~phi1")], [w("w1"), h("-h1")]],
                "mmm", "2/m", dyn | {"#orthorhombic", "#represents_point_group"}),
        variant("triangular_dodecahedron[-42m]", J.snub_disphenoid(), Z,
                [[w("w1"), h("h1")], [w("w2"), h("h2")], [w("w2"), h("-h2")], [w("w1"), h("-h1")]],
                "-42m", "-4", dyn | {"#deltahedron", "#represents_point_group", "#tetragonal"}, merge=[1, 1, 1, 1]),
        variant("linear_molecule[{inf}]", [(0.0, 0.0, 1.0), (0.0, 0.0, 0.0), (0.0, 0.0, -1.0)], Z,
                # one height parameter per atom, so every step measures its atom alone: h1 the
                # upper end, >h1 the lower end (factor: its own height), h* the middle atom
                [[h("h1")], [h("h*")], [(">h", ">h1")]],
                "{inf}", "{inf}", dyn | {"#atom_centered", "#constrained_parameters", "#molecule",
                                         "#non-crystallographic_symmetry"},
                shape_type="linear", central_atom_is_assigned=True),
    ]
    return out


def rigid_point_group_models():
    rigid = {"#rigid", "#atom_centered"}
    return [
        dict(name="linear_molecule[{inf}/m]", point_group="{inf}/m", axis="{inf}/m",
             tags=rigid | {"#molecule", "#non-crystallographic_symmetry"}, shape_type="linear",
             central_atom_is_assigned=True,
             belts=[[("n", 1), ("w_init", 0.0), ("h_init", 1.0), ("sc", "sc1")],
                    [("n", 1), ("h_init", 0.0), ("w_init", 0.0)],
                    [("n", 1), ("w_init", 0.0), ("h_init", -1.0), ("sc", "sc1")]]),
        dict(name="trigonal_star[-6m2]", point_group="-6m2", axis="-6",
             tags=rigid | {"#hexagonal", "#molecule", "#planar"}, shape_type="planar", central_atom_is_assigned=True,
             belts=[[("n", 3), ("w_init", 1.0), ("h_init", 0.0), ("sc", "sc1")],
                    [("n", 1), ("h_init", 0.0), ("w_init", 0.0)]]),
        dict(name="tetragonal_star[4/mmm]", point_group="4/mmm", axis="4/m",
             tags=rigid | {"#molecule", "#planar", "#tetragonal"}, shape_type="planar", central_atom_is_assigned=True,
             belts=[[("n", 4), ("w_init", 1.0), ("h_init", 0.0), ("sc", "sc1")],
                    [("n", 1), ("h_init", 0.0), ("w_init", 0.0)]]),
    ]


def _faces(points):
    from . import hull
    return hull.hull_faces(points)


def _ditrigonal_prism():
    """Two ditrigons (hexagons with alternating short and long sides) and three caps in the
    wide gaps of the equator, all on the unit sphere."""
    pts = []
    z = 0.55
    r = math.sqrt(1 - z * z)
    for k in range(6):
        a = 2 * math.pi * k / 6 + 0.15 * math.sin(math.pi * (k + 0.5))
        pts += [(r * math.cos(a), r * math.sin(a), z), (r * math.cos(a), r * math.sin(a), -z)]
    return pts + ring(3, 1.0, 0.0, math.pi / 2)


def _elongated_gyrobifastigium():
    top = 0.5 + math.sqrt(3) / 2
    return ([(0.5, 0.0, top), (-0.5, 0.0, top), (0.0, 0.5, -top), (0.0, -0.5, -top)]
            + [(x, y, z) for x in (0.5, -0.5) for y in (0.5, -0.5) for z in (0.5, -0.5)])
