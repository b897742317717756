// Extended XYZ files: frames of an atom count, a line of key=value pairs and one line per
// atom. Properties=species:S:1:pos:R:3:… names the columns (name:type:count, in any order,
// with any further columns); Lattice="ax ay az bx by bz cx cy cz" gives the cell, and
// pbc="T T T" (the default with a lattice) makes the frame a crystal. Frames periodic in
// fewer directions, or without a lattice, are molecules.

#include <cctype>
#include <optional>
#include <unordered_map>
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

// The key is stored in lower case, so find_key must be asked for lower-case names such as
// "lattice"; the value keeps its case.
struct KeyValue {
    std::string key;  // lower case
    std::string value;
};

// Each char goes through unsigned char first, because std::tolower is undefined for negative
// values other than EOF.
std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// key=value pairs separated by blanks; values in double quotes or braces may hold blanks.
std::vector<KeyValue> read_key_values(std::string_view line) {
    std::vector<KeyValue> pairs;
    std::size_t i = 0;
    const auto skip_blanks = [&] {
        while (i < line.size() && is_blank_char(line[i])) ++i;
    };
    const auto read_value = [&] {
        std::string value;
        if (i < line.size() && (line[i] == '"' || line[i] == '{')) {
            const char close = line[i] == '"' ? '"' : '}';
            const std::size_t end = line.find(close, i + 1);
            // With no closing character, end is npos, so substr takes the rest of the line and the
            // index jumps to its end.
            value = std::string(line.substr(i + 1, end == std::string_view::npos ? end : end - i - 1));
            i = end == std::string_view::npos ? line.size() : end + 1;
        } else {
            const std::size_t start = i;
            while (i < line.size() && !is_blank_char(line[i])) ++i;
            value = std::string(line.substr(start, i - start));
        }
        return value;
    };
    while (true) {
        skip_blanks();
        if (i >= line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != '=' && !is_blank_char(line[i])) ++i;
        KeyValue pair{lower(line.substr(start, i - start)), "T"};
        skip_blanks();
        if (i < line.size() && line[i] == '=') {
            ++i;
            skip_blanks();
            pair.value = read_value();
        }
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

// When a key appears more than once, the first pair wins.
const KeyValue* find_key(const std::vector<KeyValue>& pairs, std::string_view key) {
    for (const KeyValue& pair : pairs) {
        if (pair.key == key) return &pair;
    }
    return nullptr;
}

// Indices into a line's fields: species is its column, position is the first of the three
// coordinate columns, and count is the exact number of fields every atom line must have.
struct Columns {
    std::size_t species = 0;
    std::size_t position = 0;
    std::size_t count = 0;  // columns in all
};

// Keeps the lines as views into the caller's text, holds filename_ by reference, and reuses the
// fields_ buffer for every split_fields call, so each split overwrites the one before. The
// constructor drops trailing blank lines so a final newline is not read as the start of another
// frame. read walks the frames, and read_frame calls read_columns on each frame's comment line.
class FrameReader {
public:
    FrameReader(std::string_view text, const std::string& filename) : lines_(split_lines(text)), filename_(filename) {
        while (!lines_.empty() && trim(lines_.back()).empty()) lines_.pop_back();
    }

    std::vector<StructureFileEntry> read();

private:
    // line is an index into lines_; the message quotes that line, trimmed.
    [[noreturn]] void fail_at(std::size_t line, const std::string& what) const {
        throw InputFileError("Could not read the extended XYZ file " + filename_ + " at line " +
                             line_number_text(line) + ": " + what + " Got the following line: '" +
                             quote_for_message(trim(lines_[line])) + "'");
    }
    Columns read_columns(const std::vector<KeyValue>& pairs, std::size_t line) const;
    InputFileData read_frame(std::size_t first_line, std::size_t n_atoms);

    std::vector<std::string_view> lines_;
    const std::string& filename_;
    std::vector<std::string_view> fields_;
};

Columns FrameReader::read_columns(const std::vector<KeyValue>& pairs, std::size_t line) const {
    const KeyValue* properties = find_key(pairs, "properties");
    // With no Properties key the layout is species, then x, y and z: species in column 0, position
    // in columns 1 to 3, and four columns in all.
    if (properties == nullptr) return {0, 1, 4};
    Columns columns{};
    bool has_species = false, has_position = false;
    std::vector<std::string_view> parts;
    std::string_view rest = properties->value;
    // Splitting on colons turns "species:S:1:pos:R:3" into six parts, which the loop below reads
    // as two triples.
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        parts.push_back(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    if (parts.size() % 3 != 0) {
        fail_at(line, "Properties must list name:type:count triples, such as species:S:1:pos:R:3.");
    }
    // Each triple moves count on by its width, which gives the next property's starting column.
    // For example, species:S:1:pos:R:3:forces:R:3 gives species 0, position 1 and count 7. Only
    // species of width 1 and pos of width 3 are recognised, and a later match overrides an earlier
    // one.
    for (std::size_t k = 0; k < parts.size(); k += 3) {
        const auto count = parse_decimal(parts[k + 2]);
        if (!count || *count < 1 || *count > 1000 || *count != static_cast<int>(*count)) {
            fail_at(line, "the column count of property '" + std::string(parts[k]) + "' is no whole number.");
        }
        const std::string name = lower(parts[k]);
        if (name == "species" && *count == 1) {
            columns.species = columns.count;
            has_species = true;
        } else if (name == "pos" && *count == 3) {
            columns.position = columns.count;
            has_position = true;
        }
        columns.count += static_cast<std::size_t>(*count);
    }
    if (!has_species || !has_position) {
        fail_at(line, "Properties must name the columns species:S:1 and pos:R:3.");
    }
    return columns;
}

InputFileData FrameReader::read_frame(std::size_t first, std::size_t n_atoms) {
    const std::size_t comment_line = first + 1;
    const std::vector<KeyValue> pairs = read_key_values(lines_[comment_line]);
    const Columns columns = read_columns(pairs, comment_line);
    InputFileData data;
    data.reader = "extxyz";

    std::optional<LatticeCell> cell;
    if (const KeyValue* lattice = find_key(pairs, "lattice")) {
        split_fields(lattice->value, fields_);
        Mat3 rows{};
        // The nine numbers fill the matrix row by row, rows[k / 3][k % 3], so each group of three
        // is one cell vector.
        bool valid = fields_.size() == 9;
        for (std::size_t k = 0; valid && k < 9; ++k) {
            const auto value = parse_decimal(fields_[k]);
            valid = value.has_value();
            if (valid) rows[k / 3][k % 3] = *value;
        }
        if (!valid) fail_at(comment_line, "Lattice must hold nine numbers, the three cell vectors.");
        cell = get_lattice_cell(rows);
        if (!cell) fail_at(comment_line, "the Lattice vectors span no cell.");
    }
    // A lattice makes the frame periodic unless pbc says otherwise; without a lattice, pbc is
    // ignored and the frame is a molecule.
    bool is_periodic = cell.has_value();
    if (const KeyValue* pbc = find_key(pairs, "pbc"); pbc != nullptr && cell) {
        split_fields(pbc->value, fields_);
        std::size_t n_true = 0;
        // A flag counts as true when it starts with t or T, or is "1". For example, "T T F" gives
        // 2, which is not 3, so the frame becomes a molecule with a warning.
        for (const std::string_view flag : fields_) n_true += lower(flag).starts_with('t') || flag == "1" ? 1 : 0;
        is_periodic = n_true == 3;
        if (!is_periodic) {
            data.warnings.push_back("pbc=\"" + pbc->value +
                                    "\" is not periodic in all three directions: the frame is read as a molecule.");
        }
    }
    if (is_periodic) {
        // The identity is the only symmetry operation, since every atom is listed explicitly.
        data.symmetry_matrices = {IDENTITY_SYMMETRY_MATRIX};
        data.cell_parameters = cell->cell_parameters;
    }
    // Per-element counters, so names run Ca1, Ca2, O1 in order of appearance.
    std::unordered_map<std::string, int> numbers;
    data.atom_data.reserve(n_atoms);
    for (std::size_t i = first + 2; i < first + 2 + n_atoms; ++i) {
        split_fields(trim(lines_[i]), fields_);
        // The field count must match the announced columns exactly; extra or missing fields both
        // fail.
        if (fields_.size() != columns.count) {
            fail_at(i, "Properties announces " + std::to_string(columns.count) + " columns but the line has " +
                           std::to_string(fields_.size()) + ".");
        }
        Vec3 position{};
        for (std::size_t k = 0; k < 3; ++k) {
            const auto value = parse_decimal(fields_[columns.position + k]);
            if (!value) fail_at(i, "expected a number in column " + std::to_string(columns.position + k + 1) + ".");
            position[k] = *value;
        }
        RawAtomRecord& record = data.atom_data.emplace_back();
        const std::string_view species = fields_[columns.species];
        record.element = get_element_from_label(species);
        // When the species holds no element symbol, the element falls back to the species' leading
        // letters.
        if (record.element.empty()) record.element = std::string(leading_letters(species));
        // For example, the third atom read as O in this frame is named "O3".
        record.name = record.element + std::to_string(++numbers[record.element]);
        if (is_periodic) {
            // A negative triple product is a left-handed set: invert to keep the crystal's hand.
            const double hand = dot(cell->cart_to_fract[0], cross(cell->cart_to_fract[1], cell->cart_to_fract[2]));
            // The Cartesian position is taken to fractional coordinates through the rows of
            // cart_to_fract, negated for a left-handed set, then wrapped by modulo_one.
            record.coordinates = modulo_one(scale(multiply_rows(cell->cart_to_fract, position), hand < 0 ? -1.0 : 1.0));
        } else {
            record.coordinates = position;
        }
    }
    return data;
}

std::vector<StructureFileEntry> FrameReader::read() {
    std::vector<InputFileData> frames;
    std::size_t line = 0;
    while (line < lines_.size()) {
        split_fields(lines_[line], fields_);
        const auto count = fields_.size() == 1 ? parse_decimal(fields_[0]) : std::nullopt;
        // The count must stand alone on its line as a positive whole number: "3.0" passes, "3.5"
        // or "3 atoms" fails.
        if (!count || *count < 1 || *count != static_cast<double>(static_cast<std::size_t>(*count))) {
            fail_at(line, "expected the atom count of a frame.");
        }
        const auto n_atoms = static_cast<std::size_t>(*count);
        // This check runs before read_frame so that every index read_frame uses stays inside
        // lines_.
        if (line + 2 + n_atoms > lines_.size()) {
            fail_at(line, "the frame announces " + std::to_string(n_atoms) + " atoms but the file holds " +
                              std::to_string(lines_.size() - std::min(lines_.size(), line + 2)) +
                              " further lines. Is it truncated?");
        }
        // Frames lie back to back: a count line, a comment line, then n atom lines, hence the step
        // of 2 + n.
        frames.push_back(read_frame(line, n_atoms));
        line += 2 + n_atoms;
    }
    if (frames.empty()) throw InputFileError("Found no atoms in the extended XYZ file " + filename_ + ".");
    std::vector<StructureFileEntry> entries;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        StructureFileEntry& entry = entries.emplace_back();
        // A single frame is named after the file with an empty block. Several frames are numbered
        // from 1, for example "file.xyz:2".
        entry.block = frames.size() > 1 ? std::to_string(k + 1) : std::string();
        entry.name = frames.size() > 1 ? filename_ + ":" + entry.block : filename_;
        entry.data = std::move(frames[k]);
    }
    return entries;
}

}  // namespace

// Looks only at the second line, in lower case. Text with no line break gives false, and a \r\n
// break is stepped over as one. If the second line is the last one, find gives npos and substr
// takes the rest of the text.
bool is_extended_xyz_text(std::string_view text) {
    const std::size_t first_break = text.find_first_of("\r\n");
    if (first_break == std::string_view::npos) return false;
    std::size_t start = first_break + 1;
    if (text[first_break] == '\r' && start < text.size() && text[start] == '\n') ++start;
    const std::string comment = lower(text.substr(start, text.find_first_of("\r\n", start) - start));
    return comment.find("lattice=") != std::string::npos || comment.find("properties=") != std::string::npos;
}

// The reader is a temporary built for this one call.
std::vector<StructureFileEntry> read_extended_xyz_text(std::string_view text, const std::string& filename) {
    return FrameReader(text, filename).read();
}

}  // namespace morphalyst
