#include "core/output/output_folder.hpp"

#include <filesystem>
#include <system_error>

#include "core/output/output_names.hpp"
#include "core/output/safe_files.hpp"

namespace morphalyst {
namespace {

namespace fs = std::filesystem;

std::string to_ascii_lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

fs::path folder_path(const std::string& folder) { return folder.empty() ? fs::path(".") : fs::path(folder); }

}  // namespace

OutputFolder::OutputFolder(std::string folder, std::set<std::string>& taken_names)
    : folder_(std::move(folder)), taken_names_(taken_names) {
    for (const std::string& name : taken_names_) folded_names_.insert(to_ascii_lower(name));
}

void OutputFolder::create() const {
    const fs::path path = folder_path(folder_);
    std::error_code error;
    if (fs::is_directory(path, error)) return;
    if (fs::exists(path, error)) {
        throw OutputFolderError("Cannot write output files: '" + folder_ + "' exists but is not a folder.");
    }
    fs::create_directory(path, error);
    if (error) {
        throw OutputFolderError("Cannot create the output folder '" + folder_ + "': " + error.message() + ".");
    }
}

void OutputFolder::take_existing_names() const {
    std::error_code error;
    for (fs::directory_iterator entry(folder_path(folder_), error), end; !error && entry != end;
         entry.increment(error)) {
        take(entry->path().filename().string());
    }
}

void OutputFolder::take(const std::string& name) const {
    taken_names_.insert(name);
    folded_names_.insert(to_ascii_lower(name));
}

std::string OutputFolder::allocate_name(const std::string& stem, const std::string& ending) const {
    const std::string safe = get_safe_file_stem(stem);
    std::string name = safe + ending;
    for (int copy = 1; folded_names_.contains(to_ascii_lower(name)); ++copy) {
        name = safe + "_" + std::to_string(copy) + ending;
    }
    take(name);
    return name;
}

std::optional<Warning> OutputFolder::write_file(const std::string& stem, const std::string& ending,
                                                const std::function<std::string()>& make_text) const {
    const std::string name = allocate_name(stem, ending);
    if (write_file_replacing((folder_path(folder_) / name).string(), make_text())) return std::nullopt;
    return Warning{WarningKey::writing_permission_denied,
                   writing_permission_denied_detail(name.substr(0, name.size() - ending.size()), ending, folder_)};
}

}  // namespace morphalyst
