// What the ability icons look like: every use method's icon out and lit at full size, and as it
// sits on a card at the combat (0.45) and board (0.28) scales. Set GLOAM_TEST_PNG_DIR to keep it.
#include <gtest/gtest.h>

#include <QList>

#include "engine/Label.h"
#include "heroes/SpecialAbilty.h"
#include "support/DrawWorld.h"

using heroes::SpecialAbilty;

namespace {

class AbilityLook : public testing_support::DrawWorld {};

TEST_F(AbilityLook, EveryIconOutAndLit) {
    QStringList methods = SpecialAbilty::Description().keys();
    methods.sort();
    constexpr int PER_ROW = 8;
    constexpr double CELL_W = 238, CELL_H = 176;
    QList<SpecialAbilty*> lit;
    for (int i = 0; i < methods.size(); ++i) {
        const QPointF at(12 + (i % PER_ROW) * CELL_W, 8 + (i / PER_ROW) * CELL_H);
        auto* cell = add<engine::Control>(root(), QStringLiteral("Cell%1").arg(i));
        cell->set_position(at);
        const struct {
            QPointF pos;
            double scale;
            bool on;
        } icons[] = {{{8, 12}, 1.0, false},
                     {{104, 12}, 1.0, true},
                     {{196, 14}, 0.45, false},
                     {{196, 62}, 0.28, false}};
        for (const auto& v : icons) {
            // Each in a holder of its own, so every icon keeps the face of its name.
            auto* holder = add<engine::Control>(cell, QStringLiteral("Holder%1").arg(v.pos.x() + v.pos.y()));
            auto* icon = new SpecialAbilty;
            icon->set_name(QStringLiteral("Special%1").arg(i % 10 + 1));
            icon->set_use_method(methods[i]);
            icon->set_position(v.pos);
            icon->set_scale(QPointF(v.scale, v.scale));
            holder->add_child(icon);
            if (v.on) lit.append(icon);
        }
        auto* name = add<engine::Label>(cell, QStringLiteral("Name"));
        name->set_position(QPointF(0, 120));
        name->set_size(QSizeF(CELL_W - 8, 30));
        name->set_font_size(17);
        name->set_font_color(QColor(220, 208, 170));
        name->set_align(engine::Label::Align::Center);
        name->set_text(methods[i]);
    }
    advance(0.05);
    for (SpecialAbilty* icon : lit) {
        icon->start();
        icon->time = 0.0;
    }
    advance(0.0);
    const QImage img = render();
    keep(img, QStringLiteral("ability_icons.png"));
    // A lit icon shows its big face number over the glyph.
    ASSERT_FALSE(lit.isEmpty());
    EXPECT_TRUE(lit.first()->label()->is_visible());
    EXPECT_GT(count_not(img, QRect(12 + 104, 8 + 12, 84, 84), QColor(0, 0, 0), 8), 500);
}

}  // namespace
