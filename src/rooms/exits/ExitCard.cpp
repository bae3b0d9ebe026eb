/*
 * Ends a dungeon level from an exit card: take_exit scores the level, then either descends or,
 * when the black room deck has run out, fights the boss and wins the game if a hero survives. The
 * deck is looked at once, before anything is cleared, and the cleared level is scored before
 * boss_fight raises the level number. Long steps are coroutines, so descend and boss_fight hold a
 * guarded pointer to the card and stop if it was destroyed during a wait.
 */
#include "rooms/exits/ExitCard.h"

#include "board/DungeonMap.h"
#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Signals.h"
#include "heroes/Hero.h"
#include "rooms/exits/BossFight.h"
#include "scoring/GameScore.h"
#include "scoring/GameStats.h"

namespace rooms {

// A room card's words are labels it makes itself; a saved deck of cards packs them.
GLOAM_REGISTER_CLASS(engine::Label, "text");

namespace {

core::Game* game_of(const engine::Node* n) {
    core::Global* g = core::Global::of(n);
    return g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
}

// The panel this card lies on: its parent when the map panel laid it out.
board::DungeonMap* panel_of(const engine::Node* card) {
    for (engine::Node* p = card->get_parent(); p; p = p->get_parent())
        if (auto* m = qobject_cast<board::DungeonMap*>(p)) return m;
    // A card outside the panel falls back to the board's own panel by path, which needs the scene
    // tree.
    if (!card->get_tree()) return nullptr;
    return qobject_cast<board::DungeonMap*>(
        card->get_tree()->root()->get_node_or_null(QStringLiteral("GameBoard/DungeonMap")));
}

}  // namespace

ExitCard::ExitCard() {
    type = QStringLiteral("Black");
    persistent = true;
    add_to_group(QStringLiteral("trading"));
}

board::MapCard* ExitCard::current_map() const {
    board::DungeonMap* panel = panel_of(this);
    return panel ? panel->get_map() : nullptr;
}

// True when no black card is left to draw. A missing game or deck also counts as the last level.
bool ExitCard::on_last_level() const {
    core::Game* game = game_of(this);
    core::Deck* exits = game ? game->room_deck(QStringLiteral("Black")) : nullptr;
    return !exits || exits->top_card() == nullptr;
}

// Red map rooms block the exit on the last level only; without a map the answer is always to
// refuse.
bool ExitCard::red_rooms_refuse() const {
    board::MapCard* map = current_map();
    if (!map) return true;
    return on_last_level() && map->any_maprooms_of(QStringLiteral("Red"));
}

QPointF ExitCard::next_entrance_pos() const {
    board::MapCard* map = current_map();
    core::Game* game = game_of(this);
    core::Deck* maps = game ? game->map_deck() : nullptr;
    auto* next = qobject_cast<board::MapCard*>(maps ? maps->top_card() : nullptr);
    // With no next map or no entrance on it, the card keeps its present position.
    if (!map || !next || !next->entrance()) return map_pos;
    // The entrance's centre in the next card's coordinates; that card is laid where this one lies.
    board::MapRoomBase* entrance = next->entrance();
    // Starts in the entrance's own coordinates: a 100 by 60 entrance gives (50, 30).
    QPointF at(entrance->get_size().width() / 2, entrance->get_size().height() / 2);
    // Each pass maps the point into the parent's coordinates, so an entrance shifted by (200, 100)
    // turns (50, 30) into (250, 130). The loop stops short of the next card's own transform,
    // because the current map's is applied instead.
    for (engine::Node* n = entrance; n && n != next; n = n->get_parent())
        if (auto* item = qobject_cast<engine::CanvasItem*>(n)) at = item->get_transform().map(at);
    return map->get_transform().map(at);
}

void ExitCard::play_sounds() {
    if (engine::AudioPlayer* s = enter_sound()) s->play();
    if (engine::AudioPlayer* s = ambient_sound()) s->play();
}

void ExitCard::stop_sounds() {
    if (engine::AudioPlayer* s = enter_sound()) s->stop();
    if (engine::AudioPlayer* s = ambient_sound()) s->stop();
}

engine::Task<bool> ExitCard::abandon_confirmed() {
    core::Global* g = core::Global::of(this);
    // With no Global there is nobody to ask, so the answer is yes.
    if (!g) co_return true;
    const bool yes = co_await g->check_abandon_confirmation();
    co_return yes;
}

engine::Task<> ExitCard::refuse_descent() {
    core::Global* g = core::Global::of(this);
    engine::Button* right = right_button();
    const QPointF at =
        (right ? right->get_global_position() : get_global_position()) + QPointF(0, POPUP_DROP);
    core::ScrollPopup* popup =
        g ? g->scroll_popup(QLatin1String(RED_ROOMS_TEXT), at, this, true, POPUP_WIDTH) : nullptr;
    // Waits until the popup leaves the tree, then takes the normal leave path; without a popup the
    // card leaves at once.
    if (popup) co_await engine::try_await(engine::signal(popup, &engine::Node::tree_exiting));
    co_await _on_LeftButton_pressed();
}

void ExitCard::level_clear() {
    core::Global* g = core::Global::of(this);
    core::Game* game = game_of(this);
    if (!g || !game) return;
    const int level = g->dungeon_level;
    core::Deck* monsters = game->monster_deck(level);
    // The loop runs over a copy of the children, because moving a card to the discard pile changes
    // the deck it came from.
    if (monsters && game->discard())
        for (engine::Node* c : std::vector<engine::Node*>(monsters->get_children()))
            g->move_node(c, game->discard());
    // The score is the square of the level: clearing level 3 adds 9 points under L3.
    add_score(QStringLiteral("Level"), QStringLiteral("L%1").arg(level), level * level);
}

engine::Task<> ExitCard::take_exit() {
    // One descent or boss fight per card, however the crossing or the stairs were reached.
    core::Global* g = core::Global::of(this);
    // A party that died on the way (a fatal crossing) goes nowhere: the defeat screen has it.
    if (taken_ || (g && g->game_over)) co_return;
    // Set before the first wait, so a second call made while this one is suspended returns at
    // once.
    taken_ = true;
    const bool last = on_last_level();
    level_clear();
    if (last) {
        co_await boss_fight();
    } else {
        co_await descend();
    }
}

engine::Task<> ExitCard::descend() {
    const QPointer<ExitCard> self(this);
    co_await before_descent();
    if (!self) co_return;
    // Both fields change before the leave path starts, so every step of it finds the card no
    // longer persistent and already at its new position.
    persistent = false;
    map_pos = next_entrance_pos();
    // The spin-back runs on by itself; the level ends a frame later.
    _on_LeftButton_pressed();
    co_await engine::next_frame();
    if (!self) co_return;
    if (core::Global* g = core::Global::of(this)) g->remove_heroes_not_in_maproom();
    taken_ = false;  // a card that comes back on a later level is a new exit
    emit level_done();
}

engine::Task<> ExitCard::boss_fight() {
    const QPointer<ExitCard> self(this);
    core::Global* g = core::Global::of(this);
    core::Game* game = game_of(this);
    if (!g || !game) co_return;
    boss_started_ = true;
    remove_from_group(QStringLiteral("trading"));
    // Raised only after level_clear has scored the old number: with level 3 cleared, the fight
    // runs at level 4.
    ++g->dungeon_level;
    if (scoring::GameStats* stats = game->game_stats()) stats->new_level();
    core::Deck* bosses = game->boss_deck();
    engine::Node* boss = bosses ? bosses->top_card() : nullptr;
    if (!boss) {
        engine::Log::error(
            QStringLiteral("%1: the game has no boss in BossMonsterDeck; the game is won at the exit")
                .arg(title));
    } else {
        co_await BossFight::fight(this, boss);
        if (!self) co_return;
    }
    // The outcome waits for every death under way.
    for (const QPointer<engine::Node>& entry : QList<QPointer<engine::Node>>(g->Heroes)) {
        // The list is a copy of guarded pointers, since the party may change during a wait; a hero
        // freed meanwhile reads as null and is skipped.
        auto* hero = qobject_cast<heroes::Hero*>(entry.data());
        if (!hero) continue;
        // One living hero is enough to win, but the loop goes on: with healths 5 and 0, the first
        // sets won_ and the second is still awaited until its death is reported.
        if (hero->health > 0) {
            won_ = true;
        } else if (!hero->is_dead) {
            co_await engine::try_await(engine::signal(hero, &heroes::Hero::hero_is_dead));
            if (!self) co_return;
        }
    }
    co_await engine::next_frame();
    if (!self || !won_) co_return;
    co_await win_game();
}

engine::Task<> ExitCard::win_game() {
    core::Global* g = core::Global::of(this);
    // A game that ended during the waits is not declared won on top of that.
    if (!g || g->game_over) co_return;
    g->won_game();
}

}  // namespace rooms
