/*
 * Connects signals to methods by name at run time, through a small relay object per connection.
 * hookup() resolves the signal to its method index, checks that the target has the method, and
 * parents a relay to the source; when the signal fires, the relay packs the arguments into
 * variants and calls the target by name. The relays among the source's children are the only
 * record of these connections, so is_hooked() and unhookup() search there.
 */
#include "engine/Signals.h"

#include <QMetaMethod>
#include <QPointer>

#include "engine/Invoke.h"
#include "engine/Log.h"

namespace engine {
namespace {

QString name_of(const QObject* o) {
    if (!o) return QStringLiteral("null");
    const QVariant n = o->property("name");
    return n.isValid() ? n.toString() : o->objectName();
}

// Searches from the highest index down, so a signal of the derived class is found before one of
// the same name in a base class. The result is a method index, the kind QMetaObject::connect()
// takes, or -1 when there is none.
int signal_index(const QObject* source, const QByteArray& signal) {
    const QMetaObject* mo = source->metaObject();
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Signal && m.name() == signal) return i;
    }
    return -1;
}

// A connection made by name: receives the signal and calls the target's method by name, with the
// bound arguments appended. It is a QObject child of the source (never a node), so it dies with it.
class Relay : public QObject {
public:
    Relay(QObject* source, int sig, QObject* target, QByteArray method, QVariantList args)
        : source_(source), sig_(sig), target_(target), method_(std::move(method)), args_(std::move(args)) {
        setParent(source);
        setObjectName(QStringLiteral("engine_relay"));
        // Deletion waits for the event loop. Until then the relay is still a child of the source,
        // but target_ is already null, so it neither calls anything nor matches a new object that
        // reuses the address.
        connect(target, &QObject::destroyed, this, [this] { deleteLater(); });
    }

    // The class has no Q_OBJECT, so the first index after QObject's own methods is free to serve
    // as its slot. Adding the macro or real slots would break this numbering.
    static int slot_index() { return QObject::staticMetaObject.methodCount(); }

    bool matches(int sig, const QObject* target, const QByteArray& method) const {
        return sig == sig_ && target == target_ && method == method_;
    }
    int signal() const { return sig_; }

    // QObject handles its own methods and subtracts their count, so a call to slot_index() arrives
    // here as id 0.
    int qt_metacall(QMetaObject::Call call, int id, void** argv) override {
        id = QObject::qt_metacall(call, id, argv);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod) return id;
        if (id == 0) invoke(argv);
        return id - 1;
    }

private:
    void invoke(void** argv) {
        if (!target_) return;
        const QMetaMethod sig = source_->metaObject()->method(sig_);
        QVariantList all;
        // argv[0] is reserved for a return value, so the signal's parameters start at argv[1]. A
        // signal sending 5 with "x" bound calls the method with (5, "x").
        for (int i = 0; i < sig.parameterCount(); ++i) all.append(QVariant(sig.parameterMetaType(i), argv[i + 1]));
        all.append(args_);
        if (call_method(target_, method_, all) != CallResult::Ok)
            Log::error(QStringLiteral("Error calling %1.%2 from the signal %3")
                           .arg(name_of(target_), QString::fromLatin1(method_), QString::fromLatin1(sig.name())));
    }

    // A raw pointer is enough, because the relay is a child of the source and does not outlive it.
    QObject* source_;
    int sig_;
    QPointer<QObject> target_;
    QByteArray method_;
    QVariantList args_;
};

Relay* find_relay(const QObject* source, int sig, const QObject* target, const QByteArray& method) {
    // The object name is what marks a child as a Relay and justifies the static_cast; qobject_cast
    // can't tell the class apart without Q_OBJECT. No other child of a source may carry this name.
    for (QObject* c : source->children())
        if (c->objectName() == QLatin1String("engine_relay")) {
            auto* r = static_cast<Relay*>(c);
            if (r->matches(sig, target, method)) return r;
        }
    return nullptr;
}

QString describe(const QObject* s, const QByteArray& sig, const QObject* t, const QByteArray& m) {
    return name_of(s) + QLatin1Char('.') + QString::fromLatin1(sig) + QStringLiteral("->") + name_of(t) +
           QLatin1Char('.') + QString::fromLatin1(m);
}

}  // namespace

bool is_hooked(const QObject* source, const QByteArray& signal, const QObject* target, const QByteArray& method) {
    if (!source || !target) return false;
    const int sig = signal_index(source, signal);
    return sig >= 0 && find_relay(source, sig, target, method) != nullptr;
}

bool hookup(QObject* source, const QByteArray& signal, QObject* target, const QByteArray& method,
            const QVariantList& args) {
    const int sig = source ? signal_index(source, signal) : -1;
    if (!source || !target || sig < 0 || !has_method(target, method)) {
        Log::error(QStringLiteral("Error connecting ") + describe(source, signal, target, method));
        return false;
    }
    // The bound arguments are not compared: a repeated call with different args returns true and
    // leaves the first ones in force.
    if (find_relay(source, sig, target, method)) return true;
    auto* relay = new Relay(source, sig, target, method, args);
    if (!QMetaObject::connect(source, sig, relay, Relay::slot_index())) {
        // The relay is already a child of the source, so if it stayed, later lookups would report
        // a connection that was never made.
        delete relay;
        Log::error(QStringLiteral("Error connecting ") + describe(source, signal, target, method));
        return false;
    }
    return true;
}

// False means either that nothing was connected, which is silent, or that Qt refused, which is
// logged.
bool unhookup(QObject* source, const QByteArray& signal, QObject* target, const QByteArray& method) {
    const int sig = source ? signal_index(source, signal) : -1;
    Relay* relay = sig >= 0 ? find_relay(source, sig, target, method) : nullptr;
    if (!relay) return false;  // not connected: nothing to do
    if (!QMetaObject::disconnect(source, sig, relay, Relay::slot_index())) {
        Log::error(QStringLiteral("Error disconnecting ") + describe(source, signal, target, method));
        return false;
    }
    delete relay;
    return true;
}

}  // namespace engine
