#include "core/CallStack.h"

#include <QFileInfo>
#include <QString>
#include <cstdlib>
#include <memory>

#if __has_include(<execinfo.h>) && __has_include(<dlfcn.h>)
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#define GLOAM_HAS_BACKTRACE 1
#endif

namespace core {

QStringList call_stack(int skip, int max_depth) {
    QStringList out;
#ifdef GLOAM_HAS_BACKTRACE
    std::unique_ptr<void*[]> frames(new void*[size_t(max_depth) + size_t(skip) + 1]);
    const int n = backtrace(frames.get(), max_depth + skip + 1);
    // Frame 0 is this function.
    for (int i = 1 + skip; i < n; ++i) {
        Dl_info info{};
        if (!dladdr(frames[size_t(i)], &info)) {
            out << QStringLiteral("??");
            continue;
        }
        if (info.dli_sname) {
            int status = 0;
            char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
            QString name = QString::fromUtf8(status == 0 && demangled ? demangled : info.dli_sname);
            std::free(demangled);
            // The name without its parameter list reads better in a one-line trace.
            const qsizetype paren = name.indexOf(QLatin1Char('('));
            if (paren > 0) name.truncate(paren);
            out << name;
        } else {
            const QString module = info.dli_fname
                                       ? QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName()
                                       : QStringLiteral("??");
            const auto offset = quintptr(frames[size_t(i)]) - quintptr(info.dli_fbase);
            out << QStringLiteral("%1+0x%2").arg(module).arg(offset, 0, 16);
        }
    }
#else
    Q_UNUSED(skip);
    Q_UNUSED(max_depth);
#endif
    return out;
}

}  // namespace core
