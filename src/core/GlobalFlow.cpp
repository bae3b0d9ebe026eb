// The party and the flow of a run: forming and pruning the party, dealing loot, the difficulty,
// winning, and entering and leaving campaign quests.
#include <algorithm>

#include "board/DungeonMap.h"
#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "core/Card.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/LootDeck.h"
#include "core/Party.h"
#include "engine/AudioPlayer.h"
#include "engine/CanvasItem.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ResourceLoader.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneResource.h"
#include "engine/SceneTree.h"
#include "engine/Storage.h"
#include "engine/Timer.h"
#include "frontend/ConfirmDialog.h"
#include "heroes/Hero.h"
#include "heroes/HeroInventory.h"
#include "loot/Loot.h"
#include "scoring/GameScore.h"
#include "scoring/GameStats.h"

namespace core {

using engine::Log;
using engine::Node;

namespace {

// Upper bound both for the random draw in initialize_heroes and for add_hero, where a player
// profile can lower it but not raise it.
constexpr int PARTY_LIMIT = 4;
constexpr double BOARD_FADE_SECONDS = 1.0;
// The kingdom map fades out over a second on embarking; one that has not gone by then is freed.
constexpr double MAP_LEAVE_SECONDS = 3.0;
// Step of the map wait in enterQuest, so a map that has left is noticed within about a tenth of a
// second.
constexpr double POLL_SECONDS = 0.1;
// Given only for a win outside a campaign at difficulty 0.
constexpr int VICTORY_POINTS = 150;
// Marks a finished quest earns by difficulty (Hard, Medium, Easy), with VISIBLE.
constexpr int QUEST_MARKS[3] = {1 | 2 | 4 | 8, 1 | 2 | 4, 1 | 2};

// Null both when there is no game node and when the node is of another class, so callers test the
// result before they reach for a deck or the score.
Game* game_of(const Global& g) {
    return qobject_cast<Game*>(g.get_game());
}

Node* root_of(const Global& g) {
    return g.get_tree() ? g.get_tree()->root() : nullptr;
}

engine::Node* inventory_of(Node* hero) {
    return hero ? hero->get_node_or_null(QStringLiteral("Inventory")) : nullptr;
}

// Keeps each hero's `num` equal to its index in Heroes, which draw_loot relies on when it passes
// `num` to change_active_hero. Call it after every change to the list. An empty place still
// counts: behind one freed hero, the second keeps num 1 until the gap is closed.
void renumber(Global& g) {
    for (int i = 0; i < g.Heroes.size(); ++i)
        if (g.Heroes[i]) g.Heroes[i]->setProperty("num", i);
}

// Takes the node out of its parent without freeing it, so that it can be added somewhere else.
void detach(Node* n) {
    if (n && n->get_parent()) n->get_parent()->remove_child(n);
}

// Gives the hero's valued cards back to the shop stock, at their sorted places, and their value
// to the hero's gold.
void refund_to_shop(Global& g, Node* hero) {
    Game* game = game_of(g);
    Deck* stock = game ? game->loot_deck() : nullptr;
    Node* inv = inventory_of(hero);
    if (!stock || !inv) return;
    // Walks a copy, because detaching a card changes the inventory's own child list.
    for (Node* card : std::vector<Node*>(inv->get_children())) {
        const int value = card->property("value").toInt();
        // Cards worth nothing stay with the hero. One with 10 gold and cards worth 5, 0 and 3 ends
        // with 18 gold and the middle card.
        if (value == 0) continue;
        // The place is looked up before the card joins the stock. It is clamped afterwards against
        // the new count, so with five cards in stock the sixth may land anywhere from 0 to 5.
        const std::optional<int> at = g.get_sorted_index(stock, card);
        detach(card);
        stock->add_child(card);
        if (at) stock->move_child(card, std::clamp(*at, 0, stock->get_child_count() - 1));
        hide_card(card);
        hero->setProperty("gold", hero->property("gold").toInt() + value);
    }
}

// A name free among the parent's children: the wanted one, or the first number above it.
QString free_child_name(const Node* parent, const QString& stem, int number) {
    while (parent && parent->get_node_or_null(stem + QString::number(number))) ++number;
    // With CampingGear4 and CampingGear5 taken, a wanted number of 4 gives CampingGear6.
    return stem + QString::number(number);
}

bool is_known_scene(const QString& path) {
    return engine::SceneResource::is_scene_path(path);
}

}  // namespace

// Story scenes by quest name, shown in list order once the quest has been completed. A quest
// without an entry yields an empty list and goes straight on to the map.
const QHash<QString, QStringList>& Global::cutScenes() {
    static const QHash<QString, QStringList> scenes = {
        {QStringLiteral("8A"), {QStringLiteral("Campaign/Story/Scenes_Arelimna/Arelimna_Beacon")}},
        {QStringLiteral("9A"),
         {QStringLiteral("Campaign/Story/Scenes_Final/Final_Celebration"),
          QStringLiteral("Campaign/Story/Scenes_Final/Final_Crusaders")}},
    };
    return scenes;
}

// Quest 8A gives Campaign/Dungeons/Dungeon8A/Game.
QString Global::quest_scene(const QString& questName) {
    return QStringLiteral("Campaign/Dungeons/Dungeon") + questName + QStringLiteral("/Game");
}

// The record of the campaign being played, read from its menu slot: campaign 3 looks in Slot3.
// Number 0 means no campaign and gives null, as does a missing slot, so callers must test the
// result.
QObject* Global::get_campaign() const {
    if (campaign == 0 || !get_tree()) return nullptr;
    const Node* slot = get_tree()->root()->get_node_or_null(
        QStringLiteral("Global/CampaignMenu/CampaignSlots/Slot%1").arg(campaign));
    return slot ? slot->property("campaign").value<QObject*>() : nullptr;
}

// ---- The party ----

void Global::initialize_heroes() {
    // A party that already exists is kept, so calling this again changes nothing.
    if (!Heroes.isEmpty()) return;
    Game* game = game_of(*this);
    if (!game) {
        Log::error(QStringLiteral("initialize_heroes: no game scene to draw heroes from"));
        return;
    }
    std::vector<Node*> pool = game->avail_heroes();
    // Shuffling first and then taking from the front makes the draw random without picking one
    // entry twice. A pool of three gives a party of three.
    engine::Random::rules().shuffle(pool);
    for (Node* hero : pool) {
        if (Heroes.size() >= PARTY_LIMIT) break;
        Heroes.append(hero);
    }
    renumber(*this);
}

// Frees every child of the hero deck that is not in the party. The party has to be chosen first,
// since an empty one would empty the whole deck.
void Global::prune_heroes() {
    Game* game = game_of(*this);
    Deck* deck = game ? game->hero_deck() : nullptr;
    if (!deck) return;
    // Iterates over a copy because free() takes the hero out of the deck's child list.
    for (Node* hero : std::vector<Node*>(deck->get_children()))
        if (!Heroes.contains(hero)) hero->free();
}

engine::Task<> Global::add_hero(engine::Node* hero, bool restrict) {
    if (!hero) co_return;
    if (Heroes.contains(hero)) {
        // Twice in the party, one hero could not be numbered by its place.
        Log::error(QStringLiteral("add_hero: %1 is already in the party").arg(hero->get_name()));
        co_return;
    }
    // A profile answer of 0 becomes 1 and one of 6 becomes 4. The loop below makes room from the
    // front: with a limit of 2 and party A, B, adding C drops A. A freed hero at the front reaches
    // remove_hero as null, which closes the gap, so the loop still ends.
    int limit = PARTY_LIMIT;
    if (restrict)
        if (Node* profile = get_node_or_null(QStringLiteral("PlayerData")))
            if (profile->has_method("get_max_hero_slots"))
                limit = std::clamp(profile->call("get_max_hero_slots").toInt(), 1, PARTY_LIMIT);
    while (!Heroes.isEmpty() && Heroes.size() >= limit) remove_hero(Heroes.first().data());
    Heroes.append(hero);
    renumber(*this);
    // This object may be freed while the hero change is awaited, so the guard is checked before
    // the signal goes out.
    QPointer<Global> self(this);
    co_await change_active_hero(int(Heroes.size()) - 1);
    if (self) emit hero_added();
}

// Takes a hero out of the party without freeing the node, and picks who is active afterwards. Null
// stands for a hero that was already freed and clears all empty places at once.
void Global::remove_hero(engine::Node* hero) {
    if (!hero) {
        Log::print(QStringLiteral("Invalid reference of deleted hero object"));
        print_call_stack(nullptr);
        // A freed hero leaves an empty place behind; close it up.
        Heroes.removeAll(QPointer<Node>());
        renumber(*this);
        return;
    }
    if (hero->has_method("hide")) hero->call("hide");
    // In a campaign the leaving hero's valued cards return to the shop while they are still in the
    // inventory.
    if (campaign != 0) refund_to_shop(*this, hero);
    const int index = int(Heroes.indexOf(hero));
    if (index < 0) return;
    if (Heroes.size() > 1) {
        // The successor is found before the removal, while active_hero still matches the list. It
        // is remembered as a node, not an index, because places shift: in A, B, C with C active at
        // 2, removing A leaves C at 1.
        Node* next = index == active_hero ? Party::hero_at(*this, get_next_hero())
                                          : Party::hero_at(*this, active_hero);
        // Nobody selectable after a full cycle: the first living hero who stays.
        if (!next || next == hero) {
            // The first other hero is taken as a stopgap, even a dead one, and gives way to the
            // first living one found.
            next = nullptr;
            for (const QPointer<Node>& h : Heroes)
                if (h && h != hero && (!next || h->property("health").toInt() > 0)) {
                    next = h;
                    if (h->property("health").toInt() > 0) break;
                }
        }
        Heroes.removeAt(index);
        renumber(*this);
        // indexOf gives -1 when no successor was found; the index must not go below 0.
        active_hero = std::max(0, int(Heroes.indexOf(next)));
        change_active_hero(active_hero);
        return;
    }
    // The last hero is leaving: there is nobody to activate, so the `no_heroes` group is told
    // instead.
    Heroes.clear();
    active_hero = 0;
    if (engine::SceneTree* t = get_tree()) t->call_group(QStringLiteral("no_heroes"), "_no_heroes");
}

// Reduces the party to the heroes in the map room. The others are moved to the discard pile, not
// freed, and their cards go there as well.
void Global::remove_heroes_not_in_maproom() {
    const QList<Node*> staying = get_heroes_in_maproom();
    // Read from the old party and then looked up in the new one: with A, B, C and C active, B and
    // C staying, the index goes from 2 to 1.
    Node* active = Party::hero_at(*this, active_hero);
    // A dead active hero is not among them: the first living one leads then.
    active_hero = std::max(0, int(staying.indexOf(active)));
    Game* game = game_of(*this);
    Deck* discard = game ? game->discard() : nullptr;
    for (const QPointer<Node>& h : QList<QPointer<Node>>(Heroes)) {
        if (!h || staying.contains(h.data())) continue;
        if (auto* mini = qobject_cast<engine::CanvasItem*>(h->get_node_or_null(QStringLiteral("Mini"))))
            mini->hide();
        // Without a discard pile the heroes left behind only drop out of the party and keep their
        // place in the tree.
        if (!discard) continue;
        if (Node* inv = inventory_of(h))
            for (Node* card : std::vector<Node*>(inv->get_children())) {
                // The cards are taken out before the hero is moved, so that the pile holds them as
                // its own children and not inside the hero's inventory.
                detach(card);
                discard->add_child(card);
                hide_card(card);
            }
        detach(h);
        discard->add_child(h);
    }
    Heroes.clear();
    for (Node* h : staying) Heroes.append(h);
    renumber(*this);
    if (engine::SceneTree* t = get_tree())
        t->call_group(QStringLiteral("update_Heroes"), "_update_Heroes", {false});
}

// Only asks; the party is not changed here. The answer is true without a dialog when nobody would
// be left behind or there is no root to show it under.
engine::Task<bool> Global::check_abandon_confirmation() {
    const QList<Node*> here = get_heroes_in_maproom();
    bool left_behind = false;
    for (const QPointer<Node>& h : Heroes)
        if (h && !here.contains(h.data())) left_behind = true;
    Node* root = root_of(*this);
    if (!left_behind || !root) co_return true;
    auto* dialog = new frontend::ConfirmDialog;
    dialog->set_dialog_text(QStringLiteral("Abandon heroes left behind?"));
    root->add_child(dialog);
    const std::optional<bool> answer =
        co_await engine::try_await(engine::signal(dialog, &frontend::ConfirmDialog::done));
    // A wait that ends without an answer counts as a no, so heroes are not abandoned by accident.
    co_return answer.value_or(false);
}

// Takes a drawn card through its whole path: the hero becomes active, the card moves to them, the
// draw is counted, and the card goes into the inventory. It completes only after the card is
// placed and, for a legendary one, after its enlarged view has ended.
engine::Task<> Global::draw_loot(engine::Node* hero_node, engine::Node* loot_node) {
    // Both are guarded because either may be freed during the waits below.
    QPointer<heroes::Hero> hero = qobject_cast<heroes::Hero*>(hero_node);
    QPointer<Node> card = loot_node;
    if (!hero || !card) co_return;
    if (!hero->is_active_hero()) co_await change_active_hero(hero->num);
    if (auto* l = qobject_cast<loot::Loot*>(card.data())) co_await l->draw_card_to_hero();
    if (!hero || !card) co_return;
    const QString title = card->property("title").toString();
    if (Game* game = game_of(*this))
        if (scoring::GameStats* stats = game->game_stats())
            stats->add_to_stat({QStringLiteral("level"), dungeon_level, QStringLiteral("inventory"), title,
                                QStringLiteral("acquired"), QStringLiteral("drawn")},
                               1);
    // Latched on the card: the bar may lay it in before this step waits, and a freed card ends it.
    engine::Event placed(card.data());
    auto* loot = qobject_cast<loot::Loot*>(card.data());
    QMetaObject::Connection c;
    if (loot)
        c = QObject::connect(loot, &loot::Loot::loot_placed, loot, [placed]() mutable {
            // The test keeps a repeated signal from firing the event a second time.
            if (placed.is_pending()) placed.fire();
        });
    // Started here but not awaited yet: the hero change and the wait for the bar come first, and
    // whatever remains of the adding is awaited after them.
    engine::Task<> adding = hero->add_to_inventory(card, true, true);
    co_await change_active_hero(hero->num);
    // Only an inventory bar lays cards in; without one there is nothing to wait for.
    Node* root = root_of(*this);
    const bool bar = root && (root->get_node_or_null(QStringLiteral("GameBoard/InventoryBar")) ||
                              root->get_node_or_null(QStringLiteral("InventoryBar")));
    if (loot && bar) {
        const bool arrived = co_await engine::try_await(placed);
        Q_UNUSED(arrived);
    }
    // The listener served this draw alone; a later laying of the same card must not reach it.
    if (c) QObject::disconnect(c);
    if (adding.is_pending()) {
        const bool added = co_await engine::try_await(adding);
        Q_UNUSED(added);
    }
    if (!card || !card->is_in_group(QStringLiteral("Legendary"))) co_return;
    // The player frees itself when the sound ends, so nothing here has to keep track of it.
    auto* fanfare = new engine::AudioPlayer;
    fanfare->set_stream(engine::Storage::generated_dir() + QStringLiteral("/sound/victory_1.wav"));
    add_child(fanfare);
    QObject::connect(fanfare, &engine::AudioPlayer::finished, fanfare, &Node::queue_free);
    fanfare->play();
    if (auto* viewed = qobject_cast<Card*>(card.data())) {
        co_await viewed->enlarge_card();
        if (card) {
            // The draw stays open until the enlarged card reports busy_done or is freed, which
            // holds up anyone awaiting it.
            const bool dismissed = co_await engine::try_await(engine::signal(viewed, &Card::busy_done));
            Q_UNUSED(dismissed);
        }
    }
}

// Gives the active hero a random card of the group from the loot and specialty decks together.
// Weapons must also belong to the group named by the hero's first ability. Without a matching card
// nothing happens.
engine::Task<> Global::add_loot(QString grp) {
    Game* game = game_of(*this);
    auto* hero = qobject_cast<heroes::Hero*>(Party::hero_at(*this, active_hero));
    if (!game || !hero) co_return;
    const QString ability = hero->ability_order.value(0);
    QList<Node*> candidates;
    // The cast gives both entries the same type, which a braced list needs.
    for (Deck* deck : {static_cast<Deck*>(game->loot_deck()), game->specialty_deck()})
        if (deck)
            for (Node* card : deck->get_children())
                if (card->is_in_group(grp) && (grp != QLatin1String("Weapon") || card->is_in_group(ability)))
                    candidates.append(card);
    if (candidates.isEmpty()) co_return;
    // The bounds are the first and last index, so the empty case has to leave before this line, or
    // the range would run from 0 to -1.
    Node* card = candidates.at(int(engine::Random::rules().range(0, candidates.size() - 1)));
    QPointer<Global> self(this);
    hero->add_to_inventory(card);
    co_await engine::next_frame();
    if (self) change_active_hero(active_hero);
}

// ---- The run ----

void Global::new_game(bool clear_heroes) {
    // enterQuest passes false, since the party it carries over from the hub must survive the
    // reset.
    if (clear_heroes) Heroes.clear();
    active_hero = 0;
    dungeon_level = 1;
    dieError = 0.0;
    sfx_queue.clear();
    game_over = false;
    // This overwrites the chosen difficulty, so adjust_difficulty has to run after new_game.
    difficulty = DIFFICULTY;
}

// Turns the difficulty into help at the start of a run. Each step above 0 gives the first hero one
// camping gear and the loot deck one dagger, so 2 adds two of each and 0 adds none.
void Global::adjust_difficulty() {
    const int d = std::clamp(difficulty, 0, 2);
    Game* game = game_of(*this);
    Node* first = Heroes.isEmpty() ? nullptr : Heroes.first().data();
    for (int i = 0; i < d; ++i) {
        if (Node* inv = inventory_of(first)) {
            // At difficulty 2 the names are CampingGear4 and CampingGear5 when both are free.
            if (Node* gear = engine::SceneRegistry::instance(QStringLiteral("Global/Loot/CampingGear"))) {
                // Saves address nodes by path, so the name must stay unique in the inventory.
                gear->set_name(free_child_name(inv, QStringLiteral("CampingGear"), i + 4));
                inv->add_child(gear);
            }
        }
        if (Deck* deck = game ? game->loot_deck() : nullptr) {
            if (Node* dagger =
                    engine::SceneRegistry::instance(QStringLiteral("Global/Loot/DaggerSpecialty"))) {
                deck->add_child(dagger);
                // Shuffled after each addition, so the dagger does not stay at the place where it
                // was added.
                deck->shuffle();
                hide_card(dagger);
            }
        }
    }
    // Runs for 0 as well, so the heroes hear of the hardest setting too.
    for (const QPointer<Node>& h : Heroes)
        if (h && h->has_method("apply_difficulty")) h->call("apply_difficulty", {d});
}

// Moves the run forward to the given level by discarding the maps and black room cards in between
// and powering up the heroes. It does nothing at or past that level, or when one of the three
// decks is missing.
void Global::skip_to_level(int lvl) {
    if (dungeon_level >= lvl) return;
    Game* game = game_of(*this);
    if (!game) return;
    Deck* maps = game->map_deck();
    Deck* black = game->room_deck(QStringLiteral("Black"));
    Deck* discard = game->discard();
    if (!maps || !black || !discard) return;
    // One map fewer than the levels skipped: going from 1 to 4 discards two.
    for (int i = 0; i < lvl - dungeon_level - 1; ++i)
        if (Node* top = maps->top_card()) {
            detach(top);
            discard->add_child(top);
        }
    bool end = false;
    for (int i = 0; i < lvl - dungeon_level; ++i) {
        // The last black card is never discarded. With three cards and three steps, two go and the
        // third step sets `end`.
        if (black->get_child_count() > 1) {
            Node* top = black->top_card();
            detach(top);
            discard->add_child(top);
        } else {
            end = true;
        }
    }
    for (const QPointer<Node>& h : Heroes)
        if (auto* hero = qobject_cast<heroes::Hero*>(h.data())) hero->power_up(lvl);
    // Set one short of the target: on the way from 1 to 4 it stands at 3 when the panel takes
    // over. It must follow both loops, which count from the old level.
    dungeon_level = lvl - 1;
    Node* root = root_of(*this);
    auto* panel =
        root
            ? qobject_cast<board::DungeonMap*>(root->get_node_or_null(QStringLiteral("GameBoard/DungeonMap")))
            : nullptr;
    if (!panel) {
        Log::print(
            QStringLiteral("skip_to_level: no dungeon map on the board; only the decks and heroes moved on"));
        return;
    }
    board::MapCard* map = panel->get_map();
    // With the black deck down to its last card the current map is kept: only its Red rooms count
    // as explored, the heroes stop resting, and the exit is explored. Otherwise, or without a map,
    // the panel ends the level in the usual way.
    if (end && map) {
        for (board::MapRoomBase* room : map->get_map_rooms())
            room->explored = room->type == QLatin1String("Red");
        for (Node* h : get_heroes_in_group()) h->setProperty("resting", false);
        if (board::MapRoomBase* exit = map->exit()) panel->explore_maproom(exit);
    } else {
        panel->_on_level_done();
    }
}

void Global::won_game() {
    Game* game = game_of(*this);
    scoring::GameScore* score = game ? game->game_score() : nullptr;
    if (score) {
        if (campaign == 0 && difficulty == 0)
            score->add_to_score(QStringLiteral("Level"), QStringLiteral("Victory"), VICTORY_POINTS);
        score->add_end_bonuses();
    }
    Log::print(QStringLiteral("You have won the game!"));
    Node* root = root_of(*this);
    if (!root) return;
    const QString win = QStringLiteral("GameBoard/Win");
    Node* screen = is_known_scene(win) ? engine::SceneRegistry::instance(win) : nullptr;
    if (screen) {
        screen->set_name(QStringLiteral("Win"));
        root->add_child(screen);
        // get_index() is this node's place under its own parent. It fits here because the global
        // object sits directly under the root, which puts the screen right after it.
        root->move_child(screen, get_index() + 1);
    } else {
        Log::print(QStringLiteral("won_game: the victory screen %1 is not in this build").arg(win));
    }
    // Fades the board even when there is no victory screen; the node itself is not freed here.
    if (Node* board = root->get_node_or_null(QStringLiteral("GameBoard")))
        fade(board, BOARD_FADE_SECONDS, 1.0, 0.0);
}

// Ends a game once the score has been shown. Outside a campaign it leads to the tavern. In a
// campaign it restores the hub, drops the heroes who did not survive, shows the story, opens the
// map, records the result and saves.
engine::Task<> Global::on_ScorePanel_finished(bool completed) {
    QPointer<Global> self(this);
    if (campaign == 0) {
        const QString tavern_scene = QStringLiteral("Tavern/TavernSounds");
        // A game without its tavern goes where the tavern's click leads: the game menu, from which
        // the next game starts, rather than an empty screen.
        if (!engine::ResourceLoader::instance().can_load(tavern_scene)) {
            Log::print(QStringLiteral("No tavern to go to after the game; the game menu opens"));
            call_if_there(QStringLiteral("/root/Global/GameMenu"), "popup_centered");
            co_return;
        }
        const LoadedScene tavern = co_await get_resource(tavern_scene);
        if (self && tavern.instance && root_of(*this)) root_of(*this)->add_child(tavern.instance);
        co_return;
    }
    // The score, quest name and survivors must be read before load_game puts the hub in place of
    // the quest.
    Game* quest_game = game_of(*this);
    scoring::GameScore* score = quest_game ? quest_game->game_score() : nullptr;
    const int total = score ? score->get_score(QStringLiteral("Total")) : 0;
    QPointer<QObject> record = get_campaign();
    if (record) record->setProperty("inProgress", false);
    const QString quest_name =
        record ? record->property("quest").toMap().value(QStringLiteral("Name")).toString() : QString();
    // Kept as names, because they are compared with the party that load_game brings back. A quest
    // not completed leaves the list empty, so every hero is then dropped from the party.
    QStringList survivors;
    if (completed)
        for (const QPointer<Node>& h : Heroes)
            if (h && !h->property("is_dead").toBool()) survivors << h->get_name();

    // The hub as it was on entering: what the heroes gained or lost in the quest is dropped.
    const bool restored = co_await load_game(false);
    if (!self) co_return;
    if (!restored) {
        Log::error(
            QStringLiteral("The campaign's hub save could not be restored; the quest's end is not recorded"));
        co_return;
    }
    for (const QPointer<Node>& h : QList<QPointer<Node>>(Heroes)) {
        if (!h || survivors.contains(h->get_name())) continue;
        // Must come before the hero leaves the list; the valued cards return to the restored hub's
        // shop.
        refund_to_shop(*this, h);
        Heroes.removeAll(h);
    }
    Heroes.removeAll(QPointer<Node>());
    renumber(*this);
    active_hero = 0;

    Node* root = root_of(*this);
    if (completed && root) {
        const QStringList scenes = cutScenes().value(quest_name);
        QPointer<Node> last;
        for (const QString& path : scenes) {
            Node* story = is_known_scene(path) ? engine::SceneRegistry::instance(path) : nullptr;
            if (!story) {
                Log::print(QStringLiteral("The story scene %1 is not in this build; skipped").arg(path));
                continue;
            }
            // The scene's class is not known here, so its signal is connected by name and passed
            // on through the watch. Leaving the tree fires the event too, so a scene without a
            // `done` signal holds things up only until it goes.
            engine::Event done(story);
            auto* watch = new heroes::detail::TollWatch(story, [done]() mutable {
                if (done.is_pending()) done.fire();
            });
            if (!QObject::connect(story, SIGNAL(done()), watch, SLOT(on_given())))
                Log::error(QStringLiteral("The story scene %1 has no done signal").arg(path));
            QObject::connect(story, &Node::tree_exiting, watch, &heroes::detail::TollWatch::on_given);
            root->add_child(story);
            last = story;
            const bool seen = co_await engine::try_await(done);
            Q_UNUSED(seen);
            if (!self) co_return;
        }
        // `done` may come while the last scene is still in the tree; the map waits until it has
        // left.
        if (last && last->is_inside_tree()) {
            const bool gone = co_await engine::try_await(engine::signal(last.data(), &Node::tree_exited));
            Q_UNUSED(gone);
        }
        if (!self) co_return;
    }

    const QString map_path = QStringLiteral("Campaign/Kingdom_Map");
    Node* map = is_known_scene(map_path) ? engine::SceneRegistry::instance(map_path) : nullptr;
    QPointer<Node> map_guard = map;
    if (map && root) {
        map->set_name(QStringLiteral("Kingdom_Map"));
        root->add_child(map);
        root->move_child(map, 0);
    } else {
        Log::print(QStringLiteral("The kingdom map %1 is not in this build").arg(map_path));
    }
    co_await engine::next_frame();
    if (!self) co_return;
    if (completed && map_guard && map_guard->has_method("completeQuest")) {
        map_guard->call("completeQuest", {difficulty, quest_name, total});
    } else if (record) {
        // Without the map's medal step the record still gets the quest's marks and score.
        const int marks = completed ? QUEST_MARKS[std::clamp(difficulty, 0, 2)] : 1;
        QMetaObject::invokeMethod(record, "update_quest", Q_ARG(QString, quest_name), Q_ARG(int, marks),
                                  Q_ARG(int, total));
    }
    // Saved last, so that the save holds the reduced party and the quest's result.
    co_await save_game(true);
}

// Swaps the hub for a quest while keeping the party. Whatever can be refused is checked before the
// teardown: an unknown scene or a failed save leaves the hub in place. After that, a failed load
// falls back on the save.
engine::Task<> Global::enterQuest(QString questName) {
    QPointer<Global> self(this);
    Node* root = root_of(*this);
    QObject* record = get_campaign();
    const QString path = quest_scene(questName);
    if (!root) co_return;
    if (!is_known_scene(path)) {
        // Nothing is torn down for a quest that cannot be entered: the hub and its map stay.
        Log::error(QStringLiteral("The quest %1 has no game scene %2; back to the kingdom map")
                       .arg(questName, path));
        if (!root->get_node_or_null(QStringLiteral("Kingdom_Map")) ||
            root->get_node_or_null(QStringLiteral("Kingdom_Map"))->is_queued_for_deletion()) {
            const QString map_path = QStringLiteral("Campaign/Kingdom_Map");
            if (Node* map = is_known_scene(map_path) ? engine::SceneRegistry::instance(map_path) : nullptr) {
                map->set_name(QStringLiteral("Kingdom_Map"));
                root->add_child(map);
                root->move_child(map, 0);
            }
        }
        co_return;
    }
    // Without the hub save the quest's end could not bring the party home: stay on the map.
    const bool saved = co_await save_game(true);
    if (!self) co_return;
    if (!saved) {
        Log::error(
            QStringLiteral("The quest %1 is not entered: the campaign could not be saved").arg(questName));
        co_return;
    }
    // Fetched again, since the record may have been replaced or freed during the save.
    record = get_campaign();
    if (record) record->setProperty("inProgress", true);
    initialized = false;

    if (Node* hub = get_game()) {
        // queue_free takes effect only later; the rename releases the old name at once.
        hub->set_name(QStringLiteral("OldGame"));
        // The heroes move under this node first, or they would be freed together with the hub that
        // holds them.
        for (const QPointer<Node>& h : Heroes) move_node(h, this);
        hub->queue_free();
        const bool gone = co_await engine::try_await(engine::signal(hub, &Node::tree_exited));
        Q_UNUSED(gone);
        if (!self) co_return;
    }
    if (QPointer<Node> map = root->get_node_or_null(QStringLiteral("Kingdom_Map"))) {
        double waited = 0;
        while (map && map->is_inside_tree() && waited < MAP_LEAVE_SECONDS) {
            co_await engine::wait(POLL_SECONDS);
            waited += POLL_SECONDS;
        }
        if (!self) co_return;
        // Covers both a map still showing after the wait and one that left the tree without being
        // freed.
        if (map) map->free();
    }

    const LoadedScene quest = co_await get_resource(path, true);
    if (!self) co_return;
    if (!quest.instance) {
        // The hub is gone already: bring it back from the save just written.
        Log::error(
            QStringLiteral("The quest %1 could not be loaded; back to the kingdom map").arg(questName));
        // Takes back the mark set before the hub was torn down, since no quest is running.
        if (QObject* r = get_campaign()) r->setProperty("inProgress", false);
        co_await load_game(false);
        co_return;
    }
    quest.instance->set_name(QStringLiteral("Game"));
    add_child(quest.instance);
    move_child(quest.instance, 0);
    new_game(false);
    if (Heroes.size() == 1 && Heroes.first()) Heroes.first()->setProperty("is_solo", true);
    // Runs before the loop below, so that gear it adds to the first hero's inventory is announced
    // along with the other loot.
    adjust_difficulty();
    // Looked up only now, so that it finds the quest's game and not the hub's.
    Game* game = game_of(*this);
    for (const QPointer<Node>& h : Heroes) {
        if (!h) continue;
        // Ends the heroes' stay under this node, which began when the hub was removed.
        if (game && game->hero_deck()) move_node(h, game->hero_deck());
        h->setProperty("visibility_level", heroes::Hero::VIEW_ALL);
        if (Node* inv = inventory_of(h))
            for (Node* card : std::vector<Node*>(inv->get_children()))
                if (auto* l = qobject_cast<loot::Loot*>(card)) l->on_add_to_inventory(h);
    }
    const LoadedScene board = co_await get_resource(QStringLiteral("GameBoard/GameBoard"));
    if (!self) co_return;
    if (board.instance && get_tree()) {
        board.instance->set_name(QStringLiteral("GameBoard"));
        get_tree()->root()->add_child(board.instance);
        get_tree()->root()->move_child(board.instance, 0);
    }
    load_settings();
}

}  // namespace core
