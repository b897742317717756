#pragma once
// The output folder of a run and the names handed out in it. A name is handed out once per
// driver: a later file that asks for a taken name becomes an enumerated copy (stem_1,
// stem_2, ...). Files are written completely before they replace anything, so a failed
// write leaves an existing file as it was.

#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "core/base/warnings.hpp"

namespace morphalyst {

// The output folder cannot be created or is no folder; the text is the complete message.
class OutputFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class OutputFolder {
public:
    // folder: the folder path, ending in "/" (an empty path means the working directory).
    // taken_names: the names already handed out; the folder adds every name it hands out.
    OutputFolder(std::string folder, std::set<std::string>& taken_names);

    // Creates the folder (its parent must exist); an existing folder is fine. Temporaries
    // that killed runs left in it are removed. Throws OutputFolderError with a message naming
    // the folder and the reason otherwise.
    void create() const;
    // Adds the names of the entries in the folder to the taken names.
    void take_existing_names() const;

    // The first free name among stem + ending, stem + "_1" + ending, ...; the stem is first
    // made safe (get_safe_file_stem). The name is taken from now on.
    std::string allocate_name(const std::string& stem, const std::string& ending) const;

    // From now on a name is claimed by creating its file exclusively, so that runs writing
    // into one folder at the same time never hand out one numbered name twice: a name that
    // exists on the disk is passed over. For runs that keep existing files.
    void claim_names_exclusively() { exclusive_names_ = true; }

    // Allocates a name and writes the text made by make_text into that file. When the file
    // cannot be written, returns the warning writing_permission_denied, whose detail ends in
    // the reason (" | reason: No space left on device"); the name stays taken and any
    // existing file of that name is left untouched.
    std::optional<Warning> write_file(const std::string& stem, const std::string& ending,
                                      const std::function<std::string()>& make_text) const;

    // The same for a file every run of the folder writes under one name (the tables, the run
    // report), holding a lock on the folder: when that file was changed since this program
    // started, and not by this program, another run wrote it meanwhile, and this run's file
    // goes to the next free numbered name instead of replacing it.
    std::optional<Warning> write_shared_file(const std::string& stem, const std::string& ending,
                                             const std::function<std::string()>& make_text) const;

    const std::string& path() const { return folder_; }

private:
    void take(const std::string& name) const;
    // Claims `name` or, when it exists, the next free numbered name; the warning when none can be created.
    std::optional<Warning> claim(std::string& name, const std::string& stem, const std::string& ending) const;
    std::optional<Warning> write_named(const std::string& name, const std::string& ending,
                                       const std::function<std::string()>& make_text, bool claimed) const;

    std::string folder_;
    std::set<std::string>& taken_names_;
    // The taken names in lower case: names that differ in letter case only would be one
    // file on several common file systems.
    mutable std::set<std::string> folded_names_;
    bool exclusive_names_ = false;
};

}  // namespace morphalyst
