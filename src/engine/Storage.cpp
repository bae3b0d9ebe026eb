/*
 * Finds the program's folders and does file work in them, answering with error codes. The folder
 * lookups consult the environment again on each call, so a changed variable takes effect at once.
 * The operations turn a relative path into one inside the user folder through resolve(), and
 * failures are logged once, by fail(), at the point where they are found. The one piece of mutable
 * shared state is an atomic flag that makes write_file() and write_files() stop early for tests.
 */
#include "engine/Storage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <atomic>
#include <memory>

#include <unistd.h>

#include "engine/Log.h"

namespace engine {
namespace {

// Stays set until it is cleared again, so a test that sets it affects all later writes in the
// process.
std::atomic<bool> g_fail_before_rename{false};

// Logs and hands `code` back, so a caller can report and return in one statement. For example,
// "opening file", "/u/a" and the detail "no such file" give "Error opening file /u/a: no such
// file".
Storage::Error fail(const char* what, const QString& path, Storage::Error code, const QString& detail = {}) {
    // Both values go into one arg() call, so a "%1" inside a path is not replaced in turn.
    QString line = QStringLiteral("Error %1 %2").arg(QLatin1String(what), path);
    if (!detail.isEmpty()) line += QStringLiteral(": ") + detail;
    Log::error(line);
    return code;
}

QString executable_dir() {
    // applicationDirPath() needs an application object. Without one the result is empty, and
    // callers skip the places next to the executable.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

}  // namespace

const char* Storage::error_name(Error e) {
    switch (e) {
        case Error::Ok:
            return "ok";
        case Error::NotFound:
            return "not found";
        case Error::OpenFailed:
            return "open failed";
        case Error::ReadFailed:
            return "read failed";
        case Error::TooLarge:
            return "too large";
        case Error::WriteFailed:
            return "write failed";
        case Error::CommitFailed:
            return "rename failed";
        case Error::CreateFailed:
            return "create failed";
        case Error::RemoveFailed:
            return "remove failed";
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new error has no name.
    return "?";
}

QString Storage::user_dir() {
    const QString over = qEnvironmentVariable("GLOAMHOLD_USER_DIR");
    // A variable set to an empty string counts as unset.
    if (!over.isEmpty()) return QDir::cleanPath(over);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.local/share/gloamhold");
    return QDir::cleanPath(dir);
}

QString Storage::data_dir() {
    const QString over = qEnvironmentVariable("GLOAMHOLD_DATA_DIR");
    if (!over.isEmpty()) return QDir::cleanPath(over);
    const QString exe = executable_dir();
    if (!exe.isEmpty()) {
        // The result is the folder that contains data/, not data/ itself, since callers pass paths
        // such as "data/scenes/...".
        if (QFileInfo(exe + QStringLiteral("/data")).isDir()) return exe;
        // From /opt/g/bin this gives /opt/g/share/gloamhold.
        const QString share = QDir::cleanPath(exe + QStringLiteral("/../share/gloamhold"));
        if (QFileInfo(share + QStringLiteral("/data")).isDir()) return share;
    }
    return QStringLiteral(GLOAM_SOURCE_DATA_DIR);
}

QString Storage::generated_dir() {
    const QString over = qEnvironmentVariable("GLOAMHOLD_GENERATED_DIR");
    if (!over.isEmpty()) return QDir::cleanPath(over);
    const QString exe = executable_dir();
    // Unlike data_dir(), this returns the generated folder itself.
    if (!exe.isEmpty() && QFileInfo(exe + QStringLiteral("/generated")).isDir())
        return exe + QStringLiteral("/generated");
    return QStringLiteral(GLOAM_GENERATED_DIR);
}

QString Storage::user_path(const QString& relative) {
    return resolve(relative);
}

QString Storage::data_path(const QString& relative) {
    // Does not go through resolve(), which would place a relative path in the user folder.
    if (QDir::isAbsolutePath(relative)) return relative;
    return data_dir() + QLatin1Char('/') + relative;
}

QString Storage::resolve(const QString& path) {
    if (QDir::isAbsolutePath(path)) return path;
    return user_dir() + QLatin1Char('/') + path;
}

bool Storage::exists(const QString& path) {
    return QFileInfo::exists(resolve(path));
}
bool Storage::is_dir(const QString& path) {
    return QFileInfo(resolve(path)).isDir();
}

Storage::Error Storage::make_dir(const QString& path) {
    const QString p = resolve(path);
    // An existing folder is a success, so asking twice does no harm. A plain file of that name
    // fails in mkpath() instead.
    if (QFileInfo(p).isDir()) return Error::Ok;
    if (!QDir().mkpath(p)) return fail("creating directory", p, Error::CreateFailed);
    return Error::Ok;
}

Storage::Error Storage::list_dir(const QString& path, QStringList* entries) {
    const QString p = resolve(path);
    const QFileInfo info(p);
    if (!info.isDir())
        return fail("opening directory", p, info.exists() ? Error::OpenFailed : Error::NotFound);
    QDir dir(p);
    // entryList() gives an empty list for an unreadable folder, which would look the same as an
    // empty one.
    if (!dir.isReadable()) return fail("opening directory", p, Error::OpenFailed);
    // A null `entries` just checks that the folder can be listed. After a failure the caller's
    // list is unchanged.
    if (entries)
        *entries =
            dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    return Error::Ok;
}

Storage::Error Storage::remove_file(const QString& path) {
    const QString p = resolve(path);
    const QFileInfo info(p);
    // exists() follows links, so a link whose target is gone looks missing. The second test lets
    // such a link be removed.
    if (!info.exists() && !info.isSymLink()) return fail("removing file", p, Error::NotFound);
    if (info.isDir())
        return fail("removing file", p, Error::RemoveFailed, QStringLiteral("it is a directory"));
    QFile f(p);
    if (!f.remove()) return fail("removing file", p, Error::RemoveFailed, f.errorString());
    return Error::Ok;
}

Storage::Error Storage::remove_dir(const QString& path) {
    const QString p = resolve(path);
    const QFileInfo info(p);
    if (!info.isDir())
        return fail("removing directory", p, info.exists() ? Error::RemoveFailed : Error::NotFound);
    // Entry by entry, so the first failure names what could not be removed.
    QDir dir(p);
    // Hidden and System bring in dot files and broken links. Left out of the list, they would stay
    // behind and make the final rmdir() fail.
    const QFileInfoList list =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& e : list) {
        // A link to a folder also answers true to isDir(). Recursing into it would empty the
        // folder it points to, so the link itself is removed instead.
        if (e.isDir() && !e.isSymLink()) {
            const Error r = remove_dir(e.absoluteFilePath());
            // The nested call has already logged the failure. Entries removed before it stay
            // removed.
            if (r != Error::Ok) return r;
        } else if (!QFile::remove(e.absoluteFilePath())) {
            return fail("removing file", e.absoluteFilePath(), Error::RemoveFailed);
        }
    }
    // rmdir() takes only an empty folder, so the loop above must have finished first.
    if (!QDir().rmdir(p)) return fail("removing directory", p, Error::RemoveFailed);
    return Error::Ok;
}

Storage::Error Storage::read_file(const QString& path, QByteArray* data, qint64 max_size) {
    const QString p = resolve(path);
    QFile f(p);
    const QFileInfo info(p);
    if (!info.exists()) return fail("opening file", p, Error::NotFound, QStringLiteral("no such file"));
    if (info.isDir()) return fail("opening file", p, Error::OpenFailed, QStringLiteral("it is a directory"));
    if (!f.open(QIODevice::ReadOnly)) return fail("opening file", p, Error::OpenFailed, f.errorString());
    const qint64 size = f.size();
    // Turns down a file known to be too large before any memory is spent on it.
    if (size > max_size)
        return fail("reading file", p, Error::TooLarge,
                    QStringLiteral("%1 bytes, more than the limit of %2").arg(size).arg(max_size));
    // Asks for one byte over the limit, because the file may have grown or report a size of 0, as
    // some special files do. With a limit of 10, a result of 10 bytes passes and one of 11 is
    // TooLarge.
    QByteArray bytes = f.read(max_size + 1);
    // read() returns an empty array on failure as well as for an empty file; only error() tells
    // them apart.
    if (f.error() != QFileDevice::NoError) return fail("reading file", p, Error::ReadFailed, f.errorString());
    if (bytes.size() > max_size)
        return fail("reading file", p, Error::TooLarge,
                    QStringLiteral("more than the limit of %1 bytes").arg(max_size));
    // Assigned on success alone, so after an error the caller's buffer keeps its old content.
    if (data) *data = std::move(bytes);
    return Error::Ok;
}

Storage::Error Storage::write_file(const QString& path, const QByteArray& data) {
    const QString p = resolve(path);
    const QString folder = QFileInfo(p).absolutePath();
    // The temporary file is made beside the target, so the folder has to exist before the open.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return fail("creating directory", folder, Error::CreateFailed);
    QSaveFile f(p);
    if (!f.open(QIODevice::WriteOnly)) return fail("opening file", p, Error::OpenFailed, f.errorString());
    if (f.write(data) != data.size()) {
        // Copied first, because cancelWriting() replaces the error text with its own.
        const QString why = f.errorString();
        f.cancelWriting();
        return fail("writing file", p, Error::WriteFailed, why);
    }
    if (g_fail_before_rename.load()) {
        f.cancelWriting();
        f.commit();  // cancelled: discards the temporary file
        return fail("writing file", p, Error::CommitFailed, QStringLiteral("interrupted before the rename"));
    }
    // The target is replaced only here. Until then, and if this fails, the previous file keeps its
    // content.
    if (!f.commit()) return fail("writing file", p, Error::CommitFailed, f.errorString());
    return Error::Ok;
}

Storage::Error Storage::write_files(const QString& folder,
                                    const std::vector<std::pair<QString, QByteArray>>& files) {
    const QString base = resolve(folder);
    // Flushing in batches keeps the number of open files bounded.
    constexpr size_t BATCH = 64;
    // Files stay open after writing because their handles are needed for the sync. With 130 files,
    // flush_all() runs after the 64th and the 128th, then once more for the last two.
    std::vector<std::unique_ptr<QFile>> open;
    const auto flush_all = [&open]() {
        // The emptiness test protects front(); with nothing open, the flag has no effect.
        if (g_fail_before_rename.load() && !open.empty())
            return fail("writing file", open.front()->fileName(), Error::WriteFailed,
                        QStringLiteral("interrupted before the flush"));
        for (const auto& f : open) {
            // The order matters: flush() hands Qt's buffer to the system, and fdatasync() can put
            // on disk only what the system already has.
            if (!f->flush() || ::fdatasync(f->handle()) != 0)
                return fail("writing file", f->fileName(), Error::WriteFailed,
                            QStringLiteral("flush failed"));
        }
        // Destroying the QFile objects closes them, which frees the handles for the next batch.
        open.clear();
        return Error::Ok;
    };
    for (const auto& [name, data] : files) {
        const QString p = base + QLatin1Char('/') + name;
        const QString dir = QFileInfo(p).absolutePath();
        if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir))
            return fail("creating directory", dir, Error::CreateFailed);
        auto f = std::make_unique<QFile>(p);
        if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail("opening file", p, Error::OpenFailed, f->errorString());
        if (f->write(data) != data.size())
            return fail("writing file", p, Error::WriteFailed, f->errorString());
        open.push_back(std::move(f));
        // WriteFailed is the one error flush_all() returns, and it has been logged there.
        if (open.size() >= BATCH && flush_all() != Error::Ok) return Error::WriteFailed;
    }
    // Syncs the last, partly filled batch. With no files at all it returns Ok.
    return flush_all();
}

void Storage::set_fail_before_rename(bool fail) {
    g_fail_before_rename.store(fail);
}

}  // namespace engine
