/*
 * Runs the merge subcommand: it parses the arguments, drops inputs that name the same file,
 * creates the output folder and makes sure the joined lines would not overwrite an input. It then
 * hands the inputs to merge_batch_lines and prints a one-line summary unless --quiet is given. The
 * exit status is 2 for usage or folder errors, 1 for a MergeError or when any merged file had
 * failed, and 0 otherwise.
 */
#include "cli/command_merge.hpp"

#include <filesystem>
#include <optional>
#include <set>

#include "cli/batch_merge.hpp"
#include "core/output/output_folder.hpp"

namespace morphalyst::cli {
namespace {

constexpr const char* MERGE_USAGE = "Usage: morphalyst-cli merge SHARD.jsonl... --output-dir DIR [--jsonl FILE]\n";
constexpr const char* MERGE_HELP =
    "\nJoins the JSON Lines files of batch shards: each file once (the last line of a file given\n"
    "twice), sorted by path. Writes the joined lines, real_atom_arrangements.csv, model_fits.csv\n"
    "and morphalyst_report.log into DIR, as one run over the same files writes them.\n"
    "\nOptions:\n"
    "  --output-dir DIR   where the tables and the report go (made when missing)\n"
    "  --jsonl FILE       the joined lines (default: DIR/morphalyst_results.jsonl)\n"
    "  --quiet            no summary on standard error\n";

}  // namespace

int run_merge_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> inputs;
    std::optional<std::string> output_dir;
    std::optional<std::string> jsonl;
    bool quiet = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << MERGE_USAGE << MERGE_HELP;
            return 0;
        }
        // Both options share the value check. The conditional picks which optional receives the
        // value, and a repeated option replaces the earlier one.
        if (arg == "--output-dir" || arg == "--jsonl") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err << "morphalyst-cli merge: The option " << arg << " needs " << (arg == "--jsonl" ? "a file" : "a folder")
                    << ".\n";
                return 2;
            }
            (arg == "--jsonl" ? jsonl : output_dir) = args[++i];
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg.starts_with("--")) {
            err << "morphalyst-cli merge: Unknown option " << arg << ".\n";
            return 2;
        } else {
            inputs.push_back(arg);
        }
    }
    // A file given twice is read once.
    std::set<std::string> seen;
    // weakly_canonical makes "d/../x.jsonl" and "x.jsonl" the same key. If it fails, the input
    // string itself is the key. The first occurrence of a file is kept and later ones are removed
    // with a message.
    std::erase_if(inputs, [&](const std::string& input) {
        std::error_code error;
        const std::string key = std::filesystem::weakly_canonical(input, error).string();
        if (seen.insert(error ? input : key).second) return false;
        err << "morphalyst-cli merge: '" << input << "' is given more than once; it is read once.\n";
        return true;
    });
    if (inputs.empty() || !output_dir) {
        err << MERGE_USAGE;
        return 2;
    }
    // The trailing slash lets file names be appended directly, as in the default joined-lines path
    // below.
    if (!output_dir->ends_with('/')) *output_dir += '/';

    std::set<std::string> taken;
    try {
        OutputFolder(*output_dir, taken).create();
    } catch (const OutputFolderError& error) {
        err << "morphalyst-cli merge: " << error.what() << "\n";
        return 2;
    }
    const std::string merged = jsonl.value_or(*output_dir + "morphalyst_results.jsonl");
    for (const std::string& input : inputs) {
        // Compares against each input string exactly as it was given.
        if (input == merged) {
            err << "morphalyst-cli merge: The joined lines would replace the input '" << input
                << "'; give another --jsonl FILE.\n";
            return 2;
        }
    }
    MergeResult result;
    try {
        result = merge_batch_lines({.inputs = inputs, .output_dir = *output_dir, .merged_lines = merged}, err);
    } catch (const MergeError& error) {
        err << "morphalyst-cli merge: " << error.what() << "\n";
        return 1;
    }
    // Counts are pluralised: one input reads "1 result file" and two read "2 result files".
    if (!quiet) {
        err << "Merged " << result.n_files << " file" << (result.n_files == 1 ? "" : "s") << " from " << inputs.size()
            << " result file" << (inputs.size() == 1 ? "" : "s") << " into '" << *output_dir << "'";
        if (result.n_repeated > 0) err << "; " << result.n_repeated << " repeated line(s) dropped";
        if (result.n_broken > 0) err << "; " << result.n_broken << " broken line(s) skipped";
        err << "; " << result.n_failed << " file" << (result.n_failed == 1 ? "" : "s") << " failed.\n";
    }
    // Any failed file yields 1 even though the merge itself completed and its files were written.
    return result.n_failed > 0 ? 1 : 0;
}

}  // namespace morphalyst::cli
