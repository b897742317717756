#pragma once
// morphalyst-cli batch [options] (FILE | DIR | @LIST)...: every structure file its own run,
// on a pool of worker threads, each result streamed as one line of JSON as soon as it is
// done; resumable, and cut into shards for a cluster.

#include <ostream>
#include <string>
#include <vector>

namespace morphalyst::cli {

// `err_is_terminal`: standard error is a terminal, so progress redraws one line.
int run_batch_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      bool err_is_terminal = false);

}  // namespace morphalyst::cli
