#pragma once
// The custom model editor's rules, free of the window toolkit: belts as list lines and back,
// the checks of a new belt, parameter bundles entered line by line, the model record read from
// the editor's fields, and the checks a model must pass before it joins the library (centred,
// unit scale, balanced heights and twists, no equivalent belts, no coinciding vertices).
// Every function that refuses something returns the message the user sees; an empty text
// means there was nothing to refuse.

#include <set>
#include <string>
#include <vector>

#include "library/model_record.hpp"
#include "library/model_tables.hpp"
#include "library/ordered_map.hpp"

namespace morphalyst::gui {

// Belts of more vertices are more than a fit or the viewer can handle in reasonable time.
inline constexpr int MAX_BELT_VERTICES = 1000;

// --- Belts ---------------------------------------------------------------------------------

// «n = 4, h_init = 1.0, h = h1, w_init = 1.0, w = w1, phi_init = staggered»: the belt's keys
// in order, numbers in literal form, texts without quotes.
std::string belt_line(const BeltRecord& belt);
// A belt line read back: keys ending in "h", "w" or "phi" and the key "sc" keep their text (a
// parameter name); other values made only of ".", "+", "-" and digits become numbers (with
// a "." a double, else an integer); anything else stays text ("staggered").
BeltRecord read_belt(const std::string& line);

// One entry field of the new belt: its key, its label (for messages) and its text.
struct FieldText {
    std::string key;
    std::string label;
    std::string text;
};

struct NewBelt {
    BeltRecord belt;
    std::string error;    // red: the belt is not inserted
    std::string warning;  // blue: the belt is inserted all the same
};

// The belt of the basic fields (in their order; empty fields left out) and of the advanced
// keyword lines («~h h2», «~~h_frq 3»), checked: n_vertices, single-vertex belts, phi_init,
// the scaling parameters (a warning) and the modulation frequencies.
NewBelt read_new_belt(const std::vector<FieldText>& basic, const std::vector<std::pair<std::string, std::string>>& advanced);

// The basic field texts of a belt (a key the belt lacks gives the empty text) and its
// advanced keys as keyword lines, for editing it.
std::string belt_field_text(const BeltRecord& belt, const std::string& key);
std::vector<std::string> advanced_keyword_lines(const BeltRecord& belt);

// --- Parameter bundles ---------------------------------------------------------------------

struct BundleState {
    ParameterBundles parameter_bundles;
    OrderedMap<std::string, BundleDomain> bundle_domains;
};

// The texts of the bundle fields.
struct BundleEntry {
    std::string variable;
    std::string minimum;
    std::string initial;
    std::string maximum;
    std::string parameter;
    std::string function;
};

// "confirm entry": checks the entry and, when it passes, adds the variable (with its domain)
// and sets the parameter's formula. Returns the message of a refused entry; the state is
// unchanged then. An entry without a variable name does nothing.
std::string add_bundle_entry(BundleState& state, const BundleEntry& entry);

// The bundle list: per variable "{variable} ({min} <= {initial} <= {max}):", then one line
// "    {parameter} = {formula}" per constrained parameter.
std::vector<std::string> bundle_lines(const BundleState& state);
// The fields a line of the bundle list gives back for editing ("edit entry").
BundleEntry bundle_entry_of_line(const BundleState& state, int line);
// Removes a variable line's variable, or a parameter line's parameter ("remove entry").
void remove_bundle_line(BundleState& state, int line);

// --- The model ----------------------------------------------------------------------------

struct GeneralFields {
    std::string name;
    std::string point_group;
    std::string axis;
    std::vector<std::string> synonyms;
    std::vector<std::string> tags;
    bool mol_exclusive = false;
    bool central_atom_is_assigned = false;
    bool chiral = false;
    bool prolate = false;
    bool oblate = false;
};

// The model record the editor holds: the loaded info record updated by the fields (tags with
// "#custom", point group and axis or "?", flags, shape type, bundles with parameters, degrees
// of freedom, vertex count) and the belts of the belt lines. A model of one flat belt (h_init
// 0.0) with one degree of freedom and no shape type of its own is a "regular" polygon.
ModelRecord read_full(const GeneralFields& fields, const InfoRecord& loaded, const std::vector<std::string>& belt_lines,
                      const BundleState& bundles);

// What loading a model puts into the general fields and the bundle list.
GeneralFields general_fields_of(const ModelRecord& record);
BundleState bundle_state_of(const InfoRecord& info);

// "add": the first reason the model cannot join the library, or the empty text. A name may
// be a custom model's (it is overwritten) but no built-in model's name or any model's synonym.
std::string check_custom_model(const ModelRecord& record, const ModelTables& tables,
                               const std::set<std::string>& custom_model_names);

// Whether the belts' h-type (type "h") or phi-type (type "phi") parameters balance: in
// counter-acting pairs ("h1" and "-h1" on belts of equal size), or with a "h*" among several.
bool check_balance(const BeltRecords& belts, const ParameterBundles& bundles, const std::string& type);

}  // namespace morphalyst::gui
