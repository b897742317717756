/*
 * Reads a batch results file in blocks that close at BLOCK_LINES lines or once their texts reach
 * BLOCK_BYTES. It parses each block's lines across threads with one shared LineReader, then folds
 * the summaries in line order. For each arrangement the reader keeps the smallest S of model A and
 * of model B. It drops arrangements with no fit of a model that has model A's vertex count. The
 * fold numbers the lines, records unreadable ones, requires every readable line to carry the first
 * readable line's settings, and keeps the last line of each filename. The map is only touched
 * after the whole file is read, so a settings mismatch throws before anything is added.
 */
#include "cli/map_results.hpp"

#include <algorithm>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "cli/batch_jsonl.hpp"
#include "cli/batch_line_skim.hpp"
#include "core/models/general_symmetree.hpp"
#include "core/shape_map/ideal_shape_measure.hpp"

namespace morphalyst::cli {
namespace {

// A block is parsed in parallel; its size bounds the memory the line texts take.
constexpr std::size_t BLOCK_LINES = 8192;
// 32 << 20 bytes is 32 MiB; the check runs before each read, so the line that crosses the limit
// still joins the block.
constexpr std::size_t BLOCK_BYTES = 32 << 20;

struct ArrangementMeasures {
    std::string identifier;
    std::optional<double> s_a;
    std::optional<double> s_b;
};

// What one line gives the map.
struct LineSummary {
    // Stays false for a cut-short line and after any exception, which read() signals by returning
    // a default summary.
    bool readable = false;
    std::string filename;
    bool failed = false;
    std::string settings;  // the fitting settings the line was made with, as one text
    std::vector<ArrangementMeasures> arrangements;
};

// A name ending in "[racemic]" loses those 9 characters, e.g. "X[racemic]" gives "X"; any other
// name goes through strip_chiral_suffix.
std::string base_model_name(const std::string& name) {
    if (name.ends_with("[racemic]")) return name.substr(0, name.size() - 9);
    return strip_chiral_suffix(name);
}

class LineReader {
public:
    // same_count_ gets every model name in the tables whose vertex count equals that of model A,
    // which is the map's test for membership.
    LineReader(const ShapeMap& map, const ModelTables& tables) : map_(map) {
        const int n = get_model_vertex_count(tables, map.model_a);
        for (const auto& [name, info] : tables.dict_model_bits_n_bobs) {
            if (info.n_vertices == n) same_count_.insert(name);
        }
    }

    LineSummary read(const JsonlLine& line) const {
        LineSummary summary;
        // A line the reader marks incomplete is never parsed and stays unreadable.
        if (!line.complete) return summary;
        try {
            SkimmedBatchLine skimmed = skim_batch_line(line.text);
            summary.filename = std::move(skimmed.filename);
            summary.failed = skimmed.failed;
            summary.settings = std::move(skimmed.settings);
            for (const SkimmedArrangement& arrangement : skimmed.arrangements) read_arrangement(arrangement, summary);
            // Set only after every arrangement was read, so a throw part-way leaves the line
            // unreadable rather than half-filled.
            summary.readable = true;
        } catch (const std::exception&) {
            summary = {};  // not a batch line: counted with the cut-short ones
        }
        return summary;
    }

private:
    void read_arrangement(const SkimmedArrangement& arrangement, LineSummary& summary) const {
        ArrangementMeasures measures{.identifier = arrangement.identifier, .s_a = {}, .s_b = {}};
        bool on_map = false;
        for (const SkimmedFit& fit : arrangement.fits) {
            // A fit without a delta is ignored entirely, both for membership and for S.
            if (!fit.delta) continue;
            on_map = on_map || same_count_.contains(base_model_name(fit.adjusted_name));
            // S is a hundredth of delta squared; a delta of 3 gives 0.09.
            const double s = 0.01 * *fit.delta * *fit.delta;
            // Several fits may match a model; the smallest S wins, and a model with no fit leaves
            // its measure empty.
            if (is_fit_of_model(fit.adjusted_name, map_.model_a) && (!measures.s_a || s < *measures.s_a)) measures.s_a = s;
            if (is_fit_of_model(fit.adjusted_name, map_.model_b) && (!measures.s_b || s < *measures.s_b)) measures.s_b = s;
        }
        // Arrangements with no same-count fit are left off even when they hold a measure.
        if (on_map) summary.arrangements.push_back(std::move(measures));
    }

    const ShapeMap& map_;
    std::unordered_set<std::string> same_count_;
};

// Parses a block of lines on every core; the summaries keep the lines' order.
std::vector<LineSummary> read_block(const LineReader& reader, const std::vector<JsonlLine>& lines) {
    std::vector<LineSummary> summaries(lines.size());
    // The thread count is the core count clamped to between 1 and one per 64 lines, e.g. 8192
    // lines on 16 cores gives 16, and 100 lines gives 1; a core count of 0 also gives 1.
    const std::size_t n_threads =
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, std::max<std::size_t>(1, lines.size() / 64));
    std::vector<std::jthread> threads;
    // Thread t takes lines t, t + n, t + 2n, and so on, so each slot of summaries is written by
    // one thread only and no locking is needed.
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
        std::size_t block_bytes = 0;
        // more is only reassigned when a line is requested, so a full block leaves it true; the
        // last pass may read an empty block.
        while (block.size() < BLOCK_LINES && block_bytes < BLOCK_BYTES && (more = file.next(line))) {
            block_bytes += line.text.size();
            block.push_back(std::move(line));
        }
        std::vector<LineSummary> summaries = read_block(reader, block);
        for (LineSummary& summary : summaries) {
            // Numbers are 1-based and run across blocks, counting skipped lines too.
            const std::size_t number = ++report.n_lines;
            if (!summary.readable) {
                report.skipped_lines.push_back(number);
                continue;
            }
            // settings_line 0 means no readable line yet; the first one fixes the settings that
            // every later line must match.
            if (settings_line == 0) {
                settings = summary.settings;
                settings_line = number;
            } else if (summary.settings != settings) {
                throw MapResultsError("Line " + std::to_string(number) + " of '" + path +
                                      "' comes from a run with other fitting settings (" + summary.settings +
                                      ") than line " + std::to_string(settings_line) + " (" + settings +
                                      "); their measures cannot share one map. Map one screening run at a time.");
            }
            // A new filename gets the next slot; a repeat replaces the whole earlier summary but
            // keeps its position in the order.
            const auto [found, inserted] = file_index.try_emplace(summary.filename, files.size());
            if (inserted) {
                files.push_back(std::move(summary));
            } else {
                ++report.n_repeated_lines;
                files[found->second] = std::move(summary);
            }
        }
    }
    // No readable line at all: the message tells an empty file apart from one that only holds
    // unreadable lines.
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
