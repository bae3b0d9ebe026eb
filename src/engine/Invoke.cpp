/*
 * Resolves a method name against an object's Qt meta-object at run time and calls it with QVariant
 * arguments. has_method() tests the name alone, while call_method() also tries to convert the
 * arguments to each candidate's parameter types and invokes the first overload that fits. No state
 * is kept between calls.
 */
#include "engine/Invoke.h"

#include <QMetaMethod>
#include <array>

namespace engine {
namespace {

bool name_is(const QMetaMethod& m, const QByteArray& name) {
    return m.methodType() != QMetaMethod::Constructor && m.name() == name;
}

}  // namespace

bool has_method(const QObject* target, const QByteArray& method) {
    if (!target) return false;
    const QMetaObject* mo = target->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i)
        if (name_is(mo->method(i), method)) return true;
    return false;
}

CallResult call_method(QObject* target, const QByteArray& method, const QVariantList& args, QVariant* result) {
    if (!target) return CallResult::NoMethod;
    const QMetaObject* mo = target->metaObject();
    bool found_name = false;
    // Prefer the most derived class's overload: walk from the end.
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (!name_is(m, method)) continue;
        found_name = true;
        // QMetaMethod::invoke() takes at most ten arguments and the arrays below have ten slots,
        // so a longer list matches no overload.
        if (m.parameterCount() != args.size() || args.size() > 10) continue;
        std::array<QVariant, 10> converted;
        bool fits = true;
        for (int a = 0; a < args.size(); ++a) {
            const QMetaType want = m.parameterMetaType(a);
            if (want.id() == QMetaType::QVariant) {
                converted[size_t(a)] = args[a];
                continue;
            }
            // Conversion works on a copy, so an overload that does not fit leaves args intact for
            // the next one. The string "12" fits an int parameter as 12; "abc" does not fit.
            QVariant v = args[a];
            if (v.metaType() != want && !v.convert(want)) {
                fits = false;
                break;
            }
            converted[size_t(a)] = std::move(v);
        }
        if (!fits) continue;
        // The generic arguments point into converted and type_names, so both arrays must live
        // until invoke() returns. Slots past args.size() stay empty, which ends the argument list.
        std::array<QGenericArgument, 10> gargs;
        std::array<QByteArray, 10> type_names;  // QGenericArgument keeps only the pointer
        for (int a = 0; a < args.size(); ++a) {
            if (m.parameterMetaType(a).id() == QMetaType::QVariant) {
                gargs[size_t(a)] = QGenericArgument("QVariant", &converted[size_t(a)]);
            } else {
                type_names[size_t(a)] = m.parameterTypeName(a);
                gargs[size_t(a)] = QGenericArgument(type_names[size_t(a)].constData(), converted[size_t(a)].constData());
            }
        }
        QVariant ret;
        QGenericReturnArgument gret;
        const QMetaType rt = m.returnMetaType();
        if (rt.isValid() && rt.id() != QMetaType::Void) {
            if (rt.id() == QMetaType::QVariant) {
                gret = QGenericReturnArgument("QVariant", &ret);
            } else {
                ret = QVariant(rt);
                gret = QGenericReturnArgument(m.typeName(), ret.data());
            }
        }
        const bool ok = m.invoke(target, Qt::DirectConnection, gret, gargs[0], gargs[1], gargs[2], gargs[3],
                                 gargs[4], gargs[5], gargs[6], gargs[7], gargs[8], gargs[9]);
        if (!ok) return CallResult::BadArguments;
        // A void method leaves ret invalid, so result is then overwritten with an invalid
        // QVariant. On failure result keeps its old value.
        if (result) *result = std::move(ret);
        return CallResult::Ok;
    }
    return found_name ? CallResult::BadArguments : CallResult::NoMethod;
}

}  // namespace engine
