#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "engine/Node.h"

namespace campaign {

// The quest data, "Campaign/DungeonDescriptions": one dictionary `info` from quest name ("0A",
// "3B", ...) to what the quest shows and who may enter it ("MaxHeroes", "HeroesAllowed").
class DungeonDescriptions : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(QVariantMap info READ get_info WRITE set_info)

public:
    static constexpr const char* SCENE = "Campaign/DungeonDescriptions";

    // The quest data as the game's data gives it (built once).
    static const QVariantMap& shared_info();

    // The most heroes that may enter (4 for a quest the data does not know).
    static int max_heroes(const QVariantMap& info, const QString& quest);
    // The hero titles allowed in; empty: any hero.
    static QStringList heroes_allowed(const QVariantMap& info, const QString& quest);
    // Whether a party of heroes with these titles may enter.
    static bool party_may_enter(const QVariantMap& info, const QString& quest, const QStringList& titles);

    QVariantMap get_info() const { return info; }
    void set_info(const QVariantMap& m);

    QVariantMap info;
};

}  // namespace campaign
