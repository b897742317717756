// libFuzzer target for the XYZ reader and the molecule built from what it reads: read or
// refused with InputFileError, built or refused with StructureError; anything else is a
// finding.

#include <cstdint>
#include <string>
#include <vector>

#include "core/settings/run_settings.hpp"
#include "core/structures/input_file_parser.hpp"
#include "core/structures/structure.hpp"
#include "core/structures/structure_file_formats.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const morphalyst::RunSettings settings = [] {
        morphalyst::RunSettings s = morphalyst::DICT_INPUT_DEFAULT();
        s.n_generated_atoms_max = 20000;
        return s;
    }();
    std::vector<std::string> warnings;
    std::vector<morphalyst::RawAtomRecord> atoms;
    try {
        atoms = morphalyst::read_xyz_text(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xyz",
                                          &warnings);
    } catch (const morphalyst::InputFileError&) {
        return 0;
    }
    try {
        const morphalyst::Structure structure(settings, "fuzz.xyz", {}, morphalyst::BASIC_CELL_PARAMETERS, atoms);
    } catch (const morphalyst::StructureError&) {
    }
    return 0;
}
