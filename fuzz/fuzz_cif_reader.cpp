// libFuzzer target for the CIF reader and the structure built from what it reads. Every input
// must be read or refused with InputFileError; every structure read must be built or refused
// with StructureError, within bounds (a small atom limit keeps each input fast). Anything
// else (another exception, a crash, a sanitizer report) is a finding.

#include <cstdint>
#include <string>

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
    std::vector<morphalyst::StructureFileEntry> structures;
    try {
        structures = morphalyst::read_cif_text(std::string(reinterpret_cast<const char*>(data), size), "fuzz.cif");
    } catch (const morphalyst::InputFileError&) {
        return 0;
    }
    for (const auto& entry : structures) {
        try {
            const morphalyst::Structure structure(settings, entry.name, entry.data.symmetry_matrices,
                                                  entry.data.cell_parameters, entry.data.atom_data);
        } catch (const morphalyst::StructureError&) {
        }
    }
    return 0;
}
