/*
 * Runs two lake rooms on one shared set of crossing steps. The act button starts the fire, and a
 * loot card starts the carpet or the toll; both set crossing_ before their coroutine begins, so a
 * second request in the same visit is turned away. The exit lake then returns used skills and
 * takes the exit, while the other lake leaves through the left button's handler although that
 * button is hidden. A room or hero can be destroyed during an await, so both are held by QPointer
 * and tested again afterwards.
 */
#include "rooms/exits/LakeOfFire.h"

#include "board/MapCard.h"
#include "core/Card.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/Area.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"
#include "scoring/GameScore.h"

namespace rooms {

GLOAM_REGISTER_CLASS(LakeOfFire3B);
GLOAM_REGISTER_SCENE("Campaign/Dungeons/Dungeon3B/LakeOfFire", LakeOfFire3B);
GLOAM_REGISTER_CLASS(LakeOfFire9A);
GLOAM_REGISTER_SCENE("Campaign/Dungeons/Dungeon9A/LakeOfFire", LakeOfFire9A);

namespace {

// Looks up active_hero in Heroes. The result is null without a Global, without an entry under that
// number or when the entry is no Hero, so callers must test it.
heroes::Hero* active_of(const engine::Node* n) {
    core::Global* g = core::Global::of(n);
    return g ? qobject_cast<heroes::Hero*>(g->Heroes.value(g->active_hero).data()) : nullptr;
}

// Prefers change_active_hero where Global has that method and otherwise sets the number directly.
// A null hero changes nothing.
void activate(const engine::Node* n, heroes::Hero* hero) {
    core::Global* g = core::Global::of(n);
    if (!g || !hero) return;
    if (g->has_method("change_active_hero"))
        g->call("change_active_hero", {hero->num});
    else
        g->active_hero = hero->num;
}

bool game_over(const engine::Node* n) {
    const core::Global* g = core::Global::of(n);
    return g && g->game_over;
}

}  // namespace

// ---- The crossing ----

bool LakeCrossing::accepts(const Room* lake, const engine::Node* loot) {
    auto* card = qobject_cast<const core::Card*>(loot);
    return lake->takes_loot_now() && card && card->is_in_group(QStringLiteral("Loot")) &&
           !card->is_in_group(QStringLiteral("Skill"));
}

// Works on a lake that lacks either button. Calling it again changes nothing, which lets
// _cross_lake repeat it in case it is entered directly.
void LakeCrossing::close_ways(Room* lake) {
    if (engine::Button* b = lake->left_button()) b->set_visible(false);
    if (engine::Button* b = lake->right_button()) b->set_visible(false);
    lake->set_drop_target(false);
}

// Rolls once for the whole group. With `less` 1 a roll of 4 deals 3 to each hero and a roll of 1
// deals nothing; with `less` 0 the damage runs from 1 to 6. If the lake or the rolling hero
// vanishes midway the function ends early, so the returned number does not prove that every hero
// was hurt.
engine::Task<int> LakeCrossing::through_fire(Room* lake, int less) {
    const QPointer<Room> self(lake);
    heroes::Hero* first = active_of(lake);
    if (!first) co_return 0;
    const QPointer<heroes::Hero> first_hero(first);
    auto roll = std::make_shared<QVariantList>();
    co_await heroes::HeroChecks::roll_d6(*first, roll);
    if (!self) co_return 0;
    // The last value in the list is the one that counts. An empty list is read as a 1, which means
    // 0 damage at the exit lake and 1 at the other.
    const int face = roll->isEmpty() ? 1 : roll->back().toInt();
    const int damage = std::max(0, face - less);
    if (damage == 0 || !first_hero) co_return damage;
    // Copied as guarded pointers, because the loop waits between heroes and one of them may be
    // gone before its turn.
    QList<QPointer<heroes::Hero>> group;
    for (heroes::Hero* h : first_hero->heroes_in_group()) group.append(h);
    // One after another: each hero's damage is accepted before the next is dealt.
    for (const QPointer<heroes::Hero>& h : group) {
        co_await engine::next_frame();
        if (!self) co_return damage;
        // Heroes who died since the copy was made are passed over, and after a game over nobody
        // else is hurt.
        if (!h || h->health <= 0 || game_over(lake)) continue;
        activate(lake, h.data());
        co_await h->take_damage(damage, false);
        if (!self) co_return damage;
    }
    // The loop leaves the last hero it dealt damage to active. A surviving roller becomes active
    // again, which also decides whose skills _cross_lake refills.
    if (first_hero && first_hero->health > 0) activate(lake, first_hero.data());
    co_return damage;
}

engine::Task<> LakeCrossing::fly_across(Room* lake, core::Card* carpet, bool uniquify) {
    const QPointer<Room> self(lake);
    // The user is fixed before the wait, so the experience goes to the hero who played the carpet
    // even if another becomes active meanwhile.
    heroes::Hero* hero = active_of(lake);
    const QPointer<heroes::Hero> user(hero);
    const QString room_title = lake->title;
    co_await carpet->use_Default(true, 0.0, CARPET_WAIT);
    if (!self) co_return;
    if (user) {
        co_await user->modify_stat(QStringLiteral("xp"), CARPET_XP);
        if (!self) co_return;
        engine::Log::print(user->get_name() +
                           QStringLiteral(" used Flying Carpet to cross Lake of Fire and gained 3 xp"));
    }
    core::Global* g = core::Global::of(lake);
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    // Scoring needs a Game with a score but not the user, so it still happens when that hero is
    // gone. The entries are worth 10 and 3 points.
    if (auto* score = game ? game->game_score() : nullptr) {
        score->add_to_score(QStringLiteral("Item Use"),
                            QLatin1String(FLYING_CARPET) + QStringLiteral(" on ") + room_title,
                            CARPET_ITEM_POINTS, uniquify);
        score->add_to_score(QStringLiteral("Room"), room_title, CARPET_ROOM_POINTS, uniquify);
    }
    lake->persistent = false;
}

engine::Task<> LakeCrossing::pay_toll(Room* lake, core::Card* card) {
    (void)lake;
    co_await card->use_Default(false);
}

// ---- Quest 3B: the exit lake ----

LakeOfFire3B::LakeOfFire3B() {
    set_act_text(QStringLiteral("Cross"));
}

// Refuses the exit without a map card, or on the last level while a red map room is unexplored. On
// earlier levels the red rooms are only recorded in red_rooms_explored and do not block. A refusal
// returns before the drop target is enabled.
engine::Task<> LakeOfFire3B::resolve_room() {
    const int v = start_visit();
    crossing_ = false;
    play_sounds();
    map = current_map();
    last_level = on_last_level();
    auto* card = qobject_cast<board::MapCard*>(map.data());
    // Without a MapCard to ask, the flag is true; a missing map is caught by its own test below.
    red_rooms_explored = !card || !card->any_maprooms_of(QStringLiteral("Red"));
    if (!map || (last_level && !red_rooms_explored)) {
        left_button()->set_visible(false);
        co_await refuse_descent();
        co_return;
    }
    if (visit_over(v)) co_return;
    set_drop_target(true);
    left_button()->set_visible(true);
    right_button()->set_visible(true);
}

void LakeOfFire3B::_on_RightButton_pressed() {
    if (crossing_ || is_leaving() || visit() == 0) return;
    // Set before fire() starts, because the coroutine hands control back while it waits and
    // another press could arrive then.
    crossing_ = true;
    fire();
}

engine::Task<> LakeOfFire3B::fire() {
    LakeCrossing::close_ways(this);
    const QPointer<LakeOfFire3B> self(this);
    co_await LakeCrossing::through_fire(this, 1);
    if (!self) co_return;
    co_await _cross_lake();
}

bool LakeOfFire3B::on_Loot_use_target(engine::Node* loot) {
    return !crossing_ && LakeCrossing::accepts(this, loot);
}

void LakeOfFire3B::use_Loot(engine::Node* loot) {
    auto* card = qobject_cast<core::Card*>(loot);
    // Asked again here, since this method can be invoked without on_Loot_use_target being called
    // first.
    if (!card || !on_Loot_use_target(card)) return;
    crossing_ = true;
    use(card);
}

engine::Task<> LakeOfFire3B::use(core::Card* card) {
    LakeCrossing::close_ways(this);
    const QPointer<LakeOfFire3B> self(this);
    if (card->title == QLatin1String(LakeCrossing::FLYING_CARPET)) {
        co_await LakeCrossing::fly_across(this, card, true);
    } else {
        co_await LakeCrossing::pay_toll(this, card);
    }
    if (!self) co_return;
    co_await _cross_lake();
}

// All three ways across end here. If the fire ended the game, the sounds still stop but no exit is
// taken.
engine::Task<> LakeOfFire3B::_cross_lake() {
    LakeCrossing::close_ways(this);
    stop_sounds();
    if (game_over(this)) co_return;
    core::Global* g = core::Global::of(this);
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    // The loop below runs over a copy of the child list, because move_node takes cards out of the
    // discard pile while it goes on. A non-null game implies a non-null g.
    heroes::Hero* hero = active_of(this);
    // Skills used up on this level come back to the hero who crossed.
    if (game && game->discard() && hero && hero->skills())
        for (engine::Node* c : std::vector<engine::Node*>(game->discard()->get_children()))
            if (c->is_in_group(QStringLiteral("Skill"))) g->move_node(c, hero->skills());
    // Comes last, so the skills are back in hand before a descent or boss fight begins.
    co_await take_exit();
}

// ---- Quest 9A: the lake in the way ----

LakeOfFire9A::LakeOfFire9A() {
    type = QStringLiteral("Red");
    set_act_text(QStringLiteral("Cross"));
}

engine::Task<> LakeOfFire9A::resolve_room() {
    start_visit();
    crossing_ = false;
    if (auto* s = enter_sound()) s->play();
    if (auto* s = ambient_sound()) s->play();
    set_drop_target(true);
    // No way back: only across.
    left_button()->set_visible(false);
    right_button()->set_visible(true);
    co_return;
}

void LakeOfFire9A::_on_RightButton_pressed() {
    if (crossing_ || is_leaving() || visit() == 0) return;
    crossing_ = true;
    fire();
}

engine::Task<> LakeOfFire9A::fire() {
    LakeCrossing::close_ways(this);
    const QPointer<LakeOfFire9A> self(this);
    // Nothing is taken off the roll here, so even a 1 hurts. After a game over the room is not
    // left.
    co_await LakeCrossing::through_fire(this, 0);
    if (!self || game_over(this)) co_return;
    co_await _on_LeftButton_pressed();
}

bool LakeOfFire9A::on_Loot_use_target(engine::Node* loot) {
    return !crossing_ && LakeCrossing::accepts(this, loot);
}

void LakeOfFire9A::use_Loot(engine::Node* loot) {
    auto* card = qobject_cast<core::Card*>(loot);
    if (!card || !on_Loot_use_target(card)) return;
    crossing_ = true;
    use(card);
}

engine::Task<> LakeOfFire9A::use(core::Card* card) {
    LakeCrossing::close_ways(this);
    const QPointer<LakeOfFire9A> self(this);
    if (card->title == QLatin1String(LakeCrossing::FLYING_CARPET)) {
        // Passes false where the exit lake passes true, so score entries of the same name are
        // replaced instead of added.
        co_await LakeCrossing::fly_across(this, card, false);
    } else {
        co_await LakeCrossing::pay_toll(this, card);
    }
    if (!self) co_return;
    co_await _on_LeftButton_pressed();
}

// Leaves without a roll or a toll. Setting crossing_ first keeps the button and loot cards from
// starting a crossing while the room is being left.
void LakeOfFire9A::on_Bypassed() {
    if (visit() == 0 || is_leaving()) return;
    crossing_ = true;
    _on_LeftButton_pressed();
}

}  // namespace rooms
