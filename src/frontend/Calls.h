#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace engine {
class Node;
}

namespace frontend {

// Calls a method by name on a node that a later part of the game provides. When the node or the
// method is missing, says so in one line naming who asked for what, and returns nothing.
std::optional<QVariant> call_or_say(engine::Node* node, const QByteArray& method, const QVariantList& args,
                                    const QString& who);

}  // namespace frontend
