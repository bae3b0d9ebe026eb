// Materials, lights, particles, sub-viewports and dice, checked on rendered pixels or state.
#include <gtest/gtest.h>

#include <QGraphicsItem>
#include <QPainter>

#include "engine/DieView.h"
#include "engine/Light2D.h"
#include "engine/Material.h"
#include "engine/Particles.h"
#include "engine/Picture.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/SubViewport.h"
#include "engine/Tween.h"
#include "support/DrawWorld.h"

using engine::Material;
using engine::Sprite;
using testing_support::DrawWorld;

namespace {

// A picture with colour and detail, so that effects have something to change.
std::shared_ptr<engine::Picture> stripes() {
    return engine::Picture::from_painter(
        QSizeF(120, 120),
        [](QPainter& p) {
            for (int i = 0; i < 6; ++i)
                p.fillRect(QRectF(i * 20, 0, 20, 120), QColor::fromHsv(i * 60, 220, 230));
        },
        QStringLiteral("stripes"));
}

class DrawEffects : public DrawWorld {
protected:
    Sprite* place(const QString& name, std::shared_ptr<engine::Picture> pic, QPointF at) {
        auto* s = add<Sprite>(root(), name, std::move(pic));
        s->set_centered(false);
        s->set_position(at);
        return s;
    }
    static const QRect AREA;
};
const QRect DrawEffects::AREA(100, 100, 120, 120);

TEST_F(DrawEffects, BurnDissolveRunsFromWholeToNothing) {
    auto* s = place("Card", stripes(), QPointF(100, 100));
    const QImage plain = render().copy(AREA);
    auto burn = Material::make("burn_dissolve");
    s->set_material(burn);
    EXPECT_EQ(render().copy(AREA), plain);  // time 0 leaves the picture as it is

    burn->set_param("time", 0.5);
    const QImage half = render();
    const int left = count_not(half, AREA, Qt::black);
    EXPECT_GT(left, 120 * 120 / 10);
    EXPECT_LT(left, 120 * 120 * 9 / 10);
    // The rim glows: some pixel at the edge of the burn is ember-hot (strong red over blue).
    bool ember = false;
    for (int y = AREA.top(); y <= AREA.bottom() && !ember; ++y)
        for (int x = AREA.left(); x <= AREA.right(); ++x) {
            const QColor c = half.pixelColor(x, y);
            if (c.red() > 200 && c.blue() < 90 && c.green() > 80 && std::abs(x - 100) % 20 != 0) ember = true;
        }
    EXPECT_TRUE(ember);

    // Tweened like a property, by name, to the end.
    auto* tween = add<engine::Tween>(root(), "Tween");
    tween->interpolate_property(burn.get(), "time", 0.5, 1.0, 0.5);
    tween->start();
    advance(0.6);
    EXPECT_DOUBLE_EQ(burn->number("time"), 1.0);
    EXPECT_EQ(count_not(render(), AREA, Qt::black, 0), 0);  // time 1 leaves nothing
}

TEST_F(DrawEffects, GreyscaleMakesEveryPixelGreyAndASubtreeCanShareIt) {
    auto* s = place("Card", stripes(), QPointF(100, 100));
    auto* child = add<Sprite>(s, "Child", stripes());
    child->set_centered(false);
    child->set_position(QPointF(200, 0));
    s->set_material(Material::make("greyscale"));
    child->set_use_parent_material(true);
    const QImage img = render();
    int coloured = 0;
    for (const QRect& r : {AREA, AREA.translated(200, 0)})
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() != c.green() || c.green() != c.blue()) ++coloured;
            }
    EXPECT_EQ(coloured, 0);
    child->set_use_parent_material(false);
    const QImage own = render();
    coloured = 0;
    for (int y = 100; y < 220; ++y)
        for (int x = 300; x < 420; ++x) coloured += own.pixelColor(x, y).red() != own.pixelColor(x, y).blue();
    EXPECT_GT(coloured, 8000);  // the green stripes have r == b
}

TEST_F(DrawEffects, FlipTurnsAboutTheCentreLine) {
    auto* s = place("Card", solid(Qt::white, QSizeF(120, 120)), QPointF(100, 100));
    auto flip = Material::make("flip");
    s->set_material(flip);
    EXPECT_EQ(count_not(render(), AREA, Qt::white, 8), 0);  // time 0: face-on
    flip->set_param("time", 0.5);
    QImage img = render();
    EXPECT_EQ(img.pixelColor(105, 160), QColor(Qt::black));  // narrower: the edges are off
    EXPECT_GT(img.pixelColor(160, 160).red(), 100);          // the middle still shows, shaded
    EXPECT_LT(img.pixelColor(160, 160).red(), 250);
    flip->set_param("time", 1.0);
    EXPECT_LT(count_not(render(), AREA, Qt::black, 8), 120 * 6);  // edge-on: almost nothing
    flip->set_param("reverse", true);
    EXPECT_EQ(count_not(render(), AREA, Qt::white, 8), 0);  // reversed, time 1 is face-on again
}

TEST_F(DrawEffects, ALightLightsOnlyItemsOfItsMask) {
    const QColor grey(100, 100, 100);
    auto* lit = place("Lit", solid(grey, QSizeF(120, 120)), QPointF(100, 100));
    auto* unlit = place("Unlit", solid(grey, QSizeF(120, 120)), QPointF(240, 100));
    lit->set_light_mask(2);
    unlit->set_light_mask(1);
    auto* light = add<engine::Light2D>(root(), "Light");
    light->set_position(QPointF(230, 160));
    light->set_range_item_cull_mask(2);
    light->set_color(QColor(255, 200, 120));
    light->set_energy(0.3);
    QImage img = render();
    EXPECT_GT(img.pixelColor(210, 160).red(), grey.red() + 30);
    EXPECT_GT(img.pixelColor(210, 160).red(), img.pixelColor(210, 160).blue());  // warm
    EXPECT_EQ(count_not(img, QRect(240, 100, 120, 120), grey), 0);
    EXPECT_EQ(img.pixelColor(230, 40), QColor(Qt::black));  // the light itself draws nothing

    // Moving it away, switching it off or changing masks takes the light off again.
    light->set_enabled(false);
    EXPECT_EQ(count_not(render(), AREA, grey), 0);
    light->set_enabled(true);
    lit->set_light_mask(1);
    EXPECT_EQ(count_not(render(), AREA, grey), 0);
    lit->set_light_mask(3);
    light->set_energy(0.6);
    const int brighter = render().pixelColor(210, 160).red();
    EXPECT_GT(brighter, img.pixelColor(210, 160).red());
    light->set_position(QPointF(1500, 900));
    EXPECT_EQ(count_not(render(), AREA, grey), 0);
}

TEST_F(DrawEffects, ParticlesKeepTheirAmountOnGameTimeAndTouchNoRuleRandomness) {
    engine::Random rules_copy(engine::Random::rules());
    auto* p = add<engine::Particles>(root(), "Sparks");
    p->set_position(QPointF(400, 400));
    p->set_amount(12);
    p->set_lifetime(0.5);
    int most = 0;
    for (int i = 0; i < 120; ++i) {
        advance(1.0 / 60);
        most = std::max(most, p->get_alive_count());
        ASSERT_LE(p->get_alive_count(), 12);
    }
    EXPECT_EQ(most, 12);
    EXPECT_GT(count_not(render(), QRect(250, 250, 300, 300), Qt::black), 0);
    EXPECT_EQ(engine::Random::rules().randi(), rules_copy.randi());

    // Paused game time freezes them.
    const auto before = p->get_particles();
    tree().set_paused(true);
    advance(0.5);
    tree().set_paused(false);
    ASSERT_EQ(p->get_particles().size(), before.size());
    EXPECT_EQ(p->get_particles().front().pos, before.front().pos);

    // One shot: one round, then done; explosiveness 1 emits it all in the first frame.
    int finished = 0;
    QObject::connect(p, &engine::Particles::finished, [&finished] { ++finished; });
    p->set_one_shot(true);
    p->set_explosiveness(1.0);
    p->restart();
    advance(1.0 / 60);
    EXPECT_EQ(p->get_alive_count(), 12);
    advance(1.0);
    EXPECT_EQ(p->get_alive_count(), 0);
    EXPECT_FALSE(p->is_emitting());
    EXPECT_EQ(finished, 1);

    // Speed scale runs a particle's life faster.
    p->set_speed_scale(4.0);
    p->restart();
    advance(1.0 / 60);
    advance(0.15);
    EXPECT_EQ(p->get_alive_count(), 0);
}

TEST_F(DrawEffects, ASubViewportRendersOnceIntoAStillPicture) {
    auto* vp = add<engine::SubViewport>(root(), "Viewport");
    vp->set_size(QSizeF(100, 100));
    vp->set_position(QPointF(500, 500));
    auto* inside = add<Sprite>(vp, "Inside", solid(Qt::red, QSizeF(50, 50)));
    inside->set_centered(false);
    inside->set_position(QPointF(25, 25));
    EXPECT_EQ(inside->graphics_item()->scene() != canvas().scene(), true);  // its own scene
    advance(0.2);
    EXPECT_EQ(vp->get_render_count(), 1);
    EXPECT_EQ(vp->get_image().pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(vp->get_image().pixelColor(5, 5).alpha(), 0);
    const QImage img = render();
    EXPECT_EQ(img.pixelColor(550, 550), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(505, 505), QColor(Qt::black));

    auto still = vp->get_picture();
    vp->free();  // the picture outlives the viewport
    auto* icon = add<Sprite>(root(), "Icon", still);
    icon->set_centered(false);
    EXPECT_EQ(render().pixelColor(50, 50), QColor(Qt::red));

    // Every frame, and also without a canvas.
    engine::SceneTree bare;
    auto* live = new engine::SubViewport;
    live->set_size(QSizeF(20, 20));
    live->set_update_mode(engine::SubViewport::UpdateMode::Always);
    bare.root()->add_child(live);
    auto* dot = new Sprite(solid(Qt::green, QSizeF(20, 20)));
    dot->set_centered(false);
    live->add_child(dot);
    bare.advance(0.1);
    EXPECT_EQ(live->get_render_count(), 6);
    EXPECT_EQ(live->get_image().pixelColor(10, 10), QColor(Qt::green));
}

TEST_F(DrawEffects, ADieTurnedToAFaceShowsThatFace) {
    for (auto kind : {engine::DieKind::D6, engine::DieKind::D10}) {
        auto* die = add<engine::DieView>(root(), "Die", kind);
        for (int face = 1; face <= die->renderer().face_count(); ++face) {
            die->show_face(face);
            EXPECT_EQ(die->get_face_on_top(), face);
        }
        // A tween slerps the pose from one face to another and lands on it.
        die->show_face(2);
        auto* tween = add<engine::Tween>(die, "Roll");
        tween->interpolate_property(die, "pose", QVariant(),
                                    QVariant::fromValue(die->renderer().pose_for_face(4)), 0.5);
        tween->start();
        advance(0.25);
        const QImage mid = render();
        EXPECT_GT(count_not(mid, QRect(0, 0, 160, 160), Qt::black), 2000);
        advance(0.3);
        EXPECT_EQ(die->get_face_on_top(), 4);
        die->free();
    }
}

}  // namespace

// A moving picture is rendered each frame it is shown, and not at all while hidden.
TEST_F(DrawEffects, ASubViewportWhenVisibleRendersOnlyWhileShown) {
    auto* holder = add<engine::CanvasItem>(root(), "Holder");
    auto* vp = add<engine::SubViewport>(holder, "Viewport");
    vp->set_size(QSizeF(60, 60));
    vp->set_update_mode(engine::SubViewport::UpdateMode::WhenVisible);
    auto* inside = add<Sprite>(vp, "Inside", solid(Qt::red, QSizeF(20, 20)));
    advance(0.5);
    const int shown = vp->get_render_count();
    EXPECT_GE(shown, 25);
    holder->set_visible(false);
    advance(0.5);
    EXPECT_EQ(vp->get_render_count(), shown);
    holder->set_visible(true);
    inside->set_position(QPointF(30, 30));
    advance(1.0 / 60.0);
    EXPECT_GT(vp->get_render_count(), shown);
    EXPECT_EQ(vp->get_image().pixelColor(30, 30), QColor(Qt::red));
    // Wholly off the canvas it is not shown either; a corner on it is.
    for (const QPointF at : {QPointF(-30, -61), QPointF(1921, 500), QPointF(-59, 1079)}) {
        holder->set_position(at);
        const int before = vp->get_render_count();
        advance(0.1);
        const bool corner_on = at.y() == 1079;
        EXPECT_EQ(vp->get_render_count() > before, corner_on) << at.x() << "," << at.y();
    }
}

// The items inside a viewport are brought up to date when it renders, not at each change: a
// render, or a look at an item's graphics item, sees every change made since the last render.
TEST_F(DrawEffects, ASubViewportRenderSeesEveryChangeMadeSinceTheLast) {
    auto* vp = add<engine::SubViewport>(root(), "Viewport");
    vp->set_size(QSizeF(100, 40));
    vp->set_update_mode(engine::SubViewport::UpdateMode::Disabled);
    const auto square = [&](engine::Node* parent, const char* name, const QColor& c, QPointF at) {
        auto* s = add<Sprite>(parent, name, solid(c, QSizeF(20, 20)));
        s->set_centered(false);
        s->set_position(at);
        return s;
    };
    auto* mover = square(vp, "Mover", Qt::red, QPointF(0, 0));
    auto* group = add<engine::CanvasItem>(vp, "Group");
    auto* hidden = square(group, "Hidden", Qt::green, QPointF(40, 0));
    auto* below = square(vp, "Below", Qt::yellow, QPointF(70, 0));
    auto* above = square(vp, "Above", Qt::blue, QPointF(70, 0));
    auto* gone = square(vp, "Gone", Qt::white, QPointF(0, 20));
    vp->render_now();
    const auto at = [&](int x, int y) { return vp->get_image().pixelColor(x, y); };
    EXPECT_EQ(at(10, 10), QColor(Qt::red));
    EXPECT_EQ(at(50, 10), QColor(Qt::green));
    EXPECT_EQ(at(80, 10), QColor(Qt::blue));
    EXPECT_EQ(at(10, 30), QColor(Qt::white));

    for (int step = 1; step <= 10; ++step) mover->set_position(QPointF(step * 2, 20));
    group->set_modulate(QColor(255, 255, 255, 0));
    below->set_z_index(1);
    gone->set_position(QPointF(40, 20));
    gone->free();  // freed while its change waits
    EXPECT_EQ(mover->graphics_item()->transform().dx(), 20.0);
    hidden->set_visible(false);
    vp->render_now();
    EXPECT_EQ(at(10, 10).alpha(), 0);
    EXPECT_EQ(at(30, 30), QColor(Qt::red));
    EXPECT_EQ(at(50, 10).alpha(), 0);
    EXPECT_EQ(at(80, 10), QColor(Qt::yellow));
    EXPECT_EQ(at(45, 30).alpha(), 0);
    // And back: shown again, at the top, by a change a render has not seen yet.
    group->set_modulate(Qt::white);
    hidden->set_visible(true);
    above->set_z_index(2);
    vp->render_now();
    EXPECT_EQ(at(50, 10), QColor(Qt::green));
    EXPECT_EQ(at(80, 10), QColor(Qt::blue));
    // A turn between renders is drawn, and counts as turning (drawn smooth) from that render on.
    EXPECT_FALSE(mover->is_turning());
    EXPECT_EQ(at(10, 30).alpha(), 0);
    mover->set_rotation_degrees(90);
    vp->render_now();
    EXPECT_EQ(at(10, 30), QColor(Qt::red));
    EXPECT_TRUE(mover->is_turning());
}
