/*
 * Checks how Global's settings travel to disk and back: a test sets fields on the fixture's Global
 * or writes a hand-made CBOR value, then calls load_settings and compares fields. Saving and
 * loading meet at one path, the one file() returns, so whatever a test puts there is what the next
 * load sees. Problems met on loading or saving are expected as entries in the World's error list,
 * which the tests empty with take_errors. The last two tests leave the file alone and cover volume
 * and cursor conversion and access to the party through Qt properties.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/Global.h"
#include "engine/Storage.h"
#include "support/World.h"

using core::Global;
using engine::Storage;
using engine::Value;
using testing_support::World;

namespace {

class Settings : public World {
protected:
    void SetUp() override {
        World::SetUp();
        global = add<Global>(root(), "Global");
    }
    QString file() const { return Storage::user_path(QStringLiteral("settings")); }
    // A failed ASSERT returns from this helper alone, so the calling test carries on after it.
    void write(const Value& v) { ASSERT_EQ(Storage::write_file(file(), v.to_cbor()), Storage::Error::Ok); }
    Global* global = nullptr;
};

TEST_F(Settings, EveryKeyRoundTripsInOrder) {
    global->MASTER_VOL = 0.25;
    global->SFX_VOL = 0.5;
    global->MUSIC_VOL = 0.0;
    global->AUDIO_LATENCY = 0.2;
    global->ANIM_SPEED = 1.5;
    global->DROP_LOOT = true;
    global->AUTO_LINK = false;
    global->EXP_CARDS = false;
    global->HINTS_ON = false;
    global->FULLSCREEN = true;
    global->GAME_SKIN = 3;
    global->DIFFICULTY = 2;
    global->GPU_PARTICLES = 0.5;
    global->ALL_HINTS_OFF = true;
    ASSERT_TRUE(global->save_settings());
    const Value saved = global->settings_value();

    QByteArray bytes;
    ASSERT_EQ(Storage::read_file(file(), &bytes), Storage::Error::Ok);
    const Value on_disk = Value::from_cbor(bytes).value;
    ASSERT_EQ(on_disk.size(), 14);
    // Position by position, so a file with the right keys in another order fails too.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(on_disk.key_at(i).to_string(), Global::setting_keys()[i]);
    // The stored kind matters as much as the number: a load refuses a real such as 1.0 for
    // DIFFICULTY, so whole settings have to be written as integers.
    EXPECT_TRUE(on_disk.value("GAME_SKIN").is_int());
    EXPECT_TRUE(on_disk.value("MASTER_VOL").is_double());

    // A second node that never saw the assignments above can match only through the file. Its
    // MUSIC_VOL, for one, starts at 1.0 and has to become the saved 0.0.
    auto* fresh = add<Global>(root(), "Fresh");
    fresh->load_settings();
    EXPECT_EQ(fresh->settings_value(), saved);
}

class Skin : public engine::Node {
    Q_OBJECT
public:
    int calls = 0;
    // Q_INVOKABLE makes the method callable by its name through Qt's meta-object system.
    Q_INVOKABLE void _update_game_skin() { ++calls; }
};

TEST_F(Settings, MissingFileKeepsDefaultsAndBroadcastsNothing) {
    auto* skin = add<Skin>(root(), "Skin");
    skin->add_to_group("update_game_skin");
    const Value defaults = global->settings_value();
    global->load_settings();
    EXPECT_EQ(global->settings_value(), defaults);
    EXPECT_EQ(skin->calls, 0);
    // A file that holds no dictionary applies nothing but still broadcasts.
    write(Value::list({1, 2}));
    global->load_settings();
    EXPECT_EQ(global->settings_value(), defaults);
    EXPECT_EQ(skin->calls, 1);
    EXPECT_EQ(take_errors().size(), 1);
}

TEST_F(Settings, BadKindsAndRangesAreRefusedOrClamped) {
    Value v = Value::map();
    v.insert("MASTER_VOL", 3.0);          // clamped to 1
    v.insert("SFX_VOL", -1);              // a whole number is fine for a real; clamped to 0
    v.insert("MUSIC_VOL", "loud");        // refused
    v.insert("ANIM_SPEED", 0.0);          // must stay positive
    v.insert("AUDIO_LATENCY", -0.5);      // 0 or more
    v.insert("GAME_SKIN", 9);             // 0..5
    v.insert("DIFFICULTY", 1.0);          // not a whole number: refused
    v.insert("HINTS_ON", 1);              // not a truth value: refused
    v.insert("GPU_PARTICLES", std::nan(""));  // refused
    v.insert("initialized", true);        // not a setting: ignored
    v.insert("campaign", 3);
    write(v);
    global->load_settings();
    EXPECT_DOUBLE_EQ(global->MASTER_VOL, 1.0);
    EXPECT_DOUBLE_EQ(global->SFX_VOL, 0.0);
    EXPECT_DOUBLE_EQ(global->MUSIC_VOL, 1.0);
    // The exact replacement for 0.0 is left open; the rule tested is that the speed stays above
    // zero.
    EXPECT_GT(global->ANIM_SPEED, 0.0);
    EXPECT_DOUBLE_EQ(global->AUDIO_LATENCY, 0.0);
    EXPECT_EQ(global->GAME_SKIN, 5);
    EXPECT_EQ(global->DIFFICULTY, 0);
    EXPECT_TRUE(global->HINTS_ON);
    // NaN compares false against both limits, so clamping by comparison could let it through. It
    // is refused like a wrong kind, and the 1.0 from before the load stays.
    EXPECT_DOUBLE_EQ(global->GPU_PARTICLES, 1.0);
    EXPECT_FALSE(global->initialized);
    EXPECT_EQ(global->campaign, 0);
    const QStringList errors = take_errors();
    // One error for each refused value: MUSIC_VOL, DIFFICULTY, HINTS_ON and GPU_PARTICLES. Clamped
    // numbers and unknown keys add none.
    EXPECT_EQ(errors.size(), 4);
    EXPECT_TRUE(errors.join("\n").contains("MUSIC_VOL"));
}

TEST_F(Settings, AFileWithFewerKeysLeavesTheOthers) {
    // Moved away from its starting value of true, so a load that reset absent keys would show up.
    global->HINTS_ON = false;
    Value v = Value::map();
    v.insert("GAME_SKIN", 2);
    write(v);
    global->load_settings();
    EXPECT_EQ(global->GAME_SKIN, 2);
    EXPECT_FALSE(global->HINTS_ON);
}

TEST_F(Settings, ACorruptFileIsReportedAndLeftInPlace) {
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given because the second byte is zero and would end a C string after one
    // character: 2 bytes plus the 7 of "garbage" make 9.
    f.write("\xff\x00garbage", 9);
    f.close();
    global->GAME_SKIN = 1;
    global->load_settings();
    EXPECT_EQ(global->GAME_SKIN, 1);
    const QStringList errors = take_errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(file()));
    EXPECT_EQ(QFileInfo(file()).size(), 9);
    // A failed write reports and keeps the old file.
    Storage::set_fail_before_rename(true);
    EXPECT_FALSE(global->save_settings());
    // The switch is static and would outlast this test, so it is turned off before anything else
    // saves.
    Storage::set_fail_before_rename(false);
    EXPECT_EQ(QFileInfo(file()).size(), 9);
    EXPECT_FALSE(take_errors().isEmpty());
}

TEST_F(Settings, VolumesAndCursorScaling) {
    // The conversion is 20 * log10(linear), so 0.5 gives -6.0206. Zero and negative input has no
    // logarithm and lands on the floor of -80.
    struct Case {
        double linear, db;
    } cases[] = {{1.0, 0.0}, {0.5, -6.0206}, {0.1, -20.0}, {0.0, -80.0}, {-1.0, -80.0}};
    for (const Case& c : cases) EXPECT_NEAR(Global::linear_to_db(c.linear), c.db, 1e-3) << c.linear;
    // At a window scale of 1.5 the gauntlet keeps its size and the sword is capped at 256 pixels.
    const QImage gauntlet(203, 135, QImage::Format_ARGB32), sword(300, 280, QImage::Format_ARGB32);
    EXPECT_EQ(Global::scale_texture(gauntlet, {1.0, 1.0}).size(), QSize(203, 135));
    // The longer side sets the factor for both: 256 / 300 takes 280 to 238.9, rounded to 239, so
    // the shape is kept.
    EXPECT_EQ(Global::scale_texture(sword, {1.0, 1.0}).size(), QSize(256, 239));
    EXPECT_EQ(Global::scale_texture(gauntlet, {0.5, 2.0}).size(), QSize(102, 170));
}

TEST_F(Settings, ThePartyIsReachableByName) {
    auto* hero = add<engine::Node>(root(), "Rogue");
    global->Heroes.append(hero);
    const QVariantList heroes = global->property("Heroes").toList();
    ASSERT_EQ(heroes.size(), 1);
    EXPECT_EQ(qvariant_cast<QObject*>(heroes[0]), hero);
    // Nothing here takes the hero out of Heroes, so leaving it out is up to the code behind the
    // property.
    hero->free();
    EXPECT_TRUE(global->property("Heroes").toList().isEmpty());  // a freed hero is not handed out
}

}  // namespace

#include "SettingsTest.moc"
