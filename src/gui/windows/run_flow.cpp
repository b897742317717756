/*
 * Turns the entries the window's widgets gathered into a settings record, and words the outcome of
 * a preview or run. apply_gathered_entries is the main path: it normalises the atom criteria
 * through atom_criteria_from_items, rewrites model criteria with with_infinity_names, fills the
 * defaulted limits, caps three numbers, writes every text key through set_setting and spreads the
 * radii wildcards last. The message functions only read the counters of a finished MainProcess,
 * and the run and preview messages share the warnings-and-time line and the note on the automatic
 * connectivity choice. No function keeps state between calls.
 */
#include "gui/windows/run_flow.hpp"

#include <algorithm>
#include <cctype>

#include "core/run/library_run_objects.hpp"
#include "core/settings/settings_keys.hpp"
#include "core/base/text_forms.hpp"
#include "core/settings/typed_entries.hpp"
#include "core/structures/element_wildcards.hpp"
#include "gui/windows/result_lines.hpp"

namespace morphalyst::gui {
namespace {

std::string upper(std::string text) {
    // The cast to unsigned char keeps bytes above 127 in the range std::toupper accepts.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string atom_criterion(const std::string& item) {
    // Only leading and trailing "!", "-" and "*" are stripped, so a mark inside the item stays in
    // the core; an item made only of marks leaves first at npos and gives "*".
    const auto first = item.find_first_not_of("!-*");
    const auto last = item.find_last_not_of("!-*");
    std::string core = first == std::string::npos ? std::string() : item.substr(first, last - first + 1);
    const bool has_wildcard = item.find('*') != std::string::npos;
    if (core.empty()) return "*";
    // The group names are checked before capitalising so they keep full upper case: "*tm" gives
    // "*TM", while "tm" without a star goes on to become "Tm".
    if (has_wildcard && (upper(core) == "TM" || upper(core) == "RE")) return "*" + upper(core);
    for (std::size_t i = 0; i < core.size(); ++i) {
        const auto c = static_cast<unsigned char>(core[i]);
        // The first character is upper case and the rest lower case, so "na1" becomes "Na1" and
        // "CL" becomes "Cl".
        core[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return has_wildcard ? "*" + core : core;
}

// A missing value gives no texts, a single text gives one, and a sequence gives its text items in
// order, silently skipping items of any other kind.
std::vector<std::string> texts_of(const Value* value) {
    std::vector<std::string> texts;
    if (value == nullptr) return texts;
    if (value->is_text()) return {value->as_text()};
    if (!value->is_sequence()) return texts;
    for (const Value& item : value->sequence_items()) {
        if (item.is_text()) texts.push_back(item.as_text());
    }
    return texts;
}

// The limits that fall back on the run defaults when missing, zero or empty.
constexpr std::array<std::string_view, 8> DEFAULTED_KEYS{"d_min",     "d_max",     "n_ligands",
                                                         "gap_ratio", "omega_min", "coordination_spheres",
                                                         "\xC2\xB0" "f_min", "\xC2\xB0" "f_max"};

}  // namespace

Value with_infinity_names(const Value& criteria) {
    // Anything that is not a map is returned as it is, and entries whose terms are not a sequence
    // are copied unchanged, keeping the order of the keys.
    if (!criteria.is_map()) return criteria;
    Map map;
    for (const auto& [key, terms] : criteria.as_map().entries) {
        if (!terms.is_sequence()) {
            map.entries.emplace_back(key, terms);
            continue;
        }
        List list;
        for (const Value& term : terms.sequence_items()) {
            // Only text terms pass through stored_name; numbers and other terms are kept as they
            // are.
            list.items.push_back(term.is_text() ? Value(stored_name(term.as_text())) : term);
        }
        map.entries.emplace_back(key, std::move(list));
    }
    return map;
}

RunSettings window_settings_defaults() {
    // Starts from the user defaults and overrides only the arrangement filter fields, so every
    // other setting keeps its user default.
    RunSettings settings = user_settings_default();
    settings.d_min = 0.1;
    settings.d_max = 3.5;
    settings.omega_min = 20.0;
    settings.gap_ratio = 0.2;
    settings.n_ligands = 60;
    settings.coordination_spheres = {1};
    return settings;
}

CriteriaRecord atom_criteria_from_items(const std::vector<std::string>& items) {
    std::vector<std::string> and_list, or_list, not_list;
    for (const std::string& item : items) {
        if (item.empty()) continue;
        // The first character picks the list, and the criterion itself is built by atom_criterion;
        // empty items are skipped before this, so front() is never called on an empty string.
        std::vector<std::string>& list = item.front() == '!' ? and_list : item.front() == '-' ? not_list : or_list;
        list.push_back(atom_criterion(item));
    }
    return {std::move(and_list), std::move(or_list), std::move(not_list)};
}

void expand_radii_wildcards(std::vector<std::pair<std::string, double>>& radii) {
    for (const ElementWildcard& wildcard : DICT_ELEMENT_WILDCARDS) {
        // Only the first entry carrying the wildcard key is expanded; it is erased before the
        // members are looked up, so later iterators stay valid.
        const auto entry = std::find_if(radii.begin(), radii.end(), [&](const auto& r) { return r.first == wildcard.key; });
        if (entry == radii.end()) continue;
        const double radius = entry->second;
        radii.erase(entry);
        for (const std::string_view member : wildcard.members) {
            const auto element = std::find_if(radii.begin(), radii.end(), [&](const auto& r) { return r.first == member; });
            // A member already present takes the wildcard's radius, and a missing one is appended
            // at the end, e.g. [(X, 1.0), (W, 2.0)] with W covering X and Y gives [(X, 2.0), (Y,
            // 2.0)].
            if (element == radii.end()) {
                radii.emplace_back(std::string(member), radius);
            } else {
                element->second = radius;
            }
        }
    }
}

std::map<std::string, std::string> apply_gathered_entries(const Value& entries, RunSettings& dict_input) {
    // Entries that are not a map are treated as an empty map, so every later step still fills its
    // keys.
    Value gathered = entries.is_map() ? entries : Value::map({});
    if (!gathered.contains("raw_custom_axis")) gathered.insert_or_assign("raw_custom_axis", Value::tuple({0.0, 0.0, 0.0}));
    // Both criteria keys are always rewritten: an absent key yields an empty criteria record
    // through texts_of(nullptr).
    for (const char* key : {"central_atom_criteria", "ligand_atom_criteria"}) {
        gathered.insert_or_assign(key, atom_criteria_from_items(texts_of(gathered.find(key))).to_value());
    }
    if (const Value* criteria = gathered.find("model_criteria")) {
        gathered.insert_or_assign("model_criteria", with_infinity_names(*criteria));
    }
    // Defaults are filled before the caps, so a default value is capped in the same way as a typed
    // one; holds_a_value decides what counts as missing.
    for (const std::string_view key : DEFAULTED_KEYS) {
        const Value* value = gathered.find(key);
        if (value == nullptr || !holds_a_value(*value)) {
            gathered.insert_or_assign(key, get_setting(DICT_INPUT_DEFAULT(), key));
        }
    }

    std::map<std::string, std::string> capped;
    // Only numbers above the limit are replaced; each capped key records the text the field must
    // show, e.g. d_max 25 becomes 20 with capped["d_max"] = "20.0".
    const auto cap = [&](const char* key, double limit, Value replacement, const char* shown) {
        const Value* value = gathered.find(key);
        if (value != nullptr && value->is_number() && value->as_double() > limit) {
            gathered.insert_or_assign(key, std::move(replacement));
            capped[key] = shown;
        }
    };
    cap("d_min", 10.0, 0.1, "0.1");
    cap("d_max", 20.0, 20.0, "20.0");
    cap("n_ligands", 180, 180, "180");

    // Keys that are not text are skipped; everything else, including keys unknown here, goes
    // through set_setting.
    for (const auto& [key, value] : gathered.as_map().entries) {
        if (!key.is_text()) continue;
        set_setting(dict_input, key.as_text(), value);
    }
    // This runs after set_setting, so it works on the radii just written from the entries.
    expand_radii_wildcards(dict_input.dict_atomic_radii);
    return capped;
}

NamesByCount names_by_count_for_run(const NamesByCount& names, const std::set<std::string>& ignored) {
    NamesByCount result;
    for (const auto& [count, list] : names) {
        std::vector<std::string> kept;
        std::copy_if(list.begin(), list.end(), std::back_inserter(kept),
                     [&](const std::string& name) { return !ignored.contains(name); });
        // A count whose names are all ignored gets no entry at all, rather than an empty list.
        if (!kept.empty()) result.insert_or_assign(count, std::move(kept));
    }
    return result;
}

bool settings_differ(const RunSettings& a, const RunSettings& b) {
    for (const SettingsKey& key : SETTINGS_KEYS()) {
        // Keys without a getter take no part in the comparison; the extra entries are compared as
        // a whole afterwards.
        if (key.get != nullptr && !(key.get(a) == key.get(b))) return true;
    }
    return !(a.extra_entries == b.extra_entries);
}

std::string plural(int count) { return count == 1 ? "" : "s"; }

namespace {

// Under the automatic connectivity: the centres and ligands chosen for the first structures
// and how to choose otherwise, so the choice is seen on the comment line.
std::string automatic_choice_note(const MainProcess& process) {
    if (process.dict_process.connectivity != "automatic") return "";
    constexpr std::size_t MAX_LISTED = 2;
    std::string text;
    std::size_t n_listed = 0;
    for (const auto& view : process.structures) {
        const auto* run = dynamic_cast<const RunStructure*>(view.get());
        if (run == nullptr) continue;
        // Two structures are listed; the suffix is added only when a third structure with a run
        // record exists, and listing then stops.
        if (n_listed++ == MAX_LISTED) {
            text += " (more in the run report)";
            break;
        }
        text += " " + run->structure.filename + ": " + run->structure.automatic_bonding.summary();
    }
    return text;
}

std::string warnings_and_time(const MainProcess& process, double seconds) {
    return "\n" + std::to_string(process.n_warnings) + " warning" + plural(process.n_warnings) +
           " | Elapsed time: " + rounded_string(seconds, 3) + " s";
}

}  // namespace

std::string run_success_message(const MainProcess& p, double seconds) {
    std::string text = "Run successful. Fitted " + std::to_string(p.n_models) + " model" + plural(p.n_models) + " (" +
                       std::to_string(p.n_unique_models) + " unique) to " + std::to_string(p.n_arrangements) +
                       " atom arrangement" + plural(p.n_arrangements) + " found in " + std::to_string(p.n_structures) +
                       " input file" + plural(p.n_structures) + ".";
    // One discarded fit gets its own singular sentence; zero adds nothing.
    if (p.n_discarded_fits == 1) {
        text += " 1 additional fit was carried out, but discarded because they exceeded \xCE\xB4_max.";
    } else if (p.n_discarded_fits != 0) {
        text += " " + std::to_string(p.n_discarded_fits) +
                " additional fits were carried out, but discarded because they exceeded \xCE\xB4_max.";
    }
    return text + warnings_and_time(p, seconds) + automatic_choice_note(p);
}

std::string preview_success_message(const MainProcess& p, double seconds) {
    return "Preview successful. Found " + std::to_string(p.n_arrangements) + " atom arrangement" +
           plural(p.n_arrangements) + " in " + std::to_string(p.n_structures) + " input file" + plural(p.n_structures) +
           "." + warnings_and_time(p, seconds) + automatic_choice_note(p);
}

std::string nothing_to_fit_message(const MainProcess& process, bool has_model_criteria, bool model_preview_empty) {
    // Zero arrangements takes precedence over the model checks, and a graph overload warning picks
    // the more specific message.
    if (process.n_arrangements == 0) {
        if (!process.dict_warnings.details(WarningKey::graph_overload).empty()) {
            return "No atom arrangements to be evaluated! Graph analyzer aborted job because the estimated "
                   "computational cost was too high. Please make sure no unintended bonds are generated and do not "
                   "attempt to find large rings or chains in structural frameworks with high connectivity.";
        }
        return "No atom arrangements to be evaluated! Check atom, connectivity and graph tracing criteria.";
    }
    // With model criteria entered, an empty preview is blamed on the criteria; without them it is
    // blamed on the vertex counts.
    if (has_model_criteria && model_preview_empty) {
        return "No models appropriate for the atom arrangements to be evaluated fit the criteria you entered!";
    }
    if (model_preview_empty) {
        return "There are currently no models appropriate for the atom arrangements to be evaluated (the number of "
               "vertices doesn't match any models)! You can manipulate the atom arrangements by using the criteria at "
               "the top, atomic radii and the atom arrangement filters panel in the center.";
    }
    // The empty text means there is something to fit.
    return {};
}

}  // namespace morphalyst::gui
