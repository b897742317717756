#pragma once
// What one call of morphalyst.analyse does, free of Python: read the structure files and
// the structures given as arrays, run them (in one run, or one run per structure on
// `jobs` threads sharing the model library, as batch does), write the output files when
// asked, and give the run's document of analyse --json. The Python side only converts its
// arguments into an AnalysisRequest and the results into its objects.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/run/main_process.hpp"
#include "core/structures/atom_table_input.hpp"

namespace morphalyst::python {

// A structure file or structure that cannot be used; `filename` is the path or the name
// it was given under, the message names the line where a file has one.
class StructureReadError : public std::runtime_error {
public:
    StructureReadError(const std::string& message, std::string filename)
        : std::runtime_error(message), filename(std::move(filename)) {}
    std::string filename;
};

// A path to a .cif or .xyz file, or a structure given as arrays.
struct StructureSource {
    std::string path;
    std::optional<AtomTableInput> table;
};

struct AnalysisRequest {
    RunSettings settings;
    std::vector<StructureSource> sources;
    int jobs = 1;
    std::optional<std::string> output_dir;  // nothing: no output files
};

// Largest jobs value, as batch --jobs takes it.
inline constexpr int MAX_JOBS = 4096;
// The message for a jobs value out of range, given as it was written.
std::string jobs_fault_text(const std::string& given);

// One run and the names its structures are shown under, in the run's order.
struct AnalysisPart {
    std::unique_ptr<MainProcess> process;
    std::vector<std::string> names;
};

struct AnalysisResult {
    std::vector<AnalysisPart> parts;
    std::string json;  // the document of analyse --json
};

// Throws std::invalid_argument for a request that cannot be run (no sources, jobs out of
// range), StructureReadError for a source that cannot be read, what the run throws for a
// structure that cannot be built, and whatever `interruption_check` throws.
AnalysisResult run_analysis(const AnalysisRequest& request, const std::function<void()>& interruption_check);

}  // namespace morphalyst::python
