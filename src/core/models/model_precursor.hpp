#pragma once
// Everything fitting needs from one model record that does not depend on the atoms: the
// completed belts, prototype vertices, per-vertex parameter factors, azimuths, free and
// constrained parameters with initial values, and the versions that are actually fitted
// (both hands of a chiral model, phase-shifted copies of a modulated one).
// A precursor is complete when its constructor returns and read-only afterwards.

#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/models/math_expression.hpp"
#include "core/base/vector_types.hpp"
#include "library/model_record.hpp"
#include "library/ordered_map.hpp"

namespace morphalyst {

// A model record from which no precursor can be built (only custom models can be such).
class InvalidModel : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The classes of parameters, in the order in which a fit cycle adjusts them after twists.
enum class ParameterClass { sc, h, w, phi, b };
inline constexpr std::array<ParameterClass, 5> PARAMETER_CLASSES{ParameterClass::sc, ParameterClass::h, ParameterClass::w,
                                                                 ParameterClass::phi, ParameterClass::b};
const char* parameter_class_name(ParameterClass type);
// The class of a belt key ("~~phi" -> phi, ">h" -> h); throws std::invalid_argument for a key
// that names no kind of parameter.
ParameterClass to_parameter_class(const std::string& key);

// How one parameter moves the model: the flat indices of the vertices of the belts that carry
// it (belt order, then vertex order) with the factor of each (the "-" sign included; empty for
// scale parameters). Built once per precursor so that fits never look names up in their cycles.
struct ParameterLayout {
    std::string name;
    std::string key;  // the belt key it stands under
    ParameterClass type = ParameterClass::h;
    int value_index = -1;  // slot in the precursor's parameter order; -1 for a constrained one
    bool is_iterative = false;
    std::vector<int> belts;
    std::vector<int> vertices;
    std::vector<double> factors;
    // Height modulations and second-order heights move away from their belt's own height: per
    // vertex, the slot of the belt's `h` parameter (-1: none) and its sign.
    std::vector<int> base_slots;
    std::vector<double> base_signs;
};

// A bundle variable with its domain and the constrained parameters that follow it.
struct BundleLayout {
    std::string variable;
    int value_index = -1;
    double lower = 0.0;
    double upper = 0.0;
    std::vector<ParameterLayout> constrained;
    std::vector<MathExpression> formulas;  // one per constrained parameter, same order
};

class ModelPrecursor {
public:
    // Full preparation, with the ambiguity worked out and the fitted versions built.
    explicit ModelPrecursor(const ModelRecord& model);
    // Full preparation of one version: given ambiguity, no versions of its own.
    ModelPrecursor(const ModelRecord& model, int given_ambiguity);
    // A version whose belts are already complete: only the prototype is built; the rest comes
    // from the base precursor through inherit_attributes.
    ModelPrecursor(const ModelRecord& model, int given_ambiguity, const std::string& suffix, bool is_complete);

    // Takes over the derived data of another precursor (the base of a chiral version).
    void inherit_attributes(const ModelPrecursor& other);

    // Value of a free parameter or bundle variable by name; throws std::out_of_range.
    double get_initial_value(const std::string& parameter) const;
    int get_n_vertices() const { return n_vertices; }
    std::vector<int> get_belt_lengths() const;
    // The prototype flattened belt by belt.
    std::vector<Vec3> get_flat_prototype() const;

    std::string name;
    std::string chiral_suffix;
    std::string full_name;
    InfoRecord dict_info;
    BeltRecords belt_dicts;
    int ambiguity = 1;
    std::vector<ModelPrecursor> degenerate_versions;
    // Per belt: key type -> one factor per vertex.
    std::vector<OrderedMap<std::string, std::vector<double>>> belt_factors;
    std::vector<std::vector<Vec3>> prototype;
    std::vector<std::vector<double>> dihedral_angles;
    OrderedMap<std::string, std::string> dict_types_by_parameter;
    // Free parameters by class, keys in the order "sc", "h", "w", "phi", "b"; only classes
    // that have parameters appear.
    OrderedMap<std::string, std::vector<std::string>> dict_parameters_by_type;
    OrderedMap<std::string, double> dict_parameter_values;
    OrderedMap<std::string, std::string> dict_function_strings_by_constrained_parameter;
    OrderedMap<std::string, std::vector<std::string>> dict_constrained_parameters_by_variable;
    std::set<std::string> set_parameters_to_compute_iteratively;
    int n_required_perspectives = 1;
    bool has_pseudo_horizontal_mirror = false;

    // Flat working form for fits. Vertex v of belt b has flat index belt_offsets[b] + v.
    int n_vertices = 0;
    std::vector<int> belt_offsets;
    std::vector<int> vertex_belts;  // the belt of each flat vertex
    // Names of dict_parameter_values in order, then the auxiliary quantities of the bundles:
    // the variable slots of the bundle formulas and of a fit's parameter values.
    std::vector<std::string> value_names;
    std::vector<double> initial_values;  // same order as value_names (auxiliaries 0.0)
    std::vector<ParameterLayout> parameter_layouts;  // free parameters of classes sc, h, w, phi in that order
    std::vector<BundleLayout> bundle_layouts;
    // Auxiliary quantities of the bundles: target slot and formula, evaluated in stored order.
    std::vector<std::pair<int, MathExpression>> aux_formulas;
    std::vector<int> belt_scale_slots;  // per belt: slot of its `sc` parameter, or -1

private:
    void prepare(const ModelRecord& model, bool compute_versions);
    void build_flat_layout();
    void build_parameter_layouts();
};

// The precursor of ZERO_MODEL_DATA: no belts, empty prototype.
const ModelPrecursor& ZERO_PRECURSOR();

// Cuts a flat sequence into consecutive pieces of the given lengths; surplus elements are
// dropped, a short sequence gives short or empty pieces.
std::vector<std::vector<int>> unflatten_belt_map(const std::vector<int>& flat, const std::vector<int>& belt_lengths);

}  // namespace morphalyst
