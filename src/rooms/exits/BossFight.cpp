/*
 * Runs the last exit's fight through the installed hook or, without one, on a new combat screen
 * that is given the boss, started, awaited and then freed. The task carries no result, so the
 * caller reads the outcome from the heroes afterwards.
 */
#include "rooms/exits/BossFight.h"

#include <QPointer>

#include <QPointer>
#include "core/Global.h"
#include "engine/AudioPlayer.h"

#include "core/Global.h"
#include "engine/AudioPlayer.h"
#include "engine/Log.h"
#include "engine/SceneTree.h"
#include "heroes/Combat.h"
#include "rooms/exits/ExitCard.h"

namespace rooms {

namespace {
BossFight::Hook& hook() {
    static BossFight::Hook h;
    return h;
}
}  // namespace

// An empty hook brings back the real combat screen, since fight() tests the hook before calling
// it.
void BossFight::set_hook(Hook h) {
    hook() = std::move(h);
}

engine::Task<> BossFight::fight(ExitCard* exit, engine::Node* boss) {
    if (hook()) {
        co_await hook()(exit, boss);
        co_return;
    }
    core::Global* g = core::Global::of(exit);
    auto* combat = g ? qobject_cast<heroes::Combat*>(g->new_combat()) : nullptr;
    if (!combat) {
        engine::Log::error(
            QStringLiteral("%1: no game board to fight the boss on; the fight is skipped").arg(exit->title));
        co_return;
    }
    const QPointer<heroes::Combat> screen(combat);
    combat->add_boss(boss);
    // The map's own sound gives way to the boss's entrance.
    engine::Node* board =
        exit->get_tree() ? exit->get_tree()->root()->get_node_or_null(QStringLiteral("GameBoard")) : nullptr;
    if (auto* ambient = board ? qobject_cast<engine::AudioPlayer*>(
                                    board->get_node_or_null(QStringLiteral("DungeonMap/AmbientSound")))
                              : nullptr)
        ambient->stop();
    if (auto* roar =
            qobject_cast<engine::AudioPlayer*>(boss->get_node_or_null(QStringLiteral("EnterCombatSound"))))
        roar->play();
    // Taken before the fight starts, so the wait below needs nothing from the screen, which may be
    // gone by then.
    const engine::Event ended = combat->ended_event();
    combat->resolve_combat();
    // A lost fight never reports its end (the defeat screen has the game): the wait ends anyway.
    co_await engine::try_await(ended);
    // The guarded pointer is null if the screen was destroyed during the wait.
    if (screen) screen->queue_free();
}

}  // namespace rooms
