/*
 * Reads one structure file into a list of structures. read_structure_file first picks a format
 * from the file name alone, through the ENDING_FORMATS table or a VASP base name. It then loads
 * the whole file into memory with read_whole_file and hands the text to read_structures, which
 * dispatches to the format's text reader and may group atoms by symmetry orbits. InputFileParser
 * runs that chain in its constructor and copies the first structure's fields. split_structure_name
 * and read_named_structure let a run name such as "A.cif:B" pick one block of such a file.
 */
#include "core/structures/input_file_parser.hpp"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/structures/other_structure_formats.hpp"
#include "core/structures/structure_file_formats.hpp"

namespace morphalyst {
namespace {

// Only `text` is lowered, so `ending` must already be lower case; e.g. "X.CIF" against ".cif"
// compares from offset 1 and matches.
bool ends_with_ignoring_case(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size()) return false;
    const std::size_t offset = text.size() - ending.size();
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[offset + i])) != ending[i]) return false;
    }
    return true;
}

// Each filesystem query takes an error_code, so a failing query never throws here; every failure
// ends in one of the two InputFileError messages below.
std::string read_whole_file(const std::string& filepath) {
    std::error_code error;
    const std::filesystem::path path(filepath);
    if (!std::filesystem::exists(path, error)) {
        throw InputFileError("The input file '" + filepath +
                             "' was not found. Have you deleted, renamed, or relocated it?");
    }
    std::ifstream stream;
    // A directory or other non-regular path leaves the stream unopened, which the check below
    // turns into the "could not be read" error.
    if (std::filesystem::is_regular_file(path, error)) stream.open(path, std::ios::binary);
    // Read in one piece into a string of the file's size; a file that grows meanwhile is
    // read to its end all the same.
    std::string text;
    if (stream) {
        // When the size cannot be queried, `text` stays empty, zero bytes are read, the stream
        // stays good, and the whole file comes through the rdbuf copy below.
        const auto size = std::filesystem::file_size(path, error);
        if (!error) text.resize(static_cast<std::size_t>(size));
        stream.read(text.data(), static_cast<std::streamsize>(text.size()));
        // gcount trims the string to what actually arrived, so a file that shrank since file_size
        // leaves no trailing zero bytes.
        text.resize(static_cast<std::size_t>(stream.gcount()));
        // A still-good stream means every requested byte arrived and more may follow, so the rest
        // is appended.
        if (stream) {
            std::ostringstream rest;
            rest << stream.rdbuf();
            text += std::move(rest).str();
        }
        // Reaching the end early (a file that shrank) is no read error.
        if (!stream.bad()) stream.clear();
    }
    if (!stream.is_open() || !stream || stream.bad()) {
        throw InputFileError("The input file '" + filepath + "' could not be read. Is it a readable file?");
    }
    return text;
}

// Endings in lower case with their formats; a name is matched without regard to case.
struct EndingFormat {
    const char* ending;
    const char* format;
};
// Endings are tried in table order and the first match wins; the table's format strings are the
// names read_structures dispatches on.
constexpr EndingFormat ENDING_FORMATS[] = {
    {".cif", "cif"},   {".xyz", "xyz"},       {".extxyz", "xyz"},     {".res", "shelx"},  {".ins", "shelx"},
    {".pdb", "pdb"},   {".ent", "pdb"},       {".mmcif", "mmcif"},    {".vasp", "poscar"}, {".poscar", "poscar"},
    {".contcar", "poscar"},
};

std::string lower_case(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The structures of one file, by its format.
std::vector<StructureFileEntry> read_structures(const std::string& format, std::string text,
                                                const std::string& filename, const StructureReadOptions& options) {
    std::vector<StructureFileEntry> structures;
    // Wraps a reader that yields one structure into a single entry named after the file, with its
    // block left empty.
    const auto single = [&](InputFileData data) {
        StructureFileEntry& entry = structures.emplace_back();
        entry.name = filename;
        entry.data = std::move(data);
    };
    // A .cif whose text has Cartesian atom_site columns and no fractional ones is read as mmCIF by
    // the macromolecule reader.
    if (format == "cif" && is_mmcif_text(text)) {
        single(read_macromolecule_text(std::move(text), filename, true, options));
    } else if (format == "cif") {
        // The CIF reader yields one entry per data block, up to options.max_blocks, and each is
        // tagged with the "cif" reader here.
        structures = read_cif_text(std::move(text), filename, options.max_blocks);
        for (StructureFileEntry& entry : structures) entry.data.reader = "cif";
    } else if (format == "xyz" && is_extended_xyz_text(text)) {
        // Extended XYZ yields one entry per frame, so it replaces the list rather than adding a
        // single entry.
        structures = read_extended_xyz_text(text, filename);
    } else if (format == "xyz") {
        InputFileData data;
        data.reader = "xyz";
        data.atom_data = read_xyz_text(text, filename, &data.warnings);
        single(std::move(data));
    } else if (format == "poscar") {
        single(read_poscar_text(text, filename, options));
    } else if (format == "shelx") {
        single(read_shelx_text(text, filename, options));
    } else {
        // Reached only by "pdb" and "mmcif", since get_structure_file_format returns no other
        // format; the flag picks the mmCIF parser.
        single(read_macromolecule_text(std::move(text), filename, format == "mmcif", options));
    }
    // Files that list every atom of the cell (DFT cells, simulation frames) are grouped by
    // their symmetry unless turned off; P1 CIF and SHELX files only when asked for.
    const bool lists_whole_cell = format == "poscar" || format == "xyz";
    // "on" always groups, "auto" only for POSCAR and XYZ, and any other value never does; e.g. a
    // CIF with "auto" stays ungrouped. PDB and mmCIF are excluded in every case.
    const bool groups = options.symmetry_orbits == "on" || (options.symmetry_orbits == "auto" && lists_whole_cell);
    if (groups && format != "pdb" && format != "mmcif") {
        for (StructureFileEntry& entry : structures) group_symmetry_orbits(entry.data);
    }
    return structures;
}

}  // namespace

std::string get_structure_file_format(const std::string& filename) {
    for (const EndingFormat& known : ENDING_FORMATS) {
        if (ends_with_ignoring_case(filename, known.ending)) return known.format;
    }
    // VASP's own names: POSCAR, CONTCAR, POSCAR_relaxed, CONTCAR.1, …
    const std::size_t slash = filename.find_last_of("/\\");
    // The base name is taken after the last '/' or '\\' and lowered, e.g. "run/CONTCAR.1" gives
    // "contcar.1", hence "poscar". An ending in the table still wins, so "POSCAR.cif" is read as
    // CIF.
    const std::string base = lower_case(slash == std::string::npos ? filename : filename.substr(slash + 1));
    if (base.starts_with("poscar") || base.starts_with("contcar")) return "poscar";
    return "";
}

std::string get_structure_file_ending(const std::string& filename) {
    for (const EndingFormat& known : ENDING_FORMATS) {
        // Returns the table's lower-case ending, not the name's own letters: "A.XYZ" gives ".xyz".
        if (ends_with_ignoring_case(filename, known.ending)) return known.ending;
    }
    return "";
}

std::vector<StructureFileEntry> read_structure_file(const std::string& filename, const std::string& filepath,
                                                    const StructureReadOptions& options) {
    // The format is judged from the path that is opened; `filename` only appears in messages.
    const std::string format = get_structure_file_format(filepath);
    if (format.empty()) {
        throw InputFileError("The input file '" + filename +
                             "' has an unsupported file ending. Morphalyst reads .cif, .xyz, SHELX .res/.ins, "
                             ".pdb/.ent, .mmcif and VASP POSCAR/CONTCAR (.vasp) files.");
    }
    std::string text = read_whole_file(filepath);
    return read_structures(format, std::move(text), filename, options);
}

InputFileParser::InputFileParser(std::string filename_, std::string filepath_, const StructureReadOptions& options)
    : filename(std::move(filename_)), filepath(std::move(filepath_)) {
    structures = read_structure_file(filename, filepath, options);
    // front() relies on the read having yielded at least one structure.
    const InputFileData& first = structures.front().data;
    symmetry_matrices = first.symmetry_matrices;
    cell_parameters = first.cell_parameters;
    atom_data = first.atom_data;
}

// Colons are tried left to right, and the first prefix that is a structure file name splits the
// name; e.g. "A.cif:B:C" gives file "A.cif" and block "B:C". A name with no such prefix is
// returned whole with an empty block.
StructureNameParts split_structure_name(std::string_view name) {
    // "A.cif:B" names block B of A.cif, "A.xyz:2" frame 2 of A.xyz; the block name may hold
    // colons, the file name is one of a structure file.
    for (std::size_t colon = name.find(':'); colon != std::string_view::npos; colon = name.find(':', colon + 1)) {
        if (!get_structure_file_format(std::string(name.substr(0, colon))).empty()) {
            return {std::string(name.substr(0, colon)), std::string(name.substr(colon + 1))};
        }
    }
    return {std::string(name), ""};
}

InputFileData read_named_structure(const std::string& name, const std::string& folder,
                                   const StructureReadOptions& options) {
    const StructureNameParts parts = split_structure_name(name);
    // The folder is joined by plain concatenation, so it must be empty or end in a separator.
    const InputFileParser parser(parts.file, folder + parts.file, options);
    // Without a block the first structure is used; otherwise the block must match an entry's block
    // exactly, and no match throws.
    if (parts.block.empty()) return parser.structures.front().data;
    for (const StructureFileEntry& structure : parser.structures) {
        if (structure.block == parts.block) return structure.data;
    }
    throw InputFileError("The input file '" + parts.file + "' holds no data block '" + parts.block +
                         "' with atoms.");
}

}  // namespace morphalyst
