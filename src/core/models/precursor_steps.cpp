/*
 * Derives a model precursor's working data from its completed belt records. It produces per-vertex
 * factors for each parameter key, prototype vertices at the initial values, their azimuths, the
 * parameter maps with initial values, and the set of parameters that need iterative fitting.
 * construct_parameter_dicts reads belt_factors and prototype from the precursor, and
 * compile_non_analytic_params reads the maps it fills, so these run in that order. The remaining
 * functions compare belts to decide how many orientations and phase positions to try, and
 * get_degenerate_versions expands a precursor into mirrored or phase-shifted copies.
 */
#include "core/models/precursor_steps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/models/belt_completion.hpp"
#include "core/structures/angles.hpp"

namespace morphalyst {
namespace {

constexpr double PI = std::numbers::pi;

// A parameter written with a leading "-" moves its vertices the opposite way.
double sign_of(const std::string& parameter) { return parameter.starts_with('-') ? -1.0 : 1.0; }

// The base of a modulation key ("~~h_init" -> "~~h"), or "" for other keys.
std::string modulation_base_of_init(const std::string& key) {
    // Drops the five characters of "_init", e.g. "~phi_init" gives "~phi". A plain "h_init" leaves
    // "h", which has no modulation suffix, so it returns "".
    if (!key.ends_with("_init")) return "";
    const std::string base = key.substr(0, key.size() - 5);
    const bool is_modulation = base.ends_with("~h") || base.ends_with("~w") || base.ends_with("~phi");
    return is_modulation ? base : "";
}

double horizontal_length(const Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1]); }

// The initial value is a factor-weighted mean over every belt carrying the parameter. For a height
// key, each vertex adds z times its factor to the numerator and |factor| to the denominator.
// Example: two vertices at z = 0.5 with factors 1 and 1 give 1.0 / 2 = 0.5.
double initial_value_of(const ModelPrecursor& p, const std::string& parameter, const std::string& key) {
    double numerator = 0.0;
    double denominator = 0.0;
    for (std::size_t b = 0; b < p.belt_dicts.size(); ++b) {
        const BeltRecord& belt = p.belt_dicts[b];
        const std::string& carried = get_belt_text(belt, key);
        const std::vector<Vec3>& vertices = p.prototype[b];
        const std::vector<double>* factors = p.belt_factors[b].find_value(key);
        if (key == "sc") {
            // Scale is the mean distance of the belt's vertices from the origin.
            if (carried != parameter) continue;
            for (const Vec3& v : vertices) {
                numerator += get_length(v);
                denominator += 1.0;
            }
        } else if (key.starts_with('>')) {
            // Second-order keys take each vertex's offset from the belt's first-order h or w
            // value, signed by its factor and weighted by |factor|. Example: factors +0.5 and -0.5
            // with offsets +0.1 and -0.1 give 0.2 / 1.0 = 0.2. The first-order value counts as 0
            // while its parameter has no entry in dict_parameter_values yet.
            if (strip_sign(carried) != parameter) continue;
            const bool is_height = key.ends_with('h');
            // The belt's own first-order value, which the second-order parameter moves away from.
            const std::string& parallel_name = get_belt_text(belt, is_height ? "h" : "w");
            double parallel = 0.0;
            if (const double* value = p.dict_parameter_values.find_value(strip_sign(parallel_name))) {
                parallel = sign_of(parallel_name) * *value;
            }
            for (std::size_t i = 0; i < vertices.size(); ++i) {
                const double coordinate = is_height ? vertices[i][2] : horizontal_length(vertices[i]);
                numerator += (coordinate - parallel) * ((*factors)[i] > 0 ? 1.0 : -1.0);
                denominator += std::abs((*factors)[i]);
            }
        } else if (key.ends_with('h')) {
            if (strip_sign(carried) != parameter) continue;
            for (std::size_t i = 0; i < vertices.size(); ++i) {
                numerator += vertices[i][2] * (*factors)[i];
                denominator += std::abs((*factors)[i]);
            }
        } else if (key.ends_with('w')) {
            if (carried != parameter) continue;
            for (std::size_t i = 0; i < vertices.size(); ++i) {
                numerator += horizontal_length(vertices[i]) * (*factors)[i];
                denominator += std::abs((*factors)[i]);
            }
        } else if (key.ends_with("phi")) {
            // For "phi" and "~phi" the belt's key+"_init" number is used, signed and weighted by
            // vertex count. Example: belts of 3 and 6 vertices with 0.1 and 0.4 give (0.3 + 2.4) /
            // 9 = 0.3.
            if (strip_sign(carried) != parameter) continue;
            const double n = static_cast<double>(vertices.size());
            numerator += n * get_belt_number(belt, key + "_init", 0.0) * sign_of(carried);
            denominator += n;
        } else {
            throw std::invalid_argument("the belt key '" + key + "' names no kind of parameter");
        }
    }
    // This is reached when every matching belt added zero weight, e.g. all its factors are 0.
    if (denominator == 0.0) {
        throw std::invalid_argument("the parameter '" + parameter +
                                    "' moves no vertex, so it has no initial value (division by zero)");
    }
    return numerator / denominator;
}

}  // namespace

// Each factor vector has one entry per vertex, and its contents depend on the key. For h, w and
// phi it is the parameter's sign. For >h and >w it is the sign times the key's "_factor" number
// (default 0). For modulations it is the sign times cos, or sin for ~phi, of 2π(i+off)·frq/n, with
// off 0 and frq 2 by default. Example: n = 4, frq 2, off 0 gives 1, -1, 1, -1.
std::vector<OrderedMap<std::string, std::vector<double>>> derive_belt_factors(const BeltRecords& belts) {
    std::vector<OrderedMap<std::string, std::vector<double>>> all_factors;
    all_factors.reserve(belts.size());
    for (const BeltRecord& belt : belts) {
        const int n = belt.n();
        OrderedMap<std::string, std::vector<double>> factors;
        for (const auto& [key, value] : belt) {
            // Number values such as h_init are settings, not parameters. "sc" moves whole vertices
            // radially and gets no factor vector.
            if (!value.is_text() || key == "sc") continue;
            const double s = sign_of(value.as_text());
            std::vector<double> f(n, s);
            if (key == ">h" || key == ">w") {
                const double factor = get_belt_number(belt, key + "_factor", 0.0);
                for (double& x : f) x = s * factor;
            } else if (key.ends_with("~phi") || key.ends_with("~h") || key.ends_with("~w")) {
                const double off = get_belt_number(belt, key + "_off", 0.0);
                const double frq = get_belt_number(belt, key + "_frq", 2.0);
                const bool is_twist = key.ends_with("~phi");
                for (int i = 0; i < n; ++i) {
                    const double angle = 2 * PI * (i + off) * frq / n;
                    f[i] = s * (is_twist ? std::sin(angle) : std::cos(angle));
                }
            } else if (key != "h" && key != "w" && key != "phi") {
                throw std::invalid_argument("the belt key '" + key + "' names no kind of parameter");
            }
            factors.insert_or_assign(key, std::move(f));
        }
        all_factors.push_back(std::move(factors));
    }
    return all_factors;
}

// Vertex k of n sits at azimuth phi_init + 2πk/n, radius w_init and height h_init (defaults 0, 1,
// 1). Each "_init" modulation amplitude then shifts it: cosine for ~h and ~w, sine for ~phi.
std::vector<std::vector<Vec3>> construct_prototype(const BeltRecords& belts) {
    std::vector<std::vector<Vec3>> prototype;
    prototype.reserve(belts.size());
    for (const BeltRecord& belt : belts) {
        const int n = belt.n();
        const double phi_init = get_belt_number(belt, "phi_init", 0.0);
        const double w_init = get_belt_number(belt, "w_init", 1.0);
        const double h_init = get_belt_number(belt, "h_init", 1.0);
        std::vector<Vec3> vertices;
        vertices.reserve(n);
        for (int k = 0; k < n; ++k) {
            double phi = phi_init + 2 * PI * k / n;
            double r = w_init;
            double z = h_init;
            for (const auto& [key, value] : belt) {
                const std::string base = modulation_base_of_init(key);
                if (base.empty()) continue;
                const double amplitude = value.as_number();
                const double off = get_belt_number(belt, base + "_off", 0.0);
                const double frq = get_belt_number(belt, base + "_frq", 2.0);
                // This uses the same angle as derive_belt_factors, so for an unsigned parameter
                // the amplitude times its factor equals this displacement.
                const double angle = (k + off) * frq * 2 * PI / n;
                if (base.ends_with("~h")) {
                    z += amplitude * std::cos(angle);
                } else if (base.ends_with("~w")) {
                    r += amplitude * std::cos(angle);
                } else {
                    phi += amplitude * std::sin(angle);
                }
            }
            vertices.push_back({r * std::cos(phi), r * std::sin(phi), z});
        }
        prototype.push_back(std::move(vertices));
    }
    return prototype;
}

std::vector<std::vector<double>> measure_dihedral_angles(const BeltRecords& belts,
                                                         const std::vector<std::vector<Vec3>>& prototype) {
    std::vector<std::vector<double>> angles;
    angles.reserve(belts.size());
    for (std::size_t b = 0; b < belts.size(); ++b) {
        const std::vector<Vec3>& vertices = prototype[b];
        Vec3 reference = X_AXIS;
        // A belt with w_init 0 lies on the axis and is measured from the x axis. Any other belt is
        // measured from vertex 0's horizontal direction.
        if (get_belt_number(belts[b], "w_init", 1.0) != 0.0) {
            const Vec3 first{vertices[0][0], vertices[0][1], 0.0};
            // A nonzero w_init can still be cancelled at vertex 0, e.g. w_init 1 with ~w_init -1
            // and offset 0 gives r = 0, leaving no direction to measure from.
            if (get_squared_length(first) == 0.0) {
                throw std::invalid_argument("belt " + std::to_string(b + 1) +
                                            " has its first vertex on the axis although its w_init is not 0");
            }
            reference = unit(first);
        }
        std::vector<double> belt_angles;
        belt_angles.reserve(vertices.size());
        for (const Vec3& v : vertices) belt_angles.push_back(get_dihedral_angle(v, reference, Z_AXIS));
        angles.push_back(std::move(belt_angles));
    }
    return angles;
}

// Works in three passes. First, bundle formulas are indexed by the parameter they constrain and by
// their variable. Second, each text-valued belt key records the key under which its unsigned name
// appears. Third, each unconstrained parameter gets an initial value and a class, and each bundle
// variable gets its domain's initial value.
void construct_parameter_dicts(ModelPrecursor& p) {
    for (const auto& [variable, formulas] : p.dict_info.parameter_bundles) {
        std::vector<std::string> constrained;
        for (const auto& [parameter, formula] : formulas) {
            constrained.push_back(parameter);
            p.dict_function_strings_by_constrained_parameter.insert_or_assign(parameter, formula);
        }
        p.dict_constrained_parameters_by_variable.insert_or_assign(variable, std::move(constrained));
    }
    for (const BeltRecord& belt : p.belt_dicts) {
        for (const auto& [key, value] : belt) {
            // If a name appears under several keys or belts, the last one met decides its class
            // and the key initial_value_of reads.
            if (value.is_text()) p.dict_types_by_parameter.insert_or_assign(strip_sign(value.as_text()), key);
        }
    }
    std::array<std::vector<std::string>, 5> by_class;
    for (const auto& [parameter, key] : p.dict_types_by_parameter) {
        // Parameters set by a bundle formula get no initial value and no class list here.
        if (p.dict_function_strings_by_constrained_parameter.contains(parameter)) continue;
        const ParameterClass type = to_parameter_class(key);
        p.dict_parameter_values.insert_or_assign(parameter, initial_value_of(p, parameter, key));
        by_class[static_cast<int>(type)].push_back(parameter);
    }
    for (const auto& [variable, formulas] : p.dict_info.parameter_bundles) {
        const BundleDomain* domain = p.dict_info.bundle_domains.find_value(variable);
        if (domain == nullptr) throw std::invalid_argument("the bundle variable '" + variable + "' has no domain");
        by_class[static_cast<int>(ParameterClass::b)].push_back(variable);
        p.dict_parameter_values.insert_or_assign(variable, domain->initial);
    }
    for (const ParameterClass type : PARAMETER_CLASSES) {
        auto& names = by_class[static_cast<int>(type)];
        // Only non-empty classes are entered, in PARAMETER_CLASSES order.
        if (!names.empty()) p.dict_parameters_by_type.insert_or_assign(parameter_class_name(type), std::move(names));
    }
}

// phi and bundle parameters are always iterative. A scale parameter is iterative when any vertex
// of a belt it scales lies outside the length range 1 ± 1e-5.
void compile_non_analytic_params(ModelPrecursor& p) {
    for (const auto& [type, names] : p.dict_parameters_by_type) {
        for (const std::string& parameter : names) {
            bool is_iterative = false;
            if (type == "phi" || type == "b") {
                is_iterative = true;
            } else if (type == "sc") {
                for (std::size_t b = 0; b < p.belt_dicts.size() && !is_iterative; ++b) {
                    if (get_belt_text(p.belt_dicts[b], "sc") != parameter) continue;
                    for (const Vec3& v : p.prototype[b]) {
                        const double length = get_length(v);
                        if (!(length > 0.99999 && length < 1.00001)) is_iterative = true;
                    }
                }
            } else {
                // Unequal factor magnitudes leave no plain weighted mean as the least-squares update.
                const std::string& key = p.dict_types_by_parameter.at(parameter);
                std::vector<double> magnitudes;
                for (const auto& factors : p.belt_factors) {
                    const std::vector<double>* f = factors.find_value(key);
                    if (f == nullptr) continue;
                    for (const double x : *f) {
                        if (x == 0.0) continue;
                        if (std::find(magnitudes.begin(), magnitudes.end(), std::abs(x)) == magnitudes.end()) {
                            magnitudes.push_back(std::abs(x));
                        }
                    }
                }
                // The comparison is exact, so the factor magnitudes must match exactly. Example:
                // ~h with n = 4, frq 2 gives factors 1, -1, 1, -1, one magnitude, so it is
                // analytic. With n = 3, frq 2 the factors are 1, -0.5, -0.5, two magnitudes, so it
                // is iterative.
                is_iterative = magnitudes.size() > 1;
            }
            if (is_iterative) p.set_parameters_to_compute_iteratively.insert(parameter);
        }
    }
}

// Belt c is paired with belt n-1-c. For each pair, vertex counts, the magnitudes of the listed
// initial numbers (to within 0.001) and which parameter keys are present must all agree.
int get_required_perspectives(const BeltRecords& belts) {
    const std::size_t n_belts = belts.size();
    // An odd count has a middle belt paired with itself, which must sit at h_init 0. Missing
    // h_init defaults to 1 and so returns 2. An empty belt list returns 1.
    if (n_belts % 2 == 1 && get_belt_number(belts[n_belts / 2], "h_init", 1.0) != 0.0) return 2;
    for (std::size_t c = 0; c < n_belts / 2; ++c) {
        const BeltRecord& belt = belts[c];
        const BeltRecord& counterpart = belts[n_belts - 1 - c];
        if (belt.n() != counterpart.n()) return 2;
        for (const char* key : {"h_init", "w_init", "~h_init", "~w_init", "~phi_init"}) {
            const double a = std::abs(get_belt_number(belt, key, 0.0));
            const double b = std::abs(get_belt_number(counterpart, key, 0.0));
            // Signs are ignored: h_init 0.5 and -0.5 count as equal.
            if (std::abs(a - b) > 0.001) return 2;
        }
        for (const char* key : {"h", "w", "phi", "~h", "~w", "~phi", "sc", ">h", ">w"}) {
            if (belt.has(key) != counterpart.has(key)) return 2;
        }
    }
    return 1;
}

bool opposite_belts_have_equal_sizes(const BeltRecords& belts) {
    const std::size_t n_belts = belts.size();
    for (std::size_t c = 0; c < n_belts / 2; ++c) {
        if (belts[c].n() != belts[n_belts - 1 - c].n()) return false;
    }
    return true;
}

// Returns 1 if every belt has one vertex, 2 if the model is chiral, and 1 if off-axis belts differ
// in vertex count. Otherwise it is the largest whole n/frq above 2 over all modulation keys, else
// 1. Example: 12 vertices with frq 2 gives 6, frq 4 gives 3, and frq 5 gives trunc(2.4) = 2, which
// is not above 2.
int get_ambiguity(const BeltRecords& belts, bool is_chiral) {
    if (std::all_of(belts.begin(), belts.end(), [](const BeltRecord& belt) { return belt.n() == 1; })) return 1;
    if (is_chiral) return 2;
    int ring_size = 0;
    for (const BeltRecord& belt : belts) {
        if (get_belt_number(belt, "w_init", 1.0) == 0.0) continue;
        if (ring_size != 0 && belt.n() != ring_size) return 1;
        ring_size = belt.n();
    }
    int ambiguity = 1;
    for (const BeltRecord& belt : belts) {
        for (const std::string key : {"~phi", "~w", "~h"}) {
            if (!belt.has(key)) continue;
            const double frq = get_belt_number(belt, key + "_frq", 2.0);
            // Skipping frq 0 avoids dividing by zero.
            if (frq == 0.0) continue;
            const double q = std::trunc(belt.n() / frq);
            if (q > 2 && q > ambiguity) ambiguity = static_cast<int>(q);
        }
    }
    return ambiguity;
}

// A chiral base yields two versions, the unchanged records tagged "[dextro]" and a mirrored copy
// tagged "[laevo]", each taking the base's attributes. Otherwise it yields base.ambiguity copies,
// so none when the ambiguity is 0. Synonyms are dropped in every version.
std::vector<ModelPrecursor> get_degenerate_versions(const ModelPrecursor& base) {
    std::vector<ModelPrecursor> versions;
    const auto keys_of = [](const BeltRecord& belt) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : belt) keys.push_back(key);
        return keys;
    };
    if (base.dict_info.chiral) {
        ModelRecord dextro{base.name, base.dict_info, base.belt_dicts, {}};
        ModelRecord laevo = dextro;
        // The mirror image through the xz plane, with the vertices renumbered.
        for (BeltRecord& belt : laevo.belts) {
            // Negating phi_init and each offset turns angle (k+off) into the negative of vertex
            // -k's angle. Example: off 0.5 makes vertex 1 use 1 - 0.5 = -(-1 + 0.5).
            belt.set("phi_init", -get_belt_number(belt, "phi_init", 0.0));
            for (const std::string& key : keys_of(belt)) {
                if (key.ends_with("_off")) belt.set(key, -belt.at(key).as_number());
            }
        }
        versions.emplace_back(dextro, 1, "[dextro]", true);
        versions.back().inherit_attributes(base);
        versions.emplace_back(laevo, 1, "[laevo]", true);
        versions.back().inherit_attributes(base);
        return versions;
    }
    versions.reserve(base.ambiguity);
    for (int k = 0; k < base.ambiguity; ++k) {
        ModelRecord shifted{base.name, base.dict_info, base.belt_dicts, {}};
        for (BeltRecord& belt : shifted.belts) {
            for (const std::string& key : keys_of(belt)) {
                // Adding k to each stored offset moves the modulation pattern by k vertices;
                // offsets the belt does not store stay unchanged.
                if (key.ends_with("_off")) belt.set(key, belt.at(key).as_number() + k);
            }
        }
        versions.emplace_back(shifted, 1);
    }
    return versions;
}

}  // namespace morphalyst
