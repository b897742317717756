// XYZ files: an atom count, a comment line, then one atom per line (name x y z, Å). The
// count must match the atom lines, so a truncated file or one holding several molecules is
// named as such; blank lines after the last atom (an editor's trailing newline) are ignored.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "core/structures/file_numbers.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/repeated_rows.hpp"
#include "core/structures/structure_file_formats.hpp"
#include "core/structures/text_lines.hpp"

namespace morphalyst {
namespace {

// No molecule reaches a millimetre (10^7 Å) from the origin: a coordinate beyond that is a
// slip of the keyboard or a broken export, and would only print as a very long number.
constexpr double MAX_COORDINATE = 1e7;

std::optional<std::size_t> read_atom_count(std::string_view line) {
    std::vector<std::string_view> fields;
    split_fields(line, fields);
    if (fields.empty()) return std::nullopt;
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), count);
    if (error != std::errc() || end != fields[0].data() + fields[0].size()) return std::nullopt;
    return count;
}

}  // namespace

std::vector<RawAtomRecord> read_xyz_text(std::string_view text, const std::string& filename,
                                         std::vector<std::string>* warnings) {
    std::vector<std::string_view> lines = split_lines(text);
    while (lines.size() > 2 && trim(lines.back()).empty()) lines.pop_back();
    const std::optional<std::size_t> count = lines.empty() ? std::nullopt : read_atom_count(lines.front());
    if (!count) {
        throw InputFileError("Found no atom count in input file " + filename + "! Expected the number of atoms on "
                             "the first line, then a comment line and one line per atom with its name and three "
                             "Cartesian coordinates. Got the following first line: " +
                             quote_for_message(lines.empty() ? std::string_view() : trim(lines.front())));
    }
    const std::size_t n_atom_lines = lines.size() > 2 ? lines.size() - 2 : 0;
    if (n_atom_lines != *count) {
        const std::string announced = "The input file '" + filename + "' announces " + std::to_string(*count) +
                                      " atoms on its first line but holds " + std::to_string(n_atom_lines) +
                                      " atom lines after its comment line. ";
        throw InputFileError(announced + (n_atom_lines < *count
                                              ? "Is the file truncated?"
                                              : "Does it hold more than one molecule, or lines that are no atoms?"));
    }
    std::vector<RawAtomRecord> atoms;
    RepeatedRowFilter rows(atoms);
    std::vector<std::string_view> fields;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::string_view line = trim(lines[i]);
        split_fields(line, fields);
        RawAtomRecord record;
        // Fewer than three coordinates (an empty line included) make no atom.
        bool valid = fields.size() >= 4;
        for (std::size_t k = 0; valid && k < 3; ++k) {
            const auto value = evaluate_coordinate_text(fields[k + 1]);
            valid = value.has_value();
            if (valid) record.coordinates[k] = *value;
        }
        if (!valid) {
            throw InputFileError("Invalid line '" + quote_for_message(line) + "' at line " + line_number_text(i) +
                                 " encountered when parsing the input file '" + filename + "'!");
        }
        if (std::any_of(record.coordinates.begin(), record.coordinates.end(),
                        [](double x) { return !(std::abs(x) <= MAX_COORDINATE); })) {
            throw InputFileError("The coordinates at line " + line_number_text(i) + " of the input file '" + filename +
                                 "' ('" + quote_for_message(line) + "') lie more than 10000000 Å (1 mm) from the "
                                 "origin; no structure is that large. Is a number mistyped?");
        }
        record.name = std::string(fields[0]);
        record.element = std::string(leading_letters(fields[0]));
        const Vec3 written = record.coordinates;
        rows.append(std::move(record), written);
    }
    if (const std::string repeated = rows.warning(); !repeated.empty() && warnings != nullptr) {
        warnings->push_back(repeated);
    }
    if (atoms.empty()) {
        throw InputFileError("Found no atoms in input file " + filename +
                             "! Expected an atom count, a comment line and one line per atom with its name and "
                             "three Cartesian coordinates.");
    }
    return atoms;
}

}  // namespace morphalyst
