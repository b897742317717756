#include "core/output/output_folder.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/output/output_names.hpp"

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

// Writes the whole text to a sibling temporary file and moves it onto the target, so that
// the target is either replaced completely or left as it was. Moving replaces a link in the
// folder rather than writing through it to a file elsewhere.
bool write_replacing(const fs::path& target, const std::string& text) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(target, error))) {
        if (!fs::is_symlink(fs::symlink_status(target, error))) {
            // A file the user (or another program) holds read-only is not replaced.
            std::fstream probe(target, std::ios::in | std::ios::out | std::ios::binary);
            if (!probe) return false;
        }
    }
    fs::path temporary = target;
    temporary.replace_filename("." + target.filename().string() + ".part");
    {
        std::ofstream file(temporary, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!file) return false;
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        file.flush();
        if (!file) {
            file.close();
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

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
    if (write_replacing(folder_path(folder_) / name, make_text())) return std::nullopt;
    return Warning{WarningKey::writing_permission_denied,
                   writing_permission_denied_detail(name.substr(0, name.size() - ending.size()), ending, folder_)};
}

}  // namespace morphalyst
