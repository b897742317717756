#include "core/geometry/voronoi_diagram.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

#include "core/structures/vector_ops.hpp"

using namespace morphalyst;

namespace {

// Atoms of a cubic cell of edge a with the given fractional basis, repeated over
// -range .. range cells along each axis; the first atom of the basis in the home cell
// comes first. Cartesian = a * fractional.
std::vector<VoronoiAtom> cubic_crystal(double a, const std::vector<Vec3>& basis, int range) {
    std::vector<VoronoiAtom> atoms;
    for (std::size_t b = 0; b < basis.size(); ++b) {
        for (int i = -range; i <= range; ++i) {
            for (int j = -range; j <= range; ++j) {
                for (int k = -range; k <= range; ++k) {
                    const Vec3 fract{basis[b][0] + i, basis[b][1] + j, basis[b][2] + k};
                    atoms.push_back({static_cast<int>(atoms.size()), scale(fract, a), fract});
                }
            }
        }
    }
    return atoms;
}

const VoronoiAtom& find_atom(const VoronoiDiagram& diagram, const Vec3& fract) {
    for (const VoronoiAtom& atom : diagram.atoms()) {
        if (get_squared_distance(atom.vec_fract, fract) < 1e-12) return atom;
    }
    throw std::logic_error("no atom there");
}

// Faces of an atom's cell; faces of zero area between cospherical atoms do not count.
std::size_t count_faces(const VoronoiDiagram& diagram, const VoronoiAtom& atom) {
    std::size_t n = 0;
    for (const VoronoiFace& face : diagram.voronoi_faces()) {
        const bool own = face.axis_atoms[0].index == atom.index || face.axis_atoms[1].index == atom.index;
        if (own && face.surface_area > 1e-6) ++n;
    }
    return n;
}

// The properties every valid tetrahedralisation has: mutual neighbours sharing a face,
// no flat survivors, and no atom strictly inside a circumsphere.
void expect_delaunay(const VoronoiDiagram& diagram) {
    const auto& tetrahedra = diagram.tetrahedra();
    for (std::size_t t = 0; t < tetrahedra.size(); ++t) {
        const DelaunayTetrahedron& tetrahedron = tetrahedra[t];
        EXPECT_FALSE(tetrahedron.is_flat) << "tetrahedron " << tetrahedron.index;
        for (int slot = 0; slot < 4; ++slot) {
            const int neighbor = tetrahedron.neighbors[slot];
            if (neighbor == NO_TETRAHEDRON) continue;
            const auto& other = tetrahedra[static_cast<std::size_t>(neighbor)].neighbors;
            EXPECT_NE(std::find(other.begin(), other.end(), static_cast<int>(t)), other.end());
            const auto& other_atoms = tetrahedra[static_cast<std::size_t>(neighbor)].atoms;
            EXPECT_EQ(std::find(other_atoms.begin(), other_atoms.end(), tetrahedron.atoms[slot]), other_atoms.end());
        }
        for (const VoronoiAtom& atom : diagram.atoms()) {
            const double s = get_squared_distance(atom.vec_cart, tetrahedron.circumcenter);
            EXPECT_GT(s, tetrahedron.squared_circumradius * (1 - 1e-9) - 1e-9) << "atom " << atom.index;
        }
    }
}

}  // namespace

TEST(VoronoiDiagram, SimpleCubicLatticeCellIsACube) {
    const double a = 3.1;
    const VoronoiDiagram diagram(cubic_crystal(a, {{0, 0, 0}}, 2));
    ASSERT_TRUE(diagram);
    expect_delaunay(diagram);
    const VoronoiAtom& centre = find_atom(diagram, {0, 0, 0});
    const VoronoiCellData cell = diagram.get_data_single_atom(centre);
    EXPECT_NEAR(cell.volume, a * a * a, 1e-9);
    EXPECT_NEAR(cell.surface_area, 6 * a * a, 1e-9);
    EXPECT_EQ(cell.voronoi_vertices.size(), 8u);
    EXPECT_EQ(cell.edges.size(), 12u);
    int n_axial = 0;
    for (const VoronoiFace& face : diagram.voronoi_faces()) {
        if (face.axis_atoms[0].index != centre.index && face.axis_atoms[1].index != centre.index) continue;
        const double distance = get_distance(face.axis_atoms[0].vec_cart, face.axis_atoms[1].vec_cart);
        if (std::fabs(distance - a) < 1e-9) {
            ++n_axial;
            EXPECT_NEAR(face.surface_area, a * a, 1e-9);
            EXPECT_NEAR(face.solid_angle, 2 * std::numbers::pi / 3, 1e-9);
            EXPECT_NEAR(face.pyramid_volume, a * a * a / 6, 1e-9);
        } else {
            EXPECT_NEAR(face.surface_area, 0.0, 1e-12) << distance;
            EXPECT_NEAR(face.solid_angle, 0.0, 1e-12) << distance;
        }
    }
    EXPECT_EQ(n_axial, 6);
    const auto& statistics = diagram.statistics();
    EXPECT_GT(statistics.n_decimal, 0);  // a lattice is all ties
}

// Far from the origin the diagram is built around the atoms themselves: the same cell, with
// its vertices where they belong.
TEST(VoronoiDiagram, AtomsFarFromTheOriginGiveTheSameCells) {
    const double a = 3.1;
    for (const Vec3 offset : {Vec3{16.0, 0.0, 0.0}, Vec3{400.0, 0.0, 0.0}, Vec3{-5e3, 2e3, 7e3}}) {
        SCOPED_TRACE(offset[0]);
        std::vector<VoronoiAtom> atoms = cubic_crystal(a, {{0, 0, 0}}, 2);
        for (VoronoiAtom& atom : atoms) atom.vec_cart = add_vec(atom.vec_cart, offset);
        const VoronoiDiagram diagram(atoms);
        expect_delaunay(diagram);
        const VoronoiCellData cell = diagram.get_data_single_atom(find_atom(diagram, {0, 0, 0}));
        EXPECT_NEAR(cell.volume, a * a * a, 1e-6);
        EXPECT_NEAR(cell.surface_area, 6 * a * a, 1e-6);
        ASSERT_EQ(cell.voronoi_vertices.size(), 8u);
        for (const Vec3& vertex : cell.voronoi_vertices) {
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::fabs(vertex[k] - offset[k]), a / 2, 1e-6);
        }
    }
}

TEST(VoronoiDiagram, FacesAreFoundAcrossCellTranslations) {
    const double a = 2.5;
    const VoronoiDiagram diagram(cubic_crystal(a, {{0, 0, 0}}, 2));
    const Mat3 to_cart{{{a, 0, 0}, {0, a, 0}, {0, 0, a}}};
    // Two atoms far from the home cell, sharing a face by translation.
    const VoronoiAtom first{1000, {5 * a, 7 * a, -3 * a}, {5, 7, -3}};
    const VoronoiAtom second{1001, {5 * a, 8 * a, -3 * a}, {5, 8, -3}};
    const VoronoiFace face = diagram.get_voronoi_face(first, second, to_cart);
    EXPECT_EQ(face.axis_atoms[0].index, 1000);
    EXPECT_NEAR(face.surface_area, a * a, 1e-9);
    EXPECT_NEAR(face.solid_angle, 2 * std::numbers::pi / 3, 1e-9);
    for (const Vec3& vertex : face.voronoi_vertices) EXPECT_NEAR(vertex[1], 7.5 * a, 1e-9);
    // Same midpoint, different axis: no face.
    const VoronoiAtom third{1002, {4.5 * a, 7.5 * a, -3 * a}, {4.5, 7.5, -3}};
    const VoronoiAtom fourth{1003, {5.5 * a, 7.5 * a, -3 * a}, {5.5, 7.5, -3}};
    EXPECT_EQ(diagram.get_voronoi_face(third, fourth, to_cart).solid_angle, 0.0);
    EXPECT_EQ(diagram.get_voronoi_face(first, first, to_cart).axis_atoms[0].index, -1);
}

TEST(VoronoiDiagram, EmptyAndTinyDiagramsHaveNoFaces) {
    EXPECT_FALSE(ZERO_VORONOI_DIAGRAM);
    EXPECT_TRUE(ZERO_VORONOI_DIAGRAM.voronoi_faces().empty());
    EXPECT_EQ(ZERO_VORONOI_FACE.solid_angle, 0.0);
    EXPECT_EQ(ZERO_VORONOI_FACE.voronoi_vertices.size(), 3u);
    const VoronoiDiagram four({{0, {0, 0, 0}, {0, 0, 0}},
                               {1, {1.3, 0.1, 0}, {1.3, 0.1, 0}},
                               {2, {0.2, 1.1, 0.3}, {0.2, 1.1, 0.3}},
                               {3, {0.1, 0.4, 1.7}, {0.1, 0.4, 1.7}}});
    EXPECT_TRUE(four);
    EXPECT_EQ(four.tetrahedra().size(), 1u);
    EXPECT_TRUE(four.voronoi_faces().empty());
    EXPECT_EQ(four.get_data_single_atom(four.atoms()[0]).volume, 0.0);
}

TEST(VoronoiDiagram, RandomPointsGiveADelaunayTetrahedralisation) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<double> coordinate(-6.0, 6.0);
    std::vector<VoronoiAtom> atoms;
    for (int i = 0; i < 150; ++i) {
        const Vec3 v{coordinate(generator), coordinate(generator), coordinate(generator)};
        atoms.push_back({i, v, v});
    }
    const VoronoiDiagram diagram(atoms);
    expect_delaunay(diagram);
    // The cells of inner atoms are closed convex polyhedra, and together they fill space.
    int n_closed = 0;
    for (const VoronoiAtom& atom : diagram.atoms()) {
        if (std::fabs(atom.vec_cart[0]) > 2.5 || std::fabs(atom.vec_cart[1]) > 2.5 || std::fabs(atom.vec_cart[2]) > 2.5) {
            continue;
        }
        const VoronoiCellData cell = diagram.get_data_single_atom(atom);
        ++n_closed;
        EXPECT_GE(cell.voronoi_vertices.size(), 4u);
        EXPECT_EQ(cell.edges.size() + 2, cell.voronoi_vertices.size() + [&] {
            // Euler: V - E + F = 2 for the cell's polyhedron.
            std::size_t faces = 0;
            for (const VoronoiFace& face : diagram.voronoi_faces()) {
                if (face.axis_atoms[0].index == atom.index || face.axis_atoms[1].index == atom.index) ++faces;
            }
            return faces;
        }());
    }
    EXPECT_GT(n_closed, 5);
}

// Crystals in a cubic cell: every atom of the home cell has a cell of volume a³ / Z and
// the textbook number of faces (faces of zero area between cospherical atoms not counted).
TEST(VoronoiDiagram, CubicCrystalCellsFillTheUnitCell) {
    struct Case {
        const char* name;
        double a;
        std::vector<Vec3> basis;
        std::size_t faces;
    };
    const Case cases[] = {
        {"rock salt", 5.6402, {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}, {0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}, {0.5, 0.5, 0.5}}, 6},
        {"CsCl", 4.123, {{0, 0, 0}, {0.5, 0.5, 0.5}}, 14},
        {"fcc copper", 3.615, {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}}, 12},
        {"bcc iron", 2.8665, {{0, 0, 0}, {0.5, 0.5, 0.5}}, 14},
    };
    for (const Case& c : cases) {
        const VoronoiDiagram diagram(cubic_crystal(c.a, c.basis, 1));
        const double expected_volume = c.a * c.a * c.a / static_cast<double>(c.basis.size());
        for (const Vec3& position : c.basis) {
            const VoronoiAtom& atom = find_atom(diagram, position);
            const VoronoiCellData cell = diagram.get_data_single_atom(atom);
            EXPECT_NEAR(cell.volume, expected_volume, 1e-6) << c.name;
            EXPECT_EQ(count_faces(diagram, atom), c.faces) << c.name;
        }
    }
}

TEST(VoronoiDiagram, DegenerateInputGivesADefinedResult) {
    // A second atom on an occupied site is left out; the first keeps its cubic cell.
    std::vector<VoronoiAtom> atoms = cubic_crystal(2.0, {{0, 0, 0}}, 2);
    atoms.push_back({999, {0, 0, 0}, {0, 0, 0}});
    const VoronoiDiagram with_copy(atoms);
    expect_delaunay(with_copy);
    EXPECT_NEAR(with_copy.get_data_single_atom(find_atom(with_copy, {0, 0, 0})).volume, 8.0, 1e-9);
    EXPECT_EQ(with_copy.get_data_single_atom(atoms.back()).volume, 0.0);

    // Coplanar and collinear sets have no closed cell.
    std::vector<VoronoiAtom> plane;
    std::vector<VoronoiAtom> line;
    for (int i = 0; i < 25; ++i) {
        const Vec3 in_plane{1.5 * (i % 5), 1.5 * (i / 5), 0.0};
        plane.push_back({i, in_plane, in_plane});
        const Vec3 on_line{0.7 * i, 0.0, 0.0};
        line.push_back({i, on_line, on_line});
    }
    EXPECT_TRUE(VoronoiDiagram(plane).voronoi_faces().empty());
    EXPECT_TRUE(VoronoiDiagram(line).voronoi_faces().empty());

    // A point exactly on a face of the first tetrahedron.
    const VoronoiDiagram on_face({{0, {0, 0, 0}, {0, 0, 0}},
                                  {1, {4, 0, 0}, {4, 0, 0}},
                                  {2, {0, 4, 0}, {0, 4, 0}},
                                  {3, {0, 0, 4}, {0, 0, 4}},
                                  {4, {1, 1, 0}, {1, 1, 0}},
                                  {5, {1.2, 1.1, 1.3}, {1.2, 1.1, 1.3}}});
    expect_delaunay(on_face);
}

// Some fcc blocks defeat the flips: four coplanar atoms on one circle leave a flat
// tetrahedron or one with a neighbour's atom inside its circumsphere. Such diagrams are
// built again by exact insertion and come out right in every inner cell.
TEST(VoronoiDiagram, FlipsDefeatedByDegenerateGroupsAreRebuiltExactly) {
    struct Case {
        double a;
        int range;
    };
    const std::vector<Vec3> basis{{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}};
    for (const Case& c : {Case{0.7, 1}, Case{2.71, 2}, Case{0.57, 3}}) {
        const VoronoiDiagram diagram(cubic_crystal(c.a, basis, c.range));
        EXPECT_TRUE(diagram.statistics().rebuilt_exactly) << c.a;
        expect_delaunay(diagram);
        for (const VoronoiAtom& atom : diagram.atoms()) {
            const bool inner = std::fabs(atom.vec_fract[0]) < c.range && std::fabs(atom.vec_fract[1]) < c.range &&
                               std::fabs(atom.vec_fract[2]) < c.range;
            if (!inner) continue;
            EXPECT_NEAR(diagram.get_data_single_atom(atom).volume, c.a * c.a * c.a / 4, 1e-9) << c.a << " " << atom.index;
            EXPECT_EQ(count_faces(diagram, atom), 12u) << c.a << " " << atom.index;
        }
    }
}

TEST(VoronoiDiagram, BadAtomsAreRejected) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<VoronoiAtom>> bad = {
        {{0, {0, 0, 0}, {0, 0, 0}}, {1, {999.9, 999.9, 999.9}, {0, 0, 0}}},  // at a corner of the outer tetrahedron
        {{0, {0, 0, 0}, {0, 0, 0}}, {1, {0, 0, -2000}, {0, 0, 0}}},         // too far apart for it
        {{0, {0, 0, 0}, {0, 0, 0}}, {1, {nan, 0, 0}, {0, 0, 0}}},
        {{0, {0, 0, 0}, {0, 0, 0}}, {0, {1, 0, 0}, {1, 0, 0}}},             // one index twice
    };
    for (const auto& atoms : bad) EXPECT_THROW(VoronoiDiagram{atoms}, std::invalid_argument);
    // Far from the origin, even close to the outer faces, but inside is fine.
    EXPECT_NO_THROW(VoronoiDiagram({{0, {300, 0, 0}, {0, 0, 0}}, {1, {301, 0, 0}, {1, 0, 0}}}));
    const VoronoiDiagram near_outer_face({{0, {0, 0, 0}, {0, 0, 0}},
                                          {1, {0, 0, -998}, {0, 0, 0}},
                                          {2, {1, 0, 0}, {0, 0, 0}},
                                          {3, {0, 1, 0}, {0, 0, 0}},
                                          {4, {0.3, 0.2, 5}, {0, 0, 0}}});
    expect_delaunay(near_outer_face);
}

TEST(VoronoiDiagram, WireframeAroundTheCellJoinsCubeCentres) {
    const VoronoiDiagram diagram(cubic_crystal(1.0, {{0, 0, 0}}, 2));
    const VoronoiWireframe wireframe = diagram.get_voronoi_vertices_and_edges_around_cell();
    ASSERT_FALSE(wireframe.vertices.empty());
    std::set<PositionKey> distinct;
    for (const Vec3& vertex : wireframe.vertices) {
        const PositionKey key = quantize(vertex);
        for (double component : key) EXPECT_NEAR(std::fabs(std::fmod(component, 1.0)), 0.5, 1e-9);
        distinct.insert(key);
    }
    EXPECT_TRUE(distinct.contains(quantize({0.5, 0.5, 0.5})));
    for (const auto& [first, second] : wireframe.edges) {
        ASSERT_LT(static_cast<std::size_t>(second), wireframe.vertices.size());
        EXPECT_LT(first, second);
        const double length = get_distance(wireframe.vertices[static_cast<std::size_t>(first)],
                                           wireframe.vertices[static_cast<std::size_t>(second)]);
        EXPECT_TRUE(length < 1e-9 || std::fabs(length - 1.0) < 1e-9) << length;
    }
}
