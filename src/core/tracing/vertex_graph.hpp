#pragma once
// Tests on small sets of graph vertices (atoms or clusters: anything with a `neighbors`
// list of pointers to its own kind). Vertex sets are short spans, so membership is a linear
// scan; the functions take caller-owned scratch where they would otherwise allocate.

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "core/structures/index_selection.hpp"
#include "core/tracing/graph_instruction.hpp"

namespace morphalyst {

template <class V>
bool contains_vertex(std::span<V* const> vertices, const V* v) {
    return std::find(vertices.begin(), vertices.end(), v) != vertices.end();
}

// Entries of v's neighbour list that lie in the set (a neighbour listed twice counts twice).
template <class V>
int count_neighbors_within(const V& v, std::span<V* const> vertices) {
    int n = 0;
    for (const V* neighbor : v.neighbors) {
        if (contains_vertex(vertices, neighbor)) ++n;
    }
    return n;
}

template <class V>
bool are_adjacent(const V& a, const V& b) {
    return std::find(a.neighbors.begin(), a.neighbors.end(), &b) != a.neighbors.end();
}

// True when the values degree_of(0) ... degree_of(n-1) are all keys of the target and, if
// counted, occur exactly as often as the target says (a key with count 0 must not occur).
template <class Key, class DegreeOf>
bool match_distribution(std::size_t n, const OrderedMap<Key, int>& target, DegreeOf degree_of, bool counted = true) {
    const auto& entries = target.entries();
    detail::IndexBuffer counts(entries.size());
    const auto tally = counts.span();
    for (std::size_t i = 0; i < n; ++i) {
        const auto& degree = degree_of(i);
        const auto found =
            std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == degree; });
        if (found == entries.end()) return false;
        ++tally[static_cast<std::size_t>(found - entries.begin())];
    }
    if (!counted) return true;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (entries[k].second < 0 || tally[k] != static_cast<std::size_t>(entries[k].second)) return false;
    }
    return true;
}

// Every vertex has exactly two neighbours inside the set.
template <class V>
bool check_if_vertices_form_ring(std::span<V* const> vertices) {
    return std::all_of(vertices.begin(), vertices.end(),
                       [&](const V* v) { return count_neighbors_within(*v, vertices) == 2; });
}

// The degree of each vertex counted inside the set matches the target exactly.
template <class V>
bool check_vertex_degrees(std::span<V* const> vertices, const DegreeCounts& target) {
    return match_distribution(vertices.size(), target,
                              [&](std::size_t i) { return count_neighbors_within(*vertices[i], vertices); });
}

// The sizes of the connected pieces of the set (neighbours inside the set), ascending,
// written into `sizes`; `queue` is scratch.
template <class V>
void get_sizes_of_disjoint_subgraphs(std::span<V* const> vertices, std::vector<std::size_t>& sizes,
                                     std::vector<std::size_t>& queue) {
    sizes.clear();
    detail::IndexBuffer reached_buffer(vertices.size());
    const auto reached = reached_buffer.span();
    for (std::size_t start = 0; start < vertices.size(); ++start) {
        if (reached[start] != 0) continue;
        reached[start] = 1;
        queue.assign(1, start);
        for (std::size_t head = 0; head < queue.size(); ++head) {
            for (const V* neighbor : vertices[queue[head]]->neighbors) {
                for (std::size_t j = 0; j < vertices.size(); ++j) {
                    if (vertices[j] == neighbor && reached[j] == 0) {
                        reached[j] = 1;
                        queue.push_back(j);
                    }
                }
            }
        }
        sizes.push_back(queue.size());
    }
    std::sort(sizes.begin(), sizes.end());
}

template <class V>
std::vector<std::size_t> get_sizes_of_disjoint_subgraphs(std::span<V* const> vertices) {
    std::vector<std::size_t> sizes, queue;
    get_sizes_of_disjoint_subgraphs(vertices, sizes, queue);
    return sizes;
}

// The sizes of the neighbour shells of v inside the set, found breadth first: shell 1 its
// neighbours in the set, shell k+1 the vertices first reached from shell k. The sequence
// stops once every vertex is reached, or with a 0 for an empty shell. Ethene: carbons (3, 2),
// hydrogens (1, 2, 2).
template <class V, class Contains>
DendriticId get_dendritic_id(const V& v, std::size_t n_vertices, Contains in_set) {
    DendriticId id;
    std::vector<const V*> reached{&v};
    std::size_t shell_begin = 0;
    while (reached.size() < n_vertices) {
        const std::size_t shell_end = reached.size();
        for (std::size_t i = shell_begin; i < shell_end; ++i) {
            for (const V* neighbor : reached[i]->neighbors) {
                if (in_set(neighbor) && std::find(reached.begin(), reached.end(), neighbor) == reached.end()) {
                    reached.push_back(neighbor);
                }
            }
        }
        id.push_back(static_cast<int>(reached.size() - shell_end));
        if (reached.size() == shell_end) break;
        shell_begin = shell_end;
    }
    return id;
}

template <class V>
DendriticId get_dendritic_id(const V& v, std::span<V* const> vertices) {
    return get_dendritic_id(v, vertices.size(), [&](const V* u) { return contains_vertex(vertices, u); });
}

}  // namespace morphalyst
