// The parameter steps of a fit cycle: each free parameter is re-estimated from the real
// vectors of the vertices it moves, by a closed formula where its factors allow one and by
// a one-dimensional search otherwise, and the vertices follow.

#include <cmath>

#include "core/fitting/model_fit.hpp"
#include "core/structures/angles.hpp"
#include "core/structures/rotation.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst {
namespace {

// Plain average of the values.
double mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (const double x : values) sum += x;
    return sum / static_cast<double>(values.size());
}

// The least-squares value sum(real * f) / sum(f^2) for factors of one magnitude. With factors
// of +-1 this is sum(real * f) / count; a second-order parameter's factor can be any size.
double weighted_mean(const std::vector<double>& values, const std::vector<double>& factors) {
    double sum = 0.0;
    double norm = 0.0;
    // For example, values 1.2 and -0.8 with factors +1 and -1 give 2.0 / 2 = 1.0.
    for (std::size_t i = 0; i < values.size(); ++i) {
        sum += values[i] * factors[i];
        norm += factors[i] * factors[i];
    }
    return sum / norm;
}

// The (height, width, angle) slot a constrained parameter of this class shifts.
int cylindrical_index(ParameterClass type) {
    // The index is the slot in the (height, width, angle) triples of adjust_bundles. -1 marks a
    // class that adjust_bundles skips.
    switch (type) {
        case ParameterClass::h: return 0;
        case ParameterClass::w: return 1;
        case ParameterClass::phi: return 2;
        default: return -1;
    }
}

}  // namespace

// Each phi layout gets the turn found by the search over its own vertices. That turn times each
// vertex's factor rotates the vertex about the axis. model_ changes at once, so a later layout
// sharing a vertex starts from the turned position.
void ModelFit::adjust_phi() {
    Scratch& scratch = ModelFit::scratch();
    for (const ParameterLayout& p : precursor_->parameter_layouts) {
        if (p.type != ParameterClass::phi) continue;
        scratch.real.clear();
        scratch.model.clear();
        for (const int v : p.vertices) {
            scratch.real.push_back(real_[v]);
            scratch.model.push_back(model_[v]);
        }
        const double turn = iterative_rotational_optimization(scratch.real, scratch.model, p.factors, model_axis_,
                                                              loop_count_, scratch.samples);
        values_[p.value_index] += turn;
        for (std::size_t j = 0; j < p.vertices.size(); ++j) {
            Vec3& m = model_[p.vertices[j]];
            m = rotate(m, model_axis_, turn * p.factors[j]);
        }
    }
}

// values holds each real vector projected on its vertex's direction, and factors holds the
// vertex's current length. The scale factor multiplies both the stored value and the vertices.
void ModelFit::adjust_sc() {
    Scratch& scratch = ModelFit::scratch();
    for (const ParameterLayout& p : precursor_->parameter_layouts) {
        if (p.type != ParameterClass::sc) continue;
        scratch.values.clear();
        scratch.factors.clear();
        for (const int v : p.vertices) {
            scratch.values.push_back(dot(real_[v], unit(model_[v])));
            scratch.factors.push_back(get_length(model_[v]));
        }
        double factor;
        if (p.is_iterative) {
            factor = iterative_optimization(scratch.values, scratch.factors, 1.0, loop_count_);
        } else {
            double real_sum = 0.0;
            double model_sum = 0.0;
            for (std::size_t j = 0; j < scratch.values.size(); ++j) {
                real_sum += scratch.values[j];
                model_sum += scratch.factors[j];
            }
            // For example, projections 2.2 and 1.1 over lengths 2.0 and 1.0 give 3.3 / 3.0 = 1.1,
            // so the value and every vertex grow by a tenth.
            factor = real_sum / model_sum;
        }
        values_[p.value_index] *= factor;
        for (const int v : p.vertices) model_[v] = scale(model_[v], factor);
    }
}

// Each vertex moves along its own radial direction, the model vector with its axis component
// removed, by (new - old) times its factor. For example, old 1.0, new 1.2 and factor -1 move the
// vertex 0.2 inward.
void ModelFit::adjust_w() {
    Scratch& scratch = ModelFit::scratch();
    for (const ParameterLayout& p : precursor_->parameter_layouts) {
        if (p.type != ParameterClass::w) continue;
        const double old_value = values_[p.value_index];
        scratch.values.clear();
        scratch.directions.clear();
        for (const int v : p.vertices) {
            const Vec3 direction = unit(remove_vec_component(model_[v], model_axis_));
            scratch.directions.push_back(direction);
            scratch.values.push_back(dot(real_[v], direction));
        }
        // A width wave moves vertices about the belt's mean radius, which it leaves alone.
        if (p.key.starts_with('~')) {
            const double average = mean(scratch.values);
            for (double& x : scratch.values) x -= average;
        }
        const double new_value = p.is_iterative
                                     ? iterative_optimization(scratch.values, p.factors, old_value, loop_count_)
                                     : weighted_mean(scratch.values, p.factors);
        values_[p.value_index] = new_value;
        for (std::size_t j = 0; j < p.vertices.size(); ++j) {
            Vec3& m = model_[p.vertices[j]];
            m = add_vec(m, scale(scratch.directions[j], (new_value - old_value) * p.factors[j]));
        }
    }
}

// The real heights are projections on the axis. After the new value is found, each vertex moves
// along the axis by its factor times the change.
void ModelFit::adjust_h() {
    Scratch& scratch = ModelFit::scratch();
    for (const ParameterLayout& p : precursor_->parameter_layouts) {
        if (p.type != ParameterClass::h) continue;
        const double old_value = values_[p.value_index];
        scratch.values.clear();
        for (const int v : p.vertices) scratch.values.push_back(dot(real_[v], model_axis_));
        // Waves and second-order heights are measured from their belt's own height.
        if (!p.base_slots.empty()) {
            for (std::size_t j = 0; j < scratch.values.size(); ++j) {
                // Only entries with a base slot of 0 or more are reduced. A base height that an
                // earlier h layout in this loop has already updated is read with its new value.
                if (p.base_slots[j] >= 0) scratch.values[j] -= p.base_signs[j] * values_[p.base_slots[j]];
            }
        }
        const double new_value = p.is_iterative
                                     ? iterative_optimization(scratch.values, p.factors, old_value, loop_count_)
                                     : weighted_mean(scratch.values, p.factors);
        values_[p.value_index] = new_value;
        for (std::size_t j = 0; j < p.vertices.size(); ++j) {
            Vec3& m = model_[p.vertices[j]];
            m = add_vec(m, scale(model_axis_, (new_value - old_value) * p.factors[j]));
        }
    }
}

// For each bundle, searches its variable between the bundle's lower and upper bounds. It
// recomputes the constrained parameters from their formulas and moves the vertices in cylindrical
// coordinates. The step is kept only if the squared deviation does not end above where it started.
void ModelFit::adjust_bundles() {
    Scratch& scratch = ModelFit::scratch();
    std::vector<double>& working = scratch.working;
    working.assign(values_.begin(), values_.end());
    evaluate_aux_formulas(working);
    const PseudoFrame frame = get_pseudo_frame(model_axis_);
    const std::size_t n = model_.size();
    scratch.frame_real.clear();
    // The real vectors are expressed in the frame's x, y and axis coordinates, matching how the
    // trial vertices are rebuilt below.
    for (const Vec3& r : real_) scratch.frame_real.push_back({dot(r, frame.x), dot(r, frame.y), dot(r, model_axis_)});
    const std::vector<int>& vertex_belts = precursor_->vertex_belts;
    const std::vector<int>& scale_slots = precursor_->belt_scale_slots;

    for (const BundleLayout& bundle : precursor_->bundle_layouts) {
        const std::size_t n_constrained = bundle.constrained.size();
        scratch.values.clear();
        // These are the constrained values at the start, the baseline each trial's change is
        // measured from.
        for (std::size_t c = 0; c < n_constrained; ++c) scratch.values.push_back(bundle.formulas[c].evaluate(working));
        const double lower = bundle.lower;
        const double upper = bundle.upper;
        // The first step is a third of the domain. For example, bounds 0 and 3 give an increment
        // of 1.
        const double first_increment = (upper - lower) / 3.0;
        double increment = first_increment;

        scratch.cylindrical.clear();
        scratch.unturned.clear();
        for (const Vec3& m : model_) {
            // Each vertex gets its height along the axis, its distance from the axis (the length
            // of its cross product with the axis) and its angle about the axis from frame.x.
            scratch.cylindrical.push_back(
                {dot(m, model_axis_), get_length(cross(m, model_axis_)), get_dihedral_angle(m, frame.x, model_axis_)});
            // A vertex the bundle does not turn keeps its angle: its cosine and sine once.
            const double phi = scratch.cylindrical.back()[2] + 0.0;
            scratch.unturned.push_back({std::cos(phi), std::sin(phi)});
        }
        const double d_init = get_squared_belt_deviations();
        double d_min = d_init;
        double d_last = d_init;
        const int slot = bundle.value_index;
        const double x_init = working[slot];
        double x = x_init;
        double best = x_init;
        scratch.shifts.assign(n, ZERO_VEC);
        // The search stops when the step falls to the first increment times the precision for the
        // current cycle, or after 80 steps.
        const double target = first_increment * get_search_precision(loop_count_);
        for (int steps = 0; std::abs(increment) > target && steps < 80; ++steps) {
            working[slot] = x;
            evaluate_aux_formulas(working);
            scratch.shifts.assign(n, ZERO_VEC);
            for (std::size_t c = 0; c < n_constrained; ++c) {
                const ParameterLayout& p = bundle.constrained[c];
                const int index = cylindrical_index(p.type);
                if (index < 0 || p.factors.empty()) continue;
                // The change is measured from the start, so shifts never build up from one trial
                // to the next.
                const double change = bundle.formulas[c].evaluate(working) - scratch.values[c];
                for (std::size_t j = 0; j < p.vertices.size(); ++j) scratch.shifts[p.vertices[j]][index] += p.factors[j] * change;
            }
            // The terms are never negative: a sum past both the starting and the best
            // deviation fails the step and leaves the search's outcome the same.
            double d = 0.0;
            for (std::size_t i = 0; i < n && !(d > d_init && d >= d_min); ++i) {
                const int scale_slot = scale_slots[vertex_belts[i]];
                // A belt with a scale slot scales its height and width shifts by that working
                // value. Angle shifts are never scaled.
                const double sigma = scale_slot >= 0 ? working[scale_slot] : 1.0;
                const Vec3& cylindrical = scratch.cylindrical[i];
                const Vec3& shift = scratch.shifts[i];
                const double h = cylindrical[0] + sigma * shift[0];
                const double w = cylindrical[1] + sigma * shift[1];
                const Vec3& r = scratch.frame_real[i];
                double cosine = scratch.unturned[i][0];
                double sine = scratch.unturned[i][1];
                // The cosine and sine are recomputed only for vertices this trial turns.
                if (shift[2] != 0.0) {
                    const double phi = cylindrical[2] + shift[2];
                    cosine = std::cos(phi);
                    sine = std::sin(phi);
                }
                const double dx = w * cosine - r[0];
                const double dy = w * sine - r[1];
                const double dz = h - r[2];
                d += dx * dx + dy * dy + dz * dz;
            }
            d_last = d;
            // An improvement keeps the direction. A failure halves and reverses the step from the
            // best x. For example, with x_init 1 and step 1, a failed first trial moves x to 0.5
            // with step -0.5.
            if (d < d_min) {
                d_min = d;
                best = x;
            } else {
                increment = -0.5 * increment;
                x = best;
            }
            x += increment;
            // Stepping outside the domain puts the search back just inside it.
            if (x < lower) {
                increment = -0.5 * increment;
                x = lower + 1e-10;
            } else if (x > upper) {
                increment = -0.5 * increment;
                x = upper - 1e-10;
            }
        }
        // d_last belongs to the last value tried; when it is above the start the bundle leaves
        // values_ and model_ as they were.
        if (d_last > d_init) continue;
        // Only the value's change is added, because the search ran on the working copy.
        values_[slot] += best - x_init;
        // Every vertex is rebuilt from its cylindrical coordinates plus the shifts of the last
        // trial, with sigma scaling the height and width shifts.
        for (std::size_t i = 0; i < n; ++i) {
            const int scale_slot = scale_slots[vertex_belts[i]];
            const double sigma = scale_slot >= 0 ? working[scale_slot] : 1.0;
            const Vec3& cylindrical = scratch.cylindrical[i];
            const Vec3& shift = scratch.shifts[i];
            const double h = cylindrical[0] + sigma * shift[0];
            const double w = cylindrical[1] + sigma * shift[1];
            const double phi = cylindrical[2] + shift[2];
            model_[i] = add_vec(add_vec(scale(frame.x, w * std::cos(phi)), scale(frame.y, w * std::sin(phi))),
                                scale(model_axis_, h));
        }
    }
}

}  // namespace morphalyst
