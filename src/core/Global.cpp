/*
 * Holds the settings, the start-up sequence and the services that other nodes reach through
 * Global::of, which looks for the node named Global under the tree's root. Start-up applies
 * settings, volumes, cursors and window size for any instance, but only an uninitialized primary
 * one goes on to queue scenes and open the title. Several services are coroutines that wait on
 * timers or tweens, and they guard the nodes they touch after the wait. Tables of particles and
 * lights remember the amount or energy first seen on each node, so that later changes start from
 * that value and not from an already reduced one. Party rules, saving and card sorting are handed
 * on to their own classes.
 */
#include "core/Global.h"

#include "core/Party.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QSysInfo>

#include "core/CallStack.h"
#include "core/CardSorter.h"
#include "core/LoadProgressBar.h"
#include "core/ResourceQueue.h"
#include "core/SaveGame.h"
#include "core/ScrollPopup.h"
#include "core/TextPopup.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioBus.h"
#include "engine/AudioPlayer.h"
#include "engine/AudioServer.h"
#include "engine/CanvasItem.h"
#include "engine/GameView.h"
#include "engine/InputDispatcher.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/Light2D.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MouseCursors.h"
#include "engine/Particles.h"
#include "engine/Picture.h"
#include "engine/ProgressBar.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneResource.h"
#include "engine/SceneTree.h"
#include "engine/Signals.h"
#include "engine/Storage.h"
#include "engine/Timer.h"
#include "engine/Tween.h"
#include "frontend/Hints.h"

namespace core {

using engine::Log;
using engine::Storage;
using engine::Value;

GLOAM_REGISTER_CLASS(Global, "campaign", "active_hero", "dungeon_level", "difficulty", "seeded",
                     "initialized", "dieError", "hero_paths");
GLOAM_REGISTER_SCENE("Global/Global", Global);

namespace {

// Decides which conversion is used when a setting is written out and which type check it must pass
// when it is read back.
enum class Kind { Real, Bool, Whole };

// The key is both the name in the settings file and the name of the property on Global, which is
// read and written through it. The range is not used for Bool.
struct SettingSpec {
    const char* key;
    Kind kind;
    double lo, hi;  // range for numbers
};

// Bounds keep a hand-edited or damaged file from breaking the game: volumes and the particle
// share are fractions, speeds must stay positive, skins and difficulties are indexes.
const SettingSpec SETTINGS[] = {
    {"MASTER_VOL", Kind::Real, 0.0, 1.0},
    {"SFX_VOL", Kind::Real, 0.0, 1.0},
    {"MUSIC_VOL", Kind::Real, 0.0, 1.0},
    {"AUDIO_LATENCY", Kind::Real, 0.0, 2.0},
    {"ANIM_SPEED", Kind::Real, 0.1, 4.0},
    {"DROP_LOOT", Kind::Bool, 0, 0},
    {"AUTO_LINK", Kind::Bool, 0, 0},
    {"EXP_CARDS", Kind::Bool, 0, 0},
    {"HINTS_ON", Kind::Bool, 0, 0},
    {"FULLSCREEN", Kind::Bool, 0, 0},
    {"GAME_SKIN", Kind::Whole, 0, Global::SKIN_COUNT - 1},
    {"DIFFICULTY", Kind::Whole, 0, 2},
    {"GPU_PARTICLES", Kind::Real, 0.0, 1.0},
    {"ALL_HINTS_OFF", Kind::Bool, 0, 0},
};

}  // namespace

// Built from the table on the first call, so a row added there shows up here without further work.
const QStringList& Global::setting_keys() {
    static const QStringList keys = [] {
        QStringList k;
        for (const SettingSpec& s : SETTINGS) k << QLatin1String(s.key);
        return k;
    }();
    return keys;
}

Global::Global() : startup_finished_(this) {
    set_name(QStringLiteral("Global"));
}

Global::~Global() = default;

// Converting by kind fixes the stored type. That matters on the way back, where apply_settings
// refuses a Bool setting that does not hold a Bool.
Value Global::settings_value() const {
    Value v = Value::map();
    for (const SettingSpec& s : SETTINGS) {
        const QVariant p = property(s.key);
        switch (s.kind) {
            case Kind::Real:
                v.insert(QString::fromLatin1(s.key), p.toDouble());
                break;
            case Kind::Bool:
                v.insert(QString::fromLatin1(s.key), p.toBool());
                break;
            case Kind::Whole:
                v.insert(QString::fromLatin1(s.key), qint64(p.toInt()));
                break;
        }
    }
    return v;
}

// Each key stands alone: a bad value is reported and skipped while the others still take effect.
// Numbers outside their range are not refused but moved to the nearest bound, so an ANIM_SPEED of
// 9 becomes 4.0 and a GAME_SKIN of -1 becomes 0. Keys that are not in the table are ignored. False
// means only that the value is no map.
bool Global::apply_settings(const Value& settings, const QString& source) {
    if (!settings.is_map()) return false;
    const QString where = source.isEmpty() ? QStringLiteral("settings") : source;
    for (const SettingSpec& s : SETTINGS) {
        const Value key(QString::fromLatin1(s.key));
        if (!settings.contains(key)) continue;  // a missing key keeps its value
        const Value v = settings.value(key);
        auto reject = [&] {
            Log::error(QStringLiteral("%1: the setting %2 holds %3; keeping %4")
                           .arg(where, QLatin1String(s.key), v.to_text(), property(s.key).toString()));
        };
        switch (s.kind) {
            case Kind::Real: {
                // NaN has to be caught before the clamp: it compares false with both bounds and
                // would come through unchanged.
                const double d = v.to_double(std::nan(""));
                if (!v.is_number() || !std::isfinite(d)) {
                    reject();
                    break;
                }
                setProperty(s.key, std::clamp(d, s.lo, s.hi));
                break;
            }
            case Kind::Bool:
                if (v.type() != Value::Type::Bool) {
                    reject();
                    break;
                }
                setProperty(s.key, v.to_bool());
                break;
            case Kind::Whole:
                if (!v.is_int()) {
                    reject();
                    break;
                }
                // Clamped while still 64 bits wide; narrowing first could wrap a huge number round
                // into the valid range.
                setProperty(s.key, int(std::clamp<qint64>(v.to_int(), qint64(s.lo), qint64(s.hi))));
                break;
        }
    }
    return true;
}

bool Global::save_settings(const QString& file) {
    const QString path = Storage::user_path(file);
    return Storage::write_file(path, settings_value().to_cbor()) == Storage::Error::Ok;
}

// The settings are left as they are when the file is missing, unreadable or no dictionary. Only a
// missing file also skips the skin broadcast at the end.
void Global::load_settings(const QString& file) {
    const QString path = Storage::user_path(file);
    if (!Storage::exists(path)) return;  // first start: the defaults stay, no skin broadcast
    QByteArray bytes;
    if (Storage::read_file(path, &bytes, 1024 * 1024) == Storage::Error::Ok) {
        const engine::ValueResult r = Value::from_cbor(bytes);
        if (!r.ok())
            Log::error(QStringLiteral(
                           "The settings file %1 could not be read (%2); keeping the settings as they are")
                           .arg(path, r.error));
        else if (!apply_settings(r.value, path))
            Log::error(
                QStringLiteral("The settings file %1 holds no dictionary; keeping the settings as they are")
                    .arg(path));
    }
    if (engine::SceneTree* t = get_tree())
        t->call_group(QStringLiteral("update_game_skin"), "_update_game_skin");
}

// Heroes that are gone are left out, so a position in this list can differ from the index in
// Heroes.
QVariantList Global::get_heroes_list() const {
    QVariantList out;
    for (const QPointer<engine::Node>& h : Heroes)
        if (h) out.append(QVariant::fromValue(static_cast<QObject*>(h.data())));
    return out;
}

double Global::linear_to_db(double linear) {
    return engine::AudioBus::linear_to_db(linear);
}

QImage Global::scale_texture(const QImage& image, QPointF scale, int max_px) {
    return engine::MouseCursors::scale_image(image, scale, max_px);
}

}  // namespace core

// ---------------------------------------------------------------------------------------------
// Program and start-up

namespace core {

namespace {

// The order counts: the pictures are handed to set_images by position.
const char* const CURSOR_FILES[3] = {"assets/art/ui/cursors/gauntlet01.svg",
                                     "assets/art/ui/cursors/gauntlet02.svg",
                                     "assets/art/ui/cursors/sword01.svg"};
const char* const SAVE_FILE = "savefile";
// Pause between two looks at a scene that is still loading, in get_resource.
constexpr double POLL_SECONDS = 0.1;
// How long a press must be held to open the log; multiplied by ANIM_SPEED where the timer is made.
constexpr double SPECIAL_PRESS_SECONDS = 7.0;
// A bit number, not a mask: update_light2d tests 1 << 9, which is 512.
constexpr int DECORATIVE_LIGHT_BIT = 9;
constexpr double LIGHT_ON_SECONDS = 0.5;
constexpr double LIGHT_OFF_SECONDS = 1.2;

// The static lives inside the function, so it is built on first use and does not depend on the
// order in which other static objects start.
QString& os_name_override() {
    static QString name;
    return name;
}

// The menus the title screen adds; until both are there "ui_cancel" asks the title screen.
bool menus_ready(const Global* g) {
    return g->get_node_or_null(QStringLiteral("GameMenu")) && g->get_node_or_null(QStringLiteral("Settings"));
}

}  // namespace

// The view and the title flag are set before the node joins the tree, because start_up, run from
// _ready, reads them.
Global* Global::install(engine::Node* root, engine::GameView* view, engine::InputDispatcher* input) {
    auto* g = new Global;
    g->set_view(view);
    g->set_input_dispatcher(input);
    g->set_show_title(true);
    root->add_child(g);
    return g;
}

// Null for a null node, for a node outside a tree and when nothing of this class stands under that
// name, so callers test the result before using it.
Global* Global::of(const engine::Node* node) {
    if (!node || !node->get_tree()) return nullptr;
    return qobject_cast<Global*>(node->get_tree()->root()->get_node_or_null(QStringLiteral("Global")));
}

// A second instance elsewhere in the tree fails this test. That keeps it from queueing scenes or
// opening a title of its own.
bool Global::is_primary() const {
    return is_inside_tree() && of(this) == this;
}

void Global::set_view(engine::GameView* view) {
    view_ = view;
    if (view) cursors_.attach(view->viewport());
}

engine::GameView* Global::get_view() const {
    return view_;
}

// The old dispatcher is cut off first; otherwise its events would still arrive here beside those
// of the new one.
void Global::set_input_dispatcher(engine::InputDispatcher* input) {
    if (input_) QObject::disconnect(input_, nullptr, this, nullptr);
    input_ = input;
    if (input) connect(input, &engine::InputDispatcher::event_delivered, this, &Global::on_input_event);
}

engine::InputDispatcher* Global::get_input_dispatcher() const {
    return input_;
}

ResourceQueue* Global::resource_queue() const {
    return qobject_cast<ResourceQueue*>(get_node_or_null(QStringLiteral("ResourceQueue")));
}

bool Global::valid_hero_select(int h) const { return Party::valid_hero_select(*this, h); }
int Global::get_next_hero() const { return Party::get_next_hero(*this); }
engine::Task<> Global::change_active_hero(int h) { return Party::change_active_hero(*this, h); }
QList<engine::Node*> Global::get_heroes_in_maproom() const { return Party::get_heroes_in_maproom(*this); }
QList<engine::Node*> Global::get_heroes_in_group() const { return Party::get_heroes_in_group(*this); }

engine::Task<bool> Global::save_game(bool restore_ptrs) {
    return SaveGame::save_game(*this, restore_ptrs);
}

engine::Task<bool> Global::load_game(bool rmSave) {
    return SaveGame::load_game(*this, rmSave);
}

// Emptying the particle and light tables makes the next pass record amounts and energies afresh
// from the nodes it meets. Without a reset, sounds and log lines of the previous run would carry
// over into the next.
void Global::reset_unsaved_state() {
    sfx_queue.clear();
    gpu_particles.clear();
    light2ds.clear();
    game_log.clear();
    game_over = false;
}

// Both the place and the name count: a node called Game that is not the first child is not found.
engine::Node* Global::get_game() const {
    engine::Node* first = get_child_count() > 0 ? get_child(0) : nullptr;
    return first && first->get_name() == QLatin1String("Game") ? first : nullptr;
}

// Can be called again without harm, since each child is added only when it is missing.
void Global::ensure_children() {
    // Only the one reachable as Global gets a loader: a copy must never start a second worker.
    if (!resource_queue()) add_child(new ResourceQueue);
    if (!get_node_or_null(QStringLiteral("Hints"))) {
        engine::Node* hints = engine::SceneRegistry::instance(QStringLiteral("Tutorial/Hints"));
        if (hints) {
            hints->set_name(QStringLiteral("Hints"));
            add_child(hints);
        }
    }
}

// One start per object, even if the node becomes ready a second time.
void Global::_ready() {
    if (started_) return;
    started_ = true;
    start_up();
}

void Global::_exit_tree() {
    if (ResourceQueue* q = resource_queue()) q->stop();
}

// The order matters. Settings come first because the volumes, the window mode and the debug output
// below may depend on them. Children are made before anything is queued, and interrupted saves are
// settled before the test for an existing one.
engine::Task<> Global::start_up() {
    // On a virtual clock (tests, bots) the harness has given the seed, so runs repeat.
    if (!seeded && get_tree()->clock_mode() == engine::SceneTree::ClockMode::Real)
        engine::Random::rules().randomize();
    // Set even when nothing was randomized, so that a later start-up that finds the flag leaves
    // the generator alone.
    seeded = true;
    load_settings();
    engine::AudioServer& audio = engine::AudioServer::get();
    audio.set_bus_volume_db(QStringLiteral("Master"), linear_to_db(MASTER_VOL));
    audio.set_bus_volume_db(QStringLiteral("SFX"), linear_to_db(SFX_VOL));
    audio.set_bus_volume_db(QStringLiteral("Music"), linear_to_db(MUSIC_VOL));
    update_mouse_cursors();
    if (view_) hookup(view_, "view_resized", this, "_on_Viewport_size_changed");
    update_screen();
    // A run already under way, or a copy that is not the primary object, needs no scenes or title.
    // The event still fires, so that whoever waits for start-up is released.
    if (initialized || !is_primary()) {
        startup_finished_.fire();
        co_return;
    }
    ensure_children();
    if (DEBUG) Log::print(QStringLiteral("(Global): loading scenes in background"));
    cursors_.set_mouse_visible(false);

    ResourceQueue* queue = resource_queue();
    // A save cut off in its swap last time is settled before anyone looks for one.
    SaveGame::recover_all();
    const bool has_save = SaveGame::savefile_exists(QLatin1String(SAVE_FILE));
    const QString board = QStringLiteral("GameBoard/GameBoard");
    for (const char* p : {"GameBoard/Title", "Scoring/PlayerData", "GameMenu/Settings", "GameMenu/GameMenu",
                          "GameMenu/CampaignMenu", "Global/TopEdge"})
        queue->queue_resource(QLatin1String(p));
    // The board is queued at one of two places: ahead of the game, tutorial and hero scenes when a
    // save exists, after them when there is none.
    if (has_save) queue->queue_resource(board);
    for (const char* p : {"Global/Game", "Tutorial/Tutorial", "HeroSelect/HeroSelect"})
        queue->queue_resource(QLatin1String(p));
    if (!has_save) queue->queue_resource(board);

    // Asked for without an instance: start-up needs the scene to be loaded, not a node of it. The
    // pointer stays hidden until this wait is over.
    const LoadedScene game = co_await get_resource(QStringLiteral("Global/Game"), false, false);
    if (!game.ok())
        Log::error(QStringLiteral("Start-up: the game scene could not be loaded; going on without it"));
    cursors_.set_mouse_visible(true);
    // Fired after a failed load too, and before the title opens, so waiters are held up neither by
    // the failure nor by the title's own loading.
    startup_finished_.fire();
    if (show_title_) open_title();
}

engine::Task<> Global::open_title() {
    engine::SceneTree* tree = get_tree();
    if (!tree || tree->root()->get_node_or_null(QStringLiteral("Title"))) co_return;
    const LoadedScene title = co_await get_resource(QStringLiteral("GameBoard/Title"));
    if (!title.instance) co_return;
    // The name is needed for later lookups: the test above finds an open title by it, and
    // ui_cancel calls the node at /root/Title while the menus are not there.
    title.instance->set_name(QStringLiteral("Title"));
    get_tree()->root()->add_child(title.instance);
}

// Full screen needs no fitting and returns early. In a window, the size is touched only when it
// exceeds the free area of the screen in at least one direction.
void Global::update_screen() {
    if (!view_) return;
    QWidget* w = view_->window();
    if (FULLSCREEN) {
        w->showFullScreen();
        return;
    }
    if (w->isFullScreen()) w->showNormal();
    QScreen* screen = w->screen();
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    if (w->width() <= avail.width() && w->height() <= avail.height()) return;
    // A window larger than the screen: shrink it to what a maximised window gets, and centre it.
    w->setMaximumSize(avail.size());
    // Each side is limited separately: a window of 1000 x 900 on a free area of 1366 x 728 becomes
    // 1000 x 728.
    w->resize(w->size().boundedTo(avail.size()));
    w->move(avail.center() - QPoint(w->width() / 2, w->height() / 2));
}

// The files are read only while there is no arrow image; with one in place, a call just adapts the
// size to the view's scale.
void Global::update_mouse_cursors() {
    if (cursors_.image(Qt::ArrowCursor).isNull()) {
        QImage images[3];
        for (int i = 0; i < 3; ++i) {
            // At the file's own size: the cursors scale from there.
            QSvgRenderer svg(engine::Picture::resolve_path(QLatin1String(CURSOR_FILES[i])));
            if (!svg.isValid()) {
                Log::error(QStringLiteral("The cursor picture %1 could not be read")
                               .arg(QLatin1String(CURSOR_FILES[i])));
                // The picture stays null at its position, and the remaining files are still read.
                continue;
            }
            images[i] = QImage(svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, so it has to be cleared before the drawing is
            // laid over it.
            images[i].fill(Qt::transparent);
            QPainter painter(&images[i]);
            svg.render(&painter);
        }
        cursors_.set_images(images[0], images[1], images[2]);
    }
    // Without a view the cursors keep their plain size.
    const double s = view_ ? view_->view_scale() : 1.0;
    cursors_.update_for_scale(QPointF(s, s));
}

// The new size is not needed, because the scale is read from the view itself.
void Global::_on_Viewport_size_changed(QSize) {
    update_mouse_cursors();
}

// Waits for a scene without stopping the program: the path is queued if it is not cached, then
// checked every POLL_SECONDS until it is ready, cached, failed or has no stages left to wait for.
// Despite its name, block_thread only puts up the loading bar. The arguments are taken by value
// because the coroutine can outlive those of its caller. On failure the result holds neither scene
// nor instance, and the error has been logged.
engine::Task<LoadedScene> Global::get_resource(QString path, bool block_thread, bool ret_inst) {
    ResourceQueue* queue = resource_queue();
    engine::ResourcePtr scene;
    if (queue) {
        // A cached resource is not queued again, and the loop below then ends before its first
        // wait.
        if (!engine::ResourceLoader::instance().has_cached(path)) queue->queue_resource(path);
        // Guarded because the bar hangs under the root and may be freed while this coroutine
        // sleeps.
        QPointer<engine::ProgressBar> bar;
        // A load that failed is never ready: stop asking then, and say so below.
        while (!queue->is_ready(path) && !engine::ResourceLoader::instance().has_cached(path) &&
               !queue->has_failed(path) && queue->get_stage_count(path) > 0) {
            // Made inside the loop, so a scene that is already there shows no bar, and made only
            // while none exists.
            if (block_thread && !bar) {
                // The shared loading bar takes num_scenes as its maximum when it enters the tree.
                num_scenes = queue->get_stage_count(path);
                bar = new LoadProgressBar;
                get_tree()->root()->add_child(bar);
                progress_bar_ = bar;
            }
            if (bar) bar->set_value(queue->get_stage(path));
            engine::SceneTimer* timer = create_timer(POLL_SECONDS);
            co_await engine::signal(timer, &engine::Timer::timeout);
        }
        if (bar) {
            bar->set_value(bar->get_max());
            bar->free();
        }
        // After a failure the scene stays null and falls through to the report below.
        if (!queue->has_failed(path)) scene = queue->get_resource(path);
    } else {
        // Without a queue the resource is loaded by a direct call, with no polling and no bar.
        scene = engine::ResourceLoader::instance().load(path);
    }
    LoadedScene out;
    out.scene = scene;
    if (!scene) {
        Log::error(QStringLiteral("The scene \"%1\" could not be loaded").arg(path));
        co_return out;
    }
    // A resource that is not a scene is reported but still returned, so a caller that wants a node
    // has to test the instance and not just the scene.
    if (ret_inst) {
        if (auto* s = dynamic_cast<const engine::SceneResource*>(scene.get()))
            out.instance = s->instance();
        else
            Log::error(QStringLiteral("The resource \"%1\" is not a scene").arg(path));
    }
    co_return out;
}

// ---------------------------------------------------------------------------------------------
// Input

void Global::on_input_event(engine::InputEvent* event) {
    if (!event) return;
    // Remembered for any pointer event, not only clicks, because is_inside measures from this
    // position.
    if (event->is_pointer()) mouse_position_ = event->position;
    const bool click =
        event->is_action(QStringLiteral("ui_leftclick")) || event->is_action(QStringLiteral("ui_rightclick"));
    // Motion is left out even if it carries a click action; a drag is neither a new press nor a
    // release.
    if (!click || event->is_motion()) return;
    if (event->pressed && !event->echo) {
        cursors_.set_arrow_selected(true);
        // The timer runs only while the press is held, since the release below frees it. If one
        // already exists, a second button does not start another.
        if (DEBUG && is_mobile_OS() && !get_node_or_null(QStringLiteral("SpecialTimer"))) {
            engine::SceneTimer* t = create_timer(SPECIAL_PRESS_SECONDS * ANIM_SPEED);
            // The release and the test above both find the timer by this name.
            t->set_name(QStringLiteral("SpecialTimer"));
            hookup(t, "timeout", this, "_on_special_timeout");
        }
    } else if (!event->pressed) {
        cursors_.set_arrow_selected(false);
        if (engine::Node* t = get_node_or_null(QStringLiteral("SpecialTimer"))) t->free();
    }
}

void Global::_on_special_timeout() {
    display_log();
}

// An invalid QVariant is returned when the node or method is missing, and debug_keys uses that to
// tell a missing answer from a hero index.
QVariant Global::call_if_there(const QString& path, const QByteArray& method, const QVariantList& args) {
    engine::Node* n = get_tree() ? get_tree()->root()->get_node_or_null(path) : nullptr;
    if (!n || !n->has_method(method)) {
        // The debug keys reach parts of the run that later pieces bring; say which one is missing.
        if (DEBUG)
            Log::warn(QStringLiteral("Debug key: %1 has no %2 in this build; nothing done")
                          .arg(path, QString::fromLatin1(method)));
        return {};
    }
    return n->call(method, args);
}

// The flag and the signal come first, so listeners can act while the program is still whole.
// Without a view the application is left running, and only the flag and signal tell of the
// request.
void Global::quit() {
    quit_requested_ = true;
    emit quitting();
    if (view_) QCoreApplication::quit();
}

// Only the first press of a key counts; releases and repeats from a held key are dropped.
void Global::_unhandled_input(engine::InputEvent& event) {
    if (event.type != engine::InputEvent::Type::Key || !event.pressed || event.echo) return;
    if (event.is_action(QStringLiteral("ui_cancel"))) {
        if (!menus_ready(this)) {
            call_if_there(QStringLiteral("/root/Title"), "launch_game_menu");
            return;
        }
        call_if_there(QStringLiteral("/root/Global/GameMenu"), "popup_centered");
    }
    if (!DEBUG) return;
    debug_keys(event);
}

// The tests are independent and not a chain, so one event that matches several actions triggers
// several effects.
void Global::debug_keys(engine::InputEvent& event) {
    const QString self = QStringLiteral("/root/Global");
    // The actions ui_select2 to ui_select6 jump to the level of the same number.
    for (int level = 2; level <= 6; ++level)
        if (event.is_action(QStringLiteral("ui_select%1").arg(level)))
            call_if_there(self, "skip_to_level", {level});
    if (event.is_action(QStringLiteral("ui_focus_next"))) {
        const QVariant next = call_if_there(self, "get_next_hero");
        if (next.isValid()) call_if_there(self, "change_active_hero", {next.toInt()});
    }
    const bool save = event.is_action(QStringLiteral("ui_save"));
    const struct {
        const char* action;
        const char* group;
    } loot[] = {{"ui_key_t", "Treasure"},  {"ui_key_w", "Weapon"}, {"ui_key_s", "Scroll"},
                {"ui_key_e", "Equipment"}, {"ui_key_a", "Armor"},  {"ui_key_p", "Potion"},
                {"ui_key_h", "Henchmen"}};
    for (const auto& l : loot) {
        if (!event.is_action(QLatin1String(l.action))) continue;
        if (save && qstrcmp(l.action, "ui_key_s") == 0) continue;  // Ctrl+S saves, it adds no scroll
        call_if_there(self, "add_loot", {QLatin1String(l.group)});
    }
    // Null when the index is out of range or the hero is gone; hero_call then logs a warning
    // instead of calling.
    engine::Node* hero =
        active_hero >= 0 && active_hero < Heroes.size() ? Heroes[active_hero].data() : nullptr;
    auto hero_call = [&](const QByteArray& method, const QVariantList& args) {
        if (hero && hero->has_method(method))
            hero->call(method, args);
        else
            Log::warn(
                QStringLiteral("Debug key: %1 in this build; nothing done")
                    .arg(hero ? QStringLiteral("the active hero has no %1").arg(QString::fromLatin1(method))
                              : QStringLiteral("no active hero for %1").arg(QString::fromLatin1(method))));
    };
    if (event.is_action(QStringLiteral("ui_key_x"))) hero_call("modify_stat", {QStringLiteral("xp"), 5});
    if (event.is_action(QStringLiteral("ui_key_l"))) hero_call("modify_stat", {QStringLiteral("luck"), 10});
    if (event.is_action(QStringLiteral("ui_key_k"))) hero_call("on_hero_death", {});
    // Saving by key works only while the active hero is resting.
    if (save && hero && hero->property("resting").toBool()) call_if_there(self, "save_game", {true});
}

// ---------------------------------------------------------------------------------------------
// Services

bool Global::hookup(QObject* source, const QByteArray& signal, QObject* target, const QByteArray& method,
                    const QVariantList& args) {
    return engine::hookup(source, signal, target, method, args);
}

bool Global::unhookup(QObject* source, const QByteArray& signal, QObject* target, const QByteArray& method) {
    return engine::unhookup(source, signal, target, method);
}

// What is faded depends on the node: the linear volume of an audio player, the energy of a light,
// or the alpha of another canvas item. A light is therefore tested before the general item. Other
// nodes return at once. The task ends when the tween finishes or when the node is freed, so a
// caller that uses the node afterwards has to check that it still exists.
engine::Task<> Global::fade(engine::Node* node, double duration, double a0, double a1) {
    if (!node) co_return;
    auto* player = qobject_cast<engine::AudioPlayer*>(node);
    auto* light = qobject_cast<engine::Light2D*>(node);
    auto* item = qobject_cast<engine::CanvasItem*>(node);
    if (!player && !item) co_return;
    if (!node->is_inside_tree()) {
        // Nothing would drive a tween out of the tree: land on the end value.
        if (player)
            player->set_linear_volume(a1);
        else if (light)
            light->set_energy(a1);
        else {
            QColor c = item->get_modulate();
            c.setAlphaF(float(std::clamp(a1, 0.0, 1.0)));
            item->set_modulate(c);
        }
        co_return;
    }
    auto* tween = new engine::Tween;
    // As a child of the faded node, the tween is freed together with it and cannot go on writing
    // to a node that is gone.
    node->add_child(tween);
    if (player) {
        tween->interpolate_method(
            player, [player](const QVariant& v) { player->set_linear_volume(v.toDouble()); }, a0, a1,
            duration);
    } else if (light) {
        tween->interpolate_property(light, "energy", a0, a1, duration);
    } else {
        tween->interpolate_method(
            item,
            [item](const QVariant& v) {
                // The colour is read anew at each step and only its alpha replaced, so a tint
                // applied during the fade survives.
                QColor c = item->get_modulate();
                c.setAlphaF(float(std::clamp(v.toDouble(), 0.0, 1.0)));
                item->set_modulate(c);
            },
            a0, a1, duration);
    }
    tween->start();
    QPointer<engine::Tween> guard(tween);
    const engine::Event done = tween->finished_event();
    // The tween dies with its node; then the fade is over too.
    co_await engine::try_await(done);
    // The tween may already have gone with its node, which makes the guard necessary.
    if (guard) guard->queue_free();
}

// The parent decides how long the wait can last: freeing it frees the timer too. is_long_press
// relies on this by passing its own node.
engine::SceneTimer* Global::create_timer(double delay, engine::Node* parent) {
    auto* t = new engine::SceneTimer;
    // It times a wait, and the wait does not survive a save.
    t->add_to_group(QLatin1String(SaveGame::UNSAVED_GROUP));
    (parent ? parent : this)->add_child(t);
    t->start(delay);
    return t;
}

// The node is taken from its old parent first, then added to the new one. With either argument
// null nothing moves.
void Global::move_node(engine::Node* node, engine::Node* parent) {
    if (!node || !parent) return;
    if (engine::Node* old = node->get_parent()) old->remove_child(node);
    parent->add_child(node);
}

// Limits how many sounds overlap. Entries that have stopped or disappeared are cleared out first;
// the request is then refused if the latest sound started less than SFX_MIN_DELAY ago or the queue
// is full. False means that the player was not started.
bool Global::sfx_request(engine::AudioPlayer* player) {
    if (!player || !player->is_inside_tree() || !get_tree()) return false;
    engine::Node* root = get_tree()->root();
    bool recent = false;
    // The loop walks a copy because it removes entries from the queue itself.
    const QStringList entries = sfx_queue;
    for (const QString& path : entries) {
        auto* p = qobject_cast<engine::AudioPlayer*>(root->get_node_or_null(path));
        if (!p || !p->is_playing()) {
            sfx_queue.removeOne(path);
            continue;
        }
        // Overwritten by each sound still playing, so the last one decides. Requests are appended,
        // which makes that the one accepted most recently.
        recent = p->get_playback_position() < SFX_MIN_DELAY;
    }
    if (recent || sfx_queue.size() >= SFX_QUEUE_MAX) return false;
    // A path is stored and not a pointer: if the player is freed, the lookup finds nothing and the
    // entry is dropped.
    sfx_queue.append(player->get_path());
    player->play();
    return true;
}

// The break goes in front of each line but the first, so the log has no empty line at its end.
void Global::append_log(const QString& line) {
    if (!game_log.isEmpty()) game_log += QLatin1Char('\n');
    game_log += line;
}

// The widest line plus 10, but at most max_width. With a limit of 300, a widest line of 180 gives
// 190 and one of 420 gives 300.
double Global::scroll_text_width(const QString& text, double max_width) {
    const QFontMetricsF metrics(ScrollPopup::text_font());
    double widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return std::min(max_width, widest + 10);
}

// Text and width are set before the popup joins the tree, scale and position after it. The label
// is fitted to the text only for a positive max_width; otherwise its width is left to the popup.
ScrollPopup* Global::scroll_popup(const QString& text, QPointF gpos, engine::Node* parent, bool exclusive,
                                  double max_width, QPointF sc) {
    auto* popup = new ScrollPopup;
    popup->popup_exclusive = exclusive;
    popup->set_z_index(ScrollPopup::Z_ORDER);
    if (max_width > 0) {
        popup->set_text(text, 0);
        popup->set_label_width(scroll_text_width(text, max_width));
    } else {
        popup->set_text(text, 0);
    }
    (parent ? parent : this)->add_child(popup);
    popup->set_scale(sc);
    // The origin lets the popup centre itself.
    if (!gpos.isNull()) popup->set_global_position(gpos);
    popup->show();
    return popup;
}

// Starts the line with the card's title, or with its node name when the title is empty; with no
// card it holds the callers alone.
QString Global::print_call_stack(const engine::Node* card) {
    QString line = card ? card->property("title").toString() : QString();
    if (line.isEmpty() && card) line = card->get_name();
    // Outermost first, ending with the direct caller of this function.
    const QStringList callers = call_stack(1);
    // The list runs from the innermost caller outwards, hence the reverse walk: C, B, A comes out
    // as title->A->B->C.
    for (auto it = callers.crbegin(); it != callers.crend(); ++it) line += QStringLiteral("->") + *it;
    Log::print(line);
    return line;
}

// Hung under the root and not under this object. Outside a tree there is nowhere to show it, and
// the result is null.
TextPopup* Global::display_log() {
    if (!get_tree()) return nullptr;
    auto* popup = new TextPopup;
    popup->align_end = true;
    popup->set_text(game_log);
    get_tree()->root()->add_child(popup);
    popup->popup_centered();
    return popup;
}

// An empty answer stands for an empty key, absent hints or whatever text_for returns as empty, so
// callers cannot tell these apart.
QString Global::get_hint(const QString& key) const {
    if (key.isEmpty()) return {};
    auto* hints = qobject_cast<frontend::Hints*>(get_node_or_null(QStringLiteral("Hints")));
    return hints ? hints->text_for(key) : QString();
}

bool Global::has_hint(const QString& key) const {
    engine::Node* profile = get_node_or_null(QStringLiteral("PlayerData"));
    if (!profile || !profile->has_method("has_hint")) return false;
    // The cast is needed because call() is not const while this lookup is.
    return const_cast<engine::Node*>(profile)->call("has_hint", {key}).toBool();
}

// The text is fetched first, so the profile is not asked about a key that has nothing to show. The
// text is returned only when the profile's do_hint answers true.
QString Global::do_hint(const QString& key) {
    const QString text = get_hint(key);
    engine::Node* profile = get_node_or_null(QStringLiteral("PlayerData"));
    if (text.isEmpty() || !profile || !profile->has_method("do_hint")) return {};
    return profile->call("do_hint", {key}).toBool() ? text : QString();
}

// A name set through set_os_name wins over the platform the program was built for.
QString Global::os_name() {
    if (!os_name_override().isEmpty()) return os_name_override();
#if defined(Q_OS_ANDROID)
    return QStringLiteral("Android");
#elif defined(Q_OS_IOS)
    return QStringLiteral("iOS");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("OSX");
#elif defined(Q_OS_WIN)
    return QStringLiteral("Windows");
#else
    return QStringLiteral("Linux");
#endif
}

void Global::set_os_name(const QString& name) {
    // An empty name ends the override and brings the built platform back.
    os_name_override() = name;
}

// With DEBUG on, macOS counts as mobile too, so the phone's branches also run there, such as the
// held press that opens the log.
bool Global::is_mobile_OS() const {
    const QString os = os_name();
    return os == QLatin1String("Android") || os == QLatin1String("iOS") ||
           (DEBUG && os == QLatin1String("OSX"));
}

namespace {

// Searches by node pointer, entry by entry; the end iterator means that the node has not been
// recorded.
template <class Table>
auto find_entry(Table& table, const engine::Node* n) {
    return std::find_if(table.begin(), table.end(), [n](const auto& e) { return e.first == n; });
}

// The pointers in the tables turn null when their nodes are destroyed. Such entries can no longer
// be found by node and would only pile up.
template <class Table>
void forget_gone(Table& table) {
    std::erase_if(table, [](const auto& e) { return e.first.isNull(); });
}

// Lets a null node stand for the whole tree. The result is still null when the global object is
// outside a tree, so callers test it again.
engine::Node* or_root(engine::Node* node, const Global* g) {
    if (node) return node;
    return g->get_tree() ? g->get_tree()->root() : nullptr;
}

}  // namespace

// Scales visible particles that are not in the table yet. Recording them first makes a second pass
// skip them; without that, a share of 0.5 would take 40 to 20 and then to 10. Amounts are rounded:
// 15 at 0.5 is 7.5 and becomes 8, while 20 at 0.01 is 0.2, becomes 0 and hides the node.
void Global::init_gpu_particles(engine::Node* node, bool top) {
    if (!node) return;
    if (top) forget_gone(gpu_particles);
    if (auto* p = qobject_cast<engine::Particles*>(node);
        p && p->is_visible() && find_entry(gpu_particles, p) == gpu_particles.end()) {
        gpu_particles.emplace_back(p, p->get_amount());
        const int amount = int(std::lround(GPU_PARTICLES * p->get_amount()));
        if (amount > 0)
            p->set_amount(amount);
        else
            p->hide();
    }
    // The walk uses a copy of the child list, so the loop stays valid if the list changes on the
    // way.
    for (engine::Node* c : std::vector<engine::Node*>(node->get_children())) init_gpu_particles(c, false);
}

// Applies a changed particle setting. The amount is worked out from the recorded figure and not
// from the present one, so a node of 40 goes to 20 at 0.5 and back to 40 at 1.0.
void Global::update_gpu_particles(engine::Node* node) {
    node = or_root(node, this);
    if (!node) return;
    if (auto* p = qobject_cast<engine::Particles*>(node)) {
        auto it = find_entry(gpu_particles, p);
        const bool recorded = it != gpu_particles.end();
        if (!recorded) {
            // A node not met before has its present amount recorded as the full one.
            gpu_particles.emplace_back(p, p->get_amount());
            // Fetched again because growing the table can make the earlier iterator invalid.
            it = std::prev(gpu_particles.end());
        }
        const int amount = int(std::lround(GPU_PARTICLES * it->second));
        if (amount > 0) {
            p->set_amount(amount);
            if (recorded) p->show();
        } else {
            p->hide();
        }
    }
    for (engine::Node* c : std::vector<engine::Node*>(node->get_children())) update_gpu_particles(c);
}

// Draws anew for each decorative light whether it is lit, and fades those that have to change.
// Children are handled before the node itself. At a setting of 0.3 a light has a chance of about
// three in ten per pass; at 1.0 or more the lights are left alone.
void Global::update_light2d(engine::Node* node, bool top) {
    node = or_root(node, this);
    if (!node) return;
    if (top) forget_gone(light2ds);
    for (engine::Node* c : std::vector<engine::Node*>(node->get_children())) update_light2d(c, false);
    auto* light = qobject_cast<engine::Light2D*>(node);
    if (!light || GPU_PARTICLES >= 1.0 || !(light->get_range_item_cull_mask() & (1 << DECORATIVE_LIGHT_BIT)))
        return;
    auto it = find_entry(light2ds, light);
    if (it == light2ds.end()) {
        // A light already hidden at first sight is not recorded, so this pass does not switch on
        // something that was dark for another reason.
        if (!light->is_visible()) return;
        light2ds.emplace_back(light, light->get_energy());
        it = std::prev(light2ds.end());
    }
    // The energy to return to. The light's present energy will not do, since it may be in the
    // middle of a fade or at zero.
    const double recorded = it->second;
    // Cosmetic: which decorative lights stay lit must never change a game's course.
    if (engine::Random::cosmetic().randf() < GPU_PARTICLES) {
        if (!light->is_visible()) {
            // Set to zero before showing, or the light could flash at its old energy before the
            // fade takes hold.
            light->set_energy(0.0);
            light->show();
            light_fade(light, 0.0, recorded, LIGHT_ON_SECONDS, false);
        }
    } else if (light->is_visible()) {
        // Starts from the present energy, so a light that is still brightening does not jump
        // before it dims.
        light_fade(light, light->get_energy(), 0.0, LIGHT_OFF_SECONDS, true);
    }
}

// Hiding has to wait until the fade is over. The fade also ends when the light is freed, so the
// light is checked before it is touched again.
engine::Task<> Global::light_fade(engine::Node* light, double from, double to, double duration,
                                  bool hide_after) {
    QPointer<engine::Node> guard(light);
    co_await fade(light, duration, from, to);
    if (hide_after && guard)
        if (auto* item = qobject_cast<engine::CanvasItem*>(guard.data())) item->hide();
}

void Global::update_anim_speed(engine::Node* node) {
    node = or_root(node, this);
    // Returning here leaves out everything below an excluded node as well, not just the node
    // itself.
    if (!node || node->is_in_group(QStringLiteral("exclude_anim_speed"))) return;
    // The inverse cancels the tree's time scale where that is ANIM_SPEED: at 2.0 the nodes get
    // 0.5, and 2.0 * 0.5 = 1, so they keep their normal pace. The lower bound of 0.1 on the
    // setting keeps a loaded value from making this a division by zero.
    const double speed = 1.0 / ANIM_SPEED;
    if (auto* p = qobject_cast<engine::Particles*>(node)) p->set_speed_scale(speed);
    if (auto* a = qobject_cast<engine::AnimationPlayer*>(node)) a->set_speed_scale(speed);
    for (engine::Node* c : std::vector<engine::Node*>(node->get_children())) update_anim_speed(c);
}

// Gives the item a burn material and runs the material's time from 0 to 1 over the duration. The
// material is not taken off at the end. An item outside the tree is left untouched, since its
// tween would not advance.
engine::Task<> Global::Burn_Dissolve(engine::Node* node, double duration) {
    auto* item = qobject_cast<engine::CanvasItem*>(node);
    if (!item || !item->is_inside_tree()) co_return;
    std::shared_ptr<engine::Material> material = engine::Material::make(QStringLiteral("burn_dissolve"));
    item->set_material(material);
    auto* tween = new engine::Tween;
    // Under the node, not this object: a node freed mid-burn takes its tween along and ends the wait.
    item->add_child(tween);
    // Held weakly, so the tween's callback does not by itself keep the material alive.
    std::weak_ptr<engine::Material> weak = material;
    tween->interpolate_method(
        item,
        [weak](const QVariant& v) {
            if (auto m = weak.lock()) m->set_time(v.toDouble());
        },
        0.0, 1.0, duration);
    tween->start();
    QPointer<engine::Tween> guard(tween);
    const engine::Event done = tween->finished_event();
    co_await engine::try_await(done);
    if (guard) guard->queue_free();
}

// The given node is not changed, only those below it. An item in the noMaterial group keeps its
// own material, but the walk still goes on to its children.
void Global::all_CanvasItems_use_parent_material(engine::Node* node) {
    if (!node) return;
    for (engine::Node* c : node->get_children()) {
        auto* item = qobject_cast<engine::CanvasItem*>(c);
        if (item && !c->is_in_group(QStringLiteral("noMaterial"))) item->set_use_parent_material(true);
        all_CanvasItems_use_parent_material(c);
    }
}

bool Global::is_inside(const engine::Node* node) const {
    auto* control = qobject_cast<const engine::Control*>(node);
    if (!control) return false;
    // The pointer is brought into the control's own coordinates, so position and scale are
    // accounted for and the test rectangle can start at (0, 0).
    const QPointF local = control->to_local(mouse_position_);
    return QRectF(QPointF(0, 0), control->get_size()).contains(local);
}

void Global::sort_cards(engine::Node* deck, const QString& type) {
    CardSorter::sort_cards(deck, type);
}

std::optional<int> Global::get_sorted_index(const engine::Node* deck, const engine::Node* card,
                                            const QString& type) {
    return CardSorter::get_sorted_index(deck, card, type);
}

int Global::get_occurences(const engine::Node* node, const QString& title) {
    return CardSorter::get_occurences(node, title);
}

// Works only for nodes that already carry a last_press property; others get false and nothing is
// stored. Each press replaces the stored time: with a delay of 300, presses at 1000, 1200 and 1400
// make both the second and the third count as double.
bool Global::is_double_click(const engine::InputEvent& event, engine::Node* node, int delay) {
    if (!node || !get_tree() || !event.is_action_pressed(QStringLiteral("ui_leftclick"))) return false;
    const QVariant last = node->property("last_press");
    if (!last.isValid()) return false;
    const qint64 now = get_tree()->ticks_msec();
    node->setProperty("last_press", now);
    return now - last.toLongLong() < delay;
}

// Marks the node as pressed, waits, then answers with what the mark says by then. Whoever handles
// the release has to set long_press to false, or a short press would count as long. The mark is
// not cleared here after a long press either, and while it stands further calls return false at
// once. The event is copied because the coroutine can outlive the caller's.
engine::Task<bool> Global::is_long_press(engine::InputEvent event, engine::Node* node, int delay) {
    if (!node || !node->is_inside_tree() || !event.is_action_pressed(QStringLiteral("ui_leftclick")) ||
        node->property("long_press").toBool())
        co_return false;
    node->setProperty("long_press", true);
    QPointer<engine::Node> guard(node);
    // The delay is in milliseconds, the timer in seconds: 500 at an ANIM_SPEED of 2.0 gives 1
    // second of game time, or half a real second where the tree runs at that speed.
    engine::SceneTimer* timer = create_timer(delay * ANIM_SPEED / 1000.0, node);
    const bool fired = co_await engine::try_await(engine::signal(timer, &engine::Timer::timeout));
    // The wait fails when the node is freed with its timer, and there is nothing left to ask.
    if (!fired || !guard) co_return false;
    co_return guard->property("long_press").toBool();
}

QStringList Global::print_die_stats(int sides) {
    QStringList lines;
    // Entry 0 is the number of rolls and entries 1 to sides count the faces. The result has sides
    // + 1 entries even when the stored list is shorter or absent; the gaps are zero, so the lines
    // below can index by face.
    auto counts_of = [](const engine::Value& v, int sides) {
        std::vector<qint64> c(size_t(sides) + 1, 0);
        for (int i = 0; i <= sides && i < v.size(); ++i) c[size_t(i)] = v.at(i).to_int();
        return c;
    };
    const QString die = QStringLiteral("d%1").arg(sides);
    // With no game or score the figures for this game come out as zeros, and the all-time part is
    // still printed.
    engine::Node* score = get_game() ? get_game()->get_node_or_null(QStringLiteral("Score")) : nullptr;
    const engine::Value game_counts =
        score ? score->property("die_stats").value<engine::Value>().value(die) : engine::Value();
    const std::vector<qint64> game = counts_of(game_counts, sides);
    lines << QStringLiteral("D%1 rolls this game: %2").arg(sides).arg(game[0]);
    for (int f = 1; f <= sides; ++f)
        lines << QStringLiteral("%1 |%2").arg(f, 3).arg(
            QString(qsizetype(game[size_t(f)]), QLatin1Char('*')));

    engine::Node* profile = get_node_or_null(QStringLiteral("PlayerData"));
    const engine::Value all_counts =
        profile ? profile->call("get_die_stats", {die}).value<engine::Value>() : engine::Value();
    const std::vector<qint64> all = counts_of(all_counts, sides);
    const qint64 total = all[0];
    lines << QStringLiteral("all-time D%1 rolls for player: %2").arg(sides).arg(total);
    // The spread uses the ten-sided die's figures whatever the sides.
    const qint64 spread = qint64(3.0 * std::sqrt(double(total * 9 / 100)));
    // With 1000 rolls the spread is 3 * sqrt(90), cut to 28, so the line reads 100 (+/-28).
    lines << QStringLiteral("99.7% probability rolls are within %1 (+/-%2)").arg(total / 10).arg(spread);
    // Whole-number division: 1000 rolls of a six-sided die give 166 per face.
    const qint64 expected = total / sides;
    for (int f = 1; f <= sides; ++f) {
        // A negative difference brings its own minus sign, so only a surplus needs a plus put in
        // front; an exact match prints a bare 0.
        const qint64 diff = all[size_t(f)] - expected;
        lines << QStringLiteral("%1 | %2 (%3%4)")
                     .arg(f, 3)
                     .arg(all[size_t(f)])
                     .arg(all[size_t(f)] > expected ? QStringLiteral("+") : QString())
                     .arg(diff);
    }
    for (const QString& l : lines) Log::print(l);
    return lines;
}

}  // namespace core
