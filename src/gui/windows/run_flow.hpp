#pragma once
// What the main window decides around a run, free of the window toolkit: turning the read
// entries into run settings (atom criteria, defaults, caps, radii wildcards), the names each
// run may fit, whether settings changed since the last run, and the closing messages.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/run/main_process.hpp"
#include "core/settings/run_settings.hpp"
#include "core/base/value.hpp"

namespace morphalyst::gui {

// The window's settings record at start: the run defaults with the arrangement filters as
// their fields first show them (d_min 0.1, d_max 3.5, Ω_min 20, gap ratio 0.2, n_ligands 60,
// spheres 1).
RunSettings window_settings_defaults();

// "!na1, -O, *tm" -> {and: [Na1], or: [*TM], not: [O]}: "!" items go to "and", "-" items to
// "not", the others to "or"; the core loses its "!", "-" and "*" marks, is capitalised, and a
// "*" anywhere in the item puts one in front; "*TM" and "*RE" stay upper case.
CriteriaRecord atom_criteria_from_items(const std::vector<std::string>& items);

// Gathered entries (settings key -> value, as the widgets read them) into the settings
// record: the zero axis when none was entered, atom criteria as above, "∞" as "{inf}" in
// model criteria, run defaults for missing, zero or empty limits, caps (d_min above 10 -> 0.1,
// d_max above 20 -> 20, n_ligands above 180 -> 180) and radii wildcards spread over their
// elements last. Returns, by key, the text each capped field must now show.
std::map<std::string, std::string> apply_gathered_entries(const Value& entries, RunSettings& dict_input);

// Model criteria as read from a criteria editor, with every "∞" in a search term as "{inf}".
Value with_infinity_names(const Value& criteria);

// Each wildcard of the radii (in the wildcard table's order) replaced by its elements, whose
// earlier radii it overwrites.
void expand_radii_wildcards(std::vector<std::pair<std::string, double>>& radii);

// The window's model index without the disabled names; counts left empty are dropped.
NamesByCount names_by_count_for_run(const NamesByCount& names, const std::set<std::string>& ignored);

// Whether two records differ in any setting that has a literal form.
bool settings_differ(const RunSettings& a, const RunSettings& b);

// "s" unless the count is 1.
std::string plural(int count);
// "Run successful. Fitted ..." with the warnings and the elapsed time on a second line.
std::string run_success_message(const MainProcess& process, double seconds);
// "Preview successful. Found ..." likewise.
std::string preview_success_message(const MainProcess& process, double seconds);
// The red message of a preview or run that found nothing to fit, or the empty text:
// no arrangements, no models fitting the criteria, no models for the vertex counts.
std::string nothing_to_fit_message(const MainProcess& process, bool has_model_criteria, bool model_preview_empty);

}  // namespace morphalyst::gui
