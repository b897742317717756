/*
 * Tests the assignment refinement of rigid-model fits and the solvers it relies on. Point sets
 * come from fixed seeds through raw mt19937 output, from noisy library prototypes, and from twist
 * paths between related shapes. MoleculeRun fits each set twice, once with refinement and once
 * without, and the two runs are matched by model name. The refined S is checked against an
 * exhaustive oracle over all pairings. Separate tests check the min-cost assignment solver against
 * every permutation, the closed-form rigid overlap against the explicit rotation, and the counting
 * and caching of rotational symmetries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "arrangement_run.hpp"
#include "core/fitting/min_cost_assignment.hpp"
#include "core/fitting/rigid_alignment.hpp"
#include "core/fitting/shape_symmetry.hpp"
#include "core/structures/rotation.hpp"
#include "exhaustive_oracle.hpp"

namespace morphalyst {
namespace {

using testing::ArrangementRun;
using testing::exhaustive_min_s;

// Numbers from the mt19937 sequence itself (fixed by the standard), so that the point sets
// are the same with every standard library.
double uniform(std::mt19937& random) { return random() / 4294967296.0; }
// Box–Muller transform; u is held at 1e-12 or more so the log stays finite when the draw is 0.
double normal(std::mt19937& random) {
    const double u = std::max(uniform(random), 1e-12);
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * uniform(random));
}
Vec3 normal_vector(std::mt19937& random) { return {normal(random), normal(random), normal(random)}; }
// Triple product of the three rows.
double determinant_of(const Mat3& m) { return dot(m[0], cross(m[1], m[2])); }

// One axis and one angle serve for all points, so the distances between them are unchanged.
std::vector<Vec3> turned_randomly(std::vector<Vec3> points, std::mt19937& random) {
    const Vec3 axis = unit(normal_vector(random));
    const double angle = 2.0 * std::numbers::pi * uniform(random);
    for (Vec3& p : points) p = rotate(p, axis, angle);
    return points;
}

// A model's prototype about its centroid with an RMS distance of 2.
std::vector<Vec3> prototype_of(const std::string& model) {
    std::vector<Vec3> points = ModelPrecursor(get_model_record(builtin_model_tables(), model)).get_flat_prototype();
    const Vec3 centre = get_centroid(points);
    double squares = 0.0;
    for (Vec3& p : points) {
        p = diff(p, centre);
        squares += get_squared_length(p);
    }
    // Scales so the mean squared distance becomes 4; for example, a mean square of 1 gives a
    // factor of 2.
    const double factor = 2.0 / std::sqrt(squares / static_cast<double>(points.size()));
    for (Vec3& p : points) p = scale(p, factor);
    return points;
}

std::vector<Vec3> random_points(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<Vec3> points;
    for (int i = 0; i < n; ++i) points.push_back(normal_vector(random));
    return points;
}

// Unit Gaussian directions scaled to radius 2, the same RMS distance that prototype_of produces.
std::vector<Vec3> points_on_sphere(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<Vec3> points;
    for (int i = 0; i < n; ++i) points.push_back(scale(unit(normal_vector(random)), 2.0));
    return points;
}

// Noise is added before the random turn, and both are drawn from the same seeded stream.
std::vector<Vec3> noisy(const std::string& model, double sigma, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<Vec3> points = prototype_of(model);
    for (Vec3& p : points) p = add_vec(p, scale(normal_vector(random), sigma));
    return turned_randomly(points, random);
}

// Two triangles about z twisted by `degrees`: 0 a trigonal prism, 60 an octahedron; the
// Bailar path between them.
std::vector<Vec3> bailar(double degrees) {
    std::vector<Vec3> points;
    // r² + h² = 2/3 + 1/3 = 1, so every vertex is a unit vector; the bottom triangle is the top
    // one turned by degrees.
    const double r = std::sqrt(2.0 / 3.0), h = 1.0 / std::sqrt(3.0);
    for (int k = 0; k < 3; ++k) {
        const double phi = 2.0 * std::numbers::pi * k / 3.0;
        points.push_back({r * std::cos(phi), r * std::sin(phi), h});
        points.push_back({r * std::cos(phi + degrees * std::numbers::pi / 180.0),
                          r * std::sin(phi + degrees * std::numbers::pi / 180.0), -h});
    }
    return points;
}

// Part t of the way along the Berry pseudorotation from a trigonal bipyramid (t = 0) to a
// square pyramid with its apex on x (t = 1), each vector kept at unit length.
std::vector<Vec3> berry(double t) {
    // c keeps the bipyramid's equator at unit length and b does the same for the pyramid. Vertex i
    // of one blends with vertex i of the other, and vertex 2 at (1, 0, 0) is the same in both.
    const double c = std::sqrt(3.0) / 2.0;
    const std::vector<Vec3> bipyramid{{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-0.5, c, 0}, {-0.5, -c, 0}};
    const double b = std::sqrt(1.0 - 0.25 * 0.25);
    const std::vector<Vec3> pyramid{{-0.25, 0, b}, {-0.25, 0, -b}, {1, 0, 0}, {-0.25, b, 0}, {-0.25, -b, 0}};
    std::vector<Vec3> points;
    for (std::size_t i = 0; i < bipyramid.size(); ++i) {
        points.push_back(unit(add_vec(scale(bipyramid[i], 1.0 - t), scale(pyramid[i], t))));
    }
    return points;
}

// Two squares about z twisted by `degrees`: 0 a cube, 45 a square antiprism.
std::vector<Vec3> twisted_cube(double degrees) {
    std::vector<Vec3> points;
    for (int k = 0; k < 4; ++k) {
        // Unit squares at 45° + k·90° and heights ±0.7; the lower square is turned by degrees.
        const double phi = std::numbers::pi / 2.0 * k + std::numbers::pi / 4.0;
        points.push_back({std::cos(phi), std::sin(phi), 0.7});
        points.push_back({std::cos(phi + degrees * std::numbers::pi / 180.0),
                          std::sin(phi + degrees * std::numbers::pi / 180.0), -0.7});
    }
    return points;
}

// A point set fitted as one molecule (every atom a vertex), with every matching model kept.
struct MoleculeRun {
    // delta_max 1e9 and skip_redundant_models false keep every matching model, so the refined and
    // plain runs can be compared name by name. The points become atoms C1, C2, … in the first
    // list, with an empty second list.
    explicit MoleculeRun(const std::vector<Vec3>& points, bool refine = true) {
        run.context.delta_max = 1e9;
        run.context.skip_redundant_models = false;
        run.context.assignment_refinement = refine;
        std::vector<const Atom*> atoms;
        for (std::size_t i = 0; i < points.size(); ++i) atoms.push_back(run.atom("C" + std::to_string(i + 1), points[i]));
        arrangement = &run.build(atoms, {});
        arrangement->fit_all_matching_models();
    }
    // The exact S of a rigid model of at most eight vertices, or -1 for any other model.
    double oracle_s(const ModelFit& fit) const {
        // Multi-variable models and models with more than eight vertices fall back to -1, which
        // callers skip. The oracle works on the arrangement's vectors and its total squared
        // distance.
        if (fit.n_variables() != 1 || fit.model_vertices().size() > 8) return -1.0;
        const std::vector<Vec3> prototype = fit.precursor().get_flat_prototype();
        return exhaustive_min_s(prototype, arrangement->geometry.vecs_to_fit,
                                arrangement->geometry.total_squared_distances_from_centroid);
    }
    ArrangementRun run;
    AtomArrangement* arrangement = nullptr;
};

// Inverts the delta scale: a delta of 10 gives an S of 1.
double s_of(const ModelFit& fit) { return fit.delta() * fit.delta() / 100.0; }

struct PointSetCase {
    const char* label;
    std::function<std::vector<Vec3>()> make;
};

const std::vector<PointSetCase>& point_set_cases() {
    static const std::vector<PointSetCase> cases{
        {"random, 5 points", [] { return random_points(5, 11); }},
        {"random, 6 points", [] { return random_points(6, 12); }},
        {"random, 7 points", [] { return random_points(7, 13); }},
        {"random, 8 points", [] { return random_points(8, 14); }},
        {"on a sphere, 6 points", [] { return points_on_sphere(6, 21); }},
        {"on a sphere, 7 points", [] { return points_on_sphere(7, 22); }},
        {"octahedron, little noise", [] { return noisy("octahedron[platonic]", 0.15, 31); }},
        {"octahedron, much noise", [] { return noisy("octahedron[platonic]", 0.45, 32); }},
        {"trigonal prism, noise", [] { return noisy("trigonal_prism[uniform]", 0.3, 33); }},
        {"tetragonal pyramid, noise", [] { return noisy("tetragonal_pyramid[johnson]", 0.35, 34); }},
        {"pentagonal bipyramid, noise", [] { return noisy("pentagonal_bipyramid[johnson]", 0.3, 35); }},
        {"square antiprism, noise", [] { return noisy("tetragonal_antiprism[uniform]", 0.35, 36); }},
        {"half-way prism to octahedron (Bailar)", [] { return bailar(30.0); }},
        {"half-way bipyramid to pyramid (Berry)", [] { return berry(0.5); }},
        {"half-way cube to antiprism", [] { return twisted_cube(22.5); }},
    };
    return cases;
}

// n_lowered counts the models the refined run improved by any amount. A fit counts as missed when
// the plain S exceeds the exhaustive one by more than the comparison tolerance.
TEST(AssignmentRefinement, RigidModelsReachTheExhaustiveMinimum) {
    int n_compared = 0;
    int n_missed_without_refinement = 0;
    int n_refined = 0;
    for (const PointSetCase& c : point_set_cases()) {
        const std::vector<Vec3> points = c.make();
        const MoleculeRun refined(points);
        const MoleculeRun plain(points, false);
        int n_lowered = 0;
        for (const ModelFit* fit : refined.arrangement->model_objects) {
            const ModelFit* before = plain.run.fit(fit->full_name());
            ASSERT_NE(before, nullptr) << c.label << ": " << fit->full_name();
            if (fit->delta() < before->delta()) ++n_lowered;
            const double exact = refined.oracle_s(*fit);
            if (exact < 0.0) continue;
            ++n_compared;
            EXPECT_NEAR(s_of(*fit), exact, 1e-3) << c.label << ": " << fit->full_name();
            // The oracle is the true minimum, so no fit may go below it beyond rounding.
            EXPECT_GE(s_of(*fit), exact - 1e-9) << c.label << ": " << fit->full_name();
            if (s_of(*before) > exact + 1e-3) ++n_missed_without_refinement;
        }
        // Switched off, the plain series stands. On, a lowered parent also hands its children
        // better pairings, so more fits end lower than the refinement itself replaced.
        EXPECT_EQ(plain.arrangement->n_refined_fits, 0) << c.label;
        EXPECT_LE(refined.arrangement->n_refined_fits, n_lowered) << c.label;
        n_refined += refined.arrangement->n_refined_fits;
    }
    // The totals require, across the whole table, that refinement acted and that the oracle ran on
    // many fits.
    EXPECT_GT(n_refined, 10);
    EXPECT_GT(n_compared, 90);
    // The table holds cases the candidate series alone gets wrong.
    EXPECT_GT(n_missed_without_refinement, 10);
}

// Iron sits at the origin with six oxygens on the axes, fitted under every order of the oxygens.
TEST(AssignmentRefinement, DeltaDoesNotDependOnTheOrderOfTheLigands) {
    const std::vector<Vec3> ligands{{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}};
    std::vector<int> order{0, 1, 2, 3, 4, 5};
    std::map<std::string, std::pair<double, double>> range;  // model -> lowest, highest delta
    int n_orders = 0;
    // Starting from sorted order, next_permutation visits each of the 6! = 720 orders once before
    // returning false.
    do {
        ArrangementRun run;
        const Atom* fe = run.atom("Fe1", {0, 0, 0});
        std::vector<const Atom*> atoms;
        for (const int i : order) atoms.push_back(run.atom("O" + std::to_string(i + 1), ligands[static_cast<std::size_t>(i)]));
        AtomArrangement& a = run.build({fe}, atoms);
        a.fit_all_matching_models();
        for (const ModelFit* fit : a.model_objects) {
            // try_emplace sets both bounds on the first sight of a model; later orders only widen
            // them.
            auto [it, is_new] = range.try_emplace(fit->full_name(), fit->delta(), fit->delta());
            it->second.first = std::min(it->second.first, fit->delta());
            it->second.second = std::max(it->second.second, fit->delta());
        }
        ++n_orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(n_orders, 720);
    ASSERT_TRUE(range.contains("hexagon[regular]"));
    for (const auto& [model, lowest_highest] : range) {
        EXPECT_NEAR(lowest_highest.first, lowest_highest.second, 1e-4) << model;
    }
    // The hexagon's pairing was the one that depended on the order.
    EXPECT_NEAR(range.at("hexagon[regular]").first, 100.0 / std::sqrt(3.0), 1e-3);
}

// Coinciding, collinear, coplanar and centred sets, compared model by model with the plain run.
TEST(AssignmentRefinement, DegeneratePointSetsEndNeverWorseAndNeverBelowTheMinimum) {
    const std::vector<PointSetCase> cases{
        {"two atoms at one place", [] {
             std::vector<Vec3> p = prototype_of("octahedron[platonic]");
             p[1] = p[0];
             return p;
         }},
        {"all on a line", [] { return std::vector<Vec3>{{-2, 0, 0}, {-1, 0, 0}, {0.2, 0, 0}, {1, 0, 0}, {1.8, 0, 0}}; }},
        {"all in a plane", [] {
             std::vector<Vec3> p = random_points(6, 41);
             for (Vec3& v : p) v[2] = 0.0;
             return p;
         }},
        {"one atom at the centre", [] { return std::vector<Vec3>{{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {0, 0, 0}}; }},
        {"all atoms at one place", [] { return std::vector<Vec3>(4, Vec3{0.5, 0.5, 0.5}); }},
    };
    for (const PointSetCase& c : cases) {
        const std::vector<Vec3> points = c.make();
        const MoleculeRun refined(points);
        const MoleculeRun plain(points, false);
        for (const ModelFit* fit : refined.arrangement->model_objects) {
            EXPECT_TRUE(std::isfinite(fit->delta())) << c.label << ": " << fit->full_name();
            // When the plain run lacks the model, only finiteness and the oracle bound are
            // checked.
            if (const ModelFit* before = plain.run.fit(fit->full_name())) {
                EXPECT_LE(fit->delta(), before->delta() + 1e-9) << c.label << ": " << fit->full_name();
            }
            const double exact = refined.oracle_s(*fit);
            if (exact >= 0.0) {
                EXPECT_GE(s_of(*fit), exact - 1e-9) << c.label << ": " << fit->full_name();
            }
        }
        // Refinement must neither add nor drop models.
        EXPECT_EQ(refined.arrangement->model_objects.size(), plain.arrangement->model_objects.size()) << c.label;
    }
}

TEST(AssignmentRefinement, FitCarriedOverToAnotherPairingRefusesABadMap) {
    const MoleculeRun molecule(random_points(4, 9));
    // Four random points give small models; the first fit is carried over to the reversed pairing.
    const ModelFit& fit = *molecule.arrangement->model_objects.front();
    const std::span<const Vec3> vectors = molecule.arrangement->geometry.vecs_to_fit;
    const std::vector<int> reversed{3, 2, 1, 0};
    const ModelFit carried = fit.with_pairing(vectors, reversed);
    EXPECT_EQ(std::vector<int>(carried.map_indices().begin(), carried.map_indices().end()), reversed);
    EXPECT_EQ(carried.real_vectors()[0], vectors[3]);
    // A fit carried to another pairing is not reported as true.
    EXPECT_FALSE(carried.is_true());
    // A map of the wrong length, or one naming a vector index past the end, throws.
    EXPECT_THROW(fit.with_pairing(vectors, std::vector<int>{0, 1, 2}), std::invalid_argument);
    EXPECT_THROW(fit.with_pairing(vectors, std::vector<int>{0, 1, 2, 4}), std::invalid_argument);
}

TEST(MinCostAssignment, MatchesEveryPermutationOnSmallMatrices) {
    std::mt19937 random(7);
    MinCostAssignmentScratch scratch;
    for (int trial = 0; trial < 40; ++trial) {
        // Sizes 2 to 6 cycle through the trials, and one scratch object is reused across every
        // size.
        const std::size_t n = 2 + static_cast<std::size_t>(trial % 5);
        std::vector<double> cost(n * n);
        // Small integers give ties, which the search must survive.
        for (double& c : cost) c = trial % 2 == 0 ? std::floor(4.0 * uniform(random)) : 10.0 * uniform(random);
        std::vector<int> assignment(n);
        ASSERT_TRUE(solve_min_cost_assignment(cost, n, assignment, scratch));
        // Handed each row's first cheapest column, the completion gives the same answer.
        std::vector<int> completed(n);
        for (std::size_t i = 0; i < n; ++i) {
            completed[i] = static_cast<int>(std::min_element(cost.begin() + static_cast<std::ptrdiff_t>(i * n),
                                                             cost.begin() + static_cast<std::ptrdiff_t>(i * n + n)) -
                                            (cost.begin() + static_cast<std::ptrdiff_t>(i * n)));
        }
        ASSERT_TRUE(complete_min_cost_assignment(cost, n, completed, scratch));
        EXPECT_EQ(completed, assignment) << "trial " << trial;
        // The result must be a permutation: once sorted, the columns are 0 … n − 1.
        std::vector<int> columns = assignment;
        std::sort(columns.begin(), columns.end());
        for (std::size_t j = 0; j < n; ++j) ASSERT_EQ(columns[j], static_cast<int>(j));
        double found = 0.0;
        for (std::size_t i = 0; i < n; ++i) found += cost[i * n + static_cast<std::size_t>(assignment[i])];
        std::vector<int> permutation(n);
        for (std::size_t i = 0; i < n; ++i) permutation[i] = static_cast<int>(i);
        // The reference minimum comes from brute force over all n! permutations.
        double least = 1e300;
        do {
            double sum = 0.0;
            for (std::size_t i = 0; i < n; ++i) sum += cost[i * n + static_cast<std::size_t>(permutation[i])];
            least = std::min(least, sum);
        } while (std::next_permutation(permutation.begin(), permutation.end()));
        EXPECT_NEAR(found, least, 1e-12) << "trial " << trial;
    }
    std::vector<int> one(1);
    EXPECT_TRUE(solve_min_cost_assignment(std::vector<double>{3.0}, 1, one, scratch));
    EXPECT_EQ(one[0], 0);
    std::vector<int> two(2);
    // A NaN cost, or a cost vector of the wrong size for n, makes the solver report failure.
    EXPECT_FALSE(solve_min_cost_assignment(std::vector<double>{1.0, NAN, 2.0, 3.0}, 2, two, scratch));
    EXPECT_FALSE(solve_min_cost_assignment(std::vector<double>{1.0, 2.0, 3.0}, 2, two, scratch));
    two = {0, 2};  // a column out of range
    // Completion rejects a starting column outside 0 … n − 1.
    EXPECT_FALSE(complete_min_cost_assignment(std::vector<double>{1.0, 2.0, 3.0, 4.0}, 2, two, scratch));
}

TEST(RigidAlignment, ClosedFormOverlapAgreesWithTheDecomposition) {
    std::mt19937 random(5);
    for (int trial = 0; trial < 50; ++trial) {
        // Model points are Gaussian. One trial in three flattens the real points to a plane and
        // another one in three squeezes them onto a line.
        std::vector<Vec3> model, real;
        const int n = 3 + trial % 6;
        for (int i = 0; i < n; ++i) {
            model.push_back(normal_vector(random));
            // Planar and collinear sets have rank-deficient products.
            Vec3 r = normal_vector(random);
            if (trial % 3 == 1) r[2] = 0.0;
            if (trial % 3 == 2) r = {r[0], 0.0, 0.0};
            real.push_back(r);
        }
        std::vector<int> pairing(static_cast<std::size_t>(n));
        // (i·5 + trial) mod n is a permutation unless n is a multiple of 5. For n = 5 every index
        // maps to trial mod 5, and the trial is skipped below.
        for (int i = 0; i < n; ++i) pairing[static_cast<std::size_t>(i)] = (i * 5 + trial) % n;
        std::vector<int> sorted = pairing;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) continue;
        const RigidAlignment alignment = align_rigidly(model, real, pairing);
        // h sums the outer product of each model point with its paired real point; turned sums
        // their dot products after the found rotation.
        Mat3 h{};
        double turned = 0.0;
        for (int i = 0; i < n; ++i) {
            const Vec3& m = model[static_cast<std::size_t>(i)];
            const Vec3& r = real[static_cast<std::size_t>(pairing[static_cast<std::size_t>(i)])];
            for (int a = 0; a < 3; ++a) {
                for (int b = 0; b < 3; ++b) h[a][b] += m[a] * r[b];
            }
            turned += dot(apply_matrix(m, alignment.rotation), r);
        }
        EXPECT_NEAR(get_best_overlap(h), alignment.overlap, 1e-9 * (1.0 + std::abs(alignment.overlap))) << trial;
        EXPECT_NEAR(turned, alignment.overlap, 1e-9 * (1.0 + std::abs(turned))) << trial;
        // A determinant of 1 rules out reflections.
        EXPECT_NEAR(determinant_of(alignment.rotation), 1.0, 1e-9) << trial;
    }
}

// Each reported rotation must carry point i onto the point its symmetry names, within 1e-9. The
// rotations come back alongside the symmetries in the same order.
TEST(ShapeSymmetry, CountsTheProperRotationsOfAShape) {
    const struct {
        const char* model;
        std::size_t n_rotations;
    } cases[] = {{"octahedron[platonic]", 24}, {"cube[platonic]", 24}, {"icosahedron[platonic]", 60},
                 {"tetrahedron[platonic]", 12}, {"trigonal_prism[uniform]", 6}, {"square[regular]", 8}};
    for (const auto& c : cases) {
        const std::vector<Vec3> points = prototype_of(c.model);
        std::vector<Mat3> rotations;
        const std::vector<std::vector<int>> symmetries = find_rotational_symmetries(points, rotations);
        EXPECT_EQ(symmetries.size(), c.n_rotations) << c.model;
        ASSERT_EQ(rotations.size(), symmetries.size());
        for (std::size_t s = 0; s < symmetries.size(); ++s) {
            for (std::size_t i = 0; i < points.size(); ++i) {
                const Vec3 image = apply_matrix(points[i], rotations[s]);
                EXPECT_LT(get_distance(image, points[static_cast<std::size_t>(symmetries[s][i])]), 1e-9) << c.model;
            }
        }
    }
    // A random set, a line and the empty set each report only the identity.
    EXPECT_EQ(find_rotational_symmetries(random_points(7, 3)).size(), 1u);
    // A line turns about itself continuously: only the identity is reported.
    EXPECT_EQ(find_rotational_symmetries(std::vector<Vec3>{{0, 0, -1}, {0, 0, 0}, {0, 0, 1}}).size(), 1u);
    EXPECT_EQ(find_rotational_symmetries(std::vector<Vec3>{}).size(), 1u);
}

// Repeated lookups must return what the direct search returns.
TEST(ShapeSymmetry, RemembersShapesByTheirExactCoordinates) {
    std::vector<Vec3> octahedron = prototype_of("octahedron[platonic]");
    const std::vector<std::vector<int>> direct = find_rotational_symmetries(octahedron);
    for (int repeat = 0; repeat < 2; ++repeat) EXPECT_EQ(find_rotational_symmetries_remembered(octahedron), direct);
    // A shape that differs in one coordinate is another shape, not the one remembered.
    octahedron[0] = scale(octahedron[0], 1.1);
    EXPECT_EQ(find_rotational_symmetries_remembered(octahedron), find_rotational_symmetries(octahedron));
    EXPECT_LT(find_rotational_symmetries_remembered(octahedron).size(), direct.size());
}

}  // namespace
}  // namespace morphalyst
