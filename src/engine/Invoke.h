#pragma once
#include <QByteArray>
#include <QObject>
#include <QVariant>
#include <QVariantList>

namespace engine {

// Calls and looks up methods by name through the meta-object (Q_INVOKABLE methods and slots),
// the way group broadcasts and scene descriptions reach game code.
enum class CallResult { Ok, NoMethod, BadArguments };

// Finds a method of that name whose parameter count equals args.size() and whose parameters the
// arguments convert to, and calls it. `result` (optional) receives its return value.
CallResult call_method(QObject* target, const QByteArray& method, const QVariantList& args,
                       QVariant* result = nullptr);
bool has_method(const QObject* target, const QByteArray& method);

}  // namespace engine
