// XYZ files: an atom count, a comment line, then one atom per line (name x y z, Å).

#include <algorithm>
#include <string>
#include <vector>

#include "core/structures/file_numbers.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/structure_file_formats.hpp"
#include "core/structures/text_lines.hpp"

namespace morphalyst {

std::vector<RawAtomRecord> read_xyz_text(std::string_view text, const std::string& filename) {
    const std::vector<std::string_view> lines = split_lines(text);
    std::vector<RawAtomRecord> atoms;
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
            throw InputFileError("Invalid line '" + std::string(line) + "' encountered when parsing the input file '" +
                                 filename + "'!");
        }
        record.name = std::string(fields[0]);
        record.element = std::string(leading_letters(fields[0]));
        atoms.push_back(std::move(record));
    }
    if (atoms.empty()) {
        throw InputFileError("Found no atoms in input file " + filename +
                             "! Expected an atom count, a comment line and one line per atom with its name and "
                             "three Cartesian coordinates.");
    }
    return atoms;
}

}  // namespace morphalyst
