// What the figures look like in each stance, at the strike's hit, hurt, cheering, sulking, in the
// death stance, mid-burn with the skeleton showing through, and fallen. Set GLOAM_TEST_PNG_DIR to
// keep the picture.
#include <gtest/gtest.h>

#include "engine/AnimationPlayer.h"
#include "heroes/Animated.h"
#include "heroes/Skeleton.h"
#include "support/DrawWorld.h"

using heroes::Animated;

namespace {

constexpr double SCALE = 0.42;
constexpr double CELL_W = 192, CELL_H = 270;

// Pixels of a box in bone colour: pale, warm and unsaturated.
int bone(const QImage& img, const QRect& r) {
    int n = 0;
    const QRect a = r & img.rect();
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 170 && c.green() > 155 && c.blue() > 120 && c.red() - c.blue() < 70) ++n;
        }
    return n;
}

class FigureLook : public testing_support::DrawWorld {
protected:
    // Pixels of a box that are drawn at all (not the black background).
    static int drawn(const QImage& img, const QRect& r) { return count_not(img, r, Qt::black, 12); }
};

}  // namespace

TEST_F(FigureLook, EveryStanceAndTheBurnOfFourHeroes) {
    // Column: the animation and where in it the picture is taken.
    const std::vector<std::pair<const char*, double>> poses = {
        {"IdleStance", 0.0},   {"CombatStance", 0.0}, {"WoundedStance", 0.0}, {"CombatAttack", 0.42},
        {"CombatDamage", 0.1}, {"Celebrate", 0.25},   {"Angry", 0.6},         {"DeathStance", 0.5}};
    const QStringList heroes_shown = {QStringLiteral("crusader"), QStringLiteral("rogue_alt"),
                                      QStringLiteral("dwarf_miner"), QStringLiteral("sorceress")};
    struct Burning {
        Animated* mid = nullptr;
        Animated* fallen = nullptr;
        QRect idle_box, stance_box, mid_box, fallen_box;
    };
    std::vector<Burning> burns;
    for (int row = 0; row < heroes_shown.size(); ++row) {
        Burning b;
        for (int col = 0; col < int(poses.size()) + 2; ++col) {
            auto* fig = add<Animated>(root(), QStringLiteral("F%1_%2").arg(row).arg(col));
            fig->set_figure(heroes_shown[row]);
            fig->set_scale(QPointF(SCALE, SCALE));
            fig->set_position(QPointF(col * CELL_W - 5, row * CELL_H + 8));
            const QRect box(int(col * CELL_W), int(row * CELL_H), int(CELL_W), int(CELL_H));
            engine::AnimationPlayer* p = fig->anim_player();
            if (col < int(poses.size())) {
                p->play(QLatin1String(poses[size_t(col)].first));
                p->seek(poses[size_t(col)].second);
                p->stop();
                if (col == 0) b.idle_box = box;
                if (col == int(poses.size()) - 1) b.stance_box = box;
            } else {
                p->play(fig->death_stance);
                p->seek(p->get_current_animation_length());
                p->stop();
                if (col > int(poses.size())) fig->death_animation();
                (col == int(poses.size()) ? b.mid_box : b.fallen_box) = box;
                (col == int(poses.size()) ? b.mid : b.fallen) = fig;
            }
        }
        burns.push_back(b);
    }
    // Fallen in the last column; three quarters into the burn in the one before.
    advance(2.5);
    for (Burning& b : burns) b.mid->death_animation();
    advance(0.75);
    const QImage img = render();
    keep(img, QStringLiteral("figures_stances_and_burn"));
    for (int row = 0; row < heroes_shown.size(); ++row) {
        SCOPED_TRACE(heroes_shown[row].toStdString());
        const Burning& b = burns[size_t(row)];
        EXPECT_GT(drawn(img, b.idle_box), 4000);
        // Three quarters burnt: the skeleton shows where the body was; it stood hidden before.
        EXPECT_GT(bone(img, b.mid_box), 150);
        // (The pale crusader and sorceress are themselves partly bone-coloured.)
        if (row == 1 || row == 2) {
            EXPECT_GT(bone(img, b.mid_box), 3 * bone(img, b.stance_box));
        }
        // Fallen: the body gone and the bones heaped on the floor, nothing left standing.
        // (The band leaves out the cell's top, where the heap of the row above reaches.)
        auto upper = [](const QRect& r) {
            return QRect(r.left(), r.top() + 40, r.width(), r.height() / 2 - 40);
        };
        EXPECT_LT(drawn(img, upper(b.fallen_box)), drawn(img, upper(b.stance_box)) / 10);
        EXPECT_GT(bone(img, b.fallen_box), 150);
    }
}
