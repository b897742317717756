// VASP POSCAR and CONTCAR files: a comment line, a scale factor (a negative one is the cell
// volume wanted), three lattice vectors, a species line (VASP 5; VASP 4 files have none and
// need the species from the user), the counts per species, an optional "Selective dynamics"
// line, "Direct" or "Cartesian", then one line per atom. Velocities and predictor data that
// a CONTCAR adds after the atoms are not read.

#include <cmath>
#include <string>
#include <vector>

#include "core/base/numeric_conventions.hpp"
#include "core/structures/element_from_label.hpp"
#include "core/structures/file_numbers.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/lattice_vectors.hpp"
#include "core/structures/other_structure_formats.hpp"
#include "core/structures/text_lines.hpp"

namespace morphalyst {
namespace {

// Serves the lines in order, as string_views into the caller's text, and builds the error
// messages. The text and the filename it references must outlive the object.
class PoscarLines {
public:
    PoscarLines(std::string_view text, const std::string& filename) : lines_(split_lines(text)), filename_(filename) {}

    bool at_end() const { return next_ >= lines_.size(); }
    std::size_t index() const { return next_; }
    std::string_view peek() const { return at_end() ? std::string_view() : trim(lines_[next_]); }
    // Consumes one line. At the end it throws with the name of the item that was expected.
    std::string_view take(const char* what) {
        if (at_end()) fail("The file ends before its " + std::string(what) + ".");
        return trim(lines_[next_++]);
    }
    // The line index is 0-based and is converted by line_number_text for the message.
    [[noreturn]] void fail_at(std::size_t line, const std::string& what) const {
        throw InputFileError("Could not read the POSCAR file " + filename_ + " at line " + line_number_text(line) +
                             ": " + what + " Got the following line: '" + quote_for_message(trim(lines_[line])) + "'");
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw InputFileError("Could not read the POSCAR file " + filename_ + ": " + what);
    }

private:
    std::vector<std::string_view> lines_;
    std::size_t next_ = 0;
    const std::string& filename_;
};

// Takes any decimal, so the counts are also read through it after their digit-only check.
std::optional<double> read_number(std::string_view field) { return parse_decimal(field); }

// Only the first character is tested, against the set of letters given.
bool begins_with_letter(std::string_view line, const char* letters) {
    return !line.empty() && std::string_view(letters).find(line.front()) != std::string_view::npos;
}

// True only for a nonempty line whose every field is all digits. Signs, dots and letters all make
// it false.
bool is_count_line(const std::vector<std::string_view>& fields) {
    if (fields.empty()) return false;
    for (const std::string_view field : fields) {
        if (field.empty() || field.find_first_not_of("0123456789") != std::string_view::npos) return false;
    }
    return true;
}

// The element of a species field: VASP writes POTCAR names such as "Ti_pv" or "O_s" there.
std::string species_element(std::string_view field) {
    // Cuts at the first '_', '/' or '.' before looking up the element. If the lookup yields an
    // empty string, the leading letters of the whole field are used instead.
    const std::string element = get_element_from_label(field.substr(0, field.find_first_of("_/.")));
    return element.empty() ? std::string(leading_letters(field)) : element;
}

}  // namespace

// Reads the parts in file order. Each failure throws with the 0-based index of the line at fault,
// saved before take advances.
InputFileData read_poscar_text(std::string_view text, const std::string& filename, const StructureReadOptions& options) {
    PoscarLines lines(text, filename);
    std::vector<std::string_view> fields;
    const std::string comment(lines.take("comment line"));

    const std::size_t scale_line = lines.index();
    split_fields(lines.take("scale factor"), fields);
    // Only the first field counts. A missing, non-numeric or zero factor is rejected.
    const std::optional<double> scale_factor = fields.empty() ? std::nullopt : read_number(fields[0]);
    if (!scale_factor || *scale_factor == 0.0) {
        lines.fail_at(scale_line, "expected the scale factor (a positive number, or the negative cell volume).");
    }

    Mat3 lattice{};
    for (std::size_t row = 0; row < 3; ++row) {
        const std::size_t line = lines.index();
        split_fields(lines.take("three lattice vectors"), fields);
        for (std::size_t k = 0; k < 3; ++k) {
            const auto value = k < fields.size() ? read_number(fields[k]) : std::nullopt;
            if (!value) lines.fail_at(line, "expected a lattice vector of three numbers.");
            lattice[row][k] = *value;
        }
    }
    const double raw_volume = dot(lattice[0], cross(lattice[1], lattice[2]));
    // A negative factor is the wanted volume: raw volume 8 and factor -64 give cbrt(64 / 8) = 2,
    // and scaling all three vectors by 2 makes the volume 64. A zero raw volume gives an infinite
    // factor, which is caught below.
    const double factor = *scale_factor > 0.0 ? *scale_factor : std::cbrt(-*scale_factor / std::fabs(raw_volume));
    for (Vec3& row : lattice) row = scale(row, factor);
    const std::optional<LatticeCell> cell = get_lattice_cell(lattice);
    // The error points at the first lattice line, just after the scale line.
    if (!cell || !std::isfinite(factor)) lines.fail_at(scale_line + 1, "the lattice vectors span no cell.");

    // VASP 5 names the species on a line of its own; VASP 4 goes straight to the counts.
    std::vector<std::string> species;
    std::size_t species_line = lines.index();
    split_fields(lines.peek(), fields);
    // A line of whole numbers only is taken as the counts, meaning a VASP 4 file. At the end of
    // the file peek is empty, so take("species") reports the end.
    const bool has_species_line = !is_count_line(fields);
    if (has_species_line) {
        lines.take("species");
        for (const std::string_view field : fields) species.push_back(species_element(field));
    }
    const std::size_t count_line = lines.index();
    split_fields(lines.take("atom counts"), fields);
    if (!is_count_line(fields)) {
        lines.fail_at(count_line, "expected the number of atoms of each species (whole numbers).");
    }
    std::vector<std::size_t> counts;
    std::size_t n_atoms = 0;
    for (const std::string_view field : fields) {
        const auto value = read_number(field);
        // The 1e8 cap keeps the cast to size_t and the running sum in range.
        if (!value || *value > 1e8) lines.fail_at(count_line, "an atom count is out of range.");
        counts.push_back(static_cast<std::size_t>(*value));
        n_atoms += counts.back();
    }
    // Species given in the options replace those of the file, even when the file has its own line.
    // Mismatch errors then point at the count line.
    if (!options.species.empty()) {
        species = options.species;
        species_line = count_line;
    } else if (!has_species_line) {
        lines.fail("it names no species (a VASP 4 file). Give them in the order of the counts on line " +
                   line_number_text(count_line) + ", for example --species Ti,O.");
    }
    if (species.size() != counts.size()) {
        lines.fail_at(species_line, std::to_string(species.size()) + " species are named for " +
                                        std::to_string(counts.size()) + " atom counts" +
                                        (options.species.empty() ? "." : " (given with --species)."));
    }
    if (n_atoms == 0) lines.fail_at(count_line, "the counts add up to no atoms.");

    // A line starting with S or s is taken as "Selective dynamics" and skipped. The per-atom T/F
    // flags after the coordinates are never read, since only three fields are parsed.
    if (begins_with_letter(lines.peek(), "Ss")) lines.take("coordinate mode");
    const std::size_t mode_line = lines.index();
    const std::string_view mode = lines.take("coordinate mode (Direct or Cartesian)");
    // A first letter of C, c, K or k means Cartesian, and D or d means Direct. Anything else
    // fails.
    const bool is_cartesian = begins_with_letter(mode, "CcKk");
    if (!is_cartesian && !begins_with_letter(mode, "Dd")) {
        lines.fail_at(mode_line, "expected Direct or Cartesian.");
    }

    InputFileData data;
    data.reader = "poscar";
    data.operator_source = "";
    // Only the identity operator is given, so the crystal stays in P1.
    data.symmetry_matrices = {IDENTITY_SYMMETRY_MATRIX};
    data.cell_parameters = cell->cell_parameters;
    data.atom_data.reserve(n_atoms);
    // A left-handed set of vectors is turned right-handed by inverting the coordinates, a
    // rotation of the whole crystal that keeps its handedness.
    const double handedness = raw_volume < 0.0 ? -1.0 : 1.0;
    for (std::size_t s = 0; s < counts.size(); ++s) {
        for (std::size_t n = 1; n <= counts[s]; ++n) {
            const std::size_t line = lines.index();
            // Checking here instead of leaving it to take gives a message with the announced and
            // found atom counts. atom_data.size() is the number of lines read so far.
            if (lines.at_end()) {
                lines.fail("the counts on line " + line_number_text(count_line) + " announce " +
                           std::to_string(n_atoms) + " atoms but the file holds " +
                           std::to_string(data.atom_data.size()) + " coordinate lines. Is it truncated?");
            }
            split_fields(lines.take("atoms"), fields);
            Vec3 position{};
            for (std::size_t k = 0; k < 3; ++k) {
                const auto value = k < fields.size() ? read_number(fields[k]) : std::nullopt;
                if (!value) {
                    lines.fail_at(line, "expected the coordinates of atom " + std::to_string(data.atom_data.size() + 1) +
                                            " of " + std::to_string(n_atoms) +
                                            " (three numbers). Do the counts on line " +
                                            line_number_text(count_line) + " match the coordinates?");
                }
                position[k] = *value;
            }
            // Cartesian positions get the same scale factor as the lattice before conversion to
            // fractional coordinates.
            if (is_cartesian) position = multiply_rows(cell->cart_to_fract, scale(position, factor));
            RawAtomRecord& record = data.atom_data.emplace_back();
            // Atoms are numbered per species from 1: counts 2 and 3 for Ti and O give Ti1, Ti2,
            // O1, O2, O3.
            record.name = species[s] + std::to_string(n);
            record.element = species[s];
            // modulo_one maps an inverted -0.25 to 0.75.
            record.coordinates = modulo_one(scale(position, handedness));
        }
    }
    // More coordinate lines than counted: the counts are wrong, unless velocities follow
    // (a CONTCAR), which come after a blank line.
    if (!lines.at_end() && !lines.peek().empty()) {
        // Only a nonblank line whose first three fields are numbers counts as a surplus coordinate
        // line. A blank line, as before CONTCAR velocities, or a text line ends the check.
        split_fields(lines.peek(), fields);
        bool is_number_line = fields.size() >= 3;
        for (std::size_t k = 0; is_number_line && k < 3; ++k) is_number_line = read_number(fields[k]).has_value();
        if (is_number_line) {
            lines.fail_at(lines.index(), "the counts on line " + line_number_text(count_line) + " announce " +
                                             std::to_string(n_atoms) +
                                             " atoms but more coordinate lines follow. Do the counts match the "
                                             "coordinates?");
        }
    }
    return data;
}

}  // namespace morphalyst
