// The weapons that open a panel before they strike: the choice of the flail and the flame whip, and
// the flintlock's shot bought with experience. Everything is driven by clicks on the panel.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "core/Deck.h"
#include "core/GuiButton.h"
#include "core/LootDeck.h"
#include "engine/Canvas.h"
#include "engine/InputDispatcher.h"
#include "engine/Label.h"
#include "engine/SceneRegistry.h"
#include "engine/Screenshot.h"
#include "heroes/Combat.h"
#include "heroes/Dice.h"
#include "heroes/DieButton.h"
#include "heroes/Monster.h"
#include "loot/ChoiceWeapon.h"
#include "loot/FlintlockPistol.h"
#include "loot/LootFixture.h"

namespace {

using loot::PanelPart;
using loot::WeaponPanel;

class ChoiceWeaponTest : public loot_fixture::CultistFight {
protected:

    // The first hero rolls a ten-sided die showing `face` against the monster.
    heroes::Dice* roll_against(int face) {
        auto* die = add<heroes::Dice>(board, "D10");
        die->set_sides(10);
        die->set_position(QPointF(700, 300));
        advance(0.1);
        die->die_roll = face;
        party[0]->set_rolling_d10(die);
        heroes::Combat::RoundEntry e;
        e.hero = party[0];
        e.monster = monster;
        combat->Round = {e};
        return die;
    }

    template <class T>
    T* held(const QString& path) {
        auto* c = qobject_cast<T*>(engine::SceneRegistry::instance(path));
        EXPECT_NE(c, nullptr) << path.toStdString();
        if (!c) return nullptr;
        party[0]->inventory()->add_child(c);
        activate(0);
        return c;
    }

    // Drops the card on the monster and waits until its panel stands beside the enlarged card.
    WeaponPanel* open(loot::Loot* card) {
        drag_onto(card, monster);
        const bool up = run_until([&] { return card->is_card_enlarged() && !card->is_busy; }, 3.0);
        EXPECT_TRUE(up);
        advance(0.1);
        close_popups();
        return qobject_cast<WeaponPanel*>(card->get_node_or_null("Panel"));
    }

    bool shrunk(loot::Loot* card) {
        return run_until([&] { return !card->is_card_enlarged() && !card->is_busy; }, 3.0);
    }

};

TEST_F(ChoiceWeaponTest, ACancelledChoiceLeavesCardDieAndMonsterAsTheyWereAndTheCardShrinks) {
    for (const char* path : {"Global/Loot/Flail", "Global/Loot/FlameWhip"}) {
        SCOPED_TRACE(path);
        heroes::Dice* die = roll_against(4);
        auto* card = held<loot::ChoiceWeapon>(path);
        ASSERT_NE(card, nullptr);
        const int av = monster->get_attack_value();
        const int health = monster->health;
        WeaponPanel* panel = open(card);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(card->is_using());
        EXPECT_EQ(card->d10.data(), die);
        // A click beside the card would shrink a card being looked at; this one waits for the choice.
        click_at(QPointF(200, 500));
        advance(0.5);
        EXPECT_TRUE(card->is_card_enlarged());

        click(panel->button("Cancel"));
        ASSERT_TRUE(shrunk(card));
        advance(0.5);
        EXPECT_FALSE(card->is_using());
        EXPECT_TRUE(card->d10.isNull());
        EXPECT_EQ(card->get_parent(), party[0]->inventory());
        EXPECT_EQ(card->get_node_or_null("Panel"), nullptr);
        EXPECT_EQ(die->die_roll, 4);
        EXPECT_EQ(monster->get_attack_value(), av);
        EXPECT_EQ(monster->health, health);
        card->free();
        die->free();
    }
}

// The fight's own die once the panel was put away: it still takes its Accept, so the round goes on.
TEST_F(ChoiceWeaponTest, TheDieTakesItsAcceptAfterTheChoiceWasCancelled) {
    for (const char* path : {"Global/Loot/Flail", "Global/Loot/FlameWhip"}) {
        SCOPED_TRACE(path);
        heroes::Dice* die = roll_against(10);
        int accepted = 0;
        QObject::connect(die, &heroes::Dice::on_Roll_accepted, die, [&accepted] { ++accepted; });
        auto* card = held<loot::ChoiceWeapon>(path);
        ASSERT_NE(card, nullptr);
        WeaponPanel* panel = open(card);
        ASSERT_NE(panel, nullptr);
        click(panel->button("Cancel"));
        ASSERT_TRUE(shrunk(card));
        advance(0.5);
        EXPECT_EQ(card->get_parent(), party[0]->inventory());

        heroes::DieButton* accept = die->button("Accept");
        ASSERT_NE(accept, nullptr);
        ASSERT_TRUE(accept->is_visible_in_tree());
        click(accept);
        advance(0.5);
        EXPECT_TRUE(die->accepted);
        EXPECT_EQ(accepted, 1);
        EXPECT_EQ(die->die_roll, 10);
        // A second choice on the taken die is refused: the face stands.
        EXPECT_FALSE(card->use_on_Monster(monster, true));
        card->free();
        die->free();
        advance(0.1);
    }
}

TEST_F(ChoiceWeaponTest, AChosenStrikeChangesTheDieAndWeakensTheMonsterForTheRound) {
    struct Row {
        const char* path;
        const char* part;
        int face;
        int expect;  // 0: any face of the die (thrown again)
    };
    // A face of 0 cannot survive a throw, so a re-roll shows as a face from 1 to 10.
    const Row rows[] = {{"Global/Loot/Flail", "Plus", 5, 6},
                        {"Global/Loot/Flail", "Plus", 10, 10},
                        {"Global/Loot/Flail", "Accept", 5, 5},
                        {"Global/Loot/FlameWhip", "Reroll", 0, 0},
                        {"Global/Loot/FlameWhip", "Accept", 7, 7}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.path) + " " + r.part + " " + std::to_string(r.face));
        monster->clear_round_mods();
        heroes::Dice* die = roll_against(r.face);
        auto* card = held<loot::ChoiceWeapon>(r.path);
        ASSERT_NE(card, nullptr);
        const int av = monster->get_attack_value();
        const int health = monster->health;
        WeaponPanel* panel = open(card);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(panel->part(r.part), nullptr);
        click(panel->part(r.part));
        ASSERT_TRUE(shrunk(card));
        if (r.expect > 0)
            EXPECT_EQ(die->die_roll, r.expect);
        else
            EXPECT_TRUE(die->die_roll >= 1 && die->die_roll <= 10) << die->die_roll;
        EXPECT_EQ(monster->get_attack_value(), av - 1);
        EXPECT_EQ(monster->get_mod("av_mods", int(heroes::MonsterDuration::ROUND), card->title), -1);
        ASSERT_TRUE(run_until([&] { return card->get_parent() == game->discard(); }, 3.0));
        advance(1.5);
        EXPECT_EQ(monster->health, health);  // the blow deals no damage
        // The round's end takes the weakening away.
        monster->clear_round_mods();
        EXPECT_EQ(monster->get_attack_value(), av);
        die->free();
    }
}

TEST_F(ChoiceWeaponTest, TheChoiceIsRefusedWithoutADieRolledAgainstTheMonsterOrOnceTheDieIsAccepted) {
    auto* card = held<loot::ChoiceWeapon>("Global/Loot/Flail");
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->use_on_Monster(monster, true));
    heroes::Dice* die = roll_against(3);
    EXPECT_TRUE(card->use_on_Monster(monster, true));
    die->accepted = true;
    EXPECT_FALSE(card->use_on_Monster(monster, true));
    drag_onto(card, monster);
    advance(1.0);
    EXPECT_FALSE(card->is_card_enlarged());
    EXPECT_EQ(card->get_parent(), party[0]->inventory());
    EXPECT_EQ(die->die_roll, 3);
}

class FlintlockTest : public ChoiceWeaponTest {
protected:
    int figure(WeaponPanel* p, const char* part) { return p->part(part)->figure()->get_text().toInt(); }
};

TEST_F(FlintlockTest, TheShotBuysWhatTheHeroCanPayUpToTheMonstersHealthAndCancelCostsNothing) {
    struct Row {
        int xp, health;
        int bought, spent;        // bought at once
        int clicked, clicked_xp;  // after one click on the damage
    };
    const Row rows[] = {
        {3, 5, 3, 3, 3, 3},  // one more step would cost 2: refused
        {3, 1, 1, 0, 2, 1},  // the monster's health stops the buying, not a click
        {8, 5, 5, 8, 5, 8},  // the strongest shot
        {0, 5, 1, 0, 1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "xp " << r.xp << " health " << r.health);
        party[0]->xp = r.xp;
        monster->health = r.health;
        auto* gun = held<loot::FlintlockPistol>("Global/Loot/FlintlockPistol");
        ASSERT_NE(gun, nullptr);
        WeaponPanel* panel = open(gun);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(gun->is_shooting());
        EXPECT_EQ(gun->dmg, r.bought);
        EXPECT_EQ(gun->xp, r.spent);
        EXPECT_EQ(figure(panel, "Damage"), r.bought);
        EXPECT_EQ(figure(panel, "XP"), r.spent);
        click(panel->part("Damage"));
        advance(0.1);
        EXPECT_EQ(gun->dmg, r.clicked);
        EXPECT_EQ(gun->xp, r.clicked_xp);
        EXPECT_EQ(figure(panel, "Damage"), r.clicked);
        // Nothing is taken while the panel waits.
        EXPECT_EQ(party[0]->xp, r.xp);
        click(panel->button("Cancel"));
        ASSERT_TRUE(shrunk(gun));
        advance(0.5);
        EXPECT_FALSE(gun->is_shooting());
        EXPECT_EQ(party[0]->xp, r.xp);
        EXPECT_EQ(monster->health, r.health);
        EXPECT_EQ(gun->get_parent(), party[0]->inventory());
        EXPECT_EQ(gun->dmg, 1);
        EXPECT_EQ(gun->xp, 0);
        gun->free();
    }
}

TEST_F(FlintlockTest, AStepGivenBackAndTheShotFiredChargeOnlyWhatWasShot) {
    party[0]->xp = 6;
    monster->health = 5;
    auto* gun = held<loot::FlintlockPistol>("Global/Loot/FlintlockPistol");
    ASSERT_NE(gun, nullptr);
    WeaponPanel* panel = open(gun);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(gun->dmg, 4);  // 1 + 2 + 2 = 5 of the 6
    // A right press explains a part and changes nothing; a click on the board explains the panel.
    const QPointF on_damage = center_of(panel->part("Damage"));
    input().mouse_move(on_damage);
    input().mouse_press(on_damage, Qt::RightButton);
    advance(0.02);
    input().mouse_release(on_damage, Qt::RightButton);
    advance(0.1);
    ASSERT_NE(panel->tip_popup(), nullptr);
    EXPECT_EQ(panel->tip_popup()->get_text(), gun->damage_tip);
    EXPECT_EQ(gun->dmg, 4);
    click_at(panel->get_global_transform().map(QPointF(20, 20)));
    advance(0.1);
    ASSERT_NE(panel->tip_popup(), nullptr);
    EXPECT_EQ(panel->tip_popup()->get_text(), gun->panel_tip);
    EXPECT_TRUE(gun->is_card_enlarged());
    panel->show_tip(QString());
    click(panel->part("XP"));
    advance(0.1);
    EXPECT_EQ(gun->dmg, 3);
    EXPECT_EQ(gun->xp, 3);
    click(panel->button("Shoot"));
    ASSERT_TRUE(shrunk(gun));
    ASSERT_TRUE(run_until([&] { return monster->health == 2; }, 5.0));
    EXPECT_EQ(party[0]->xp, 3);
    EXPECT_EQ(gun->get_parent(), game->discard());
    const QString line =
        party[0]->title + " shoots " + monster->title + " with Flintlock Pistol for 3 damage";
    EXPECT_TRUE(prints().contains(line)) << prints().join("\n").toStdString();
}

TEST_F(FlintlockTest, ASaveOrTheCardsEndWhileThePanelWaitsLosesNoExperience) {
    party[0]->xp = 5;
    monster->health = 5;
    auto* gun = held<loot::FlintlockPistol>("Global/Loot/FlintlockPistol");
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(open(gun), nullptr);
    ASSERT_EQ(gun->xp, 5);
    const QString name = party[0]->get_name();
    engine::Task<bool> saving = global->save_game(true);
    ASSERT_TRUE(run_until([&] { return !saving.is_pending(); }, 5.0));
    ASSERT_TRUE(saving.result());
    EXPECT_EQ(party[0]->xp, 5);
    // The run ends with the panel still open: the card goes, the experience stays.
    gun->free();
    advance(0.5);
    EXPECT_EQ(party[0]->xp, 5);
    // And the save holds every point: the hero rebuilt from it has them.
    global->initialized = true;
    engine::Task<bool> loading = global->load_game(false);
    ASSERT_TRUE(run_until([&] { return !loading.is_pending(); }, 5.0));
    ASSERT_TRUE(loading.result());
    heroes::Hero* rebuilt = nullptr;
    for (engine::Node* h : global->Heroes)
        if (h && h->get_name() == name) rebuilt = qobject_cast<heroes::Hero*>(h);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->xp, 5);
    // The pistol, enlarged when the save was made, is back in its hero's hands.
    bool held_again = false;
    for (engine::Node* c : rebuilt->inventory()->get_children())
        if (c->property("title").toString() == QLatin1String("Flintlock Pistol")) held_again = true;
    EXPECT_TRUE(held_again);
}

// The panels and the cards as a player sees them; GLOAM_TEST_PNG_DIR keeps the pictures.
TEST_F(FlintlockTest, EachPanelStandsWholeInTheViewBesideItsCardAndTheCardsDrawAtTheBoardsScales) {
    engine::Canvas canvas(&tree());
    canvas.set_background(Qt::black);
    auto keep = [](const QImage& img, const QString& name) {
        const QString dir = qEnvironmentVariable("GLOAM_TEST_PNG_DIR");
        if (!dir.isEmpty()) engine::Screenshot::save(img, QDir(dir).filePath(name + QStringLiteral(".png")));
    };
    const QRectF view(0, 0, 1920, 1080);
    party[0]->xp = 4;
    monster->health = 5;
    for (const char* path : {"Global/Loot/Flail", "Global/Loot/FlameWhip", "Global/Loot/FlintlockPistol"}) {
        SCOPED_TRACE(path);
        heroes::Dice* die = roll_against(6);
        auto* card = held<loot::Loot>(path);
        ASSERT_NE(card, nullptr);
        WeaponPanel* panel = open(card);
        ASSERT_NE(panel, nullptr);
        advance(0.3);
        const QRectF box = panel->get_global_transform().mapRect(QRectF(QPointF(), panel->get_size()));
        const QRectF face = card->get_global_transform().mapRect(QRectF(QPointF(), card->get_size()));
        EXPECT_TRUE(view.contains(box));
        EXPECT_FALSE(box.intersects(face));
        // Parts and buttons lie on the board, none over another.
        QList<QRectF> parts;
        for (engine::Node* c : panel->get_children())
            if (auto* ctl = qobject_cast<engine::Control*>(c);
                ctl && (qobject_cast<PanelPart*>(c) || qobject_cast<core::GuiButton*>(c)))
                parts.append(QRectF(ctl->get_position(), ctl->get_size()));
        EXPECT_GE(parts.size(), 3);
        for (int i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(QRectF(QPointF(), panel->get_size()).contains(parts[i]));
            for (int j = i + 1; j < parts.size(); ++j) EXPECT_FALSE(parts[i].intersects(parts[j]));
        }
        const QImage img = canvas.render().convertToFormat(QImage::Format_ARGB32);
        keep(img, QStringLiteral("weapon_panel_") + QFileInfo(path).fileName());
        // Its explanation lies over the card, the choices left clear.
        click_at(panel->get_global_transform().map(QPointF(20, 20)));
        advance(1.0);
        ASSERT_NE(panel->tip_popup(), nullptr);
        const QRectF tip = panel->tip_popup()->get_global_transform().mapRect(
            QRectF(QPointF(), panel->tip_popup()->get_size()));
        EXPECT_TRUE(view.contains(tip));
        keep(canvas.render().convertToFormat(QImage::Format_ARGB32),
             QStringLiteral("weapon_tip_") + QFileInfo(path).fileName());
        panel->show_tip(QString());
        click(panel->button("Cancel"));
        ASSERT_TRUE(shrunk(card));
        card->free();
        die->free();
    }
    // The three cards at the board's two scales.
    QList<loot::Loot*> cards;
    int i = 0;
    for (const double s : {0.45, 0.28})
        for (const char* path :
             {"Global/Loot/Flail", "Global/Loot/FlameWhip", "Global/Loot/FlintlockPistol"}) {
            auto* c = qobject_cast<loot::Loot*>(engine::SceneRegistry::instance(path));
            ASSERT_NE(c, nullptr);
            board->add_child(c);
            c->set_scale(QPointF(s, s));
            c->set_position(QPointF(40 + (i % 3) * 620 * s + (s < 0.4 ? 900 : 0), 60));
            cards.append(c);
            ++i;
        }
    advance(0.1);
    keep(canvas.render().convertToFormat(QImage::Format_ARGB32), QStringLiteral("weapon_cards"));
    for (loot::Loot* c : cards) c->free();
    // One of them drawn to the hero, half way along its flight with its trail.
    auto* drawn = qobject_cast<loot::Loot*>(engine::SceneRegistry::instance("Global/Loot/FlameWhip"));
    ASSERT_NE(drawn, nullptr);
    game->loot_deck()->add_child(drawn);
    const engine::Task<> flight = global->draw_loot(party[0], drawn);
    advance(0.5);
    keep(canvas.render().convertToFormat(QImage::Format_ARGB32), QStringLiteral("weapon_flight"));
    ASSERT_TRUE(run_until([&] { return !flight.is_pending(); }, 5.0));
}

}  // namespace
