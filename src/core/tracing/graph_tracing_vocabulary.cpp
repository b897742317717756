/*
 * Defines the naming vocabulary for tracing targets: generic shape names with bracketed integer
 * parameters and their lower bounds, synonyms that map alternative names to targets, and a
 * strategy table of number/strategy pairs. check_generic_graph_name parses a name such as ring[6]
 * against the bounds. generic_graph_requirement_text turns the same bounds into a message, and
 * resolve_graph_tracing_synonym follows synonym links. get_graph_tracing_keywords lists generic
 * patterns, visible instruction names and synonyms. Each table is a function-local static built on
 * first use.
 */
#include "core/tracing/graph_tracing_vocabulary.hpp"

#include <algorithm>

namespace morphalyst {

// Gives each generic base name one lower bound per bracketed integer. The vector's length is the
// number of integers the name must carry, so funnel needs two, the first >= 3 and the second >= 4.
const OrderedMap<std::string, std::vector<int>>& DICT_GENERIC_GRAPH_TRACING_MINIMA() {
    static const OrderedMap<std::string, std::vector<int>> minima{
        {"chain", {2}},
        {"ring", {3}},
        {"star", {3}},
        {"pyramid", {3}},
        {"bipyramid", {3}},
        {"hourglass", {3}},
        {"prism", {3}},
        {"antiprism", {3}},
        {"elongated_bipyramid", {3}},
        {"gyroelongated_bipyramid", {3}},
        {"trapezohedron", {3}},
        {"truncated_trapezohedron", {3}},
        {"supertetrahedron", {2}},
        {"funnel", {3, 4}},
        {"flower", {3, 4}},
        {"pinwheel", {2, 3}},
    };
    return minima;
}

const OrderedMap<std::string, std::string>& DICT_GRAPH_TRACING_SYNONYMS() {
    static const OrderedMap<std::string, std::string> synonyms{
        {"diatomic_molecule", "bond"},
        {"ammonia_unit", "star[3]"},
        {"claw", "star[3]"},
        {"tripod", "star[3]"},
        {"methane_unit", "star[4]"},
        {"tetrapod", "star[4]"},
        {"tetrahedron_occupied", "star[4]"},
        {"tetrahedron_unoccupied", "pyramid[3]"},
        {"trigonal_pyramid", "pyramid[3]"},
        {"trigonal_bipyramid", "bipyramid[3]"},
        {"octahedron", "antiprism[3]"},
        {"trigonal_antiprism", "antiprism[3]"},
        {"tetragonal_bipyramid", "antiprism[3]"},
        {"pentapod", "star[5]"},
        {"hexapod", "star[6]"},
        {"cube", "prism[4]"},
        {"cuboid", "prism[4]"},
        {"rhombohedron", "prism[4]"},
        {"tetragonal_prism", "prism[4]"},
        {"snub_disphenoid", "trigonal_dodecahedron"},
        {"ferrocene_skeleton", "hourglass[5]"},
        {"corannulene_skeleton", "flower[5-6]"},
        {"dodecahedron", "pentagonal_dodecahedron"},
        {"pentagonal_dodecahedron", "truncated_trapezohedron[5]"},
        {"truncated_octahedron", "sodalite_cage"},
        {"truncated_cuboctahedron", "zeolite_type_a_supercage"},
        {"buckminsterfullerene", "truncated_icosahedron"},
    };
    return synonyms;
}

const OrderedMap<std::string, std::pair<int, std::string>>& DICT_GRAPH_TRACING_AUTOCORRECTIONS() {
    static const OrderedMap<std::string, std::pair<int, std::string>> autocorrections{
        {"chain", {4, "star"}},
        {"ring", {4, "complete_graph"}},
        {"slice", {4, "complete_graph"}},
        {"wheel", {5, "complete_graph"}},
        {"hourglass", {7, "propeller"}},
    };
    return autocorrections;
}

// Follows at most two synonym links, so dodecahedron goes to pentagonal_dodecahedron and then to
// truncated_trapezohedron[5]. A name that is not a synonym comes back unchanged, and a third link
// would stay unresolved.
std::string resolve_graph_tracing_synonym(std::string_view name) {
    const auto& synonyms = DICT_GRAPH_TRACING_SYNONYMS();
    std::string target(name);
    for (int step = 0; step < 2; ++step) {
        const std::string* next = synonyms.find_value(target);
        if (next == nullptr) break;
        target = *next;
    }
    return target;
}

GenericGraphNameCheck check_generic_graph_name(std::string_view name) {
    GenericGraphNameCheck check;
    // A name not ending in ']', such as bond, leaves check untouched. base stays unset until the
    // text before '[' is found in the bounds table.
    if (name.empty() || name.back() != ']') return check;
    const std::string_view inside = name.substr(0, name.size() - 1);
    const std::size_t open = inside.find('[');
    if (open == std::string_view::npos) return check;
    const std::vector<int>* minima = DICT_GENERIC_GRAPH_TRACING_MINIMA().find_value(std::string(inside.substr(0, open)));
    if (minima == nullptr) return check;
    check.base = std::string(inside.substr(0, open));
    // With a known base but a second '[', such as ring[[3], the check returns with base set and
    // status left at its default.
    if (inside.find('[', open + 1) != std::string_view::npos) return check;
    std::vector<std::string_view> numbers;
    // Splits the bracket text on '-', so "3-4" gives "3" and "4". "3-" gives "3" and an empty
    // piece, which then fails the digit test.
    for (std::string_view rest = inside.substr(open + 1);;) {
        const std::size_t dash = rest.find('-');
        numbers.push_back(rest.substr(0, dash));
        if (dash == std::string_view::npos) break;
        rest.remove_prefix(dash + 1);
    }
    const bool all_integers = std::all_of(numbers.begin(), numbers.end(), [](std::string_view number) {
        return !number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    });
    if (!all_integers) return check;
    // A wrong count of numbers, such as ring[3-4], is reported as out of limits rather than as
    // malformed.
    bool within = numbers.size() == minima->size();
    // Numbers of five digits or more are far beyond any graph that can be traced.
    for (std::size_t k = 0; within && k < numbers.size(); ++k) {
        // The length test runs first, so stoi only ever sees at most four digits and cannot
        // overflow. ring[2] and ring[00003] are both out of limits, while funnel[3-4] is valid.
        within = numbers[k].size() < 5 && std::stoi(std::string(numbers[k])) >= (*minima)[k];
    }
    check.status = within ? GenericGraphNameCheck::Status::valid : GenericGraphNameCheck::Status::out_of_limits;
    return check;
}

std::string generic_graph_requirement_text(const std::string& base) {
    const std::vector<int>* minima = DICT_GENERIC_GRAPH_TRACING_MINIMA().find_value(base);
    // Bases without bounds get the unrecognised message, and one-bound and two-bound shapes each
    // get their own wording. For pinwheel, the message asks for a first integer >= 2 and a second
    // >= 3.
    if (minima == nullptr || minima->empty()) return "Did not recognize tracing instruction '" + base + "'.";
    if (minima->size() == 1) {
        return "Generic tracing instructions of type '" + base + "' require one integer >= " +
               std::to_string((*minima)[0]) + " in square brackets.";
    }
    return "Generic tracing instructions of type '" + base +
           "' require two integers in square brackets separated by '-'. The first integer >= " +
           std::to_string((*minima)[0]) +
           " equals the degree of rotational symmetry of the traced graph, while the second integer >= " +
           std::to_string((*minima)[1]) + " gives the size of the outer rings.";
}

// Lists the generic patterns first, written as ring[?] or funnel[?-?] with one '?' per bound. Then
// come the non-hidden names of the given map in its order, then every synonym. Duplicates across
// the three groups are not removed.
std::vector<std::string> get_graph_tracing_keywords(const GraphInstructionMap& instructions) {
    std::vector<std::string> keywords;
    for (const auto& [shape, minima] : DICT_GENERIC_GRAPH_TRACING_MINIMA()) {
        std::string keyword = shape + "[?";
        for (std::size_t i = 1; i < minima.size(); ++i) keyword += "-?";
        keywords.push_back(keyword + "]");
    }
    for (const auto& [name, instruction] : instructions) {
        if (!instruction.hidden) keywords.push_back(name);
    }
    for (const auto& [synonym, target] : DICT_GRAPH_TRACING_SYNONYMS()) keywords.push_back(synonym);
    return keywords;
}

}  // namespace morphalyst
