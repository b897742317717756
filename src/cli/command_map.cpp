/*
 * Runs the map subcommand: it parses the words into MapOptions and into a SettingsOptions that
 * edits the run settings, checks how they combine, then checks the model pair and its mutual
 * measure S_ab. Arrangements reach the ShapeMap in one of two ways: read_map_results reads them
 * from a results file, or map_files fits each file in its own MainProcess, limited to the two
 * models. The filled map is written once to out as JSON, CSV or a table, and drawn by the plotter
 * when --plot is given. Progress, warnings and errors go to err. The exit status is 2 for usage or
 * model-pair problems, 1 when a file, the results file or the plot fails, and 0 otherwise.
 */
#include "cli/command_map.hpp"

#include <cmath>
#include <exception>
#include <optional>

#include "cli/analysis_options.hpp"
#include "cli/map_listing.hpp"
#include "cli/map_plot.hpp"
#include "cli/map_results.hpp"
#include "core/run/library_run_objects.hpp"
#include "core/run/main_process.hpp"
#include "core/shape_map/ideal_shape_measure.hpp"
#include "core/structures/input_file_parser.hpp"

namespace morphalyst::cli {
namespace {

// Printed with MAP_OPTIONS_HELP for --help; the two lines are the two ways of feeding the map,
// which are checked later to exclude each other.
constexpr const char* MAP_USAGE =
    "Usage: morphalyst-cli map --models A,B [OPTIONS] FILE...\n"
    "       morphalyst-cli map --models A,B --from RESULTS.jsonl [OPTIONS]\n";
constexpr const char* MAP_OPTIONS_HELP =
    "  --models A,B            the two models of one vertex count at the ends of the map\n"
    "  --from RESULTS.jsonl    map the results of a batch instead of fitting files\n"
    "  --path-deviation-max X  give the interconversion coordinate where the path deviation\n"
    "                          is at most X % (default 10)\n"
    "  --csv                   write CSV instead of the table\n"
    "  --json                  write one JSON document instead of the table\n"
    "  --plot OUT.svg|OUT.png  draw the shape map into that file\n"
    "\n"
    "With FILE..., the analysis options of analyse apply (analyse --help); only the two models\n"
    "and the ancestors that seed them are fitted.\n";

// Collects the parsed command line. An empty model_a means --models was never given, which is
// rejected after parsing.
struct MapOptions {
    std::string model_a;
    std::string model_b;
    // When set, arrangements come from this results file and no structure files may be given.
    std::optional<std::string> from;
    double deviation_max = DEFAULT_PATH_DEVIATION_MAX;
    bool as_csv = false;
    bool as_json = false;
    std::optional<std::string> plot;
    std::vector<std::string> files;
    // Holds the option words that SettingsOptions accepted, so that --from can reject the first of
    // them by name.
    std::vector<std::string> settings_options;  // as given, for the message when --from has them
};

// Accepts exactly one comma with a non-empty name on each side: "a,b" gives model_a "a" and
// model_b "b", while "a,b,c", ",b" and "a," throw. The names are not looked up here;
// check_shape_pair does that later.
void read_models(const std::string& text, MapOptions& options) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos || comma == 0 ||
        comma + 1 == text.size()) {
        throw OptionError("The option --models needs two model names separated by a comma, as in "
                          "--models octahedron[platonic],trigonal_prism[uniform].");
    }
    options.model_a = text.substr(0, comma);
    options.model_b = text.substr(comma + 1);
}

// The whole text must parse: "10" gives 10, but "10%" stops at used = 2 and is rejected. NaN,
// infinities and negative values are refused. The exceptions that stod throws for unparsable or
// out-of-range text are swallowed so that each case ends in the same OptionError. No upper bound
// is applied.
double read_percent(const std::string& text) {
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        if (used == text.size() && std::isfinite(value) && value >= 0.0) return value;
    } catch (const std::exception&) {
    }
    throw OptionError("The option --path-deviation-max needs a percentage of 0 or more, not '" + text + "'.");
}

// Fits the files one run each (like batch: a file that fails costs only itself) and adds
// their arrangements to the map. Returns false when some file failed.
bool map_files(const MapOptions& options, const RunSettings& settings, ShapeMap& map, std::ostream& err) {
    // Set false on the first failure, but the loop still goes on to the remaining files.
    bool all_done = true;
    for (std::size_t k = 0; k < options.files.size(); ++k) {
        const std::string& path = options.files[k];
        // Prints a 1-based progress marker, for example "[2/5] path".
        err << "[" << k + 1 << "/" << options.files.size() << "] " << path << "\n";
        try {
            // Each file gets its own copy of the settings, so the input names and data of one file
            // never carry into the next.
            RunSettings run_settings = settings;
            const InputFileParser parser(path, path);
            // Clears any input list inherited from the settings; the loop below fills it only with
            // this file's structures. insert_or_assign makes a repeated structure name replace the
            // earlier data.
            run_settings.input_filenames.clear();
            for (const StructureFileEntry& structure : parser.structures) {
                for (const std::string& warning : structure.data.warnings) {
                    err << "morphalyst-cli map: warning: " << path << ": " << warning << "\n";
                }
                run_settings.input_filenames.push_back(structure.name);
                run_settings.dict_input_file_data.insert_or_assign(structure.name, structure.data);
            }
            MainProcess process(run_settings);
            process.run();
            for (const auto& structure : process.structures) {
                // Only structures that are RunStructure carry arrangements; anything else is
                // skipped.
                const auto* run = dynamic_cast<const RunStructure*>(structure.get());
                if (run == nullptr) continue;
                // A file with one structure is labelled by its path. With several structures, each
                // is labelled by its run's filename so their rows can be told apart.
                const std::string name = parser.structures.size() > 1 ? run->filename() : path;
                for (const auto& arrangement : run->arrangements) add_to_shape_map(map, name, *arrangement->arrangement);
            }
        } catch (const std::bad_alloc&) {
            err << "morphalyst-cli map: Not enough memory to analyse " << path << ".\n";
            all_done = false;
        } catch (const std::exception& error) {
            err << "morphalyst-cli map: " << path << ": " << error.what() << "\n";
            all_done = false;
        }
    }
    return all_done;
}

// Writes a summary with plural-aware counts: 1 gives "1 line" and 3 gives "3 lines". It adds
// warnings for repeated and skipped lines; at most 10 skipped line numbers are listed, and ", ..."
// marks any more.
void report_results_file(const MapResultsReport& report, const std::string& path, std::ostream& err) {
    err << "Read " << report.n_lines << " line" << (report.n_lines == 1 ? "" : "s") << " of '" << path << "': "
        << report.n_files << " file" << (report.n_files == 1 ? "" : "s");
    if (report.n_failed_files > 0) err << " (" << report.n_failed_files << " had failed in the batch)";
    err << ".\n";
    if (report.n_repeated_lines > 0) {
        err << "morphalyst-cli map: warning: " << report.n_repeated_lines
            << " earlier line(s) of files that appear again were passed over; the last line of each file is mapped.\n";
    }
    if (!report.skipped_lines.empty()) {
        err << "morphalyst-cli map: warning: " << report.skipped_lines.size()
            << " line(s) cut short or unreadable were skipped (line";
        const std::size_t shown = std::min<std::size_t>(report.skipped_lines.size(), 10);
        for (std::size_t i = 0; i < shown; ++i) err << (i == 0 ? " " : ", ") << report.skipped_lines[i];
        if (shown < report.skipped_lines.size()) err << ", ...";
        err << ").\n";
    }
}

}  // namespace

int run_map_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // SettingsOptions edits this settings object in place as analyse options are met.
    RunSettings settings = DICT_INPUT_DEFAULT();
    MapOptions options;
    SettingsOptions settings_options(settings);
    try {
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& arg = args[i];
            // Returns the next word and advances i, which is captured by reference, so the loop
            // resumes after the consumed value. A missing or empty next word is a usage error.
            const auto value = [&]() -> const std::string& {
                if (i + 1 >= args.size() || args[i + 1].empty()) throw OptionError("The option " + arg + " needs a value.");
                return args[++i];
            };
            // --help returns 0 at once; words after it are not examined.
            if (arg == "--help" || arg == "-h") {
                out << MAP_USAGE << "\nOptions:\n" << MAP_OPTIONS_HELP;
                return 0;
            }
            if (arg == "--models") {
                read_models(value(), options);
            } else if (arg == "--from") {
                options.from = value();
            } else if (arg == "--path-deviation-max") {
                options.deviation_max = read_percent(value());
            } else if (arg == "--csv") {
                options.as_csv = true;
            } else if (arg == "--json") {
                options.as_json = true;
            } else if (arg == "--plot") {
                options.plot = value();
                if (!options.plot->ends_with(".svg") && !options.plot->ends_with(".png")) {
                    throw OptionError("The option --plot needs a file ending in .svg or .png, not '" + *options.plot + "'.");
                }
            } else if (settings_options.apply(args, i)) {
                options.settings_options.push_back(arg);
            } else if (arg.starts_with("--")) {
                throw OptionError("Unknown option " + arg + ".");
            } else {
                options.files.push_back(arg);
            }
        }
        // Runs after the loop so that it sees every analyse option given.
        settings_options.check_combination();
        if (options.model_a.empty()) throw OptionError("The option --models A,B is needed: the two ends of the map.");
        if (options.as_csv && options.as_json) throw OptionError("Choose one of --csv and --json.");
        if (options.from && !options.files.empty()) {
            throw OptionError("Give either --from RESULTS.jsonl or structure files, not both.");
        }
        if (options.from && !options.settings_options.empty()) {
            throw OptionError("The option " + options.settings_options.front() +
                              " does not apply with --from: the results are mapped as they were fitted.");
        }
        if (!options.from && options.files.empty()) throw OptionError("Give structure files or --from RESULTS.jsonl.");
    } catch (const OptionError& error) {
        // Warnings gathered before the error are still shown, ahead of the error message.
        for (const std::string& warning : settings_options.warnings()) err << "morphalyst-cli map: warning: " << warning << "\n";
        err << "morphalyst-cli map: " << error.what() << "\n";
        return 2;
    }
    for (const std::string& warning : settings_options.warnings()) err << "morphalyst-cli map: warning: " << warning << "\n";
    // Checked before any fitting, so a build without charts fails straight away instead of after
    // the whole run.
    if (options.plot && !get_shape_map_plotter()) {
        err << "morphalyst-cli map: --plot needs the charts of the desktop program, and this build has none (Qt 6 "
               "Charts and SVG were not found).\n";
        return 2;
    }

    ShapeMap map;
    map.model_a = options.model_a;
    map.model_b = options.model_b;
    map.deviation_max = options.deviation_max;
    try {
        // check_shape_pair throws ShapePairError for an unusable pair; S_ab is then the measure
        // between the two ideal shapes.
        check_shape_pair(settings.tables(), map.model_a, map.model_b);
        map.s_ab = IdealShapeMeasures(settings.tables()).get(map.model_a, map.model_b);
    } catch (const ShapePairError& error) {
        err << "morphalyst-cli map: " << error.what() << "\n";
        return 2;
    }
    if (!std::isfinite(map.s_ab)) {
        err << "morphalyst-cli map: The prototypes of '" << map.model_a << "' and '" << map.model_b
            << "' could not be fitted to each other: there is no path between them to map.\n";
        return 2;
    }
    // NaN was rejected just above, so this refuses every value of at most 1e-6, including zero.
    if (!(map.s_ab > 1e-6)) {
        err << "morphalyst-cli map: The prototypes of '" << map.model_a << "' and '" << map.model_b
            << "' coincide (S = " << map.s_ab << "): there is no path between them to map.\n";
        return 2;
    }

    // Only map_files can set this to 1. The map is still written with the files that did succeed.
    int status = 0;
    if (options.from) {
        try {
            // read_map_results fills the map and returns the counts that report_results_file
            // prints.
            report_results_file(read_map_results(*options.from, settings.tables(), map), *options.from, err);
        } catch (const MapResultsError& error) {
            err << "morphalyst-cli map: " << error.what() << "\n";
            return 1;
        }
    } else {
        // Only the two models (and the ancestors that seed them) are fitted, and every one of
        // them is: a fit skipped below a perfect parent would leave the arrangement off the map.
        settings.model_criteria = parse_criteria(map.model_a + "," + map.model_b);
        settings.skip_redundant_models = false;
        settings.automatic_output = false;
        if (!map_files(options, settings, map, err)) status = 1;
    }

    // At most one of these flags can be set, because both together were rejected during parsing.
    if (options.as_json) {
        out << map_json(map).text() << "\n";
    } else if (options.as_csv) {
        write_map_csv(out, map);
    } else {
        write_map_table(out, map);
    }
    if (options.plot) {
        // The plotter returns a message only on failure. In that case the exit status is 1 even
        // though the listing has already been written to out.
        if (const auto problem = get_shape_map_plotter()(map, *options.plot)) {
            err << "morphalyst-cli map: " << *problem << "\n";
            return 1;
        }
        err << "Shape map drawn into '" << *options.plot << "'.\n";
    }
    return status;
}

}  // namespace morphalyst::cli
