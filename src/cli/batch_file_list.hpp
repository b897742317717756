#pragma once
// The structure files of a batch: gathered from files, folders and list files, made unique,
// sorted, and cut into the stable shards a scheduler runs side by side.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace morphalyst::cli {

struct BatchFileList {
    std::vector<std::string> paths;     // unique and sorted
    std::vector<std::string> problems;  // complete messages: missing files, unreadable lists
};

// Each argument is a structure file, a folder (searched through all its subfolders for .cif
// and .xyz files in any letter case; folders named "morphalyst_output" and `skipped_folder`
// are passed over) or "@LIST", a file of paths one per line (blank lines and lines starting
// with "#" ignored; relative paths are taken from the working directory). Paths are made
// lexically normal so that one file given twice is analysed once.
BatchFileList gather_batch_files(const std::vector<std::string>& arguments, const std::string& skipped_folder = "");

// The folder all paths lie in, ending in "/" (empty when they share none): names inside a
// batch are given relative to it, as analyse gives them relative to the folder of its files.
std::string get_common_folder(const std::vector<std::string>& paths);

// One shard "K/N": the K-th (1-based) of N slices.
struct Shard {
    std::size_t k = 1;
    std::size_t n = 1;
};

// Reads "K/N" with 1 <= K <= N; nothing for any other text.
std::optional<Shard> parse_shard(const std::string& text);

// Every N-th path of the sorted list, starting at the K-th: the shards of one list cover it
// exactly once, and interleaving spreads runs of similar files over all shards.
std::vector<std::string> select_shard(const std::vector<std::string>& paths, const Shard& shard);

}  // namespace morphalyst::cli
