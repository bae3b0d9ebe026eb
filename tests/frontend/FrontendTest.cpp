#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "core/Global.h"
#include "core/GuiButton.h"
#include "core/ResourceQueue.h"
#include "core/ScrollPopup.h"
#include "engine/AudioBus.h"
#include "engine/AudioServer.h"
#include "engine/CheckBox.h"
#include "engine/InputDispatcher.h"
#include "engine/Label.h"
#include "engine/Particles.h"
#include "engine/Slider.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "engine/Value.h"
#include "frontend/ConfirmDialog.h"
#include "frontend/DifficultyButton.h"
#include "frontend/GameMenu.h"
#include "frontend/Logo.h"
#include "frontend/Settings.h"
#include "frontend/Skins.h"
#include "support/World.h"

using core::Global;
using testing_support::World;

namespace {

// Stands in for the player profile: which skins are unlocked, and what the settings asked of it.
class FakeProfile : public engine::Node {
    Q_OBJECT

public:
    // The highest rank that counts as unlocked: at 0 only rank 0 passes, at 9 ranks 0 to 9 do.
    int unlocked_rank = 0;
    int resets = 0;
    // The settings cannot know this class, which exists only here, so they reach its methods by
    // name. The names and the invokable mark are therefore part of the arrangement, and a rename
    // would cut the call off without a compile error.
    Q_INVOKABLE bool is_unlocked(int rank) const { return rank <= unlocked_rank; }
    Q_INVOKABLE void reset_hints() { ++resets; }
};

// A member of the groups the settings call.
class Listener : public engine::Node {
    Q_OBJECT

public:
    // The names of the group calls in the order they arrived. The tests compare the whole list, so
    // an unexpected extra call fails as well as a missing one.
    QStringList calls;
    Q_INVOKABLE void _reset_hint() { calls << "_reset_hint"; }
    Q_INVOKABLE void update_lights() { calls << "update_lights"; }
    Q_INVOKABLE void _update_game_skin() { calls << "_update_game_skin"; }
};

class FrontendTest : public World {
protected:
    // The audio server is one object for the whole process, so it is reset before and after each
    // test to keep volumes from leaking into the next one. The world has to be set up before
    // root() is used.
    void SetUp() override {
        World::SetUp();
        engine::AudioServer::get().reset();
        global = new Global;
        // Has to be set before add_child, because joining the tree is what begins the start-up.
        global->initialized = true;  // start-up stops before background loading
        root()->add_child(global);
        advance(0.05);
    }
    void TearDown() override {
        engine::AudioServer::get().reset();
        World::TearDown();
    }
    Global* global = nullptr;
};

// The dialog is put through its three ways out: the two buttons and the cancel key, which counts
// as a no.
TEST_F(FrontendTest, ConfirmDialogAnswersOnceAndGoes) {
    struct Case {
        const char* how;
        bool expected;
    } cases[] = {{"yes", true}, {"no", false}, {"ui_cancel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto* d = new frontend::ConfirmDialog;
        d->set_dialog_text(QStringLiteral("Abandon heroes left behind?"));
        QList<bool> done;
        QObject::connect(d, &frontend::ConfirmDialog::done, [&done](bool yes) { done << yes; });
        // A QPointer turns null when its object is deleted, so it shows that the dialog removed
        // itself; d must not be used after the answer.
        QPointer<frontend::ConfirmDialog> guard(d);
        root()->add_child(d);
        advance(0.05);
        // Centred on the 1920 by 1080 scene, whatever size the text has given the dialog.
        EXPECT_DOUBLE_EQ(d->get_position().x(), (1920 - d->get_size().width()) / 2);
        EXPECT_DOUBLE_EQ(d->get_position().y(), (1080 - d->get_size().height()) / 2);
        if (QLatin1String(c.how) == QLatin1String("yes"))
            click(d->ok_button());
        else if (QLatin1String(c.how) == QLatin1String("no"))
            click(d->cancel_button());
        else
            key(QStringLiteral("ui_cancel"));
        advance(0.05);
        // Exactly one answer has to have arrived, which also makes the read of the first element
        // below valid.
        ASSERT_EQ(done.size(), 1);
        EXPECT_EQ(done.at(0), c.expected);
        EXPECT_TRUE(guard.isNull());
    }
}

// The number counts down and wraps: 0 (Hard), 2 (Easy), 1 (Medium), then 0 again. The fourth step
// repeats the first to show that the cycle closes.
TEST_F(FrontendTest, DifficultyStepsHardEasyMediumAndBecomesTheSetting) {
    auto* b = add<frontend::DifficultyButton>(root(), "DifficultyButton");
    EXPECT_EQ(b->get_text(), QStringLiteral("Hard"));
    const struct {
        int difficulty;
        const char* label;
    } steps[] = {{2, "Easy"}, {1, "Medium"}, {0, "Hard"}, {2, "Easy"}};
    for (const auto& s : steps) {
        click(b);
        advance(0.02);
        EXPECT_EQ(global->difficulty, s.difficulty);
        // Both fields have to follow the button: the lower-case one and the upper-case one, which
        // is the one a new game starts from.
        EXPECT_EQ(global->DIFFICULTY, s.difficulty);
        EXPECT_EQ(b->get_text(), QLatin1String(s.label));
    }
}

TEST_F(FrontendTest, LogoPrintsTheTitleWithItsVersion) {
    add<frontend::Logo>(root(), "Logo");
    // Matches a whole printed line, not a part of one, so a new version number has to be entered
    // here too.
    EXPECT_TRUE(prints().contains(QStringLiteral("Gloamhold v1.07.13")));
}

TEST_F(FrontendTest, SkinHolderLoadsTheChosenSkinAndFadesTheOthersOut) {
    // The table of skins and the constant have to agree, or a skin number could point past the
    // table.
    ASSERT_EQ(frontend::skins().size(), size_t(Global::SKIN_COUNT));
    // Chosen before the holder is added, so that the first skin it loads is already number 2.
    global->GAME_SKIN = 2;
    auto* holder = add<frontend::UpdateSkin>(root(), "updateSkin");
    advance(1.0);
    ASSERT_EQ(holder->get_child_count(), 1);
    auto* lava = qobject_cast<frontend::SkinOverlay*>(holder->get_child(0));
    ASSERT_NE(lava, nullptr);
    EXPECT_EQ(lava->num, 2);
    EXPECT_EQ(lava->get_name(), QStringLiteral("LavaOverlay"));
    EXPECT_NEAR(lava->get_modulate().alphaF(), 1.0, 0.01);

    global->GAME_SKIN = 5;
    tree().call_group(QStringLiteral("update_game_skin"), "_update_game_skin");
    advance(1.0);
    // The old overlay is kept and hidden, not freed, which is why lava can still be used below and
    // the new one is child 1.
    ASSERT_EQ(holder->get_child_count(), 2);
    EXPECT_FALSE(lava->is_visible());
    auto* runes = qobject_cast<frontend::SkinOverlay*>(holder->get_child(1));
    EXPECT_EQ(runes->num, 5);
    EXPECT_TRUE(runes->is_visible());
    // Back to one it has: nothing new is loaded.
    global->GAME_SKIN = 2;
    tree().call_group(QStringLiteral("update_game_skin"), "_update_game_skin");
    advance(1.0);
    // The count staying at 2 proves that the lava overlay was shown again and not loaded a second
    // time.
    EXPECT_EQ(holder->get_child_count(), 2);
    EXPECT_TRUE(lava->is_visible());
    EXPECT_FALSE(runes->is_visible());
}

TEST_F(FrontendTest, SettingsApplyTheirSideEffectsAtOnce) {
    // The profile stands under Global by the name PlayerData, and the listener joins the three
    // groups the settings call, so the name and the groups have to match those the settings use.
    auto* profile = add<FakeProfile>(global, "PlayerData");
    auto* listener = add<Listener>(root(), "Listener");
    for (const char* group : {"reset_hint", "update_lights", "update_game_skin"})
        listener->add_to_group(QLatin1String(group));
    auto* emitter = add<engine::Particles>(root(), "Sparks");
    emitter->set_amount(30);
    auto* settings = add<frontend::Settings>(global, "Settings");
    settings->popup_centered();

    settings->set_setting(QStringLiteral("SFX_VOL"), 0.0);
    // A volume of zero has no finite decibel value, so the bus gets a floor of -80.
    EXPECT_DOUBLE_EQ(engine::AudioServer::get().get_bus(QStringLiteral("SFX"))->volume_db(), -80.0);
    settings->set_setting(QStringLiteral("MASTER_VOL"), 7.0);  // clamped as a file's value would be
    EXPECT_DOUBLE_EQ(global->MASTER_VOL, 1.0);

    settings->set_setting(QStringLiteral("ANIM_SPEED"), 1.5);
    EXPECT_DOUBLE_EQ(tree().time_scale(), 1.5);

    settings->set_setting(QStringLiteral("GPU_PARTICLES"), 0.5);
    // The factor applies to the emitter's own amount: 30 * 0.5 = 15.
    EXPECT_EQ(emitter->get_amount(), 15);
    // The list holds this one call, so the volume and speed changes before it told the groups
    // nothing.
    EXPECT_EQ(listener->calls, QStringList{"update_lights"});

    listener->calls.clear();
    settings->set_setting(QStringLiteral("ALL_HINTS_OFF"), true);
    EXPECT_EQ(profile->resets, 1);
    settings->set_setting(QStringLiteral("ALL_HINTS_OFF"), false);
    // Over the whole on-and-off pair the group is called just once, and the profile had already
    // been reset when the setting went on.
    EXPECT_EQ(listener->calls, QStringList{"_reset_hint"});

    // The skin slider stops at the last unlocked skin.
    settings->set_setting(QStringLiteral("GAME_SKIN"), 4.0);
    // With only rank 0 unlocked, a request for skin 4 falls back to 0.
    EXPECT_EQ(global->GAME_SKIN, 0);
    // Rank 9 opens the first four skins, numbers 0 to 3, so the request for 5 ends at 3 and the
    // slider's end moves there too.
    profile->unlocked_rank = 9;  // Red Stone, Bone, Lava, Dungeon
    settings->set_setting(QStringLiteral("GAME_SKIN"), 5.0);
    EXPECT_EQ(global->GAME_SKIN, 3);
    EXPECT_DOUBLE_EQ(settings->slider(QStringLiteral("GAME_SKIN"))->get_max(), 3);

    // A switch flipped through the input path reaches the setting too.
    click(settings->check(QStringLiteral("HINTS_ON")));
    advance(0.02);
    EXPECT_FALSE(global->HINTS_ON);

    listener->calls.clear();
    settings->close();
    EXPECT_FALSE(settings->is_visible());
    EXPECT_EQ(listener->calls, QStringList{"_update_game_skin"});
    // A second Global, never added to the tree, reads the settings back from storage, so these
    // values can only match if closing the settings wrote them.
    Global reread;
    reread.load_settings();
    EXPECT_EQ(reread.GAME_SKIN, 3);
    EXPECT_FALSE(reread.HINTS_ON);
    EXPECT_DOUBLE_EQ(reread.SFX_VOL, 0.0);
    // The name is a real field of Global but not a setting, and a write to it through this way is
    // refused.
    EXPECT_FALSE(settings->set_setting(QStringLiteral("initialized"), true));
}

TEST_F(FrontendTest, GameMenuChoicesCallIntoTheRunAndSayWhatIsMissing) {
    auto* menu = add<frontend::GameMenu>(global, "GameMenu");
    menu->popup_centered();
    // The three disabled entries each lack something different; later steps supply a save, while
    // the board is supplied in the next test.
    EXPECT_TRUE(menu->is_visible());
    EXPECT_TRUE(menu->choice("Continue Game")->is_disabled());  // no save
    EXPECT_TRUE(menu->choice("Abandon Quest")->is_disabled());  // no campaign quest
    EXPECT_TRUE(menu->choice("Save & Quit")->is_disabled());    // no run on the board
    // A click on the parchment keeps the menu; one beside it puts the menu away.
    click_at(menu->get_global_rect().topLeft() + QPointF(30, 30));
    EXPECT_TRUE(menu->is_visible());
    click_at(QPointF(40, 40));
    EXPECT_FALSE(menu->is_visible());
    menu->popup_centered();

    // New Game builds a fresh game scene as the first child, starts a new run on it and opens
    // the hero selection.
    global->DIFFICULTY = 2;
    // A leftover level from an earlier run, set so that the check for 1 below proves that the new
    // run resets it.
    global->dungeon_level = 4;
    click(menu->choice("New Game"));
    advance(0.5);
    EXPECT_FALSE(menu->is_visible());
    // Has to hold before the checks that follow, which compare against the new game scene.
    ASSERT_NE(global->get_game(), nullptr);
    EXPECT_EQ(global->get_child(0), global->get_game());
    EXPECT_NE(root()->get_node_or_null(QStringLiteral("HeroSelect")), nullptr);
    EXPECT_EQ(global->difficulty, 2);
    EXPECT_EQ(global->dungeon_level, 1);

    // Settings takes the menu's place.
    auto* settings = add<frontend::Settings>(global, "Settings");
    menu->popup_centered();
    click(menu->choice("Settings"));
    advance(0.05);
    EXPECT_TRUE(settings->is_visible());
    EXPECT_FALSE(menu->is_visible());
    settings->close();

    // With a save, Continue is offered.
    ASSERT_EQ(engine::Storage::write_file(engine::Storage::user_path(QStringLiteral("savefile")), "x"),
              engine::Storage::Error::Ok);
    // The menu is opened again before its entry is read, now that the save exists. The file holds
    // a single letter, so being there is enough for the offer; its content is not judged at this
    // point.
    menu->popup_centered();
    EXPECT_FALSE(menu->choice("Continue Game")->is_disabled());

    // Exit Game stops the loader and asks the program to quit.
    global->add_child(new core::ResourceQueue);
    // Quitting shows as a signal and a flag on Global and does not end the process, so the test
    // can go on to check that the loader has stopped.
    int quitting = 0;
    QObject::connect(global, &Global::quitting, [&quitting] { ++quitting; });
    click(menu->choice("Exit Game"));
    advance(0.05);
    EXPECT_EQ(quitting, 1);
    EXPECT_TRUE(global->is_quit_requested());
    EXPECT_FALSE(global->resource_queue()->is_running());
}

// The order matters here: the game may announce that it is quitting only after the save file is
// written, so a failed save has to leave the player in the game.
TEST_F(FrontendTest, SaveAndQuitQuitsOnlyOnceTheSaveIsInPlace) {
    auto* game = engine::SceneRegistry::instance(QStringLiteral("Global/Game"));
    ASSERT_NE(game, nullptr);
    game->set_name(QStringLiteral("Game"));
    global->add_child(game);
    // Puts the scene first among Global's children, the place where New Game puts it.
    global->move_child(game, 0);
    // A bare node with this name is enough for the menu to see a board and enable Save & Quit.
    add<engine::Node>(root(), "GameBoard");
    int quitting = 0;
    QObject::connect(global, &Global::quitting, [&quitting] { ++quitting; });
    auto* menu = add<frontend::GameMenu>(global, "GameMenu");
    const QString save = engine::Storage::user_path(QStringLiteral("savefile"));

    // A folder where the save goes makes the save fail: the game must not quit.
    ASSERT_TRUE(QDir().mkpath(save));
    menu->popup_centered();
    ASSERT_FALSE(menu->choice("Save & Quit")->is_disabled());
    click(menu->choice("Save & Quit"));
    // The error does not have to come within a fixed number of frames, so the test waits for it.
    // The half second after it gives a wrong quit time to show itself before the count is checked.
    ASSERT_TRUE(run_until([&] { return !errors().filter(QStringLiteral("Error saving")).isEmpty(); }));
    advance(0.5);
    EXPECT_EQ(quitting, 0);
    EXPECT_FALSE(global->is_quit_requested());
    take_errors();
    // The player reads why, puts the parchment away and tries again.
    core::ScrollPopup* why = nullptr;
    // The popup is found by its type among Global's children; if there were several, the last one
    // would be taken.
    for (engine::Node* n : global->get_children())
        if (auto* p = qobject_cast<core::ScrollPopup*>(n)) why = p;
    ASSERT_NE(why, nullptr);
    EXPECT_TRUE(why->get_text().contains(QStringLiteral("could not be saved")));
    click(why);
    advance(0.5);

    ASSERT_TRUE(QDir(save).removeRecursively());
    menu->popup_centered();
    click(menu->choice("Save & Quit"));
    // The count is still 1 after two attempts, so the failed one contributed nothing.
    ASSERT_TRUE(run_until([&] { return quitting == 1; }));
    // Checks for a regular file, since a folder of the same name also exists as far as a plain
    // existence test goes.
    EXPECT_TRUE(QFileInfo(save).isFile());
}

// Each debug key calls a method on something that may not be there, and the key has to print what
// was missing instead of failing. The scene here has no board and no hero.
TEST_F(FrontendTest, DebugKeysWithoutTheirTargetsSayWhichIsMissing) {
    global->DEBUG = true;
    input();  // the dispatcher the key helper uses
    // Global hears the keys through this dispatcher, so it is handed over before the first key is
    // sent.
    global->set_input_dispatcher(&input());
    key(Qt::Key_T);
    key(Qt::Key_3);
    key(Qt::Key_K);
    // The filters look for a part of a line, and the count of 1 means that one key press gives one
    // message.
    EXPECT_EQ(prints().filter(QStringLiteral("has no add_loot")).size(), 1);
    EXPECT_EQ(prints().filter(QStringLiteral("has no skip_to_level")).size(), 0);  // there, with no run to skip
    EXPECT_EQ(global->dungeon_level, 1);
    EXPECT_EQ(prints().filter(QStringLiteral("no active hero for on_hero_death")).size(), 1);
}

}  // namespace

#include "FrontendTest.moc"
