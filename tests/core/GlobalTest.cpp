/*
 * Runs the program's central node in a test tree and checks its start-up, loading, input, sound,
 * fades, statistics, hints and click timing. Adding the node to the root starts everything, so the
 * files and flags that start-up reads are put in place before that call. Loads and fades are tasks
 * that finish later; the tests move time on with advance or wait with run_until and then look at
 * the result. Debug keys are observed through recording classes whose methods are called by name.
 * The audio server and the OS name outlive a single test and are therefore reset.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/Game.h"
#include "core/Global.h"
#include "core/ResourceQueue.h"
#include "core/TextPopup.h"
#include "engine/AudioPlayer.h"
#include "engine/AudioServer.h"
#include "engine/CanvasItem.h"
#include "engine/InputDispatcher.h"
#include "engine/Label.h"
#include "engine/Light2D.h"
#include "engine/Material.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/SceneTree.h"
#include "frontend/GameMenu.h"
#include "frontend/Hints.h"
#include "frontend/Title.h"
#include "scoring/GameScore.h"
#include "scoring/PlayerData.h"
#include "support/World.h"

using core::Global;
using core::ResourceQueue;
using testing_support::World;

namespace {

// Stand-ins for the run's operations that the debug keys call by name.
class RecordingGlobal : public Global {
    Q_OBJECT
public:
    // One line per call, the method name followed by its arguments, in call order. Tests compare
    // the whole list, so an extra or repeated call fails as surely as a missing one.
    QStringList calls;
    Q_INVOKABLE void skip_to_level(int level) { calls << QStringLiteral("skip_to_level %1").arg(level); }
    Q_INVOKABLE void add_loot(const QString& group) { calls << QStringLiteral("add_loot ") + group; }
    // The return value is a placeholder; the tests look only at the recorded call.
    Q_INVOKABLE int get_next_hero() {
        calls << QStringLiteral("get_next_hero");
        return 0;
    }
    Q_INVOKABLE void save_game(bool restore) {
        calls
            << QStringLiteral("save_game %1").arg(restore ? QStringLiteral("true") : QStringLiteral("false"));
    }
};

// A plain node rather than a real hero class, so its members can be reached only through the
// meta-object: resting as a property, the two methods by name.
class RecordingHero : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(bool resting MEMBER resting)
public:
    // True by default, so that the save key works until a test clears it.
    bool resting = true;
    QStringList calls;
    Q_INVOKABLE void modify_stat(const QString& stat, int amount) {
        calls << QStringLiteral("modify_stat %1 %2").arg(stat).arg(amount);
    }
    Q_INVOKABLE void on_hero_death() { calls << QStringLiteral("on_hero_death"); }
};

class GlobalWorld : public World {
protected:
    void SetUp() override {
        World::SetUp();
        // The server is a singleton, so bus volumes set by an earlier test's start-up would
        // otherwise still be there.
        engine::AudioServer::get().reset();
    }
    void TearDown() override {
        // The OS name is static and would carry over into the next test; an empty name ends the
        // override.
        Global::set_os_name({});
        engine::AudioServer::get().reset();
        World::TearDown();
    }
    template <class G = Global>
    G* start(bool debug = false) {
        auto* g = new G;
        // DEBUG is set before add_child because entering the tree runs start-up. Tests that need
        // another Global under the root free this one first.
        g->DEBUG = debug;
        root()->add_child(g);
        return g;
    }
    void write_user_file(const QString& name, const QByteArray& bytes) {
        QFile f(QDir(user_dir()).filePath(name));
        // A failed ASSERT here returns from this helper only and the calling test goes on, though
        // it is marked as failed. The file is closed when f goes out of scope, so the bytes are on
        // disk when the helper returns.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// The first part of the expected loading queue, the same with or without a save. The list is split
// after it because that is where the board goes when a save exists: at index 6, instead of at the
// end, at index 9.
const QStringList MENUS = {"GameBoard/Title",   "Scoring/PlayerData",    "GameMenu/Settings",
                           "GameMenu/GameMenu", "GameMenu/CampaignMenu", "Global/TopEdge"};
const QStringList AFTER = {"Global/Game", "Tutorial/Tutorial", "HeroSelect/HeroSelect"};

TEST_F(GlobalWorld, StartUpQueuesTheBoardAheadOfTheGameOnlyWhenASaveExists) {
    struct Case {
        const char* what;
        bool save_file;
        bool save_folder;
        QStringList order;
    };
    const QString board = QStringLiteral("GameBoard/GameBoard");
    const Case cases[] = {
        {"no save", false, false, MENUS + AFTER + QStringList{board}},
        {"a regular save", true, false, MENUS + QStringList{board} + AFTER},
        {"a folder named savefile is no save", false, true, MENUS + AFTER + QStringList{board}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder. Otherwise the savefile of the second case would
        // still be there in the third, and a folder of that name could not be made.
        QDir(user_dir()).removeRecursively();
        QDir().mkpath(user_dir());
        if (c.save_file) write_user_file(QStringLiteral("savefile"), "save");
        // A check for mere existence would take this folder for a save; the case requires the
        // ordinary order.
        if (c.save_folder) QDir(user_dir()).mkdir(QStringLiteral("savefile"));

        Global* g = start();
        ResourceQueue* queue = g->resource_queue();
        ASSERT_NE(queue, nullptr);
        // Read straight after start, before any time has passed, so the queue still holds every
        // path.
        EXPECT_EQ(queue->queued_paths(), c.order);
        EXPECT_TRUE(g->seeded);
        // Hidden from the queueing until the game scene is in.
        EXPECT_FALSE(g->cursors().is_mouse_visible());
        // Start-up must still be waiting here, otherwise the hidden cursor just checked would not
        // belong to the loading phase.
        EXPECT_FALSE(g->startup_finished().fired());
        ASSERT_TRUE(run_until([&] { return g->startup_finished().fired(); }));
        EXPECT_TRUE(g->cursors().is_mouse_visible());
        EXPECT_FALSE(queue->is_ready(QStringLiteral("Global/Game")));  // taken by the wait
        EXPECT_NE(g->get_node_or_null(QStringLiteral("Hints")), nullptr);
        // Removes this Global so that the next case starts without an earlier one beside it.
        g->free();
    }
}

TEST_F(GlobalWorld, AGivenSeedSurvivesStartUp) {
    engine::Random::rules().seed(77);
    // A separate generator with the same seed gives the value that the rules generator should
    // return first. Equality at the end shows that start-up neither seeded it again nor drew from
    // it; a single draw would leave the second value there.
    const double first = engine::Random(77).randf();
    Global* g = start();
    EXPECT_TRUE(g->seeded);
    EXPECT_EQ(engine::Random::rules().randf(), first);
}

TEST_F(GlobalWorld, CursorsComeFromTheArtAtTheWindowScale) {
    // The images are read without waiting for start-up to finish, so the cursors must be ready as
    // soon as the node has entered the tree.
    Global* g = start();
    // No window: a scale of 1, so the pictures show at 1 / 1.5 of their file size.
    EXPECT_EQ(g->cursors().image(Qt::ArrowCursor).size(), QSize(135, 90));
    EXPECT_EQ(g->cursors().image(Qt::CrossCursor).size(), QSize(135, 90));
    EXPECT_EQ(g->cursors().image(Qt::PointingHandCursor).size(), QSize(200, 187));
}

TEST_F(GlobalWorld, ACopyOrARebuiltRunStopsBeforeTheLoads) {
    Global* g = start();
    // The copy a restore builds hangs elsewhere: it must not get a loader of its own.
    auto* holder = add<engine::Node>(root(), "Holder");
    auto* copy = new Global;
    holder->add_child(copy);
    // Being a Global is not enough to load: this one hangs below Holder, not directly under the
    // root, while another Global is already running.
    EXPECT_FALSE(copy->is_primary());
    // Fired although nothing was loaded, so code that waits for start-up on a copy is not left
    // hanging.
    EXPECT_TRUE(copy->startup_finished().fired());
    EXPECT_EQ(copy->resource_queue(), nullptr);
    EXPECT_TRUE(copy->cursors().is_mouse_visible());
    // With the first Global gone, the next one sits alone under the root, so only its initialized
    // flag can be what stops the loads.
    g->free();

    auto* rebuilt = new Global;
    rebuilt->initialized = true;
    root()->add_child(rebuilt);
    EXPECT_TRUE(rebuilt->startup_finished().fired());
    EXPECT_EQ(rebuilt->resource_queue(), nullptr);
}

TEST_F(GlobalWorld, StartUpSetsTheBusesWithAFloorForSilence) {
    // The settings bytes come from a Global that never enters the tree, so it serves only to hold
    // values and write them in the right format. The file has to exist before start, which reads
    // it.
    write_user_file(QStringLiteral("settings"), [] {
        Global defaults;
        defaults.MASTER_VOL = 0.5;
        defaults.SFX_VOL = 0.0;
        return defaults.settings_value().to_cbor();
    }());
    start();
    engine::AudioServer& audio = engine::AudioServer::get();
    // Volumes are stored as linear factors and turned into decibels: 0.5 gives about -6.02 dB. For
    // 0.0 the logarithm has no finite value, so the bus gets the floor of -80 dB. Music was left
    // at its default, which comes out as 0 dB.
    EXPECT_NEAR(audio.get_bus(QStringLiteral("Master"))->volume_db(), 20.0 * std::log10(0.5), 1e-9);
    EXPECT_NEAR(audio.get_bus(QStringLiteral("SFX"))->volume_db(), -80.0, 1e-9);
    EXPECT_NEAR(audio.get_bus(QStringLiteral("Music"))->volume_db(), 0.0, 1e-9);
}

TEST_F(GlobalWorld, GetResourceInstancesWaitsWithABarAndReportsAFailure) {
    Global* g = start();
    // Start-up has to be over first, since it works through the same queue that this test uses.
    ASSERT_TRUE(run_until([&] { return g->startup_finished().fired(); }));

    // With the bar: its maximum is the stage count, it is full before it goes.
    g->resource_queue()->cancel_resource(QStringLiteral("GameBoard/GameBoard"));
    // Start-up had queued the board too. It was cancelled above so that this request has to load
    // it from the beginning and the bar has something to show.
    engine::Task<core::LoadedScene> t = g->get_resource(QStringLiteral("GameBoard/GameBoard"), true, true);
    engine::ProgressBar* bar = g->get_progress_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->get_max(), 2.0);
    EXPECT_EQ(g->num_scenes, 2);
    // A QPointer turns null when its object is destroyed, which lets the test see that the bar is
    // gone without touching it.
    QPointer<engine::ProgressBar> bar_guard(bar);
    double value_when_freed = -1;
    // The last moment at which the bar can still be read is while it leaves the tree. The start
    // value of -1 would remain if the signal never came.
    QObject::connect(bar, &engine::Node::tree_exiting, [&] { value_when_freed = bar->get_value(); });
    ASSERT_TRUE(run_until([&] { return t.is_done(); }));
    EXPECT_FALSE(bar_guard);
    EXPECT_EQ(value_when_freed, 2.0);
    ASSERT_TRUE(t.result().ok());
    ASSERT_NE(t.result().instance, nullptr);
    EXPECT_EQ(t.result().instance->get_scene_file_path(), QStringLiteral("GameBoard/GameBoard"));
    // The instance has no parent and belongs to the caller, so the test deletes it.
    delete t.result().instance;

    // Already loaded: at once, and a new instance each time; without ret_inst the scene itself.
    engine::Task<core::LoadedScene> a = g->get_resource(QStringLiteral("GameBoard/GameBoard"), true);
    engine::Task<core::LoadedScene> b = g->get_resource(QStringLiteral("GameBoard/GameBoard"), false, false);
    // Checked without run_until: a scene that is already loaded must complete within the call, and
    // no bar may appear for it.
    ASSERT_TRUE(a.is_done());
    ASSERT_TRUE(b.is_done());
    EXPECT_EQ(g->get_progress_bar(), nullptr);
    ASSERT_NE(a.result().instance, nullptr);
    EXPECT_EQ(b.result().instance, nullptr);
    // Both results point at the same loaded scene; only the instances are made anew.
    EXPECT_EQ(b.result().scene, t.result().scene);
    delete a.result().instance;

    // Unknown: completes with nothing and an error line naming the path, never hangs.
    engine::Task<core::LoadedScene> missing = g->get_resource(QStringLiteral("No/Such/Scene"), true);
    ASSERT_TRUE(run_until([&] { return missing.is_done(); }));
    EXPECT_FALSE(missing.result().ok());
    const QStringList errs = take_errors();
    ASSERT_FALSE(errs.isEmpty());
    // The lines are joined because the path may stand in any of them.
    EXPECT_TRUE(errs.join('\n').contains(QStringLiteral("No/Such/Scene")));
}

TEST_F(GlobalWorld, DebugKeysDoNothingWithoutDebugAndCallTheirTargetsWithIt) {
    // One key press with the calls expected when DEBUG is on. With DEBUG off, both lists must stay
    // empty for every row, including the save row.
    struct Key {
        int key;
        Qt::KeyboardModifiers mods;
        QStringList global_calls;
        QStringList hero_calls;
    };
    const Key keys[] = {
        {Qt::Key_2, Qt::NoModifier, {"skip_to_level 2"}, {}},
        {Qt::Key_6, Qt::NoModifier, {"skip_to_level 6"}, {}},
        {Qt::Key_Tab, Qt::NoModifier, {"get_next_hero"}, {}},
        {Qt::Key_T, Qt::NoModifier, {"add_loot Treasure"}, {}},
        {Qt::Key_W, Qt::NoModifier, {"add_loot Weapon"}, {}},
        {Qt::Key_S, Qt::NoModifier, {"add_loot Scroll"}, {}},
        {Qt::Key_H, Qt::NoModifier, {"add_loot Henchmen"}, {}},
        {Qt::Key_X, Qt::NoModifier, {}, {"modify_stat xp 5"}},
        {Qt::Key_L, Qt::NoModifier, {}, {"modify_stat luck 10"}},
        {Qt::Key_K, Qt::NoModifier, {}, {"on_hero_death"}},
        // Ctrl+S is both ui_key_s and ui_save: it saves and adds no scroll.
        {Qt::Key_S, Qt::ControlModifier, {"save_game true"}, {}},
    };
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "DEBUG on" : "DEBUG off");
        auto* g = start<RecordingGlobal>(debug);
        engine::InputDispatcher input(&tree());
        g->set_input_dispatcher(&input);
        auto* hero = add<RecordingHero>(g, "Hero");
        // The only hero in the list, and so the one that the hero keys and the resting check apply
        // to.
        g->Heroes = {hero};
        for (const Key& k : keys) {
            g->calls.clear();
            hero->calls.clear();
            // Press and release are both sent, and since the lists are compared whole, a release
            // that triggered the action again would fail.
            input.key(k.key, true, k.mods);
            input.key(k.key, false, k.mods);
            EXPECT_EQ(g->calls, debug ? k.global_calls : QStringList()) << k.key;
            EXPECT_EQ(hero->calls, debug ? k.hero_calls : QStringList()) << k.key;
        }
        // Saving only while the active hero rests.
        hero->resting = false;
        g->calls.clear();
        input.key(Qt::Key_S, true, Qt::ControlModifier);
        EXPECT_EQ(g->calls, QStringList());
        // Freed while the dispatcher it was given still exists, since input is destroyed at the
        // end of each pass. It also clears the root for the next pass.
        g->free();
    }
}

TEST_F(GlobalWorld, CancelAsksTheTitleForTheMenusThenPopsTheMenuUp) {
    Global* g = start();
    engine::InputDispatcher input(&tree());
    g->set_input_dispatcher(&input);
    ASSERT_TRUE(run_until([&] { return g->startup_finished().fired(); }));
    // No title screen: nothing happens.
    input.tap_key(Qt::Key_Escape);
    // The menus arrive with a delay, so time must pass before their absence means anything.
    advance(1.0);
    EXPECT_EQ(g->get_node_or_null(QStringLiteral("GameMenu")), nullptr);

    add<frontend::Title>(root(), "Title");
    input.tap_key(Qt::Key_Escape);
    // Escape only starts the work; the menus are loaded over time. Once CampaignMenu is there, the
    // other four must be there as well.
    ASSERT_TRUE(run_until([&] { return g->get_node_or_null(QStringLiteral("CampaignMenu")) != nullptr; }));
    for (const char* name : {"PlayerData", "TopEdge", "GameMenu", "Settings", "CampaignMenu"})
        EXPECT_NE(g->get_node_or_null(QLatin1String(name)), nullptr) << name;
    auto* menu = qobject_cast<frontend::GameMenu*>(g->get_node_or_null(QStringLiteral("GameMenu")));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->is_visible());
    // Centred on a 1920 by 1080 area: a menu of 800 by 600 would sit at (560, 240).
    EXPECT_EQ(menu->get_position(),
              QPointF((1920 - menu->get_size().width()) / 2, (1080 - menu->get_size().height()) / 2));
    menu->hide();
    // The menu exists by now, so Escape shows it again at once, with no loading to wait for.
    input.tap_key(Qt::Key_Escape);
    EXPECT_TRUE(menu->is_visible());
}

TEST_F(GlobalWorld, PressesSwapTheCursorAndAPhoneDebugPressShowsTheLog) {
    // Set before start, so the node sees a phone from its first moment.
    Global::set_os_name(QStringLiteral("Android"));
    Global* g = start(true);
    engine::InputDispatcher input(&tree());
    g->set_input_dispatcher(&input);
    g->append_log(QStringLiteral("first"));
    g->append_log(QStringLiteral("second"));
    // The newline goes between entries only, so neither the start nor the end of the log has an
    // empty line.
    EXPECT_EQ(g->game_log, QStringLiteral("first\nsecond"));
    input.mouse_press({10, 10});
    EXPECT_TRUE(g->cursors().is_arrow_selected());
    // The timer exists only while the button is down. Releasing early removes it, so a short click
    // never brings up the log.
    ASSERT_NE(g->get_node_or_null(QStringLiteral("SpecialTimer")), nullptr);
    input.mouse_release({10, 10});
    EXPECT_FALSE(g->cursors().is_arrow_selected());
    EXPECT_EQ(g->get_node_or_null(QStringLiteral("SpecialTimer")), nullptr);

    input.mouse_press({10, 10});
    // Held past the timer's end without a release, which is what makes it a long press.
    advance(7.1);
    // The long press shows the log in a text popup on the window.
    auto* shown =
        qobject_cast<core::TextPopup*>(tree().root()->get_node_or_null(QStringLiteral("TextPopup")));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text_label()->get_text(), QStringLiteral("first\nsecond"));
    shown->hide();
    input.mouse_release({10, 10});

    // This name counts as a phone only while DEBUG is on, so the same Global answers differently
    // once the flag is cleared.
    Global::set_os_name(QStringLiteral("OSX"));
    EXPECT_TRUE(g->is_mobile_OS());
    g->DEBUG = false;
    EXPECT_FALSE(g->is_mobile_OS());
    input.mouse_press({10, 10});
    EXPECT_EQ(g->get_node_or_null(QStringLiteral("SpecialTimer")), nullptr);
}

// A mono 16-bit WAV of silence.
QByteArray silent_wav(double seconds) {
    // The frame count is cut to a whole number: 2.0 seconds give 44100 frames, or 88200 bytes at
    // two bytes each.
    const int rate = 22050, frames = int(seconds * rate);
    QByteArray b("RIFF");
    // WAV numbers are little-endian, so the lowest byte goes first: 16 becomes the bytes 16, 0, 0,
    // 0. Shifting by hand keeps this independent of the machine's own byte order.
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&](uint16_t v) {
        b.append(char(v & 0xff));
        b.append(char(v >> 8));
    };
    // The RIFF size leaves out its own eight bytes of id and length, so the 44-byte header counts
    // as 36. Two seconds of sound give 36 + 88200 = 88236.
    put32(uint32_t(36 + frames * 2));
    // The blank after fmt belongs to the four-character chunk id; without it every later field
    // would shift by one byte.
    b.append("WAVEfmt ");
    // The format chunk has 16 bytes: PCM as the coding, one channel, the sample rate, bytes per
    // second, bytes per frame and bits per sample. Readers find these by position, so the order is
    // fixed.
    put32(16);
    put16(1);
    put16(1);
    put32(uint32_t(rate));
    put32(uint32_t(rate * 2));
    put16(2);
    put16(16);
    b.append("data");
    put32(uint32_t(frames * 2));
    b.append(QByteArray(frames * 2, '\0'));
    return b;
}

TEST_F(GlobalWorld, SoundEffectsAreThrottled) {
    Global* g = start();
    write_user_file(QStringLiteral("fx.wav"), silent_wav(2.0));
    const QString wav = QDir(user_dir()).filePath(QStringLiteral("fx.wav"));
    // Numbers the players so that each gets its own name and path; the sound table identifies its
    // entries by path.
    int made = 0;
    auto player = [&] {
        auto* p = add<engine::AudioPlayer>(root(), QStringLiteral("Fx%1").arg(made++));
        p->set_stream(wav);
        return p;
    };
    struct Case {
        const char* what;
        double gap;
        bool second_plays;
    };
    for (const Case& c : {Case{"0.03 s apart", 0.03, false}, Case{"0.06 s apart", 0.06, true}}) {
        SCOPED_TRACE(c.what);
        // Without this, the second case's first request would come only 0.03 s after the last
        // accepted sound, a gap that the first case shows is refused.
        g->sfx_queue.clear();
        engine::AudioPlayer* a = player();
        engine::AudioPlayer* b = player();
        EXPECT_TRUE(g->sfx_request(a));
        advance(c.gap);
        EXPECT_EQ(g->sfx_request(b), c.second_plays);
        EXPECT_EQ(b->is_playing(), c.second_plays);
    }

    // Thirty still playing: a further request is dropped, however late.
    g->sfx_queue.clear();
    // Requests are 0.05 s apart, just enough to be accepted. The last one starts at 1.45 s and the
    // extra one comes at 1.5 s, while the first two-second clip is still playing, so no entry has
    // expired yet.
    for (int i = 0; i < Global::SFX_QUEUE_MAX; ++i) {
        ASSERT_TRUE(g->sfx_request(player()));
        advance(0.05);
    }
    engine::AudioPlayer* extra = player();
    EXPECT_FALSE(g->sfx_request(extra));
    // Finished and freed entries leave the table, making room.
    advance(2.0);
    // The clock is now at 3.5 s and the last clip ended at 3.45 s, so all the old entries can go
    // and the table holds just the new path.
    EXPECT_TRUE(g->sfx_request(extra));
    EXPECT_EQ(g->sfx_queue, QStringList{extra->get_path()});

    // Outside the tree: nothing plays, nothing breaks.
    engine::AudioPlayer loose;
    loose.set_stream(wav);
    EXPECT_FALSE(g->sfx_request(&loose));
    EXPECT_FALSE(g->sfx_request(nullptr));
}

TEST_F(GlobalWorld, FadesDriveVolumeEnergyOrOpacityAndEndWithTheirTarget) {
    Global* g = start();
    write_user_file(QStringLiteral("music.wav"), silent_wav(5.0));
    auto* music = add<engine::AudioPlayer>(root(), "Music");
    music->set_stream(QDir(user_dir()).filePath(QStringLiteral("music.wav")));
    auto* light = add<engine::Light2D>(root(), "Light");
    auto* item = add<engine::CanvasItem>(root(), "Item");

    // The arguments are target, seconds, start value and end value. The type of the target decides
    // what is driven: volume for the player, energy for the light, opacity for the other item.
    engine::Task<> fm = g->fade(music, 0.3, 1.0, 0.0);
    engine::Task<> fl = g->fade(light, 0.3, 0.0, 2.5);
    engine::Task<> fi = g->fade(item, 0.3, 1.0, 0.25);
    advance(0.15);
    // Halfway through, a linear fade would stand at 1.25. The wide bounds only require that the
    // change is gradual and allow for the size of a time step.
    EXPECT_GT(light->get_energy(), 0.5);
    EXPECT_LT(light->get_energy(), 2.0);
    ASSERT_TRUE(run_until([&] { return fm.is_done() && fl.is_done() && fi.is_done(); }));
    // A volume of 0 ends at the same -80 dB floor as the buses.
    EXPECT_NEAR(music->get_volume_db(), -80.0, 1e-6);
    EXPECT_NEAR(light->get_energy(), 2.5, 1e-6);
    EXPECT_NEAR(item->get_modulate().alphaF(), 0.25, 0.01);
    // Gives the finished tween a moment to be removed before the children are counted.
    advance(0.1);
    EXPECT_EQ(item->get_child_count(), 0);  // the tween went with the fade

    // Freed mid-fade: the fade ends, its waiter goes on, nothing touches the dead node.
    auto* doomed = add<engine::CanvasItem>(root(), "Doomed");
    engine::Task<> fd = g->fade(doomed, 1.0, 1.0, 0.0);
    advance(0.2);
    doomed->free();
    // The limit of one second catches a waiter that hangs. Being no longer pending is not enough:
    // the next check requires that the task ran to its end.
    ASSERT_TRUE(run_until([&] { return !fd.is_pending(); }, 1.0));
    EXPECT_TRUE(fd.is_done());

    auto* burning = add<engine::CanvasItem>(root(), "Burning");
    engine::Task<> bd = g->Burn_Dissolve(burning, 1.0);
    // The material is set within the call itself, before any time passes, and its clock then
    // follows the burn.
    ASSERT_NE(burning->get_material(), nullptr);
    advance(0.5);
    EXPECT_GT(burning->get_material()->get_time(), 0.3);
    burning->free();
    ASSERT_TRUE(run_until([&] { return !bd.is_pending(); }, 1.0));
    EXPECT_TRUE(bd.is_done());
}

TEST_F(GlobalWorld, DieStatsPrintTheirLinesAgainstAFixedRecord) {
    Global* g = start();
    auto* game = new core::Game;
    g->add_child(game);
    // The game is a bare object here, not built from its scene, so the Score child has to be added
    // by hand under the name the scene uses.
    g->move_child(game, 0);
    auto* score = add<scoring::GameScore>(game, "Score");
    auto* profile = add<scoring::PlayerData>(g, "PlayerData");
    // Six rolls: two 1s, one 3 and three 10s, which the first chart shows as stars.
    for (int roll : {1, 1, 3, 10, 10, 10}) score->add_to_die_stats(10, roll);
    // The score book passes its rolls on to the profile, so the profile ends with 106.
    const int counts[10] = {12, 8, 10, 10, 10, 10, 10, 10, 10, 10};
    // The counts add up to 100. With the six rolls passed on by the score book, the profile holds
    // 106, and face 1, for example, stands at 12 + 2 = 14.
    for (int f = 1; f <= 10; ++f)
        for (int i = 0; i < counts[f - 1]; ++i) profile->add_to_die_stats(10, f);

    // For 106 rolls the expected count per face is 106 / 10, cut to 10, so 14 shows as +4 and 8 as
    // -2. The spread is three standard deviations: 3 * sqrt(106 * 0.1 * 0.9) is about 9.27,
    // printed as 9.
    const QStringList expected = {
        "D10 rolls this game: 6",
        "  1 |**",
        "  2 |",
        "  3 |*",
        "  4 |",
        "  5 |",
        "  6 |",
        "  7 |",
        "  8 |",
        "  9 |",
        " 10 |***",
        "all-time D10 rolls for player: 106",
        "99.7% probability rolls are within 10 (+/-9)",
        "  1 | 14 (+4)",
        "  2 | 8 (-2)",
        "  3 | 11 (+1)",
        "  4 | 10 (0)",
        "  5 | 10 (0)",
        "  6 | 10 (0)",
        "  7 | 10 (0)",
        "  8 | 10 (0)",
        "  9 | 10 (0)",
        " 10 | 13 (+3)",
    };
    EXPECT_EQ(g->print_die_stats(), expected);
    // Only the tail of the printed lines is compared, so anything printed earlier does not matter.
    EXPECT_EQ(prints().mid(prints().size() - expected.size()), expected);
}

TEST_F(GlobalWorld, HintsHaveTheirTextsAndAreGivenOnce) {
    Global* g = start();
    for (const char* key : {"AbilityCheck", "Camping", "Combat",      "CombatRoll", "Damage",     "Die",
                            "DungeonMap",   "Expand",  "Henchmen",    "Inventory",  "Loot",       "LootToll",
                            "Lowest",       "Monk",    "Persistent",  "Primary",    "Room",       "Sidebar",
                            "Skill",        "Special", "Unblockable", "XP_Level",   "XP_Primary", "Weapon"})
        EXPECT_FALSE(g->get_hint(QLatin1String(key)).isEmpty()) << key;
    EXPECT_EQ(g->get_hint(QString()), QString());

    // Without a profile nothing can be recorded, so nothing is given.
    EXPECT_EQ(g->do_hint(QStringLiteral("Combat")), QString());
    // The profile is what remembers which hints were given, so from here on a hint can be used up.
    add<scoring::PlayerData>(g, "PlayerData");
    // Still false, so the refused request before the profile existed left no mark.
    EXPECT_FALSE(g->has_hint(QStringLiteral("Combat")));
    // get_hint only looks up the text, while do_hint also records it; that is why the same request
    // returns an empty string the next time.
    EXPECT_EQ(g->do_hint(QStringLiteral("Combat")), g->get_hint(QStringLiteral("Combat")));
    EXPECT_TRUE(g->has_hint(QStringLiteral("Combat")));
    EXPECT_EQ(g->do_hint(QStringLiteral("Combat")), QString());
    // A key without text gives nothing and uses nothing up.
    EXPECT_EQ(g->do_hint(QStringLiteral("NoSuchHint")), QString());
    EXPECT_FALSE(g->has_hint(QStringLiteral("NoSuchHint")));
}

TEST_F(GlobalWorld, ClickTimingOnTheMillisecondClock) {
    Global* g = start();
    auto* card = add<engine::Node>(root(), "Card");
    auto* plain = add<engine::Node>(root(), "Plain");
    // The property marks a node as one that tracks its presses. The plain node lacks it, never
    // reports a double click and must not be given the property on the way.
    card->setProperty("last_press", qint64(0));
    // Moves the clock a full second past the stored 0, so the first press cannot be taken for the
    // second half of a double click.
    advance(1.0);
    auto press = engine::InputEvent::mouse_button(Qt::LeftButton, true, {0, 0});
    // The event is built by hand and does not pass through a dispatcher, so its action name has to
    // be filled in here.
    press.actions = {QStringLiteral("ui_leftclick")};
    EXPECT_FALSE(g->is_double_click(press, card));
    advance(0.2);
    EXPECT_TRUE(g->is_double_click(press, card));
    // A press 0.2 s after the previous one counted as a double click; a gap of 0.3 s is too long.
    advance(0.3);
    EXPECT_FALSE(g->is_double_click(press, card));
    EXPECT_FALSE(g->is_double_click(press, plain));
    EXPECT_FALSE(plain->property("last_press").isValid());

    // A hold that lasts the delay is a long press; one the node ends earlier is not.
    engine::Task<bool> held = g->is_long_press(press, card);
    ASSERT_TRUE(run_until([&] { return held.is_done(); }, 1.0));
    EXPECT_TRUE(held.result());
    // Cleared so that the second hold does not start with the state left by the first.
    card->setProperty("long_press", false);
    engine::Task<bool> short_one = g->is_long_press(press, card);
    advance(0.1);
    // Clearing the property during the wait is how the node says that the press has ended; the
    // task then gives false.
    card->setProperty("long_press", false);
    ASSERT_TRUE(run_until([&] { return short_one.is_done(); }, 1.0));
    EXPECT_FALSE(short_one.result());
}

TEST_F(GlobalWorld, ParticleQualityScalesAndRestoresRecordedAmounts) {
    Global* g = start();
    auto* p = add<engine::Particles>(root(), "Sparks");
    p->set_amount(30);
    g->GPU_PARTICLES = 0.5;
    // Records the full amount of 30 and applies the current quality at once: 30 * 0.5 = 15.
    g->init_gpu_particles(p);
    EXPECT_EQ(p->get_amount(), 15);
    // Quality zero hides the node. It is applied through the update call, which reaches particles
    // registered earlier without being given them again.
    g->GPU_PARTICLES = 0.0;
    g->update_gpu_particles();
    EXPECT_FALSE(p->is_visible());
    g->GPU_PARTICLES = 1.0;
    g->update_gpu_particles();
    EXPECT_TRUE(p->is_visible());
    // The amount is worked out from the recorded 30, not from the current value; scaling the
    // reduced 15 by 1.0 would leave it at 15.
    EXPECT_EQ(p->get_amount(), 30);
}

}  // namespace

#include "GlobalTest.moc"
