/*
 * Dispatches the first command-line word to one command function together with the remaining
 * words, or prints the usage text or the version. The stream overload does the work and returns
 * the exit status. The argc/argv overload feeds it the standard streams. When a batch has left
 * timed-out threads running, that overload flushes both streams and ends the process at once with
 * std::_Exit.
 */
#include "cli/cli_app.hpp"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "cli/command_inspect.hpp"
#include "cli/command_map.hpp"
#include "cli/command_analyse.hpp"
#include "cli/command_batch.hpp"
#include "cli/command_merge.hpp"
#include "cli/batch_worker_pool.hpp"
#include "cli/command_models.hpp"
#include "cli/command_relations.hpp"
#include "cli/command_shape.hpp"
#include "core/run/version.hpp"

namespace morphalyst::cli {
namespace {

// Printed to out both for a help request and when no arguments are given; only the exit status
// differs.
constexpr const char* USAGE =
    "Usage: morphalyst-cli COMMAND [OPTIONS] [FILE...]\n"
    "\n"
    "Fits parametric reference shapes to atom arrangements of structure files: CIF, XYZ and\n"
    "extended XYZ, SHELX .res/.ins, VASP POSCAR/CONTCAR, PDB and mmCIF.\n"
    "\n"
    "Commands:\n"
    "  analyse [OPTIONS] FILE...   fit every matching model to every coordination\n"
    "                   environment of the files and write the output files into\n"
    "                   morphalyst_output/ beside them (--help for the options)\n"
    "  batch [OPTIONS] (FILE | DIR | @LIST)...\n"
    "                   analyse a whole database, every file its own run, on all cores;\n"
    "                   one JSON line per file as it is done; resumable, shardable\n"
    "  merge SHARD.jsonl... --output-dir DIR\n"
    "                   join the results of batch shards into one file, the two tables\n"
    "                   and the run report\n"
    "  shape [--center LABEL] FILE.xyz...   fit every matching model to each file's\n"
    "                   set of points\n"
    "  map --models A,B (FILE... | --from RESULTS.jsonl) [--csv|--json] [--plot OUT.svg]\n"
    "                   where each arrangement lies between two ideal shapes: shape\n"
    "                   measures, path deviation and interconversion coordinate\n"
    "  inspect FILE... [--json]\n"
    "                   read each structure file and show its cell, operators, atoms\n"
    "                   and the atoms generated in the unit cell\n"
    "  models [--json]  list the built-in models by vertex count, or export the whole\n"
    "                   model library as one JSON document\n"
    "  relations [CHILD] [--check]\n"
    "                   list the parent/child relations of the built-in models with\n"
    "                   their 1-based vertex maps; --check proves each map by fitting\n"
    "\n"
    "Options:\n"
    "  --help       show this text and exit\n"
    "  --version    show the program version and exit\n";

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        out << USAGE;
        // No arguments at all counts as a usage error and gives 2, while an explicit help request
        // gives 0.
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        out << "morphalyst-cli " << program_version() << "\n";
        return 0;
    }
    if (args[0] == "inspect") return run_inspect({args.begin() + 1, args.end()}, out, err);
    if (args[0] == "analyse") return run_analyse_command({args.begin() + 1, args.end()}, out, err);
    if (args[0] == "batch") {
        // The batch progress redraws one line only when err really is std::cerr and standard error
        // is a terminal. A stream passed in by a test is never treated as a terminal, even when
        // the process runs on one.
        const bool err_is_terminal = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
        return run_batch_command({args.begin() + 1, args.end()}, out, err, err_is_terminal);
    }
    if (args[0] == "merge") return run_merge_command({args.begin() + 1, args.end()}, out, err);
    if (args[0] == "map") return run_map_command({args.begin() + 1, args.end()}, out, err);
    if (args[0] == "shape") return run_shape_command({args.begin() + 1, args.end()}, out, err);
    if (args[0] == "models") return run_models_command({args.begin() + 1, args.end()}, out, err);
    if (args[0] == "relations") return run_relations_command({args.begin() + 1, args.end()}, out, err);
    // An unknown command gets the same status 2 as a usage error.
    err << "morphalyst-cli: unknown command '" << args[0] << "'. Try 'morphalyst-cli --help'.\n";
    return 2;
}

int run_cli(int argc, char** argv) {
    // argv[0], the program name, is skipped, so args[0] is the command.
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = run_cli(args, std::cout, std::cerr);
    // A batch may leave threads of files given up after their time limit; ending the
    // process normally would destroy the tables they still read.
    if (has_stray_workers()) {
        std::cout.flush();
        std::cerr.flush();
        // std::_Exit runs no static destructors or atexit handlers and flushes no C++ streams,
        // hence the two flushes just before it.
        std::_Exit(status);
    }
    return status;
}

}  // namespace morphalyst::cli
