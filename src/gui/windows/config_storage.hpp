#pragma once
// The configuration files on disk: read once when the main window is built, written back
// when it closes. Writing goes through a temporary file that replaces the old one only when
// complete, so a crash or a full disk never leaves half a file.

#include <QString>
#include <string>
#include <vector>

#include "core/settings/config_files.hpp"

namespace morphalyst::gui {

// Files larger than this are no configuration files of ours; they are left alone.
inline constexpr qint64 MAX_CONFIG_FILE_BYTES = 16 * 1024 * 1024;

struct ConfigReading {
    ConfigLines lines;  // the files read or created empty, by stem
    std::vector<std::string> messages;
};

// Reads the five files of the folder; a missing file is created empty. A file that can be
// neither read nor created is reported and left out, so it is not written at close either.
ConfigReading read_config_files(const QString& folder);

// Keeps a copy of a file as it is now under "{name}.bak" (replacing an older copy), so that
// lines the program could not read survive the rewriting at close. The copy's file name, or
// the empty text when no copy could be made.
std::string keep_backup_copy(const QString& folder, std::string_view stem);

// Writes every file of `remembered` that still exists from the state; returns a message for
// each file that could not be written.
std::vector<std::string> write_config_files(const QString& folder, const ConfigLines& remembered,
                                            const ConfigState& state);

}  // namespace morphalyst::gui
