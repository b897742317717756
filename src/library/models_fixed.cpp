#include <cmath>
#include <numbers>

#include "library/model_sections.hpp"

namespace morphalyst::library_sections {

// Single models whose every value is fixed: the belts reproduce the named shapes exactly,
// so other sections must not redefine them.
std::vector<ModelEntry> fixed_models() {
    using std::numbers::pi;
    return {
        {"tetrahedron[platonic]",
         {.tags = {"#cubic", "#deltahedron", "#equidistant", "#equilateral", "#essential", "#platonic", "#pyramid",
                   "#represents_point_group", "#rigid", "#uniform"},
          .point_group = "-43m", .axis = "3", .n_vertices = 4, .n_variables = 1},
         {{{"n", 1}, {"w_init", 0.0}, {"h_init", 1.0}, {"sc", "sc1"}},
          {{"n", 3}, {"w_init", std::sqrt(8.0 / 9.0)}, {"h_init", -1.0 / 3.0}, {"sc", "sc1"}}}},

        // The central atom is the apex-opposite vertex of a tetrahedron with one corner empty.
        {"psi-1_tetrahedron[rigid]",
         {.tags = {"#atom_centered", "#equidistant", "#pseudopolyhedron", "#rigid", "#trigonal"},
          .point_group = "3m", .axis = "3", .n_vertices = 4, .n_variables = 1, .central_atom_is_assigned = true},
         {{{"n", 1}, {"h_init", 0.30671096052200825}, {"w_init", 0.0}, {"sc", "sc1"}},
          {{"n", 3}, {"h_init", -0.10223698684066941}, {"w_init", 1.226843842088033}, {"sc", "sc1"}}}},

        // Seen along a -3 axis: a triangle, a puckered hexagon (fixed height wave), a triangle.
        {"icosahedron[platonic]",
         {.tags = {"#deltahedron", "#equidistant", "#equilateral", "#essential", "#frank_kasper",
                   "#non-crystallographic_symmetry", "#platonic", "#represents_point_group", "#rigid", "#uniform"},
          .point_group = "-5m-3", .axis = "-3", .n_vertices = 12, .n_variables = 1, .shape_type = "spherical"},
         {{{"n", 3}, {"w_init", 0.6070619982066864}, {"h_init", 0.794654472291766}, {"sc", "sc1"}},
          {{"n", 6}, {"w_init", 0.982246946376846}, {"h_init", 0.0}, {"sc", "sc1"}, {"~h_frq", 3},
           {"~h_init", -0.18759247408508006}},
          {{"n", 3}, {"w_init", 0.6070619982066864}, {"h_init", -0.794654472291766}, {"sc", "sc1"},
           {"phi_init", "staggered"}}}},

        // One ring of 18 ring atoms: a threefold and a ninefold height wave, a sixfold radial
        // wave and a sixfold azimuth wave in phase with the radial one.
        {"18-crown-6_skeleton[-3m]",
         {.tags = {"#dynamic", "#molecule", "#trigonal"},
          .point_group = "-3m", .axis = "-3", .n_vertices = 18, .n_variables = 5, .mol_exclusive = true},
         {{{"n", 18}, {"h_init", 0.0}, {"w", "w1"}, {"~h", "~h1"}, {"~h_frq", 3}, {"~~h", "~~h1"}, {"~~h_frq", 9},
           {"~w", "~w1"}, {"~w_frq", 6}, {"~phi", "~phi1"}, {"~phi_frq", 6}, {"~phi_off", 0.0}}}},

        // A cube stretched along a body diagonal: every belt moves in proportion to its height.
        {"rhombohedron[dynamic]",
         {.tags = {"#constrained_parameters", "#dynamic", "#trigonal"},
          .point_group = "-3m", .axis = "-3", .n_vertices = 8, .n_variables = 2},
         {{{"n", 1}, {"w_init", 0.0}, {"h_init", 1.0}, {">h", ">h1"}, {">h_factor", 1.0}},
          {{"n", 3}, {"h_init", 1.0 / 3.0}, {"w", "w1"}, {">h", ">h1"}, {">h_factor", 1.0 / 3.0}},
          {{"n", 3}, {"h_init", -1.0 / 3.0}, {"w", "w1"}, {"phi_init", "staggered"}, {">h", ">h1"},
           {">h_factor", -1.0 / 3.0}},
          {{"n", 1}, {"w_init", 0.0}, {"h_init", -1.0}, {">h", ">h1"}, {">h_factor", -1.0}}}},

        // Both squares turn together; the equator turns with "phi*", against which they are measured.
        {"cuboctahedron[4/m]",
         {.tags = {"#dynamic", "#equator-capped_prism", "#tetragonal"},
          .point_group = "4/m", .axis = "4/m", .n_vertices = 12, .n_variables = 4},
         {{{"n", 4}, {"w", "w1"}, {"h", "h1"}, {"phi", "phi1"}},
          {{"n", 4}, {"phi_init", "staggered"}, {"w", "w2"}, {"h_init", 0.0}, {"phi", "phi*"}},
          {{"n", 4}, {"w", "w1"}, {"h", "-h1"}, {"h_init", -1.0}, {"phi", "phi1"}}}},

        {"gyroelongated_trigonal_bicupola[johnson]",
         {.tags = {"#chiral", "#equilateral", "#johnson", "#rigid", "#trigonal"},
          .point_group = "32", .axis = "3", .n_vertices = 18, .n_variables = 1, .chiral = true},
         {{{"n", 3}, {"w_init", 0.48830816652259756}, {"h_init", 1.052394249465024}, {"sc", "sc1"}},
          {{"n", 6}, {"w_init", 0.845774554167943}, {"h_init", 0.3618222177512266}, {"sc", "sc1"},
           {"phi_init", -pi / 6.0}},
          {{"n", 6}, {"w_init", 0.845774554167943}, {"h_init", -0.3618222177512266}, {"sc", "sc1"}},
          {{"n", 3}, {"w_init", 0.48830816652259756}, {"h_init", -1.052394249465024}, {"sc", "sc1"},
           {"phi_init", -pi / 6.0}}}},

        // Two triangles of touching spheres twist against each other: v1 is the twist angle,
        // and height and radius follow so that the spheres stay in contact.
        {"bailar_twist[dynamic]",
         {.tags = {"#constrained_parameters", "#dynamic", "#equidistant", "#trigonal", "#twisted_prism"},
          .point_group = "32", .axis = "3", .n_vertices = 6, .n_variables = 2, .shape_type = "spherical",
          .parameter_bundles = {{"v1",
                                 {{"phi1", "0.5 * v1"},
                                  {"h1", "sqrt((0.25 + 0.5 * cos(v1)) / (1.25 + 0.5 * cos(v1)))"},
                                  {"w1", "1 / sqrt(1.25 + 0.5 * cos(v1))"}}}},
          .bundle_domains = {{"v1", {-pi / 3.0, pi / 3.0, 0.0}}}},
         {{{"n", 3}, {"w_init", 0.7559289460184545}, {"h_init", 0.6546536707079771}, {"sc", "sc1"}, {"phi", "phi1"},
           {"h", "h1"}, {"w", "w1"}},
          {{"n", 3}, {"w_init", 0.7559289460184545}, {"h_init", -0.6546536707079771}, {"sc", "sc1"},
           {"phi", "-phi1"}, {"h", "-h1"}, {"w", "w1"}}}},

        // A dodecahedron whose faces stay planar along the path of v1; the Platonic
        // dodecahedron lies at the golden-ratio conjugate.
        {"pyritohedron[dynamic]",
         {.tags = {"#constrained_parameters", "#cubic", "#dynamic", "#fullerene"},
          .point_group = "m-3", .axis = "2/m", .n_vertices = 20, .n_variables = 2,
          .parameter_bundles =
              {{"v1",
                {{"h1", "(1.0 + v1) * aux1"},
                 {"h2", "aux1"},
                 {"h3", "(1 - v1 ** 2) * aux1"},
                 {"w1", "(1 - v1 ** 2) * aux1"},
                 {"w2", "sqrt(50) / (sqrt(12) + 3 * sqrt(v1 ** 4 - v1 ** 2 + 2 * v1 + 2))"},
                 {"w3", "(1.0 + v1) * aux1"},
                 {"w4", "sqrt(v1 ** 4 - v1 ** 2 + 2 * v1 + 2) * aux1"},
                 {"~phi1",
                  "0.42053433528396517 - asin(sqrt(0.5) * (v1 ** 2 + v1) / (sqrt(v1 ** 4 - v1 ** 2 + 2 * v1 + 2)))"}}}},
          .bundle_domains = {{"v1", {0.0, 1.0, 0.6180339887498949}}},
          .bundle_aux = {{"aux1", "5 / (sqrt(12) + 3 * sqrt(v1 ** 4 - v1 ** 2 + 2 * v1 + 2))"}}},
         {{{"n", 2}, {"w_init", 0.35682208977308993}, {"h_init", 0.9341723589627158}, {"sc", "sc1"}, {"w", "w1"},
           {"h", "h1"}},
          {{"n", 4}, {"w_init", std::sqrt(2.0 / 3.0)}, {"h_init", std::sqrt(1.0 / 3.0)}, {"sc", "sc1"}, {"w", "w2"},
           {"h", "h2"}, {"phi_init", "staggered"}},
          {{"n", 2}, {"w_init", 0.9341723589627158}, {"h_init", 0.35682208977308993}, {"sc", "sc1"}, {"w", "w3"},
           {"h", "h3"}, {"phi_init", "staggered"}},
          {{"n", 4}, {"w_init", 1.0}, {"h_init", 0.0}, {"sc", "sc1"}, {"w", "w4"}, {"~phi", "~phi1"},
           {"~phi_init", -0.42053433528396517}, {"phi_init", "staggered"}},
          {{"n", 2}, {"w_init", 0.9341723589627158}, {"h_init", -0.35682208977308993}, {"sc", "sc1"}, {"w", "w3"},
           {"h", "-h3"}, {"phi_init", "staggered"}},
          {{"n", 4}, {"w_init", std::sqrt(2.0 / 3.0)}, {"h_init", -std::sqrt(1.0 / 3.0)}, {"sc", "sc1"}, {"w", "w2"},
           {"h", "-h2"}, {"phi_init", "staggered"}},
          {{"n", 2}, {"w_init", 0.35682208977308993}, {"h_init", -0.9341723589627158}, {"sc", "sc1"}, {"w", "w1"},
           {"h", "-h1"}}}},
    };
}

}  // namespace morphalyst::library_sections
