/*
 * Builds the world the loot tests play in. SetUp starts a run and makes the map room; start then
 * deals the party and puts up the board, the hero panel and the bar, ending with the first hero
 * active. LootWorld::SetUp does not call start, so a derived fixture calls it once the base SetUp
 * is through. CultistFight does so and then adds a combat and a monster.
 */
#include "loot/LootFixture.h"

#include <gtest/gtest.h>

#include "board/HeroTab.h"
#include "core/ScrollPopup.h"
#include "engine/SceneRegistry.h"
#include "frontend/Hints.h"
#include "scoring/PlayerData.h"
#include "support/RunInPlay.h"

namespace loot_fixture {

// The layer bit says what kind of target this is. The area's own mask is 0, so it looks for
// nothing itself: a card meets it when the card's mask shares the bit.
Target::Target(uint32_t bit) {
    set_size(QSizeF(300, 300));
    area_ = new engine::Area;
    area_->set_name(QStringLiteral("Area2D"));
    area_->set_rect(QRectF(0, 0, 300, 300));
    area_->set_collision_layer(bit);
    area_->set_collision_mask(0);
    add_child(area_);
}

Monster::Monster() : Target(core::UseBit::Monster) {}

// Dying is tested before group and title, so a test can make a monster refuse a card that would
// otherwise fit by setting that one flag.
bool Monster::on_Loot_use_target(engine::Node* loot) {
    if (dying || !loot) return false;
    return loot->is_in_group(QStringLiteral("target_Monster")) ||
           use_list.contains(loot->property("title").toString());
}

void LootWorld::SetUp() {
    World::SetUp();
    game = testing_support::start_run(root(), global);
    ASSERT_NE(game, nullptr);
    global->HINTS_ON = false;
    add<scoring::PlayerData>(global, "PlayerData");
    add<frontend::Hints>(global, "Hints");
    maproom = add<engine::Node>(game, "RoomA");
}

void LootWorld::TearDown() {
    global = nullptr;
    World::TearDown();
}

void LootWorld::start(const QStringList& ids) {
    for (const QString& id : ids) {
        heroes::Hero* h = testing_support::dealt_hero(game, id);
        ASSERT_NE(h, nullptr);
        testing_support::join_party(global, h);
        h->set_maproom(maproom);
        h->resting = true;
        party.append(h);
    }
    // Set directly while neither panel nor bar exists; activate(0) at the end makes the change
    // again once both can follow it.
    global->active_hero = 0;
    board = new core::GameBoard;
    board->set_name(QStringLiteral("GameBoard"));
    root()->add_child(board);
    // As in the game: the board stands before the global object, so the heroes' cards lie over it.
    root()->move_child(board, global->get_index());
    panel = qobject_cast<board::Heroes*>(engine::SceneRegistry::instance(QStringLiteral("GameBoard/Heroes")));
    ASSERT_NE(panel, nullptr);
    panel->set_position(QPointF(20, 20));
    board->add_child(panel);
    bar = qobject_cast<board::InventoryBar*>(engine::SceneRegistry::instance("GameBoard/InventoryBar"));
    ASSERT_NE(bar, nullptr);
    bar->fresh_run = false;
    bar->set_bar_width(1400);
    bar->set_position(QPointF(260, 820));
    board->add_child(bar);
    // Past the double-click time of the clock's start, so a first press is a single one.
    advance(1.0);
    activate(0);
}

Probe* LootWorld::probe(engine::Node* parent, const QString& title, const QStringList& groups,
                        const QString& type) {
    auto* card = new Probe;
    card->title = title;
    card->type = type;
    // A node name without the spaces: "Gem 1" becomes "Gem1".
    card->set_name(QString(title).remove(QLatin1Char(' ')));
    for (const QString& g : groups) card->add_to_group(g);
    parent->add_child(card);
    return card;
}

void LootWorld::activate(int h) {
    global->change_active_hero(h);
    advance(0.5);
}

void LootWorld::drag_to_tab(core::Card* card, int n) {
    card->set_scale(QPointF(0.2, 0.2));
    drag_onto(card, panel->tab(n));
}

void LootWorld::close_popups() {
    // Loops over a copy, because freeing a child changes the list it is taken from.
    for (engine::Node* c : std::vector<engine::Node*>(global->get_children()))
        if (c->inherits("core::ScrollPopup")) c->free();
}

void CultistFight::SetUp() {
    LootWorld::SetUp();
    start();
    combat = qobject_cast<heroes::Combat*>(engine::SceneRegistry::instance("Global/GUI/Combat"));
    ASSERT_NE(combat, nullptr);
    board->add_child(combat);
    monster = qobject_cast<heroes::Monster*>(engine::SceneRegistry::instance("Global/Monsters/Cultist"));
    ASSERT_NE(monster, nullptr);
    monster->set_position(QPointF(1400, 80));
    monster->set_scale(QPointF(0.45, 0.45));
    board->add_child(monster);
    // The fight is tied together from each side: the monster enters it, its Monsters list names
    // the monster, and the first hero is set to fight in it.
    monster->enter_combat(combat);
    combat->Monsters.append(monster.data());
    party[0]->set_fighting(combat);
}

void CultistFight::TearDown() {
    // A test may have freed the combat already, which the QPointer shows as null. Otherwise the
    // round is emptied while the world still stands.
    if (combat) combat->Round.clear();
    LootWorld::TearDown();
}

}  // namespace loot_fixture
