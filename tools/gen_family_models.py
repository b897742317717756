#!/usr/bin/env python3
"""Writes the model library sections whose belts follow the family rules:

    src/library/models_family.cpp          (polygons, prisms, pyramids, bipyramids, capped prisms, ...)
    src/library/models_modulated_rings.cpp (squares modulated into rectangles, rhombi, parallelograms)

Run from the repository root: python3 tools/gen_family_models.py
The output is deterministic; numbers are written as the shortest literal that reads back
to the same double, so regenerating gives the same bytes.
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
LIBRARY = os.path.join(HERE, "..", "src", "library")

PREFIX = {2: "digonal", 3: "trigonal", 4: "tetragonal", 5: "pentagonal", 6: "hexagonal", 7: "heptagonal",
          8: "octagonal"}

# Crystal family of a point group; every other group has non-crystallographic symmetry.
CRYSTAL_FAMILY = {
    **{g: "#cubic" for g in ("m-3m", "m-3", "-43m", "432", "23")},
    **{g: "#hexagonal" for g in ("6/mmm", "-6m2", "6mm", "622", "6/m", "-6", "6")},
    **{g: "#trigonal" for g in ("-3m", "3m", "32", "-3", "3")},
    **{g: "#tetragonal" for g in ("4/mmm", "4/m", "4mm", "422", "-42m", "-4", "4")},
    **{g: "#orthorhombic" for g in ("mmm", "mm2", "222")},
    **{g: "#monoclinic" for g in ("2/m", "m", "2")},
}

# The most common coordination figures, offered first when searching for "#essential".
ESSENTIAL = {"triangle[regular]", "square[regular]", "octahedron[platonic]", "trigonal_prism[-6m2]",
             "trigonal_antiprism[-3m]", "trigonal_bipyramid[-6m2]", "tetragonal_pyramid[4mm]",
             "tetragonal_antiprism[-82m]", "pentagonal_bipyramid[-{10}m2]"}


def crystal_tag(point_group):
    return CRYSTAL_FAMILY.get(point_group, "#non-crystallographic_symmetry")


def value(x):
    """C++ literal of a belt value: counts as integers, other numbers as the shortest double
    literal that reads back exactly (Python's repr), texts quoted."""
    if isinstance(x, bool):
        raise TypeError(x)
    if isinstance(x, int):
        return str(x)
    if isinstance(x, float):
        return repr(x)
    return '"%s"' % x


def belt(*pairs):
    return list(pairs)


S = ("phi_init", "staggered")


class Model:
    def __init__(self, name, point_group, axis, belts, tags, n_variables, shape_type="", flags=(),
                 comment=None):
        self.name = name
        self.point_group = point_group
        self.axis = axis
        self.belts = belts
        self.n_variables = n_variables
        self.shape_type = shape_type
        self.flags = flags
        tags = set(tags)
        tags.add("#rigid" if n_variables == 1 else "#dynamic")
        tags.add(crystal_tag(point_group))
        if name in ESSENTIAL:
            tags.add("#essential")
        self.tags = sorted(tags)

    def n_vertices(self):
        return sum(dict(b)["n"] for b in self.belts)

    def cpp(self):
        lines = ['        {"%s",' % self.name]
        fields = ['.tags = {%s}' % ", ".join('"%s"' % t for t in self.tags), '.point_group = "%s"' % self.point_group, '.axis = "%s"' % self.axis,
                  ".n_vertices = %d" % self.n_vertices(), ".n_variables = %d" % self.n_variables]
        if self.shape_type:
            fields.append('.shape_type = "%s"' % self.shape_type)
        for flag in self.flags:
            fields.append(".%s = true" % flag)
        lines.append("         {" + ",\n          ".join(fields) + "},")
        belt_lines = []
        for b in self.belts:
            belt_lines.append("{" + ", ".join('{"%s", %s}' % (k, value(v)) for k, v in b) + "}")
        lines.append("         {" + ",\n          ".join(belt_lines) + "}},")
        return "\n".join(lines)


# ---------------------------------------------------------------------------------------------
# Point groups and axes of the N-gonal families.

PRISM_GROUP = {3: ("-6m2", "-6"), 4: ("4/mmm", "4/m"), 5: ("-{10}m2", "-{10}"), 6: ("6/mmm", "6/m"),
               7: ("-{14}m2", "-{14}"), 8: ("8/mmm", "8/m")}
ANTIPRISM_GROUP = {2: ("-42m", "-4"), 3: ("-3m", "-3"), 4: ("-82m", "-8"), 5: ("-5m", "-5"),
                   6: ("-{12}2m", "-{12}"), 7: ("-7m", "-7"), 8: ("-{16}2m", "-{16}")}
POLAR_GROUP = {2: ("mm2", "2"), 3: ("3m", "3"), 4: ("4mm", "4"), 5: ("5m", "5"), 6: ("6mm", "6")}
TWISTED_GROUP = {2: ("222", "2"), 3: ("32", "3"), 4: ("422", "4"), 5: ("52", "5")}
POLYGON_GROUP = {3: ("-6m2", "-6"), 4: ("4/mmm", "4/m"), 5: ("-{10}m2", "-{10}"), 6: ("6/mmm", "6/m"),
                 7: ("-{14}m2", "-{14}"), 8: ("8/mmm", "8/m")}
POLYGON_WORD = {3: "triangle", 4: "square", 5: "pentagon", 6: "hexagon", 7: "heptagon", 8: "octagon"}


def family_models():
    models = []
    pointgroup_tag = "#represents_point_group"

    for n in range(3, 9):
        group, axis = POLYGON_GROUP[n]
        models.append(Model("%s[regular]" % POLYGON_WORD[n], group, axis,
                            [belt(("n", n), ("h_init", 0.0), ("sc", "sc1"))],
                            ["#regular_polygon", "#planar", "#equilateral", "#equidistant"], 1, "regular"))

    def prism_belts(n, second_w="w1", staggered=False):
        lower = [("n", n), ("h_init", -1.0), ("w", second_w), ("h", "-h1")]
        if staggered:
            lower.append(S)
        return [belt(("n", n), ("h_init", 1.0), ("w", "w1"), ("h", "h1")), belt(*lower)]

    for n in range(3, 9):
        group, axis = PRISM_GROUP[n]
        models.append(Model("%s_prism[%s]" % (PREFIX[n], group), group, axis, prism_belts(n),
                            ["#prism", "#equidistant", pointgroup_tag], 2, "spherical"))
    for n in range(2, 9):
        group, axis = ANTIPRISM_GROUP[n]
        name = "disphenoid[-42m]" if n == 2 else "%s_antiprism[%s]" % (PREFIX[n], group)
        models.append(Model(name, group, axis, prism_belts(n, staggered=True),
                            ["#antiprism", "#equidistant", pointgroup_tag], 2, "spherical"))
    for n in range(2, 5):
        group, axis = POLAR_GROUP[n]
        name = "trapezoid[mm2]" if n == 2 else "%s_frustum[%s]" % (PREFIX[n], group)
        tags = ["#frustum", pointgroup_tag] + (["#planar"] if n == 2 else [])
        models.append(Model(name, group, axis, prism_belts(n, "w2"), tags, 3,
                            "planar_on_edge" if n == 2 else ""))
    for n in range(2, 5):
        group, axis = POLAR_GROUP[n]
        name = "heterodisphenoid[mm2]" if n == 2 else "%s_antifrustum[%s]" % (PREFIX[n], group)
        models.append(Model(name, group, axis, prism_belts(n, "w2", staggered=True),
                            ["#antifrustum", pointgroup_tag], 3))
    for n in range(2, 6):
        group, axis = TWISTED_GROUP[n]
        name = "twisted_disphenoid[222]" if n == 2 else "twisted_%s_prism[%s]" % (PREFIX[n], group)
        belts = [belt(("n", n), ("h_init", 1.0), ("phi", "phi1"), ("w", "w1"), ("h", "h1")),
                 belt(("n", n), ("h_init", -1.0), ("phi", "-phi1"), ("w", "w1"), ("h", "-h1"))]
        models.append(Model(name, group, axis, belts, ["#twisted_prism", "#equidistant", pointgroup_tag], 3,
                            "spherical"))

    for n in range(2, 7):
        group, axis = POLAR_GROUP[n]
        name = "isosceles_triangle[mm2]" if n == 2 else "%s_pyramid[%s]" % (PREFIX[n], group)
        belts = [belt(("n", 1), ("w_init", 0.0), ("h", "h1")),
                 belt(("n", n), ("w", "w1"), ("h", "h*"), ("h_init", -1.0 / n))]
        tags = ["#pyramid", pointgroup_tag] + (["#planar"] if n == 2 else [])
        models.append(Model(name, group, axis, belts, tags, 2, "planar_on_edge" if n == 2 else ""))

    for n, name, apex in ((2, "kinked_molecule[mm2]", 0.5), (3, "tripod[3m]", 0.45), (4, "tetrapod[4mm]", 0.4)):
        group, axis = POLAR_GROUP[n]
        belts = [belt(("n", 1), ("w_init", 0.0), ("h_init", apex), ("h", "h1")),
                 belt(("n", n), ("w", "w1"), ("h", "h*"), ("h_init", -apex / n))]
        tags = ["#atom_centered", "#pyramid", pointgroup_tag] + (["#planar"] if n == 2 else [])
        models.append(Model(name, group, axis, belts, tags, 2, "planar_on_edge" if n == 2 else "",
                            flags=("central_atom_is_assigned",)))

    for n in range(4, 7):
        group, axis = POLAR_GROUP[n]
        belts = [belt(("n", 1), ("w_init", 0.0), ("h_init", 1.0), ("sc", "sc1")),
                 belt(("n", n), ("w_init", math.sqrt(1.0 - 1.0 / n ** 2)), ("h_init", -1.0 / n), ("sc", "sc1"))]
        models.append(Model("%s_pyramid[equidistant]" % PREFIX[n], group, axis, belts,
                            ["#pyramid", "#equidistant"], 1, "spherical"))

    for n in range(3, 7):
        group, axis = PRISM_GROUP[n]
        belts = [belt(("n", 1), ("w_init", 0.0), ("h_init", 1.0), ("h", "h1")),
                 belt(("n", n), ("h_init", 0.0), ("w", "w1")),
                 belt(("n", 1), ("w_init", 0.0), ("h_init", -1.0), ("h", "-h1"))]
        models.append(Model("%s_bipyramid[%s]" % (PREFIX[n], group), group, axis, belts,
                            ["#bipyramid", pointgroup_tag], 2))

    for n in range(3, 7):
        group, axis = PRISM_GROUP[n]
        ring = [("n", n), ("h_init", 0.0), ("w_init", 1.0), ("sc", "sc1")]
        if n == 4:
            # The octahedron's ring is stored without its (default) radius.
            ring = [("n", 4), ("h_init", 0.0), ("sc", "sc1")]
        belts = [belt(("n", 1), ("w_init", 0.0), ("h_init", 1.0), ("sc", "sc1")), belt(*ring),
                 belt(("n", 1), ("w_init", 0.0), ("h_init", -1.0), ("sc", "sc1"))]
        if n == 4:
            models.append(Model("octahedron[platonic]", "m-3m", "4/m", belts,
                                ["#antiprism", "#deltahedron", "#equidistant", "#equilateral", "#platonic",
                                 "#represents_point_group", "#uniform"], 1, "spherical"))
        else:
            models.append(Model("%s_bipyramid[equidistant]" % PREFIX[n], group, axis, belts,
                                ["#bipyramid", "#equidistant"], 1, "spherical"))

    for n, a, b in ((3, 0.1, -1.3), (4, -0.05, -0.8), (5, -0.02, -0.9), (6, -0.02, -0.88)):
        group, axis = POLAR_GROUP[n]
        belts = [belt(("n", 1), ("w_init", 0.0), ("h", "h1")),
                 belt(("n", n), ("w", "w1"), ("h", "h*"), ("h_init", a)),
                 belt(("n", 1), ("w_init", 0.0), ("h", "h2"), ("h_init", b))]
        models.append(Model("%s_heterobipyramid[%s]" % (PREFIX[n], group), group, axis, belts,
                            ["#heterobipyramid", pointgroup_tag], 3))

    def capped_belts(n, staggered, cap="h2", ring="h1"):
        lower = [("n", n), ("h_init", -1.0), ("w", "w1"), ("h", "-" + ring)]
        if staggered:
            lower.append(S)
        return [belt(("n", 1), ("w_init", 0.0), ("h_init", 1.0), ("h", cap)),
                belt(("n", n), ("h_init", 1.0), ("w", "w1"), ("h", ring)),
                belt(*lower),
                belt(("n", 1), ("w_init", 0.0), ("h_init", -1.0), ("h", "-" + cap))]

    axis_capped = {3: "elongated_trigonal_bipyramid[-6m2]", 4: "bicapped_tetragonal_prism[4/mmm]",
                   5: "bicapped_pentagonal_prism[-{10}m2]", 6: "bicapped_hexagonal_prism[6/mmm]"}
    for n, name in axis_capped.items():
        group, axis = PRISM_GROUP[n]
        names = ("h1", "h2") if n == 5 else ("h2", "h1")
        models.append(Model(name, group, axis, capped_belts(n, False, *names),
                            ["#axis-capped_prism", "#prism", pointgroup_tag], 3))
    axis_capped_anti = {3: "bicapped_trigonal_antiprism[-3m]", 4: "bicapped_tetragonal_antiprism[-82m]",
                        5: "icosahedron[-5m]", 6: "bicapped_hexagonal_antiprism[-{12}2m]"}
    for n, name in axis_capped_anti.items():
        group, axis = ANTIPRISM_GROUP[n]
        names = ("h1", "h2") if n == 5 else ("h2", "h1")
        tags = ["#axis-capped_prism", "#antiprism", "#scalenohedron", pointgroup_tag]
        if n == 6:
            tags.append("#frank_kasper")
        models.append(Model(name, group, axis, capped_belts(n, True, *names), tags, 3))

    def equator_belts(n):
        return [belt(("n", n), ("h_init", 1.0), ("w", "w1"), ("h", "h1")),
                belt(("n", n), ("h_init", 0.0), ("w", "w2"), S),
                belt(("n", n), ("h_init", -1.0), ("w", "w1"), ("h", "-h1"))]

    equator_capped = {3: "tricapped_trigonal_prism[-6m2]", 4: "cuboctahedron[4/mmm]",
                      5: "pentacapped_pentagonal_prism[-{10}m2]", 6: "hexacapped_hexagonal_prism[6/mmm]"}
    for n, name in equator_capped.items():
        group, axis = PRISM_GROUP[n]
        models.append(Model(name, group, axis, equator_belts(n),
                            ["#equator-capped_prism", "#prism", pointgroup_tag], 3))
    for n in range(3, 7):
        group, axis = PRISM_GROUP[n]
        belts = ([belt(("n", 1), ("w_init", 0.0), ("h_init", 1.0), ("h", "h2"))] + equator_belts(n)
                 + [belt(("n", 1), ("w_init", 0.0), ("h_init", -1.0), ("h", "-h2"))])
        models.append(Model("fully_capped_%s_prism[%s]" % (PREFIX[n], group), group, axis, belts,
                            ["#fully_capped_prism", "#prism", pointgroup_tag], 4))

    for n, a, b in ((3, 0.3, -0.63333333333333), (4, 0.3, -0.55), (5, 0.4, -0.6), (6, 0.35, -0.516666666666)):
        group, axis = POLAR_GROUP[n]
        for anti in (False, True):
            lower = [("n", n), ("w", "w2"), ("h", "h2"), ("h_init", b)]
            if anti:
                lower.append(S)
            belts = [belt(("n", 1), ("w_init", 0.0), ("h", "h1")),
                     belt(("n", n), ("w", "w1"), ("h", "h*"), ("h_init", a)), belt(*lower)]
            word = "antifrustum" if anti else "frustum"
            models.append(Model("monocapped_%s_%s[%s]" % (PREFIX[n], word, group), group, axis, belts,
                                ["#capped_" + word, pointgroup_tag], 4))

    for n in (3, 5, 6):
        group, axis = PRISM_GROUP[n]
        s = math.sin(math.pi / n)
        w, h = 1.0 / math.sqrt(1.0 + s * s), s / math.sqrt(1.0 + s * s)
        belts = [belt(("n", n), ("w_init", w), ("h_init", h), ("sc", "sc1")),
                 belt(("n", n), ("w_init", w), ("h_init", -h), ("sc", "sc1"))]
        models.append(Model("%s_prism[uniform]" % PREFIX[n], group, axis, belts,
                            ["#prism", "#uniform", "#equilateral", "#equidistant"], 1, "spherical"))
    for n in (4, 5, 6):
        group, axis = ANTIPRISM_GROUP[n]
        q = math.sin(math.pi / n) ** 2 - math.sin(math.pi / (2 * n)) ** 2
        w, h = 1.0 / math.sqrt(1.0 + q), math.sqrt(q) / math.sqrt(1.0 + q)
        belts = [belt(("n", n), ("w_init", w), ("h_init", h), ("sc", "sc1")),
                 belt(("n", n), ("w_init", w), ("h_init", -h), ("sc", "sc1"), S)]
        models.append(Model("%s_antiprism[uniform]" % PREFIX[n], group, axis, belts,
                            ["#antiprism", "#uniform", "#equilateral", "#equidistant"], 1, "spherical"))
    return models


def modulated_ring_models():
    """A four-ring with ~phi (default offset 0.5) becomes a rectangle, with ~w (offset 0.0) a
    rhombus, with both a parallelogram."""
    pointgroup_tag = "#represents_point_group"
    modulations = {"rectangle": [("~phi", "~phi1")], "rhombus": [("~w", "~w1")],
                   "parallelogram": [("~phi", "~phi1"), ("~w", "~w1")]}
    models = []
    for word, group in (("rectangle", "mmm"), ("rhombus", "mmm"), ("parallelogram", "2/m")):
        mods = modulations[word]
        models.append(Model("%s[%s]" % (word, group), group, "2/m",
                            [belt(("n", 4), ("h_init", 0.0), ("w", "w1"), *mods)],
                            ["#planar", pointgroup_tag], 1 + len(mods), "planar"))

    def bipyramid(ring_mods):
        return [belt(("n", 1), ("w_init", 0.0), ("h_init", 1.0), ("h", "h1")),
                belt(("n", 4), ("h_init", 0.0), ("w", "w1"), *ring_mods),
                belt(("n", 1), ("w_init", 0.0), ("h_init", -1.0), ("h", "-h1"))]

    for name, group, axis, mods, extra in (
            ("rectangular_bipyramid[mmm]", "mmm", "2/m", modulations["rectangle"], []),
            ("rhombic_bipyramid[mmm]", "mmm", "2/m", modulations["rhombus"], []),
            ("parallelogrammic_bipyramid[2/m]", "2/m", "2/m", modulations["parallelogram"], []),
            ("didigonal_scalenohedron[-42m]", "-42m", "-4", [("~h", "~h1")], ["#scalenohedron"])):
        models.append(Model(name, group, axis, bipyramid(mods), ["#bipyramid", pointgroup_tag] + extra,
                            2 + len(mods)))

    def pyramid(ring_mods):
        return [belt(("n", 1), ("w_init", 0.0), ("h", "h1")),
                belt(("n", 4), ("w", "w1"), ("h", "h*"), ("h_init", -0.25), *ring_mods)]

    models.append(Model("rectangular_pyramid[mm2]", "mm2", "2", pyramid(modulations["rectangle"]),
                        ["#pyramid", pointgroup_tag], 3))
    models.append(Model("rhombic_pyramid[dynamic]", "mm2", "2", pyramid(modulations["rhombus"]), ["#pyramid"], 3))

    def prism(ring_mods):
        return [belt(("n", 4), ("h_init", 1.0), ("w", "w1"), ("h", "h1"), *ring_mods),
                belt(("n", 4), ("h_init", -1.0), ("w", "w1"), ("h", "-h1"), *ring_mods)]

    models.append(Model("rhombic_prism[dynamic]", "mmm", "2/m", prism(modulations["rhombus"]), ["#prism"], 3))
    models.append(Model("cuboid[mmm]", "mmm", "2/m", prism(modulations["rectangle"]),
                        ["#prism", "#equidistant", pointgroup_tag], 3, "spherical"))
    models.append(Model("parallelogrammic_prism[dynamic]", "2/m", "2/m", prism(modulations["parallelogram"]),
                        ["#prism"], 4))
    return models


HEADER = """// Generated by tools/gen_family_models.py; edit the generator, not this file.
#include "library/model_sections.hpp"

namespace morphalyst::library_sections {

// %s
std::vector<ModelEntry> %s() {
    return {
"""
FOOTER = """    };
}

}  // namespace morphalyst::library_sections
"""


def write(file_name, function, description, models):
    text = HEADER % (description, function) + "\n".join(m.cpp() for m in models) + "\n" + FOOTER
    with open(os.path.join(LIBRARY, file_name), "w") as f:
        f.write(text)


if __name__ == "__main__":
    write("models_family.cpp", "family_models",
          "Models whose belts follow one of the family rules, N = 2 ... 8 vertices in the main ring.",
          family_models())
    write("models_modulated_rings.cpp", "modulated_ring_models",
          "Four-rings modulated into rectangles (~phi), rhombi (~w) and parallelograms (both).",
          modulated_ring_models())
