/*
 * Runs the inspect command: each path is read by InputFileParser, and every structure entry is
 * also built into a Structure to learn whether its space group is racemic and how many atoms the
 * unit cell holds and how many are generated. A read failure gives one error report for the whole
 * file, while a build failure marks only that entry. Reports are printed as text, or gathered into
 * one JSON document printed at the end. The exit status is 1 if any report has an error, 2 for
 * usage or read option errors, and 0 otherwise.
 */
#include "cli/command_inspect.hpp"

#include <cmath>
#include <cstdint>
#include <exception>
#include <numbers>
#include <optional>
#include <ostream>
#include <sstream>

#include "cli/analysis_options.hpp"
#include "cli/json_writer.hpp"
#include "cli/read_options.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/base/numeric_conventions.hpp"
#include "core/structures/structure.hpp"
#include "core/structures/symmetry_instructions.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst::cli {
namespace {

// Printed on a usage error and, with the read option text, by --help.
constexpr const char* INSPECT_USAGE = "Usage: morphalyst-cli inspect FILE... [--json] [READ OPTIONS]\n";

// What inspect reports about one structure of a file; `error` is set when reading or
// building failed (then for the whole file).
struct FileReport {
    std::string filename;
    std::optional<std::string> error;
    InputFileData data;
    bool is_racemic = false;
    std::size_t n_atoms_in_unit_cell = 0;
    std::size_t n_atoms_generated = 0;
};

// Two try levels: the outer one catches read failures and adds a single report named by the path,
// and the inner one catches build failures for one entry, whose parsed data stays in its report.
// One file may give several reports, one per structure.
std::vector<FileReport> inspect_file(const std::string& path, const StructureReadOptions& read_options) {
    std::vector<FileReport> reports;
    try {
        const InputFileParser parser(path, path, read_options);
        for (const StructureFileEntry& entry : parser.structures) {
            FileReport& report = reports.emplace_back();
            report.filename = entry.name;
            report.data = entry.data;
            try {
                // The structure is built from the entry's own symmetry matrices, cell parameters
                // and atom records.
                const Structure structure(DICT_INPUT_DEFAULT(), entry.name, entry.data.symmetry_matrices,
                                          entry.data.cell_parameters, entry.data.atom_data);
                report.is_racemic = structure.space_group_is_racemic;
                report.n_atoms_in_unit_cell = structure.atoms_in_unit_cell.size();
                report.n_atoms_generated = static_cast<std::size_t>(structure.atom_count);
            } catch (const std::exception& error) {
                report.error = error.what();
            }
        }
    } catch (const std::exception& error) {
        FileReport& report = reports.emplace_back();
        report.filename = path;
        report.error = error.what();
    }
    return reports;
}

// Where the operators came from, in words.
std::string operator_source_text(const std::string& source) {
    if (source == "loop") return "from the operator loop";
    if (source == "hall") return "from the Hall symbol";
    if (source == "hm") return "from the Hermann-Mauguin symbol";
    if (source == "number") return "from the space-group number";
    if (source == "shelx") return "from LATT and SYMM";
    if (source == "spglib") return "found by spglib";
    return "none";
}

// An angle in degrees as read from the file: the trip through radians leaves noise such as
// 119.99999999999999 in the last digits.
double degrees(double radians) { return round_to_decimals(deg(radians), 10); }

// An error report prints only its message on err, even when parsed data is present. Warnings also
// go to err, the report itself to out; cell lengths are printed as stored, angles converted from
// radians to degrees.
void write_text(const FileReport& report, std::ostream& out, std::ostream& err) {
    if (report.error) {
        err << "morphalyst-cli: " << *report.error << "\n";
        return;
    }
    for (const std::string& warning : report.data.warnings) {
        err << "morphalyst-cli: warning: " << report.filename << ": " << warning << "\n";
    }
    const CellParameters& cell = report.data.cell_parameters;
    out << "File: " << report.filename << "\n";
    out << "  Cell: a = " << cell[0] << " Å, b = " << cell[1] << " Å, c = " << cell[2] << " Å, alpha = "
        << degrees(cell[3]) << "°, beta = " << degrees(cell[4]) << "°, gamma = " << degrees(cell[5]) << "°\n";
    out << "  Symmetry operators: " << report.data.symmetry_matrices.size();
    if (!report.data.operator_source.empty()) out << " (" << operator_source_text(report.data.operator_source) << ")";
    out << "\n";
    for (const SymmetryMatrix& matrix : report.data.symmetry_matrices) out << "    " << get_symmetry_operator_text(matrix) << "\n";
    out << "  Racemic: " << (report.is_racemic ? "yes" : "no") << "\n";
    out << "  Asymmetric unit: " << report.data.atom_data.size() << " atoms\n";
    for (const RawAtomRecord& atom : report.data.atom_data) {
        out << "    " << atom.name << "  " << atom.element << "  (" << atom.coordinates[0] << ", " << atom.coordinates[1]
            << ", " << atom.coordinates[2] << ")";
        // The range-for gives no index, so it is taken from the pointer difference. The
        // multiplicity and occupancy lists may be shorter than the atom list, and each value is
        // printed only where one exists.
        const std::size_t k = static_cast<std::size_t>(&atom - report.data.atom_data.data());
        if (k < report.data.site_multiplicities.size()) out << "  multiplicity " << report.data.site_multiplicities[k];
        if (k < report.data.occupancies.size()) out << "  occupancy " << report.data.occupancies[k];
        out << "\n";
    }
    out << "  Atoms in the unit cell: " << report.n_atoms_in_unit_cell << "\n";
    out << "  Atoms generated: " << report.n_atoms_generated << "\n";
    out << "  Reader: " << report.data.reader << "\n";
    if (!report.data.space_group_found.empty()) {
        out << "  Space group found: " << report.data.space_group_found << " (one site per orbit)\n";
    }
}

// A three-vector as a JSON array of three numbers.
Json vec_json(const Vec3& v) { return Json::Array{Json(v[0]), Json(v[1]), Json(v[2])}; }

// An error report keeps every key of a good one, set to null, so every entry in "files" has the
// same shape; a build error thus hides data that was parsed.
Json report_json(const FileReport& report) {
    Json json = Json::object();
    json.add("filename", report.filename);
    if (report.error) {
        json.add("error", *report.error);
        for (const char* key : {"cell", "symmetry_matrices", "operator_source", "is_racemic", "atom_data",
                                "n_atoms_in_unit_cell", "n_atoms_generated", "warnings", "reader",
                                "space_group_found"}) {
            json.add(key, Json());
        }
        return json;
    }
    json.add("error", Json());
    const CellParameters& cell = report.data.cell_parameters;
    Json& cell_json = json.add("cell", Json::object());
    cell_json.add("a", cell[0]);
    cell_json.add("b", cell[1]);
    cell_json.add("c", cell[2]);
    cell_json.add("alpha", degrees(cell[3]));
    cell_json.add("beta", degrees(cell[4]));
    cell_json.add("gamma", degrees(cell[5]));
    Json& matrices = json.add("symmetry_matrices", Json::array());
    for (const SymmetryMatrix& matrix : report.data.symmetry_matrices) {
        Json& rows = matrices.push_back(Json::array());
        // Each matrix is written row by row, each row as four numbers.
        for (const auto& row : matrix) rows.push_back(Json::Array{Json(row[0]), Json(row[1]), Json(row[2]), Json(row[3])});
    }
    json.add("operator_source", report.data.operator_source);
    json.add("is_racemic", report.is_racemic);
    Json& atoms = json.add("atom_data", Json::array());
    for (const RawAtomRecord& atom : report.data.atom_data) {
        Json& atom_json = atoms.push_back(Json::object());
        atom_json.add("name", atom.name);
        atom_json.add("element", atom.element);
        atom_json.add("fract", vec_json(atom.coordinates));
        const std::size_t k = static_cast<std::size_t>(&atom - report.data.atom_data.data());
        if (k < report.data.site_multiplicities.size()) {
            // Counts are cast to std::int64_t, as for the atom counts below, so they are written
            // as whole numbers.
            atom_json.add("multiplicity", static_cast<std::int64_t>(report.data.site_multiplicities[k]));
        }
        if (k < report.data.occupancies.size()) atom_json.add("occupancy", report.data.occupancies[k]);
    }
    json.add("n_atoms_in_unit_cell", static_cast<std::int64_t>(report.n_atoms_in_unit_cell));
    json.add("n_atoms_generated", static_cast<std::int64_t>(report.n_atoms_generated));
    Json& warnings = json.add("warnings", Json::array());
    for (const std::string& warning : report.data.warnings) warnings.push_back(warning);
    json.add("reader", report.data.reader);
    // An empty space group text becomes null rather than "".
    json.add("space_group_found", report.data.space_group_found.empty() ? Json() : Json(report.data.space_group_found));
    return json;
}

}  // namespace

// Read options are tried on every argument first, and their errors give status 2. --help returns
// at once when reached; any other argument that is neither --json nor a read option is taken as a
// path.
int run_inspect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool as_json = false;
    std::vector<std::string> paths;
    StructureReadOptions read_options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        try {
            if (apply_read_option(args, i, read_options)) continue;
        } catch (const OptionError& error) {
            err << "morphalyst-cli inspect: " << error.what() << "\n";
            return 2;
        }
        if (arg == "--json") {
            as_json = true;
        } else if (arg == "--help" || arg == "-h") {
            out << INSPECT_USAGE << "\nRead options:\n" << READ_OPTIONS_HELP;
            return 0;
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty()) {
        err << INSPECT_USAGE;
        return 2;
    }
    bool any_failed = false;
    // The document is built in both modes but printed only with --json, after all files, as one
    // line.
    Json document = Json::object();
    Json& files = document.add("files", Json::array());
    for (const std::string& path : paths) {
        for (const FileReport& report : inspect_file(path, read_options)) {
            // A failing report does not stop the loop; the remaining structures and files are
            // still reported.
            any_failed = any_failed || report.error.has_value();
            if (as_json) {
                files.push_back(report_json(report));
            } else {
                write_text(report, out, err);
            }
        }
    }
    if (as_json) out << document.text() << "\n";
    return any_failed ? 1 : 0;
}

}  // namespace morphalyst::cli
