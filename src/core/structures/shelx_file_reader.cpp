// SHELX .res and .ins files: instructions of four letters, atoms as "NAME SFAC x y z sof
// U…". A line ending in " =" goes on in the next line; REM lines and text after "!" are
// comments. HKLF or END ends the list: what follows (Q-peaks of a .res) is no atom.
// Parameters may be coded with free variables: 10m + p is p·fv(m) (m = 1: fixed at p),
// -(10m + p) is p·(fv(m) - 1), so 21 is fv(2) and -21 is 1 - fv(2).

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/base/numeric_conventions.hpp"
#include "core/structures/angles.hpp"
#include "core/structures/element_from_label.hpp"
#include "core/structures/file_numbers.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/other_structure_formats.hpp"
#include "core/structures/symmetry_instructions.hpp"
#include "core/structures/symmetry_matrix_ops.hpp"
#include "core/structures/text_lines.hpp"

namespace morphalyst {
namespace {

// Instructions that can stand where atoms do; a line beginning with one of these is no atom.
const std::unordered_set<std::string> SET_SHELX_INSTRUCTIONS{
    "TITL", "CELL", "ZERR", "LATT", "SYMM", "SFAC", "DISP", "UNIT", "LAUE", "REM",  "MORE", "TIME", "END",
    "HKLF", "OMIT", "SHEL", "BASF", "TWIN", "EXTI", "SWAT", "HOPE", "MERG", "SPEC", "RESI", "MOVE", "ANIS",
    "AFIX", "HFIX", "FRAG", "FEND", "EXYZ", "EADP", "EQIV", "CONN", "PART", "BIND", "FREE", "DFIX", "DANG",
    "BUMP", "SAME", "SADI", "CHIV", "FLAT", "DELU", "SIMU", "DEFS", "ISOR", "NCSY", "SUMP", "L.S.", "CGLS",
    "BLOC", "DAMP", "STIR", "WGHT", "FVAR", "BOND", "CONF", "MPLA", "RTAB", "HTAB", "LIST", "ACTA", "SIZE",
    "TEMP", "WPDB", "FMAP", "GRID", "PLAN", "MOLE", "RIGU", "XNPD", "ABIN", "ANSC", "ANSR", "NEUT", "PRIG",
    "WIGL", "SYMM", "BEDE", "LONE", "EGEN", "DISP", "FLAP", "SHEL", "STAG", "LAUE", "CHIR"};

// One logical instruction or atom line, with continuation lines joined by a blank, so error
// messages point at the line where it starts.
struct Statement {
    std::size_t line;  // of its first physical line, counted from 0
    std::string text;  // continuation lines joined, comment removed
};

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// An optional sign, then one to eight digits; the length bound keeps the later std::stoi calls
// within int range.
bool is_integer_text(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    return !text.empty() && text.size() < 9 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The statements up to HKLF or END, with REM lines and "!" comments left out.
std::vector<Statement> read_statements(const std::vector<std::string_view>& lines) {
    std::vector<Statement> statements;
    bool continues = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = trim(lines[i]);
        // Only a line that starts a statement can be a REM comment; the first four letters are
        // compared, so REMARK counts too.
        if (!continues && upper(line.substr(0, 4)).starts_with("REM")) continue;
        if (const std::size_t bang = line.find('!'); bang != std::string_view::npos) line = trim(line.substr(0, bang));
        // A trailing '=' continues the statement only when it stands alone or after a blank, so
        // 'AFIX 43 =' goes on but a '=' glued to a word does not.
        const bool goes_on = line.ends_with('=') && (line.size() == 1 || is_blank_char(line[line.size() - 2]));
        if (goes_on) line = trim(line.substr(0, line.size() - 1));
        // continues is set only after a statement has been pushed, so back() always exists here;
        // an empty continuation line adds just a blank.
        if (continues) {
            statements.back().text += " ";
            statements.back().text += line;
        } else {
            if (line.empty()) continue;
            const std::string keyword = upper(line.substr(0, line.find_first_of(" \t")));
            if (keyword == "HKLF" || keyword == "END") break;
            statements.push_back({i, std::string(line)});
        }
        continues = goes_on;
    }
    return statements;
}

// The centring translations of LATT n (|n|: 1 P, 2 I, 3 R obverse, 4 F, 5 A, 6 B, 7 C).
std::vector<Vec3> get_centring_translations(int latt) {
    // The sign of LATT is ignored here; 1 (primitive) and any other value add no translation,
    // while LATT -4 gives the three F translations.
    switch (std::abs(latt)) {
        case 2: return {{0.5, 0.5, 0.5}};
        case 3: return {{2.0 / 3, 1.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3, 2.0 / 3}};
        case 4: return {{0.0, 0.5, 0.5}, {0.5, 0.0, 0.5}, {0.5, 0.5, 0.0}};
        case 5: return {{0.0, 0.5, 0.5}};
        case 6: return {{0.5, 0.0, 0.5}};
        case 7: return {{0.5, 0.5, 0.0}};
        default: return {};
    }
}

// Every operator of the space group: the written ones (with the identity first), each with
// every centring translation, and with the inversion when LATT is positive.
std::vector<SymmetryMatrix> expand_operators(const std::vector<SymmetryMatrix>& written, int latt) {
    std::vector<SymmetryMatrix> base{IDENTITY_SYMMETRY_MATRIX};
    for (const SymmetryMatrix& matrix : written) base.push_back(matrix);
    // A positive LATT doubles the list with the negated matrices, translation parts included: two
    // SYMM lines give three operators, then six.
    if (latt > 0) {
        const std::size_t n = base.size();
        for (std::size_t i = 0; i < n; ++i) {
            SymmetryMatrix inverted = base[i];
            for (auto& row : inverted) {
                for (double& value : row) value = -value;
            }
            base.push_back(inverted);
        }
    }
    // The zero translation comes first, so the primitive operators lead the list in their written
    // order.
    std::vector<Vec3> translations{ZERO_VEC};
    for (const Vec3& t : get_centring_translations(latt)) translations.push_back(t);
    std::vector<SymmetryMatrix> all;
    std::vector<SymmetryMatrix> seen;
    for (const Vec3& t : translations) {
        for (SymmetryMatrix matrix : base) {
            for (std::size_t k = 0; k < 3; ++k) {
                matrix[k][3] = modulo_one(matrix[k][3] + t[k]);
                // A translation that rounds to just below 1, such as 2/3 + 1/3, is set to 0 so it
                // equals the operator without translation.
                if (matrix[k][3] > 1.0 - 1e-9) matrix[k][3] = 0.0;
            }
            // Exact duplicates are dropped; with LATT 4 and two SYMM lines, 6 operators times 4
            // translations give at most 24.
            if (std::find(all.begin(), all.end(), matrix) == all.end()) all.push_back(matrix);
        }
    }
    return all;
}

std::string format_occupancy(double occupancy) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", occupancy);
    return text;
}

// Reads all statements first and decodes atom values only afterwards, so FVAR values given after
// an atom still apply to it. lines_ are views into the caller's text, and filename_ and options_
// are references, so all three must outlive the reader.
class ShelxReader {
public:
    ShelxReader(std::string_view text, const std::string& filename, const StructureReadOptions& options)
        : lines_(split_lines(text)), filename_(filename), options_(options) {}

    InputFileData read();

private:
    // An atom as read: its values stay coded until every FVAR is known, and part is the PART in
    // force at this line.
    struct AtomLine {
        std::size_t line;
        std::string name;
        std::size_t sfac;
        std::array<double, 4> coded;  // x, y, z, sof as written
        int part;
    };

    // line is the statement's first physical line, counted from 0; the message quotes that line as
    // written.
    [[noreturn]] void fail_at(std::size_t line, const std::string& what) const {
        throw InputFileError("Could not read the SHELX file " + filename_ + " at line " + line_number_text(line) + ": " +
                             what + " Got the following line: '" + quote_for_message(trim(lines_[line])) + "'");
    }
    double decode(double coded, std::size_t line) const;
    void read_instruction(const Statement& statement, const std::string& keyword,
                          const std::vector<std::string_view>& fields);

    std::vector<std::string_view> lines_;
    const std::string& filename_;
    const StructureReadOptions& options_;
    std::optional<CellParameters> cell_;
    int latt_ = 1;
    std::vector<SymmetryMatrix> symm_;
    std::vector<std::string> sfac_;
    std::vector<double> fvar_;
    std::vector<AtomLine> atoms_;
    int part_ = 0;
    std::string residue_;  // "_3" inside RESI 3
};

// m is the nearest whole number to |coded|/10 and p the signed rest: 21 gives m 2, p 1, so fv(2);
// -21 gives p -1 and so 1 - fv(2); 11 gives 1, fixed. Below 5 nothing is coded, so m is always at
// least 1 past this point.
double ShelxReader::decode(double coded, std::size_t line) const {
    const double magnitude = std::fabs(coded);
    if (magnitude < 5.0) return coded;
    const int m = static_cast<int>(std::floor(magnitude / 10.0 + 0.5));
    const double p = coded > 0.0 ? coded - 10.0 * m : coded + 10.0 * m;
    if (m == 1) return p;
    if (static_cast<std::size_t>(m) > fvar_.size()) {
        fail_at(line, "it refers to free variable " + std::to_string(m) + " but FVAR defines " +
                          std::to_string(fvar_.size()) + ".");
    }
    const double fv = fvar_[static_cast<std::size_t>(m) - 1];
    return coded > 0.0 ? p * fv : p * (fv - 1.0);
}

void ShelxReader::read_instruction(const Statement& statement, const std::string& keyword,
                                   const std::vector<std::string_view>& fields) {
    // Every field from `from` on must be a number, otherwise the statement fails.
    const auto numbers = [&](std::size_t from) {
        std::vector<double> values;
        for (std::size_t k = from; k < fields.size(); ++k) {
            const auto value = parse_decimal(fields[k]);
            if (!value) fail_at(statement.line, "expected numbers after " + keyword + ".");
            values.push_back(*value);
        }
        return values;
    };
    if (keyword == "CELL") {
        const std::vector<double> values = numbers(1);
        if (values.size() != 7) fail_at(statement.line, "expected CELL with the wavelength, a, b, c, alpha, beta, gamma.");
        cell_ = CellParameters{values[1], values[2], values[3], rad(values[4]), rad(values[5]), rad(values[6])};
    } else if (keyword == "LATT") {
        const std::vector<double> values = numbers(1);
        // Accepts only whole numbers from -7 to 7 other than 0.
        if (values.size() != 1 || values[0] == 0.0 || std::fabs(values[0]) > 7.0 || values[0] != std::trunc(values[0])) {
            fail_at(statement.line, "expected LATT with a number from 1 to 7, negative for a non-centrosymmetric group.");
        }
        latt_ = static_cast<int>(values[0]);
    } else if (keyword == "SYMM") {
        // The operator comes from the joined text after the four-letter keyword, not from fields,
        // since an operator such as '-X, 1/2+Y, 1/2-Z' holds blanks.
        const std::string_view rest = trim(std::string_view(statement.text).substr(4));
        const std::optional<SymmetryMatrix> matrix = parse_symmetry_operator(rest);
        if (!matrix) fail_at(statement.line, "expected a symmetry operator such as -X, 1/2+Y, 1/2-Z.");
        symm_.push_back(*matrix);
    } else if (keyword == "SFAC") {
        // The short form lists symbols; the long form gives one symbol with its scattering
        // factor numbers.
        for (std::size_t k = 1; k < fields.size(); ++k) {
            // Numbers are passed over, so the long form adds only its symbol. Every SFAC line
            // appends, and an atom's SFAC number n names the nth symbol across all of them.
            if (parse_decimal(fields[k])) continue;
            std::string element = get_element_from_label(fields[k]);
            if (element.empty()) element = std::string(leading_letters(fields[k]));
            sfac_.push_back(element);
        }
    } else if (keyword == "FVAR") {
        // FVAR lines accumulate too: the nth value read is fv(n).
        for (const double value : numbers(1)) fvar_.push_back(value);
    } else if (keyword == "PART") {
        if (fields.size() < 2 || !is_integer_text(fields[1])) fail_at(statement.line, "expected PART with a number.");
        part_ = std::stoi(std::string(fields[1]));
    } else if (keyword == "RESI") {
        // RESI class number, or RESI number class; RESI 0 (or none) ends the residue.
        residue_.clear();
        // The first whole-number field is the residue number, whichever side of the class it
        // stands; atoms that follow get '_n' appended.
        for (std::size_t k = 1; k < fields.size(); ++k) {
            if (is_integer_text(fields[k])) {
                const int number = std::stoi(std::string(fields[k]));
                if (number != 0) residue_ = "_" + std::to_string(number);
                break;
            }
        }
    }
}

InputFileData ShelxReader::read() {
    const std::vector<Statement> statements = read_statements(lines_);
    std::vector<std::string_view> fields;
    for (const Statement& statement : statements) {
        split_fields(statement.text, fields);
        // Keywords are compared by their first four letters in upper case, so 'TITLE' and 'cell'
        // match; a statement is never empty, so it always has a first field.
        const std::string keyword = upper(fields[0].substr(0, 4));
        if (SET_SHELX_INSTRUCTIONS.contains(keyword) || (fields[0].size() > 4 && fields[0][4] == '.')) {
            read_instruction(statement, keyword, fields);
            continue;
        }
        // An atom: NAME SFAC x y z [sof [U…]]. Other lines (instructions of versions this
        // reader does not know) give no atom.
        if (fields.size() < 5 || !is_integer_text(fields[1])) continue;
        // The sof defaults to the code 11, which decodes to 1, fixed.
        AtomLine atom{statement.line, std::string(fields[0]), 0, {0.0, 0.0, 0.0, 11.0}, part_};
        bool is_atom = true;
        // Reads x, y, z and the sof in turn; any non-number among them makes the line no atom.
        for (std::size_t k = 0; k < 4 && is_atom; ++k) {
            if (k + 2 >= fields.size()) break;  // sof left out: fixed at 1
            const auto value = parse_decimal(fields[k + 2]);
            is_atom = value.has_value();
            if (value) atom.coded[k] = *value;
        }
        if (!is_atom) continue;
        const int sfac = std::stoi(std::string(fields[1]));
        // SFAC numbers count from 1, so 0, negatives and numbers past the listed symbols fail.
        if (sfac < 1 || static_cast<std::size_t>(sfac) > sfac_.size()) {
            fail_at(statement.line, "atom " + atom.name + " has scattering factor number " + std::to_string(sfac) +
                                        " but SFAC names " + std::to_string(sfac_.size()) + " element" +
                                        (sfac_.size() == 1 ? "." : "s."));
        }
        atom.sfac = static_cast<std::size_t>(sfac);
        // The residue suffix keeps equal labels of different residues apart: C1 inside RESI 3
        // becomes C1_3.
        atom.name += residue_;
        atoms_.push_back(std::move(atom));
    }
    if (!cell_) {
        throw InputFileError("Could not read the SHELX file " + filename_ + ": it has no CELL instruction.");
    }
    if (atoms_.empty()) {
        throw InputFileError("Found no atoms in the SHELX file " + filename_ +
                             "! Expected atom lines (name, SFAC number, x, y, z) before HKLF or END.");
    }

    InputFileData data;
    data.reader = "shelx";
    data.operator_source = "shelx";
    data.cell_parameters = *cell_;
    data.symmetry_matrices = expand_operators(symm_, latt_);
    std::map<int, std::pair<std::size_t, double>> dropped;  // part: atoms, occupancy of the first
    for (const AtomLine& atom : atoms_) {
        Vec3 position{};
        for (std::size_t k = 0; k < 3; ++k) position[k] = decode(atom.coded[k], atom.line);
        const double sof = decode(atom.coded[3], atom.line);
        position = modulo_one(position);
        // The sof of an atom on a special position is divided by the order of its site
        // symmetry; the occupancy is the sof times that order.
        int site_order = 0;
        // Counts the operators that map the position onto itself up to a lattice translation,
        // within 1e-4 per coordinate; the identity always counts. In P-1 an atom at 0, 0, 0 is
        // fixed by both operators, so a sof of 0.5 gives occupancy 1.
        for (const SymmetryMatrix& matrix : data.symmetry_matrices) {
            const Vec3 image = apply_symmetry_matrix(position, matrix);
            bool same = true;
            for (std::size_t k = 0; k < 3 && same; ++k) {
                const double d = image[k] - position[k];
                same = std::fabs(d - std::round(d)) < 1e-4;
            }
            site_order += same ? 1 : 0;
        }
        const double occupancy = sof * std::max(site_order, 1);
        // PART 0 atoms are always kept; a shelx_part of 0 keeps every part, and other parts match
        // by absolute value, so PART -1 goes with shelx_part 1.
        const bool is_kept = atom.part == 0 || options_.shelx_part == 0 || std::abs(atom.part) == options_.shelx_part;
        if (!is_kept) {
            // try_emplace records the occupancy only for the first dropped atom of each part;
            // later ones only raise the count.
            auto& [count, first_occupancy] = dropped.try_emplace(atom.part, 0, occupancy).first->second;
            ++count;
            continue;
        }
        // occupancies grows with atom_data, one value per kept atom.
        RawAtomRecord& record = data.atom_data.emplace_back();
        record.name = atom.name;
        record.element = sfac_[atom.sfac - 1];
        record.coordinates = position;
        data.occupancies.push_back(occupancy);
    }
    // One warning per dropped part, naming how many atoms it held and the occupancy of its first.
    for (const auto& [part, count_and_occupancy] : dropped) {
        data.warnings.push_back(std::to_string(count_and_occupancy.first) + " atom" +
                                (count_and_occupancy.first == 1 ? "" : "s") + " of disorder PART " +
                                std::to_string(part) + " (occupancy " +
                                format_occupancy(count_and_occupancy.second) +
                                ") left out; PART 0 and PART " + std::to_string(options_.shelx_part) +
                                " are analysed (choose with --part N, or --part all to keep every part).");
    }
    return data;
}

}  // namespace

// The reader lives only for this call, so its views into text never outlive it.
InputFileData read_shelx_text(std::string_view text, const std::string& filename, const StructureReadOptions& options) {
    return ShelxReader(text, filename, options).read();
}

}  // namespace morphalyst
