/*
 * Holds one model fitted to one pairing of real vectors with model vertices, and handles its
 * bookkeeping. The model vertices, real vectors and map indices are kept flat, belt by belt, so
 * index i in each of them is the same vertex. The precursor's belt offsets cut these arrays back
 * into belts. Construction and restart fill the arrays, and check_sizes validates them and decides
 * whether the central atom is retrofitted. measure_delta and round_out_model turn the vertices
 * into delta, the taxed delta and the reported parameter values. copy, with_pairing and
 * with_pairing_from_prototype derive new fits, and every fit on a thread shares one thread-local
 * Scratch.
 */
#include "core/fitting/model_fit.hpp"

#include <cmath>
#include <stdexcept>

#include "core/base/text_forms.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {

// The members are initialised before the body runs, so take_pairing and take_prototype can already
// read precursor_. check_sizes runs last, so vertices or values passed in options that do not
// match the model throw std::invalid_argument.
ModelFit::ModelFit(const FitEnvironment& environment, const ModelPrecursor& precursor,
                   const std::vector<std::vector<Vec3>>& belts_real, const std::vector<std::vector<int>>& map_belts,
                   Options options)
    : environment_(&environment),
      precursor_(&precursor),
      parent_model_(options.parent_model),
      warnings_(options.warnings ? std::move(options.warnings) : std::make_shared<std::vector<Warning>>()),
      model_axis_(options.model_axis),
      delta_(options.delta),
      delta_taxed_(options.delta_taxed) {
    take_pairing(belts_real, map_belts);
    // Vertices passed in options are taken as they are; only their count is checked, against the
    // real vectors, in check_sizes.
    if (options.model_vertices.empty()) {
        take_prototype();
    } else {
        model_ = std::move(options.model_vertices);
    }
    // An empty value list means a copy of the precursor's initial values; a non-empty one is moved
    // in.
    values_ = options.parameter_values.empty() ? precursor.initial_values : std::move(options.parameter_values);
    check_sizes();
}

// Keeps the environment, so only the same arrangement can be refitted. Every other piece of state
// is set as the constructor would set it without options.
void ModelFit::restart(const ModelPrecursor& precursor, const std::vector<std::vector<Vec3>>& belts_real,
                       const std::vector<std::vector<int>>& map_belts, const ModelFit* parent_model) {
    precursor_ = &precursor;
    parent_model_ = parent_model;
    // A use count of one means no copy of this fit shares the warning sequence, so it can be
    // cleared in place. Otherwise a new sequence is made, so the fits made by copy() keep their
    // warnings.
    if (warnings_.use_count() == 1) {
        warnings_->clear();
    } else {
        warnings_ = std::make_shared<std::vector<Warning>>();
    }
    take_pairing(belts_real, map_belts);
    take_prototype();
    // assign reuses the storage values_ already has, which is the point of restarting in place.
    values_.assign(precursor.initial_values.begin(), precursor.initial_values.end());
    constrained_values_ = {};
    model_axis_ = ZERO_VEC;
    delta_ = INF;
    delta_taxed_ = INF;
    loop_count_ = 0;
    is_degenerate_ = false;
    check_sizes();
}

// Both belt counts are checked before anything changes. A belt whose size is wrong throws after
// real_ and map_ were cleared, so they then hold only the earlier belts.
void ModelFit::take_pairing(const std::vector<std::vector<Vec3>>& belts_real, const std::vector<std::vector<int>>& map_belts) {
    const ModelPrecursor& precursor = *precursor_;
    const std::size_t n_belts = precursor.prototype.size();
    if (belts_real.size() != n_belts || map_belts.size() != n_belts) {
        throw std::invalid_argument("the model \"" + precursor.full_name + "\" has " + std::to_string(n_belts) +
                                    " belts, but the fit was given " + std::to_string(belts_real.size()) +
                                    " belts of vectors and " + std::to_string(map_belts.size()) + " of indices");
    }
    real_.clear();
    map_.clear();
    real_.reserve(static_cast<std::size_t>(precursor.n_vertices));
    map_.reserve(static_cast<std::size_t>(precursor.n_vertices));
    for (std::size_t b = 0; b < n_belts; ++b) {
        const std::size_t n = precursor.prototype[b].size();
        if (belts_real[b].size() != n || map_belts[b].size() != n) {
            throw std::invalid_argument("belt " + std::to_string(b + 1) + " of the model \"" + precursor.full_name +
                                        "\" has " + std::to_string(n) + " vertices, but the fit was given " +
                                        std::to_string(belts_real[b].size()) + " vectors and " +
                                        std::to_string(map_belts[b].size()) + " indices for it");
        }
        // Concatenating in belt order keeps real_ and map_ aligned with the flat model from
        // take_prototype.
        real_.insert(real_.end(), belts_real[b].begin(), belts_real[b].end());
        map_.insert(map_.end(), map_belts[b].begin(), map_belts[b].end());
    }
}

void ModelFit::take_prototype() {
    model_.clear();
    for (const auto& belt : precursor_->prototype) model_.insert(model_.end(), belt.begin(), belt.end());
}

// With the retrofit flag set, measure_delta adds the squared centroid-to-central-atom vector and
// round_out_model shifts the real vectors by the centring correction.
void ModelFit::check_sizes() {
    const ModelPrecursor& precursor = *precursor_;
    if (model_.size() != real_.size() || values_.size() != precursor.value_names.size()) {
        throw std::invalid_argument("the vertices or parameter values given to a fit of \"" + precursor.full_name +
                                    "\" do not match the model");
    }
    central_atom_is_retrofitted_ =
        environment_->fits_single_central_atom && !precursor.dict_info.central_atom_is_assigned;
}

// A function-local thread_local gives each thread one Scratch, which every fit on that thread
// shares. A step clears the buffers it uses before filling them.
ModelFit::Scratch& ModelFit::scratch() {
    thread_local Scratch buffers;
    return buffers;
}

// Setting delta to INF makes is_true false and makes later measure_delta calls return INF
// unchanged.
void ModelFit::end_as_degenerate() {
    is_degenerate_ = true;
    delta_ = INF;
}

void ModelFit::add_warning(WarningKey key, const std::string& detail) {
    warnings_->push_back({key, environment_->warning_context + detail});
}

std::string ModelFit::adjusted_name() const {
    if (precursor_->dict_info.chiral && environment_->is_racemic) return precursor_->name + "[racemic]";
    return precursor_->full_name;
}

// Sums over the flat arrays; check_sizes has made model_ and real_ the same length.
double ModelFit::get_squared_belt_deviations() const {
    double sum = 0.0;
    for (std::size_t i = 0; i < model_.size(); ++i) sum += get_squared_distance(model_[i], real_[i]);
    return sum;
}

double ModelFit::measure_delta() {
    if (is_degenerate_) return delta_;
    double deviations = get_squared_belt_deviations();
    if (central_atom_is_retrofitted_) deviations += get_squared_length(environment_->vec_from_centroid_to_central_atom);
    // For example, deviations 0.04 over a total of 4.0 give sqrt(0.01) = 0.1, so delta is 10.
    delta_ = 100.0 * std::sqrt(deviations / environment_->total_squared_distances_from_centroid);
    // Atoms all at their centroid or non-finite vectors leave no distortion to measure.
    if (std::isnan(delta_)) end_as_degenerate();
    return delta_;
}

void ModelFit::correct_centering() {
    for (Vec3& v : real_) v = diff(v, environment_->vec_to_correct_centering);
}

void ModelFit::evaluate_aux_formulas(std::vector<double>& working) const {
    for (const auto& [slot, formula] : precursor_->aux_formulas) working[slot] = formula.evaluate(working);
}

void ModelFit::round_out_model() {
    // The warning is added only when exactly ten cycles have run, and it reports the next cycle,
    // 11.
    if (loop_count_ == 10) {
        add_warning(WarningKey::slow_convergence, " | model: " + name() + " | cycle: " + std::to_string(loop_count_ + 1) +
                                                      " | delta: " + rounded_string(delta_, 3));
    }
    // The centring correction moves the real vectors, so delta is measured again before it is
    // taxed.
    if (central_atom_is_retrofitted_ && !is_degenerate_) {
        correct_centering();
        measure_delta();
    }
    // For example, delta 2.0 with 3 variables and a tax of 0.1 gives a taxed delta of 2.3.
    delta_taxed_ = delta_ + n_variables() * environment_->variable_tax;

    // Twists are reported relative to the reference twist; the vertices stay where they are.
    const auto& names = precursor_->value_names;
    // Every value named "phi*" acts as a reference. For example, phi* = 0.3 and phi1 = 0.5 become
    // 0 and 0.2. The bundle formulas below then see the relative twists.
    for (std::size_t star = 0; star < names.size(); ++star) {
        if (names[star] != "phi*") continue;
        const double reference = values_[star];
        for (const ParameterLayout& layout : precursor_->parameter_layouts) {
            if (layout.type == ParameterClass::phi && layout.name != "phi*") values_[layout.value_index] -= reference;
        }
        values_[star] = 0.0;
    }

    if (precursor_->bundle_layouts.empty()) return;
    // The auxiliary formulas write into a working copy, so values_ keeps only the stored
    // parameters. insert_or_assign overwrites the constrained values of an earlier call.
    std::vector<double> working = values_;
    evaluate_aux_formulas(working);
    for (const BundleLayout& bundle : precursor_->bundle_layouts) {
        for (std::size_t i = 0; i < bundle.constrained.size(); ++i) {
            constrained_values_.insert_or_assign(bundle.constrained[i].name, bundle.formulas[i].evaluate(working));
        }
    }
}

// Goes through the constructor, so sizes are checked again and the retrofit flag is recomputed.
// The loop count and degenerate flag start at zero and false.
ModelFit ModelFit::copy() const {
    Options options;
    options.parameter_values = values_;
    options.parent_model = parent_model_;
    options.warnings = warnings_;
    options.model_axis = model_axis_;
    options.model_vertices = model_;
    options.delta = delta_;
    options.delta_taxed = delta_taxed_;
    return ModelFit(*environment_, *precursor_, belts_real(), map_belts(), std::move(options));
}

// The length check comes first. A bad index throws while only the local copy has changed, so *this
// is untouched.
ModelFit ModelFit::with_pairing(std::span<const Vec3> vectors, std::span<const int> map) const {
    if (map.size() != map_.size()) {
        throw std::invalid_argument("a pairing of " + std::to_string(map.size()) + " vectors was given to a fit of \"" +
                                    full_name() + "\", which has " + std::to_string(map_.size()) + " vertices");
    }
    ModelFit fit(*this);
    for (std::size_t i = 0; i < map.size(); ++i) {
        const int index = map[i];
        if (index < 0 || static_cast<std::size_t>(index) >= vectors.size()) {
            throw std::invalid_argument("a pairing given to a fit of \"" + full_name() + "\" names vector " +
                                        std::to_string(index) + " of " + std::to_string(vectors.size()));
        }
        fit.real_[i] = vectors[static_cast<std::size_t>(index)];
        fit.map_[i] = index;
    }
    // The derived fit gets its own warning sequence instead of sharing the source's.
    fit.warnings_ = std::make_shared<std::vector<Warning>>();
    fit.constrained_values_ = {};
    fit.delta_ = INF;
    fit.delta_taxed_ = INF;
    fit.loop_count_ = 0;
    fit.is_degenerate_ = false;
    return fit;
}

// The vertices come from the flattened prototype turned by the rotation, and the axis is the
// rotated Z_AXIS. with_pairing has already reset delta, the loop count and the warnings.
ModelFit ModelFit::with_pairing_from_prototype(std::span<const Vec3> vectors, std::span<const int> map,
                                               const Mat3& rotation) const {
    ModelFit fit = with_pairing(vectors, map);
    fit.model_ = precursor_->get_flat_prototype();
    for (Vec3& v : fit.model_) v = apply_matrix(v, rotation);
    fit.model_axis_ = apply_matrix(Z_AXIS, rotation);
    fit.values_ = precursor_->initial_values;
    return fit;
}

// Each belt starts at its offset in the flat array and takes as many vertices as the prototype
// belt has. belts_real and map_belts cut their arrays the same way.
std::vector<std::vector<Vec3>> ModelFit::belts_model() const {
    std::vector<std::vector<Vec3>> belts;
    for (std::size_t b = 0; b < precursor_->belt_offsets.size(); ++b) {
        const auto begin = model_.begin() + precursor_->belt_offsets[b];
        belts.emplace_back(begin, begin + static_cast<std::ptrdiff_t>(precursor_->prototype[b].size()));
    }
    return belts;
}

std::vector<std::vector<Vec3>> ModelFit::belts_real() const {
    std::vector<std::vector<Vec3>> belts;
    for (std::size_t b = 0; b < precursor_->belt_offsets.size(); ++b) {
        const auto begin = real_.begin() + precursor_->belt_offsets[b];
        belts.emplace_back(begin, begin + static_cast<std::ptrdiff_t>(precursor_->prototype[b].size()));
    }
    return belts;
}

std::vector<std::vector<int>> ModelFit::map_belts() const {
    std::vector<std::vector<int>> belts;
    for (std::size_t b = 0; b < precursor_->belt_offsets.size(); ++b) {
        const auto begin = map_.begin() + precursor_->belt_offsets[b];
        belts.emplace_back(begin, begin + static_cast<std::ptrdiff_t>(precursor_->prototype[b].size()));
    }
    return belts;
}

OrderedMap<std::string, double> ModelFit::dict_parameter_values() const {
    OrderedMap<std::string, double> values;
    // The auxiliary quantities in the last slots are working values, not parameters.
    for (std::size_t i = 0; i < precursor_->dict_parameter_values.size(); ++i) {
        values.insert_or_assign(precursor_->value_names[i], values_[i]);
    }
    return values;
}

// Names in values_ are searched first, so a name that is also constrained returns the stored
// value. Constrained values exist only after round_out_model.
double ModelFit::get_parameter_value(const std::string& parameter) const {
    const auto& names = precursor_->value_names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == parameter) return values_[i];
    }
    if (const double* value = constrained_values_.find_value(parameter)) return *value;
    throw std::out_of_range("the model \"" + full_name() + "\" has no parameter '" + parameter + "'");
}

double get_fit_delta(const TreeNode& node) {
    const ModelFit* fit = node.get_fit();
    return fit ? fit->delta() : ModelFit::INF;
}

}  // namespace morphalyst
