// The hero's figure in a fight: its stances, the strike on a monster card and the wait for the hit,
// the idle flourishes, sound cues in time with the picture, and the death with its burn and the
// skeleton's collapse.
#include <gtest/gtest.h>

#include <memory>

#include "HeroFixtures.h"
#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/InputEvent.h"
#include "engine/Material.h"
#include "engine/SceneRegistry.h"
#include "engine/Timer.h"
#include "heroes/Animated.h"
#include "heroes/Hero.h"
#include "heroes/HeroAttack.h"
#include "heroes/HeroHallway.h"
#include "heroes/HitEffect.h"
#include "heroes/Rendered.h"
#include "heroes/Skeleton.h"

using heroes::Animated;
using heroes::Hero;

namespace {

// How many times a signal came since the call.
template <class S, class Signal>
std::shared_ptr<int> count(S* sender, Signal signal) {
    auto n = std::make_shared<int>(0);
    QObject::connect(sender, signal, [n](auto&&...) { ++*n; });
    return n;
}

// An ability of a monster card that lights up when the card is struck.
class DamagedAbility : public engine::Node {
    Q_OBJECT
public:
    int starts = 0;
    Q_INVOKABLE void start() { ++starts; }
};

// A monster card as far as a strike sees it: a card-sized control that bounces.
class Target : public engine::Control {
    Q_OBJECT
public:
    int bounces = 0;
    Q_INVOKABLE void bounce_card() { ++bounces; }
};

// A combat screen as far as a hero joining it sees it.
class Fight : public engine::Node {
    Q_OBJECT
public:
    int deaths = 0;
    Q_INVOKABLE void _on_hero_is_dead(heroes::Hero*) { ++deaths; }
};

// A card with its own combat hook.
class CombatCard : public engine::Node {
    Q_OBJECT
public:
    QList<engine::Node*> entered;
    Q_INVOKABLE void on_enter_combat(engine::Node* combat) { entered << combat; }
};

class FigureTest : public hero_fixtures::HeroWorld {
protected:
    void SetUp() override {
        HeroWorld::SetUp();
        hero = make_party({QStringLiteral("Crusader")}).first();
        fig = hero->figure();
        ASSERT_NE(fig, nullptr);
        player = fig->anim_player();
        monster = add<Target>(root(), "Monster");
        monster->set_size(QSizeF(600, 825));
        ability = add<DamagedAbility>(monster, "Special1");
        ability->add_to_group(QStringLiteral("on_Damaged"));
    }
    void wound() { hero->health = hero->vitality / 2; }
    QString now() const { return player->get_current_animation(); }

    Hero* hero = nullptr;
    Animated* fig = nullptr;
    engine::AnimationPlayer* player = nullptr;
    Target* monster = nullptr;
    DamagedAbility* ability = nullptr;
};

}  // namespace

TEST_F(FigureTest, EveryHeroSceneStandsItsOwnFigureInThePortraitsPlace) {
    for (const QString& id :
         {QStringLiteral("Crusader"), QStringLiteral("Monk Alt"), QStringLiteral("Sorcerer")}) {
        Hero* h = make_hero(id);
        ASSERT_NE(h->figure(), nullptr) << id.toStdString();
        EXPECT_FALSE(h->figure()->anim_player()->get_animation_list().isEmpty());
        auto* standin =
            qobject_cast<engine::CanvasItem*>(h->get_node_or_null(QLatin1String(Hero::STANDIN_PATH)));
        ASSERT_NE(standin, nullptr);
        EXPECT_FALSE(standin->is_visible()) << id.toStdString();
        EXPECT_EQ(h->figure()->anim_player()->get_current_animation(), QStringLiteral("IdleStance"));
    }
}

// update_stance from each state: the stance that fits, transitions waited for, a cheer left running.
TEST_F(FigureTest, TheStanceFollowsTheHeroUnlessSomethingIsUnderWay) {
    Fight* fight = add<Fight>(root(), "Combat");
    struct Case {
        const char* what;
        bool wounded, fighting;
        const char* playing;    // what the figure plays before
        bool drop_transitions;  // the figure lacks Idle_to_Combat and Combat_to_Idle
        const char* first;      // right after the call
        const char* settled;    // once the call completes
    };
    const Case cases[] = {
        {"wounded in a fight", true, true, "CombatStance", false, "WoundedStance", "WoundedStance"},
        {"wounded at rest", true, false, "IdleStance", false, "WoundedStance", "WoundedStance"},
        {"entering a fight", false, true, "IdleStance", false, "Idle_to_Combat", "CombatStance"},
        {"leaving a fight", false, false, "CombatStance", false, "Combat_to_Idle", "IdleStance"},
        {"a figure without transitions", false, true, "IdleStance", true, "CombatStance", "CombatStance"},
        {"a cheer under way", false, true, "Celebrate", false, "Celebrate", "Celebrate"},
        {"a blow under way", true, false, "CombatDamage", false, "CombatDamage", "CombatDamage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->health = c.wounded ? hero->vitality / 2 : hero->vitality;
        hero->set_fighting(c.fighting ? fight : nullptr);
        // Each case on a fresh figure, so a removed transition stays with its case.
        hero->set_figure(QStringLiteral("crusader"));
        ASSERT_EQ(hero->figure(), fig);
        if (c.drop_transitions) {
            player->remove_animation(QStringLiteral("Idle_to_Combat"));
            player->remove_animation(QStringLiteral("Combat_to_Idle"));
        }
        player->play(QLatin1String(c.playing));
        const engine::Task<> stance = hero->update_stance();
        EXPECT_EQ(now(), QLatin1String(c.first));
        finish(stance);
        EXPECT_EQ(now(), QLatin1String(c.settled));
        EXPECT_TRUE(player->is_playing());
    }
    // Showing the hero asks for the stance the same way: a cheer still runs on.
    hero->set_fighting(nullptr);
    hero->health = hero->vitality;
    player->play(QStringLiteral("Celebrate"));
    hero->show();
    advance(0.1);
    EXPECT_EQ(now(), QStringLiteral("Celebrate"));
}

// The strike: the timer pushed back, the signal, the monster's damage abilities lit, the figure's
// strike (the wounded one when wounded), the hit when the strike calls it, the effect on the
// card's centre, the bounce, and done once the effect has played. No damage.
TEST_F(FigureTest, AStrikeWaitsForItsHitThenTheEffectAndTheBounce) {
    for (const bool wounded : {false, true}) {
        SCOPED_TRACE(wounded ? "wounded" : "unhurt");
        hero->health = wounded ? hero->vitality / 2 : hero->vitality;
        const int health = hero->health;
        monster->bounces = 0;
        const auto attacking = count(hero, &Hero::hero_attacking);
        const auto hits = count(fig, &Animated::attack_done);
        hero->unique_timer()->start(2.0);
        const engine::Task<> strike = hero->hero_attack(monster);
        const QString name = wounded ? QStringLiteral("WoundedAttack") : QStringLiteral("CombatAttack");
        EXPECT_EQ(now(), name);
        EXPECT_EQ(*attacking, 1);
        EXPECT_GT(hero->unique_timer()->get_time_left(), 14.0);
        // The hit is the second key of the strike's call track.
        const engine::Animation* a = player->get_animation(name);
        double hit_at = -1;
        for (const auto& t : a->tracks())
            if (t.type == engine::Animation::TrackType::Method && t.keys.size() >= 2) hit_at = t.keys[1].time;
        ASSERT_GT(hit_at, 0.0);
        advance(hit_at - 0.05);
        EXPECT_EQ(*hits, 0);
        EXPECT_EQ(monster->get_child_count(), 1);  // no effect before the hit
        advance(0.1);
        EXPECT_EQ(*hits, 1);
        ASSERT_TRUE(run_until([&] { return monster->bounces == 1; }, 1.0));
        heroes::HitEffect* fx = nullptr;
        for (engine::Node* c : monster->get_children())
            if (auto* e = qobject_cast<heroes::HitEffect*>(c)) fx = e;
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->get_position(), QPointF(300, 412.5));
        EXPECT_TRUE(strike.is_pending());
        finish(strike);
        EXPECT_EQ(hero->health, health);
        advance(0.1);
        for (engine::Node* c : monster->get_children())
            EXPECT_EQ(qobject_cast<heroes::HitEffect*>(c), nullptr);
    }
    EXPECT_EQ(ability->starts, 2);
}

// A strike whose animation never calls the hit, or is cut off, or starts during a flourish,
// still ends; the flourish's restore does not cut the strike short.
TEST_F(FigureTest, AStrikeEndsWithoutItsHitAndNoFlourishCutsIt) {
    // No call track at all.
    engine::Animation silent = *player->get_animation(QStringLiteral("CombatAttack"));
    engine::Animation bare(QStringLiteral("CombatAttack"), silent.length(), false);
    for (const auto& t : silent.tracks())
        if (t.type == engine::Animation::TrackType::Property) {
            const int i = bare.add_property_track(t.path, t.property);
            for (const auto& k : t.keys) bare.add_key(i, k.time, k.value);
        }
    player->add_animation(bare);
    const engine::Task<> lone = hero->hero_attack(monster);
    ASSERT_TRUE(run_until([&] { return !lone.is_pending(); }, 3.0));
    EXPECT_EQ(monster->bounces, 1);

    // Cut off by a blow before the hit.
    hero->set_figure(QStringLiteral("crusader"));
    const engine::Task<> cut = hero->hero_attack(monster);
    advance(0.1);
    player->play(QStringLiteral("CombatDamage"));
    ASSERT_TRUE(run_until([&] { return monster->bounces == 2; }, 1.0));
    finish(cut);

    // Started during a flourish: the hit still comes, and when the flourish would have ended,
    // the strike is not replaced by what played before the flourish.
    player->play(QStringLiteral("CombatStance"));
    hero->_on_UniqueTimer_timeout();
    ASSERT_TRUE(now().startsWith(QLatin1String("Unique")));
    advance(0.2);
    const auto hits = count(fig, &Animated::attack_done);
    const engine::Task<> during = hero->hero_attack(monster);
    EXPECT_EQ(now(), QStringLiteral("CombatAttack"));
    advance(0.5);
    EXPECT_EQ(*hits, 1);
    EXPECT_EQ(now(), QStringLiteral("CombatAttack"));
    finish(during);
}

TEST_F(FigureTest, FlourishesPlayOneUniqueAnimationAndPutBackWhatPlayedBefore) {
    player->play(QStringLiteral("IdleStance"));
    QStringList seen;
    for (int i = 0; i < 12; ++i) {
        hero->_on_UniqueTimer_timeout();
        const QString pick = now();
        ASSERT_TRUE(pick.startsWith(QLatin1String("Unique"))) << pick.toStdString();
        if (!seen.contains(pick)) seen << pick;
        ASSERT_TRUE(run_until([&] { return now() == QLatin1String("IdleStance"); }, 5.0));
        EXPECT_TRUE(player->is_playing());
    }
    EXPECT_GT(seen.size(), 1);
    // The timer drives it while the hero is shown.
    hero->show();
    player->play(QStringLiteral("IdleStance"));
    advance(Hero::UNIQUE_SECONDS + 0.1);
    EXPECT_TRUE(now().startsWith(QLatin1String("Unique")));

    // A figure without any flourish stands still on the timer.
    for (const QString& a : player->get_animation_list())
        if (a.startsWith(QLatin1String("Unique"))) player->remove_animation(a);
    player->play(QStringLiteral("IdleStance"));
    hero->_on_UniqueTimer_timeout();
    advance(0.5);
    EXPECT_EQ(now(), QStringLiteral("IdleStance"));
}

// A sound cue is heard half a second after it is reached whatever the device's latency, and
// `backstab` comes with it.
TEST_F(FigureTest, SoundCuesAreHeardHalfASecondAfterTheCue) {
    auto* swing = qobject_cast<engine::AudioPlayer*>(fig->get_node_or_null(QStringLiteral("SwingSound")));
    ASSERT_NE(swing, nullptr);
    for (const auto& [latency, wait] : {std::pair{0.6, 0.0}, std::pair{0.5, 0.0}, std::pair{0.1, 0.4}}) {
        SCOPED_TRACE(latency);
        global->AUDIO_LATENCY = latency;
        swing->stop();
        const auto backstab = count(fig, &Animated::backstab);
        const engine::Task<> cue = fig->play(QStringLiteral("SwingSound"));
        if (wait > 0) {
            advance(wait - 0.05);
            EXPECT_FALSE(swing->is_playing());
            EXPECT_EQ(*backstab, 0);
            advance(0.1);
        } else {
            advance(1.0 / 60.0);
        }
        EXPECT_TRUE(swing->is_playing());
        EXPECT_EQ(*backstab, 1);
    }
    // A cue naming a sound the figure lacks is reported, and the signal still comes.
    const auto backstab = count(fig, &Animated::backstab);
    global->AUDIO_LATENCY = 0.6;
    fig->play(QStringLiteral("NoSuchSound"));
    advance(0.1);
    EXPECT_EQ(*backstab, 1);
    EXPECT_EQ(take_errors().size(), 1);
}

// The death: the stance (once), the skeleton standing in the collapse's first pose, the body
// burning away over 1.5 s, the collapse a second in, done once the bones lie still.
TEST_F(FigureTest, TheDeathBurnsTheBodyAroundTheSkeletonWhichThenFalls) {
    heroes::Skeleton* bones = fig->skeleton();
    ASSERT_NE(bones, nullptr);
    EXPECT_FALSE(bones->is_visible());
    const engine::Task<> stance = fig->deathStance();
    EXPECT_EQ(now(), fig->death_stance);
    advance(0.3);
    // A second call while the stance plays returns at once and does not restart it.
    const double at = player->get_current_animation_position();
    const engine::Task<> again = fig->deathStance();
    EXPECT_FALSE(again.is_pending());
    EXPECT_NEAR(player->get_current_animation_position(), at, 1e-9);
    finish(stance);

    const engine::Task<> death = fig->death_animation();
    EXPECT_TRUE(bones->is_visible());
    EXPECT_EQ(bones->anim_player()->get_current_animation(), fig->collapse_anim);
    EXPECT_FALSE(bones->anim_player()->is_playing());
    // The body draws with the figure's material; the bones keep their own.
    auto* hips = qobject_cast<engine::CanvasItem*>(fig->get_node_or_null(QStringLiteral("Rig/Hips/Art")));
    auto* skull =
        qobject_cast<engine::CanvasItem*>(bones->get_node_or_null(QStringLiteral("Hips/Torso/Head/Art")));
    ASSERT_NE(hips, nullptr);
    ASSERT_NE(skull, nullptr);
    advance(0.75);
    ASSERT_NE(hips->get_effective_material(), nullptr);
    EXPECT_EQ(hips->get_effective_material()->effect(), engine::Material::Effect::BurnDissolve);
    EXPECT_NEAR(hips->get_effective_material()->get_time(), 0.5, 0.05);
    EXPECT_EQ(skull->get_effective_material(), nullptr);
    EXPECT_FALSE(bones->anim_player()->is_playing());
    advance(0.3);
    EXPECT_TRUE(bones->anim_player()->is_playing());
    EXPECT_TRUE(death.is_pending());
    finish(death);
    EXPECT_FALSE(bones->anim_player()->is_playing());
    EXPECT_NEAR(hips->get_effective_material()->get_time(), 1.0, 1e-9);
}

// The hero's own death runs the figure's: the burn and the fall come before the hero is dead.
TEST_F(FigureTest, AHerosDeathTakesItsFigureThroughTheStanceAndTheBurn) {
    const auto dead = count(hero, &Hero::hero_is_dead);
    const engine::Task<> loss = hero->modify_stat(QStringLiteral("health"), -hero->health);
    ASSERT_TRUE(run_until([&] { return fig->skeleton()->is_visible(); }, 5.0));
    EXPECT_EQ(*dead, 0);
    ASSERT_TRUE(run_until([&] { return *dead == 1; }, 5.0));
    EXPECT_EQ(fig->skeleton()->anim_player()->get_current_animation(), fig->collapse_anim);
    EXPECT_FALSE(fig->skeleton()->anim_player()->is_playing());
}

TEST_F(FigureTest, EnteringACombatReadiesTheHeroForIt) {
    auto* fight = add<Fight>(root(), "Combat");
    auto* card = add<CombatCard>(hero->inventory(), "Cursed");
    hero->set_mod(QStringLiteral("av_mods"), int(heroes::HeroDuration::COMBAT), QStringLiteral("Old fight"),
                  2);
    hero->set_mod(QStringLiteral("av_mods"), int(heroes::HeroDuration::ROOM), QStringLiteral("Room"), 1);
    hero->enter_combat(fight);
    hero->enter_combat(fight);  // a second round of the same fight
    EXPECT_EQ(hero->get_fighting(), fight);
    EXPECT_EQ(hero->get_stack_value(QStringLiteral("av_mods")), 1);
    EXPECT_EQ(card->entered, (QList<engine::Node*>{fight, fight}));
    emit hero->hero_is_dead(hero);
    advance(0.1);
    EXPECT_EQ(fight->deaths, 1);
}

TEST_F(FigureTest, TheRenderedPanelNotesEachCelebration) {
    EXPECT_TRUE(heroes::Rendered::is_celebration(QStringLiteral("CombatCelebrate")));
    EXPECT_TRUE(heroes::Rendered::is_celebration(QStringLiteral("C-e-l-e-b-r-a-t-e")));
    EXPECT_FALSE(heroes::Rendered::is_celebration(QStringLiteral("Celebrat")));
    EXPECT_FALSE(heroes::Rendered::is_celebration(QStringLiteral("etarbelec")));
    player->play(QStringLiteral("CombatCelebrate"));
    player->play(QStringLiteral("Angry"));
    EXPECT_TRUE(prints().contains(QStringLiteral("CombatCelebrate started, looping:false")));
    EXPECT_EQ(prints().filter(QStringLiteral("started, looping")).size(), 1);
}

TEST_F(FigureTest, TheHallwayPlaysItsFiguresDeathOnALeftClick) {
    auto* hall = qobject_cast<heroes::HeroHallway*>(
        engine::SceneRegistry::instance(QStringLiteral("Heroes/HeroesAnimated/HeroHallway")));
    ASSERT_NE(hall, nullptr);
    root()->add_child(hall);
    Animated* one =
        qobject_cast<Animated*>(root()->get_node_or_null(QStringLiteral("HeroHallway/Aristocrat2")));
    ASSERT_NE(one, nullptr);
    EXPECT_FALSE(one->skeleton()->is_visible());
    click_at(QPointF(200, 200));
    advance(0.2);
    EXPECT_EQ(one->anim_player()->get_current_animation(), one->death_stance);
    ASSERT_TRUE(run_until([&] { return one->skeleton()->is_visible(); }, 2.0));
    ASSERT_TRUE(run_until(
        [&] {
            return !one->skeleton()->anim_player()->is_playing() && one->get_material() &&
                   one->get_material()->get_time() >= 1.0;
        },
        5.0));
}

#include "FigureTest.moc"
