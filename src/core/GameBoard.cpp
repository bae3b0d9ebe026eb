/*
 * Runs the screen of a game in progress. Parts are looked up by node path when they are needed,
 * and a missing part or global object makes the handlers skip their work. Entering the tree sets
 * its time scale and leaving puts 1.0 back; in between, _ready connects the signals, thins the
 * particles and, when the global object is not yet marked initialized, starts a fresh run. The
 * light timer feeds itself: its handler relights the overlay and sets the timer for the next
 * round.
 */
#include "core/GameBoard.h"

#include "board/DungeonMap.h"
#include "board/MapCard.h"
#include "core/Global.h"
#include "core/ResourceQueue.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Timer.h"

namespace core {

GLOAM_REGISTER_CLASS(GameBoard);
// The engine kinds the board's scene is built of.
GLOAM_REGISTER_CLASS(engine::Control);
GLOAM_REGISTER_CLASS(engine::Timer);
GLOAM_REGISTER_CLASS(engine::Particles);
GLOAM_REGISTER_SCENE("GameBoard/GameBoard", GameBoard);

namespace {

constexpr const char* SCENE = "GameBoard/GameBoard";

// A null node, or one without the method, is passed over silently, so callers need no checks of
// their own.
void call_if(engine::Node* n, const char* method, const QVariantList& args = {}) {
    if (n && n->has_method(method)) n->call(method, args);
}

}  // namespace

GameBoard::GameBoard() {
    set_name(QStringLiteral("GameBoard"));
    set_size(QSizeF(1920, 1080));
    // The board itself takes no presses: they belong to what lies on it.
    set_mouse_filter(MouseFilter::Ignore);
    add_to_group(QStringLiteral("update_lights"));
    connect(this, &engine::Control::item_rect_changed, this, &GameBoard::_on_GameBoard_item_rect_changed);
}

// The field turns null by itself when its panel is destroyed; the lookup by name then finds the
// panel that stands there now, if there is one.
board::DungeonMap* GameBoard::get_dungeon_map() const {
    if (map_) return map_.data();
    return qobject_cast<board::DungeonMap*>(get_node_or_null(QStringLiteral("DungeonMap")));
}

void GameBoard::set_dungeon_map(board::DungeonMap* map) {
    map_ = map;
}

engine::Node* GameBoard::get_dungeon_map_node() const {
    return get_dungeon_map();
}

// Null is accepted and clears the field, after which get_dungeon_map goes by name again.
void GameBoard::set_dungeon_map_node(engine::Node* map) {
    auto* panel = qobject_cast<board::DungeonMap*>(map);
    if (map && !panel) {
        engine::Log::error(
            QStringLiteral("GameBoard: %1 is no map panel; the board keeps its own").arg(map->get_name()));
        return;
    }
    map_ = panel;
}

engine::Node* GameBoard::get_board_overlay() const {
    return get_node_or_null(QStringLiteral("BoardOverlay"));
}

engine::Node* GameBoard::get_hero_slot() const {
    return get_node_or_null(QStringLiteral("Heroes/HeroSlot"));
}

engine::Node* GameBoard::get_stats() const {
    return get_node_or_null(QStringLiteral("Heroes/Stats"));
}

// Without a marker the answer is the origin, (0, 0).
QPointF GameBoard::get_combat_pos() const {
    auto* marker = qobject_cast<engine::CanvasItem*>(get_node_or_null(QStringLiteral("CombatPos")));
    return marker ? marker->get_position() : QPointF();
}

void GameBoard::_enter_tree() {
    engine::Control::_enter_tree();
    const Global* g = Global::of(this);
    get_tree()->set_time_scale(g ? g->ANIM_SPEED : 1.0);
}

void GameBoard::hook_children() {
    // Connecting the same signals a second time would run each handler twice per press.
    if (hooked_) return;
    hooked_ = true;
    if (auto* t = qobject_cast<engine::Timer*>(get_node_or_null(QStringLiteral("Timer"))))
        connect(t, &engine::Timer::timeout, this, &GameBoard::_on_Timer_timeout);
    const std::pair<const char*, void (GameBoard::*)()> buttons[] = {
        {"SettingsButton", &GameBoard::_on_SettingsButton_pressed},
        {"GameLog", &GameBoard::_on_GameLog_pressed},
        {"Skip", &GameBoard::_on_Skip_pressed},
    };
    for (const auto& [name, handler] : buttons)
        if (auto* b = qobject_cast<engine::Button*>(get_node_or_null(QLatin1String(name))))
            connect(b, &engine::Button::pressed, this, handler);
}

void GameBoard::_ready() {
    engine::Control::_ready();
    // A panel set before this point is kept; the lookup only fills an empty field.
    if (!map_) map_ = qobject_cast<board::DungeonMap*>(get_node_or_null(QStringLiteral("DungeonMap")));
    hook_children();
    Global* g = Global::of(this);
    if (!g) return;
    // The light handler is called directly here because it is also what starts the timer for the
    // later rounds.
    if (g->GPU_PARTICLES < 1.0) {
        g->init_gpu_particles(this);
        _on_Timer_timeout();
    }
    if (auto* log = qobject_cast<engine::CanvasItem*>(get_node_or_null(QStringLiteral("GameLog"))))
        log->set_visible(g->DEBUG && g->is_mobile_OS());
    if (auto* skip = qobject_cast<engine::CanvasItem*>(get_node_or_null(QStringLiteral("Skip"))))
        skip->set_visible(g->DEBUG);
    // A run already marked initialized ends here: no heroes are dealt, no new record begins and
    // there is no fade.
    if (g->initialized) return;
    // A board without its map panel holds no run to start (a bare frame for tools and tests).
    if (!get_dungeon_map()) return;
    start_fresh_run();
}

engine::Task<> GameBoard::start_fresh_run() {
    if (started_) co_return;
    started_ = true;
    Global* g = Global::of(this);
    engine::SceneTree* tree = get_tree();
    if (get_parent() == tree->root()) {
        // Just before the global object, so that its popups and menus stay above the board.
        const QPointer<GameBoard> self(this);
        const QPointer<Global> global(g);
        tree->defer([self, global] {
            if (!self || !global || !self->get_parent() || self->get_parent() != global->get_parent()) return;
            const int at = global->get_index();
            // Taking the board out shifts everything behind it down by one. With the board at 2
            // and the global object at 5, the target is 4; with the board at 5 and the global
            // object at 2, it is 2.
            self->get_parent()->move_child(self, self->get_index() < at ? at - 1 : at);
        });
    }
    // Heroes already chosen are kept, and the pruning runs in both cases.
    if (g->Heroes.isEmpty()) call_if(g, "initialize_heroes");
    call_if(g, "prune_heroes");
    g->initialized = true;
    if (engine::Node* game = g->get_game())
        call_if(game->get_node_or_null(QStringLiteral("GameStats")), "new_game");
    // The rectangle's handlers run once now, as they do whenever it changes.
    emit item_rect_changed();
    QColor hidden = get_modulate();
    hidden.setAlphaF(0.0f);
    set_modulate(hidden);  // not a frame drawn before the fade begins
    co_await g->fade(this, FADE_IN, 0.0, 1.0);
}

void GameBoard::_on_GameBoard_item_rect_changed() {
    if (!is_inside_tree()) return;
    // The index does not change; the call is made so that the hero is announced again.
    if (Global* g = Global::of(this)) g->change_active_hero(g->active_hero);
    call_if(get_node_or_null(QStringLiteral("SideBar")), "_on_GameBoard_item_rect_changed");
}

void GameBoard::_on_SettingsButton_pressed() {
    Global* g = Global::of(this);
    if (!g) return;
    const QString path = g->is_mobile_OS() ? QStringLiteral("GameMenu") : QStringLiteral("Settings");
    engine::Node* popup = g->get_node_or_null(path);
    if (!popup) {
        engine::Log::error(QStringLiteral("GameBoard: no %1 under the global object to open").arg(path));
        return;
    }
    call_if(popup, "popup_centered");
}

void GameBoard::_on_Timer_timeout() {
    Global* g = Global::of(this);
    if (!g) return;
    // Without an overlay the walk covers the whole board instead.
    g->update_light2d(get_board_overlay() ? get_board_overlay() : this);
    // At 0 or 1 no new round is set. A setting of 0.5 gives 0.5 * 10 + 1.2 = 6.2 seconds.
    if (g->GPU_PARTICLES > 0.0 && g->GPU_PARTICLES < 1.0)
        if (auto* t = qobject_cast<engine::Timer*>(get_node_or_null(QStringLiteral("Timer"))))
            t->start(g->GPU_PARTICLES * FLICKER_PER_PARTICLE + FLICKER_BASE);
}

void GameBoard::_on_GameLog_pressed() {
    if (Global* g = Global::of(this)) g->display_log();
}

void GameBoard::_on_Skip_pressed() {
    if (Global* g = Global::of(this)) call_if(g, "won_game");
}

void GameBoard::_exit_tree() {
    // The time scale belongs to the whole tree, so what is shown after the board would otherwise
    // keep its speed.
    get_tree()->set_time_scale(1.0);
    const Global* g = Global::of(this);
    if (Global::FREE_RES && g && g->is_mobile_OS())
        if (ResourceQueue* q = g->resource_queue()) q->remove_from_cache(QLatin1String(SCENE));
    engine::Control::_exit_tree();
}

}  // namespace core
