// Every bundle model's formulas evaluate over their whole domain: at both limits and at the
// initial value of each bundle variable (the others at their initial values) every
// auxiliary quantity and constrained parameter is finite, and moving the prototype by the
// change of each formula through the belt factors gives finite vertices.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/models/model_precursor.hpp"
#include "core/models/parse_math.hpp"
#include "library/model_tables.hpp"

namespace morphalyst {
namespace {

// Variables in the order the fit substitutes them: bundle variables, then auxiliaries.
MathVariables evaluate_bundle_values(const InfoRecord& info, const std::string& varied, double value) {
    // Every bundle variable takes its initial value except the one named varied, which takes
    // value. Auxiliaries are then evaluated in table order against the list built so far, so each
    // auxiliary can use the bundle variables and any earlier auxiliary. Passing an empty name
    // leaves everything at its initial value.
    MathVariables variables;
    for (const auto& [name, domain] : info.bundle_domains)
        variables.emplace_back(name, name == varied ? value : domain.initial);
    for (const auto& [name, formula] : info.bundle_aux) variables.emplace_back(name, parse_math(formula, variables));
    return variables;
}

// Re-derives the fitted vertices without the fit code. Each prototype vertex is turned into
// height, radius and azimuth. Each text-valued belt key other than phi_init and sc names a
// parameter, and the parameter is looked up in the bundles' formulas. The formula's change from
// the initial values is scaled by that belt's factor for this key and vertex. The key's last
// letter then adds the result to the height (h), the radius (w) or otherwise the azimuth.
std::vector<Vec3> move_prototype(const ModelPrecursor& precursor, const InfoRecord& info,
                                 const MathVariables& at, const MathVariables& initial) {
    std::vector<Vec3> vertices;
    for (std::size_t b = 0; b < precursor.belt_dicts.size(); ++b) {
        for (std::size_t i = 0; i < precursor.prototype[b].size(); ++i) {
            const Vec3& p = precursor.prototype[b][i];
            // A vertex on the axis has radius 0, and atan2(0, 0) gives azimuth 0.
            double z = p[2], r = std::hypot(p[0], p[1]), phi = std::atan2(p[1], p[0]);
            for (const auto& [key, value] : precursor.belt_dicts[b]) {
                if (!value.is_text() || key == "phi_init" || key == "sc") continue;
                std::string name = value.as_text();
                // The leading minus is dropped so that a name such as -h1 finds the same formula
                // as h1.
                if (name.starts_with("-")) name.erase(0, 1);
                for (const auto& [variable, formulas] : info.parameter_bundles) {
                    const std::string* formula = formulas.find_value(name);
                    if (formula == nullptr) continue;
                    const double change = parse_math(*formula, at) - parse_math(*formula, initial);
                    const double factor = precursor.belt_factors[b].find_value(key)->at(i);
                    const char type = key.back();
                    if (type == 'h') z += change * factor;
                    else if (type == 'w') r += change * factor;
                    else phi += change * factor;
                    // Only the first bundle that defines the parameter contributes.
                    break;
                }
            }
            vertices.push_back({r * std::cos(phi), r * std::sin(phi), z});
        }
    }
    return vertices;
}

TEST(BundleModels, FormulasAreFiniteOverTheirDomains) {
    int n_models = 0;
    for (const auto& [name, info] : DICT_MODEL_BITS_N_BOBS()) {
        // Only models with parameter bundles are checked. Each bundle must have exactly one
        // domain.
        if (info.parameter_bundles.empty()) continue;
        SCOPED_TRACE(name);
        ++n_models;
        const ModelPrecursor precursor(get_model_record(builtin_model_tables(), name));
        ASSERT_EQ(info.bundle_domains.size(), info.parameter_bundles.size());
        const MathVariables initial = evaluate_bundle_values(info, "", 0.0);
        for (const auto& [variable, domain] : info.bundle_domains) {
            EXPECT_LE(domain.minimum, domain.initial);
            EXPECT_LE(domain.initial, domain.maximum);
            EXPECT_DOUBLE_EQ(precursor.get_initial_value(variable), domain.initial);
            for (double value : {domain.minimum, domain.initial, domain.maximum}) {
                SCOPED_TRACE(variable + " = " + std::to_string(value));
                MathVariables at;
                // If evaluation throws, the remaining checks for this value are stopped.
                ASSERT_NO_THROW(at = evaluate_bundle_values(info, variable, value));
                for (const auto& [aux, number] : at) EXPECT_TRUE(std::isfinite(number)) << aux;
                for (const auto& [bundle, formulas] : info.parameter_bundles)
                    for (const auto& [parameter, formula] : formulas) {
                        double result = NAN;
                        ASSERT_NO_THROW(result = parse_math(formula, at)) << parameter;
                        EXPECT_TRUE(std::isfinite(result)) << parameter;
                    }
                const auto vertices = move_prototype(precursor, info, at, initial);
                ASSERT_EQ(static_cast<int>(vertices.size()), info.n_vertices);
                for (const Vec3& v : vertices)
                    EXPECT_TRUE(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]));
                // Both vertex lists run belt by belt in the same order, so index i refers to the
                // same vertex. At the initial value every change is zero, so the vertices must
                // equal the flat prototype to within 1e-12.
                if (value == domain.initial) {
                    // the fit applies changes only: at the initial value nothing moves
                    const auto flat = precursor.get_flat_prototype();
                    for (std::size_t i = 0; i < flat.size(); ++i)
                        EXPECT_NEAR(get_distance(flat[i], vertices[i]), 0.0, 1e-12);
                }
            }
        }
    }
    // At least nine bundle models must have been checked, so an empty or shrunken table cannot
    // pass silently.
    EXPECT_GE(n_models, 9);
}

}  // namespace
}  // namespace morphalyst
