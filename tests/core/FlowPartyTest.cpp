#include <gtest/gtest.h>

#include "core/Card.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/GuiButton.h"
#include "core/LootDeck.h"
#include "engine/CanvasItem.h"
#include "engine/SceneRegistry.h"
#include "frontend/ConfirmDialog.h"
#include "frontend/GameMenu.h"
#include "heroes/Hero.h"
#include "loot/Loot.h"
#include "scoring/GameScore.h"
#include "scoring/GameStats.h"
#include "support/RunInPlay.h"
#include "support/World.h"

namespace {

using heroes::Hero;

// Hears the party broadcasts.
class PartyListener : public engine::Node {
    Q_OBJECT
public:
    QList<int> active;
    int no_heroes = 0;
    QList<bool> heroes_updates;
    Q_INVOKABLE void _update_active_hero(int h) { active.append(h); }
    Q_INVOKABLE void _no_heroes() { ++no_heroes; }
    Q_INVOKABLE void _update_Heroes(bool v) { heroes_updates.append(v); }
};

// The profile's say on how many heroes may go.
class SlotsProfile : public engine::Node {
    Q_OBJECT
public:
    int max_slots = 4;
    Q_INVOKABLE int get_max_hero_slots() const { return max_slots; }
};

const QStringList IDS = {"Crusader", "Rogue", "Monk", "Sorceress"};

class FlowPartyTest : public testing_support::World {
protected:
    void SetUp() override {
        World::SetUp();
        game = testing_support::start_run(root(), global);
        ASSERT_NE(game, nullptr);
        listener = add<PartyListener>(root(), "Listener");
        for (const char* g : {"update_active_hero", "no_heroes", "update_Heroes"}) listener->add_to_group(g);
        for (const QString& id : IDS) heroes.append(testing_support::dealt_hero(game, id));
    }
    // The four heroes as the party, all resting (anyone may be selected), `active` leading.
    void form_party(int active = 0) {
        global->Heroes.clear();
        for (Hero* h : heroes) {
            h->resting = true;
            h->group = 0;
            h->health = 4;
            h->is_dead = false;
            testing_support::join_party(global, h);
        }
        global->active_hero = active;
    }
    void expect_numbered() {
        for (int i = 0; i < global->Heroes.size(); ++i)
            EXPECT_EQ(global->Heroes[i]->property("num").toInt(), i) << "at " << i;
    }
    loot::Loot* card(const QString& title, int value = 0, const QString& type = QStringLiteral("Equipment")) {
        auto* c = qobject_cast<loot::Loot*>(engine::SceneRegistry::instance(QStringLiteral("Global/Loot")));
        c->title = title;
        c->type = type;
        c->value = value;
        c->set_name(QString(title).remove(QLatin1Char(' ')));
        return c;
    }

    core::Global* global = nullptr;
    core::Game* game = nullptr;
    PartyListener* listener = nullptr;
    QList<Hero*> heroes;
};

TEST_F(FlowPartyTest, RemovingAnyHeroRenumbersAndKeepsOrHandsOnTheLead) {
    for (int removed = 0; removed < 4; ++removed) {
        for (const bool was_active : {true, false}) {
            SCOPED_TRACE(testing::Message() << "remove " << removed << (was_active ? " (active)" : ""));
            const int active = was_active ? removed : (removed + 2) % 4;
            form_party(active);
            listener->active.clear();
            Hero* gone = heroes[removed];
            // Leaving the lead, the next hero in party order takes it; otherwise the lead stays.
            Hero* lead = was_active ? heroes[(removed + 1) % 4] : heroes[active];
            global->remove_hero(gone);
            advance(0.05);
            ASSERT_EQ(global->Heroes.size(), 3);
            EXPECT_FALSE(global->Heroes.contains(gone));
            expect_numbered();
            EXPECT_EQ(global->Heroes.value(global->active_hero), lead);
            EXPECT_EQ(listener->active.value(0, -1), global->active_hero);
            EXPECT_EQ(listener->no_heroes, 0);
        }
    }
    // Down to nobody: only the last removal says so.
    form_party(1);
    for (Hero* h : heroes) global->remove_hero(h);
    EXPECT_TRUE(global->Heroes.isEmpty());
    EXPECT_EQ(global->active_hero, 0);
    EXPECT_EQ(listener->no_heroes, 1);
}

TEST_F(FlowPartyTest, RemovingTheLeadWhenNobodyCanBeSelectedFallsBackToALivingHero) {
    form_party(0);
    for (Hero* h : heroes) h->resting = false;
    heroes[1]->group = 1;  // another group, and the game is over: nobody is selectable
    heroes[2]->health = 0;
    global->game_over = true;
    global->remove_hero(heroes[0]);
    advance(0.05);
    ASSERT_EQ(global->Heroes.size(), 3);
    expect_numbered();
    EXPECT_EQ(global->Heroes.value(global->active_hero), heroes[1]);
}

TEST_F(FlowPartyTest, AddingAtTheLimitDropsTheFirstHeroesAndLeadsWithTheNewcomer) {
    Hero* newcomer = testing_support::dealt_hero(game, QStringLiteral("Aristocrat"));
    int added = 0;
    QObject::connect(global, &core::Global::hero_added, [&] { ++added; });
    const struct {
        int profile_slots;  // 0: no profile
        bool restrict;
        int before, after;
        QList<int> dropped;  // indexes of the party before
    } rows[] = {
        {0, true, 4, 4, {0}},       {0, true, 2, 3, {}},
        {2, true, 4, 2, {0, 1, 2}},  // above a lower limit: down to below it first
        {2, false, 4, 4, {0}},       // the tavern ignores the profile
        {1, true, 1, 1, {0}},
    };
    auto* profile = add<SlotsProfile>(global, "PlayerData");
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "slots " << r.profile_slots << " restrict " << r.restrict << " party " << r.before);
        if (r.profile_slots == 0)
            profile->set_name(QStringLiteral("NoProfile"));
        else
            profile->set_name(QStringLiteral("PlayerData"));
        profile->max_slots = r.profile_slots;
        form_party();
        while (global->Heroes.size() > r.before) global->Heroes.removeLast();
        added = 0;
        global->add_hero(newcomer, r.restrict);
        advance(0.05);
        EXPECT_EQ(global->Heroes.size(), r.after);
        EXPECT_EQ(global->Heroes.last(), newcomer);
        EXPECT_EQ(global->active_hero, r.after - 1);
        for (int d : r.dropped) EXPECT_FALSE(global->Heroes.contains(heroes[d])) << "hero " << d;
        expect_numbered();
        EXPECT_EQ(added, 1);
    }
    // Twice in the party it could not be numbered by its place.
    global->add_hero(newcomer);
    advance(0.05);
    EXPECT_EQ(global->Heroes.count(newcomer), 1);
    EXPECT_EQ(take_errors().filter(QStringLiteral("already in the party")).size(), 1);
}

TEST_F(FlowPartyTest, AFreshBoardDrawsFourAndPrunesTheRest) {
    const int dealt = game->hero_deck()->get_child_count();
    ASSERT_GT(dealt, 4);
    global->Heroes.clear();
    global->initialize_heroes();
    ASSERT_EQ(global->Heroes.size(), 4);
    expect_numbered();
    QList<engine::Node*> party;
    for (const auto& h : global->Heroes) party.append(h.data());
    global->initialize_heroes();  // only while the party is empty
    EXPECT_EQ(global->Heroes.size(), 4);
    global->prune_heroes();
    EXPECT_EQ(game->hero_deck()->get_child_count(), 4);
    for (engine::Node* h : party) EXPECT_EQ(h->get_parent(), game->hero_deck());
}

TEST_F(FlowPartyTest, OnlyTheHeroesOfTheLeadersMapRoomGoOn) {
    auto* room_a = add<engine::Node>(root(), "RoomA");
    auto* room_b = add<engine::Node>(root(), "RoomB");
    for (const bool lead_dead : {false, true}) {
        SCOPED_TRACE(lead_dead);
        form_party(2);
        for (Hero* h : heroes) {
            if (h->get_parent() != game->hero_deck()) {
                h->get_parent()->remove_child(h);
                game->hero_deck()->add_child(h);
            }
            if (h->mini()) h->mini()->show();
        }
        heroes[0]->set_maproom(room_a);
        heroes[1]->set_maproom(room_b);
        heroes[2]->set_maproom(room_a);
        heroes[3]->set_maproom(room_a);
        heroes[3]->health = lead_dead ? 4 : 0;  // dead heroes stay behind
        heroes[2]->health = lead_dead ? 0 : 4;
        loot::Loot* rope = card("Rope");
        heroes[1]->inventory()->add_child(rope);
        listener->heroes_updates.clear();
        global->remove_heroes_not_in_maproom();
        const QList<Hero*> staying =
            lead_dead ? QList<Hero*>{heroes[0], heroes[3]} : QList<Hero*>{heroes[0], heroes[2]};
        ASSERT_EQ(global->Heroes.size(), 2);
        for (int i = 0; i < 2; ++i) EXPECT_EQ(global->Heroes[i], staying[i]);
        expect_numbered();
        EXPECT_EQ(global->Heroes.value(global->active_hero), lead_dead ? heroes[0] : heroes[2]);
        EXPECT_EQ(heroes[1]->get_parent(), game->discard());
        EXPECT_EQ(rope->get_parent(), game->discard());
        if (heroes[1]->mini()) {
            EXPECT_FALSE(heroes[1]->mini()->is_visible());
        }
        EXPECT_EQ(listener->heroes_updates, QList<bool>{false});
    }
}

TEST_F(FlowPartyTest, LeavingHeroesBehindAsksFirst) {
    auto* room_a = add<engine::Node>(root(), "RoomA");
    form_party(0);
    for (Hero* h : heroes) h->set_maproom(room_a);
    auto dialog = [&] {
        for (engine::Node* c : root()->get_children())
            if (auto* d = qobject_cast<frontend::ConfirmDialog*>(c); d && !d->is_queued_for_deletion())
                return d;
        return static_cast<frontend::ConfirmDialog*>(nullptr);
    };
    // Everyone here: no question.
    engine::Task<bool> ask = global->check_abandon_confirmation();
    EXPECT_TRUE(ask.is_done());
    EXPECT_TRUE(ask.result());
    EXPECT_EQ(dialog(), nullptr);

    heroes[3]->health = 0;  // the fallen count as left behind
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        engine::Task<bool> asked = global->check_abandon_confirmation();
        advance(0.2);
        frontend::ConfirmDialog* d = dialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->get_dialog_text(), QStringLiteral("Abandon heroes left behind?"));
        EXPECT_FALSE(asked.is_done());
        click(yes ? d->ok_button() : d->cancel_button());
        ASSERT_TRUE(run_until([&] { return asked.is_done(); }));
        EXPECT_EQ(asked.result(), yes);
        EXPECT_EQ(global->Heroes.size(), 4);
        advance(0.5);
    }
}

TEST_F(FlowPartyTest, TheDifficultyGivesGearDaggersLuckAndVitality) {
    for (int d = 0; d <= 2; ++d) {
        SCOPED_TRACE(d);
        form_party();
        for (Hero* h : heroes) {
            h->luck = 1;
            h->vitality = 4;
            h->health = 4;
            h->set_stat_max(QStringLiteral("vitality"), 11);
            h->set_stat_max(QStringLiteral("health"), 4);
            for (engine::Node* c : std::vector<engine::Node*>(h->inventory()->get_children())) c->free();
        }
        // A gear name already taken: the new card must not clash with it.
        heroes[0]->inventory()->add_child(card(QStringLiteral("Camping Gear")));
        heroes[0]->inventory()->get_child(0)->set_name(QStringLiteral("CampingGear4"));
        for (engine::Node* c : std::vector<engine::Node*>(game->loot_deck()->get_children())) c->free();
        global->difficulty = d;
        global->adjust_difficulty();
        QStringList names;
        for (engine::Node* c : heroes[0]->inventory()->get_children()) names << c->get_name();
        const QStringList want = d == 0   ? QStringList{"CampingGear4"}
                                 : d == 1 ? QStringList{"CampingGear4", "CampingGear5"}
                                          : QStringList{"CampingGear4", "CampingGear5", "CampingGear6"};
        EXPECT_EQ(names, want);
        EXPECT_EQ(heroes[1]->inventory()->get_child_count(), 0);
        EXPECT_EQ(game->loot_deck()->get_child_count(), d);
        int daggers = 0;
        for (engine::Node* c : game->loot_deck()->get_children())
            if (c->property("title").toString() == QLatin1String("Dagger")) {
                ++daggers;
                EXPECT_FALSE(qobject_cast<engine::CanvasItem*>(c)->is_visible());
            }
        EXPECT_EQ(daggers, d);
        for (Hero* h : heroes) {
            EXPECT_EQ(h->luck, 1 + 2 * d);
            EXPECT_EQ(h->vitality, 4 + d);
            EXPECT_EQ(h->health, 4 + d);
            EXPECT_EQ(h->get_stat_max(QStringLiteral("vitality")), 11 + d);
            EXPECT_EQ(h->get_stat_max(QStringLiteral("health")), 4 + d);
        }
    }
}

TEST_F(FlowPartyTest, ANewGameResetsTheRunButKeepsTheCampaign) {
    form_party(2);
    global->dungeon_level = 4;
    global->dieError = 2.5;
    global->game_over = true;
    global->campaign = 3;
    global->initialized = true;
    global->DIFFICULTY = 1;
    global->sfx_queue << QStringLiteral("/root/x");
    global->new_game(false);
    EXPECT_EQ(global->Heroes.size(), 4);
    global->new_game();
    EXPECT_TRUE(global->Heroes.isEmpty());
    EXPECT_EQ(global->active_hero, 0);
    EXPECT_EQ(global->dungeon_level, 1);
    EXPECT_EQ(global->dieError, 0.0);
    EXPECT_FALSE(global->game_over);
    EXPECT_TRUE(global->sfx_queue.isEmpty());
    EXPECT_EQ(global->difficulty, 1);
    EXPECT_EQ(global->campaign, 3);
    EXPECT_TRUE(global->initialized);
}

TEST_F(FlowPartyTest, DrawnLootGoesToItsHeroWhoBecomesActiveAndIsCounted) {
    form_party(0);
    loot::Loot* rope = card(QStringLiteral("Rope"));
    game->loot_deck()->add_child(rope);
    engine::Task<> draw = global->draw_loot(heroes[2], rope);
    ASSERT_TRUE(run_until([&] { return draw.is_done(); }));
    EXPECT_EQ(global->active_hero, 2);
    EXPECT_EQ(rope->get_parent(), heroes[2]->inventory());
    const engine::Value& stats = game->game_stats()->data;
    EXPECT_EQ(stats.value("level")
                  .value(1)
                  .value("inventory")
                  .value("Rope")
                  .value("acquired")
                  .value("drawn")
                  .to_int(),
              1)
        << stats.to_text().toStdString();
}

TEST_F(FlowPartyTest, TheDebugLootKeyGivesACardOfTheKindAndWeaponsOfTheLeadersAbility) {
    form_party(0);
    const QString ability = heroes[0]->ability_order.value(0);
    ASSERT_FALSE(ability.isEmpty());
    // Only these weapons lie in the decks.
    for (engine::Node* deck :
         {static_cast<engine::Node*>(game->loot_deck()), static_cast<engine::Node*>(game->specialty_deck())})
        for (engine::Node* c : std::vector<engine::Node*>(deck->get_children()))
            if (c->is_in_group("Weapon")) c->free();
    loot::Loot* other = card(QStringLiteral("Wand"), 0, QStringLiteral("Weapon"));
    other->add_to_group(QStringLiteral("Weapon"));
    other->add_to_group(ability == QLatin1String("intellect") ? QStringLiteral("strength")
                                                              : QStringLiteral("intellect"));
    loot::Loot* fitting = card(QStringLiteral("Blade"), 0, QStringLiteral("Weapon"));
    fitting->add_to_group(QStringLiteral("Weapon"));
    fitting->add_to_group(ability);
    game->loot_deck()->add_child(other);
    game->specialty_deck()->add_child(fitting);
    global->add_loot(QStringLiteral("Weapon"));
    advance(0.1);
    EXPECT_EQ(fitting->get_parent(), heroes[0]->inventory());
    EXPECT_EQ(other->get_parent(), game->loot_deck());
    global->add_loot(QStringLiteral("Treasure"));  // none of that kind: nothing
    advance(0.1);
    EXPECT_EQ(heroes[0]->inventory()->get_child_count(), 1);
}

TEST_F(FlowPartyTest, SkippingLevelsMovesTheDecksOnAndPowersTheHeroesUp) {
    form_party();
    const struct {
        int to, black_cards;
        int maps_moved, black_moved, level;
    } rows[] = {
        {1, 3, 0, 0, 1},  // not later: nothing
        {3, 3, 1, 2, 2},
        {6, 3, 4, 2, 5},  // the exit deck keeps its last card: the end is reached
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.to);
        global->dungeon_level = 1;
        for (core::Deck* d : {game->map_deck(), game->room_deck("Black"), game->discard()})
            for (engine::Node* c : std::vector<engine::Node*>(d->get_children())) c->free();
        for (int i = 0; i < 5; ++i) game->map_deck()->add_child(card(QStringLiteral("Map%1").arg(i)));
        for (int i = 0; i < r.black_cards; ++i)
            game->room_deck("Black")->add_child(card(QStringLiteral("Exit%1").arg(i)));
        global->skip_to_level(r.to);
        EXPECT_EQ(game->map_deck()->get_child_count(), 5 - r.maps_moved);
        EXPECT_EQ(game->room_deck("Black")->get_child_count(), r.black_cards - r.black_moved);
        EXPECT_EQ(game->discard()->get_child_count(), r.maps_moved + r.black_moved);
        EXPECT_EQ(global->dungeon_level, r.level);
        advance(0.5);
    }
}

TEST_F(FlowPartyTest, AWonGameScoresItsVictoryAndFadesTheBoard) {
    form_party();
    const struct { int campaign, difficulty, victory; } rows[] = {{0, 0, 150}, {0, 1, 0}, {2, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.campaign << " " << r.difficulty);
        // Each row its own board; the victory screen of the row before goes (it frees the board
        // once it is fully shown).
        if (engine::Node* shown = root()->get_node_or_null(QStringLiteral("Win"))) shown->free();
        QPointer<engine::CanvasItem> board =
            qobject_cast<engine::CanvasItem*>(root()->get_node_or_null(QStringLiteral("GameBoard")));
        if (!board) board = add<engine::CanvasItem>(root(), "GameBoard");
        game->game_score()->clear();
        board->set_modulate(Qt::white);
        global->campaign = r.campaign;
        global->difficulty = r.difficulty;
        heroes[0]->vitality = 8 + r.difficulty;
        global->won_game();
        EXPECT_EQ(game->game_score()->get_score("Level"), r.victory);
        EXPECT_EQ(game->game_score()->get_score("Vitality"), 10);  // the end bonuses
        advance(1.1);
        EXPECT_TRUE(!board || board->get_modulate().alphaF() < 0.01);
    }
    EXPECT_EQ(prints().filter(QStringLiteral("You have won the game!")).size(), 3);
    // A campaign without its hub save cannot go back: it says so and records nothing.
    engine::Task<> after = global->on_ScorePanel_finished(true);
    ASSERT_TRUE(run_until([&] { return after.is_done(); }));
    EXPECT_TRUE(take_errors().contains(
        QStringLiteral("The campaign's hub save could not be restored; the quest's end is not recorded")));
    // A regular game goes on to the tavern; without one it goes where the tavern's click leads, to
    // the game menu, instead of leaving an empty screen with an error.
    global->campaign = 0;
    auto* menu = add<frontend::GameMenu>(global, "GameMenu");
    menu->set_visible(false);
    engine::Task<> regular = global->on_ScorePanel_finished(true);
    ASSERT_TRUE(run_until([&] { return regular.is_done(); }));
    EXPECT_TRUE(take_errors().isEmpty());
    EXPECT_TRUE(menu->is_visible());
}

TEST_F(FlowPartyTest, TheCampaignRecordComesFromTheRunsSlot) {
    EXPECT_EQ(global->get_campaign(), nullptr);  // a regular game
    auto* menu = add<engine::Node>(global, "CampaignMenu");
    auto* slot_list = add<engine::Node>(menu, "CampaignSlots");
    auto* slot = add<engine::Node>(slot_list, "Slot2");
    auto* record = add<engine::Node>(root(), "Record");
    slot->setProperty("campaign", QVariant::fromValue<QObject*>(record));
    global->campaign = 2;
    EXPECT_EQ(global->get_campaign(), record);
    global->campaign = 3;  // no such slot
    EXPECT_EQ(global->get_campaign(), nullptr);
}

}  // namespace

#include "FlowPartyTest.moc"
