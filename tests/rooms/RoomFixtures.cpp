/*
 * A trap room with a strength check, and the world that room tests run in. The room's visit shows
 * its act button; a press runs the check, on_result pays or hurts the hero for each outcome it is
 * handed, and a completed check leaves the room. Counters record what happened, for tests to
 * compare. The world starts a run and builds a small board, and its helpers then deal heroes and
 * loot, flip a card in and press damage tokens.
 */
#include "rooms/RoomFixtures.h"

#include "core/Deck.h"
#include "engine/Button.h"
#include "engine/InputDispatcher.h"
#include "engine/SceneRegistry.h"
#include "heroes/Dice.h"
#include "heroes/HeroChecks.h"
#include "support/RunInPlay.h"

namespace room_fixtures {

TrapRoom::TrapRoom() {
    set_act_text(QStringLiteral("Search"));
    set_description(QStringLiteral("A tripwire across the floor. Each hero tests strength."));
}

engine::Task<> TrapRoom::resolve_room() {
    start_visit();
    set_drop_target(true);
    right_button()->set_visible(true);
    mark_ability(QStringLiteral("strength"));
    co_return;
}

void TrapRoom::_on_RightButton_pressed() {
    // A refused act ends here, so acts counts only presses that got through. The task is not
    // awaited: the handler returns while the checks go on.
    if (!begin_act()) return;
    act();
}

engine::Task<> TrapRoom::act() {
    ++acts;
    // The visit number is taken before the first wait, so a check that finishes after its visit
    // has ended does not leave the room a second time.
    const int v = visit();
    bool whole = false;
    if (whole_group) {
        const CheckOutcome out = co_await group_check(QStringLiteral("strength"), &TrapRoom::on_result);
        whole = out.hero != nullptr;
    } else {
        whole = co_await check_loop(QStringLiteral("strength"), &TrapRoom::on_result);
    }
    if (!whole || visit_over(v)) co_return;
    co_await _on_LeftButton_pressed();
}

// Handed to the checks as a plain function, hence the room argument; the unchecked cast holds only
// for a TrapRoom. The hero is noted before any wait, so heard keeps the order in which outcomes
// arrived.
engine::Task<> TrapRoom::on_result(rooms::Room* r, rooms::Room::CheckOutcome out) {
    auto* self = static_cast<TrapRoom*>(r);
    self->heard.append(out.hero);
    if (out.passed) {
        ++self->passes;
        co_await self->give_xp(out.hero, 1, true, 10);
    } else {
        ++self->fails;
        co_await self->room_damage(out.hero);
    }
}

bool TrapRoom::on_Loot_use_target(engine::Node* loot) {
    auto* card = qobject_cast<core::Card*>(loot);
    return takes_loot_now() && card && card->title == QLatin1String("Rope");
}

void TrapRoom::use_Loot(engine::Node* loot) {
    use(qobject_cast<core::Card*>(loot));
}

engine::Task<> TrapRoom::use(core::Card* card) {
    // Only a use that went through is counted and forces the pass.
    const bool ok = co_await item_use(card, 5, true, 0.4, 0.4);
    if (!ok) co_return;
    ++uses;
    forced_pass();
}

void RoomWorld::SetUp() {
    World::SetUp();
    game = testing_support::start_run(root(), global);
    ASSERT_NE(game, nullptr);
    board = add<engine::CanvasItem>(root(), "GameBoard");
    panel = add<engine::CanvasItem>(board, "DungeonMap");
    panel->set_scale(QPointF(0.6, 0.6));
    auto* map = add<engine::CanvasItem>(panel, "Map");
    map->set_visible(false);
}

void RoomWorld::TearDown() {
    // The hook belongs to the class, not to one room, so it would outlast this test and reach the
    // next.
    rooms::Room::set_fight_hook({});
    global = nullptr;
    game = nullptr;
    World::TearDown();
}

QList<heroes::Hero*> RoomWorld::make_party(const QStringList& ids) {
    QList<heroes::Hero*> party;
    // An id with no dealt hero is skipped, so positions can shift: if the first of two is missing,
    // party[0] is the second.
    global->Heroes.clear();
    for (const QString& id : ids) {
        heroes::Hero* h = testing_support::dealt_hero(game, id);
        if (!h) continue;
        testing_support::join_party(global, h);
        h->group = 0;  // one group: they walk together
        party.append(h);
    }
    global->active_hero = 0;
    return party;
}

loot::Loot* RoomWorld::give_loot(heroes::Hero* hero, const QString& title, QPointF at) {
    auto* card = new loot::Loot;
    card->title = title;
    card->set_name(QString(title).remove(QLatin1Char(' ')));
    card->add_to_group(QStringLiteral("Loot"));
    card->set_size(QSizeF(loot::Loot::CARD_WIDTH, loot::Loot::CARD_HEIGHT));
    card->set_scale(QPointF(0.2, 0.2));
    card->set_position(at);
    // Lies on the board where the inventory bar would show it.
    hero->inventory()->add_child(card);
    if (card->area2D()) card->area2D()->set_collision_mask(core::CardMask::IN_PLAY);
    return card;
}

void RoomWorld::enter(rooms::Room* room) {
    room->set_visible(true);
    // The flip must finish before the visit starts, and its task is held here until then.
    const engine::Task<> flip = room->explore_flip(QPointF(300, 300), QPointF(100, 40));
    EXPECT_TRUE(run_until([&] { return !flip.is_pending(); }));
    room->resolve_room();
    advance(0.1);
}

void RoomWorld::accept_damage(heroes::Hero* hero) {
    // A failed assertion returns from this helper only; the calling test runs on.
    ASSERT_TRUE(run_until([&] { return hero->get_taking_damage() != nullptr; }))
        << hero->get_name().toStdString();
    auto* token = qobject_cast<engine::CanvasItem*>(hero->get_taking_damage());
    ASSERT_NE(token, nullptr);
    ASSERT_TRUE(run_until([&] { return token->is_visible_in_tree(); }));
    // The party here is not laid out on a whole board: a token the hero panel covers is pressed
    // by its own handler, as its button would.
    if (input().hit_test(center_of(token)) == token)
        click(token);
    else
        token->call("_on_Damage_pressed");
    advance(0.3);
}

int RoomWorld::in_discard(const engine::Node* card) const {
    int n = 0;
    for (engine::Node* c : game->discard()->get_children())
        if (c == card) ++n;
    return n;
}

}  // namespace room_fixtures
