#include "cli/command_inspect.hpp"

#include <cmath>
#include <cstdint>
#include <exception>
#include <numbers>
#include <optional>
#include <ostream>
#include <sstream>

#include "cli/json_writer.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/numeric_conventions.hpp"
#include "core/structures/structure.hpp"
#include "core/structures/vector_ops.hpp"

namespace morphalyst::cli {
namespace {

constexpr const char* INSPECT_USAGE = "Usage: morphalyst-cli inspect FILE... [--json]\n";

// What inspect reports about one file; `error` is set when reading or building failed.
struct FileReport {
    std::string filename;
    std::optional<std::string> error;
    InputFileData data;
    bool is_racemic = false;
    std::size_t n_atoms_in_unit_cell = 0;
    std::size_t n_atoms_generated = 0;
};

FileReport inspect_file(const std::string& path) {
    FileReport report;
    report.filename = path;
    try {
        const InputFileParser parser(path, path);
        report.data = parser.get_file_data();
        const Structure structure(DICT_INPUT_DEFAULT(), path, parser.symmetry_matrices, parser.cell_parameters, parser.atom_data);
        report.is_racemic = structure.space_group_is_racemic;
        report.n_atoms_in_unit_cell = structure.atoms_in_unit_cell.size();
        report.n_atoms_generated = static_cast<std::size_t>(structure.atom_count);
    } catch (const std::exception& error) {
        report.error = error.what();
    }
    return report;
}

// An angle in degrees as read from the file: the trip through radians leaves noise such as
// 119.99999999999999 in the last digits.
double degrees(double radians) { return round_to_decimals(deg(radians), 10); }

// A translation as a fraction where it is one of the usual ones, else as a decimal.
std::string translation_text(double t) {
    for (int denominator : {2, 3, 4, 6}) {
        const double numerator = t * denominator;
        if (std::fabs(numerator - std::round(numerator)) < 1e-9) {
            const long n = std::lround(numerator);
            if (n % denominator == 0) return std::to_string(n / denominator);
            return std::to_string(n) + "/" + std::to_string(denominator);
        }
    }
    std::ostringstream text;
    text << t;
    return text.str();
}

// "-x+1/2,y,-z" from the rows of a symmetry matrix.
std::string operator_text(const SymmetryMatrix& matrix) {
    std::string text;
    for (std::size_t row = 0; row < 3; ++row) {
        if (row > 0) text += ",";
        std::string expression;
        for (std::size_t k = 0; k < 3; ++k) {
            const double c = matrix[row][k];
            if (c == 0.0) continue;
            std::string term = c < 0 ? "-" : (expression.empty() ? "" : "+");
            if (std::fabs(c) != 1.0) term += translation_text(std::fabs(c)) + "*";
            expression += term + "xyz"[k];
        }
        const double t = matrix[row][3];
        if (t != 0.0) expression += (t < 0 ? "-" : "+") + translation_text(std::fabs(t));
        text += expression.empty() ? "0" : expression;
    }
    return text;
}

void write_text(const FileReport& report, std::ostream& out, std::ostream& err) {
    if (report.error) {
        err << "morphalyst-cli: " << *report.error << "\n";
        return;
    }
    const CellParameters& cell = report.data.cell_parameters;
    out << "File: " << report.filename << "\n";
    out << "  Cell: a = " << cell[0] << " Å, b = " << cell[1] << " Å, c = " << cell[2] << " Å, alpha = "
        << degrees(cell[3]) << "°, beta = " << degrees(cell[4]) << "°, gamma = " << degrees(cell[5]) << "°\n";
    out << "  Symmetry operators: " << report.data.symmetry_matrices.size() << "\n";
    for (const SymmetryMatrix& matrix : report.data.symmetry_matrices) out << "    " << operator_text(matrix) << "\n";
    out << "  Racemic: " << (report.is_racemic ? "yes" : "no") << "\n";
    out << "  Asymmetric unit: " << report.data.atom_data.size() << " atoms\n";
    for (const RawAtomRecord& atom : report.data.atom_data) {
        out << "    " << atom.name << "  " << atom.element << "  (" << atom.coordinates[0] << ", " << atom.coordinates[1]
            << ", " << atom.coordinates[2] << ")\n";
    }
    out << "  Atoms in the unit cell: " << report.n_atoms_in_unit_cell << "\n";
    out << "  Atoms generated: " << report.n_atoms_generated << "\n";
}

Json vec_json(const Vec3& v) { return Json::Array{Json(v[0]), Json(v[1]), Json(v[2])}; }

Json report_json(const FileReport& report) {
    Json json = Json::object();
    json.add("filename", report.filename);
    if (report.error) {
        json.add("error", *report.error);
        for (const char* key : {"cell", "symmetry_matrices", "is_racemic", "atom_data", "n_atoms_in_unit_cell",
                                "n_atoms_generated"}) {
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
        for (const auto& row : matrix) rows.push_back(Json::Array{Json(row[0]), Json(row[1]), Json(row[2]), Json(row[3])});
    }
    json.add("is_racemic", report.is_racemic);
    Json& atoms = json.add("atom_data", Json::array());
    for (const RawAtomRecord& atom : report.data.atom_data) {
        Json& atom_json = atoms.push_back(Json::object());
        atom_json.add("name", atom.name);
        atom_json.add("element", atom.element);
        atom_json.add("fract", vec_json(atom.coordinates));
    }
    json.add("n_atoms_in_unit_cell", static_cast<std::int64_t>(report.n_atoms_in_unit_cell));
    json.add("n_atoms_generated", static_cast<std::int64_t>(report.n_atoms_generated));
    return json;
}

}  // namespace

int run_inspect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool as_json = false;
    std::vector<std::string> paths;
    for (const std::string& arg : args) {
        if (arg == "--json") {
            as_json = true;
        } else if (arg == "--help" || arg == "-h") {
            out << INSPECT_USAGE;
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
    Json document = Json::object();
    Json& files = document.add("files", Json::array());
    for (const std::string& path : paths) {
        const FileReport report = inspect_file(path);
        any_failed = any_failed || report.error.has_value();
        if (as_json) {
            files.push_back(report_json(report));
        } else {
            write_text(report, out, err);
        }
    }
    if (as_json) out << document.text() << "\n";
    return any_failed ? 1 : 0;
}

}  // namespace morphalyst::cli
