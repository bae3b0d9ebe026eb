#pragma once
#include "rooms/Room.h"

namespace rooms {

// A training yard: each hero may give up one card (not a skill) to train and gain experience.
class CombatTraining : public Room {
    Q_OBJECT
public:
    CombatTraining();
    QList<QPointer<heroes::Hero>> heroes_done;  // heroes that have trained

    engine::Task<> resolve_room() override;
    Q_INVOKABLE bool on_Loot_use_target(engine::Node* loot);
    Q_INVOKABLE void use_Loot(engine::Node* loot);
    bool is_done(const heroes::Hero* hero) const;

private:
    engine::Task<> use(core::Card* card);
};

}  // namespace rooms
