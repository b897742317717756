#pragma once
// morphalyst-cli merge SHARD.jsonl... --output-dir DIR: joins the results of batch shards
// into one JSON Lines file, the two tables and the run report.

#include <ostream>
#include <string>
#include <vector>

namespace morphalyst::cli {

int run_merge_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace morphalyst::cli
