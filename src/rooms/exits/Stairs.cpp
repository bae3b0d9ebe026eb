/*
 * Takes the party down once the player has confirmed leaving heroes behind. The right button
 * starts take_stairs, which asks the question, checks the red-room rule and then hands over to
 * take_exit of the base class. Subclasses change single steps through uses_red_rule and
 * before_descent.
 */
#include "rooms/exits/Stairs.h"

#include "core/Card.h"
#include "core/Global.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"

namespace rooms {

GLOAM_REGISTER_CLASS(Stairs);
// One class serves both scene paths; the two quest variants have their own.
GLOAM_REGISTER_SCENE("Campaign/Dungeons/Dungeon9A/Stairs", Stairs);
GLOAM_REGISTER_SCENE("Global/Rooms/Stairs", Stairs);
GLOAM_REGISTER_CLASS(Stairs7A);
GLOAM_REGISTER_SCENE("Campaign/Dungeons/Dungeon7A/Stairs", Stairs7A);
GLOAM_REGISTER_CLASS(Stairs8A);
GLOAM_REGISTER_SCENE("Campaign/Dungeons/Dungeon8A/Stairs", Stairs8A);

Stairs::Stairs() {
    set_act_text(QStringLiteral("Descend"));
}

engine::Task<> Stairs::resolve_room() {
    start_visit();
    asking_ = false;
    play_sounds();
    // The stairs take no loot.
    set_drop_target(false);
    left_button()->set_visible(true);
    right_button()->set_visible(true);
    co_return;
}

void Stairs::_on_RightButton_pressed() {
    take_stairs();
}

engine::Task<> Stairs::take_stairs() {
    const int v = visit();
    // The visible right button doubles as the permission to act: it is hidden while the question
    // is open and after a confirmed answer.
    if (asking_ || visit_over(v) || !right_button()->is_visible()) co_return;
    asking_ = true;
    const QPointer<Stairs> self(this);
    // Nothing else may start while the question is open.
    left_button()->set_visible(false);
    right_button()->set_visible(false);
    const bool confirmed = co_await abandon_confirmed();
    if (!self) co_return;
    asking_ = false;
    // The visit may have ended while the question was open, and the buttons must not come back
    // then.
    if (visit_over(v)) co_return;
    if (!confirmed) {
        left_button()->set_visible(true);
        right_button()->set_visible(true);
        co_return;
    }
    stop_sounds();
    // The rule is checked only after the answer. Where uses_red_rule is false, red_rooms_refuse is
    // not even called.
    if (uses_red_rule() && red_rooms_refuse()) {
        co_await refuse_descent();
        co_return;
    }
    co_await take_exit();
}

engine::Task<> Stairs8A::before_descent() {
    core::Global* g = core::Global::of(this);
    auto* hero = g ? qobject_cast<heroes::Hero*>(g->Heroes.value(g->active_hero).data()) : nullptr;
    auto* card = qobject_cast<core::Card*>(engine::SceneRegistry::instance(QLatin1String(CRYSTAL_BALL)));
    // A missing card or hero is logged and does not stop the descent. A card without a hero is
    // freed here, as it has not been added to the tree yet.
    if (!card || !hero) {
        engine::Log::error(QStringLiteral("%1: no %2 to find; the descent goes on without it")
                               .arg(title, QLatin1String(CRYSTAL_BALL)));
        if (card) card->free();
        co_return;
    }
    add_child(card);
    engine::Log::print(hero->get_name() + QStringLiteral(" found ") + card->title);
    // The descent goes on once the card lies in the hero's inventory.
    co_await g->draw_loot(hero, card);
}

}  // namespace rooms
