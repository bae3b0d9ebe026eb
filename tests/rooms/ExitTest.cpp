#include <gtest/gtest.h>

#include <string>

#include <QPointer>

#include "board/DungeonMap.h"
#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "core/Card.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/GameBoard.h"
#include "core/Global.h"
#include "core/GuiButton.h"
#include "core/ScrollPopup.h"
#include "engine/AudioServer.h"
#include "engine/Button.h"
#include "engine/SceneRegistry.h"
#include "frontend/ConfirmDialog.h"
#include "heroes/Combat.h"
#include "heroes/DamageToken.h"
#include "heroes/Dice.h"
#include "heroes/DieButton.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"
#include "loot/Loot.h"
#include "rooms/exits/BossFight.h"
#include "rooms/exits/LakeOfFire.h"
#include "rooms/exits/Stairs.h"
#include "scoring/GameScore.h"
#include "support/RunInPlay.h"
#include "support/World.h"

using engine::Node;
using heroes::Hero;
using rooms::ExitCard;

namespace {

// Boss fights decided by the test.
int fights = 0;
QPointer<Node> fought;
QList<QPointer<Hero>> losers;

engine::Task<> won_fight(ExitCard* exit, Node* boss) {
    (void)exit;
    ++fights;
    fought = boss;
    co_await engine::wait(0.5);
}

// Every hero falls; the first has finished dying, the others not yet.
engine::Task<> lost_fight(ExitCard* exit, Node* boss) {
    (void)exit;
    (void)boss;
    for (const QPointer<Hero>& h : losers)
        if (h) h->health = 0;
    if (!losers.isEmpty() && losers.first()) losers.first()->is_dead = true;
    co_await engine::next_frame();
}

class ExitWorld : public testing_support::World {
protected:
    void SetUp() override {
        World::SetUp();
        engine::AudioServer::get().reset();
        game = testing_support::start_run(root(), global);
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override {
        rooms::BossFight::set_hook({});
        engine::AudioServer::get().reset();
        World::TearDown();
    }

    QList<Hero*> make_party(const QStringList& ids) {
        QList<Hero*> out;
        for (const QString& id : ids) {
            Hero* h = testing_support::dealt_hero(game, id);
            testing_support::join_party(global, h);
            h->group = 0;
            out << h;
        }
        global->active_hero = 0;
        return out;
    }
    // The board with its map panel, the first level laid out.
    void start_board() {
        board = new core::GameBoard;
        panel = new board::DungeonMap;
        board->add_child(panel);
        root()->add_child(board);
        advance(0.5);
        ASSERT_NE(panel->get_map(), nullptr);
    }
    core::Deck* exits() const { return game->room_deck(QStringLiteral("Black")); }
    // Only this many exits left in the Black deck (the one drawn next included).
    void keep_exits(int n) {
        while (exits()->get_child_count() > n) exits()->get_child(0)->free();
    }
    void explore_all_red() {
        for (board::MapRoomBase* r : panel->get_map()->get_map_rooms())
            if (r->type == QLatin1String("Red")) r->explored = true;
    }
    // The active group enters the level's exit map room; waits until the exit card is ready.
    template <class E = ExitCard>
    E* reach_exit() {
        board::MapRoomBase* exit_room = panel->get_map()->exit();
        EXPECT_NE(exit_room, nullptr);
        panel->explore_maproom(exit_room);
        E* card = nullptr;
        EXPECT_TRUE(run_until([&] {
            for (Node* c : panel->get_children())
                if (auto* e = qobject_cast<E*>(c);
                    e && e->is_visible() && e->visit() > 0 && !e->is_busy && !e->is_leaving())
                    card = e;
            return card != nullptr;
        }));
        return card;
    }
    int level_score(int level) const {
        const engine::Value entries = game->game_score()->score.value("Level");
        return entries.contains(QStringLiteral("L%1").arg(level))
                   ? int(entries.value(QStringLiteral("L%1").arg(level)).to_int())
                   : -1;
    }
    int level_score_victory() const {
        return int(game->game_score()->score.value("Level").value("Victory").to_int());
    }
    int in_discard(const Node* n) const {
        int k = 0;
        for (Node* c : game->discard()->get_children())
            if (c == n) ++k;
        return k;
    }
    core::ScrollPopup* refusal(const Node* card) const {
        for (Node* c : card->get_children())
            if (auto* p = qobject_cast<core::ScrollPopup*>(c)) return p;
        return nullptr;
    }
    frontend::ConfirmDialog* dialog() {
        for (Node* c : root()->get_children())
            if (auto* d = qobject_cast<frontend::ConfirmDialog*>(c); d && !d->is_queued_for_deletion())
                return d;
        return nullptr;
    }
    void accept_d6(Hero* h, int face) {
        ASSERT_TRUE(run_until([&] { return heroes::HeroChecks::pending_d6(*h) != nullptr; }));
        heroes::Dice* die = heroes::HeroChecks::pending_d6(*h);
        die->die_roll = face;
        die->update_num(0);
        click(die->button("Accept"));
    }
    // Accepts every damage token the party is offered until none comes for a while.
    void accept_tokens(const QList<Hero*>& party) {
        for (int round = 0; round < 200; ++round) {
            advance(0.05);
            bool any = false;
            for (Hero* h : party)
                if (auto* t = h->get_taking_damage()) {
                    any = true;
                    if (auto* token = qobject_cast<heroes::DamageTokenBase*>(t)) token->_on_Damage_pressed();
                }
            if (!any && round > 40) return;
        }
    }
    loot::Loot* give_loot(Hero* hero, const QString& title, QPointF at, const QStringList& groups = {}) {
        auto* card = new loot::Loot;
        card->title = title;
        card->set_name(QString(title).remove(QLatin1Char(' ')));
        card->add_to_group(QStringLiteral("Loot"));
        for (const QString& gname : groups) card->add_to_group(gname);
        card->set_size(QSizeF(loot::Loot::CARD_WIDTH, loot::Loot::CARD_HEIGHT));
        card->set_scale(QPointF(0.2, 0.2));
        card->set_position(at);
        hero->inventory()->add_child(card);
        if (card->area2D()) card->area2D()->set_collision_mask(core::CardMask::IN_PLAY);
        return card;
    }
    // The exit card the Black deck deals next.
    template <class E>
    E* deal_next(const QString& path) {
        auto* e = qobject_cast<E*>(engine::SceneRegistry::instance(path));
        EXPECT_NE(e, nullptr);
        if (e) exits()->add_child(e);
        return e;
    }

    core::Global* global = nullptr;
    core::Game* game = nullptr;
    QPointer<core::GameBoard> board;
    board::DungeonMap* panel = nullptr;
};

// Five levels down the stairs: each descent clears its level (monster deck discarded, "L<n>" n²),
// spins the stairs to the next entrance and regroups the party there; the last exit starts the
// boss fight one level deeper, and a standing hero wins the game.
TEST_F(ExitWorld, FiveLevelsDownAndTheBossFightWon) {
    QList<Hero*> party = make_party({"Crusader", "Rogue"});
    start_board();
    fights = 0;
    rooms::BossFight::set_hook(&won_fight);
    auto* boss = add<core::Card>(game->boss_deck(), "Boss");
    for (int level = 1; level <= 5; ++level) {
        SCOPED_TRACE(level);
        add<core::Card>(game->monster_deck(level), "Goblin");
        add<core::Card>(game->monster_deck(level), "Rat");
        if (level == 5) explore_all_red();
        ExitCard* stairs = reach_exit();
        ASSERT_NE(stairs, nullptr);
        EXPECT_TRUE(stairs->right_button()->is_visible());
        EXPECT_TRUE(stairs->left_button()->is_visible());
        EXPECT_TRUE(stairs->is_in_group("trading"));
        const QPointF next_entrance = stairs->next_entrance_pos();
        click(stairs->right_button());
        if (level < 5) {
            ASSERT_TRUE(run_until([&] { return global->dungeon_level == level + 1; }));
            EXPECT_EQ(stairs->map_pos, next_entrance);
            ASSERT_TRUE(run_until([&] { return in_discard(stairs) == 1; }));
            board::MapRoomBase* entrance = panel->get_map()->entrance();
            for (Hero* h : party)
                EXPECT_EQ(h->get_maproom(), static_cast<Node*>(entrance)) << h->get_name().toStdString();
        } else {
            ASSERT_TRUE(run_until([&] { return root()->get_node_or_null("Win") != nullptr; }));
            EXPECT_EQ(global->dungeon_level, 6);
            EXPECT_TRUE(stairs->game_won());
            EXPECT_EQ(in_discard(stairs), 0) << "the last exit stays under the end screen";
            EXPECT_FALSE(stairs->is_in_group("trading"));
            EXPECT_EQ(prints().filter("You have won the game!").size(), 1);
        }
        EXPECT_EQ(level_score(level), level * level);
        EXPECT_EQ(game->monster_deck(level)->get_child_count(), 0);
    }
    // The five levels' entries, and the victory's own from the party flow.
    EXPECT_EQ(game->game_score()->get_score("Level"), 55 + level_score_victory());
    EXPECT_EQ(fights, 1);
    EXPECT_EQ(fought.data(), boss);
}

// A fight the party loses decides nothing at the exit: a hero still dying is waited for, and with
// nobody standing no victory follows.
TEST_F(ExitWorld, TheBossFightLostWaitsForTheDyingAndEndsWithoutVictory) {
    QList<Hero*> party = make_party({"Crusader", "Rogue"});
    keep_exits(1);
    start_board();
    explore_all_red();
    add<core::Card>(game->boss_deck(), "Boss");
    losers = {party[0], party[1]};
    rooms::BossFight::set_hook(&lost_fight);
    ExitCard* stairs = reach_exit();
    ASSERT_NE(stairs, nullptr);
    click(stairs->right_button());
    ASSERT_TRUE(run_until([&] { return stairs->boss_fight_started(); }));
    advance(1.0);
    EXPECT_FALSE(stairs->game_won());
    party[1]->is_dead = true;
    emit party[1]->hero_is_dead(party[1]);
    advance(1.0);
    EXPECT_FALSE(stairs->game_won());
    EXPECT_EQ(root()->get_node_or_null("Win"), nullptr);
}

// Without a boss in the game the last exit reports it and the game is won there.
TEST_F(ExitWorld, AMissingBossEndsTheGameAsWonAtTheLastExit) {
    make_party({"Crusader"});
    for (Node* b : std::vector<Node*>(game->boss_deck()->get_children())) b->free();
    keep_exits(1);
    start_board();
    explore_all_red();
    ExitCard* stairs = reach_exit();
    ASSERT_NE(stairs, nullptr);
    click(stairs->right_button());
    ASSERT_TRUE(run_until([&] { return root()->get_node_or_null("Win") != nullptr; }));
    EXPECT_EQ(take_errors().filter("BossMonsterDeck").size(), 1);
}

// On the last level an unexplored red map room refuses the regular and the 8A stairs and the 3B
// lake with the popup; the card stays on its map room untouched. The 7A stairs lead to the boss.
TEST_F(ExitWorld, TheRedRoomRuleOnTheLastLevel) {
    const std::vector<std::pair<QString, bool>> cards = {
        {"Global/Rooms/Stairs", true},
        {"Campaign/Dungeons/Dungeon8A/Stairs", true},
        {"Campaign/Dungeons/Dungeon3B/LakeOfFire", true},
        {"Campaign/Dungeons/Dungeon7A/Stairs", false},
    };
    make_party({"Crusader"});
    keep_exits(0);
    // No boss: the 7A stairs end the game at once.
    for (Node* b : std::vector<Node*>(game->boss_deck()->get_children())) b->free();
    for (const auto& [path, refused] : cards) {
        SCOPED_TRACE(path.toStdString());
        auto* card = deal_next<ExitCard>(path);
        ASSERT_NE(card, nullptr);
        if (!panel) start_board();
        add<core::Card>(game->monster_deck(global->dungeon_level), "Goblin");
        const int monsters = game->monster_deck(global->dungeon_level)->get_child_count();
        ASSERT_TRUE(panel->get_map()->any_maprooms_of("Red"));
        ExitCard* exit = reach_exit();
        ASSERT_EQ(exit, card);
        if (auto* lake = qobject_cast<rooms::LakeOfFire3B*>(exit); !lake) click(exit->right_button());
        if (refused) {
            ASSERT_TRUE(run_until([&] { return refusal(exit) != nullptr; }));
            EXPECT_EQ(refusal(exit)->get_text(), QLatin1String(ExitCard::RED_ROOMS_TEXT));
            advance(1.0);  // unrolled before it can be put away
            click(refusal(exit));
            ASSERT_TRUE(run_until([&] { return exit->left_event().fired(); }));
            advance(0.2);
            EXPECT_EQ(panel->get_map()->exit()->get_persistent(), exit);
            EXPECT_FALSE(panel->get_map()->exit()->explored);
            EXPECT_EQ(level_score(global->dungeon_level), -1);
            EXPECT_EQ(game->monster_deck(global->dungeon_level)->get_child_count(), monsters);
            EXPECT_FALSE(exit->boss_fight_started());
            // Taken away again for the next card of the table.
            panel->get_map()->exit()->set_persistent(nullptr);
            exit->free();
        } else {
            ASSERT_TRUE(run_until([&] { return exit->boss_fight_started(); }));
        }
    }
    EXPECT_EQ(take_errors().filter("BossMonsterDeck").size(), 1);
}

// Somebody left behind (another map room, or dead) brings the abandon question; a No leaves
// everything as it was with both buttons back, a Yes goes down. While it is open the stairs
// cannot be taken a second time.
TEST_F(ExitWorld, HeroesLeftBehindAreOnlyAbandonedWhenThePlayerSaysSo) {
    QList<Hero*> party = make_party({"Crusader", "Rogue"});
    start_board();
    party[1]->group = 1;  // stays at the entrance
    ExitCard* stairs = reach_exit();
    ASSERT_NE(stairs, nullptr);
    click(stairs->right_button());
    ASSERT_TRUE(run_until([&] { return dialog() != nullptr; }));
    EXPECT_EQ(dialog()->get_dialog_text(), QLatin1String(ExitCard::ABANDON_TEXT));
    EXPECT_FALSE(stairs->right_button()->is_visible());
    stairs->on_single_click();  // a click on the card asks nothing more
    advance(0.1);
    click(dialog()->cancel_button());
    advance(0.2);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(stairs->right_button()->is_visible());
    EXPECT_TRUE(stairs->left_button()->is_visible());
    EXPECT_EQ(global->dungeon_level, 1);
    EXPECT_EQ(level_score(1), -1);

    click(stairs->right_button());
    ASSERT_TRUE(run_until([&] { return dialog() != nullptr; }));
    click(dialog()->ok_button());
    ASSERT_TRUE(run_until([&] { return global->dungeon_level == 2; }));
    EXPECT_EQ(level_score(1), 1);
    EXPECT_EQ(level_score(2), -1);
    ASSERT_EQ(global->Heroes.size(), 1) << "the hero left behind is dropped";
    EXPECT_EQ(global->Heroes.first().data(), static_cast<Node*>(party[0]));
}

// Left with the left button, an exit stays on its map room; exploring that room again brings the
// same card back, and then it can be taken.
TEST_F(ExitWorld, AnExitLeftUntakenComesBackOnTheNextVisit) {
    make_party({"Crusader"});
    start_board();
    ExitCard* stairs = reach_exit();
    ASSERT_NE(stairs, nullptr);
    click(stairs->left_button());
    ASSERT_TRUE(run_until([&] { return stairs->left_event().fired(); }));
    advance(0.3);
    EXPECT_EQ(panel->get_map()->exit()->get_persistent(), stairs);
    EXPECT_EQ(in_discard(stairs), 0);
    ExitCard* again = reach_exit();
    EXPECT_EQ(again, stairs);
    click(again->right_button());
    ASSERT_TRUE(run_until([&] { return global->dungeon_level == 2; }));
}

// The 3B lake through the fire: the roll less one to the hero; any loot card that is no skill
// carries the party across without damage, a skill card is refused. Either way the skills used
// up on the level come back.
struct LakeCase {
    int face;      // 0: crossed with a card
    QString card;  // the card dropped on the lake
    int damage;
};

void PrintTo(const LakeCase& c, std::ostream* os) {
    *os << (c.card.isEmpty() ? "roll " + std::to_string(c.face) : c.card.toStdString());
}

class ExitLake : public ExitWorld, public ::testing::WithParamInterface<LakeCase> {};

TEST_P(ExitLake, TheExitLakeDealsTheRollLessOneAndTakesAnyCardButASkill) {
    const LakeCase c = GetParam();
    Hero* hero = make_party({"Crusader"})[0];
    hero->set_stat_max("health", 9);
    hero->health = 9;
    hero->xp = 0;
    auto* used_skill = add<core::Card>(game->discard(), "Sprint");
    used_skill->add_to_group("Skill");
    auto* lake = deal_next<rooms::LakeOfFire3B>("Campaign/Dungeons/Dungeon3B/LakeOfFire");
    start_board();
    ExitCard* exit = reach_exit();
    ASSERT_EQ(exit, lake);
    EXPECT_NE(lake->area2D()->get_collision_layer(), 0u);
    if (c.card.isEmpty()) {
        click(lake->right_button());
        accept_d6(hero, c.face);
        accept_tokens({hero});
    } else {
        loot::Loot* skill = give_loot(hero, "Dodge", QPointF(1500, 900), {"Skill"});
        EXPECT_FALSE(lake->on_Loot_use_target(skill));
        loot::Loot* card = give_loot(hero, c.card, QPointF(1700, 900));
        ASSERT_TRUE(lake->on_Loot_use_target(card));
        lake->use_Loot(card);
        advance(0.3);
        // While the carpet's wait runs, no second crossing may start.
        lake->_on_RightButton_pressed();
        EXPECT_FALSE(lake->on_Loot_use_target(give_loot(hero, "Rope", QPointF(1600, 900))));
        EXPECT_EQ(heroes::HeroChecks::pending_d6(*hero), nullptr);
    }
    ASSERT_TRUE(run_until([&] { return global->dungeon_level == 2; }));
    advance(1.0);
    EXPECT_EQ(global->dungeon_level, 2) << "one crossing, one descent";
    EXPECT_EQ(hero->health, 9 - c.damage);
    EXPECT_EQ(used_skill->get_parent(), hero->skills());
    const bool carpet = c.card == QLatin1String(rooms::LakeCrossing::FLYING_CARPET);
    EXPECT_EQ(hero->xp, carpet ? 3 : 0);
    EXPECT_EQ(game->game_score()->get_score("Item Use"), carpet ? 10 : 0);
    EXPECT_EQ(game->game_score()->get_score("Room"), carpet ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(Crossings, ExitLake,
                         ::testing::Values(LakeCase{1, {}, 0}, LakeCase{6, {}, 5},
                                           LakeCase{0, "Flying Carpet", 0}, LakeCase{0, "Torch", 0}),
                         // Named by what crosses, so that the test names stay the same from run to run.
                         [](const ::testing::TestParamInfo<LakeCase>& info) {
                             if (info.param.card.isEmpty()) return "Roll" + std::to_string(info.param.face);
                             std::string name = info.param.card.toStdString();
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace

namespace {

// Without a stand-in the last exit opens the combat screen with the boss at its boss place and
// waits for the fight's end; the heroes standing then win.
TEST_F(ExitWorld, TheLastExitFightsTheBossOnTheCombatScreen) {
    make_party({"Crusader"});
    keep_exits(1);
    start_board();
    explore_all_red();
    Node* boss = game->boss_deck()->top_card();
    ASSERT_NE(boss, nullptr);
    ExitCard* stairs = reach_exit();
    ASSERT_NE(stairs, nullptr);
    click(stairs->right_button());
    heroes::Combat* combat = nullptr;
    ASSERT_TRUE(run_until([&] {
        for (Node* c : board ? board->get_children() : std::vector<Node*>{})
            if (auto* k = qobject_cast<heroes::Combat*>(c)) combat = k;
        return combat != nullptr || !board;
    }));
    ASSERT_NE(combat, nullptr) << qPrintable(prints().join("\n")) << qPrintable(errors().join("\n"));
    EXPECT_EQ(boss->get_parent(), combat->boss_pos());
    EXPECT_EQ(combat->monsters().value(0), boss);
    EXPECT_EQ(global->dungeon_level, 2);
    advance(1.0);
    EXPECT_FALSE(stairs->game_won()) << "the exit waits for the fight";
    combat->end_combat();
    ASSERT_TRUE(run_until([&] { return root()->get_node_or_null("Win") != nullptr; }));
    EXPECT_TRUE(stairs->game_won());
}

}  // namespace
