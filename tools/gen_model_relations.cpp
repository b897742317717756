// Generates src/library/generated_model_relations.inc, the built-in relation table.
//
// For each child of CHILDREN (in table order): a child with a hand-written row
// (model_relations_given.cpp) keeps that row as it is. Any other child gets as parents the
// earlier models of its vertex count with fewer degrees of freedom for which the automatic
// search finds maps (both hands of a chiral parent tried apart), each map proved by fitting
// and listed once per rotation of the child's ambiguity. A parent that is already an ancestor
// of another parent found for the child is left out: the tree reaches it through that parent.
// Parents should agree with the child on whether the central atom is one of the model's
// vertices (such fits pair a different set of atoms); only a child left without a parent
// under that rule may take parents of the other kind.
// Candidates are searched latest first so that such ancestors need no search.
// A parent whose belts have the child's sizes is also tried with its own numbering (the
// editor's "*same" map): the search settles the order within belts by one common turn of the
// child's prototype, which misses a child whose belts are turned unlike the parent's. Where
// the search found the same relation, the parent's own numbering replaces its map.
//
// Build and run:  cmake --build build --target gen_model_relations
//                 build/gen_model_relations > src/library/generated_model_relations.inc
// Progress and the review of every row go to standard error.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/fitting/precursor_cache.hpp"
#include "core/fitting/relation_proof.hpp"
#include "core/models/model_precursor.hpp"
#include "core/base/numeric_conventions.hpp"
#include "library/relation_children.hpp"
#include "library/model_sections.hpp"
#include "library/model_tables.hpp"

using namespace morphalyst;

namespace {

const std::vector<std::string>& CHILDREN = LIST_RELATION_CHILDREN();

// Children whose hand-written row names only some of their parents, with the further parents
// whose maps are searched (the only candidates for these children).
const std::map<std::string, std::set<std::string>> PARTLY_GIVEN = {
    {"twisted_rhombicuboctahedron[432]", {"rhombicuboctahedron[m-3m]", "truncated_octahedron[m-3m]"}}};


// Every ancestor (suffix stripped) of a model in the table built so far.
void collect_ancestors(const ModelRelations& table, const std::string& name, std::set<std::string>& out) {
    const auto entry = table.find(name);
    if (entry == table.end()) return;
    for (const auto& [parent, maps] : entry->second) {
        const std::string base = strip_chiral_suffix(parent);
        if (out.insert(base).second) collect_ancestors(table, base, out);
    }
}

// Adds the parent's own numbering as a map when the belt sizes agree and it proves by fitting:
// in place of the map found for the same relation by the search's own test (the child's delta
// against the moved prototype, 3 decimals), since it reads best, or else as a new relation.
void add_same_map(const ModelPrecursor& parent, const ModelPrecursor& child, std::vector<RelationMap>& maps) {
    const std::vector<int> lengths = child.get_belt_lengths();
    if (parent.get_belt_lengths() != lengths) return;
    std::vector<int> flat(child.n_vertices);
    for (int i = 0; i < child.n_vertices; ++i) flat[i] = i;
    const RelationMap same = unflatten_belt_map(flat, lengths);
    const DummyModel dummy = get_dummy_model(parent);
    if (!(check_relation(dummy, child, same) <= RELATION_DELTA_MAX)) return;
    const auto relation_key = [&](const RelationMap& map) {
        const double delta = fit_child_by_map(child, dummy.jiggled, map);
        return std::isfinite(delta) ? round_to_decimals(delta, 3) : delta;
    };
    const double key = relation_key(same);
    for (RelationMap& map : maps) {
        if (relation_key(map) == key) {
            map = same;
            return;
        }
    }
    maps.push_back(same);
}

std::string map_code(const RelationMap& map) {
    std::ostringstream text;
    text << "{";
    for (std::size_t b = 0; b < map.size(); ++b) {
        text << (b ? ", {" : "{");
        for (std::size_t k = 0; k < map[b].size(); ++k) text << (k ? ", " : "") << map[b][k];
        text << "}";
    }
    text << "}";
    return text.str();
}

std::string row_code(const std::string& child, const ParentRelations& parents) {
    std::ostringstream text;
    text << "{\"" << child << "\",\n {";
    bool first_parent = true;
    for (const auto& [parent, maps] : parents) {
        text << (first_parent ? "" : ",\n  ") << "{\"" << parent << "\", {";
        for (std::size_t m = 0; m < maps.size(); ++m) text << (m ? ", " : "") << map_code(maps[m]);
        text << "}}";
        first_parent = false;
    }
    text << "}},\n";
    return text.str();
}

}  // namespace

int main() {
    const ModelTables& tables = builtin_model_tables();
    const ModelRelations given = library_sections::given_model_relations();
    BuiltinPrecursorCache precursors;
    ModelRelations table;
    std::cout << "// Generated by tools/gen_model_relations.cpp; do not edit by hand.\n";
    for (const std::string& child : CHILDREN) {
        const auto start = std::chrono::steady_clock::now();
        const auto info = tables.dict_model_bits_n_bobs.find(child);
        if (info == tables.dict_model_bits_n_bobs.end()) {
            std::cerr << child << ": NOT IN THE LIBRARY, left out\n";
            continue;
        }
        if (given.contains(child) && !PARTLY_GIVEN.contains(child)) {
            table.insert_or_assign(child, given.at(child));
            std::cout << row_code(child, given.at(child));
            std::cerr << child << ": hand-written row\n";
            continue;
        }
        const ModelPrecursor& child_precursor = precursors.get(child);
        const std::vector<std::string>& index = tables.dict_model_names_by_cn.at(info->second.n_vertices);
        const auto position = std::find(index.begin(), index.end(), child);
        std::vector<std::string> candidates;
        // A partly given row keeps its parents first and searches only the others.
        const ParentRelations given_parents = given.contains(child) ? given.at(child) : ParentRelations{};
        std::set<std::string> given_bases;
        for (const auto& [parent, maps] : given_parents) given_bases.insert(strip_chiral_suffix(parent));
        ParentRelations parents = given_parents;
        for (const bool strict : {true, false}) {
            candidates.clear();
            for (auto it = index.begin(); it != position; ++it) {
                const auto parent_entry = tables.dict_model_bits_n_bobs.find(*it);
                if (parent_entry == tables.dict_model_bits_n_bobs.end()) continue;  // not defined yet
                if (given_bases.contains(*it)) continue;
                if (PARTLY_GIVEN.contains(child) && !PARTLY_GIVEN.at(child).contains(*it)) continue;
                const InfoRecord& parent_info = parent_entry->second;
                if (parent_info.n_variables >= info->second.n_variables) continue;
                if (strict && parent_info.central_atom_is_assigned != info->second.central_atom_is_assigned) continue;
                if (parent_info.chiral) {
                    candidates.push_back(*it + "[dextro]");
                    candidates.push_back(*it + "[laevo]");
                } else {
                    candidates.push_back(*it);
                }
            }
            // Latest first: an ancestor of a parent already found needs no search.
            std::vector<std::pair<std::string, std::vector<RelationMap>>> found;
            std::set<std::string> covered;
            for (const std::string& base : given_bases) collect_ancestors(table, base, covered);
            for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
                if (covered.contains(strip_chiral_suffix(*it))) continue;
                std::vector<RelationMap> maps;
                try {
                    maps = fill_maps_automatically(precursors.get(*it), child_precursor);
                    add_same_map(precursors.get(*it), child_precursor, maps);
                } catch (const std::exception& error) {
                    std::cerr << "  " << *it << ": search failed: " << error.what() << "\n";
                    continue;
                }
                if (maps.empty()) continue;
                found.emplace_back(*it, expand_maps_by_ambiguity(maps, child_precursor.ambiguity));
                collect_ancestors(table, strip_chiral_suffix(*it), covered);
            }
            // Back to index order, without parents that turned out to be ancestors of others.
            for (auto it = found.rbegin(); it != found.rend(); ++it) {
                if (covered.contains(strip_chiral_suffix(it->first))) continue;
                parents.insert_or_assign(it->first, it->second);
            }
            if (parents.size() > given_parents.size()) break;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cerr << child << ": " << parents.size() << " parent(s) from " << candidates.size() << " candidate(s) in "
                  << seconds << " s\n";
        for (const auto& [parent, maps] : parents) {
            std::cerr << "  <- " << parent << " (n_variables "
                      << tables.dict_model_bits_n_bobs.at(strip_chiral_suffix(parent)).n_variables << " < "
                      << info->second.n_variables << "): " << maps.size() << " map(s)\n";
        }
        if (parents.empty()) {
            std::cerr << "  NO PARENT FOUND, left out\n";
            continue;
        }
        table.insert_or_assign(child, parents);
        std::cout << row_code(child, parents);
    }
    return 0;
}
