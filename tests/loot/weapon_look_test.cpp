// What the weapon cards look like at the board's two scales: every weapon and cursed weapon in a
// row at 0.45 and again at 0.28. Set GLOAM_TEST_PNG_DIR to keep the picture.
#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/Global.h"
#include "engine/SceneRegistry.h"
#include "loot/Loot.h"
#include "support/DrawWorld.h"
#include "support/RunInPlay.h"

namespace {

class WeaponLook : public testing_support::DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        game = testing_support::start_run(root(), global);
        ASSERT_NE(game, nullptr);
    }
    core::Global* global = nullptr;
    core::Game* game = nullptr;
};

// Lays the cards out in a grid, draws the picture and measures pixels at each card's place, once
// per scale. Cards that do not fit go into further pictures.
TEST_F(WeaponLook, EveryWeaponCardAtBothBoardScales) {
    // Paths are given without the leading "Global/", which is added on loading. A new weapon card
    // is checked only once it is listed here.
    const QStringList paths = {"Loot/BattleAxe",       "Loot/Mace",
                               "Loot/ThrowingBlades",  "Loot/Halberd",
                               "Loot/Javelin",         "Loot/Crossbow",
                               "Loot/StaffOfStriking", "Loot/WarHammer",
                               "Loot/LuckDamage",      "Loot/WandOfLightning",
                               "Loot/HornOfBlasting",  "Loot/BookOfSpells",
                               "Loot/GauntletOfPower", "Loot/GauntletOfPowerMonk",
                               "Cursed/BookOfDamned",  "Cursed/CursedDagger",
                               "Cursed/CursedSword"};
    for (const double scale : {0.45, 0.28}) {
        const double w = loot::Loot::CARD_WIDTH * scale, h = loot::Loot::CARD_HEIGHT * scale;
        // Cards stand 8 pixels apart and only whole ones count. A card drawn 200 by 300 would give
        // int(1900 / 208) = 9 in a row and int(1070 / 308) = 3 rows, so 27 in a picture. The
        // result must be at least 1, or the loop below would not move on.
        const int per_row = int(1900 / (w + 8)), per_picture = per_row * int(1070 / (h + 8));
        for (int first = 0; first < paths.size(); first += per_picture) {
            QList<loot::Loot*> shown;
            for (int i = first; i < std::min(int(paths.size()), first + per_picture); ++i) {
                auto* card = qobject_cast<loot::Loot*>(engine::SceneRegistry::instance("Global/" + paths[i]));
                ASSERT_NE(card, nullptr) << paths[i].toStdString();
                root()->add_child(card);
                const int n = i - first;
                card->set_scale(QPointF(scale, scale));
                // With 9 in a row, n = 11 falls in column 2 of row 1.
                card->set_position(QPointF(10 + (n % per_row) * (w + 8), 5 + (n / per_row) * (h + 8)));
                card->set_visible(true);
                shown.append(card);
            }
            advance(0.2);
            const QImage img = render();
            // The scale in percent and the index of the first card keep the names apart, as in
            // weapon_cards_45_0.
            keep(img, QStringLiteral("weapon_cards_%1_%2").arg(int(scale * 100)).arg(first));
            // Each card lies whole in the picture and its art window holds a picture rather than
            // the dimmed emblem alone: most of the window's middle is lit.
            for (loot::Loot* card : shown) {
                SCOPED_TRACE(card->title.toStdString() + " at " + std::to_string(scale));
                const QPointF at = card->get_global_position();
                // The window is given in the card's own units and scaled with it. At 0.45 it is
                // 135 by 90 pixels, so more than 6075 of its 12150 must count as not black.
                const QRect art(int(at.x() + 150 * scale), int(at.y() + 200 * scale), int(300 * scale),
                                int(200 * scale));
                EXPECT_GT(count_not(img, art, QColor(0, 0, 0), 40), art.width() * art.height() / 2);
                EXPECT_TRUE(img.rect().contains(QRect(at.toPoint(), QSize(int(w), int(h)))));
                // Freed once checked, so the next picture starts without it.
                card->free();
            }
        }
    }
}

}  // namespace
