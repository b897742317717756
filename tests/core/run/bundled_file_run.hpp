#pragma once
// Default run settings over a copy of one bundled test file in a temporary folder, so the
// run's output files land there and the test data stay untouched.

#include <filesystem>
#include <string>

#include "../output/output_test_folder.hpp"
#include "core/settings/run_settings.hpp"
#include "core/structures/input_file_parser.hpp"

namespace morphalyst::testing {

inline RunSettings settings_for_bundled_copy(const TemporaryFolder& folder, const std::string& filename) {
    namespace fs = std::filesystem;
    fs::copy_file(fs::path(MORPHALYST_TEST_DATA) / filename, folder.path() / filename);
    RunSettings settings = DICT_INPUT_DEFAULT();
    settings.input_dir = folder.text();
    settings.input_filenames = {filename};
    settings.dict_input_file_data = {
        {filename, InputFileParser(filename, (folder.path() / filename).string()).get_file_data()}};
    return settings;
}

}  // namespace morphalyst::testing
