#pragma once
// `morphalyst-cli relations [CHILD] [--check]`: the built-in parent/child relations with
// their maps (1-based, as the relation editor writes them), each map optionally proved by
// fitting the child to a general instance of the parent.

#include <iosfwd>
#include <string>
#include <vector>

#include "library/model_record.hpp"

namespace morphalyst::cli {

// "(1, 2, 3), (5, 6, 4)": the map's belts with 1-based vertex numbers.
std::string relation_map_text(const RelationMap& map);

// options: the arguments after "relations".  Returns the exit status: 0, 1 when a checked
// map fails its proof, 2 for bad options or an unknown child.
int run_relations_command(const std::vector<std::string>& options, std::ostream& out, std::ostream& err);

}  // namespace morphalyst::cli
