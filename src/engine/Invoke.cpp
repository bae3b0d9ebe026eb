#include "engine/Invoke.h"

#include <QHash>
#include <QMetaMethod>
#include <array>

namespace engine {
namespace {

bool name_is(const QMetaMethod& m, const QByteArray& name) {
    return m.methodType() != QMetaMethod::Constructor && m.name() == name;
}

// Method indices by class and name, most derived first. Meta-objects live for the whole program.
const QList<int>& methods_named(const QMetaObject* mo, const QByteArray& name) {
    thread_local QHash<QPair<const QMetaObject*, QByteArray>, QList<int>> cache;
    const auto key = qMakePair(mo, name);
    auto it = cache.find(key);
    if (it == cache.end()) {
        QList<int> found;
        for (int i = mo->methodCount() - 1; i >= 0; --i)
            if (name_is(mo->method(i), name)) found.append(i);
        it = cache.insert(key, found);
    }
    return *it;
}

}  // namespace

bool has_method(const QObject* target, const QByteArray& method) {
    if (!target) return false;
    return !methods_named(target->metaObject(), method).isEmpty();
}

CallResult call_method(QObject* target, const QByteArray& method, const QVariantList& args, QVariant* result) {
    if (!target) return CallResult::NoMethod;
    const QMetaObject* mo = target->metaObject();
    const QList<int>& candidates = methods_named(mo, method);
    for (int i : candidates) {
        const QMetaMethod m = mo->method(i);
        if (m.parameterCount() != args.size() || args.size() > 10) continue;
        std::array<QVariant, 10> converted;
        bool fits = true;
        for (int a = 0; a < args.size(); ++a) {
            const QMetaType want = m.parameterMetaType(a);
            if (want.id() == QMetaType::QVariant) {
                converted[size_t(a)] = args[a];
                continue;
            }
            QVariant v = args[a];
            if (v.metaType() != want && !v.convert(want)) {
                fits = false;
                break;
            }
            converted[size_t(a)] = std::move(v);
        }
        if (!fits) continue;
        // Straight through the meta-call: QMetaMethod::invoke would compare type names again.
        std::array<void*, 11> argv{};
        for (int a = 0; a < args.size(); ++a)
            argv[size_t(a) + 1] = m.parameterMetaType(a).id() == QMetaType::QVariant
                                      ? static_cast<void*>(&converted[size_t(a)])
                                      : converted[size_t(a)].data();
        QVariant ret;
        const QMetaType rt = m.returnMetaType();
        if (rt.isValid() && rt.id() != QMetaType::Void) {
            if (rt.id() == QMetaType::QVariant) {
                argv[0] = &ret;
            } else {
                ret = QVariant(rt);
                argv[0] = ret.data();
            }
        }
        QMetaObject::metacall(target, QMetaObject::InvokeMetaMethod, i, argv.data());
        if (result) *result = std::move(ret);
        return CallResult::Ok;
    }
    return candidates.isEmpty() ? CallResult::NoMethod : CallResult::BadArguments;
}

}  // namespace engine
