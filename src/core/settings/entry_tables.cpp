/*
 * Tables that say how the value entered for each keyword is typed and checked. DICT_DATA_TYPES
 * gives each keyword its kind. For sequence and set keywords, DICT_ITERABLE_INNER names the
 * element keyword, which is itself a key of these tables, so types can be followed down:
 * dict_parents maps str to map_tuple_outer, then map_tuple_belts, map_tuple_vecs, and finally
 * pos_int_incl_zero with its lower bound 0. Tuple lengths, integer bounds, text rules and
 * ambiguous entries come from the other tables. Each table is built on the first call and returned
 * by reference.
 */
#include "core/settings/entry_tables.hpp"

namespace morphalyst {
namespace {

std::map<std::string, EntryValueType, std::less<>> build_data_types() {
    using T = EntryValueType;
    // Keywords are grouped by kind; the groups are flattened into one lookup map below.
    const std::pair<T, std::vector<const char*>> groups[] = {
        {T::text, {"and", "or", "not", "select", "reduce", "block", "name", "point_group", "axis", "h", "w",
                   "phi", "sc", "~h", "~w", "~phi", ">h", ">w", "bundle", "parameter", "dependency",
                   "graph_name", "component_name", "strategy", "str"}},
        {T::integer, {"°f_min", "°f_max", "n_ligands", "belt_index", "n", "~h_frq", "~w_frq", "~phi_frq",
                      "n_atoms", "n_vertices", "int", "pos_int_incl_zero", "int_greater_zero"}},
        {T::number, {"radius", "d_min", "d_max", "gap_ratio", "buffer_atom_generation", "omega_min",
                     "delta_max", "variable_tax", "h_init", "w_init", "~h_init", "~h_off", "~w_init",
                     "~w_off", "~phi_init", "~phi_off", ">h_factor", ">w_factor", "min", "max", "init",
                     "float"}},
        {T::fixed_sequence, {"central_atom_criteria", "ligand_atom_criteria", "dummy_coordinates",
                             "raw_custom_axis", "coordination_spheres", "synonyms", "tags", "tracing_specifier",
                             "component_clusters", "tuple_of_strings", "tuple_of_pos_ints", "vec",
                             "map_tuple_outer", "map_tuple_belts", "map_tuple_vecs"}},
        {T::unordered_set, {"set_overlaps"}},
        {T::map, {"dict_atom_degrees", "dict_dendritic_ids", "dict_parents"}},
        {T::no_value, {"phi_init", "none"}},
    };
    std::map<std::string, EntryValueType, std::less<>> table;
    for (const auto& [type, keywords] : groups) {
        // emplace keeps the first insertion, so a keyword listed in two groups would take the kind
        // of the group listed earlier.
        for (const char* keyword : keywords) table.emplace(keyword, type);
    }
    return table;
}

}  // namespace

const std::map<std::string, EntryValueType, std::less<>>& DICT_DATA_TYPES() {
    static const auto table = build_data_types();
    return table;
}

// Element keyword per sequence or set keyword: dummy_coordinates holds vec items, each of three
// floats by DICT_TUPLE_SIZES; set_overlaps holds int.
const KeywordMap& DICT_ITERABLE_INNER() {
    static const KeywordMap table{
        {"central_atom_criteria", "str"}, {"ligand_atom_criteria", "str"},
        {"dummy_coordinates", "vec"},     {"raw_custom_axis", "float"},
        {"coordination_spheres", "int_greater_zero"},
        {"synonyms", "str"},              {"tags", "str"},
        {"component_clusters", "component_name"},
        {"set_overlaps", "int"},          {"tuple_of_pos_ints", "int_greater_zero"},
        {"tuple_of_strings", "str"},      {"map_tuple_outer", "map_tuple_belts"},
        {"map_tuple_belts", "map_tuple_vecs"},
        {"map_tuple_vecs", "pos_int_incl_zero"},
        {"tracing_specifier", "int_greater_zero"},
        {"vec", "float"},
    };
    return table;
}

const std::map<std::string, TextRule, std::less<>>& DICT_STRING_VALIDATION() {
    // The shared pair for h, w, phi, sc and the modulation keywords is built once in this lambda,
    // and each keyword's rule pairs a character string with a list of substrings.
    static const std::map<std::string, TextRule, std::less<>> table = [] {
        const std::vector<std::string> power_and_pi{"**", "pi"};
        std::map<std::string, TextRule, std::less<>> t;
        t["name"] = {"", {"\\", "|", "?", ".", ",", " ", "'", "*", "(", ")"}};
        t["h"] = {"*~-", power_and_pi};
        t["w"] = {"", power_and_pi};
        t["phi"] = {"*~-", power_and_pi};
        t["sc"] = {"#", power_and_pi};
        t["~h"] = {"~-", power_and_pi};
        t["~w"] = {"~-", power_and_pi};
        t["~phi"] = {"~-", power_and_pi};
        t[">h"] = {">-~", power_and_pi};
        t[">w"] = {">-~", power_and_pi};
        t["bundle"] = {"", {"+", "-", "*", "/", "^", "(", ")", "pi", "cos", "sin", "tan", "sqrt", "abs", "e-", "e+"}};
        t["parameter"] = {">~*", {"**", "-"}};
        t["dependency"] = {"-(0123456789", {}};
        return t;
    }();
    return table;
}

const std::map<std::string, std::pair<std::string, std::string>, std::less<>>& DICT_KEY_VALUE_PAIRS() {
    // Key and value keywords of the map keywords; both sides are looked up again in these tables.
    static const std::map<std::string, std::pair<std::string, std::string>, std::less<>> table{
        {"dict_atom_degrees", {"pos_int_incl_zero", "pos_int_incl_zero"}},
        {"dict_dendritic_ids", {"tuple_of_pos_ints", "pos_int_incl_zero"}},
        {"dict_parents", {"str", "map_tuple_outer"}},
    };
    return table;
}

const std::map<std::string, AmbiguousEntry, std::less<>>& DICT_AMBIGUOUS_ENTRIES() {
    // phi_init is listed in the data-type table with no value type; this entry pairs the word
    // "staggered" with str and names float besides.
    static const std::map<std::string, AmbiguousEntry, std::less<>> table{
        {"phi_init", {{{"staggered", "str"}}, "float"}},
    };
    return table;
}

const std::map<std::string, std::size_t, std::less<>>& DICT_TUPLE_SIZES() {
    // Both keywords take exactly three items.
    static const std::map<std::string, std::size_t, std::less<>> table{{"vec", 3}, {"raw_custom_axis", 3}};
    return table;
}

const std::map<std::string, IntegerLimits, std::less<>>& DICT_LIMITS() {
    // Lower bounds only; nullopt leaves the upper side open, so int_greater_zero accepts 1 and
    // more, and pos_int_incl_zero accepts 0 and more.
    static const std::map<std::string, IntegerLimits, std::less<>> table{
        {"int_greater_zero", {1, std::nullopt}},
        {"pos_int_incl_zero", {0, std::nullopt}},
    };
    return table;
}

// Returns nullopt for a keyword that no group of DICT_DATA_TYPES lists.
std::optional<EntryValueType> entry_value_type(std::string_view keyword) {
    const auto& table = DICT_DATA_TYPES();
    const auto found = table.find(keyword);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

}  // namespace morphalyst
