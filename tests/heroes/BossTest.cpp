// Bosses bring their own loot and chain into their next form in the same fight; the doppelganger
// copies the hero it faces.
#include <gtest/gtest.h>

#include "core/LootDeck.h"
#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/Area.h"
#include "engine/AudioPlayer.h"
#include "engine/SceneRegistry.h"
#include "heroes/Boss.h"
#include "heroes/CombatFixtures.h"
#include "heroes/Doppleganger.h"
#include "loot/Loot.h"

using combat_fixtures::CombatWorld;
using heroes::Boss;
using heroes::Combat;
using heroes::Hero;
using heroes::Monster;

namespace {

const QString KNIGHT = QStringLiteral("Global/Bosses/SazithelKnightBoss");
const QString PANTHER = QStringLiteral("Global/Bosses/SazithelPantherBoss");

double alpha(const engine::CanvasItem* item) {
    return item->get_modulate().alphaF();
}

class BossTest : public CombatWorld {
protected:
    // A boss form that falls to one blow and that every face above 1 hits.
    Boss* form(const QString& path) {
        auto* b = qobject_cast<Boss*>(engine::SceneRegistry::instance(path));
        EXPECT_NE(b, nullptr) << path.toStdString();
        if (!b) return nullptr;
        b->max_health = 1;
        b->base_attack = 0;
        return b;
    }
    // The boss deck holds these, the first given on top.
    void boss_deck(const QList<Boss*>& next) {
        core::Deck* deck = game->boss_deck();
        for (engine::Node* c : std::vector<engine::Node*>(deck->get_children())) c->free();
        for (int i = int(next.size()) - 1; i >= 0; --i) deck->add_child(next[i]);
    }
    Combat* open_boss_fight(Boss* first, const QList<Monster*>& others = {}) {
        combat = qobject_cast<Combat*>(global->new_combat());
        EXPECT_NE(combat, nullptr);
        if (!combat) return nullptr;
        combat->add_boss(first);
        for (Monster* m : others) combat->add_monster(m);
        QObject::connect(combat, &Combat::on_Combat_ended, combat, [this] { ++ended; });
        combat->resolve_combat();
        return combat;
    }
    void slay(Hero* hero, Boss* boss) {
        target(boss);
        roll(hero, 5);
    }
    static QString title_of(const QString& scene) {
        engine::Node* n = engine::SceneRegistry::instance(scene);
        const QString t = n ? n->property("title").toString() : QString();
        if (n) n->free();
        return t;
    }
};

// The boss's own cards are its loot, first entry first, however many `loot` says; a monster that
// queued at the loot deck before it still takes the card that lay on top.
TEST_F(BossTest, ABossHandsOutItsOwnCardsAfterTheMonstersQueuedBeforeIt) {
    auto party = make_group({"Crusader"});
    const QStringList scenes{"Global/Loot/BootsOfAgility", "Global/Loot/KiteShield", "Global/Loot/ChainMail"};
    auto* boss = qobject_cast<Boss*>(engine::SceneRegistry::instance(QStringLiteral("Global/Boss")));
    ASSERT_NE(boss, nullptr);
    boss->title = QStringLiteral("Test Boss");
    boss->loots = scenes;
    boss->loot = 1;
    boss->xp = 0;
    boss->heroes = {party[0]};
    board->add_child(boss);
    Monster* early = make_monster(QStringLiteral("Ogre"), 3, 3, 1);
    early->xp = 0;
    early->loot = 1;
    early->heroes = {party[0]};
    early->reparent(board);

    core::LootDeck* deck = game->loot_deck();
    const QString top = deck->top_card()->property("title").toString();
    // Someone ahead of both holds the deck while the two queue up.
    auto* ahead = add<engine::Node>(board, QStringLiteral("Ahead"));
    const engine::Task<engine::Node*> hold = deck->top_card_for(ahead);
    const engine::Task<> first = early->divide_loot();
    const engine::Task<> second = boss->divide_loot();
    advance(0.5);
    deck->loot_drawn(ahead);
    ASSERT_TRUE(run_until([&] { return !first.is_pending() && !second.is_pending(); }, 30.0));

    QStringList found;
    for (const QString& line : prints())
        if (line.startsWith(party[0]->get_name() + QStringLiteral(" found "))) found << line;
    const QString who = party[0]->get_name();
    EXPECT_EQ(found, (QStringList{who + " found " + top + " on Ogre",
                                  who + " found " + title_of(scenes[0]) + " on Test Boss",
                                  who + " found " + title_of(scenes[1]) + " on Test Boss",
                                  who + " found " + title_of(scenes[2]) + " on Test Boss"}));
    EXPECT_EQ(boss->loot, 0);
    EXPECT_TRUE(deck->request_queue().empty());
}

// Slain, a boss form makes way for the next card of the boss deck in the same fight; the last one
// burns away and the fight is over.
TEST_F(BossTest, TheChainBringsTheNextBossIntoTheFightAndEndsWithTheLast) {
    auto party = make_group({"Crusader"});
    Boss* knight = form(KNIGHT);
    Boss* panther = form(PANTHER);
    boss_deck({panther});
    open_boss_fight(knight);
    slay(party[0], knight);

    ASSERT_TRUE(run_until([&] { return knight->is_dead; }, 40.0));
    EXPECT_EQ(combat->monsters(), (QList<engine::Node*>{panther}));
    EXPECT_EQ(panther->get_parent(), combat->boss_pos());
    EXPECT_EQ(knight->get_material(), nullptr) << "a link of the chain fades, it does not burn";
    EXPECT_DOUBLE_EQ(alpha(knight), 0.0);
    EXPECT_EQ(ended, 0);
    ASSERT_TRUE(run_until([&] { return alpha(panther) == 1.0; }));

    ASSERT_TRUE(run_until([&] { return combat->rounds() == 2; }, 20.0));
    slay(party[0], panther);
    ASSERT_TRUE(run_until([&] { return ended == 1; }, 40.0));
    EXPECT_TRUE(panther->is_dead);
    EXPECT_NE(panther->get_material(), nullptr) << "the last boss burns away";
    EXPECT_TRUE(game->boss_deck()->get_children().empty());
}

// With the loot dropped on the slain boss for the party to share, the card stays in full view
// until it is taken; only then does the next form come and the slain one fade.
TEST_F(BossTest, DroppedLootIsSharedBeforeTheSlainBossFades) {
    auto party = make_group({"Crusader", "Monk"});
    global->DROP_LOOT = true;
    Boss* knight = form(KNIGHT);
    Boss* panther = form(PANTHER);
    boss_deck({panther});
    open_boss_fight(knight);
    slay(party[0], knight);

    auto cards_on = [&] {
        QList<loot::Loot*> out;
        for (engine::Node* c : knight->get_children())
            if (auto* l = qobject_cast<loot::Loot*>(c)) out << l;
        return out;
    };
    ASSERT_TRUE(run_until([&] { return cards_on().size() == 3; }, 40.0));
    advance(3.0);
    EXPECT_DOUBLE_EQ(alpha(knight), 1.0);
    EXPECT_TRUE(knight->is_visible());
    EXPECT_FALSE(combat->monsters().contains(panther)) << "the next form waits for the loot";

    for (loot::Loot* card : cards_on()) {
        ASSERT_TRUE(knight->use_Loot_on_HeroSlot(card, nullptr, false));
        card->reparent(party[0]->inventory());
    }
    ASSERT_TRUE(run_until([&] { return knight->is_dead; }, 20.0));
    EXPECT_DOUBLE_EQ(alpha(knight), 0.0);
    EXPECT_EQ(combat->monsters(), (QList<engine::Node*>{panther}));
    EXPECT_EQ(ended, 0);
}

// A boss form slain by a card while summoned monsters still fight: the next one enters at the front
// but cannot be picked, nor given cards, until the others are gone.
TEST_F(BossTest, TheNextBossWaitsBehindTheSummonedMonsters) {
    auto party = make_group({"Crusader"});
    Boss* knight = form(KNIGHT);
    Boss* panther = form(PANTHER);
    boss_deck({panther});
    Monster* rat = make_monster(QStringLiteral("Giant Rat"), 1, 0, 1);
    open_boss_fight(knight, {rat});
    ASSERT_TRUE(reach(Combat::Phase::Targeting));
    ASSERT_TRUE(run_until([&] { return !rat->is_busy; }));

    auto wound = [&](Monster* m) {
        const engine::Task<> hurt = m->take_damage(m->health);
        ASSERT_TRUE(run_until([&] { return !hurt.is_pending(); }));
        combat->on_monster_damage(m);
    };
    wound(knight);
    ASSERT_TRUE(run_until([&] { return knight->is_dead; }, 40.0));
    EXPECT_EQ(combat->monsters(), (QList<engine::Node*>{panther, rat}));
    advance(0.5);
    EXPECT_EQ(panther->area2D()->get_collision_layer(), 0u);
    auto picked = [&] {
        const Combat::RoundEntry* e = combat->entry_of(party[0]);
        return e && e->monster == panther;
    };
    click(panther);
    advance(0.2);
    EXPECT_FALSE(picked());
    EXPECT_EQ(combat->phase(), Combat::Phase::Targeting);

    wound(rat);
    ASSERT_TRUE(run_until([&] { return rat->is_dead; }, 40.0));
    advance(0.5);
    EXPECT_TRUE(panther->area2D()->get_collision_layer() & core::UseBit::Monster);
    click(panther);
    EXPECT_TRUE(run_until([&] { return picked() || combat->phase() == Combat::Phase::Rolling; }));
    EXPECT_TRUE(picked());
}

// A boss strikes and flinches with its animations: the roar at attack_start, the swing after the
// sound's latency, the flinch 0.2 s after the blow, and back to "Idle" after each.
TEST_F(BossTest, ABossStrikesAndFlinchesWithItsAnimations) {
    Boss* knight = form(KNIGHT);
    ASSERT_NE(knight, nullptr);
    board->add_child(knight);
    global->AUDIO_LATENCY = 0.1;
    engine::AnimationPlayer* player = knight->animPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->get_current_animation(), QStringLiteral("Idle"));
    QMap<QString, double> at;
    const double t0 = tree().game_time();
    QObject::connect(player, &engine::AnimationPlayer::animation_started, knight,
                     [&](const QString& name) { at.insert(name, tree().game_time() - t0); });
    auto* roar = qobject_cast<engine::AudioPlayer*>(knight->get_node_or_null(QStringLiteral("AttackSound")));
    ASSERT_NE(roar, nullptr);
    QObject::connect(roar, &engine::AudioPlayer::started, knight,
                     [&] { at.insert(QStringLiteral("sound"), tree().game_time() - t0); });
    knight->monster_attack();
    ASSERT_TRUE(run_until([&] { return at.contains("Idle") && at.contains("sound"); }));
    const double frame = 1.0 / 60 + 1e-9;
    EXPECT_NEAR(at.value("sound"), knight->attack_start, frame);
    EXPECT_NEAR(at.value("Attack"), 0.1, frame);
    EXPECT_GT(at.value("Idle"), at.value("Attack"));

    at.clear();
    const double t1 = tree().game_time();
    const engine::Task<> flinch = knight->bounce_card();
    ASSERT_TRUE(run_until([&] { return !flinch.is_pending(); }));
    EXPECT_NEAR(at.value("Damaged") - (t1 - t0), 0.2, frame);
    EXPECT_EQ(player->get_current_animation(), QStringLiteral("Idle"));
}

class DoppelgangerTest : public CombatWorld {
protected:
    heroes::Doppleganger* copy_of(Hero* hero) {
        auto* d = qobject_cast<heroes::Doppleganger*>(
            engine::SceneRegistry::instance(QStringLiteral("Global/Monsters/Doppleganger")));
        EXPECT_NE(d, nullptr);
        if (!d) return nullptr;
        d->setProperty("hero", QVariant::fromValue<QObject*>(hero));
        board->add_child(d);
        return d;
    }
};

// The copy's numbers come from the hero: its attack value plus 5, its damage never below 0, its
// vitality as health; it fights with a figure of its own built like the hero's.
TEST_F(DoppelgangerTest, TheCopyTakesTheHerosNumbersAndFigure) {
    auto party = make_group({"Crusader"});
    Hero* hero = party[0];
    const QString primary = hero->ability_order.value(0);
    for (int i = 0; i < 2; ++i) {
        auto* weapon = add<core::Card>(hero->inventory(), QStringLiteral("Weapon%1").arg(i));
        weapon->add_to_group(QStringLiteral("Weapon"));
        weapon->add_to_group(primary);
    }
    ASSERT_EQ(hero->get_weapon_damage(), 2);
    hero->set_mod(QStringLiteral("av_mods"), int(heroes::HeroDuration::COMBAT), QStringLiteral("Test"),
                  6 - hero->get_attack_value());
    ASSERT_EQ(hero->get_attack_value(), 6);
    hero->set_mod(QStringLiteral("dmg_mods"), int(heroes::HeroDuration::COMBAT), QStringLiteral("Curse"), -3);
    hero->vitality = 7;

    heroes::Doppleganger* copy = copy_of(hero);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->base_attack, 11);
    EXPECT_EQ(copy->get_attack_value(), 11);
    EXPECT_EQ(copy->get_damage(), 0);
    EXPECT_EQ(copy->max_health, 7);
    EXPECT_EQ(copy->health, 7);
    EXPECT_EQ(copy->attack_anim, hero->attack_anim);
    ASSERT_NE(copy->animPlayer(), nullptr);
    EXPECT_TRUE(copy->get_node_or_null(
        QStringLiteral("CardFace/Hallway/AnimPos/Offset/Rendered/Viewport/Animated/AnimationPlayer")));
    EXPECT_EQ(copy->animPlayer()->get_current_animation(), QStringLiteral("CombatStance"));
    EXPECT_DOUBLE_EQ(copy->attack_delay, heroes::Doppleganger::strike_moment(copy->animPlayer()));
}

// The hurt sound is heard AUDIO_LATENCY after it starts: it leads the flinch when the latency is
// long and follows it when short.
TEST_F(DoppelgangerTest, TheHurtSoundIsTimedToTheLatency) {
    auto party = make_group({"Crusader"});
    heroes::Doppleganger* copy = copy_of(party[0]);
    ASSERT_NE(copy, nullptr);
    struct Case {
        double latency, sound_minus_anim;
    };
    for (const Case& c : {Case{0.3, -0.2}, Case{0.05, 0.05}}) {
        global->AUDIO_LATENCY = c.latency;
        double sound_at = -1, anim_at = -1;
        const QMetaObject::Connection a = QObject::connect(
            copy->animPlayer(), &engine::AnimationPlayer::animation_started, copy, [&](const QString& name) {
                if (name == QLatin1String("CombatDamage")) anim_at = tree().game_time();
            });
        const engine::Task<> hurt = copy->bounce_card();
        auto* voice = qobject_cast<engine::AudioPlayer*>(copy->get_node_or_null(QStringLiteral("HurtSound")));
        ASSERT_NE(voice, nullptr);
        if (voice->is_playing()) sound_at = tree().game_time();
        QObject::connect(voice, &engine::AudioPlayer::started, copy, [&] { sound_at = tree().game_time(); });
        ASSERT_TRUE(run_until([&] { return !hurt.is_pending(); }));
        QObject::disconnect(a);
        ASSERT_GE(sound_at, 0) << c.latency;
        ASSERT_GE(anim_at, 0) << c.latency;
        EXPECT_NEAR(sound_at - anim_at, c.sound_minus_anim, 1.0 / 60 + 1e-9) << c.latency;
        advance(2.0);
    }
}

// The copied strike lands at the second key of the strike's first method track; without that key
// the usual delay holds.
TEST(DoppelgangerStrike, TheStrikeMomentFallsBackWithoutItsKey) {
    struct Case {
        const char* what;
        std::vector<double> calls;  // keys of a method track; none: no such track
        bool property_first;
        double expected;
    };
    const std::vector<Case> cases{
        {"second call", {0.12, 0.42}, true, 0.42},
        {"one call only", {0.12}, false, 0.3},
        {"no tracks", {}, false, 0.3},
    };
    for (const Case& c : cases) {
        engine::AnimationPlayer player;
        engine::Animation strike(QStringLiteral("CombatAttack"), 1.0);
        if (c.property_first) {
            const int t = strike.add_property_track(QStringLiteral("Rig/Arm"), "rotation_degrees");
            strike.add_key(t, 0.0, 0.0);
            strike.add_key(t, 0.9, 30.0);
        }
        if (!c.calls.empty()) {
            const int t = strike.add_method_track(QStringLiteral("."));
            for (double at : c.calls) strike.add_call(t, at, "attack");
        }
        player.add_animation(strike);
        EXPECT_DOUBLE_EQ(heroes::Doppleganger::strike_moment(&player), c.expected) << c.what;
    }
    EXPECT_DOUBLE_EQ(heroes::Doppleganger::strike_moment(nullptr), 0.3);
}

}  // namespace

namespace {

using combat_fixtures::CombatLookWorld;

class BossLook : public CombatLookWorld {
protected:
    Boss* open(const QString& path) {
        auto* b = qobject_cast<Boss*>(engine::SceneRegistry::instance(path));
        EXPECT_NE(b, nullptr) << path.toStdString();
        if (!b) return nullptr;
        combat = qobject_cast<Combat*>(global->new_combat());
        combat->add_boss(b);
        QObject::connect(combat, &Combat::on_Combat_ended, combat, [this] { ++ended; });
        combat->resolve_combat();
        return b;
    }
};

// Each form fills the fight's backdrop, its figure drawn over its painted card.
TEST_F(BossLook, EachFormOnTheCombatScreen) {
    auto party = make_group({"Crusader"});
    party[0]->place_hero(QPointF(1760, 600));
    for (const char* name : {"SazithelKnightBoss", "SazithelPantherBoss", "SazithelPhoenixBoss"}) {
        Boss* boss = open(QStringLiteral("Global/Bosses/") + QLatin1String(name));
        ASSERT_NE(boss, nullptr);
        ASSERT_TRUE(reach(Combat::Phase::Targeting));
        advance(1.6);  // mid-breath
        const QRectF screen(combat->get_global_position(), combat->get_size());
        const QRectF card(boss->get_global_position(), boss->get_size());
        EXPECT_TRUE(screen.contains(card)) << name;
        const QImage img = render();
        keep(img, QStringLiteral("boss_%1").arg(QLatin1String(name)));
        // The figure stands in the middle of the card, over the dark backdrop.
        const QRect middle = QRectF(card.center() - QPointF(150, 200), QSizeF(300, 300)).toRect();
        EXPECT_GT(count_not(img, middle, QColor(0, 0, 0), 60), 300 * 300 / 4) << name;
        combat->free();
        advance(0.1);
    }
}

// Half-way through the chain's cross-fade both forms show through each other.
TEST_F(BossLook, TheChainsCrossFade) {
    auto party = make_group({"Crusader"});
    party[0]->place_hero(QPointF(1760, 600));
    core::Deck* deck = game->boss_deck();
    for (engine::Node* c : std::vector<engine::Node*>(deck->get_children())) c->free();
    auto* panther = qobject_cast<Boss*>(engine::SceneRegistry::instance(PANTHER));
    ASSERT_NE(panther, nullptr);
    deck->add_child(panther);
    Boss* knight = open(KNIGHT);
    ASSERT_NE(knight, nullptr);
    knight->health = 1;
    knight->base_attack = 0;
    target(knight);
    roll(party[0], 5);
    ASSERT_TRUE(run_until([&] { return combat->monsters().contains(panther); }, 40.0));
    advance(Boss::DURATION / 2);
    EXPECT_NEAR(alpha(knight), 0.5, 0.05);
    EXPECT_NEAR(alpha(panther), 0.5, 0.05);
    keep(render(), QStringLiteral("boss_chain_crossfade"));
}

}  // namespace

namespace {

// The copy stands in its hallway on the card, in the hero's own stance.
TEST_F(BossLook, TheDoppelgangerInAFight) {
    auto party = make_group({"Crusader"});
    party[0]->place_hero(QPointF(1760, 600));
    auto* copy = qobject_cast<heroes::Doppleganger*>(
        engine::SceneRegistry::instance(QStringLiteral("Global/Monsters/Doppleganger")));
    ASSERT_NE(copy, nullptr);
    copy->setProperty("hero", QVariant::fromValue<QObject*>(party[0]));
    game->monster_deck(1)->add_child(copy);
    open_fight({copy});
    ASSERT_TRUE(reach(Combat::Phase::Targeting));
    ASSERT_TRUE(run_until([&] { return !copy->is_busy; }));
    advance(0.5);
    const QImage img = render();
    keep(img, QStringLiteral("doppleganger"));
    auto* figure = qobject_cast<engine::CanvasItem*>(
        copy->get_node_or_null(QStringLiteral("CardFace/Hallway/AnimPos/Offset/Rendered")));
    ASSERT_NE(figure, nullptr);
    const QRectF card(copy->get_global_position(), copy->get_size() * copy->get_scale().x());
    const QPointF feet = figure->get_parent()->property("global_position").toPointF();
    EXPECT_TRUE(card.contains(feet));
}

}  // namespace
