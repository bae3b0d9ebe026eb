// A doppelganger outside a fight: slain, it lies in the discard pile, which a continued run rebuilds
// from the card's scene and the card viewer shows as fresh copies. None of them has a hero to copy,
// and that is no fault; a doppelganger put into a fight without one is.
#include <gtest/gtest.h>

#include <utility>

#include "board/SideBar.h"
#include "core/GameBoard.h"
#include "core/GuiButton.h"
#include "engine/AnimationPlayer.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "frontend/GameMenu.h"
#include "heroes/CombatFixtures.h"
#include "heroes/Doppleganger.h"
#include "heroes/SpecialAbilty.h"

using combat_fixtures::CombatWorld;
using engine::Log;
using heroes::Combat;
using heroes::Doppleganger;
using heroes::Hero;
using heroes::Monster;

namespace {

const QString NO_HERO = QStringLiteral("Doppelganger: no hero to copy; it fights with its own numbers");

class DoppelgangerAtRest : public CombatWorld {
protected:
    QList<std::pair<Log::Level, QString>> lines;

    void SetUp() override {
        CombatWorld::SetUp();
        // The world counts errors only; the bot fails on warnings too, so every level is kept here.
        Log::Sink world = Log::set_sink(nullptr);
        Log::set_sink([this, world](Log::Level level, const QString& line) {
            lines.append({level, line});
            if (world) world(level, line);
        });
        global->HINTS_ON = false;
    }

    QStringList at_level(Log::Level level) const {
        QStringList out;
        for (const auto& [l, line] : lines)
            if (l == level) out.append(line);
        return out;
    }

    // The Ice Witch's summons against the hero it faces, in a fight; the copy it brings.
    Doppleganger* summoned_against(Hero* hero) {
        Monster* witch = make_monster("Ice Witch", 12, hero->get_attack_value() + 4, 1);
        auto* icon = qobject_cast<heroes::SpecialAbilty*>(
            engine::SceneRegistry::instance(QStringLiteral("Global/Monsters/SpecialAbilty")));
        EXPECT_NE(icon, nullptr);
        if (!icon) return nullptr;
        icon->set_name(QStringLiteral("Special8"));
        icon->set_use_method(QStringLiteral("doppleganger"));
        icon->args = {QStringLiteral("Global/Monsters/Doppleganger")};
        witch->add_child(icon);
        open_fight({witch});
        target(witch);
        EXPECT_TRUE(reach(Combat::Phase::Rolling));
        const engine::Task<> called = icon->doppleganger(icon->args);
        EXPECT_TRUE(run_until([&] { return !called.is_pending(); }));
        for (engine::Node* m : combat->monsters())
            if (auto* d = qobject_cast<Doppleganger*>(m)) return d;
        return nullptr;
    }

    QList<core::Card*> titled(engine::Node* under, const QString& title) const {
        QList<core::Card*> out;
        for (engine::Node* c : under->get_children())
            if (auto* card = qobject_cast<core::Card*>(c); card && card->title == title) out.append(card);
        return out;
    }
};

// Slain, saved and continued through the menu: the copy comes back in the discard pile as a plain
// card of its scene, and the monster viewer shows it; the missing hero is told, never as a fault.
TEST_F(DoppelgangerAtRest, ASlainCopyComesBackInTheDiscardPileAndTheViewerWithoutAFault) {
    auto party = make_group({"Crusader"});
    Hero* hero = party[0];
    hero->vitality = 9;
    Doppleganger* copy = summoned_against(hero);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->get_hero(), hero);
    ASSERT_EQ(copy->max_health, 9);
    copy->loot = 0;  // no loot to share out: the death alone puts it on the pile
    const engine::Task<> death = copy->monster_death();
    ASSERT_TRUE(run_until([&] { return !death.is_pending(); }));
    ASSERT_EQ(titled(game->discard(), QStringLiteral("Doppelganger")).size(), 1);
    combat->free();
    advance(0.5);

    engine::Task<bool> saving = global->save_game(true);
    ASSERT_TRUE(run_until([&] { return !saving.is_pending(); }));
    ASSERT_TRUE(saving.result());
    const QPointer<core::Game> before(game);
    auto* menu = add<frontend::GameMenu>(global, QStringLiteral("GameMenu"));
    menu->popup_centered();
    advance(0.1);
    ASSERT_FALSE(menu->choice(QStringLiteral("Continue Game"))->is_disabled());
    click(menu->choice(QStringLiteral("Continue Game")));
    ASSERT_TRUE(run_until([&] { return before.isNull() && global->get_game(); }, 30.0));
    advance(1.0);
    game = qobject_cast<core::Game*>(global->get_game());
    ASSERT_NE(game, nullptr);

    const QList<core::Card*> rested = titled(game->discard(), QStringLiteral("Doppelganger"));
    ASSERT_EQ(rested.size(), 1);
    auto* again = qobject_cast<Doppleganger*>(rested[0]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->get_hero(), nullptr);
    EXPECT_EQ(again->max_health, 6);  // the scene's own number, not the hero's vitality
    EXPECT_TRUE(at_level(Log::Level::Error).isEmpty())
        << at_level(Log::Level::Error).join('\n').toStdString();
    EXPECT_TRUE(at_level(Log::Level::Warning).isEmpty())
        << at_level(Log::Level::Warning).join('\n').toStdString();
    EXPECT_EQ(at_level(Log::Level::Print).count(NO_HERO), 1);

    // The monster stack of a board opened on the continued run shows a look-only copy of it.
    global->initialized = true;
    auto* board_scene = qobject_cast<core::GameBoard*>(
        engine::SceneRegistry::instance(QStringLiteral("GameBoard/GameBoard")));
    ASSERT_NE(board_scene, nullptr);
    root()->add_child(board_scene);
    advance(1.0);
    click(board_scene->get_node_as<engine::CanvasItem>(QStringLiteral("SideBar/Monster")));
    auto* viewer = qobject_cast<board::ViewCards*>(root()->get_node_or_null(QStringLiteral("ViewCards")));
    ASSERT_NE(viewer, nullptr);
    advance(0.5);
    EXPECT_EQ(titled(viewer->cards(), QStringLiteral("Doppelganger")).size(), 1);
    EXPECT_TRUE(at_level(Log::Level::Error).isEmpty())
        << at_level(Log::Level::Error).join('\n').toStdString();
    EXPECT_TRUE(at_level(Log::Level::Warning).isEmpty())
        << at_level(Log::Level::Warning).join('\n').toStdString();
}

// Put into a fight with no hero handed over, the copy still fights, with its scene's numbers, but
// that is a fault of whatever brought it there, even for a card that rested in a pile before; each
// is said once however often the card moves.
TEST_F(DoppelgangerAtRest, AFightEnteredWithoutAHeroIsAFault) {
    make_group({"Crusader"});
    auto* d = qobject_cast<Doppleganger*>(
        engine::SceneRegistry::instance(QStringLiteral("Global/Monsters/Doppleganger")));
    ASSERT_NE(d, nullptr);
    game->discard()->add_child(d);
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(at_level(Log::Level::Print).count(NO_HERO), 1);
    open_fight({d});
    advance(0.5);
    engine::Node* pos = d->get_parent();
    d->reparent(board);
    d->reparent(pos);
    EXPECT_EQ(take_errors().join(QLatin1Char('\n')).toStdString(), NO_HERO.toStdString());
    EXPECT_EQ(at_level(Log::Level::Print).count(NO_HERO), 1);
    EXPECT_EQ(d->max_health, 6);
}

}  // namespace
