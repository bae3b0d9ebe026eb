/*
 * A null node or an absent method is logged and gives nullopt, while a call that was made gives
 * its QVariant, so even an invalid result can be told from no call.
 */
#include "frontend/Calls.h"

#include "engine/Log.h"
#include "engine/Node.h"

namespace frontend {

std::optional<QVariant> call_or_say(engine::Node* node, const QByteArray& method, const QVariantList& args,
                                    const QString& who) {
    if (!node || !node->has_method(method)) {
        engine::Log::warn(QStringLiteral("%1: %2 has no %3 in this build; nothing done")
                              .arg(who, node ? node->get_path() : QStringLiteral("(missing node)"),
                                   QString::fromLatin1(method)));
        return std::nullopt;
    }
    return node->call(method, args);
}

}  // namespace frontend
