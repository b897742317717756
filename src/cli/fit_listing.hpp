#pragma once
// How analyse and shape show the fits of an arrangement: a readable table (the arrangement,
// then its fits in tree order, indented by depth, with delta or S) and the JSON form.

#include <ostream>
#include <string>
#include <vector>

#include "cli/json_writer.hpp"
#include "core/fitting/atom_arrangement.hpp"
#include "core/settings/run_settings.hpp"

namespace morphalyst::cli {

struct ListedFit {
    const ModelFit* fit;
    int depth;  // 0 below the root
    const ModelFit* parent;  // nullptr at the top level
};

// The fits shown, in tree order, each once (the first path that reaches it), with its tree
// parent: every reported fit, or only the best one when only the best is written.
std::vector<ListedFit> list_fits(const AtomArrangement& arrangement);

// The arrangement's fit tree is read as it is: sorted by delta once fitted (the run driver and
// shape do so). "delta" reports delta, "csm" reports S = delta^2 / 100.
void write_arrangement_table(std::ostream& out, const AtomArrangement& arrangement, const std::string& fit_metric);
// With the run's settings, also the connectivity that chose the atoms ("connectivity").
Json arrangement_json(const AtomArrangement& arrangement, const RunSettings* settings = nullptr);

// Why an arrangement without fits has none: no model of its vertex count to try, or every
// fit beyond delta_max.
std::string get_no_fit_reason(const AtomArrangement& arrangement);

}  // namespace morphalyst::cli
