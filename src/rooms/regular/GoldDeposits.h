#pragma once
#include "rooms/Room.h"

namespace rooms {

// A seam of gold: the first hero in party order who carries a mining tool digs out one bag.
class GoldDeposits : public Room {
    Q_OBJECT
    Q_PROPERTY(QStringList use_list1 MEMBER use_list1 CONSTANT)
    Q_PROPERTY(QStringList use_list2 MEMBER use_list2 CONSTANT)
public:
    static constexpr double MINE_DELAY = 0.9;
    static constexpr double BLASTED_DELAY = 0.5;
    static constexpr double HORN_WAIT = 2.0;
    static constexpr int USE_POINTS = 5;
    static constexpr const char* BAG = "BagOfGold";
    static constexpr const char* BLASTED_SOUND = "mining2";
    const QStringList use_list1{QStringLiteral("Horn of Blasting")};
    const QStringList use_list2{QStringLiteral("Halberd"),         QStringLiteral("Pick Axe"),
                                QStringLiteral("Pick Axe Weapon"), QStringLiteral("Dwarf's War Hammer"),
                                QStringLiteral("Battle Axe"),      QStringLiteral("Horn of Blasting")};

    GoldDeposits();
    engine::Task<> resolve_room() override;
    Q_INVOKABLE void _on_RightButton_pressed();

private:
    engine::Task<> act();
};

}  // namespace rooms
