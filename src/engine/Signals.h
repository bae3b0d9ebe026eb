#pragma once
#include <QByteArray>
#include <QObject>
#include <QVariantList>
#include <type_traits>

namespace engine {

// Connects `signal` of `source` to the method `method` of `target` by name, once: a connection
// that already exists is skipped. `args` are appended to the signal's own arguments at each call.
// Prints "Error connecting <source>.<signal>-><target>.<method>" and returns false on refusal.
bool hookup(QObject* source, const QByteArray& signal, QObject* target, const QByteArray& method,
            const QVariantList& args = {});
// Removes such a connection if it exists; prints "Error disconnecting ..." if that is refused.
bool unhookup(QObject* source, const QByteArray& signal, QObject* target, const QByteArray& method);
bool is_hooked(const QObject* source, const QByteArray& signal, const QObject* target, const QByteArray& method);

// Typed form: a unique connection between member functions.
template <class S, class SigS, class T, class SlotT>
    requires std::is_member_function_pointer_v<SigS>
bool hookup(S* source, SigS signal, T* target, SlotT slot) {
    if (!source || !target) return false;
    QObject::connect(source, signal, target, slot, Qt::UniqueConnection);
    return true;
}

}  // namespace engine
