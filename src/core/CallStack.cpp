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
#if defined(GLOAM_HAS_BACKTRACE) && __has_include(<elf.h>) && defined(__linux__)
#include <elf.h>

#include <QFile>
#include <algorithm>
#include <mutex>
#include <vector>
#define GLOAM_HAS_ELF_SYMTAB 1
#endif

namespace core {

namespace {

#ifdef GLOAM_HAS_BACKTRACE
QString readable(const char* symbol) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    QString name = QString::fromUtf8(status == 0 && demangled ? demangled : symbol);
    std::free(demangled);
    // The name without its parameter list reads better in a one-line trace.
    name.replace(QStringLiteral("(anonymous namespace)"), QStringLiteral("{anonymous}"));
    const qsizetype paren = name.indexOf(QLatin1Char('('));
    if (paren > 0) name.truncate(paren);
    return name;
}
#endif

#ifdef GLOAM_HAS_ELF_SYMTAB
// The program's own functions are not exported, so the dynamic linker cannot name them; the full
// symbol table of the executable can, as long as it is not stripped.
struct Symbol {
    quint64 start, size;
    QByteArray name;
};

// Whether symbol values are offsets from the load address (a position-independent executable).
bool own_symbols_relative = true;

const std::vector<Symbol>& own_symbols() {
    static std::vector<Symbol> table;
    static std::once_flag once;
    std::call_once(once, [] {
        QFile exe(QStringLiteral("/proc/self/exe"));
        if (!exe.open(QIODevice::ReadOnly)) return;
        const QByteArray elf = exe.readAll();
        if (size_t(elf.size()) < sizeof(Elf64_Ehdr) || elf.at(EI_CLASS) != ELFCLASS64) return;
        const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(elf.constData());
        own_symbols_relative = eh->e_type == ET_DYN;
        const quint64 shoff = eh->e_shoff, shnum = eh->e_shnum;
        if (eh->e_shentsize != sizeof(Elf64_Shdr) || shoff + shnum * sizeof(Elf64_Shdr) > quint64(elf.size()))
            return;
        const auto* sh = reinterpret_cast<const Elf64_Shdr*>(elf.constData() + shoff);
        for (quint64 i = 0; i < shnum; ++i) {
            if (sh[i].sh_type != SHT_SYMTAB || sh[i].sh_link >= shnum) continue;
            const Elf64_Shdr& strs = sh[sh[i].sh_link];
            if (sh[i].sh_offset + sh[i].sh_size > quint64(elf.size()) ||
                strs.sh_offset + strs.sh_size > quint64(elf.size()))
                return;
            const auto* syms = reinterpret_cast<const Elf64_Sym*>(elf.constData() + sh[i].sh_offset);
            const quint64 count = sh[i].sh_size / sizeof(Elf64_Sym);
            for (quint64 k = 0; k < count; ++k) {
                if (ELF64_ST_TYPE(syms[k].st_info) != STT_FUNC || syms[k].st_value == 0 ||
                    syms[k].st_name >= strs.sh_size)
                    continue;
                const char* name = elf.constData() + strs.sh_offset + syms[k].st_name;
                table.push_back({syms[k].st_value, syms[k].st_size, QByteArray(name)});
            }
        }
        std::sort(table.begin(), table.end(),
                  [](const Symbol& a, const Symbol& b) { return a.start < b.start; });
    });
    return table;
}

// The function of the executable holding an offset from its load address, or null.
const Symbol* own_symbol_at(quint64 offset) {
    const std::vector<Symbol>& t = own_symbols();
    auto it =
        std::upper_bound(t.begin(), t.end(), offset, [](quint64 o, const Symbol& s) { return o < s.start; });
    if (it == t.begin()) return nullptr;
    --it;
    return offset < it->start + std::max<quint64>(it->size, 1) ? &*it : nullptr;
}
#endif

}  // namespace

QStringList call_stack(int skip, int max_depth) {
    QStringList out;
#ifdef GLOAM_HAS_BACKTRACE
    std::unique_ptr<void*[]> frames(new void*[size_t(max_depth) + size_t(skip) + 1]);
    const int n = backtrace(frames.get(), max_depth + skip + 1);
    // Every frame from the top: the stack may begin inside a wrapper around backtrace (a sanitizer's),
    // so this function's own frame is found by name below.
    for (int i = 0; i < n; ++i) {
        Dl_info info{};
        if (!dladdr(frames[size_t(i)], &info)) {
            out << QStringLiteral("??");
            continue;
        }
        if (info.dli_sname) {
            out << readable(info.dli_sname);
            continue;
        }
        const auto offset = quintptr(frames[size_t(i)]) - quintptr(info.dli_fbase);
#ifdef GLOAM_HAS_ELF_SYMTAB
        // A return address points just past its call: look up the byte before it.
        Dl_info main_info{};
        if (dladdr(reinterpret_cast<void*>(&own_symbols), &main_info) &&
            main_info.dli_fbase == info.dli_fbase)
            if (const Symbol* sym =
                    own_symbol_at((own_symbols_relative ? offset : quintptr(frames[size_t(i)])) - 1)) {
                out << readable(sym->name.constData());
                continue;
            }
#endif
        const QString module = info.dli_fname ? QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName()
                                              : QStringLiteral("??");
        out << QStringLiteral("%1+0x%2").arg(module).arg(offset, 0, 16);
    }
    qsizetype self = 0;
    for (qsizetype k = 0; k < out.size(); ++k)
        if (out[k] == QLatin1String("core::call_stack")) {
            self = k;
            break;
        }
    out.remove(0, std::min(out.size(), self + 1 + skip));
#else
    Q_UNUSED(skip);
    Q_UNUSED(max_depth);
#endif
    return out;
}

}  // namespace core
