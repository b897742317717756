// How often the fitted delta is the true minimum over all pairings of atoms with vertices.
// About 1 400 point sets (ideal polyhedra with their atoms in shuffled order, noisy
// polyhedra, the Bailar, Berry and cube-antiprism paths, shapes half-way between two models,
// random points on a sphere and in space) are fitted as molecules with every matching model;
// each rigid model of up to eight vertices is compared with an exhaustive search over every
// pairing (best rotation and scale). Prints, with and without the assignment refinement, the
// share of comparisons within S 0.001 of the exact value, those below it (never expected),
// the misses by range of the exact S, and the time spent fitting.
//
//   build/bench/pairing_accuracy [SETS_PER_FAMILY_SCALE]   (default 1)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "../tests/core/fitting/arrangement_run.hpp"
#include "../tests/core/fitting/exhaustive_oracle.hpp"
#include "core/structures/rotation.hpp"

using namespace morphalyst;

namespace {

// mt19937 yields 32-bit values, so dividing by 2^32 gives a double in [0, 1).
double uniform(std::mt19937& random) { return random() / 4294967296.0; }
double normal(std::mt19937& random) {
    // Box–Muller transform; u is kept at or above 1e-12 so log never sees 0.
    const double u = std::max(uniform(random), 1e-12);
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * uniform(random));
}
Vec3 normal_vector(std::mt19937& random) { return {normal(random), normal(random), normal(random)}; }

// Moves the centroid to the origin and scales the set so the root-mean-square distance from it is
// 2, e.g. points at x = ±1 (RMS 1) become ±2; coincident points have zero squares and are only
// centred.
std::vector<Vec3> centred_scaled(std::vector<Vec3> points) {
    const Vec3 centre = get_centroid(points);
    double squares = 0.0;
    for (Vec3& p : points) {
        p = diff(p, centre);
        squares += get_squared_length(p);
    }
    const double factor = squares > 0.0 ? 2.0 / std::sqrt(squares / static_cast<double>(points.size())) : 1.0;
    for (Vec3& p : points) p = scale(p, factor);
    return points;
}

// Turned at random and listed in a random order: nothing of the model's own order is left.
std::vector<Vec3> scrambled(std::vector<Vec3> points, std::mt19937& random) {
    // A normalised Gaussian vector points in a uniformly random direction.
    const Vec3 axis = unit(normal_vector(random));
    const double angle = 2.0 * std::numbers::pi * uniform(random);
    for (Vec3& p : points) p = rotate(p, axis, angle);
    std::shuffle(points.begin(), points.end(), random);
    return points;
}

std::vector<Vec3> prototype_of(const ModelTables& tables, const std::string& model) {
    // Flat prototype of the named model, centred and scaled like the generated sets.
    return centred_scaled(ModelPrecursor(get_model_record(tables, model)).get_flat_prototype());
}

// Tallies for one set or a sum of sets; within and below are counted independently, so a fit can
// count in both, and excess keeps s - exact for each miss.
struct Outcome {
    int compared = 0;
    int within = 0;
    int below = 0;
    int missed_by_range[4] = {0, 0, 0, 0};  // exact S < 3, 3-5, 5-10, >= 10
    // Comparisons per range of exact S, the denominators for missed_by_range.
    int compared_by_range[4] = {0, 0, 0, 0};
    std::vector<double> excess;
    double seconds = 0.0;
};

// Bucket of the exact S, e.g. 4.2 goes to 1 (3-5) and 10.0 to 3.
int range_of(double s) { return s < 3.0 ? 0 : s < 5.0 ? 1 : s < 10.0 ? 2 : 3; }

void compare(const std::vector<Vec3>& points, bool refine, Outcome& outcome) {
    testing::ArrangementRun run;
    // These context settings are made before build so they are in place for the arrangement fitted
    // below.
    run.context.delta_max = 1e9;
    run.context.skip_redundant_models = false;
    run.context.assignment_refinement = refine;
    std::vector<const Atom*> atoms;
    for (std::size_t i = 0; i < points.size(); ++i) atoms.push_back(run.atom("C" + std::to_string(i + 1), points[i]));
    AtomArrangement& arrangement = run.build(atoms, {});
    // Only fit_all_matching_models is timed; building the arrangement and the exhaustive search
    // are not.
    const auto start = std::chrono::steady_clock::now();
    arrangement.fit_all_matching_models();
    outcome.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const ModelFit* fit : arrangement.model_objects) {
        // Only models with one variable and at most eight vertices are compared, since an
        // exhaustive search over pairings of n points grows as n!, which is 40 320 for eight.
        if (fit->n_variables() != 1 || fit->model_vertices().size() > 8) continue;
        const double exact = testing::exhaustive_min_s(fit->precursor().get_flat_prototype(), arrangement.geometry.vecs_to_fit,
                                                       arrangement.geometry.total_squared_distances_from_centroid);
        // Fitted S is delta squared over 100, e.g. delta 10 gives S 1.
        const double s = fit->delta() * fit->delta() / 100.0;
        const int range = range_of(exact);
        ++outcome.compared;
        ++outcome.compared_by_range[range];
        // A fitted S more than 1e-9 under the exhaustive minimum counts as below; this test is
        // separate from the within test.
        if (s < exact - 1e-9) ++outcome.below;
        // Absolute tolerance of 1e-3 on S; anything outside it, above or below, is a miss recorded
        // by range.
        if (std::abs(s - exact) <= 1e-3) {
            ++outcome.within;
        } else {
            ++outcome.missed_by_range[range];
            outcome.excess.push_back(s - exact);
        }
    }
}

// Parallel lists: sets[i] belongs to families[family_of[i]], and each family name is stored once,
// in first-seen order.
struct PointSets {
    std::vector<std::vector<Vec3>> sets;
    std::vector<std::string> families;
    std::vector<int> family_of;
    void add(const std::string& family, std::vector<Vec3> points) {
        auto it = std::find(families.begin(), families.end(), family);
        if (it == families.end()) it = families.insert(families.end(), family);
        family_of.push_back(static_cast<int>(it - families.begin()));
        sets.push_back(std::move(points));
    }
};

PointSets make_point_sets(int scale_factor) {
    const ModelTables tables = builtin_model_tables();
    // A fixed seed makes every run build the same sets for a given scale factor.
    std::mt19937 random(20240611);
    PointSets p;
    // The rigid models of four to eight vertices.
    std::vector<std::string> models;
    for (int n = 4; n <= 8; ++n) {
        const auto it = tables.dict_model_names_by_cn.find(n);
        if (it == tables.dict_model_names_by_cn.end()) continue;
        for (const std::string& name : it->second) {
            const ModelPrecursor precursor(get_model_record(tables, name));
            // A model is kept when its record has one variable and as many vertices as the
            // coordination number it is listed under.
            if (precursor.dict_info.n_variables == 1 && precursor.get_n_vertices() == n) models.push_back(name);
        }
    }
    for (int k = 0; k < scale_factor; ++k) {
        for (const std::string& model : models) p.add("ideal polyhedra, shuffled", scrambled(prototype_of(tables, model), random));
    }
    // Gaussian noise of each sigma is added to every vertex of the scaled prototype (RMS radius
    // 2), giving two sets per model per sigma per scale step.
    for (const double sigma : {0.1, 0.2, 0.3, 0.45}) {
        for (int k = 0; k < 2 * scale_factor; ++k) {
            for (const std::string& model : models) {
                std::vector<Vec3> points = prototype_of(tables, model);
                for (Vec3& v : points) v = add_vec(v, scale(normal_vector(random), sigma));
                p.add("noisy polyhedra", scrambled(points, random));
            }
        }
    }
    for (int k = 0; k < 3 * scale_factor; ++k) {
        for (std::size_t a = 0; a < models.size(); ++a) {
            // Half-way between two models of one vertex count, each in its own frame.
            const std::vector<Vec3> first = prototype_of(tables, models[a]);
            // The offset 1 + r mod size usually picks another index; when r mod size is size - 1
            // it wraps back to a, which the next check skips.
            const std::string& other = models[(a + 1 + random() % models.size()) % models.size()];
            const std::vector<Vec3> second = scrambled(prototype_of(tables, other), random);
            // Pairs with different vertex counts, or a model paired with itself, are skipped, so
            // the number of sets added here depends on the draws.
            if (second.size() != first.size() || other == models[a]) continue;
            const double t = 0.3 + 0.4 * uniform(random);
            std::vector<Vec3> points;
            // The first model keeps its own frame and order while the second is scrambled, so the
            // blend is taken point by point in listed order.
            for (std::size_t i = 0; i < first.size(); ++i) points.push_back(add_vec(scale(first[i], 1 - t), scale(second[i], t)));
            p.add("half-way between two models", scrambled(centred_scaled(points), random));
        }
    }
    // k runs to 20·scale inclusive, so degrees go from 0 to 60 in 20·scale + 1 steps; each step
    // adds one Bailar, one Berry and one twist set.
    for (int k = 0; k <= 20 * scale_factor; ++k) {
        const double degrees = 60.0 * k / (20.0 * scale_factor);
        std::vector<Vec3> bailar;
        for (int j = 0; j < 3; ++j) {
            const double phi = 2.0 * std::numbers::pi * j / 3.0;
            // Two triangles of radius 1 at z = ±0.8, the lower one turned by degrees: a trigonal
            // prism at 0 and an antiprism at 60.
            bailar.push_back({std::cos(phi), std::sin(phi), 0.8});
            bailar.push_back({std::cos(phi + degrees * std::numbers::pi / 180.0),
                              std::sin(phi + degrees * std::numbers::pi / 180.0), -0.8});
        }
        p.add("Bailar path", scrambled(bailar, random));
        const double t = static_cast<double>(k) / (20.0 * scale_factor);
        // b = √(1 − 1/16), so each pyramid point with a −0.25 component has unit length.
        const double c = std::sqrt(3.0) / 2.0, b = std::sqrt(1.0 - 0.0625);
        const std::vector<Vec3> bipyramid{{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-0.5, c, 0}, {-0.5, -c, 0}};
        // Four base points lie in the plane x = −0.25 with the apex at (1, 0, 0); entry i pairs
        // with bipyramid vertex i.
        const std::vector<Vec3> pyramid{{-0.25, 0, b}, {-0.25, 0, -b}, {1, 0, 0}, {-0.25, b, 0}, {-0.25, -b, 0}};
        std::vector<Vec3> berry;
        // The linear blend is normalised back onto the unit sphere.
        for (std::size_t i = 0; i < 5; ++i) berry.push_back(unit(add_vec(scale(bipyramid[i], 1 - t), scale(pyramid[i], t))));
        p.add("Berry path", scrambled(berry, random));
        std::vector<Vec3> twist;
        for (int j = 0; j < 4; ++j) {
            const double phi = std::numbers::pi / 2.0 * j;
            twist.push_back({std::cos(phi), std::sin(phi), 0.7});
            // The lower square turns by 0.75·degrees, from 0 to 45: a cube at the start and a
            // square antiprism at the end.
            twist.push_back({std::cos(phi + 0.75 * degrees * std::numbers::pi / 180.0),
                             std::sin(phi + 0.75 * degrees * std::numbers::pi / 180.0), -0.7});
        }
        p.add("cube to square antiprism", scrambled(twist, random));
    }
    for (int n = 4; n <= 8; ++n) {
        for (int k = 0; k < 40 * scale_factor; ++k) {
            std::vector<Vec3> points;
            // Random directions at radius 2, matching the RMS radius of the prototypes; these sets
            // are not scrambled, having no model order to hide.
            for (int i = 0; i < n; ++i) points.push_back(scale(unit(normal_vector(random)), 2.0));
            p.add("random on a sphere", points);
        }
    }
    for (int n = 4; n <= 8; ++n) {
        for (int k = 0; k < 20 * scale_factor; ++k) {
            std::vector<Vec3> points;
            // Standard Gaussian coordinates, neither centred nor scaled.
            for (int i = 0; i < n; ++i) points.push_back(normal_vector(random));
            p.add("random in space", points);
        }
    }
    return p;
}

void print(const char* label, const Outcome& o, std::size_t n_sets) {
    std::sort(const_cast<std::vector<double>&>(o.excess).begin(), const_cast<std::vector<double>&>(o.excess).end());
    // The median is the upper middle value for an even count, and 0 when there are no misses.
    const double median = o.excess.empty() ? 0.0 : o.excess[o.excess.size() / 2];
    // std::max(…, 1) keeps an empty tally at 0 % instead of dividing by zero; the time per set
    // divides by the number of sets in the group.
    std::printf("%-18s %5d comparisons: %6.2f %% within S 0.001, %d below the exact S; fitting %.0f ms "
                "(%.2f ms per set)\n",
                label, o.compared, 100.0 * o.within / std::max(o.compared, 1), o.below, 1e3 * o.seconds,
                1e3 * o.seconds / static_cast<double>(std::max<std::size_t>(n_sets, 1)));
    const char* ranges[] = {"S < 3", "3-5", "5-10", ">= 10"};
    std::printf("%-18s misses by exact S:", "");
    for (int r = 0; r < 4; ++r) {
        std::printf(" %s %d/%d (%.1f %%);", ranges[r], o.missed_by_range[r], o.compared_by_range[r],
                    100.0 * o.missed_by_range[r] / std::max(o.compared_by_range[r], 1));
    }
    std::printf(" median excess %.3f\n", median);
}

}  // namespace

int main(int argc, char** argv) {
    // A non-numeric or non-positive argument makes atoi give at most 0, which falls back to 1.
    const int scale_factor = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const PointSets point_sets = make_point_sets(scale_factor);
    std::printf("%zu point sets\n", point_sets.sets.size());
    // Refinement on, then off, over the same point sets, so the two reports compare identical
    // inputs.
    for (const bool refine : {true, false}) {
        Outcome all;
        std::vector<Outcome> by_family(point_sets.families.size());
        for (std::size_t i = 0; i < point_sets.sets.size(); ++i) {
            // Each set is tallied alone, then added both to the overall total and to its family's
            // total.
            Outcome one;
            compare(point_sets.sets[i], refine, one);
            for (Outcome* o : {&all, &by_family[static_cast<std::size_t>(point_sets.family_of[i])]}) {
                o->compared += one.compared;
                o->within += one.within;
                o->below += one.below;
                o->seconds += one.seconds;
                for (int r = 0; r < 4; ++r) {
                    o->missed_by_range[r] += one.missed_by_range[r];
                    o->compared_by_range[r] += one.compared_by_range[r];
                }
                o->excess.insert(o->excess.end(), one.excess.begin(), one.excess.end());
            }
        }
        std::printf("\nassignment refinement %s\n", refine ? "on" : "off");
        print("all", all, point_sets.sets.size());
        for (std::size_t f = 0; f < point_sets.families.size(); ++f) {
            // The number of sets in family f, used for the per-set fitting time.
            const auto n = static_cast<std::size_t>(
                std::count(point_sets.family_of.begin(), point_sets.family_of.end(), static_cast<int>(f)));
            print(point_sets.families[f].c_str(), by_family[f], n);
        }
    }
    return 0;
}
