/*
 * Reads, creates and writes the configuration files in the working folder, one per stem in
 * CONFIG_FILE_STEMS. read_config_files returns the lines of each file it could read or create,
 * plus messages for the rest. write_config_files later rewrites only the stems present in that
 * result, so files that could not be read or created are left untouched. keep_backup_copy copies
 * one file beside itself under a .bak name.
 */
#include "gui/windows/config_storage.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace morphalyst::gui {
namespace {

std::vector<std::string> split_lines(const QByteArray& bytes) {
    std::vector<std::string> lines;
    qsizetype start = 0;
    // Splits on LF and strips one trailing CR, so CRLF files read alike. A final newline adds no
    // empty line, and an empty file gives no lines.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        std::string line(bytes.constData() + start, static_cast<std::size_t>(end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

ConfigReading read_config_files(const QString& folder) {
    ConfigReading reading;
    const QDir dir(folder);
    // Without the folder nothing is recorded, so nothing is written at close either.
    if (!dir.exists()) {
        reading.messages.push_back("The working folder '" + dir.absolutePath().toStdString() +
                                   "' cannot be found: the configuration files cannot be read or created, and what "
                                   "they would keep is lost at close.");
        return reading;
    }
    for (const std::string_view stem : CONFIG_FILE_STEMS) {
        const std::string name = config_file_name(stem);
        QFile file(dir.filePath(QString::fromStdString(name)));
        if (!file.exists()) {
            // A missing file is created empty at once, since opening it for writing creates it.
            if (!file.open(QIODevice::WriteOnly)) {
                reading.messages.push_back("The configuration file " + name + " cannot be created in '" +
                                           dir.absolutePath().toStdString() + "' (" + file.errorString().toStdString() +
                                           "); what it would keep is lost at close.");
                continue;
            }
            // A created file is recorded with no lines, which marks its stem for writing at close.
            reading.lines.insert_or_assign(std::string(stem), {});
            continue;
        }
        // The size is checked before opening. An oversized or unreadable file is not recorded, so
        // it is neither used nor overwritten at close.
        if (file.size() > MAX_CONFIG_FILE_BYTES) {
            reading.messages.push_back("The configuration file " + name + " is too large to be one; it was left alone.");
            continue;
        }
        if (!file.open(QIODevice::ReadOnly)) {
            reading.messages.push_back("The configuration file " + name + " cannot be read (" +
                                       file.errorString().toStdString() + "); it was left alone.");
            continue;
        }
        reading.lines.insert_or_assign(std::string(stem), split_lines(file.readAll()));
    }
    return reading;
}

std::string keep_backup_copy(const QString& folder, std::string_view stem) {
    const QDir dir(folder);
    const std::string name = config_file_name(stem) + ".bak";
    const QString backup = dir.filePath(QString::fromStdString(name));
    // Any older backup is removed first because QFile::copy does not overwrite an existing file.
    // The backup's name is returned, or the empty string when the copy fails.
    QFile::remove(backup);
    return QFile::copy(dir.filePath(QString::fromStdString(config_file_name(stem))), backup) ? name : std::string();
}

std::vector<std::string> write_config_files(const QString& folder, const ConfigLines& remembered,
                                            const ConfigState& state) {
    std::vector<std::string> messages;
    const QDir dir(folder);
    for (const std::string_view stem : CONFIG_FILE_STEMS) {
        // Stems missing from the reading were left alone at start and are not written.
        if (!remembered.contains(std::string(stem))) continue;
        const std::string name = config_file_name(stem);
        const QString path = dir.filePath(QString::fromStdString(name));
        // A file removed while the program ran is written again: what it keeps is not lost.
        QByteArray bytes;
        // Every line, the last included, ends with LF.
        for (const std::string& line : config_lines_to_write(stem, state)) {
            bytes.append(line.data(), static_cast<qsizetype>(line.size()));
            bytes.append('\n');
        }
        QSaveFile file(path);
        // In a folder that takes no new files, the file itself may still be writable.
        file.setDirectWriteFallback(true);
        // QSaveFile replaces the target only on commit, so a failed write keeps the old content; a
        // failure at any step adds one message.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            messages.push_back("The configuration file " + name + " cannot be written (" +
                               file.errorString().toStdString() + ").");
        }
    }
    return messages;
}

}  // namespace morphalyst::gui
