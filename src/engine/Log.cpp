/*
 * Sends each log line to the installed sink or, with none installed, to stdout for Print and
 * stderr for the other levels. print(), warn(), error() and redirected Qt messages all end in
 * emit_line(), and g_mutex guards g_sink.
 */
#include "engine/Log.h"

#include <QtGlobal>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
Log::Sink g_sink;

void emit_line(Log::Level level, const QString& line) {
    // The sink is copied under the lock and called outside it, so it may itself log or call
    // set_sink() without deadlocking.
    Log::Sink sink;
    {
        std::lock_guard lock(g_mutex);
        sink = g_sink;
    }
    if (sink) {
        sink(level, line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::FILE* out = level == Log::Level::Print ? stdout : stderr;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    std::fputc('\n', out);
    std::fflush(out);
}

void qt_handler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    switch (type) {
        case QtDebugMsg:
        case QtInfoMsg: emit_line(Log::Level::Print, msg); break;
        case QtWarningMsg: emit_line(Log::Level::Warning, msg); break;
        // Qt aborts the program once the handler returns from a fatal message, so emit_line() has
        // to flush before that.
        case QtCriticalMsg:
        case QtFatalMsg: emit_line(Log::Level::Error, msg); break;
    }
}
}  // namespace

void Log::print(const QString& line) { emit_line(Level::Print, line); }
void Log::warn(const QString& line) { emit_line(Level::Warning, line); }
void Log::error(const QString& line) { emit_line(Level::Error, line); }

Log::Sink Log::set_sink(Sink sink) {
    std::lock_guard lock(g_mutex);
    std::swap(g_sink, sink);
    return sink;
}

void Log::capture_qt_messages() { qInstallMessageHandler(qt_handler); }

}  // namespace engine
