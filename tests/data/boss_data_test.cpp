// The boss deck and the boss scenes against the rules that read them: every card of the deck is a
// link of the chain with the three animations its fight plays, loot lists of real loot cards and
// sounds that exist; the doppelganger has its hallway; every hero's voice has all its hurt sounds.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "heroes/Boss.h"
#include "heroes/Doppleganger.h"
#include "heroes/Hero.h"
#include "heroes/HeroDamage.h"
#include "loot/Loot.h"
#include "support/World.h"

namespace {

// Gives an empty array when the file can't be opened, its JSON doesn't parse or the deck is
// absent. The callers check the size before looping, since a loop over nothing would pass.
QJsonArray deck(const QString& name) {
    QFile file(engine::Storage::data_path(QStringLiteral("data/decks/Global/Game.json")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(name).toArray();
}

// Takes a bare file name and looks among the generated sounds, so the sounds have to be generated
// before this test runs.
bool sound_exists(const QString& file) {
    return QFileInfo::exists(engine::Storage::generated_dir() + QStringLiteral("/sound/") + file);
}

}  // namespace

using BossData = testing_support::World;

TEST_F(BossData, EveryBossOfTheDeckIsALinkOfTheChainWithItsMovesLootAndSounds) {
    const QJsonArray bosses = deck(QStringLiteral("BossMonsterDeck"));
    ASSERT_EQ(bosses.size(), 3);
    for (const QJsonValue& entry : bosses) {
        const QString scene = entry.toObject().value(QStringLiteral("scene")).toString();
        SCOPED_TRACE(scene.toStdString());
        auto* boss = qobject_cast<heroes::Boss*>(engine::SceneRegistry::instance(scene));
        ASSERT_NE(boss, nullptr);
        // Each boss gets a holder of its own as parent and enters the tree before its values,
        // animations and sounds are checked.
        add<engine::Node>(root(), QStringLiteral("Holder"))->add_child(boss);
        EXPECT_TRUE(boss->chained);
        EXPECT_TRUE(boss->is_in_group(QStringLiteral("Boss")));
        EXPECT_GE(boss->max_health, 1);
        EXPECT_GE(boss->base_attack, 1);
        EXPECT_GE(boss->attack_start, 0.0);
        EXPECT_TRUE(QFileInfo::exists(engine::Picture::resolve_path(boss->get_art())));
        // Fatal, because the player is used directly in the lines that follow; the message shows
        // the path it was looked up by.
        ASSERT_NE(boss->animPlayer(), nullptr) << boss->anim_path.toStdString();
        for (const char* anim : {"Idle", "Attack", "Damaged"})
            EXPECT_TRUE(boss->animPlayer()->has_animation(QLatin1String(anim))) << anim;
        // Nothing in this test starts an animation, so the boss must already be in Idle by itself
        // at this point.
        EXPECT_EQ(boss->animPlayer()->get_current_animation(), QStringLiteral("Idle"));
        for (const char* s : {"EnterCombatSound", "AttackSound", "DeathSound"}) {
            auto* p = qobject_cast<engine::AudioPlayer*>(boss->get_node_or_null(QLatin1String(s)));
            ASSERT_NE(p, nullptr) << s;
            EXPECT_TRUE(QFileInfo::exists(p->get_stream())) << p->get_stream().toStdString();
        }
        ASSERT_FALSE(boss->loots.isEmpty());
        // The number on the card and the list of paths are separate values that must agree: with
        // three paths in the list, loot has to be 3.
        EXPECT_EQ(boss->loot, boss->loots.size());
        for (const QString& path : boss->loots) {
            // The card is built only to prove that the path leads to a loot card. A path that
            // builds nothing fails the check without ending the test, hence the null guard before
            // the card is freed.
            engine::Node* card = engine::SceneRegistry::instance(path);
            EXPECT_NE(qobject_cast<loot::Loot*>(card), nullptr) << path.toStdString();
            if (card) card->free();
        }
    }
    // Catches problems reported while building or entering the tree that still left a usable node.
    // It runs after the loop, so a failure here is not labelled with a boss's scene.
    EXPECT_TRUE(take_errors().isEmpty());
}

TEST_F(BossData, TheDoppelgangerHasItsHallwayAndEveryVoiceItsHurtSounds) {
    auto* copy = qobject_cast<heroes::Doppleganger*>(
        engine::SceneRegistry::instance(QStringLiteral("Global/Monsters/Doppleganger")));
    ASSERT_NE(copy, nullptr);
    // The hallway is found by its place under CardFace, so moving or renaming either node in the
    // scene breaks this lookup.
    EXPECT_NE(copy->get_node_or_null(QStringLiteral("CardFace/Hallway")), nullptr);
    EXPECT_TRUE(copy->is_in_group(QStringLiteral("copy_hero")));
    copy->free();

    const QJsonArray party = deck(QStringLiteral("HeroDeck"));
    // Without this check an empty hero deck would let the loop below pass with no voice checked.
    ASSERT_FALSE(party.isEmpty());
    for (const QJsonValue& entry : party) {
        const QString scene = entry.toObject().value(QStringLiteral("scene")).toString();
        auto* hero = qobject_cast<heroes::Hero*>(engine::SceneRegistry::instance(scene));
        ASSERT_NE(hero, nullptr) << scene.toStdString();
        // The count depends on the hero's gender, and the sounds are numbered from 1 up to and
        // including it: a count of 3 asks for sounds 1, 2 and 3.
        const int n = heroes::HeroDamage::hurt_sound_count(hero->gender);
        for (int i = 1; i <= n; ++i)
            EXPECT_TRUE(sound_exists(heroes::HeroDamage::hurt_sound(hero->gender, i)))
                << scene.toStdString() << " " << i;
        // The hero was never given a parent, so it is freed by hand in each round.
        hero->free();
    }
}
