/*
 * Turns a generic target name such as ring[6] or funnel[3-4] into a graph instruction record. The
 * name is split into a shape and one or two bounded decimal numbers, then expanded by rule into an
 * atom count, a strategy, a vertex count and, for composite shapes, component names, an overlap
 * and degree counts. Any parse failure or unknown shape yields the default record.
 */
#include "core/tracing/generic_graph_instruction.hpp"

#include <optional>
#include <string>
#include <vector>

#include "core/structures/binomial_coefficient.hpp"

namespace morphalyst {

namespace {

struct GenericName {
    std::string_view shape;
    std::vector<int> numbers;
};

// Only plain digits pass, so signs, spaces and empty text fail, while leading zeros are allowed.
// The bound is checked after each digit, so "1001" fails at its last digit before the value can
// grow large.
std::optional<int> parse_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = 10 * value + (c - '0');
        if (value > MAX_GENERIC_GRAPH_NUMBER) return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<GenericName> parse_generic_name(std::string_view name) {
    const auto open = name.find('[');
    // "ring[]" passes this test but fails once its empty inside is parsed; the shape is a view
    // into name and lives only as long as it does.
    if (open == std::string_view::npos || name.size() < open + 2 || name.back() != ']') return std::nullopt;
    GenericName parsed{name.substr(0, open), {}};
    std::string_view inside = name.substr(open + 1, name.size() - open - 2);
    while (true) {
        // An empty part, as in "3--4" or "3-", fails the whole name.
        const auto dash = inside.find('-');
        const auto number = parse_number(inside.substr(0, dash));
        if (!number) return std::nullopt;
        parsed.numbers.push_back(*number);
        if (dash == std::string_view::npos) break;
        inside.remove_prefix(dash + 1);
    }
    return parsed;
}

std::string numbered(std::string_view shape, int u) { return std::string(shape) + "[" + std::to_string(u) + "]"; }
std::string numbered(std::string_view shape, int u, int w) {
    return std::string(shape) + "[" + std::to_string(u) + "-" + std::to_string(w) + "]";
}

int choose(int n, int k) { return static_cast<int>(binomial_coefficient(n, k).get_si()); }

GraphInstruction simple(int n_atoms, const char* strategy, int n_vertices) {
    return {.n_atoms = n_atoms, .strategy = strategy, .n_vertices = n_vertices};
}

GraphInstruction from_components(int n_atoms, const char* strategy, std::vector<std::string> components,
                                 int overlap, std::optional<int> n_vertices, DegreeCounts degrees) {
    return {.n_atoms = n_atoms,
            .strategy = strategy,
            .component_clusters = std::move(components),
            .set_overlaps = {overlap},
            .n_vertices = n_vertices,
            .dict_atom_degrees = std::move(degrees)};
}

GraphInstruction expand_one_number(std::string_view shape, int u) {
    if (shape == "chain") return simple(u, "chain", u);
    // ring[3] gets the complete_graph strategy, with 3 atoms and 3 vertices.
    if (shape == "ring") return simple(u, u > 3 ? "ring" : "complete_graph", u);
    if (shape == "star") return simple(u + 1, "star", u + 1);
    if (shape == "pyramid") return simple(u + 1, "wheel", u + 1);
    if (shape == "hourglass") return simple(2 * u + 1, "hourglass", 2 * u + 1);
    if (shape == "bipyramid") {
        // Two pyramids share their u base atoms, giving u+2 atoms. At u = 4 the base atoms and the
        // apexes have the same degree, so their counts share a key and are given as one entry, {4:
        // 6}; the special cases below follow the same rule.
        return from_components(u + 2, "doublet", {numbered("pyramid", u), numbered("pyramid", u)}, u, std::nullopt,
                               u == 4 ? DegreeCounts{{4, 6}} : DegreeCounts{{4, u}, {u, 2}});
    }
    if (shape == "prism" || shape == "antiprism") {
        return from_components(2 * u, "star", {"bond", numbered("ring", u)}, 1, 3,
                               DegreeCounts{{shape == "prism" ? 3 : 4, 2 * u}});
    }
    if (shape == "elongated_bipyramid") {
        return from_components(2 * u + 2, "star", {"bond", numbered("pyramid", u)}, 1, 3,
                               u == 4 ? DegreeCounts{{4, 10}} : DegreeCounts{{4, 2 * u}, {u, 2}});
    }
    if (shape == "gyroelongated_bipyramid") {
        return from_components(2 * u + 2, "star", {"bond", numbered("pyramid", u)}, 1, 3,
                               u == 5 ? DegreeCounts{{5, 12}} : DegreeCounts{{5, 2 * u}, {u, 2}});
    }
    if (shape == "trapezohedron") {
        return from_components(2 * u + 2, "doublet", {numbered("funnel", u, 4), numbered("funnel", u, 4)}, 2 * u,
                               std::nullopt, u == 3 ? DegreeCounts{{3, 8}} : DegreeCounts{{3, 2 * u}, {u, 2}});
    }
    if (shape == "truncated_trapezohedron") {
        return from_components(4 * u, "doublet", {numbered("flower", u, 5), numbered("flower", u, 5)}, 2 * u,
                               std::nullopt, DegreeCounts{{3, 4 * u}});
    }
    if (shape == "supertetrahedron") {
        // Tetrahedral centres and their bridges, layer by layer: counts by tetrahedral numbers.
        const std::string component = u == 2 ? "star[4]" : numbered("supertetrahedron", u - 1);
        // Example u = 2: 14 atoms, component star[4], overlap 1 and degrees {1: 4, 2: 6, 3: 0, 4:
        // 4}, summing to 14.
        DegreeCounts degrees{{1, 4}, {2, 6 * (u - 1)}, {3, 4 * choose(u - 1, 2)}, {4, choose(u - 1, 3) + choose(u + 2, 3)}};
        // The degree-2 count is zero only at u = 1.
        if (degrees.at(2) == 0) degrees.erase(2);
        return from_components(choose(u + 2, 3) + choose(u + 3, 3), "complete_graph", {component, component},
                               choose(u, 3) + choose(u + 1, 3), 4, std::move(degrees));
    }
    return {};
}

GraphInstruction expand_two_numbers(std::string_view shape, int u, int w) {
    if (shape == "funnel") {
        // Example funnel[3-4]: two ring[4] sharing 2 atoms, 7 atoms, complete_graph over 3
        // vertices and degrees {2: 3, 3: 4}. At u = 3 the degree-u entry would collide with degree
        // 3, so they are merged.
        return from_components(u * (w - 2) + 1, u == 3 ? "complete_graph" : "ring",
                               {numbered("ring", w), numbered("ring", w)}, 2, u,
                               u == 3 ? DegreeCounts{{2, 3 * (w - 3)}, {3, 4}}
                                      : DegreeCounts{{2, u * (w - 3)}, {3, u}, {u, 1}});
    }
    if (shape == "flower") {
        // Example flower[3-5]: ring[3] and ring[5] sharing 2 atoms, 9 atoms, wheel over 4
        // vertices, degrees {2: 3, 3: 6}.
        return from_components(u + u * (w - 3), "wheel", {numbered("ring", u), numbered("ring", w)}, 2, u + 1,
                               DegreeCounts{{2, u * (w - 4)}, {3, 2 * u}});
    }
    if (shape == "pinwheel") {
        // Example pinwheel[3-5]: ring[6] and ring[5], 15 atoms, star over 4 vertices, degrees {2:
        // 9, 3: 6}.
        return from_components(2 * u + u * (w - 2), "star", {numbered("ring", 2 * u), numbered("ring", w)}, 2, u + 1,
                               DegreeCounts{{2, u * (w - 2)}, {3, 2 * u}});
    }
    return {};
}

}  // namespace

GraphInstruction create_generic_target_dict(std::string_view name) {
    const auto parsed = parse_generic_name(name);
    if (!parsed) return {};
    // funnel[3], ring[3-4] and any name with three or more numbers expand to the empty record.
    if (parsed->numbers.size() == 1) return expand_one_number(parsed->shape, parsed->numbers[0]);
    if (parsed->numbers.size() == 2) return expand_two_numbers(parsed->shape, parsed->numbers[0], parsed->numbers[1]);
    return {};
}

}  // namespace morphalyst
