// Rooms fight through the combat screen: a fight of `count` monsters drawn from the level's decks.
#include <QPointer>

#include "core/Global.h"
#include "engine/Log.h"
#include "heroes/Combat.h"
#include "rooms/Room.h"

namespace heroes {

namespace {

// Completes with whether every monster fell, once the fight has reported its end. When the game is
// lost the fight never reports, and this step ends with the run instead (cancelled).
engine::Task<bool> room_fight(rooms::Room* room, int count, int mod) {
    core::Global* g = core::Global::of(room);
    auto* combat = g ? qobject_cast<Combat*>(g->new_combat()) : nullptr;
    if (!combat) {
        engine::Log::print(QStringLiteral("%1: no game board to fight on; the fight is skipped").arg(room->title));
        co_return false;
    }
    for (int i = 0; i < count; ++i) g->draw_monster(combat, mod);
    const QPointer<Combat> screen(combat);
    if (combat->monsters().isEmpty()) {
        engine::Log::print(QStringLiteral("%1: no monster left in the decks; the fight is skipped").arg(room->title));
        combat->queue_free();
        co_return false;
    }
    const engine::Event ended = combat->ended_event();
    combat->resolve_combat();
    co_await ended;
    const bool won = screen && screen->monsters().isEmpty();
    if (screen) screen->queue_free();
    co_return won;
}

const bool hooked = [] {
    rooms::Room::set_fight_hook(room_fight);
    return true;
}();

}  // namespace

}  // namespace heroes
