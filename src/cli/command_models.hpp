#pragma once
// `morphalyst-cli models [--json]`: the built-in model library, as a list by vertex count or
// as one JSON document holding every table.

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/json_writer.hpp"
#include "library/model_tables.hpp"

namespace morphalyst::cli {

// Keys are the table names in lower case; name-keyed tables list their models in index order,
// sets as sorted arrays, tuples as arrays, vertex counts as object keys.
Json model_tables_json(const ModelTables& tables);

// options: the arguments after "models".  Returns the exit status.
int run_models_command(const std::vector<std::string>& options, std::ostream& out, std::ostream& err);

}  // namespace morphalyst::cli
