#pragma once
// A run with a board and a party for room cards, and a room script made of the base's steps.
#include <QList>
#include <QStringList>

#include "core/Game.h"
#include "core/Global.h"
#include "heroes/Hero.h"
#include "loot/Loot.h"
#include "rooms/Room.h"
#include "support/World.h"

namespace room_fixtures {

// A trap room: each hero of the group checks strength, a pass gives 1 experience (once per hero),
// a failure room damage. A "Rope" used on it forces the pending check to pass.
class TrapRoom : public rooms::Room {
    Q_OBJECT
public:
    TrapRoom();
    engine::Task<> resolve_room() override;
    Q_INVOKABLE void _on_RightButton_pressed();
    Q_INVOKABLE bool on_Loot_use_target(engine::Node* loot);
    Q_INVOKABLE void use_Loot(engine::Node* loot);

    bool whole_group = false;    // one check by the active hero for everyone
    QList<heroes::Hero*> heard;  // who heard each outcome, in order
    int acts = 0;                // acts begun
    int uses = 0;                // item uses that ran to their end
    int passes = 0, fails = 0;

private:
    engine::Task<> act();
    static engine::Task<> on_result(rooms::Room* r, rooms::Room::CheckOutcome out);
    engine::Task<> use(core::Card* card);
};

class RoomWorld : public testing_support::World {
protected:
    void SetUp() override;
    void TearDown() override;

    QList<heroes::Hero*> make_party(const QStringList& ids);
    loot::Loot* give_loot(heroes::Hero* hero, const QString& title, QPointF at);
    // A room card shown under the board, as the map panel lays it out, counting its signals.
    template <class R>
    R* make_room(const QString& name) {
        auto* r = new R;
        r->set_name(name);
        r->title = name;
        r->type = QStringLiteral("Red");
        panel->add_child(r);
        QObject::connect(r, &rooms::Room::on_Room_resolved, r, [this] { ++resolved; });
        return r;
    }
    // The map panel's side of a visit: flip in, hand over, and let the encounter run.
    void enter(rooms::Room* room);
    int in_discard(const engine::Node* card) const;
    // Waits for the hero's pending damage token and presses it.
    void accept_damage(heroes::Hero* hero);

    core::Global* global = nullptr;
    core::Game* game = nullptr;
    engine::CanvasItem* board = nullptr;
    engine::CanvasItem* panel = nullptr;
    int resolved = 0;
};

}  // namespace room_fixtures
