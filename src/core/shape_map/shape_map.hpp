#pragma once
// A shape map of one run: every arrangement that has fits of both models A and B becomes a
// point (S_A, S_B) with its path deviation and, near the path, its interconversion
// coordinate; arrangements that could have been fitted with A and B but lack one of the two
// fits (discarded above delta_max, skipped below a perfect parent, not written) are kept in a
// list of their own, so that nothing leaves the map unseen.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/fitting/atom_arrangement.hpp"
#include "core/shape_map/shape_path.hpp"

namespace morphalyst {

struct ShapeMapPoint {
    std::string filename;
    std::string identifier;
    double s_a = 0.0;
    double s_b = 0.0;
    double deviation = 0.0;              // path deviation, %
    std::optional<double> coordinate;    // interconversion coordinate A -> B, %
    std::size_t source = 0;              // the caller's index of the arrangement
};

struct ShapeMapGap {
    std::string filename;
    std::string identifier;
    bool lacks_a = false;
    bool lacks_b = false;
    std::size_t source = 0;
};

struct ShapeMap {
    std::string model_a;
    std::string model_b;
    double s_ab = 0.0;
    double deviation_max = DEFAULT_PATH_DEVIATION_MAX;
    std::vector<ShapeMapPoint> points;
    std::vector<ShapeMapGap> gaps;

    // Adds an arrangement with the S of its best fits of A and B (nothing for a missing fit).
    void add(std::string filename, std::string identifier, std::optional<double> s_a, std::optional<double> s_b,
             std::size_t source = 0);
};

// Whether a fit of that full name ("x[dextro]", "x[racemic]", "x") is one of the model: the
// same name, or the model's name without a hand when the model is named without one.
bool is_fit_of_model(const std::string& fit_full_name, const std::string& model);

// What a map needs of an arrangement, copied out of the run so that a map can be drawn again
// for other models after the run has gone.
struct ArrangementMeasures {
    std::string filename;
    std::string identifier;
    std::vector<std::string> matching_model_names;  // the models the arrangement is fitted with
    std::vector<std::pair<std::string, double>> fits;  // adjusted name, S; ascending delta
};

ArrangementMeasures get_arrangement_measures(const std::string& filename, const AtomArrangement& arrangement);

// The lowest S among the fits of the model.
std::optional<double> get_best_shape_measure(const ArrangementMeasures& arrangement, const std::string& model);

// Whether A or B is among the models the arrangement is fitted with: only those arrangements
// belong on the map.
bool is_on_shape_map(const ArrangementMeasures& arrangement, const std::string& model_a, const std::string& model_b);

// Adds the arrangement when it belongs on the map.
void add_to_shape_map(ShapeMap& map, const ArrangementMeasures& arrangement, std::size_t source = 0);
void add_to_shape_map(ShapeMap& map, const std::string& filename, const AtomArrangement& arrangement,
                      std::size_t source = 0);

}  // namespace morphalyst
