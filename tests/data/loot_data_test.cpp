// The loot cards the game's decks deal, against the rules that read them: each builds from its
// scene into its family, with its art and its numbers; the names the rules look up in a deck find
// only the card they mean; titles the rules match stay unique.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "loot/Armor.h"
#include "loot/CursedWeapon.h"
#include "loot/Henchmen.h"
#include "loot/Loot.h"
#include "loot/Weapons.h"
#include "support/World.h"

namespace {

using LootData = testing_support::World;

// Each deck's scenes with their copies, from the game's deck file.
QMap<QString, QList<std::pair<QString, int>>> loot_decks() {
    QFile f(engine::Picture::resolve_path(QStringLiteral("data/decks/Global/Game.json")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    QMap<QString, QList<std::pair<QString, int>>> out;
    for (const char* deck : {"LootDeck", "SpecialtyDeck", "CursedDeck"})
        for (const QJsonValue& row : root.value(QLatin1String(deck)).toArray())
            out[QLatin1String(deck)].append(
                {row.toObject().value("scene").toString(), row.toObject().value("copies").toInt(1)});
    return out;
}

// The deck lookup: the letters of `name` in order within a node name.
bool subsequence(const QString& name, const QString& in) {
    int i = 0;
    for (const QChar c : in)
        if (i < name.size() && c == name[i]) ++i;
    return i == name.size();
}

TEST_F(LootData, EveryDealtCardBuildsIntoItsFamilyWithItsArtAndNumbers) {
    const auto decks = loot_decks();
    ASSERT_FALSE(decks.value("LootDeck").isEmpty());
    int cards = 0;
    for (auto it = decks.cbegin(); it != decks.cend(); ++it) {
        for (const auto& [path, copies] : it.value()) {
            SCOPED_TRACE(path.toStdString());
            EXPECT_GE(copies, 1);
            std::unique_ptr<engine::Node> node(engine::SceneRegistry::instance(path));
            auto* card = qobject_cast<loot::Loot*>(node.get());
            ASSERT_NE(card, nullptr);
            ++cards;
            EXPECT_FALSE(card->title.isEmpty());
            EXPECT_FALSE(card->rules.isEmpty());
            ASSERT_FALSE(card->art.isEmpty());
            EXPECT_TRUE(QFileInfo::exists(engine::Picture::resolve_path(card->art)))
                << card->art.toStdString();
            EXPECT_GE(card->value, 0);
            EXPECT_TRUE(card->is_in_group(card->type)) << card->type.toStdString();
            EXPECT_EQ(it.key() == "CursedDeck", card->is_in_group("Cursed"));
            if (card->is_in_group("Armor")) {
                EXPECT_GE(card->armor_value, 1);
                EXPECT_LE(card->armor_value, 3);
                EXPECT_TRUE(card->has_use_method("use_on_Damage"));
            }
            if (auto* s = qobject_cast<loot::StatArmor*>(card)) {
                EXPECT_TRUE(
                    QStringList({"strength", "agility", "intellect", "vitality", "luck"}).contains(s->stat));
                EXPECT_TRUE(s->divide_by == "primary" || s->divide_by == "lower");
                EXPECT_EQ(s->divide_by == "primary",
                          QStringList({"strength", "agility", "intellect"}).contains(s->stat));
            }
            if (auto* c = qobject_cast<loot::CursedArmor*>(card)) {
                EXPECT_FALSE(c->stat.isEmpty());
            }
            if (auto* h = qobject_cast<loot::Henchmen*>(card)) {
                EXPECT_EQ(it.key(), "SpecialtyDeck");
                for (auto m = h->mins.cbegin(); m != h->mins.cend(); ++m) {
                    EXPECT_TRUE(QStringList({"strength", "agility", "intellect"}).contains(m.key()));
                    EXPECT_GE(m.value().toInt(), 4);
                    EXPECT_LE(m.value().toInt(), 6);
                }
            }
        }
    }
    EXPECT_GT(cards, 20);
}

TEST_F(LootData, NamesTheRulesLookUpFindOnlyTheirOwnCard) {
    const QStringList looked_up = {"Sellsword", "Wiseman", "Dwarf", "Skeleton"};
    const auto decks = loot_decks();
    for (auto it = decks.cbegin(); it != decks.cend(); ++it) {
        for (const QString& name : looked_up) {
            for (const auto& [path, copies] : it.value()) {
                const QString node = path.section('/', -1);
                if (node != name) {
                    EXPECT_FALSE(subsequence(name, node))
                        << name.toStdString() << " in " << node.toStdString();
                }
            }
        }
    }
    // The hirelings the rooms hire are in the specialty deck.
    QStringList special;
    for (const auto& [path, copies] : decks.value("SpecialtyDeck")) special << path.section('/', -1);
    for (const QString& name : looked_up) EXPECT_TRUE(special.contains(name)) << name.toStdString();
}

TEST_F(LootData, TitlesTheRulesMatchBelongToOneKindOfCardEach) {
    // The death save and the damage token know some cards by title alone.
    const QStringList matched = {"Gauntlet of Power", "Hand of God", "Shield Scroll", "Sellsword"};
    QMap<QString, QString> owner;
    const auto decks = loot_decks();
    for (auto it = decks.cbegin(); it != decks.cend(); ++it) {
        for (const auto& [path, copies] : it.value()) {
            std::unique_ptr<engine::Node> node(engine::SceneRegistry::instance(path));
            const QString title = node ? node->property("title").toString() : QString();
            if (!matched.contains(title)) continue;
            if (owner.contains(title)) {
                EXPECT_EQ(owner.value(title), path) << title.toStdString();
            }
            owner.insert(title, path);
        }
    }
}

// Weapons: one ability each, the groups their uses need, numbers their rules know, sounds that
// exist, and a deck that serves every kind of hero.
TEST_F(LootData, WeaponsCarryOneAbilityTheTargetsTheirUsesNeedAndKnownNumbers) {
    const QStringList abilities = {"strength", "agility", "intellect"};
    const QStringList anims = {"Cut", "Arrow", "Impact", "Fire", "Lightning2"};
    const auto decks = loot_decks();
    QList<std::pair<QString, int>> rows;
    for (auto it = decks.cbegin(); it != decks.cend(); ++it) rows += it.value();
    // Not dealt from a deck: the monk's own gauntlet.
    rows.append({"Global/Loot/GauntletOfPowerMonk", 0});
    QMap<QString, int> dealt;  // loot deck copies per ability
    int weapons = 0;
    for (const auto& [path, copies] : rows) {
        std::unique_ptr<engine::Node> node(engine::SceneRegistry::instance(path));
        auto* card = qobject_cast<loot::Weapon*>(node.get());
        if (!card) continue;
        SCOPED_TRACE(path.toStdString());
        ++weapons;
        EXPECT_EQ(card->type, "Weapon");
        QStringList own;
        for (const QString& a : abilities)
            if (card->is_in_group(a)) own << a;
        ASSERT_EQ(own.size(), 1);
        // The face tells which heroes it arms.
        EXPECT_TRUE(card->rules.toLower().contains(own.front() + " weapon")) << card->rules.toStdString();
        if (decks.value("LootDeck").contains({path, copies})) dealt[own.front()] += copies;
        if (!card->get_use_sound().isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(
                engine::Picture::resolve_path("assets/sound/" + card->get_use_sound() + ".txt")));
        }
        EXPECT_TRUE(QFileInfo::exists(engine::Picture::resolve_path(card->art))) << card->art.toStdString();
        const bool on_monster =
            qobject_cast<loot::BlowWeapon*>(card) || qobject_cast<loot::LuckDamage*>(card) ||
            qobject_cast<loot::HornOfBlasting*>(card) || qobject_cast<loot::WandOfLightning*>(card);
        EXPECT_EQ(card->is_in_group("target_Monster"), on_monster);
        const bool on_slot =
            qobject_cast<loot::WandOfLightning*>(card) || qobject_cast<loot::BookOfSpells*>(card);
        EXPECT_EQ(card->is_in_group("target_HeroSlot"), on_slot);
        if (auto* b = qobject_cast<loot::BlowWeapon*>(card)) {
            EXPECT_TRUE(QStringList({"none", "plus1", "plus2", "reroll"}).contains(b->die_change));
            EXPECT_TRUE(QStringList({"health_or_die", "die", "health"}).contains(b->usable));
            EXPECT_TRUE(anims.contains(b->effect)) << b->effect.toStdString();
            EXPECT_GE(b->damage, 0);
            EXPECT_LE(b->damage, 2);
            // A blow that neither hurts nor changes a die would be spent for nothing.
            EXPECT_TRUE(b->damage > 0 || b->die_change != "none");
            // Without a die only a blow with damage has anything to do.
            EXPECT_EQ(b->usable == "die", b->damage == 0);
        }
        if (auto* l = qobject_cast<loot::LuckDamage*>(card)) {
            EXPECT_TRUE(anims.contains(l->anim));
        }
        if (auto* c = qobject_cast<loot::CursedWeapon*>(card)) {
            EXPECT_TRUE(QStringList({"health", "damage", "attack"}).contains(c->curse));
            EXPECT_TRUE(card->is_in_group("Cursed"));
        }
        if (path.endsWith("GauntletOfPowerMonk")) {
            EXPECT_NE(card->title, "Gauntlet of Power");
        }
    }
    EXPECT_GE(weapons, 17);
    // Every primary ability finds weapons in the loot deck.
    for (const QString& a : abilities) EXPECT_GE(dealt.value(a), 5) << a.toStdString();
}

TEST_F(LootData, WeaponTitlesTheRoomsMatchAreDealt) {
    const QStringList matched = {"Battle Axe", "Halberd", "War Hammer", "Horn of Blasting"};
    QStringList titles;
    for (const auto& [path, copies] : loot_decks().value("LootDeck")) {
        std::unique_ptr<engine::Node> node(engine::SceneRegistry::instance(path));
        if (node) titles << node->property("title").toString();
    }
    for (const QString& t : matched) EXPECT_TRUE(titles.contains(t)) << t.toStdString();
}

}  // namespace
