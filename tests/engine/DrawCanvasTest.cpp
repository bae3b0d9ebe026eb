// The canvas binding: items follow the tree (order, z, visibility, colour) and go with their nodes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QWidget>

#include "engine/Canvas.h"
#include "engine/GameView.h"
#include "engine/Material.h"
#include "engine/Picture.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "support/DrawWorld.h"

using engine::Canvas;
using engine::CanvasItem;
using engine::Node;
using engine::Sprite;
using testing_support::DrawWorld;

namespace {

class DrawCanvas : public DrawWorld {
protected:
    Sprite* square(Node* parent, const QString& name, const QColor& c, QPointF at,
                   QSizeF size = QSizeF(100, 100)) {
        auto* s = add<Sprite>(parent, name, solid(c, size));
        s->set_centered(false);
        s->set_position(at);
        return s;
    }
};

TEST_F(DrawCanvas, HiddenNodesDrawNothingDownTheTreeThroughPlainNodes) {
    auto* parent = square(root(), "Parent", Qt::red, QPointF(10, 10));
    auto* plain = add<Node>(parent, "Plain");
    auto* child = square(plain, "Child", Qt::green, QPointF(200, 0));
    QImage img = render();
    EXPECT_EQ(img.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(250, 50), QColor(Qt::green));  // child placed under the parent's transform

    parent->hide();
    img = render();
    EXPECT_EQ(count_not(img, QRect(0, 0, 400, 200), Qt::black), 0);
    parent->show();
    child->hide();
    img = render();
    EXPECT_EQ(img.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(250, 50), QColor(Qt::black));
}

TEST_F(DrawCanvas, OpacityIsInheritedAndSelfModulateIsNot) {
    auto* parent = square(root(), "Parent", Qt::white, QPointF(0, 0));
    auto* child = square(parent, "Child", Qt::white, QPointF(200, 0));
    parent->set_modulate(QColor::fromRgbF(1, 1, 1, 0.5));
    QImage img = render();
    EXPECT_NEAR(img.pixelColor(50, 50).red(), 128, 3);
    EXPECT_NEAR(img.pixelColor(250, 50).red(), 128, 3);

    parent->set_modulate(Qt::white);
    parent->set_self_modulate(QColor::fromRgbF(1, 1, 1, 0.0));
    img = render();
    EXPECT_EQ(img.pixelColor(50, 50), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(250, 50), QColor(Qt::white));

    // Colour modulation multiplies down the tree as well.
    parent->set_self_modulate(Qt::white);
    parent->set_modulate(QColor::fromRgbF(1, 0, 0, 1));
    img = render();
    EXPECT_EQ(img.pixelColor(250, 50), QColor(Qt::red));
    child->set_modulate(QColor::fromRgbF(0.5, 1, 1, 1));
    img = render();
    EXPECT_NEAR(img.pixelColor(250, 50).red(), 128, 3);
    EXPECT_EQ(img.pixelColor(250, 50).green(), 0);
}

TEST_F(DrawCanvas, TreeOrderStacksAndZIndexLifts) {
    auto* red = square(root(), "Red", Qt::red, QPointF(0, 0));
    auto* group = add<Node>(root(), "Group");
    auto* blue = square(group, "Blue", Qt::blue, QPointF(50, 50));
    EXPECT_EQ(render().pixelColor(75, 75), QColor(Qt::blue));  // later in tree order: on top

    root()->move_child(group, 0);  // the plain node now comes first
    EXPECT_EQ(render().pixelColor(75, 75), QColor(Qt::red));

    blue->set_z_index(1);
    EXPECT_EQ(render().pixelColor(75, 75), QColor(Qt::blue));
    red->set_z_index(2);
    EXPECT_EQ(render().pixelColor(75, 75), QColor(Qt::red));

    // A node added last is on top; moved first, it goes below its siblings.
    red->set_z_index(0);
    blue->set_z_index(0);
    auto* green = square(root(), "Green", Qt::green, QPointF(25, 25));
    EXPECT_EQ(render().pixelColor(75, 75), QColor(Qt::green));
    root()->move_child(green, 0);
    const QImage img = render();
    EXPECT_EQ(img.pixelColor(75, 75), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(120, 120), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(110, 30), QColor(Qt::green));
}

TEST_F(DrawCanvas, ItemsGoWithTheirNodesAndNeverOwnEachOther) {
    QGraphicsScene* scene = canvas().scene();
    auto* a = square(root(), "A", Qt::red, QPointF(0, 0));
    auto* b = square(a, "B", Qt::green, QPointF(10, 0));
    square(b, "C", Qt::blue, QPointF(10, 0));
    EXPECT_EQ(scene->items().size(), 3);

    // Freeing in the middle of a flight: the tween dies with the node, the items leave the scene.
    auto* tween = add<engine::Tween>(b, "Tween");
    tween->interpolate_property(b, "position", QVariant(), QPointF(500, 300), 1.0);
    tween->start();
    advance(0.3);
    EXPECT_GT(b->get_position().x(), 10.0);
    b->queue_free();
    advance(0.1);
    EXPECT_EQ(scene->items().size(), 1);
    render();

    // Taking a subtree out of the tree detaches its items; putting it back attaches them.
    auto* d = square(a, "D", Qt::white, QPointF(0, 200));
    a->remove_child(d);
    EXPECT_FALSE(d->has_graphics());
    EXPECT_EQ(scene->items().size(), 1);
    a->add_child(d);
    EXPECT_TRUE(d->has_graphics());
    EXPECT_EQ(d->graphics_item()->parentItem(), a->graphics_item());

    // A plain delete of the parent drawable does not let Qt delete the children's items twice.
    a->remove_child(d);
    square(d, "E", Qt::white, QPointF(0, 0));
    root()->add_child(d);
    EXPECT_EQ(scene->items().size(), 3);
    root()->remove_child(d);
    delete d;
    EXPECT_EQ(scene->items().size(), 1);
}

TEST_F(DrawCanvas, CanvasGoingFirstLeavesTheNodesWhole) {
    auto* a = square(root(), "A", Qt::red, QPointF(0, 0));
    square(a, "B", Qt::green, QPointF(10, 0));
    EXPECT_TRUE(a->has_graphics());
    auto second = std::make_unique<engine::SceneTree>();
    {
        Canvas other(second.get());
        auto* x = square(second->root(), "X", Qt::red, QPointF(0, 0));
        square(x, "Y", Qt::red, QPointF(0, 0));
        EXPECT_TRUE(x->has_graphics());
    }
    auto* x = second->root()->get_node_as<Sprite>("X");
    EXPECT_FALSE(x->has_graphics());
    x->set_position(QPointF(5, 5));  // no item: nothing to update, nothing breaks
    second.reset();

    // The tree going first: its items leave the scene, and no other tree finds this canvas.
    auto third = std::make_unique<engine::SceneTree>();
    auto canvas3 = std::make_unique<Canvas>(third.get());
    square(third->root(), "Z", Qt::red, QPointF(0, 0));
    EXPECT_EQ(canvas3->scene()->items().size(), 1);
    const engine::SceneTree* gone = third.get();
    third.reset();
    EXPECT_EQ(canvas3->scene()->items().size(), 0);
    EXPECT_EQ(Canvas::of(gone), nullptr);
    canvas3.reset();
}

TEST_F(DrawCanvas, ATreeWithoutACanvasHasNoItems) {
    engine::SceneTree bare;
    auto* s = new Sprite(solid(Qt::red));
    bare.root()->add_child(s);
    EXPECT_FALSE(s->has_graphics());
    EXPECT_EQ(Canvas::of(&bare), nullptr);
    s->set_rotation_degrees(30);
    s->queue_redraw();
    bare.advance(0.1);
    EXPECT_EQ(s->get_texture()->render_count(), 0);  // nothing was ever painted
}

TEST_F(DrawCanvas, StillPicturesRenderOncePerScale) {
    auto* s = square(root(), "S", Qt::red, QPointF(100.4, 100.6));
    for (int i = 0; i < 5; ++i) {
        s->set_position(QPointF(100.4 + i * 3, 100.6));
        advance(1.0 / 60);
        render();
    }
    EXPECT_EQ(s->get_texture()->render_count(), 1);
    // Whole pixels: the picture lands on a rounded position, its edges sharp.
    const QImage img = render();
    EXPECT_EQ(img.pixelColor(112, 150), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(111, 150), QColor(Qt::black));

    // Turning draws the nearest fixed level through a transform; a tween's sizes are not each rendered.
    for (int i = 1; i <= 20; ++i) {
        s->set_scale(QPointF(1.0 + i * 0.01, 1.0 + i * 0.01));
        s->set_rotation_degrees(i * 2.0);
        advance(1.0 / 60);
        render();
    }
    EXPECT_LE(s->get_texture()->render_count(), 3);
}

TEST_F(DrawCanvas, PaintingOnlyWhatChangedGivesTheSameFrame) {
    for (int i = 0; i < 6; ++i)
        square(root(), QStringLiteral("S%1").arg(i), QColor::fromHsv(i * 50, 200, 220),
               QPointF(i * 150.0, 100));
    auto* mover = root()->get_node_as<Sprite>("S2");
    QImage frame;
    EXPECT_EQ(canvas().render_changes(frame), 1);  // the first frame paints everything
    EXPECT_EQ(canvas().render_changes(frame), 0);  // nothing changed: nothing painted
    mover->set_position(QPointF(320, 400));
    mover->set_rotation_degrees(15);
    advance(1.0 / 60);
    EXPECT_GE(canvas().render_changes(frame), 1);
    const QImage full = canvas().render();
    EXPECT_EQ(count_not(frame.convertToFormat(QImage::Format_ARGB32), QRect(0, 0, 1000, 600), Qt::black),
              count_not(full.convertToFormat(QImage::Format_ARGB32), QRect(0, 0, 1000, 600), Qt::black));
    EXPECT_EQ(frame.convertToFormat(QImage::Format_ARGB32).pixelColor(310, 150),
              QColor(Qt::black));  // old place cleared
}

// A turning picture drawn into the real window (through the widget's backing image, offset in its
// parent) lands where the painter's own drawing puts it, and moving items keep a frame that equals
// a whole render even while the layer below them is in use.
TEST_F(DrawCanvas, TurningPicturesLandInPlaceInTheWindowAndInTheFrame) {
    auto* board =
        square(root(), QStringLiteral("Board"), QColor(40, 90, 160), QPointF(100, 100), QSizeF(1600, 800));
    auto* card = add<Sprite>(root(), QStringLiteral("Card"), solid(QColor(230, 200, 40), QSizeF(300, 200)));
    card->set_position(QPointF(900, 500));
    QWidget window;
    window.resize(1000, 600);
    engine::GameView view(&tree(), canvas().scene(), &window);
    view.setGeometry(30, 20, 960, 540);
    window.show();
    QImage frame;
    const auto yellow_centre = [](const QImage& img, int& count) {
        double x = 0, y = 0;
        count = 0;
        for (int j = 0; j < img.height(); ++j)
            for (int i = 0; i < img.width(); ++i) {
                const QColor c = img.pixelColor(i, j);
                if (c.red() > 200 && c.green() > 170 && c.blue() < 80) {
                    x += i;
                    y += j;
                    ++count;
                }
            }
        return count ? QPointF(x / count, y / count) : QPointF();
    };
    QPointF centre[2];
    int count[2] = {0, 0};
    for (int smooth = 0; smooth < 2; ++smooth) {
        canvas().set_smooth_turning(smooth == 1);
        for (int i = 0; i < 4; ++i) {  // long enough to count as moving
            card->set_rotation_degrees(25 + i + smooth * 10);
            card->set_position(QPointF(900 + i * 7, 500));
            advance(1.0 / 60);
            canvas().render_changes(frame);
        }
        card->set_rotation_degrees(30);
        card->set_position(QPointF(920, 500));
        advance(1.0 / 60);
        canvas().render_changes(frame);
        QCoreApplication::processEvents();
        QImage shown(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&shown);
        centre[smooth] = yellow_centre(shown, count[smooth]);
        EXPECT_EQ(frame.convertToFormat(QImage::Format_ARGB32),
                  canvas().render().convertToFormat(QImage::Format_ARGB32));
    }
    ASSERT_GT(count[0], 10000);  // about 300 x 200 at half scale
    EXPECT_NEAR(count[1], count[0], count[0] / 20);
    EXPECT_NEAR(centre[1].x(), centre[0].x(), 1.0);
    EXPECT_NEAR(centre[1].y(), centre[0].y(), 1.0);
    EXPECT_TRUE(board->is_visible());
}

// What the layer below the moving items holds must follow a new background colour, and an item the
// canvas did not make (put straight into the scene) still shows.
TEST_F(DrawCanvas, ANewBackgroundAndForeignItemsReachThePiecewiseFrame) {
    auto* mover = square(root(), QStringLiteral("Mover"), QColor(200, 40, 40), QPointF(100, 100));
    QImage frame;
    for (int i = 0; i < 4; ++i) {  // moving for a while, so the layer below is in use
        mover->set_position(QPointF(100 + i * 10, 100));
        advance(1.0 / 60);
        canvas().render_changes(frame);
    }
    canvas().set_background(QColor(0, 120, 0));
    advance(1.0 / 60);
    canvas().render_changes(frame);
    EXPECT_EQ(frame.pixelColor(1500, 800), QColor(0, 120, 0));
    auto* foreign = canvas().scene()->addRect(QRectF(1200, 300, 50, 50), Qt::NoPen, QColor(10, 20, 250));
    mover->set_position(QPointF(300, 100));
    advance(1.0 / 60);
    canvas().render_changes(frame);
    canvas().mark_all_dirty();
    canvas().render_changes(frame);
    EXPECT_EQ(frame.pixelColor(1225, 325), QColor(10, 20, 250));
    EXPECT_EQ(frame.convertToFormat(QImage::Format_ARGB32),
              canvas().render().convertToFormat(QImage::Format_ARGB32));
    delete foreign;
}

// A card flying over a textured board covers most of what it dirties, so the layer below is not
// copied there; whatever makes the card no longer cover (fading, a see-through picture, a hole, a
// dissolve) must bring the copy back, and every frame equals a whole render.
TEST_F(DrawCanvas, FlyingOpaqueCardsSkipTheCopyOnlyWhereTheyCover) {
    QImage stripes(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, qRgb((x * 5) % 256, (y * 3) % 256, 90));
    auto* board = add<Sprite>(root(), QStringLiteral("Board"), engine::Picture::from_image(stripes));
    board->set_centered(false);
    auto* card = add<Sprite>(root(), QStringLiteral("Card"), solid(QColor(230, 200, 40), QSizeF(200, 280)));
    QImage ring_img(200, 280, QImage::Format_ARGB32_Premultiplied);
    ring_img.fill(QColor(40, 160, 90));
    for (int y = 120; y < 160; ++y)
        for (int x = 80; x < 120; ++x) ring_img.setPixel(x, y, 0);
    const auto ring = engine::Picture::from_image(ring_img);
    QImage frame;
    const auto fly = [&](const char* what) -> qsizetype {
        qsizetype least = -1;
        for (int step = 0; step < 4; ++step) {
            card->set_position(QPointF(350 + step * 4.0, 300 + (step % 3)));
            card->set_rotation_degrees(10 + step * 3.0);
            advance(1.0 / 60);
            canvas().render_changes(frame);
            EXPECT_EQ(frame.convertToFormat(QImage::Format_ARGB32),
                      canvas().render().convertToFormat(QImage::Format_ARGB32))
                << what << ", frame " << step;
            least = least < 0 ? canvas().copied_pixels() : std::min(least, canvas().copied_pixels());
        }
        return least;
    };
    const qsizetype covered = fly("opaque");
    ASSERT_GT(covered, 0);
    card->set_modulate(QColor(255, 255, 255, 128));
    const qsizetype faded = fly("faded");
    card->set_modulate(Qt::white);
    card->set_self_modulate(QColor(255, 255, 255, 128));
    const qsizetype self_faded = fly("self faded");
    card->set_self_modulate(Qt::white);
    card->set_texture(ring);
    const qsizetype holed = fly("with a hole");
    card->set_texture(solid(QColor(230, 200, 40), QSizeF(200, 280)));
    auto burn = engine::Material::make(QStringLiteral("burn_dissolve"));
    burn->set_time(0.5);
    card->set_material(burn);
    const qsizetype burning = fly("burning");
    card->set_material(nullptr);
    // What is copied also depends on where the card was before the flight (its stain).
    EXPECT_NEAR(double(fly("opaque again")), double(covered), covered * 0.05);
    // The same flight copies the whole rectangle it dirties when the card does not cover; covering,
    // it skips most of the card's 200 x 280.
    for (qsizetype seen : {self_faded, holed, burning}) EXPECT_EQ(seen, faded);
    EXPECT_LT(covered, faded - 35000);
}

// Where only live items change, the frame is copied back from the layer only where they painted:
// translucent items that rest among the live ones, hide, come back or go must leave no trace and
// never be blended twice; every frame equals a whole render.
TEST_F(DrawCanvas, LiveItemsLeaveNoStainsWhereTheyWere) {
    QImage stripes(600, 400, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, 60));
    add<Sprite>(root(), QStringLiteral("Board"), engine::Picture::from_image(stripes))->set_centered(false);
    std::vector<Sprite*> cards;
    for (int i = 0; i < 3; ++i) {
        auto* c = add<Sprite>(root(), QStringLiteral("C%1").arg(i),
                              solid(QColor::fromHsv(i * 100, 200, 230), QSizeF(120, 160)));
        c->set_modulate(QColor(255, 255, 255, i == 0 ? 255 : 140));
        cards.push_back(c);
    }
    // Keeps something changing every frame, far from the cards.
    auto* ticker = square(root(), QStringLiteral("Ticker"), Qt::white, QPointF(560, 370), QSizeF(20, 20));
    QImage frame;
    for (int step = 0; step < 16; ++step) {
        ticker->set_position(QPointF(560 + step % 3, 370));
        for (size_t i = 0; i < cards.size(); ++i) {
            Sprite* c = cards[i];
            if (!c) continue;
            // The second card stops after a few frames but stays live, with nothing near it for a
            // while; the others fly across it, and the third comes back over it.
            if (i == 1 && step > 4) continue;
            const double back = i == 2 && step >= 13 ? -200.0 : 0.0;
            c->set_position(QPointF(150 + step * 23.0 + i * 40 + back, 120 + i * 60 + (step % 4) * 9));
            c->set_rotation_degrees(step * 11.0 + i * 30);
        }
        if (step == 8) cards[2]->hide();
        if (step == 13) cards[2]->show();
        if (step == 10) {
            cards[0]->queue_free();
            cards[0] = nullptr;
        }
        advance(1.0 / 60);
        canvas().render_changes(frame);
        ASSERT_EQ(frame.convertToFormat(QImage::Format_ARGB32),
                  canvas().render().convertToFormat(QImage::Format_ARGB32))
            << "frame " << step;
    }
}

// A picture that just scaled to one of the cache levels and slides on is copied at whole pixels:
// the same pixels as once it has rested there.
TEST_F(DrawCanvas, ASlidingPictureAtALevelIsDrawnAsWhenStill) {
    QImage stripes(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixel(x, y, qRgb((x * 9) % 256, (y * 4) % 256, 120));
    auto* card = add<Sprite>(root(), QStringLiteral("Card"), engine::Picture::from_image(stripes));
    card->set_centered(false);
    const double level = engine::Picture::LEVELS.front();
    card->set_scale(QPointF(level * 1.1, level * 1.1));
    advance(1.0 / 60);
    render();
    card->set_scale(QPointF(level, level));
    card->set_position(QPointF(100.4, 80.7));
    advance(1.0 / 60);
    ASSERT_TRUE(card->is_turning());
    const QImage sliding = render();
    advance(0.5);
    ASSERT_FALSE(card->is_turning());
    EXPECT_EQ(sliding, render());
}

}  // namespace
