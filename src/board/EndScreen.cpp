/*
 * Runs an end-of-game screen from its first fade-in to its removal. _ready() remembers the game
 * scene and the board, turns the screen transparent and starts begin(), which closes the record,
 * hooks the game menu, fades in and then drops the board. From there the score panel's finished
 * signal and the menu's close compete in claim_ending(), and the winner runs its own coroutine.
 * Both coroutines share _fade() and differ in what follows: one reports the result to the global
 * object, the other frees the game scene.
 */
#include "board/EndScreen.h"

#include <cmath>

#include "core/Game.h"
#include "core/Global.h"
#include "engine/AudioPlayer.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/SceneTree.h"
#include "engine/Signals.h"
#include "engine/Sprite.h"
#include "heroes/Hero.h"
#include "scoring/GameStats.h"
#include "scoring/ScorePanel.h"

namespace board {

EndScreen::EndScreen(bool victory) : victory_(victory) {
    set_size(QSizeF(1920, 1080));
    // Stops the mouse here, so clicks do not reach the board, which stays underneath until the
    // fade-in is over.
    set_mouse_filter(MouseFilter::Stop);
    auto* music = new engine::AudioPlayer;
    music->set_name(QStringLiteral("Music"));
    music->set_bus(QStringLiteral("Music"));
    add_child(music);
}

engine::Sprite* EndScreen::add_background(const QString& art) {
    auto* bg = new engine::Sprite(engine::Picture::load(art));
    bg->set_name(QStringLiteral("Background"));
    bg->set_centered(false);
    add_child(bg);
    // The constructor has already added the music player, so the picture is moved to the front of
    // the child list to be drawn behind everything else.
    move_child(bg, 0);
    return bg;
}

scoring::ScorePanel* EndScreen::score_panel() const {
    // Looked up by name on every call: the panel must be a direct child called "ScorePanel", and
    // callers must cope with null.
    return qobject_cast<scoring::ScorePanel*>(get_node_or_null(QStringLiteral("ScorePanel")));
}

engine::AudioPlayer* EndScreen::music() const {
    return qobject_cast<engine::AudioPlayer*>(get_node_or_null(QStringLiteral("Music")));
}

void EndScreen::_ready() {
    engine::Control::_ready();
    // Becoming ready a second time must not close the game record again or connect the panel
    // twice.
    if (started_) return;
    started_ = true;
    core::Global* g = core::Global::of(this);
    game_ = g ? g->get_game() : nullptr;
    if (get_tree()) board_ = get_tree()->root()->get_node_or_null(QStringLiteral("GameBoard"));
    if (scoring::ScorePanel* panel = score_panel())
        connect(panel, &scoring::ScorePanel::finished, this, &EndScreen::_on_finished);
    else
        engine::Log::error(
            QStringLiteral("%1: the screen has no ScorePanel; only the game menu ends it").arg(get_name()));
    // Only the alpha changes, and before begin() runs, so the screen does not flash up at full
    // strength ahead of its fade.
    QColor c = get_modulate();
    c.setAlphaF(0.0);
    set_modulate(c);
    begin();
}

engine::Task<> EndScreen::begin() {
    core::Global* g = core::Global::of(this);
    if (g && g->GPU_PARTICLES < 1.0) g->init_gpu_particles(this);
    // The order matters to subclasses: before_record() can still affect what the record is closed
    // with, while after_record() sees it closed.
    before_record();
    if (auto* game = qobject_cast<core::Game*>(game_.data()))
        if (scoring::GameStats* stats = game->game_stats()) stats->game_finished(victory_);
    after_record();
    if (g) {
        engine::Log::print(QStringLiteral("Total dice error: ") + QString::number(g->dieError) +
                           QStringLiteral(" outcomes"));
        g->print_die_stats(10);
        menu_ = g->get_node_or_null(QStringLiteral("GameMenu"));
        if (menu_) engine::hookup(menu_, "close", this, "_close");
    }
    if (engine::AudioPlayer* m = music()) m->play();
    if (g) {
        co_await g->fade(this, fade_in_seconds(), 0.0, 1.0);
    } else {
        // Without the global object there is no fade, and the alpha of 0 set in _ready() would
        // leave the screen invisible.
        set_modulate(Qt::white);
    }
    shown_ = true;
    // Fully shown: the board underneath has had its fade. The cards still on it (a visit the end
    // cut short) go back to the game first: a card of the game is never freed.
    if (board_) {
        if (engine::Node* map = board_->get_node_or_null(QStringLiteral("DungeonMap"));
            map && map->has_method("release_cards"))
            map->call("release_cards");
        board_->queue_free();
    }
}

// Returns true to one caller only. The flag settles the race, and cutting both connections keeps
// the losing side from calling in during the fade.
bool EndScreen::claim_ending() {
    if (ending_) return false;
    ending_ = true;
    if (scoring::ScorePanel* panel = score_panel())
        disconnect(panel, &scoring::ScorePanel::finished, this, &EndScreen::_on_finished);
    if (menu_) engine::unhookup(menu_, "close", this, "_close");
    return true;
}

void EndScreen::_on_finished() {
    if (!claim_ending()) return;
    finish_after_panel();
}

void EndScreen::_close() {
    if (!claim_ending()) return;
    close_for_menu();
}

engine::Task<> EndScreen::finish_after_panel() {
    on_panel_finished();
    // The fade is awaited first, so the screen is already transparent when the global object takes
    // over; the screen queues its own removal last.
    co_await _fade();
    // The global object carries the run on to the tavern or the campaign; the screen is done.
    if (core::Global* g = core::Global::of(this)) g->on_ScorePanel_finished(victory_);
    queue_free();
}

engine::Task<> EndScreen::close_for_menu() {
    co_await _fade();
    core::Global* g = core::Global::of(this);
    // A game scene the menu has put in its place meanwhile is the new run's: left alone.
    if (g && game_ && g->get_game() == game_.data()) {
        game_->free();
    }
    queue_free();
}

engine::Task<> EndScreen::_fade() {
    core::Global* g = core::Global::of(this);
    if (!g) co_return;
    // Not awaited: the panel goes in 0.3 seconds while the screen's own fade of 1 second runs on.
    if (scoring::ScorePanel* panel = score_panel()) g->fade(panel, PANEL_FADE, 1.0, 0.0);
    // Walks a copy of the hero list, so a change to the list during the loop cannot upset it.
    // Entries whose hero is gone are logged and skipped.
    for (const QPointer<engine::Node>& entry : QList<QPointer<engine::Node>>(g->Heroes)) {
        if (!entry) {
            engine::Log::print(QStringLiteral("Invalid reference of deleted hero object"));
            g->print_call_stack(this);
            continue;
        }
        if (auto* hero = qobject_cast<heroes::Hero*>(entry.data())) hero->hide();
        fade_hero(entry.data());
    }
    if (engine::AudioPlayer* m = music()) {
        // Turns decibels into the linear volume the fade works in: 0 dB gives 1.0 and -20 dB gives
        // 0.1. A silent player starts at 0, so it stays silent.
        const double from = m->is_playing() ? std::pow(10.0, m->get_volume_db() / 20.0) : 0.0;
        g->fade(m, FADE_OUT, from, 0.0);
    }
    // Starts from the present alpha: a menu close at 0.4 during the fade-in goes down from 0.4
    // instead of jumping to 1.
    co_await g->fade(this, FADE_OUT, get_modulate().alphaF(), 0.0);
}

}  // namespace board
