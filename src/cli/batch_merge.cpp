/*
 * Joins the lines of one or more batch results files into one merged lines file and one set of
 * tables and report, as if a single run had made them. Merger reads the inputs twice. index_lines
 * reads every line, checks that all of them share one set of settings, and records where the last
 * line of each filename lies. The later passes reread only those lines by their offsets, in
 * filename order. collect_and_write_lines writes the merged lines and the arrangement table and
 * gathers the parameter names, model names and counts that write_fit_table and write_log use
 * afterwards. Each output goes through a ReplacingFile and is committed once it is complete.
 */
#include "cli/batch_merge.hpp"

#include <map>
#include <memory>
#include <set>

#include "cli/batch_jsonl.hpp"
#include "cli/batch_table_rows.hpp"
#include "core/output/output_writer.hpp"
#include "core/output/run_report.hpp"
#include "core/output/safe_files.hpp"
#include "core/output/run_tables.hpp"

namespace morphalyst::cli {
namespace {

// The index into request.inputs and readers_, and the byte offset of the kept line within that
// input.
struct Place {
    std::size_t input;
    std::uint64_t offset;
};

// Warnings beyond this number are still counted, and only their number is reported at the end of
// indexing.
constexpr std::size_t MAX_WARNINGS_SHOWN = 20;

class Merger {
public:
    Merger(const MergeRequest& request, std::ostream& err) : request_(request), err_(err) {
        // Every input is opened before anything else, so an unreadable one fails before any output
        // file is created.
        for (const std::string& input : request.inputs) {
            readers_.push_back(std::make_unique<JsonlReader>(input));
            if (!readers_.back()->is_open()) throw MergeError("Cannot read the results file '" + input + "'.");
        }
    }

    MergeResult run() {
        // Indexing sets places_ and options_ first. The fit table needs the parameter names and
        // the structure count, and both are collected only while the lines are written.
        index_lines();
        collect_and_write_lines();
        if (request_.write_tables && n_structures_ > 0) write_fit_table();
        if (request_.write_log) write_log();
        // The number of distinct filenames kept, after repeated lines are dropped.
        result_.n_files = places_.size();
        return result_;
    }

private:
    const MergeRequest& request_;
    std::ostream& err_;
    std::vector<std::unique_ptr<JsonlReader>> readers_;
    // A later line of the same file, whether from the same input or a later one, replaces the
    // earlier place. Because the map is keyed by filename, every pass follows sorted paths.
    std::map<std::string, Place> places_;  // by path: sorted
    MergeResult result_;
    std::size_t n_warnings_ = 0;

    std::optional<TableOptions> options_;
    std::string metric_;
    std::set<std::string> free_parameters_;
    std::set<std::string> constrained_parameters_;
    std::set<std::string> model_names_;
    RunReportCounts counts_;
    std::map<std::string, std::vector<std::string>> automatic_lines_;  // per file: its automatic connectivity choices
    int n_structures_ = 0;

    void warn(const std::string& message) {
        // The count grows even when a warning is not shown, so the summary can report how many
        // were hidden.
        if (n_warnings_++ < MAX_WARNINGS_SHOWN) err_ << "morphalyst-cli merge: " << message << "\n";
    }

    void index_lines() {
        for (std::size_t k = 0; k < readers_.size(); ++k) {
            JsonlLine line;
            std::size_t number = 0;
            while (readers_[k]->next(line)) {
                ++number;
                Json document;
                const auto head = read_batch_line_head(line, &document);
                if (!head) {
                    // An empty line that has its break is passed over silently; it is neither
                    // counted as broken nor warned about.
                    if (line.text.empty() && line.complete) continue;
                    ++result_.n_broken;
                    warn("line " + std::to_string(number) + " of '" + request_.inputs[k] +
                         "' is cut short or unreadable; skipped.");
                    continue;
                }
                // Files filtered out are dropped before their settings are checked, so they may
                // have been made with other settings.
                if (request_.only && !request_.only(head->filename)) continue;
                try {
                    check_options(require_member(document, "tables"), head->filename);
                } catch (const BatchLineError& error) {
                    throw MergeError("Line " + std::to_string(number) + " of '" + request_.inputs[k] +
                                     "' is no batch result: " + error.what() + ".");
                }
                // fresh is false when the filename already had a place, which is then replaced.
                const auto [place, fresh] = places_.insert_or_assign(head->filename, Place{k, line.offset});
                if (!fresh) {
                    ++result_.n_repeated;
                    warn("'" + head->filename + "' has more than one line; the last one (line " +
                         std::to_string(number) + " of '" + request_.inputs[k] + "') is kept.");
                }
            }
        }
        if (n_warnings_ > MAX_WARNINGS_SHOWN) {
            err_ << "morphalyst-cli merge: " << n_warnings_ - MAX_WARNINGS_SHOWN << " more warnings not shown.\n";
        }
    }

    // The line at its place, parsed; its text stays in `text` when asked for.
    Json read_line(const Place& place, std::string* text = nullptr) {
        // The line counts as complete because read_line_at drops the break. If the input changed
        // since indexing, the text at the offset may no longer parse.
        const JsonlLine line{.offset = place.offset, .text = readers_[place.input]->read_line_at(place.offset),
                             .complete = true};
        Json document;
        if (!read_batch_line_head(line, &document)) {
            throw MergeError("The results file '" + request_.inputs[place.input] + "' changed during the merge.");
        }
        if (text != nullptr) *text = line.text;
        return document;
    }

    void check_options(const Json& tables, const std::string& filename) {
        // The first line checked fixes the metric, fit_voronoi and refinement, and every later
        // line must match them. The metric is compared as text, while TableOptions keeps only
        // whether it is "delta". A fit_voronoi that is not a boolean counts as false.
        const std::string metric = read_string_member(tables, "metric");
        const bool* voronoi = require_member(tables, "fit_voronoi").as_bool();
        const TableOptions options{.metric_is_delta = metric == "delta", .fit_voronoi = voronoi != nullptr && *voronoi};
        // Lines written before the refinement existed were made without it.
        const Json* refinement_member = tables.find("assignment_refinement");
        const bool* refinement_value = refinement_member != nullptr ? refinement_member->as_bool() : nullptr;
        const bool refinement = refinement_value != nullptr && *refinement_value;
        if (!options_) {
            options_ = options;
            metric_ = metric;
            counts_.assignment_refinement = refinement;
        } else if (metric != metric_ || options.fit_voronoi != options_->fit_voronoi ||
                   refinement != counts_.assignment_refinement) {
            throw MergeError("The line of '" + filename +
                             "' was made with other settings (fit metric, Voronoi polyhedra or assignment refinement) "
                             "than the lines before it; results of different settings cannot share one table.");
        }
        // A file met again keeps its last line, as its results do.
        std::vector<std::string>& choices_of_file = automatic_lines_[filename];
        choices_of_file.clear();
        // Entries that are not strings are ignored. A missing member, or one that is not a list,
        // leaves the file with no choices.
        if (const Json* choices = tables.find("automatic_connectivity"); choices != nullptr && choices->as_array()) {
            for (const Json& line : *choices->as_array()) {
                if (const std::string* text = line.as_string()) choices_of_file.push_back(*text);
            }
        }
    }

    static void add_names(const Json& tables, const char* member, std::set<std::string>& names) {
        // A set collects the names, so a name that appears in several files appears once, in
        // sorted order. Entries that are not strings are ignored.
        const Json::Array* list = require_member(tables, member).as_array();
        if (list == nullptr) throw BatchLineError(std::string("the member \"") + member + "\" is no list");
        for (const Json& name : *list) {
            if (const std::string* text = name.as_string()) names.insert(*text);
        }
    }

    void add_counts(const Json& counts) {
        // Each count is narrowed to int and summed over the kept lines. n_refined_fits is optional
        // and is added only when present.
        n_structures_ += static_cast<int>(read_integer_member(counts, "n_structures"));
        counts_.n_arrangements += static_cast<int>(read_integer_member(counts, "n_arrangements"));
        counts_.n_models += static_cast<int>(read_integer_member(counts, "n_models"));
        counts_.n_fit_attempts += static_cast<int>(read_integer_member(counts, "n_fit_attempts"));
        counts_.n_auxiliary_fits += static_cast<int>(read_integer_member(counts, "n_auxiliary_fits"));
        counts_.n_discarded_fits += static_cast<int>(read_integer_member(counts, "n_discarded_fits"));
        counts_.n_skipped_fits += static_cast<int>(read_integer_member(counts, "n_skipped_fits"));
        if (counts.find("n_refined_fits") != nullptr) {
            counts_.n_refined_fits += static_cast<int>(read_integer_member(counts, "n_refined_fits"));
        }
    }

    // The joined lines, the arrangement table and everything the fit table and the report need.
    void collect_and_write_lines() {
        std::optional<ReplacingFile> lines;
        // The outputs are opened before the loop, so that each kept line is read once and streamed
        // into both files.
        if (request_.merged_lines) lines.emplace(*request_.merged_lines);
        std::optional<ReplacingFile> table;
        const std::string table_path = request_.output_dir + "real_atom_arrangements.csv";
        if (request_.write_tables) {
            table.emplace(table_path);
            // The header uses the settings fixed during indexing, which hold for every row.
            table->stream() << get_table_arrangements_header(options());
        }
        std::string text;
        for (const auto& [filename, place] : places_) {
            // text is reused for each file and holds the line exactly as it stands in its input.
            const Json document = read_line(place, &text);
            try {
                // A kept line with a non-null error counts as failed, but its rows and counts are
                // still added.
                if (!require_member(document, "error").is_null()) ++result_.n_failed;
                const Json& tables = require_member(document, "tables");
                add_names(tables, "free_parameters", free_parameters_);
                add_names(tables, "constrained_parameters", constrained_parameters_);
                add_names(tables, "model_names", model_names_);
                add_counts(require_member(document, "counts"));
                const Json::Array* rows = require_member(tables, "arrangements").as_array();
                // When there is no arrangement table, or the rows member is not a list, no rows
                // are written; a missing member has already thrown.
                if (table && rows != nullptr) {
                    for (const Json& row : *rows) {
                        table->stream() << '\n' << get_table_arrangements_row(read_arrangement_row(row), options());
                    }
                }
            } catch (const BatchLineError& error) {
                throw MergeError("The line of '" + filename + "' in '" + request_.inputs[place.input] +
                                 "' is no batch result: " + error.what() + ".");
            }
            // Only after its members have been checked does the line go out, byte for byte as in
            // its input.
            if (lines) lines->stream() << text << '\n';
        }
        if (lines) {
            lines->commit();
            result_.written.push_back(*request_.merged_lines);
        }
        // As in a run, the tables are written only when some structure was analysed.
        if (table && n_structures_ > 0) {
            table->commit();
            result_.written.push_back(table_path);
        }
    }

    // Falls back to TableOptions{} when no line was indexed, for example when every input is empty
    // or filtered out.
    TableOptions options() const { return options_.value_or(TableOptions{}); }

    void write_fit_table() {
        const std::string path = request_.output_dir + "model_fits.csv";
        ReplacingFile table(path);
        const TableOptions options = this->options();
        // The columns come from the parameter names of all the files, so every row uses the same
        // layout.
        const FitTableColumns columns = get_fit_table_columns(free_parameters_, constrained_parameters_);
        table.stream() << get_table_models_header(columns, options);
        for (const auto& [filename, place] : places_) {
            const Json document = read_line(place);
            // This pass rereads each kept line. A fits member that is not a list contributes no
            // rows.
            const Json::Array* list = require_member(require_member(document, "tables"), "fits").as_array();
            if (list == nullptr) continue;
            for (const Json& row : *list) table.stream() << '\n' << get_table_models_row(read_fit_row(row), columns, options);
        }
        table.commit();
        result_.written.push_back(path);
    }

    void write_log() {
        const std::string path = request_.output_dir + "morphalyst_report.log";
        ReplacingFile log(path);
        counts_.n_structures = n_structures_;
        // The totals are completed here. The number of unique models is the number of distinct
        // model names across all the files.
        counts_.n_unique_models = static_cast<int>(model_names_.size());
        counts_.fit_voronoi = options_ && options_->fit_voronoi;
        std::vector<std::string> choices;
        // Choices are joined in filename order, because the map is sorted by path.
        for (const auto& [filename, lines] : automatic_lines_) choices.insert(choices.end(), lines.begin(), lines.end());
        log.stream() << get_log_text(counts_) << get_automatic_choice_text(choices);
        log.commit();
        result_.written.push_back(path);
    }
};

}  // namespace

MergeResult merge_batch_lines(const MergeRequest& request, std::ostream& err) {
    // Errors leave as MergeError. A BatchLineError gets a prefix, a MergeError is caught first so
    // that it passes through unchanged, and any other runtime_error keeps its message.
    try {
        return Merger(request, err).run();
    } catch (const BatchLineError& error) {
        throw MergeError(std::string("A results line is no batch result: ") + error.what() + ".");
    } catch (const MergeError&) {
        throw;
    } catch (const std::runtime_error& error) {  // a result file that cannot be written
        throw MergeError(error.what());
    }
}

}  // namespace morphalyst::cli
