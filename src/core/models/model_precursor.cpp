/*
 * Builds a ModelPrecursor from a model record and turns its named parameters into the index-based
 * layouts that fits use. Full preparation runs in a fixed order: it completes the belts, derives
 * the factors, the prototype and the dihedral angles, fills the parameter dictionaries, and then
 * builds the flat layout and the parameter layouts. The constructor for complete belts builds only
 * the prototype and the flat layout and leaves the rest to inherit_attributes. Every layout refers
 * to values by slot in value_names and to vertices by flat index, so build_flat_layout must run
 * before build_parameter_layouts.
 */
#include "core/models/model_precursor.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/models/belt_completion.hpp"
#include "core/models/model_variables.hpp"
#include "core/models/precursor_steps.hpp"
#include "library/model_tables.hpp"

namespace morphalyst {

// The final return is reached only for a value outside the five enumerators.
const char* parameter_class_name(ParameterClass type) {
    switch (type) {
        case ParameterClass::sc: return "sc";
        case ParameterClass::h: return "h";
        case ParameterClass::w: return "w";
        case ParameterClass::phi: return "phi";
        case ParameterClass::b: return "b";
    }
    return "";
}

// Only the four belt classes sc, h, w and phi are matched after get_parameter_class strips the
// key; "b" and any other bare class throws.
ParameterClass to_parameter_class(const std::string& key) {
    const std::string bare = get_parameter_class(key);
    if (bare == "sc") return ParameterClass::sc;
    if (bare == "h") return ParameterClass::h;
    if (bare == "w") return ParameterClass::w;
    if (bare == "phi") return ParameterClass::phi;
    throw std::invalid_argument("the belt key '" + key + "' names no kind of parameter");
}

// With compute_versions set, the ambiguity is computed from the belts and the chirality, and
// degenerate_versions is filled.
ModelPrecursor::ModelPrecursor(const ModelRecord& model) { prepare(model, true); }

// The ambiguity from the initializer survives because prepare(…, false) neither recomputes it nor
// builds versions.
ModelPrecursor::ModelPrecursor(const ModelRecord& model, int given_ambiguity) : ambiguity(given_ambiguity) {
    prepare(model, false);
}

ModelPrecursor::ModelPrecursor(const ModelRecord& model, int given_ambiguity, const std::string& suffix,
                               bool is_complete)
    : chiral_suffix(suffix), ambiguity(given_ambiguity) {
    // chiral_suffix is set in the initializer list, so full_name built by prepare already carries
    // it.
    if (!is_complete) {
        prepare(model, false);
        return;
    }
    // complete_belt_dicts is skipped here, so belt_factors, the parameter dictionaries and the
    // parameter layouts stay empty until inherit_attributes copies them.
    name = model.name;
    full_name = name + chiral_suffix;
    dict_info = model.info;
    belt_dicts = model.belts;
    try {
        prototype = construct_prototype(belt_dicts);
    } catch (const std::exception& error) {
        throw InvalidModel("The model \"" + name + "\" cannot be built: " + error.what());
    }
    build_flat_layout();
}

void ModelPrecursor::prepare(const ModelRecord& model, bool compute_versions) {
    name = model.name;
    full_name = name + chiral_suffix;
    dict_info = model.info;
    belt_dicts = model.belts;
    try {
        // A belt with a vertex count below 1 is rejected before completion, which would otherwise
        // work on an empty belt; the message counts belts from 1.
        for (std::size_t b = 0; b < belt_dicts.size(); ++b) {
            if (belt_dicts[b].n() < 1) {
                throw std::invalid_argument("belt " + std::to_string(b + 1) + " has no vertices");
            }
        }
        // Completion comes first because the factors, the prototype, the angles and the parameters
        // are all derived from the completed belts.
        complete_belt_dicts(belt_dicts);
        belt_factors = derive_belt_factors(belt_dicts);
        prototype = construct_prototype(belt_dicts);
        dihedral_angles = measure_dihedral_angles(belt_dicts, prototype);
        construct_parameter_dicts(*this);
        compile_non_analytic_params(*this);
        n_required_perspectives = get_required_perspectives(belt_dicts);
        // The flag is set only when exactly two perspectives are needed and the opposite belts
        // have equal sizes.
        has_pseudo_horizontal_mirror = n_required_perspectives == 2 && opposite_belts_have_equal_sizes(belt_dicts);
        // The flat layout must exist before build_parameter_layouts, which reads belt_offsets.
        build_flat_layout();
        build_parameter_layouts();
        if (compute_versions) ambiguity = get_ambiguity(belt_dicts, dict_info.chiral);
    } catch (const InvalidModel&) {
        throw;
    } catch (const std::exception& error) {
        throw InvalidModel("The model \"" + name + "\" cannot be built: " + error.what());
    }
    // Versions are built outside the try, from the finished precursor; an error there is not
    // turned into InvalidModel.
    if (compute_versions) degenerate_versions = get_degenerate_versions(*this);
}

// Name, belts, prototype, flat layout, dict_info and ambiguity stay this precursor's own. The
// copied layouts hold the other precursor's flat vertex indices, so they fit only where the belt
// sizes are the same.
void ModelPrecursor::inherit_attributes(const ModelPrecursor& other) {
    n_required_perspectives = other.n_required_perspectives;
    // A mirror image keeps its belt sizes and heights, so the flag holds for it as well.
    has_pseudo_horizontal_mirror = other.has_pseudo_horizontal_mirror;
    set_parameters_to_compute_iteratively = other.set_parameters_to_compute_iteratively;
    belt_factors = other.belt_factors;
    dihedral_angles = other.dihedral_angles;
    dict_parameters_by_type = other.dict_parameters_by_type;
    dict_types_by_parameter = other.dict_types_by_parameter;
    dict_parameter_values = other.dict_parameter_values;
    dict_constrained_parameters_by_variable = other.dict_constrained_parameters_by_variable;
    dict_function_strings_by_constrained_parameter = other.dict_function_strings_by_constrained_parameter;
    value_names = other.value_names;
    initial_values = other.initial_values;
    parameter_layouts = other.parameter_layouts;
    bundle_layouts = other.bundle_layouts;
    aux_formulas = other.aux_formulas;
    belt_scale_slots = other.belt_scale_slots;
}

// Only names in dict_parameter_values are found here; the auxiliary slots that follow them in
// value_names are not.
double ModelPrecursor::get_initial_value(const std::string& parameter) const {
    const double* value = dict_parameter_values.find_value(parameter);
    if (value == nullptr) throw std::out_of_range("the model \"" + name + "\" has no parameter '" + parameter + "'");
    return *value;
}

// The lengths are read from the prototype, so they match the flat indices of build_flat_layout.
std::vector<int> ModelPrecursor::get_belt_lengths() const {
    std::vector<int> lengths;
    lengths.reserve(prototype.size());
    for (const auto& belt : prototype) lengths.push_back(static_cast<int>(belt.size()));
    return lengths;
}

std::vector<Vec3> ModelPrecursor::get_flat_prototype() const {
    std::vector<Vec3> flat;
    flat.reserve(n_vertices);
    for (const auto& belt : prototype) flat.insert(flat.end(), belt.begin(), belt.end());
    return flat;
}

// Example: belts of 3, 4 and 1 vertices give belt_offsets {0, 3, 7}, n_vertices 8 and vertex_belts
// {0,0,0,1,1,1,1,2}.
void ModelPrecursor::build_flat_layout() {
    belt_offsets.clear();
    vertex_belts.clear();
    n_vertices = 0;
    for (std::size_t b = 0; b < prototype.size(); ++b) {
        belt_offsets.push_back(n_vertices);
        n_vertices += static_cast<int>(prototype[b].size());
        vertex_belts.insert(vertex_belts.end(), prototype[b].size(), static_cast<int>(b));
    }
}

// Slots come from dict_parameter_values in order, then from each bundle auxiliary not already
// named. Example: parameters h1, w1 and an auxiliary t give slots 0, 1 and 2, with t starting at
// 0.0.
void ModelPrecursor::build_parameter_layouts() {
    value_names.clear();
    initial_values.clear();
    for (const auto& [parameter, value] : dict_parameter_values) {
        value_names.push_back(parameter);
        initial_values.push_back(value);
    }
    for (const auto& [aux, formula] : dict_info.bundle_aux) {
        // An auxiliary that shares a parameter's name reuses that slot instead of getting a second
        // one.
        if (std::find(value_names.begin(), value_names.end(), aux) == value_names.end()) {
            value_names.push_back(aux);
            initial_values.push_back(0.0);
        }
    }
    // A linear search that returns -1 for a name without a slot, for example a constrained
    // parameter.
    const auto slot_of = [&](const std::string& parameter) {
        const auto found = std::find(value_names.begin(), value_names.end(), parameter);
        return found == value_names.end() ? -1 : static_cast<int>(found - value_names.begin());
    };

    // The vertices and factors of a parameter standing under `key` (scale parameters: exact name only).
    const auto layout_of = [&](const std::string& parameter, const std::string& key) {
        ParameterLayout layout;
        layout.name = parameter;
        layout.key = key;
        layout.value_index = slot_of(parameter);
        layout.is_iterative = set_parameters_to_compute_iteratively.contains(parameter);
        if (key.empty()) return layout;  // a constrained parameter that stands in no belt
        layout.type = to_parameter_class(key);
        for (std::size_t b = 0; b < belt_dicts.size(); ++b) {
            const std::string& carried = get_belt_text(belt_dicts[b], key);
            // A scale parameter must appear as the exact belt text; other classes match after
            // strip_sign, so a belt holding "-h1" carries h1, and the sign comes through the
            // factors.
            const bool carries = layout.type == ParameterClass::sc ? carried == parameter : strip_sign(carried) == parameter;
            if (!carries) continue;
            layout.belts.push_back(static_cast<int>(b));
            // With no factors stored under the key, layout.factors stays empty while vertices are
            // still listed.
            const std::vector<double>* factors = belt_factors[b].find_value(key);
            const bool moves_from_base = layout.type == ParameterClass::h && (key.starts_with('~') || key.starts_with('>'));
            const std::string& base = get_belt_text(belt_dicts[b], "h");
            for (int v = 0; v < static_cast<int>(prototype[b].size()); ++v) {
                layout.vertices.push_back(belt_offsets[b] + v);
                if (factors != nullptr) layout.factors.push_back((*factors)[v]);
                if (moves_from_base) {
                    // For each vertex the slot of the belt's own h parameter is recorded, or -1
                    // when the belt has none; a leading '-' on that text gives sign -1.
                    layout.base_slots.push_back(base.empty() ? -1 : slot_of(strip_sign(base)));
                    layout.base_signs.push_back(base.starts_with('-') ? -1.0 : 1.0);
                }
            }
        }
        return layout;
    };

    parameter_layouts.clear();
    // Class "b" is not in this list, so its parameters get no layout. at() throws for a listed
    // parameter that has no entry in dict_types_by_parameter.
    for (const char* type : {"sc", "h", "w", "phi"}) {
        const auto* names = dict_parameters_by_type.find_value(type);
        if (names == nullptr) continue;
        for (const std::string& parameter : *names) {
            parameter_layouts.push_back(layout_of(parameter, dict_types_by_parameter.at(parameter)));
        }
    }

    // Each formula is parsed once here; fits evaluate it by slot.
    aux_formulas.clear();
    // Parsing needs the finished value_names, so the formulas are compiled after every slot
    // exists, in bundle_aux order.
    for (const auto& [aux, formula] : dict_info.bundle_aux) {
        aux_formulas.emplace_back(slot_of(aux), MathExpression(formula, value_names));
    }
    bundle_layouts.clear();
    // at() throws when a bundle variable has no domain or a constrained parameter has no formula.
    // A parameter without a belt key gets an empty key and so a layout with no vertices.
    for (const auto& [variable, constrained] : dict_constrained_parameters_by_variable) {
        BundleLayout bundle;
        bundle.variable = variable;
        bundle.value_index = slot_of(variable);
        const BundleDomain& domain = dict_info.bundle_domains.at(variable);
        bundle.lower = domain.minimum;
        bundle.upper = domain.maximum;
        const FormulaMap& formulas = dict_info.parameter_bundles.at(variable);
        for (const std::string& parameter : constrained) {
            const std::string* key = dict_types_by_parameter.find_value(parameter);
            bundle.constrained.push_back(layout_of(parameter, key ? *key : std::string()));
            bundle.formulas.emplace_back(formulas.at(parameter), value_names);
        }
        bundle_layouts.push_back(std::move(bundle));
    }

    // Belts without an sc text, or whose scale name has no slot, keep -1.
    belt_scale_slots.assign(belt_dicts.size(), -1);
    for (std::size_t b = 0; b < belt_dicts.size(); ++b) {
        const std::string& scale_parameter = get_belt_text(belt_dicts[b], "sc");
        if (!scale_parameter.empty()) belt_scale_slots[b] = slot_of(scale_parameter);
    }
}

// Built once on the first call as a function-local static, with the complete-belts constructor, so
// no completion runs on the empty record.
const ModelPrecursor& ZERO_PRECURSOR() {
    static const ModelPrecursor zero(ZERO_MODEL_DATA(), 1, "", true);
    return zero;
}

// Example: flat {5,6,7,8,9} with lengths {2,2} gives {{5,6},{7,8}} and drops 9; with lengths {4,3}
// it gives {{5,6,7,8},{9}}. A negative length counts as 0.
std::vector<std::vector<int>> unflatten_belt_map(const std::vector<int>& flat, const std::vector<int>& belt_lengths) {
    std::vector<std::vector<int>> pieces;
    pieces.reserve(belt_lengths.size());
    std::size_t start = 0;
    for (const int length : belt_lengths) {
        const std::size_t begin = std::min(start, flat.size());
        const std::size_t end = std::min(start + static_cast<std::size_t>(std::max(length, 0)), flat.size());
        pieces.emplace_back(flat.begin() + begin, flat.begin() + end);
        start += static_cast<std::size_t>(std::max(length, 0));
    }
    return pieces;
}

}  // namespace morphalyst
