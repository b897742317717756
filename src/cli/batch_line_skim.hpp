#pragma once
// A fast reading of what a shape map needs from one batch line: the file name, whether it
// failed, its fitting settings, and per arrangement the identifier and the fits' names and
// deltas. Everything else (the table rows, parameters, warnings: most of a line) is stepped
// over without building anything, so that a results file of many gigabytes reads at the
// speed of the disk rather than of a document parser.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morphalyst::cli {

// A line that is no batch line (bad JSON, a member missing); the text names the problem.
class BatchLineSkimError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SkimmedFit {
    std::string adjusted_name;
    std::optional<double> delta;  // nothing for a delta written as null (not finite)
};

struct SkimmedArrangement {
    std::string identifier;
    std::vector<SkimmedFit> fits;
};

struct SkimmedBatchLine {
    std::string filename;
    bool failed = false;
    // "metric", "fit_voronoi" and "assignment_refinement" of "tables", as written ("-" when missing).
    std::string settings;
    std::vector<SkimmedArrangement> arrangements;
};

// Throws BatchLineSkimError for text that is not one JSON object with "filename", "error"
// and "arrangements".
SkimmedBatchLine skim_batch_line(std::string_view text);

}  // namespace morphalyst::cli
