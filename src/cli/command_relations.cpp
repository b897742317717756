/*
 * Prints the parent relations of the model library, optionally proving each vertex map by a fit.
 * relation_map_text turns one map into 1-based text. run_relations_command parses the options,
 * optionally narrows the output to one child, then walks children, parents and maps, counting
 * every map whose delta exceeds RELATION_DELTA_MAX.
 */
#include "cli/command_relations.hpp"

#include <map>
#include <memory>
#include <ostream>

#include "core/fitting/precursor_cache.hpp"
#include "core/fitting/relation_proof.hpp"
#include "core/base/text_forms.hpp"
#include "library/model_tables.hpp"

namespace morphalyst::cli {

// Each belt is shown in parentheses, and stored indices are shifted by one: {{0, 2}, {1}} becomes
// "(1, 3), (2)".
std::string relation_map_text(const RelationMap& map) {
    std::string text;
    for (std::size_t b = 0; b < map.size(); ++b) {
        if (b > 0) text += ", ";
        text += "(";
        for (std::size_t k = 0; k < map[b].size(); ++k) {
            if (k > 0) text += ", ";
            text += std::to_string(map[b][k] + 1);
        }
        text += ")";
    }
    return text;
}

int run_relations_command(const std::vector<std::string>& options, std::ostream& out, std::ostream& err) {
    bool check = false;
    std::string only_child;
    // The first bare word is the child. A second bare word, or any word starting with "-" other
    // than those above, is a usage error.
    for (const std::string& option : options) {
        if (option == "--check") {
            check = true;
        } else if (option == "--help" || option == "-h") {
            out << "Usage: morphalyst-cli relations [CHILD] [--check]\n\n"
                   "Lists every child model (or only CHILD) with its parents and the 1-based vertex maps\n"
                   "from the parent's belts onto the child's; --check proves each map by fitting the\n"
                   "child's prototype with the parent's pairing (delta at most 0.001).\n";
            return 0;
        } else if (option.starts_with("-")) {
            err << "morphalyst-cli relations: unknown option '" << option << "'.\n";
            return 2;
        } else if (only_child.empty()) {
            only_child = option;
        } else {
            err << "morphalyst-cli relations: give at most one child model.\n";
            return 2;
        }
    }
    const ModelRelations& relations = DICT_MODEL_RELATIONS();
    // A defined model with no entry in the relations table is reported as parentless and exits 0.
    // A name found in neither table exits 2.
    if (!only_child.empty() && !relations.contains(only_child)) {
        if (DICT_MODEL_BITS_N_BOBS().contains(only_child)) {
            out << only_child << " has no parents.\n";
            return 0;
        }
        err << "morphalyst-cli relations: unknown model '" << only_child << "'.\n";
        return 2;
    }
    // Shared by every check, so each model's precursor is fetched from one cache throughout the
    // run.
    BuiltinPrecursorCache cache;
    int failures = 0;
    for (const auto& [child, parents] : relations) {
        if (!only_child.empty() && child != only_child) continue;
        out << child << (parents.empty() ? ": no parents\n" : "\n");
        for (const auto& [parent, maps] : parents) {
            out << "  <- " << parent << "\n";
            // Built lazily at the first checked map of this parent and reused for its remaining
            // maps.
            std::unique_ptr<DummyModel> dummy;
            for (const RelationMap& map : maps) {
                out << "     " << relation_map_text(map);
                if (check) {
                    double delta = ModelFit::INF;
                    try {
                        if (!dummy) dummy = std::make_unique<DummyModel>(get_dummy_model(cache.get(parent)));
                        delta = check_relation(*dummy, cache.get(child), map);
                    } catch (const std::exception&) {
                        delta = ModelFit::INF;
                    }
                    const bool holds = delta <= RELATION_DELTA_MAX;
                    if (!holds) ++failures;
                    out << "  delta " << rounded_string(delta, 6) << (holds ? "  proved" : "  FAILED");
                }
                out << "\n";
            }
        }
    }
    // The status is set only after every map has been printed, so one failure still shows the full
    // listing.
    if (failures > 0) {
        err << "morphalyst-cli relations: " << failures << " map(s) failed the proof by fitting.\n";
        return 1;
    }
    return 0;
}

}  // namespace morphalyst::cli
