#pragma once
// The shape measure between two ideal shapes of one vertex count, S_AB: the ends of the
// minimal distortion path. Each model stands for its prototype, the rigid shape the library
// builds from its initial parameter values. S_A(B) is the library's own fit of model A to the
// points of B's prototype (A's parameters free, seeded by A's ancestors as in a run); for two
// rigid models it equals S_B(A). So that the map does not depend on the order the two models
// are named in, S_AB is the smaller of the two directions. Every pair is fitted once and kept.

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/base/vector_types.hpp"
#include "library/model_tables.hpp"

namespace morphalyst {

// A pair of models that cannot be compared (an unknown name, two vertex counts); the text is
// the complete message.
class ShapePairError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The model's vertex count; throws ShapePairError "Unknown model 'X'." for a name the tables
// lack (a chiral suffix "[dextro]", "[laevo]" or "[racemic]" is allowed on a known model).
int get_model_vertex_count(const ModelTables& tables, const std::string& name);

// Throws ShapePairError unless both names are known models of one vertex count.
void check_shape_pair(const ModelTables& tables, const std::string& a, const std::string& b);

// B's prototype fitted with model A: S (+inf when no fit succeeds) and, paired index by index
// about B's centroid, the fitted vertices of A and the points of B. The two point lists are
// the ends of the ideal interconversion from A to B.
struct PrototypeFit {
    double s = 0.0;
    std::vector<Vec3> model_vertices;
    std::vector<Vec3> points;
};

// Any point set (in the model's vertex count) fitted with the model the same way.
PrototypeFit fit_points_with_model(const ModelTables& tables, const std::string& model, const std::vector<Vec3>& points);

// Throws ShapePairError as check_shape_pair does.
PrototypeFit fit_prototype_with_model(const ModelTables& tables, const std::string& a, const std::string& b);

// S_AB, computed once per unordered pair and kept; safe to call from several threads. The
// tables must outlive the cache.
class IdealShapeMeasures {
public:
    explicit IdealShapeMeasures(const ModelTables& tables) : tables_(&tables) {}
    double get(const std::string& a, const std::string& b);

private:
    const ModelTables* tables_;
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, double> measures_;
};

}  // namespace morphalyst
