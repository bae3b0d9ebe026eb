/*
 * Plays short animations on a card in a test scene and steps the clock by hand, checking where the
 * card stands, which call keys fired and when a play counts as finished. The fixture builds a
 * one-second slide from x 0 to 120 with three call keys, and most tests replay it under different
 * speeds, stops and seeks. Calls are logged by the card and finish signals by the fixture, so
 * order and number can both be checked. A coroutine waits on a play to show that it resumes
 * however that play is over. The last test needs no scene and compares typed reads of an animation
 * with the general one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/AudioServer.h"
#include "engine/CanvasItem.h"
#include "support/World.h"

using engine::Animation;
using engine::AnimationPlayer;
using testing_support::World;

namespace {

// A card whose methods a call track reaches by name; each call notes where the card was then.
class Mover : public engine::CanvasItem {
    Q_OBJECT
public:
    QStringList calls;
    // Must stay invokable, since the call track finds it by name. The entry joins the argument and
    // the x at that moment, such as "end@120", so a test can tell whether the position was set
    // before the call.
    Q_INVOKABLE void mark(const QString& what) {
        calls << QStringLiteral("%1@%2").arg(what).arg(get_position().x());
    }
};

// The slide covers 120 units in 1 second, so x is 120 times the animation time; the expected
// positions in the tests follow from that.
class Animations : public World {
protected:
    void SetUp() override {
        World::SetUp();
        mover = add<Mover>(root(), "Card");
        player = add<AnimationPlayer>(mover, "Anim");
        Animation a(QStringLiteral("Slide"), 1.0);
        const int pos = a.add_property_track(QStringLiteral("."), "position");
        a.add_key(pos, 0.0, QPointF(0, 0));
        a.add_key(pos, 1.0, QPointF(120, 0));
        const int calls = a.add_method_track(QStringLiteral("."));
        // The call keys go in from last to first, and the first test reads them back sorted by
        // time.
        a.add_call(calls, 1.0, "mark", {QStringLiteral("end")});
        a.add_call(calls, 0.5, "mark", {QStringLiteral("half")});
        a.add_call(calls, 0.0, "mark", {QStringLiteral("start")});
        player->add_animation(a);
        // Collects one name per finish signal, so a missing or doubled signal shows in the list.
        QObject::connect(player, &AnimationPlayer::animation_finished,
                         [this](const QString& n) { finished << n; });
    }
    double x() const { return mover->get_position().x(); }

    Mover* mover = nullptr;
    AnimationPlayer* player = nullptr;
    QStringList finished;
};

TEST_F(Animations, PropertyAndCallTracksRunInOrderOnTheClock) {
    const Animation* a = player->get_animation("Slide");
    ASSERT_NE(a, nullptr);
    EXPECT_DOUBLE_EQ(a->length(), 1.0);
    // The position track was added first and is track 0; the call track is track 1.
    ASSERT_EQ(a->track_count(), 2);
    EXPECT_EQ(a->track(1).type, Animation::TrackType::Method);
    // Keys are kept in time order whatever order they were added in.
    EXPECT_EQ(a->track(1).keys[0].args[0].toString(), "start");
    EXPECT_EQ(player->get_animation_list(), QStringList{"Slide"});

    player->play("Slide");
    // Held from the start of the play, so it can be checked both midway and after the end.
    const engine::Event done = player->finished_event();
    advance(0.25);
    // A quarter of the way: 0.25 * 120 = 30.
    EXPECT_NEAR(x(), 30.0, 1e-6);
    // Fired on the first frame, after that frame's value was set.
    ASSERT_EQ(mover->calls.size(), 1);
    EXPECT_TRUE(mover->calls[0].startsWith("start@"));
    // mid(6) skips "start@". The value 2 is 120 / 60, the distance covered in a first frame of a
    // sixtieth of a second; 0 would mean that the call ran before the position was set.
    EXPECT_NEAR(mover->calls[0].mid(6).toDouble(), 2.0, 1e-3);
    advance(0.5);
    EXPECT_NEAR(x(), 90.0, 1e-6);
    EXPECT_EQ(mover->calls.size(), 2);
    EXPECT_TRUE(mover->calls[1].startsWith("half@"));
    EXPECT_FALSE(done.fired());
    EXPECT_TRUE(finished.isEmpty());
    advance(0.25);
    // The end value is exact, and the key that sits right on the end still fires, with the card
    // already there.
    EXPECT_EQ(x(), 120.0);
    EXPECT_EQ(mover->calls.size(), 3);
    EXPECT_EQ(mover->calls[2], "end@120");
    EXPECT_EQ(finished, QStringList{"Slide"});
    EXPECT_TRUE(done.fired());
    EXPECT_FALSE(player->is_playing());
    // Time after the end must neither signal again nor repeat the last call.
    advance(1.0);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(mover->calls.size(), 3);
}

// Each case halves one of three factors and leaves the others at 1, so every case plays at half
// speed and needs 2 seconds.
TEST_F(Animations, HalfSpeedTakesTwiceAsLong) {
    struct Case {
        const char* what;
        double speed_scale, custom_speed, time_scale;
    } cases[] = {{"playback speed", 0.5, 1.0, 1.0},
                 {"play() speed", 1.0, 0.5, 1.0},
                 {"game time scale", 1.0, 1.0, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The player and the list are shared by the cases, so the last case's finish has to be
        // cleared.
        finished.clear();
        player->set_speed_scale(c.speed_scale);
        tree().set_time_scale(c.time_scale);
        player->play("Slide", c.custom_speed);
        // advance() counts time before the time scale is applied: 1 second moves the play by 0.5,
        // and the card to 60.
        advance(1.0);
        EXPECT_NEAR(x(), 60.0, 1e-6);
        EXPECT_TRUE(finished.isEmpty());
        // At 1.99 seconds the play stands at 0.995, just short of the end; the next 0.02 carries
        // it past.
        advance(0.99);
        EXPECT_TRUE(finished.isEmpty());
        advance(0.02);
        EXPECT_EQ(finished, QStringList{"Slide"});
    }
}

TEST_F(Animations, NegativeSpeedPlaysBackwards) {
    player->play("Slide", -1.0);
    // A backward play starts from the end, and the card is there at once, before any time passes.
    EXPECT_EQ(x(), 120.0);
    advance(0.25);
    EXPECT_NEAR(x(), 90.0, 1e-6);
    advance(0.75);
    EXPECT_EQ(x(), 0.0);
    // Call keys fire in reverse too, from end to start, and reaching time 0 counts as finishing.
    ASSERT_EQ(mover->calls.size(), 3);
    EXPECT_TRUE(mover->calls[0].startsWith("end@"));
    EXPECT_TRUE(mover->calls[2].startsWith("start@"));
    EXPECT_EQ(finished, QStringList{"Slide"});
}

TEST_F(Animations, StoppingMidwayLeavesTheSeekedState) {
    player->play("Slide");
    advance(0.25);
    player->stop();
    advance(1.0);
    EXPECT_NEAR(x(), 30.0, 1e-6);
    EXPECT_FALSE(player->is_playing());
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_FALSE(player->finished_event().fired());
    // Seeking sets the values there and fires no call key on the way.
    player->seek(0.75);
    EXPECT_NEAR(x(), 90.0, 1e-6);
    // The one call is "start" from the first frame. The seek from 0.25 to 0.75 jumps over the
    // "half" key at 0.5 without firing it.
    EXPECT_EQ(mover->calls.size(), 1);
    EXPECT_NEAR(player->get_current_animation_position(), 0.75, 1e-12);
    // Seeking a stopped player does not set it going again.
    advance(1.0);
    EXPECT_NEAR(x(), 90.0, 1e-6);
}

TEST_F(Animations, StepTracksLoopsSoundsAndBadInput) {
    // The last argument makes the animation loop, so this play never signals a finish.
    Animation blink(QStringLiteral("Blink"), 0.5, true);
    // Nearest holds a key's value until the next key's time and then switches: visible is true at
    // 0.24 and false at exactly 0.25, and z stays 1 at 0.39 although the key at 0.4 is closer.
    const int vis =
        blink.add_property_track(QStringLiteral("."), "visible", Animation::Interpolation::Nearest);
    blink.add_key(vis, 0.0, true);
    blink.add_key(vis, 0.25, false);
    const int z = blink.add_property_track(QStringLiteral("."), "z_index", Animation::Interpolation::Nearest);
    blink.add_key(z, 0.0, 1);
    blink.add_key(z, 0.4, 7);
    const int calls = blink.add_method_track(QStringLiteral("."));
    blink.add_call(calls, 0.1, "mark", {QStringLiteral("tick")});
    struct Case {
        double t;
        bool visible;
        int z;
    } cases[] = {{0.0, true, 1}, {0.24, true, 1}, {0.25, false, 1}, {0.39, false, 1}, {0.45, false, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(blink.value_at(vis, c.t).toBool(), c.visible) << c.t;
        EXPECT_EQ(blink.value_at(z, c.t).toInt(), c.z) << c.t;
    }
    player->add_animation(blink);
    player->play("Blink");
    advance(2.05);  // four loops and the start of a fifth: the key at 0.1 fired in each of the four
    EXPECT_EQ(mover->calls.filter("tick").size(), 4);
    // Now 2.15 seconds in, which is 0.15 into the fifth loop and past its key at 0.1.
    advance(0.1);
    EXPECT_EQ(mover->calls.filter("tick").size(), 5);
    EXPECT_TRUE(player->is_playing());
    EXPECT_TRUE(finished.isEmpty());
    // At 0.15 into the loop the key at 0.25 is still ahead, so the first key has shown the card
    // again.
    EXPECT_TRUE(mover->is_visible());

    // A sound track starts its player at the key.
    engine::AudioServer::get().reset();
    const QString wav = QDir(user_dir()).filePath("flip.wav");
    {
        // The enclosing block closes the file, so its buffered bytes are on disk before a player
        // opens it.
        QFile f(wav);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because the text contains zero bytes and would otherwise be cut at
        // the first one.
        QByteArray b("RIFF\x00\x00\x00\x00WAVEfmt ", 16);
        const char fmt[] = {16, 0, 0,          0,    1, 0, 1, 0, 0x44, (char)0xAC,
                            0,  0, (char)0x88, 0x58, 1, 0, 2, 0, 16,   0};
        b.append(fmt, sizeof fmt);
        b.append("data", 4);
        const int bytes = 44100;  // half a second of mono 16-bit
        // The size goes in with its lowest byte first: 44100 is 0xAC44, so the bytes are 0x44,
        // 0xAC, 0, 0.
        const char size[] = {char(bytes & 0xff), char((bytes >> 8) & 0xff), char(bytes >> 16), 0};
        b.append(size, 4);
        b.append(QByteArray(bytes, '\0'));
        f.write(b);
    }
    // The node's name must match the path given to the sound track below, which is looked up from
    // the card like the "." tracks.
    auto* sfx = add<engine::AudioPlayer>(mover, "FlipSFX");
    Animation flip(QStringLiteral("Flip"), 0.6);
    const int snd = flip.add_sound_track(QStringLiteral("FlipSFX"));
    flip.add_sound(snd, 0.3, wav);
    player->add_animation(flip);
    player->play("Flip");
    advance(0.28);
    EXPECT_FALSE(sfx->is_playing());
    advance(0.05);
    EXPECT_TRUE(sfx->is_playing());
    EXPECT_DOUBLE_EQ(sfx->get_length(), 0.5);

    // Unknown animations, keys past the end and missing properties are reported, not obeyed.
    player->play("Nope");
    // The animation is 0.6 long, so a key at 0.9 is refused.
    EXPECT_FALSE(flip.add_sound(snd, 0.9, wav));
    Animation bad(QStringLiteral("Bad"), 1.0);
    bad.add_property_track(QStringLiteral("."), "no_such_property");
    player->add_animation(bad);
    player->play("Bad");
    advance(1.1);
    // One each for the unknown name, the late key and the missing property; the last is reported
    // once, not on every frame of the play.
    EXPECT_EQ(take_errors().size(), 3);
    // A track that cannot be applied does not keep its animation from finishing.
    EXPECT_EQ(finished.back(), "Bad");
}

// A step that waits for a play's end goes on however the play is over; only reaching the end
// counts as finishing.
class Waiter : public engine::Node {
    Q_OBJECT
public:
    bool went_on = false;
    // The event is kept in a local, so the wait belongs to the play under way when it was taken,
    // even if another play replaces it. The flag is set only once the wait is over.
    engine::Task<> wait_for(AnimationPlayer* p) {
        const engine::Event ended = p->ended_event();
        co_await ended;
        went_on = true;
    }
};

TEST_F(Animations, AWaitOnAPlayGoesOnHoweverThePlayIsOver) {
    struct Case {
        const char* how;
        std::function<void()> end;
        // Whether the finish event must fire too; this is true only for the play that reaches its
        // end.
        bool finished;
    } cases[] = {
        {"ran out", [this] { advance(1.1); }, true},
        {"stopped", [this] { player->stop(); }, false},
        {"replaced", [this] { player->play("Slide"); }, false},
        {"left the tree", [this] { root()->remove_child(mover); }, false},
        {"moved", [this] { mover->reparent(add<engine::Node>(root(), "Shelf")); }, false},
    };
    // Hangs on the root and not on the card, so it stays in the tree when a case takes the card
    // out.
    auto* waiter = add<Waiter>(root(), "Waiter");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The "left the tree" case leaves the card without a parent, and the case after it needs
        // it back.
        if (!mover->get_parent()) root()->add_child(mover);
        player->play("Slide");
        const engine::Event finished = player->finished_event();
        waiter->went_on = false;
        const engine::Task<> step = waiter->wait_for(player);
        advance(0.2);
        EXPECT_FALSE(waiter->went_on);
        c.end();
        // Gives the waiter a further step in which to resume after the play is over.
        advance(0.05);
        EXPECT_TRUE(waiter->went_on);
        EXPECT_TRUE(step.is_done());
        EXPECT_EQ(finished.fired(), c.finished);
    }
    // Finished waits must not pile up on the node that ran them.
    EXPECT_EQ(waiter->task_count(), 0);
}

}  // namespace

#include "AnimationTest.moc"

// The typed reads that figures use give exactly what value_at gives, and refuse a track whose keys
// are not all of their type.
TEST(AnimationValues, TypedReadsMatchTheGeneralOne) {
    Animation a(QStringLiteral("Pose"), 2.0);
    const int turn = a.add_property_track(QStringLiteral("Arm"), "rotation_degrees");
    // Uneven numbers give in-between values that are not round, so a typed read that computed them
    // differently would fail the exact comparison.
    for (const auto& [t, deg] : {std::pair{0.0, 10.0}, {0.3, -47.25}, {1.1, 33.0 / 7.0}, {2.0, 360.0}})
        a.add_key(turn, t, deg);
    const int step =
        a.add_property_track(QStringLiteral("Arm"), "rotation_degrees", Animation::Interpolation::Nearest);
    a.add_key(step, 0.5, 5.0);
    a.add_key(step, 1.5, 90.0);
    const int place = a.add_property_track(QStringLiteral("Arm"), "position");
    a.add_key(place, 0.2, QPointF(1.5, -3.0));
    a.add_key(place, 1.7, QPointF(-20.0 / 3.0, 8.125));
    // One key is a double and the other an int, so double_at must refuse the whole track, even at
    // times near the double.
    const int mixed = a.add_property_track(QStringLiteral("Arm"), "rotation_degrees");
    a.add_key(mixed, 0.0, 1.0);
    a.add_key(mixed, 1.0, 2);

    // The times cover the stretch before a track's first key, such as 0.1 for the step track, the
    // keys themselves, points between them, and the stretch after the last key, such as 1.99 for
    // the place track.
    for (double t : {0.0, 0.1, 0.2, 0.3, 0.45, 0.5, 0.77, 1.1, 1.5, 1.6999, 1.7, 1.99, 2.0}) {
        double deg = -1;
        ASSERT_TRUE(a.double_at(turn, t, &deg));
        EXPECT_EQ(deg, a.value_at(turn, t).toDouble()) << t;
        ASSERT_TRUE(a.double_at(step, t, &deg));
        EXPECT_EQ(deg, a.value_at(step, t).toDouble()) << t;
        QPointF at;
        ASSERT_TRUE(a.point_at(place, t, &at));
        const QPointF general = a.value_at(place, t).toPointF();  // QPointF's == is fuzzy
        EXPECT_EQ(at.x(), general.x()) << t;
        EXPECT_EQ(at.y(), general.y()) << t;
        EXPECT_FALSE(a.point_at(turn, t, &at));
        EXPECT_FALSE(a.double_at(mixed, t, &deg));
    }
    double unused = 0;
    // Only four tracks exist, so an index out of range must give false.
    EXPECT_FALSE(a.double_at(99, 0.0, &unused));
}
