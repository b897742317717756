#include "core/structures/input_file_parser.hpp"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/structures/structure_file_formats.hpp"

namespace morphalyst {
namespace {

bool ends_with_ignoring_case(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size()) return false;
    const std::size_t offset = text.size() - ending.size();
    for (std::size_t i = 0; i < ending.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[offset + i])) != ending[i]) return false;
    }
    return true;
}

std::string read_whole_file(const std::string& filepath) {
    std::error_code error;
    const std::filesystem::path path(filepath);
    if (!std::filesystem::exists(path, error)) {
        throw InputFileError("The input file '" + filepath +
                             "' was not found. Have you deleted, renamed, or relocated it?");
    }
    std::ifstream stream;
    if (std::filesystem::is_regular_file(path, error)) stream.open(path, std::ios::binary);
    // Read in one piece into a string of the file's size; a file that grows meanwhile is
    // read to its end all the same.
    std::string text;
    if (stream) {
        const auto size = std::filesystem::file_size(path, error);
        if (!error) text.resize(static_cast<std::size_t>(size));
        stream.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(stream.gcount()));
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

}  // namespace

std::string get_structure_file_ending(const std::string& filename) {
    if (ends_with_ignoring_case(filename, ".cif")) return ".cif";
    if (ends_with_ignoring_case(filename, ".xyz")) return ".xyz";
    return "";
}

std::vector<StructureFileEntry> read_structure_file(const std::string& filename, const std::string& filepath,
                                                    int max_blocks) {
    const std::string ending = get_structure_file_ending(filepath);
    if (ending.empty()) {
        throw InputFileError("The input file '" + filename +
                             "' has an unsupported file ending. Morphalyst reads .cif and .xyz files.");
    }
    std::string text = read_whole_file(filepath);
    if (ending == ".cif") return read_cif_text(std::move(text), filename, max_blocks);
    std::vector<StructureFileEntry> structures;
    StructureFileEntry& entry = structures.emplace_back();
    entry.name = filename;
    entry.data.atom_data = read_xyz_text(text, filename, &entry.data.warnings);
    return structures;
}

InputFileParser::InputFileParser(std::string filename_, std::string filepath_)
    : filename(std::move(filename_)), filepath(std::move(filepath_)) {
    structures = read_structure_file(filename, filepath, DEFAULT_MAX_BLOCKS_PER_FILE);
    const InputFileData& first = structures.front().data;
    symmetry_matrices = first.symmetry_matrices;
    cell_parameters = first.cell_parameters;
    atom_data = first.atom_data;
}

StructureNameParts split_structure_name(std::string_view name) {
    // "A.cif:B" names block B of A.cif; the block name may hold colons, the file name ends in .cif.
    for (std::size_t colon = name.find(':'); colon != std::string_view::npos; colon = name.find(':', colon + 1)) {
        if (get_structure_file_ending(std::string(name.substr(0, colon))) == ".cif") {
            return {std::string(name.substr(0, colon)), std::string(name.substr(colon + 1))};
        }
    }
    return {std::string(name), ""};
}

InputFileData read_named_structure(const std::string& name, const std::string& folder) {
    const StructureNameParts parts = split_structure_name(name);
    const InputFileParser parser(parts.file, folder + parts.file);
    if (parts.block.empty()) return parser.structures.front().data;
    for (const StructureFileEntry& structure : parser.structures) {
        if (structure.block == parts.block) return structure.data;
    }
    throw InputFileError("The input file '" + parts.file + "' holds no data block '" + parts.block +
                         "' with atoms.");
}

}  // namespace morphalyst
