/*
 * Answers who may enter a quest from a dictionary keyed by quest name. shared_info builds the
 * registered scene once, copies its dictionary and frees the node; the static checks take any such
 * dictionary, and party_may_enter combines the other two.
 */
#include "campaign/DungeonDescriptions.h"

#include <algorithm>

#include "campaign/Campaign.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"

namespace campaign {

GLOAM_REGISTER_CLASS(DungeonDescriptions);
GLOAM_REGISTER_SCENE("Campaign/DungeonDescriptions", DungeonDescriptions);

namespace {
constexpr int PARTY_LIMIT = 4;
}

void DungeonDescriptions::set_info(const QVariantMap& m) {
    info = plain_variant(m).toMap();
}

const QVariantMap& DungeonDescriptions::shared_info() {
    // The lambda runs on the first call only; a failed build is kept as an empty dictionary and
    // not tried again.
    static const QVariantMap info = [] {
        engine::Node* n = engine::SceneRegistry::instance(QLatin1String(SCENE));
        auto* d = qobject_cast<DungeonDescriptions*>(n);
        if (!d)
            engine::Log::error(
                QStringLiteral("The quest data %1 could not be built").arg(QLatin1String(SCENE)));
        const QVariantMap out = d ? d->info : QVariantMap();
        if (n) n->free();
        return out;
    }();
    return info;
}

int DungeonDescriptions::max_heroes(const QVariantMap& info, const QString& quest) {
    const QVariant v = info.value(quest).toMap().value(QStringLiteral("MaxHeroes"));
    // A stored 0 becomes 1 and a 6 becomes 4; a missing entry gives 4.
    return v.isValid() ? std::clamp(v.toInt(), 1, PARTY_LIMIT) : PARTY_LIMIT;
}

QStringList DungeonDescriptions::heroes_allowed(const QVariantMap& info, const QString& quest) {
    return info.value(quest).toMap().value(QStringLiteral("HeroesAllowed")).toStringList();
}

bool DungeonDescriptions::party_may_enter(const QVariantMap& info, const QString& quest,
                                          const QStringList& titles) {
    if (titles.size() > max_heroes(info, quest)) return false;
    const QStringList allowed = heroes_allowed(info, quest);
    if (allowed.isEmpty()) return true;
    // One title outside the list turns the whole party away.
    for (const QString& t : titles)
        if (!allowed.contains(t)) return false;
    return true;
}

}  // namespace campaign
