#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace engine {

// The program's console: plain progress lines for the player's log, errors for faults.
// Tests and bots install a sink to count error lines.
class Log {
public:
    enum class Level { Print, Warning, Error };
    using Sink = std::function<void(Level, const QString&)>;

    static void print(const QString& line);
    static void warn(const QString& line);
    static void error(const QString& line);

    // Replaces the sink; returns the previous one. An empty sink restores stdout/stderr.
    static Sink set_sink(Sink sink);
    // Routes Qt's own qWarning/qCritical lines through error()/warn().
    static void capture_qt_messages();
};

}  // namespace engine
