#include "core/tracing/graph_tracing_vocabulary.hpp"

namespace morphalyst {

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
