/*
 * Gathers the structure files of a batch and cuts the list into shards. gather_batch_files expands
 * each argument (a file, a folder walked by search_folder, or an @list file whose lines are fed to
 * add_argument) into a std::set of lexically normal paths, which keeps them unique and sorted.
 * Problems are collected as complete messages rather than stopping the gathering.
 * get_common_folder and select_shard then work on that sorted list.
 */
#include "cli/batch_file_list.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "core/structures/input_file_parser.hpp"

namespace morphalyst::cli {
namespace {

namespace fs = std::filesystem;

// lexically_normal removes "." and ".." steps, so "data/./a/../b.cif" becomes "data/b.cif". A
// trailing slash is dropped unless the path is only "/".
std::string normal_path(const std::string& path) {
    std::string normal = fs::path(path).lexically_normal().string();
    if (normal.size() > 1 && normal.ends_with('/')) normal.pop_back();
    return normal;
}

void search_folder(const fs::path& folder, const std::string& skipped_folder, std::set<std::string>& found,
                   std::vector<std::string>& problems) {
    std::error_code error;
    // Permission-denied subfolders are passed over. An error opening or advancing the walk ends
    // this folder with one problem, but files already found are kept.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) {
        problems.push_back("Cannot read the folder '" + folder.string() + "': " + error.message() + ".");
        return;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) {
            problems.push_back("Cannot read below the folder '" + folder.string() + "': " + error.message() + ".");
            return;
        }
        const fs::path& path = it->path();
        if (it->is_directory(error)) {
            // Output folders hold mini-CIF files of earlier runs, which are no input.
            if (path.filename() == "morphalyst_output" ||
                (!skipped_folder.empty() && fs::weakly_canonical(path, error).string() == skipped_folder)) {
                // The folder itself is listed but not entered. The skipped folder is compared in
                // canonical form, as the caller prepared it.
                it.disable_recursion_pending();
            }
            continue;
        }
        // Only files whose name get_structure_file_format knows are taken from a folder.
        if (it->is_regular_file(error) && !get_structure_file_format(path.filename().string()).empty()) {
            found.insert(normal_path(path.string()));
        }
    }
}

void add_argument(const std::string& argument, const std::string& skipped_folder, std::set<std::string>& found,
                  std::vector<std::string>& problems) {
    std::error_code error;
    const fs::file_status status = fs::status(argument, error);
    if (fs::is_directory(status)) {
        search_folder(argument, skipped_folder, found, problems);
    } else if (fs::exists(status)) {
        // An existing path that is not a folder is taken as given, without the format check a
        // folder search applies.
        found.insert(normal_path(argument));
    } else {
        problems.push_back("The file or folder '" + argument + "' does not exist.");
    }
}

}  // namespace

BatchFileList gather_batch_files(const std::vector<std::string>& arguments, const std::string& skipped_folder) {
    std::set<std::string> found;
    BatchFileList list;
    std::error_code error;
    // Compared as real paths, so that a relative and an absolute spelling of it match.
    const std::string skipped = skipped_folder.empty() ? "" : fs::weakly_canonical(skipped_folder, error).string();
    for (const std::string& argument : arguments) {
        if (!argument.starts_with('@')) {
            add_argument(argument, skipped, found, list.problems);
            continue;
        }
        const std::string list_path = argument.substr(1);
        std::ifstream file(list_path);
        if (!file) {
            list.problems.push_back("Cannot read the list file '" + list_path + "'.");
            continue;
        }
        std::string line;
        while (std::getline(file, line)) {
            // Strips the '\r' of CRLF list files, which would otherwise become part of the path.
            if (line.ends_with('\r')) line.pop_back();
            const std::size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#') continue;
            const std::size_t last = line.find_last_not_of(" \t");
            // Leading and trailing spaces and tabs are trimmed; the path is otherwise taken as
            // written.
            add_argument(line.substr(first, last - first + 1), skipped, found, list.problems);
        }
    }
    // The set has already made the paths unique and sorted them.
    list.paths.assign(found.begin(), found.end());
    return list;
}

std::string get_common_folder(const std::vector<std::string>& paths) {
    if (paths.empty()) return "";
    const auto [lowest, highest] = std::minmax_element(paths.begin(), paths.end());
    // The common prefix of the lowest and highest path is that of all of them.
    const auto mismatch = std::mismatch(lowest->begin(), lowest->end(), highest->begin(), highest->end());
    const std::string prefix(lowest->begin(), mismatch.first);
    const std::size_t slash = prefix.find_last_of('/');
    return slash == std::string::npos ? "" : prefix.substr(0, slash + 1);
}

std::optional<Shard> parse_shard(const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return std::nullopt;
    Shard shard;
    const auto read = [](std::string_view part, std::size_t& value) {
        // from_chars accepts neither signs nor spaces, and the whole part must be consumed, so
        // "2/5" is read while "2/5x", "+2/5" and "/5" give nothing.
        const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
        return !part.empty() && result.ec == std::errc{} && result.ptr == part.data() + part.size();
    };
    const std::string_view view(text);
    if (!read(view.substr(0, slash), shard.k) || !read(view.substr(slash + 1), shard.n)) return std::nullopt;
    // Zero for either number, or K above N, gives nothing: "0/3", "4/3" and "3/0" all fail.
    if (shard.n == 0 || shard.k == 0 || shard.k > shard.n) return std::nullopt;
    return shard;
}

std::vector<std::string> select_shard(const std::vector<std::string>& paths, const Shard& shard) {
    std::vector<std::string> selected;
    // Shard 2/3 over 7 paths takes indices 1 and 4. A shard whose K exceeds the number of paths
    // gets an empty list.
    for (std::size_t i = shard.k - 1; i < paths.size(); i += shard.n) selected.push_back(paths[i]);
    return selected;
}

}  // namespace morphalyst::cli
