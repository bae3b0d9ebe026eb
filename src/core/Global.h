#pragma once
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "engine/MouseCursors.h"
#include "engine/Node.h"
#include "engine/ProgressBar.h"
#include "engine/ResourceLoader.h"
#include "engine/Task.h"
#include "engine/Value.h"

namespace engine {
class AudioPlayer;
class CanvasItem;
class GameView;
class InputDispatcher;
class InputEvent;
class SceneTimer;
}  // namespace engine

namespace core {

class ResourceQueue;
class ScrollPopup;
class TextPopup;

// What Global::get_resource hands back: the loaded scene, and a new instance of it when asked.
// A failed load has neither.
struct LoadedScene {
    engine::ResourcePtr scene;
    engine::Node* instance = nullptr;
    bool ok() const { return scene != nullptr; }
};

// The one node that lives from program start to program end, "/root/Global": the fixed switches,
// the settings, the run state, start-up, and the services every screen and card uses.
class Global : public engine::Node {
    Q_OBJECT
    // Settings, read and written by name.
    Q_PROPERTY(double MASTER_VOL MEMBER MASTER_VOL)
    Q_PROPERTY(double SFX_VOL MEMBER SFX_VOL)
    Q_PROPERTY(double MUSIC_VOL MEMBER MUSIC_VOL)
    Q_PROPERTY(double AUDIO_LATENCY MEMBER AUDIO_LATENCY)
    Q_PROPERTY(double ANIM_SPEED MEMBER ANIM_SPEED)
    Q_PROPERTY(bool DROP_LOOT MEMBER DROP_LOOT)
    Q_PROPERTY(bool AUTO_LINK MEMBER AUTO_LINK)
    Q_PROPERTY(bool EXP_CARDS MEMBER EXP_CARDS)
    Q_PROPERTY(bool HINTS_ON MEMBER HINTS_ON)
    Q_PROPERTY(bool FULLSCREEN MEMBER FULLSCREEN)
    Q_PROPERTY(int GAME_SKIN MEMBER GAME_SKIN)
    Q_PROPERTY(int DIFFICULTY MEMBER DIFFICULTY)
    Q_PROPERTY(double GPU_PARTICLES MEMBER GPU_PARTICLES)
    Q_PROPERTY(bool ALL_HINTS_OFF MEMBER ALL_HINTS_OFF)
    // Run fields (saved with a game).
    Q_PROPERTY(int campaign MEMBER campaign)
    Q_PROPERTY(int active_hero MEMBER active_hero)
    Q_PROPERTY(int dungeon_level MEMBER dungeon_level)
    Q_PROPERTY(int difficulty MEMBER difficulty)
    Q_PROPERTY(bool seeded MEMBER seeded)
    Q_PROPERTY(bool initialized MEMBER initialized)
    Q_PROPERTY(double dieError MEMBER dieError)
    // The party, as nodes, for code that reaches the run by name.
    Q_PROPERTY(QVariantList Heroes READ get_heroes_list)
    // The party as node paths, while a save is packed or rebuilt.
    Q_PROPERTY(QStringList hero_paths MEMBER hero_paths)
    // Not saved.
    Q_PROPERTY(int num_scenes MEMBER num_scenes)
    Q_PROPERTY(bool game_over MEMBER game_over)
    // A fixed switch of the build; a property so that tests can turn the debug aids on.
    Q_PROPERTY(bool DEBUG MEMBER DEBUG)

public:
    static constexpr const char* VERSION = "1.07.13";
    static constexpr bool SINGLE_COMBAT = true;
    static constexpr bool ENCOUNTERS_PERSISTENT = false;
    static constexpr bool TAP_TO_VIEW = false;
    static constexpr bool FREE_RES = false;
    static constexpr int progress_update = 8;
    static constexpr int SFX_QUEUE_MAX = 30;
    static constexpr double SFX_MIN_DELAY = 0.05;
    static constexpr int SKIN_COUNT = 6;
    static constexpr const char* SETTINGS_FILE = "settings";

    // The fourteen setting keys, in the order the settings file keeps them.
    static const QStringList& setting_keys();

    Global();
    ~Global() override;

    // The settings file: one dictionary of the fourteen keys in order.
    engine::Value settings_value() const;
    // Writes the settings file atomically; false (with a message naming the file) when it failed.
    Q_INVOKABLE bool save_settings(const QString& file = QLatin1String(SETTINGS_FILE));
    // Reads and applies the settings file if there is one; see apply_settings.
    Q_INVOKABLE void load_settings(const QString& file = QLatin1String(SETTINGS_FILE));
    // Applies the fourteen keys of a dictionary, each checked for its kind and clamped to its
    // range; anything else in it is ignored. A value that does not fit keeps the setting as it
    // was, with one line naming the key. Returns whether the value was a dictionary.
    bool apply_settings(const engine::Value& settings, const QString& source = {});

    // 20·log10 of a linear volume, floored so that silence is -80 dB.
    static double linear_to_db(double linear);

    // A copy of the image resized by the factors, capped so that no side exceeds max_px.
    static QImage scale_texture(const QImage& image, QPointF scale, int max_px = 256);

    // Settings.
    double MASTER_VOL = 1.0;
    double SFX_VOL = 1.0;
    double MUSIC_VOL = 1.0;
    double AUDIO_LATENCY = 0.1;
    double ANIM_SPEED = 1.0;
    bool DROP_LOOT = false;
    bool AUTO_LINK = true;
    bool EXP_CARDS = true;
    bool HINTS_ON = true;
    bool FULLSCREEN = false;
    int GAME_SKIN = 0;
    int DIFFICULTY = 0;
    double GPU_PARTICLES = 1.0;
    bool ALL_HINTS_OFF = false;

    QVariantList get_heroes_list() const;

    // ---- Program ----
    // Adds the global object under the root of the program's tree, tells it its window, and has it
    // show the title screen once the start-up loads are through.
    static Global* install(engine::Node* root, engine::GameView* view,
                           engine::InputDispatcher* input = nullptr);
    // The global object of a node's tree ("/root/Global"), or null.
    static Global* of(const engine::Node* node);
    // True for the object reachable as /root/Global (false for the copy a restore builds).
    bool is_primary() const;

    // The window; tests and bots run without one.
    void set_view(engine::GameView* view);
    engine::GameView* get_view() const;
    // The input path whose every event passes the general input hook.
    void set_input_dispatcher(engine::InputDispatcher* input);
    engine::InputDispatcher* get_input_dispatcher() const;
    engine::MouseCursors& cursors() { return cursors_; }
    const engine::MouseCursors& cursors() const { return cursors_; }
    ResourceQueue* resource_queue() const;

    // Start-up, started when the object is ready in the tree; the event fires once the game scene
    // is loaded (or start-up stopped early, for a copy or a run being rebuilt).
    engine::Task<> start_up();
    engine::Event startup_finished() const { return startup_finished_; }
    // Shows the title screen under the root once start-up is through.
    void set_show_title(bool show) { show_title_ = show; }

    Q_INVOKABLE void update_screen();
    Q_INVOKABLE void update_mouse_cursors();
    Q_INVOKABLE void _on_Viewport_size_changed(QSize size = {});

    // The scene at `path`, loaded in the background; with ret_inst a new instance of it, with
    // block_thread a progress bar meanwhile. A failed load completes with nothing (reported).
    engine::Task<LoadedScene> get_resource(QString path, bool block_thread = false, bool ret_inst = true);
    // The progress bar of the running get_resource (null when none shows).
    engine::ProgressBar* get_progress_bar() const { return progress_bar_; }

    // Ends the program (the game menu's Exit Game, after the loader stopped): the window's event
    // loop quits; without a window (tests, bots) only the request is noted and `quitting` emitted.
    Q_INVOKABLE void quit();
    bool is_quit_requested() const { return quit_requested_; }

    // ---- Input ----
    // The general input hook: sees every event after delivery.
    void on_input_event(engine::InputEvent* event);
    Q_INVOKABLE void _on_special_timeout();

    // ---- Services ----
    bool hookup(QObject* source, const QByteArray& signal, QObject* target, const QByteArray& method,
                const QVariantList& args = {});
    bool unhookup(QObject* source, const QByteArray& signal, QObject* target, const QByteArray& method);
    // Fades a sound player's volume, a light's energy or an item's opacity from a0 to a1. The
    // tween lives under the node: a node freed mid-fade ends the wait.
    engine::Task<> fade(engine::Node* node, double duration = 0.3, double a0 = 0.0, double a1 = 1.0);
    engine::SceneTimer* create_timer(double delay, engine::Node* parent = nullptr);
    void move_node(engine::Node* node, engine::Node* parent);
    // Plays the player unless effects crowd: one new effect per SFX_MIN_DELAY, SFX_QUEUE_MAX tracked.
    bool sfx_request(engine::AudioPlayer* player);

    // Opens a parchment popup under the parent (this object when none) at a canvas position (the
    // origin centres it); with max_width the text wraps at the smaller of it and its widest line
    // plus 10. Exclusive popups stay until dismissed.
    ScrollPopup* scroll_popup(const QString& text = {}, QPointF gpos = {}, engine::Node* parent = nullptr,
                              bool exclusive = false, double max_width = 0, QPointF sc = QPointF(1, 1));
    // The label width scroll_popup gives a text: the widest line plus 10, at most max_width.
    static double scroll_text_width(const QString& text, double max_width);

    Q_INVOKABLE void append_log(const QString& line);
    // Shows the whole log in a text popup at its last page, centred on the window.
    Q_INVOKABLE TextPopup* display_log();
    // Prints the card's title and the functions that called this, outermost first; returns the line.
    QString print_call_stack(const engine::Node* card);

    Q_INVOKABLE QString get_hint(const QString& key) const;
    Q_INVOKABLE bool has_hint(const QString& key) const;
    // The text the first time the profile gives the hint; empty afterwards, without a profile and
    // for a key that has no text.
    Q_INVOKABLE QString do_hint(const QString& key);

    bool is_mobile_OS() const;
    // The operating system's name as the phone test reads it ("Android", "iOS", "OSX", "Linux"...);
    // tests set another.
    static QString os_name();
    static void set_os_name(const QString& name);

    void init_gpu_particles(engine::Node* node, bool top = true);
    void update_gpu_particles(engine::Node* node = nullptr);
    void update_light2d(engine::Node* node = nullptr, bool top = true);
    void update_anim_speed(engine::Node* node = nullptr);
    engine::Task<> Burn_Dissolve(engine::Node* node, double duration);
    void all_CanvasItems_use_parent_material(engine::Node* node);
    // Whether the last pointer position lies inside the control's rectangle.
    bool is_inside(const engine::Node* node) const;
    QPointF get_mouse_position() const { return mouse_position_; }

    void sort_cards(engine::Node* deck, const QString& type = QStringLiteral("Loot"));
    std::optional<int> get_sorted_index(const engine::Node* deck, const engine::Node* card,
                                        const QString& type = QStringLiteral("Loot"));
    int get_occurences(const engine::Node* node, const QString& title);

    bool is_double_click(const engine::InputEvent& event, engine::Node* node, int delay = 250);
    engine::Task<bool> is_long_press(engine::InputEvent event, engine::Node* node, int delay = 250);

    // The dice report of the end screens; returns the printed lines.
    Q_INVOKABLE QStringList print_die_stats(int sides = 10);

    // The run's game scene (child 0 named "Game"), or null.
    engine::Node* get_game() const;

    // ---- The party (core/Party) ----
    Q_INVOKABLE bool valid_hero_select(int h) const;
    Q_INVOKABLE int get_next_hero() const;
    Q_INVOKABLE engine::Task<> change_active_hero(int h);
    QList<engine::Node*> get_heroes_in_maproom() const;
    QList<engine::Node*> get_heroes_in_group() const;

    // ---- Saving and restoring (core/SaveGame) ----
    // Completes with whether the save is in place; a failure is printed and the old save kept.
    Q_INVOKABLE engine::Task<bool> save_game(bool restore_ptrs = false);
    // Completes with whether the run was rebuilt; on failure the current run is kept.
    Q_INVOKABLE engine::Task<bool> load_game(bool rmSave = true);
    // The fields a restore resets: sound effects, particle and light tables, the log, game over.
    void reset_unsaved_state();

    QStringList sfx_queue;
    // Emitters and lights with the amount or energy they had when first recorded.
    std::vector<std::pair<QPointer<engine::Node>, int>> gpu_particles;
    std::vector<std::pair<QPointer<engine::Node>, double>> light2ds;
    QString game_log;

    // Run fields.
    QList<QPointer<engine::Node>> Heroes;
    QStringList hero_paths;
    int campaign = 0;
    int active_hero = 0;
    int dungeon_level = 1;
    int difficulty = 0;
    bool seeded = false;
    bool initialized = false;
    double dieError = 0.0;

    int num_scenes = 0;
    bool game_over = false;
    bool DEBUG = false;

    // ---- Fights (core/GlobalCombat) ----
    // The top monster of the deck of level dungeon_level + mod (at most 5; an empty deck passes to
    // the next level up) joins the fight. Returns it, or null when every deck up to 5 is empty.
    Q_INVOKABLE engine::Node* draw_monster(engine::Node* combat, int mod = 0);
    // Opens a fight on the board: the combat screen, just after the board's "CombatPos", at the
    // board's combat position. Null without a board. The caller fills and starts it.
    Q_INVOKABLE engine::Node* new_combat();
    static constexpr double COMBAT_HINT_WIDTH = 720;

protected:
    void _ready() override;
    void _exit_tree() override;
    void _unhandled_input(engine::InputEvent& event) override;

private:
    void ensure_children();
    void debug_keys(engine::InputEvent& event);
    // Calls a method by name on a node that may not exist yet; nothing happens when it is missing.
    QVariant call_if_there(const QString& path, const QByteArray& method, const QVariantList& args = {});
    engine::Task<> light_fade(engine::Node* light, double from, double to, double duration, bool hide_after);
    engine::Task<> open_title();

    engine::MouseCursors cursors_;
    QPointer<engine::GameView> view_;
    QPointer<engine::InputDispatcher> input_;
    QPointer<engine::ProgressBar> progress_bar_;
    QPointF mouse_position_;
    engine::Event startup_finished_;
    bool started_ = false;
    bool show_title_ = false;
    bool quit_requested_ = false;

signals:
    void quitting();
    void scene_loaded();
    void hero_added();
    void new_combat(engine::Node* combat);
};

}  // namespace core
