#include "cli/map_results.hpp"

#include <algorithm>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "cli/batch_jsonl.hpp"
#include "cli/json_reader.hpp"
#include "core/models/general_symmetree.hpp"
#include "core/shape_map/ideal_shape_measure.hpp"

namespace morphalyst::cli {
namespace {

constexpr std::size_t BLOCK_LINES = 8192;

struct ArrangementMeasures {
    std::string identifier;
    std::optional<double> s_a;
    std::optional<double> s_b;
};

// What one line gives the map.
struct LineSummary {
    bool readable = false;
    std::string filename;
    bool failed = false;
    std::string settings;  // the fitting settings the line was made with, as one text
    std::vector<ArrangementMeasures> arrangements;
};

std::string base_model_name(const std::string& name) {
    if (name.ends_with("[racemic]")) return name.substr(0, name.size() - 9);
    return strip_chiral_suffix(name);
}

std::string settings_text(const Json& line) {
    const Json* tables = line.find("tables");
    if (tables == nullptr) return "";
    std::string text;
    for (const char* key : {"metric", "fit_voronoi", "assignment_refinement"}) {
        const Json* value = tables->find(key);
        text += std::string(key) + " " + (value != nullptr ? value->line() : "-") + ", ";
    }
    return text.substr(0, text.size() - 2);
}

class LineReader {
public:
    LineReader(const ShapeMap& map, const ModelTables& tables) : map_(map) {
        const int n = get_model_vertex_count(tables, map.model_a);
        for (const auto& [name, info] : tables.dict_model_bits_n_bobs) {
            if (info.n_vertices == n) same_count_.insert(name);
        }
    }

    LineSummary read(const JsonlLine& line) const {
        LineSummary summary;
        if (!line.complete) return summary;
        try {
            const Json document = parse_json(line.text);
            const Json* filename = document.find("filename");
            const Json* error = document.find("error");
            const Json* arrangements = document.find("arrangements");
            if (filename == nullptr || filename->as_string() == nullptr || error == nullptr || arrangements == nullptr ||
                arrangements->as_array() == nullptr) {
                return summary;
            }
            summary.filename = *filename->as_string();
            summary.failed = !error->is_null();
            summary.settings = settings_text(document);
            for (const Json& arrangement : *arrangements->as_array()) read_arrangement(arrangement, summary);
            summary.readable = true;
        } catch (const std::exception&) {
            summary = {};  // not a batch line: counted with the cut-short ones
        }
        return summary;
    }

private:
    void read_arrangement(const Json& arrangement, LineSummary& summary) const {
        const Json* identifier = arrangement.find("identifier");
        const Json* fits = arrangement.find("fits");
        if (identifier == nullptr || identifier->as_string() == nullptr || fits == nullptr || fits->as_array() == nullptr) {
            throw JsonSyntaxError("an arrangement without identifier or fits");
        }
        ArrangementMeasures measures{.identifier = *identifier->as_string(), .s_a = {}, .s_b = {}};
        bool on_map = false;
        for (const Json& fit : *fits->as_array()) {
            const Json* name = fit.find("adjusted_name");
            const Json* delta = fit.find("delta");
            if (name == nullptr || name->as_string() == nullptr || delta == nullptr) continue;
            const std::optional<double> d = delta->as_number();
            if (!d) continue;
            on_map = on_map || same_count_.contains(base_model_name(*name->as_string()));
            const double s = 0.01 * *d * *d;
            if (is_fit_of_model(*name->as_string(), map_.model_a) && (!measures.s_a || s < *measures.s_a)) measures.s_a = s;
            if (is_fit_of_model(*name->as_string(), map_.model_b) && (!measures.s_b || s < *measures.s_b)) measures.s_b = s;
        }
        if (on_map) summary.arrangements.push_back(std::move(measures));
    }

    const ShapeMap& map_;
    std::unordered_set<std::string> same_count_;
};

// Parses a block of lines on every core; the summaries keep the lines' order.
std::vector<LineSummary> read_block(const LineReader& reader, const std::vector<JsonlLine>& lines) {
    std::vector<LineSummary> summaries(lines.size());
    const std::size_t n_threads =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(1, lines.size() / 64));
    std::vector<std::jthread> threads;
    for (std::size_t t = 1; t < n_threads; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = t; i < lines.size(); i += n_threads) summaries[i] = reader.read(lines[i]);
        });
    }
    for (std::size_t i = 0; i < lines.size(); i += n_threads) summaries[i] = reader.read(lines[i]);
    return summaries;
}

}  // namespace

MapResultsReport read_map_results(const std::string& path, const ModelTables& tables, ShapeMap& map) {
    JsonlReader file(path);
    if (!file.is_open()) throw MapResultsError("Cannot read the results file '" + path + "'.");
    const LineReader reader(map, tables);
    MapResultsReport report;

    // The arrangements of each file, in the order files first appear; a later line of a file
    // replaces its earlier one.
    std::vector<LineSummary> files;
    std::unordered_map<std::string, std::size_t> file_index;
    std::string settings;
    std::size_t settings_line = 0;
    std::vector<JsonlLine> block;
    JsonlLine line;
    bool more = true;
    while (more) {
        block.clear();
        while (block.size() < BLOCK_LINES && (more = file.next(line))) block.push_back(std::move(line));
        std::vector<LineSummary> summaries = read_block(reader, block);
        for (LineSummary& summary : summaries) {
            const std::size_t number = ++report.n_lines;
            if (!summary.readable) {
                report.skipped_lines.push_back(number);
                continue;
            }
            if (settings_line == 0) {
                settings = summary.settings;
                settings_line = number;
            } else if (summary.settings != settings) {
                throw MapResultsError("Line " + std::to_string(number) + " of '" + path +
                                      "' comes from a run with other fitting settings (" + summary.settings +
                                      ") than line " + std::to_string(settings_line) + " (" + settings +
                                      "); their measures cannot share one map. Map one screening run at a time.");
            }
            const auto [found, inserted] = file_index.try_emplace(summary.filename, files.size());
            if (inserted) {
                files.push_back(std::move(summary));
            } else {
                ++report.n_repeated_lines;
                files[found->second] = std::move(summary);
            }
        }
    }
    if (settings_line == 0) {
        throw MapResultsError(report.n_lines == 0 ? "The results file '" + path + "' is empty."
                                                  : "The results file '" + path + "' holds no complete batch line.");
    }
    report.n_files = files.size();
    for (LineSummary& file_summary : files) {
        if (file_summary.failed) ++report.n_failed_files;
        for (ArrangementMeasures& arrangement : file_summary.arrangements) {
            map.add(file_summary.filename, std::move(arrangement.identifier), arrangement.s_a, arrangement.s_b);
        }
    }
    return report;
}

}  // namespace morphalyst::cli
