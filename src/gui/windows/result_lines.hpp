#pragma once
// The lines of the main window's arrangement preview, model preview and results lists, each
// with its colour and the object behind it. Free of the window toolkit.
//
// Results: per file "{file}:", per arrangement "    {identifier} (V = {volume} Å³)" and its
// fits in tree order, indented four blanks per depth and shaded by grey level: good fits are
// dark, a child that does not improve on its parent by more than 1 % is as light as δ 35.
// Each line also knows its depth in that tree, the model it derives from and, for an
// arrangement, its best fit or why it has none: the results tree shows them as columns.

#include <set>
#include <string>
#include <vector>

#include "core/fitting/atom_arrangement.hpp"
#include "core/fitting/model_fit.hpp"
#include "core/run/main_process.hpp"

namespace morphalyst::gui {

inline constexpr const char* COLOUR_BLACK = "#000000";
inline constexpr const char* COLOUR_GREY = "#bbbbbb";

struct ListLine {
    std::string text;
    std::string colour = COLOUR_BLACK;
    // What the line stands for: a file (structure), an arrangement, a fit, or a model name.
    const StructureView* structure = nullptr;
    const AtomArrangement* arrangement = nullptr;
    const ModelFit* fit = nullptr;
    std::string model_name{};  // model preview: the name with "{inf}", without a hand suffix
    int degenerate_version = -1;  // model preview: 0 dextro, 1 laevo, -1 the model itself
    // Results: 0 for a file, 1 for an arrangement, 1 + the tree depth for a fit.
    int depth = 0;
    std::string parent_model{};       // results: the shown name of the fit this one derives from
    const ModelFit* best = nullptr;   // results: an arrangement's best fit
    std::string note{};               // results: why an arrangement has no fit
};

// "#" followed by six times the hexadecimal digit of ⌊min(δ, 35) / 3.5⌋.
std::string grey_colour(double effective_delta);

// One fit of an arrangement's tree as the results list sees it.
struct TreeFit {
    std::string full_name;
    double delta = 0.0;
    double delta_taxed = 0.0;
    int depth = 1;           // 1 for the top level
    bool is_shown = true;    // false for the placeholder and auxiliary models
};
// For each fit of the walk: its colour, or the empty text when it is not listed (a repeat,
// or not shown).
std::vector<std::string> grey_fits_in_tree_order(const std::vector<TreeFit>& fits);

// prefix + adjusted name + " ({point group}, {n} °f): δ = 0.000" (S with fit metric "csm";
// the point group only when the name does not already hold it); "{inf}" shown as "∞".
std::string result_line_text(const ModelFit& fit, const std::string& prefix, const std::string& fit_metric);

// The arrangement behind a driver's view, or nullptr for views of other kinds.
const AtomArrangement* atom_arrangement_of(const ArrangementView* view);

std::vector<ListLine> get_result_lines(const MainProcess& process);

// The first fit with the smallest taxed δ, or nullptr.
const ModelFit* best_fit(const AtomArrangement& arrangement);

// Why an arrangement of a run has no fit: ignored, no model of its vertex count, no model
// meeting the model criteria, or every fit failed.
std::string no_fit_reason(const MainProcess& process, const ArrangementView& view, const AtomArrangement& arrangement);

// "{identifier} ({file})", with one more blank when the arrangement has no matching model;
// grey when it has none or is ignored.
std::vector<ListLine> get_arrangement_preview_lines(const MainProcess& process,
                                                    const std::set<ArrangementKey>& ignored);

// For every vertex count of the previewed arrangements (and one less with central atoms
// fitted), ascending: the models this run fits (both hands of a chiral one), then the
// window's disabled models of that count in grey.
std::vector<ListLine> get_model_preview_lines(const MainProcess& process, const NamesByCount& window_names,
                                              const std::set<std::string>& ignored, const ModelTables& tables);

// "{inf}" shown as "∞", and back.
std::string shown_name(const std::string& name);
std::string stored_name(const std::string& shown);

}  // namespace morphalyst::gui
