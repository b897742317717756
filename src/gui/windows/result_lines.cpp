/*
 * Builds, from a finished run held in MainProcess, the line lists the main window shows:
 * arrangement preview, model preview and results. get_result_lines walks each structure's
 * arrangements and picks a best fit with best_fit. It explains a missing fit with no_fit_reason.
 * For the full listing it turns the arrangement's fit tree into TreeFit records, and
 * grey_fits_in_tree_order decides their colours in a separate pass. The lines hold pointers into
 * the run's structures, arrangements and fits rather than copies, and names keep "{inf}" until
 * shown_name converts them for display.
 */
#include "gui/windows/result_lines.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/run/library_run_objects.hpp"
#include "core/base/text_forms.hpp"

namespace morphalyst::gui {
namespace {

// The δ treated as the worst shade: any δ of 35 or more, and NaN, maps to the lightest grey level.
constexpr double LIGHTEST_DELTA = 35.0;
const std::string INFINITY_SIGN = "\xE2\x88\x9E";

// Every occurrence is replaced. The next search starts after the inserted text, so text brought in
// by `to` is never searched again: replacing "a" by "aa" in "a" gives "aa" and stops.
std::string replaced_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A fit counts as auxiliary when the run's settings name its model in set_auxiliary_model_names;
// such fits get no line in the results.
bool is_auxiliary(const MainProcess& process, const ModelFit& fit) {
    return process.dict_process.set_auxiliary_model_names.contains(fit.name());
}

}  // namespace

// Strict less-than keeps the earlier fit on a tie, so with taxed δ 1.2, 0.8, 0.8 the second fit
// wins. An arrangement without fits gives nullptr, which callers treat as having no fit.
const ModelFit* best_fit(const AtomArrangement& arrangement) {
    const ModelFit* best = nullptr;
    for (const ModelFit* fit : arrangement.model_objects) {
        if (best == nullptr || fit->delta_taxed() < best->delta_taxed()) best = fit;
    }
    return best;
}

// The checks run from most to least specific. An ignored arrangement is reported as ignored even
// if models exist. The vertex-count table is consulted only when the view has no matching model
// names, to tell "no model of this size at all" from "none passes the criteria". Otherwise matches
// existed, so the fits must have failed.
std::string no_fit_reason(const MainProcess& process, const ArrangementView& view, const AtomArrangement& arrangement) {
    const RunSettings& settings = process.dict_process;
    if (settings.set_ignored_arrangements.contains(view.key())) return "not fitted: ignored in the preview";
    const int n = arrangement.geometry.n_atoms_to_fit;
    if (view.matching_model_names().empty()) {
        const std::vector<std::string>* names = settings.dict_model_names_by_cn.find_value(n);
        if (names == nullptr || names->empty()) {
            return "not fitted: no enabled model has " + std::to_string(n) + " vertices";
        }
        return "not fitted: no model with " + std::to_string(n) + " vertices meets the model criteria";
    }
    return "not fitted: every fit failed (see the warnings)";
}

std::string shown_name(const std::string& name) { return replaced_all(name, "{inf}", INFINITY_SIGN); }
std::string stored_name(const std::string& shown) { return replaced_all(shown, INFINITY_SIGN, "{inf}"); }

std::string grey_colour(double effective_delta) {
    const double delta = std::isnan(effective_delta) ? LIGHTEST_DELTA : std::clamp(effective_delta, 0.0, LIGHTEST_DELTA);
    const int level = std::clamp(static_cast<int>(delta / 3.5), 0, 10);
    return "#" + std::string(6, "0123456789a"[level]);
}

// This is one pass in tree order. For each depth it remembers the δ of the last fit seen there, so
// each fit is compared with the nearest earlier fit one level up, its parent in the walk. Depth 0
// is seeded with 35, so top-level fits (depth 1) compare with 35.
std::vector<std::string> grey_fits_in_tree_order(const std::vector<TreeFit>& fits) {
    std::vector<std::string> colours;
    std::map<int, double> last_delta_by_depth{{0, LIGHTEST_DELTA}};
    std::set<std::string> listed;
    for (const TreeFit& fit : fits) {
        // A repeated full name or a hidden fit gets an empty colour. Its depth is reset to 35, so
        // its own children are judged against the lightest value and not against a parent that is
        // never shown.
        if (!fit.is_shown || !listed.insert(fit.full_name).second) {
            last_delta_by_depth[fit.depth] = LIGHTEST_DELTA;
            colours.emplace_back();
            continue;
        }
        const auto parent = last_delta_by_depth.find(fit.depth - 1);
        const double parent_delta = parent == last_delta_by_depth.end() ? LIGHTEST_DELTA : parent->second;
        last_delta_by_depth[fit.depth] = fit.delta;
        // The improvement test uses the plain δ, but the shade uses the taxed δ. With a parent δ
        // of 2.00, a child at 1.99 is above 1.98 and is drawn as light as 35. A child at 1.50 is
        // shaded by its own taxed δ.
        colours.push_back(grey_colour(fit.delta > 0.99 * parent_delta ? LIGHTEST_DELTA : fit.delta_taxed));
    }
    return colours;
}

// A name that already contains the point group does not repeat it. With fit metric "csm" the value
// is S = 0.01 δ², so δ 10 shows as S 1.000; any other metric shows δ. The whole text, prefix
// included, passes through shown_name.
std::string result_line_text(const ModelFit& fit, const std::string& prefix, const std::string& fit_metric) {
    const std::string& point_group = fit.dict_info().point_group;
    const bool named_by_group = fit.name().find(point_group) != std::string::npos;
    const double delta = fit.delta();
    const std::string value = fit_metric == "csm" ? "S = " + rounded_string(0.01 * delta * delta, 3)
                                                  : "\xCE\xB4 = " + rounded_string(delta, 3);
    return shown_name(prefix + fit.adjusted_name() + " (" + (named_by_group ? "" : point_group + ", ") +
                      std::to_string(fit.n_variables()) + " \xC2\xB0" "f): " + value);
}

// Only RunArrangement views carry an arrangement. Other kinds yield nullptr, and every list
// builder here skips them.
const AtomArrangement* atom_arrangement_of(const ArrangementView* view) {
    const auto* run_arrangement = dynamic_cast<const RunArrangement*>(view);
    return run_arrangement != nullptr ? run_arrangement->arrangement.get() : nullptr;
}

std::vector<ListLine> get_result_lines(const MainProcess& process) {
    std::vector<ListLine> lines;
    // In only-best mode an arrangement with fits gets a single line joining its identifier and
    // best fit. One without fits falls through to the full form, so its no-fit note still appears.
    const bool only_best = process.dict_process.output_only_best_model;
    const std::string& metric = process.dict_process.fit_metric;
    for (const auto& structure : process.structures) {
        lines.push_back({.text = structure->filename() + ":", .structure = structure.get(), .depth = 0});
        for (const ArrangementView* view : structure->arrangement_objects()) {
            const AtomArrangement* arrangement = atom_arrangement_of(view);
            if (arrangement == nullptr) continue;
            if (only_best && !arrangement->model_objects.empty()) {
                const ModelFit* best = best_fit(*arrangement);
                lines.push_back({.text = result_line_text(*best, "    " + arrangement->identifier + ": ", metric),
                                 .colour = grey_colour(best->delta_taxed()),
                                 .structure = structure.get(),
                                 .arrangement = arrangement,
                                 .fit = best,
                                 .depth = 1,
                                 .best = best});
                continue;
            }
            // The arrangement's own line carries its best fit for the results tree's columns or,
            // when it has none, the reason text.
            const ModelFit* best = best_fit(*arrangement);
            lines.push_back({.text = "    " + arrangement->identifier + " (V = " +
                                     rounded_string(arrangement->real_hull.volume(), 3) + " \xC3\x85\xC2\xB3)",
                             .structure = structure.get(),
                             .arrangement = arrangement,
                             .depth = 1,
                             .best = best,
                             .note = best == nullptr ? no_fit_reason(process, *view, *arrangement) : std::string()});
            // Colours are computed for the whole walk first, because a fit's shade depends on its
            // parent's δ. An empty colour from that pass is the signal below to skip the line.
            const auto walk = arrangement->fits_in_tree_order();
            std::vector<TreeFit> tree;
            for (const auto& [fit, depth] : walk) {
                // The "zero_model" placeholder and auxiliary fits are marked not shown. They get
                // no line, but they still reset their depth's parent δ.
                tree.push_back({fit->full_name(), fit->delta(), fit->delta_taxed(), depth,
                                fit->full_name() != "zero_model" && !is_auxiliary(process, *fit)});
            }
            const std::vector<std::string> colours = grey_fits_in_tree_order(tree);
            // The shown name of the last fit listed at each depth: the parent of the next deeper one.
            std::map<int, std::string> listed_by_depth;
            for (std::size_t i = 0; i < walk.size(); ++i) {
                const auto& [fit, depth] = walk[i];
                if (colours[i].empty()) {
                    // A skipped fit drops its depth's entry, so a deeper fit below it reports no
                    // parent rather than an earlier sibling's name.
                    listed_by_depth.erase(depth);
                    continue;
                }
                const auto parent = listed_by_depth.find(depth - 1);
                // The indent is four blanks per level counted from the arrangement: a fit at tree
                // depth 1 gets 8 blanks and depth 2 gets 12, matching its ListLine depth of 1 +
                // depth.
                lines.push_back({.text = result_line_text(*fit, std::string(4 * static_cast<std::size_t>(depth + 1), ' '),
                                                          metric),
                                 .colour = colours[i],
                                 .structure = structure.get(),
                                 .arrangement = arrangement,
                                 .fit = fit,
                                 .depth = 1 + depth,
                                 .parent_model = parent == listed_by_depth.end() ? std::string() : parent->second});
                listed_by_depth[depth] = shown_name(fit->adjusted_name());
                // Deeper entries belonged to an earlier branch.
                listed_by_depth.erase(listed_by_depth.upper_bound(depth), listed_by_depth.end());
            }
        }
    }
    return lines;
}

// There is one line per run arrangement, in structure then arrangement order. A line is black only
// when models match and the arrangement's key is not in `ignored`.
std::vector<ListLine> get_arrangement_preview_lines(const MainProcess& process,
                                                    const std::set<ArrangementKey>& ignored) {
    std::vector<ListLine> lines;
    for (const auto& structure : process.structures) {
        for (const ArrangementView* view : structure->arrangement_objects()) {
            const AtomArrangement* arrangement = atom_arrangement_of(view);
            if (arrangement == nullptr) continue;
            const bool has_models = !view->matching_model_names().empty();
            lines.push_back({.text = arrangement->identifier + " (" + structure->filename() + ")" + (has_models ? "" : " "),
                             .colour = has_models && !ignored.contains(view->key()) ? COLOUR_BLACK : COLOUR_GREY,
                             .structure = structure.get(),
                             .arrangement = arrangement});
        }
    }
    return lines;
}

// The counts set removes duplicates and sorts the vertex counts, so a count's models are listed
// once even when many arrangements share it. With central atoms fitted, an arrangement of 7 adds
// the counts 7 and 6.
std::vector<ListLine> get_model_preview_lines(const MainProcess& process, const NamesByCount& window_names,
                                              const std::set<std::string>& ignored, const ModelTables& tables) {
    std::set<int> counts;
    for (const auto& structure : process.structures) {
        for (const ArrangementView* view : structure->arrangement_objects()) {
            const AtomArrangement* arrangement = atom_arrangement_of(view);
            if (arrangement == nullptr) continue;
            const int n = arrangement->geometry.n_atoms_to_fit;
            counts.insert(n);
            if (process.dict_process.fit_central_atoms) counts.insert(n - 1);
        }
    }
    std::vector<ListLine> lines;
    const RunSettings& settings = process.dict_process;
    for (const int count : counts) {
        if (const std::vector<std::string>* names = settings.dict_model_names_by_cn.find_value(count)) {
            for (const std::string& name : *names) {
                // Only models in the run's full model set that are not auxiliary are listed as
                // fitted.
                if (!settings.set_all_model_names.contains(name) || settings.set_auxiliary_model_names.contains(name)) {
                    continue;
                }
                const auto info = tables.dict_model_bits_n_bobs.find(name);
                // A chiral model gets two lines, with degenerate_version 0 and 1, while model_name
                // stays the stored name. A model missing from the tables is listed once, as if
                // achiral.
                if (info != tables.dict_model_bits_n_bobs.end() && info->second.chiral) {
                    lines.push_back({.text = shown_name(name) + "[dextro]", .model_name = name, .degenerate_version = 0});
                    lines.push_back({.text = shown_name(name) + "[laevo]", .model_name = name, .degenerate_version = 1});
                } else {
                    lines.push_back({.text = shown_name(name), .model_name = name});
                }
            }
        }
        // Of the window's own names for this count, only the ignored ones are added, in grey,
        // after the run's models.
        if (const std::vector<std::string>* names = window_names.find_value(count)) {
            for (const std::string& name : *names) {
                if (ignored.contains(name)) lines.push_back({.text = shown_name(name), .colour = COLOUR_GREY, .model_name = name});
            }
        }
    }
    return lines;
}

}  // namespace morphalyst::gui
