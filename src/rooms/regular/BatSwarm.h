#pragma once
#include "rooms/Room.h"

namespace rooms {

// A swarm of bats: a hero who waves a torch is spared and gains experience, every other is bitten.
class BatSwarm : public Room {
    Q_OBJECT
    Q_PROPERTY(QStringList use_list MEMBER use_list CONSTANT)
public:
    static constexpr int XP = 3;
    static constexpr int USE_POINTS = 10;
    static constexpr int ROOM_POINTS = 3;
    const QStringList use_list{QStringLiteral("Torch")};

    BatSwarm();
    QList<QPointer<heroes::Hero>> torch;  // heroes that used a torch on this card

    engine::Task<> resolve_room() override;
    Q_INVOKABLE void _on_RightButton_pressed();
    Q_INVOKABLE bool on_Loot_use_target(engine::Node* loot);
    Q_INVOKABLE void use_Loot(engine::Node* loot);
    bool used_torch(const heroes::Hero* hero) const;

private:
    engine::Task<> act();
};

}  // namespace rooms
