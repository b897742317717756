"""The rigid models derived from coordinates: solid, axis, point group, tags and checks.

Each entry: name, coordinates, axis direction, axis label, point group, tags, and the
expected convex hull (faces by polygon size) with whether all hull edges are equal; the
generator refuses to write a model whose coordinates do not give that hull.
"""
import math

from . import coords, johnson as J, skeletons as S, hull
from .coords import PHI


def entry(name, points, axis, axis_label, point_group, tags, faces=None, equal_edges=True, **extra):
    e = dict(name=name, points=points, axis=axis, axis_label=axis_label, point_group=point_group,
             tags=set(tags), faces=faces, equal_edges=equal_edges)
    e.update(extra)
    return e


Z = (0.0, 0.0, 1.0)
X = (1.0, 0.0, 0.0)
Y = (0.0, 1.0, 0.0)
D111 = (1.0, 1.0, 1.0)
CUBIC = {"#cubic"}
JOHNSON = {"#johnson", "#equilateral"}


def johnson_solids():
    return [
        entry("trigonal_bipyramid[johnson]", J.triangular_bipyramid(), Z, "-6", "-6m2",
              JOHNSON | {"#bipyramid", "#deltahedron", "#hexagonal"}, {3: 6}, number=12),
        entry("tetragonal_pyramid[johnson]", J.square_pyramid(), Z, "4", "4mm",
              JOHNSON | {"#pyramid", "#tetragonal"}, {3: 4, 4: 1}, number=1),
        entry("pentagonal_pyramid[johnson]", J.pentagonal_pyramid(), Z, "5", "5m",
              JOHNSON | {"#pyramid", "#non-crystallographic_symmetry"}, {3: 5, 5: 1}, number=2),
        entry("pentagonal_bipyramid[johnson]", J.pentagonal_bipyramid(), Z, "-{10}", "-{10}m2",
              JOHNSON | {"#bipyramid", "#deltahedron", "#non-crystallographic_symmetry"}, {3: 10}, number=13),
        entry("monocapped_trigonal_prism[johnson]", J.augmented_triangular_prism([0]), (0.5, math.sqrt(3) / 2, 0.0),
              "2", "mm2", JOHNSON | {"#equator-capped_prism", "#orthorhombic"}, {3: 6, 4: 2}, number=49),
        entry("triangular_dodecahedron[johnson]", J.snub_disphenoid(), Z, "-4", "-42m",
              JOHNSON | {"#deltahedron", "#tetragonal"}, {3: 12}, number=84),
        entry("gyrobifastigium[johnson]", J.gyrobifastigium(), Z, "-4", "-42m",
              JOHNSON | {"#tetragonal"}, {3: 4, 4: 4}, number=26),
        entry("bicapped_trigonal_prism[johnson]", J.augmented_triangular_prism([0, 1]), (-0.5, math.sqrt(3) / 2, 0.0),
              "2", "mm2", JOHNSON | {"#equator-capped_prism", "#orthorhombic"}, {3: 10, 4: 1}, number=50),
        entry("tricapped_trigonal_prism[johnson]", J.augmented_triangular_prism([0, 1, 2]), Z, "-6", "-6m2",
              JOHNSON | {"#deltahedron", "#equator-capped_prism", "#hexagonal"}, {3: 14}, number=51),
        entry("tridiminished_icosahedron[johnson]", J.diminished_icosahedron(3), None, "3", "3m",
              JOHNSON | {"#trigonal"}, {3: 5, 5: 3}, number=63, axis_from="removed"),
        entry("monocapped_cube[johnson]", J.elongated_square_pyramid(), Z, "4", "4mm",
              JOHNSON | {"#capped_cube", "#axis-capped_prism", "#tetragonal"}, {3: 4, 4: 5}, number=8),
        entry("monocapped_tetragonal_antiprism[johnson]", J.gyroelongated_square_pyramid(), Z, "4", "4mm",
              JOHNSON | {"#antiprism", "#tetragonal"}, {3: 12, 4: 1}, number=10),
        entry("trigonal_cupola[johnson]", J.triangular_cupola(), Z, "3", "3m",
              JOHNSON | {"#trigonal"}, {3: 4, 4: 3, 6: 1}, number=3),
        entry("sphenocorona[johnson]", J.sphenocorona(), Z, "2", "mm2",
              JOHNSON | {"#orthorhombic"}, {3: 12, 4: 2}, number=86),
        entry("bicapped_tetragonal_antiprism[johnson]", J.gyroelongated_square_bipyramid(), Z, "-8", "-82m",
              JOHNSON | {"#antiprism", "#deltahedron", "#non-crystallographic_symmetry"}, {3: 16}, number=17),
        entry("trans-bicapped_cube[johnson]", J.elongated_square_bipyramid(), Z, "4/m", "4/mmm",
              JOHNSON | {"#axis-capped_prism", "#capped_cube", "#tetragonal"}, {3: 8, 4: 4}, number=15),
        entry("meta-bidiminished_icosahedron[johnson]", J.diminished_icosahedron(2), None, "2", "mm2",
              JOHNSON | {"#orthorhombic"}, {3: 10, 5: 2}, number=62, axis_from="removed"),
        entry("monodiminished_icosahedron[johnson]", J.monodiminished_icosahedron(), None, "5", "5m",
              JOHNSON | {"#antiprism", "#non-crystallographic_symmetry"}, {3: 15, 5: 1}, number=11, axis_from="removed"),
        entry("monocapped_pentagonal_prism[johnson]", J.elongated_pentagonal_pyramid(), Z, "5", "5m",
              JOHNSON | {"#axis-capped_prism", "#non-crystallographic_symmetry", "#prism"}, {3: 5, 4: 5, 5: 1}, number=9),
        entry("bicapped_pentagonal_prism[johnson]", J.elongated_pentagonal_bipyramid(), Z, "-{10}", "-{10}m2",
              JOHNSON | {"#axis-capped_prism", "#non-crystallographic_symmetry", "#prism"}, {3: 10, 4: 5}, number=16),
        entry("anticuboctahedron[johnson]", J.triangular_orthobicupola(), Z, "-6", "-6m2",
              JOHNSON | {"#essential", "#hexagonal"}, {3: 8, 4: 6}, number=27),
        entry("disphenocingulum[johnson]", J.disphenocingulum(), Z, "-4", "-42m", JOHNSON | {"#tetragonal"},
              {3: 20, 4: 4}, number=90,
              source="disphenocingulum: the five edge equations of its D2d layout solved by Newton's method\n"
                     "(tools/library_models/johnson.py); the hull has 20 triangles, 4 squares and 38 equal edges"),
        entry("snub_tetragonal_antiprism[johnson]", J.snub_square_antiprism(), Z, "-8", "-82m",
              JOHNSON | {"#antiprism", "#non-crystallographic_symmetry"}, {3: 24, 4: 2}, number=85),
        entry("elongated_trigonal_orthobicupola[johnson]", J.elongated_triangular_bicupola(False), Z, "-6", "-6m2",
              JOHNSON | {"#hexagonal", "#prism"}, {3: 8, 4: 12}, number=35),
        entry("elongated_trigonal_gyrobicupola[johnson]", J.elongated_triangular_bicupola(True), Z, "-3", "-3m",
              JOHNSON | {"#prism", "#trigonal"}, {3: 8, 4: 12}, number=36),
        entry("elongated_tetragonal_gyrobicupola[johnson]", J.elongated_square_gyrobicupola(), Z, "-8", "-82m",
              JOHNSON | {"#non-crystallographic_symmetry", "#prism"}, {3: 8, 4: 18}, number=37),
        entry("pentagonal_orthobirotunda[johnson]", J.pentagonal_orthobirotunda(), (0.0, PHI, 1.0), "-{10}", "-{10}m2",
              JOHNSON | {"#non-crystallographic_symmetry"}, {3: 20, 5: 12}, number=34),
    ]


def platonic_archimedean_catalan():
    ico_axis = (0.0, 1.0, PHI)
    snub = coords.snub_cube()
    return [
        entry("cube[platonic]", coords.cube(), D111, "-3", "m-3m",
              {"#platonic", "#cubic", "#equilateral", "#essential", "#prism", "#uniform", "#equidistant"}, {4: 6}),
        entry("dodecahedron[platonic]", coords.dodecahedron(), (PHI, 1.0, 0.0), "-5", "-5m-3",
              {"#platonic", "#equilateral", "#equidistant", "#fullerene", "#non-crystallographic_symmetry"}, {5: 12}),
        entry("cuboctahedron[archimedean]", coords.cuboctahedron(), Z, "4/m", "m-3m",
              {"#archimedean", "#cubic", "#equilateral", "#equidistant", "#essential"}, {3: 8, 4: 6}),
        entry("truncated_tetrahedron[archimedean]", coords.truncated_tetrahedron(), D111, "3", "-43m",
              {"#archimedean", "#cubic", "#equilateral", "#equidistant", "#frank_kasper"}, {3: 4, 6: 4}),
        entry("truncated_octahedron[archimedean]", coords.truncated_octahedron(), Z, "4/m", "m-3m",
              {"#archimedean", "#cage", "#cubic", "#equilateral", "#equidistant"}, {4: 6, 6: 8}),
        entry("rhombicuboctahedron[archimedean]", coords.rhombicuboctahedron(), Z, "4/m", "m-3m",
              {"#archimedean", "#cubic", "#equilateral", "#equidistant"}, {3: 8, 4: 18}),
        entry("truncated_cube[archimedean]", coords.truncated_cube(), Z, "4/m", "m-3m",
              {"#archimedean", "#cubic", "#equilateral", "#equidistant"}, {3: 8, 8: 6}),
        entry("snub_cube[archimedean]", snub, Z, "4", "432",
              {"#archimedean", "#chiral", "#cubic", "#equilateral", "#equidistant"}, {3: 32, 4: 6},
              merge=[1, 2, 2, 1], chiral=True),
        entry("icosidodecahedron[archimedean]", coords.icosidodecahedron(), (0.0, PHI, 1.0), "-5", "-5m-3",
              {"#archimedean", "#equilateral", "#equidistant", "#non-crystallographic_symmetry"}, {3: 20, 5: 12}),
        entry("truncated_cuboctahedron[archimedean]", coords.truncated_cuboctahedron(), Z, "4/m", "m-3m",
              {"#archimedean", "#cage", "#cubic", "#equilateral", "#equidistant"}, {4: 12, 6: 8, 8: 6}),
        entry("truncated_icosahedron[archimedean]", coords.truncated_icosahedron(), (0.0, 1.0, 3 * PHI), "-5", "-5m-3",
              {"#archimedean", "#cage", "#equilateral", "#equidistant", "#fullerene",
               "#non-crystallographic_symmetry"}, {5: 12, 6: 20}),
        entry("rhombic_dodecahedron[catalan]", S.rhombic_dodecahedron(), Z, "4/m", "m-3m",
              {"#catalan", "#capped_cube", "#cubic"}, {4: 12}),
        entry("deltoidal_icositetrahedron[catalan]", coords.dual(coords.rhombicuboctahedron(),
              hull.hull_faces(coords.rhombicuboctahedron())), Z, "4/m", "m-3m", {"#catalan", "#cubic"},
              {4: 24}, equal_edges=False),
        entry("rhombic_triacontahedron[catalan]", coords.dual(coords.icosidodecahedron(),
              hull.hull_faces(coords.icosidodecahedron())), (0.0, PHI, 1.0), "-5", "-5m-3",
              {"#catalan", "#non-crystallographic_symmetry"}, {4: 30}),
        entry("pentagonal_icositetrahedron[catalan]", coords.dual(snub, hull.hull_faces(snub)), Z, "4", "432",
              {"#catalan", "#chiral", "#cubic"}, {5: 24}, equal_edges=False, chiral=True),
    ]


def pseudopolyhedra():
    tags = {"#atom_centered", "#equidistant", "#pseudopolyhedron"}
    flags = dict(central_atom_is_assigned=True)
    return [
        entry("psi-1_planar_triangle[rigid]", S.bent(120.0), Z, "2", "mm2", tags | {"#orthorhombic", "#planar"},
              shape_type="planar_on_edge", **flags),
        entry("psi-2_tetrahedron[rigid]", S.bent(math.degrees(math.acos(-1.0 / 3.0))), Z, "2", "mm2",
              tags | {"#orthorhombic", "#planar"}, shape_type="planar_on_edge", **flags),
        entry("right_angle[rigid]", S.bent(90.0), Z, "2", "mm2", tags | {"#orthorhombic", "#planar"},
              shape_type="planar_on_edge", **flags),
        entry("fac-psi-3_octahedron[rigid]", S.fac_psi3_octahedron(), D111, "3", "3m", tags | {"#trigonal"}, **flags),
        entry("T_shape[rigid]", S.t_shape(), Y, "2", "mm2", tags | {"#orthorhombic", "#planar"},
              shape_type="planar_on_edge", **flags),
        entry("psi-1_trigonal_bipyramid[rigid]", S.seesaw(), (0.5, math.sqrt(3) / 2, 0.0), "2", "mm2",
              tags | {"#orthorhombic"}, **flags),
        entry("psi-1_octahedron[rigid]", S.psi1_octahedron(), Z, "4", "4mm", tags | {"#tetragonal"}, **flags),
        entry("psi-1_pentagonal_bipyramid[rigid]", S.psi1_pentagonal_bipyramid(), X, "2", "mm2",
              tags | {"#orthorhombic"}, ref=(0.0, 0.0, 1.0), **flags),
    ]


def skeletons_and_cages():
    mol = dict(mol_exclusive=True)
    return [
        entry("edge-sharing_tetrahedron_doublet[rigid]", S.edge_sharing_tetrahedra(), Z, "2/m", "mmm",
              {"#molecule", "#occupied", "#orthorhombic"}, ref=(1.0, 1.0, 0.0), **mol),
        entry("adamantane_cage[rigid]", S.adamantane(), D111, "3", "-43m", {"#cage", "#cubic", "#molecule"}, **mol),
        entry("cis-bicapped_cube[rigid]", S.capped_cube(["+x", "+y"]), (1.0, 1.0, 0.0), "2", "mm2",
              {"#capped_cube", "#orthorhombic"}),
        entry("naphthalene_skeleton[rigid]", S.naphthalene(), X, "2", "mmm", {"#molecule", "#orthorhombic", "#planar"},
              ref=(0.0, 1.0, 0.0), shape_type="planar_on_edge", **mol),
        entry("face-sharing_octahedron_doublet[rigid]", S.face_sharing_octahedra(), Z, "-6", "-6m2",
              {"#hexagonal", "#molecule", "#occupied"}, **mol),
        entry("fac-tricapped_cube[rigid]", S.capped_cube(["+x", "+y", "+z"]), D111, "3", "3m",
              {"#capped_cube", "#trigonal"}),
        entry("mer-tricapped_cube[rigid]", S.capped_cube(["+x", "-x", "+z"]), Z, "2", "mm2",
              {"#capped_cube", "#orthorhombic"}, ref=(1.0, 0.0, 0.0)),
        entry("tetracapped_cube[rigid]", S.capped_cube(["+x", "-x", "+y", "-y"]), Z, "4/m", "4/mmm",
              {"#capped_cube", "#tetragonal"}),
        entry("pentacapped_cube[rigid]", S.capped_cube(["+x", "-x", "+y", "-y", "+z"]), Z, "4", "4mm",
              {"#capped_cube", "#tetragonal"}),
        entry("hexakis_truncated_tetrahedron[rigid]", S.z16(), (-1.0, -1.0, -1.0), "3", "-43m",
              {"#cubic", "#frank_kasper"}, {3: 28}, equal_edges=False),
        entry("elongated_rhombic_dodecahedron[rigid]", S.elongated_rhombic_dodecahedron(), Z, "4/m", "4/mmm",
              {"#tetragonal"}, {4: 8, 6: 4}),
        entry("porphyrin_skeleton[rigid]", S.porphine(), Z, "4/m", "4/mmm", {"#molecule", "#planar", "#tetragonal"},
              shape_type="planar", **mol),
        entry("truncated_triakis_tetrahedron[rigid]", S.c28(hull.hull_faces), D111, "3", "-43m",
              {"#cage", "#cubic", "#fullerene"}, {5: 12, 6: 4}, equal_edges=False),
        entry("faujasite_supercage[rigid]", S.faujasite_supercage(), D111, "3", "-43m",
              {"#cage", "#cubic"}, mol_exclusive=True),
        entry("chamfered_cube[rigid]", S.chamfered_cube(), Z, "4/m", "m-3m", {"#cubic", "#equilateral"},
              {4: 6, 6: 12}),
    ]


def all_rigid():
    return platonic_archimedean_catalan() + johnson_solids() + pseudopolyhedra() + skeletons_and_cages()
