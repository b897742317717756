#include "library/model_sections.hpp"

namespace morphalyst::library_sections {

// The rows written by hand: child -> parent -> relation maps.  A map lists, per child belt,
// the 0-based parent vertices (flattened belt by belt) that become that belt's vertices;
// several maps for one parent are the inequivalent ways to lay it onto the child.
ModelRelations given_model_relations() {
    // The octahedron laid onto a trigonal antiprism: one map per pair of opposite faces.
    const std::vector<RelationMap> octahedron_on_antiprism = {
        {{0, 1, 2}, {4, 5, 3}}, {{0, 2, 3}, {1, 5, 4}}, {{0, 3, 4}, {2, 5, 1}}, {{0, 4, 1}, {3, 5, 2}}};
    const std::vector<RelationMap> two_triangles = {{{0, 1, 2}, {3, 4, 5}}};
    return {
        {"isosceles_triangle[mm2]", {{"triangle[regular]", {{{0}, {1, 2}}, {{1}, {2, 0}}, {{2}, {0, 1}}}}}},
        {"disphenoid[-42m]",
         {{"tetrahedron[platonic]", {{{0, 1}, {3, 2}}, {{0, 2}, {1, 3}}, {{0, 3}, {2, 1}}}},
          {"square[regular]", {{{0, 2}, {1, 3}}, {{0, 2}, {3, 1}}}}}},
        {"tetragonal_pyramid[4mm]",
         {{"tetragonal_pyramid[johnson]", {{{0}, {1, 2, 3, 4}}}},
          {"tetragonal_pyramid[equidistant]", {{{0}, {1, 2, 3, 4}}}}}},
        // No parents: not a special case of any model, yet listed so that the tree keeps it apart.
        {"berry_pseudorotation[dynamic]", {}},
        {"trigonal_antiprism[-3m]",
         {{"octahedron[platonic]", octahedron_on_antiprism}, {"hexagon[regular]", {{{0, 2, 4}, {1, 3, 5}}}}}},
        {"bailar_twist[dynamic]",
         {{"octahedron[platonic]", octahedron_on_antiprism}, {"trigonal_prism[uniform]", two_triangles}}},
        {"twisted_trigonal_prism[32]",
         {{"trigonal_antiprism[-3m]", two_triangles},
          {"trigonal_prism[-6m2]", two_triangles},
          {"bailar_twist[dynamic]", two_triangles}}},
        {"tetragonal_bipyramid[4/mmm]",
         {{"octahedron[platonic]", {{{0}, {1, 2, 3, 4}, {5}}, {{1}, {0, 4, 5, 2}, {3}}, {{2}, {0, 1, 5, 3}, {4}}}}}},
        {"rhombohedron[dynamic]",
         {{"cube[platonic]",
           {{{0}, {1, 2, 3}, {4, 5, 6}, {7}},
            {{1}, {0, 6, 4}, {3, 7, 2}, {5}},
            {{2}, {0, 4, 5}, {1, 7, 3}, {6}},
            {{3}, {0, 5, 6}, {2, 7, 1}, {4}}}}}},
        {"cuboctahedron[4/m]", {{"cuboctahedron[4/mmm]", {{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}}}}}},
        {"twisted_rhombicuboctahedron[432]",
         {{"snub_cube[archimedean][dextro]",
           {{{0, 1, 2, 3}, {5, 7, 9, 11}, {14, 6, 16, 8, 18, 10, 12, 4}, {13, 15, 17, 19}, {21, 22, 23, 20}}}},
          {"snub_cube[archimedean][laevo]",
           {{{0, 1, 2, 3}, {11, 5, 7, 9}, {4, 12, 6, 14, 8, 16, 10, 18}, {19, 13, 15, 17}, {23, 20, 21, 22}}}}}},
    };
}

}  // namespace morphalyst::library_sections
