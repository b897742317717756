#pragma once
// The searches of the tracing strategies: each walks the start vertices in order and calls
// visit(span of vertices) once per candidate vertex tuple, in a fixed order. Vertices are
// atoms or clusters (anything with a `neighbors` list of pointers to its own kind). The
// spans are only valid during the visit. `examined` counts the combinations looked at.

#include <algorithm>
#include <cstddef>
#include <set>
#include <span>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "core/structures/combination_generators.hpp"
#include "core/structures/neighbour_generators.hpp"
#include "core/tracing/graph_instruction.hpp"
#include "core/tracing/vertex_graph.hpp"
#include "library/ordered_map.hpp"

namespace morphalyst {

template <class V>
using VertexTuple = std::vector<V*>;

namespace detail {

template <class V>
std::span<V* const> as_span(const std::vector<V*>& tuple) {
    return {tuple.data(), tuple.size()};
}

template <class V>
bool has_distinct_vertices(std::span<V* const> tuple) {
    for (std::size_t i = 1; i < tuple.size(); ++i) {
        if (std::find(tuple.begin(), tuple.begin() + static_cast<std::ptrdiff_t>(i), tuple[i]) !=
            tuple.begin() + static_cast<std::ptrdiff_t>(i)) {
            return false;
        }
    }
    return true;
}

// next is adjacent to one of path[first, last).
template <class V>
bool touches_path(const V* next, const std::vector<V*>& path, std::size_t first, std::size_t last) {
    for (const V* neighbor : next->neighbors) {
        if (std::find(path.begin() + static_cast<std::ptrdiff_t>(first), path.begin() + static_cast<std::ptrdiff_t>(last),
                      neighbor) != path.begin() + static_cast<std::ptrdiff_t>(last)) {
            return true;
        }
    }
    return false;
}

template <class V, class Excluded, class Visitor>
void extend_chain(std::vector<V*>& path, std::size_t length, const Excluded& excluded, Visitor& visit,
                  std::size_t& examined) {
    V* last = path.back();
    for (V* next : last->neighbors) {
        ++examined;
        if (excluded(next) || std::find(path.begin(), path.end(), next) != path.end()) continue;
        if (touches_path(next, path, 0, path.size() - 1)) continue;
        path.push_back(next);
        if (path.size() == length) {
            visit(as_span(path));
        } else {
            extend_chain(path, length, excluded, visit, examined);
        }
        path.pop_back();
    }
}

}  // namespace detail

// Pairs (start, neighbour) for each start vertex and each of its neighbours in order.
template <class V, class Visitor>
void generate_doublets(std::span<V* const> starts, Visitor&& visit, std::size_t& examined) {
    VertexTuple<V> pair(2);
    for (V* start : starts) {
        for (V* neighbor : start->neighbors) {
            ++examined;
            pair[0] = start;
            pair[1] = neighbor;
            visit(detail::as_span(pair));
        }
    }
}

// The degree distribution a centred strategy needs of centre plus m arms, counted inside the
// tuple. Equal keys keep the later count (a star of one arm needs {1: 1}).
DegreeCounts get_centered_degrees(std::string_view strategy, int m);

// Each start vertex as centre with every combination of m = n - 1 of its neighbours, in
// co-lexicographic order, that has the strategy's degrees and (for slice, wheel, hourglass)
// arms forming the required connected pieces.
template <class V, class Visitor>
void generate_from_universal_vertex(std::span<V* const> starts, std::string_view strategy, int n_vertices,
                                    Visitor&& visit, std::size_t& examined) {
    const int m = n_vertices - 1;
    if (m < 1) return;
    const auto arms_count = static_cast<std::size_t>(m);
    const DegreeCounts degrees = get_centered_degrees(strategy, m);
    std::vector<std::size_t> required_pieces;
    if (strategy == "slice" || strategy == "wheel") required_pieces = {arms_count};
    if (strategy == "hourglass") required_pieces = {arms_count / 2, arms_count / 2};
    VertexTuple<V> tuple(arms_count + 1);
    std::vector<std::size_t> sizes, queue;
    for (V* centre : starts) {
        if (centre->neighbors.size() < arms_count) continue;
        tuple[0] = centre;
        iterate_n_choose_k(centre->neighbors, arms_count, [&](const auto& arms) {
            ++examined;
            std::copy(arms.begin(), arms.end(), tuple.begin() + 1);
            const auto candidate = detail::as_span(tuple);
            if (!check_vertex_degrees(candidate, degrees)) return;
            if (!required_pieces.empty()) {
                get_sizes_of_disjoint_subgraphs(candidate.subspan(1), sizes, queue);
                if (sizes != required_pieces) return;
            }
            visit(candidate);
        });
    }
}

// Every induced path start = p0, p1, ..., p(L-1) avoiding the excluded vertices, depth first
// in neighbour-list order.
template <class V, class Excluded, class Visitor>
void generate_chain_tuples(V* start, std::size_t length, const Excluded& excluded, Visitor&& visit,
                           std::size_t& examined) {
    if (length == 0) return;
    std::vector<V*> path{start};
    if (length == 1) {
        visit(detail::as_span(path));
        return;
    }
    detail::extend_chain(path, length, excluded, visit, examined);
}

// Every induced cycle of L vertices through start: an induced path of L - 1 vertices closed by
// a vertex adjacent to its ends only. Each cycle is yielded in one direction.
template <class V, class Excluded, class Visitor>
void generate_ring_tuples_directly(V* start, std::size_t length, const Excluded& excluded, Visitor&& visit,
                                   std::size_t& examined) {
    if (length < 3) return;
    std::set<VertexTuple<V>> remembered;
    VertexTuple<V> ring;
    generate_chain_tuples(
        start, length - 1, excluded,
        [&](std::span<V* const> path) {
            V* end = path.back();
            const std::vector<V*> path_vertices(path.begin(), path.end());
            for (V* closing : end->neighbors) {
                ++examined;
                if (excluded(closing) || contains_vertex(path, static_cast<const V*>(closing))) continue;
                if (!are_adjacent(*start, *closing)) continue;
                if (detail::touches_path(closing, path_vertices, 1, path_vertices.size() - 1)) continue;
                ring.assign(path.begin(), path.end());
                ring.push_back(closing);
                if (remembered.contains(ring)) continue;
                visit(detail::as_span(ring));
                std::reverse(ring.begin() + 1, ring.end());
                remembered.insert(ring);
            }
        },
        examined);
}

// Rings of L >= 6 vertices spliced from the chains of K = (L + 3) / 2 vertices from one start.
// Even L: two chains ending at the same vertex; odd L: a chain shortened by its last vertex
// and a full chain ending where the short one does. A candidate is c1 followed by c2 without
// its first and last vertex, kept when every vertex has two neighbours in it.
template <class V, class Visitor>
void generate_spliced_ring_tuples(const std::vector<VertexTuple<V>>& chains, std::size_t length, Visitor&& visit,
                                  std::size_t& examined) {
    const auto group_by_last = [](const std::vector<VertexTuple<V>>& tuples) {
        OrderedMap<V*, std::vector<const VertexTuple<V>*>> groups;
        for (const auto& tuple : tuples) {
            auto found = groups.find(tuple.back());
            if (found == groups.end()) {
                groups.insert_or_assign(tuple.back(), {&tuple});
            } else {
                found->second.push_back(&tuple);
            }
        }
        return groups;
    };
    const auto is_ring = [length](const VertexTuple<V>& candidate) {
        const auto vertices = detail::as_span(candidate);
        return candidate.size() == length && detail::has_distinct_vertices(vertices) &&
               check_if_vertices_form_ring(vertices);
    };
    const auto splice = [](VertexTuple<V>& out, const VertexTuple<V>& head, const VertexTuple<V>& tail) {
        out.assign(head.begin(), head.end());
        out.insert(out.end(), tail.begin() + 1, tail.end() - 1);
    };
    const auto full_groups = group_by_last(chains);
    VertexTuple<V> candidate;
    if (length % 2 == 0) {
        for (const auto& [last, group] : full_groups) {
            iterate_dyads(group, [&](const VertexTuple<V>* first, const VertexTuple<V>* second) {
                ++examined;
                splice(candidate, *first, *second);
                if (is_ring(candidate)) visit(detail::as_span(candidate));
            });
        }
        return;
    }
    std::vector<VertexTuple<V>> shortened;
    shortened.reserve(chains.size());
    for (const auto& chain : chains) {
        if (chain.size() >= 2) shortened.emplace_back(chain.begin(), chain.end() - 1);
    }
    std::set<VertexTuple<V>> remembered;
    VertexTuple<V> other_split;
    for (const auto& [last, short_group] : group_by_last(shortened)) {
        const auto* full_group = full_groups.find_value(last);
        if (full_group == nullptr) continue;
        iterate_variable_combinations(std::tie(short_group, *full_group),
                                      [&](const VertexTuple<V>* head, const VertexTuple<V>* full) {
                                          ++examined;
                                          splice(candidate, *head, *full);
                                          if (remembered.contains(candidate) || !is_ring(candidate)) return;
                                          other_split.assign(full->begin(), full->end() - 1);
                                          other_split.insert(other_split.end(), head->begin() + 1, head->end());
                                          remembered.insert(other_split);
                                          visit(detail::as_span(candidate));
                                      });
    }
}

template <class V, class Excluded, class Visitor>
void generate_ring_tuples(V* start, std::size_t length, const Excluded& excluded, Visitor&& visit,
                          std::size_t& examined) {
    std::vector<VertexTuple<V>> chains;
    generate_chain_tuples(
        start, (length + 3) / 2, excluded,
        [&](std::span<V* const> chain) { chains.emplace_back(chain.begin(), chain.end()); }, examined);
    generate_spliced_ring_tuples(chains, length, visit, examined);
}

// Chains ("chain") or rings ("ring") of L vertices from each start vertex in turn, avoiding
// every start vertex processed before: each chain or ring is found from one vertex only.
template <class V, class Visitor>
void generate_chains_or_rings(std::span<V* const> starts, std::string_view strategy, int n_vertices, Visitor&& visit,
                              std::size_t& examined) {
    if (n_vertices < 1) return;
    const auto length = static_cast<std::size_t>(n_vertices);
    std::unordered_set<const V*> processed;
    const auto excluded = [&processed](const V* v) { return processed.contains(v); };
    for (V* start : starts) {
        if (strategy != "ring") {
            generate_chain_tuples(start, length, excluded, visit, examined);
        } else if (length < 6) {
            generate_ring_tuples_directly(start, length, excluded, visit, examined);
        } else {
            generate_ring_tuples(start, length, excluded, visit, examined);
        }
        processed.insert(start);
    }
}

}  // namespace morphalyst
