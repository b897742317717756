/*
 * Helpers for the fit tests. arrange() centres given belts on their common centroid and fills a
 * FitEnvironment with the squared distances and the principal directions an arrangement would
 * supply, and to_belts() cuts a flat vector list into belts of given lengths. fit_fully() runs the
 * fitting steps in the arrangement's order. random_family_member() bends a model's prototype by
 * random parameter changes within its family, and move_randomly() rotates, scales and shifts a set
 * of points.
 */
#pragma once
// Shared by the fit tests: an arrangement-like environment for given real belts, and random
// members of a model's family.

#include <random>
#include <vector>

#include "core/fitting/fit_environment.hpp"
#include "core/fitting/model_fit.hpp"
#include "core/models/model_precursor.hpp"
#include "core/structures/principal_directions.hpp"
#include "core/structures/rotation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst::testing {

// Real belts centred on their centroid, with the environment an arrangement would give them.
struct TestArrangement {
    FitEnvironment environment;
    std::vector<std::vector<Vec3>> belts;
    std::vector<std::vector<int>> map;
};

// All belts share one centroid taken over every vector; map numbers the vectors in order across
// belts, so belts of 2 and 3 vectors give {0,1} and {2,3,4}.
inline TestArrangement arrange(const std::vector<std::vector<Vec3>>& raw_belts) {
    TestArrangement a;
    std::vector<Vec3> flat;
    for (const auto& belt : raw_belts) flat.insert(flat.end(), belt.begin(), belt.end());
    const Vec3 centroid = get_centroid(flat);
    int index = 0;
    for (const auto& belt : raw_belts) {
        a.belts.emplace_back();
        a.map.emplace_back();
        for (const Vec3& v : belt) {
            a.belts.back().push_back(diff(v, centroid));
            a.map.back().push_back(index++);
            // Running sum of squared distances from the centroid over all vectors of all belts.
            a.environment.total_squared_distances_from_centroid += get_squared_length(a.belts.back().back());
        }
    }
    // The first eigenvector is taken as the shortest direction and the second as the middle one;
    // the points are passed uncentred, which leaves their covariance unchanged.
    const auto directions = get_covariance_matrix_eigenvectors(flat);
    a.environment.shortest_eigenvector = directions[0];
    a.environment.middle_eigenvector = directions[1];
    // A fixed context line for any warning the fit prints.
    a.environment.warning_context = "    filename: test.cif | composition: X | coordinates : [0.000, 0.000, 0.000]";
    return a;
}

// The lengths must not sum to more than flat holds; six vectors with lengths {1, 5} give a belt of
// 1 and then a belt of 5.
inline std::vector<std::vector<Vec3>> to_belts(const std::vector<Vec3>& flat, const std::vector<int>& lengths) {
    std::vector<std::vector<Vec3>> belts;
    std::size_t start = 0;
    for (const int n : lengths) {
        belts.emplace_back(flat.begin() + start, flat.begin() + start + n);
        start += n;
    }
    return belts;
}

// The arrangement's calling order for its best candidate.
inline void fit_fully(ModelFit& fit) {
    fit.prepare();
    fit.optimize(2);
    fit.optimize(10, 2);
    fit.round_out_model();
}

// The prototype moved by random parameter changes along the factors: heights along z, widths
// along each vertex's horizontal direction, twists about z, scales about the origin, bundle
// variables through the changes of their formulas.
inline std::vector<Vec3> random_family_member(const ModelPrecursor& p, std::mt19937& random) {
    std::uniform_real_distribution<double> shift(-0.12, 0.12);
    std::uniform_real_distribution<double> ratio(0.9, 1.1);
    std::vector<Vec3> v = p.get_flat_prototype();
    std::vector<double> values = p.initial_values;
    for (const ParameterLayout& layout : p.parameter_layouts) {
        // A scale parameter multiplies its value by a ratio from 0.9 to 1.1 and scales its
        // vertices about the origin by the same ratio, so q = 1.05 moves (1, 0, 0) to (1.05, 0,
        // 0).
        if (layout.type == ParameterClass::sc) {
            const double q = ratio(random);
            values[layout.value_index] *= q;
            for (const int i : layout.vertices) v[i] = scale(v[i], q);
            continue;
        }
        // Any other parameter takes a change of up to ±0.12, passed to each listed vertex times
        // its factor: change 0.1 with factor 0.5 moves that vertex by 0.05.
        const double change = shift(random);
        values[layout.value_index] += change;
        for (std::size_t j = 0; j < layout.vertices.size(); ++j) {
            Vec3& x = v[layout.vertices[j]];
            const double amount = change * layout.factors[j];
            if (layout.type == ParameterClass::h) {
                x[2] += amount;
            } else if (layout.type == ParameterClass::w) {
                // A width change moves the vertex along its own horizontal direction, leaving z as
                // it is.
                x = add_vec(x, scale(unit(Vec3{x[0], x[1], 0.0}), amount));
            } else {
                // Every other class is a twist, a rotation about z by the amount.
                x = rotate(x, Z_AXIS, amount);
            }
        }
    }
    for (const BundleLayout& bundle : p.bundle_layouts) {
        // Each bundle works on a copy: auxiliary slots are recomputed, the constrained formulas
        // evaluated, the bundle variable redrawn and the slots recomputed again, so the
        // differences in the formulas give the vertex moves.
        std::vector<double> working = values;
        for (const auto& [slot, formula] : p.aux_formulas) working[slot] = formula.evaluate(working);
        std::vector<double> before;
        for (const MathExpression& formula : bundle.formulas) before.push_back(formula.evaluate(working));
        // The new value keeps 10% of the range clear at each end: bounds 0 and 1 give a draw
        // between 0.1 and 0.9.
        const double margin = 0.1 * (bundle.upper - bundle.lower);
        working[bundle.value_index] =
            std::uniform_real_distribution<double>(bundle.lower + margin, bundle.upper - margin)(random);
        for (const auto& [slot, formula] : p.aux_formulas) working[slot] = formula.evaluate(working);
        for (std::size_t c = 0; c < bundle.constrained.size(); ++c) {
            const ParameterLayout& layout = bundle.constrained[c];
            const double change = bundle.formulas[c].evaluate(working) - before[c];
            // Only vertices that have a matching factor are moved.
            for (std::size_t j = 0; j < layout.vertices.size() && j < layout.factors.size(); ++j) {
                const int i = layout.vertices[j];
                const int scale_slot = p.belt_scale_slots[p.vertex_belts[i]];
                // Height and width moves are multiplied by the belt's scale value when the belt
                // has a scale slot (index 0 or more), otherwise by 1; twists take the change
                // unscaled.
                const double sigma = scale_slot >= 0 ? values[scale_slot] : 1.0;
                Vec3& x = v[i];
                const double amount = change * layout.factors[j];
                if (layout.type == ParameterClass::h) {
                    x[2] += sigma * amount;
                } else if (layout.type == ParameterClass::w) {
                    x = add_vec(x, scale(unit(Vec3{x[0], x[1], 0.0}), sigma * amount));
                } else {
                    x = rotate(x, Z_AXIS, amount);
                }
            }
        }
        // Later bundles start from the values this bundle chose.
        values = working;
    }
    return v;
}

// A random proper rotation, a scale of 1.5 to 2.5 and a shift.
inline std::vector<Vec3> move_randomly(const std::vector<Vec3>& vertices, std::mt19937& random) {
    std::normal_distribution<double> normal;
    // Normalising three normal draws gives a direction uniform over the sphere; the angle runs up
    // to 6.283, just under two pi.
    const Vec3 axis = unit({normal(random), normal(random), normal(random)});
    const double angle = std::uniform_real_distribution<double>(0.0, 6.283)(random);
    const double factor = std::uniform_real_distribution<double>(1.5, 2.5)(random);
    const Vec3 shift{normal(random), normal(random), normal(random)};
    std::vector<Vec3> moved;
    // Each vertex is rotated first, then scaled, then shifted.
    for (const Vec3& x : vertices) moved.push_back(add_vec(scale(rotate(x, axis, angle), factor), shift));
    return moved;
}

}  // namespace morphalyst::testing
