/*
 * Parses the structure-reading options that several commands share out of an argument vector.
 * apply_read_option inspects args[i]. For an option that takes a value, take_value checks the next
 * argument and consumes it by advancing i. An unknown option returns false so the caller can try
 * its own. Each known option writes into StructureReadOptions, so a repeated option overwrites the
 * earlier one.
 */
#include "cli/read_options.hpp"

#include <charconv>

#include "cli/analysis_options.hpp"

namespace morphalyst::cli {
namespace {

const std::string& take_value(const std::vector<std::string>& args, std::size_t& i, const char* what) {
    // A value is missing when no argument follows or the next one is empty; a following option
    // such as --pdb-symmetry is taken as the value.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        throw OptionError("The option " + args[i] + " needs " + what + ".");
    }
    return args[++i];
}

// Splits at each comma and keeps empty pieces: "a,,b" gives "a", "", "b"; "a," gives "a", ""; and
// "" gives one empty item.
std::vector<std::string> split_commas(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        items.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return items;
}

}  // namespace

const char* const READ_OPTIONS_HELP =
    "  --species A,B,...       element symbols of a POSCAR's counts, in order (needed for\n"
    "                          VASP 4 files, which name none)\n"
    "  --altloc X              PDB/mmCIF: keep alternative conformation X (default: the first\n"
    "                          of each residue); '*' keeps all\n"
    "  --pdb-symmetry          PDB/mmCIF: build the crystal from CRYST1 (default: a molecule)\n"
    "  --part N                SHELX: analyse PART 0 and disorder part N (default 1); 'all'\n"
    "                          keeps every part\n"
    "  --symmetry-orbits       group equivalent sites of P1 CIF and SHELX files too\n"
    "  --no-symmetry-orbits    analyse every site of POSCAR and extended XYZ cells (default:\n"
    "                          one site per symmetry orbit)\n";

bool apply_read_option(const std::vector<std::string>& args, std::size_t& i, StructureReadOptions& options) {
    const std::string& option = args[i];
    if (option == "--species") {
        options.species.clear();
        // Empty pieces are refused, so "Ti,,O" and a trailing comma both fail.
        for (const std::string& symbol : split_commas(take_value(args, i, "element symbols, such as Ti,O"))) {
            if (symbol.empty()) throw OptionError("The option --species needs element symbols, such as Ti,O.");
            options.species.push_back(symbol);
        }
    } else if (option == "--altloc") {
        const std::string& value = take_value(args, i, "an alternative location letter, or '*'");
        // The length is counted in bytes, so exactly one character such as '*' passes.
        if (value.size() != 1) throw OptionError("The option --altloc needs one letter, or '*', not '" + value + "'.");
        options.altloc = value;
    } else if (option == "--pdb-symmetry") {
        options.macromolecule_symmetry = true;
    } else if (option == "--part") {
        const std::string& value = take_value(args, i, "a part number, or 'all'");
        int part = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), part);
        // "all" is checked before the parse result, since from_chars fails on it.
        if (value == "all") {
            // Part 0 stands for keeping every part.
            options.shelx_part = 0;
        } else if (error != std::errc() || end != value.data() + value.size() || part < 1) {
            throw OptionError("The option --part needs a positive part number, or 'all', not '" + value + "'.");
        } else {
            options.shelx_part = part;
        }
    } else if (option == "--symmetry-orbits") {
        // The text values "on" and "off" carry the choice.
        options.symmetry_orbits = "on";
    } else if (option == "--no-symmetry-orbits") {
        options.symmetry_orbits = "off";
    } else {
        return false;
    }
    return true;
}

}  // namespace morphalyst::cli
