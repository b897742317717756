#pragma once
// The preparation steps of a model precursor, each a function of the completed belts.

#include <string>
#include <vector>

#include "core/models/model_precursor.hpp"

namespace morphalyst {

// Per belt, per key that holds a parameter: the factor by which the parameter moves each vertex.
std::vector<OrderedMap<std::string, std::vector<double>>> derive_belt_factors(const BeltRecords& belts);
// The vertices at the initial values, model axis along z.
std::vector<std::vector<Vec3>> construct_prototype(const BeltRecords& belts);
// Azimuth of each vertex about z from its belt's vertex 0 (the x axis for a belt on the axis).
std::vector<std::vector<double>> measure_dihedral_angles(const BeltRecords& belts,
                                                         const std::vector<std::vector<Vec3>>& prototype);
// Fills the parameter maps and initial values of a precursor whose belts, factors and
// prototype are built.
void construct_parameter_dicts(ModelPrecursor& precursor);
// Marks the parameters without a closed-form least-squares update.
void compile_non_analytic_params(ModelPrecursor& precursor);
// 2 when the model differs from itself turned upside down, else 1.
int get_required_perspectives(const BeltRecords& belts);
bool opposite_belts_have_equal_sizes(const BeltRecords& belts);
// Number of inequivalent phase positions of the modulation pattern (2 for a chiral model).
int get_ambiguity(const BeltRecords& belts, bool is_chiral);
// The precursors fitted in place of the base: both hands, or one per phase position.
std::vector<ModelPrecursor> get_degenerate_versions(const ModelPrecursor& base);

}  // namespace morphalyst
