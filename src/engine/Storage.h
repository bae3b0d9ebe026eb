#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace engine {

// Files and folders of the program.
//
// The per-user data folder: $GLOAMHOLD_USER_DIR when set (tests point it at a temporary folder),
// else QStandardPaths::AppDataLocation. Relative paths given to the functions below are taken
// inside it; absolute paths are used as they are.
//
// The read-only data folder (holds data/ and assets/), first that exists of:
//   1. $GLOAMHOLD_DATA_DIR;
//   2. next to the executable, when data/ is there (an installed or copied program), or its
//      ../share/gloamhold;
//   3. the source tree the program was built from (GLOAM_SOURCE_DATA_DIR).
// Generated sounds and music: $GLOAMHOLD_GENERATED_DIR, else generated/ next to the executable,
// else the build tree's (GLOAM_GENERATED_DIR).
//
// Every failed operation prints one line naming the operation and the path and returns an error
// code. Writes go to a temporary file in the same folder that is renamed into place, so a crash or
// a full disk never leaves half a file where a good one was.
class Storage {
public:
    enum class Error {
        Ok,
        NotFound,    // the file or folder does not exist
        OpenFailed,  // exists but cannot be opened (permissions, a folder where a file was expected)
        ReadFailed,
        TooLarge,      // larger than the reader's limit
        WriteFailed,   // the temporary file could not be written
        CommitFailed,  // the temporary file could not be renamed into place
        CreateFailed,  // a folder could not be made
        RemoveFailed,
    };
    static const char* error_name(Error e);

    static constexpr qint64 DEFAULT_MAX_READ = 256 * 1024 * 1024;

    static QString user_dir();
    static QString data_dir();
    static QString generated_dir();
    // `relative` inside the user folder (an absolute path is returned as it is).
    static QString user_path(const QString& relative);
    // `relative` inside the read-only data folder, e.g. data_path("data/scenes/Global/Game.json").
    static QString data_path(const QString& relative);

    static bool exists(const QString& path);
    static bool is_dir(const QString& path);
    // Makes the folder and any missing parents ("Error creating directory <path>").
    static Error make_dir(const QString& path);
    // Names of the entries of a folder, sorted, without "." and ".." ("Error opening directory <path>").
    static Error list_dir(const QString& path, QStringList* entries);
    // "Error removing file <path>"; a missing file is NotFound.
    static Error remove_file(const QString& path);
    // Removes a folder and everything in it ("Error removing directory <path>").
    static Error remove_dir(const QString& path);

    // Reads a whole file ("Error opening file <path>", "Error reading file <path>").
    static Error read_file(const QString& path, QByteArray* data, qint64 max_size = DEFAULT_MAX_READ);
    // Writes a whole file atomically, making missing parent folders ("Error writing file <path>").
    static Error write_file(const QString& path, const QByteArray& data);
    // Writes several files (paths relative to `folder`, made with their folders when missing) and
    // then flushes them to disk together, which costs about what flushing one does. Each file is
    // written in place, not renamed: meant for a fresh folder that a later rename commits. Stops
    // at the first failure ("Error writing file <path>").
    static Error write_files(const QString& folder, const std::vector<std::pair<QString, QByteArray>>& files);

    // Test hook: make writes fail after the temporary file is written but before it is renamed
    // into place, as a crash at that moment would (write_files: before the flush).
    static void set_fail_before_rename(bool fail);

private:
    static QString resolve(const QString& path);
};

}  // namespace engine
