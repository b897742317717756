/*
 * TemporaryFolder creates a directory with a random number in its name under the system temporary
 * folder, and removes it and its contents when destroyed. Copying is deleted so only one object
 * removes the folder. read_file and write_file move whole files as raw bytes.
 */
#pragma once
// A fresh, empty folder under the system's temporary folder for one test, removed afterwards.

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace morphalyst::testing {

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() / ("morphalyst_output_test_" + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code error;
        // Uses the error_code overload, so a failed removal does not throw from the destructor.
        std::filesystem::remove_all(path_, error);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The folder as a text ending in "/".
    std::string text() const { return path_.string() + "/"; }

private:
    std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

}  // namespace morphalyst::testing
