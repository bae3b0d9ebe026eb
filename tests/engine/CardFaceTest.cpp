#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "engine/CardFace.h"
#include "engine/Picture.h"
#include "support/World.h"

using engine::CardFace;
using engine::Picture;
using testing_support::World;

namespace {

// A frame that draws nothing but has the portrait slots: whatever ink a face shows is its text.
const char* EMPTY_FRAME =
    "<svg xmlns='http://www.w3.org/2000/svg' width='600' height='825' viewBox='0 0 600 825'>"
    "<rect id='slot_title' x='146' y='54' width='396' height='48' fill='none' stroke='none'/>"
    "<rect id='slot_art' x='44' y='130' width='512' height='390' fill='none' stroke='none'/>"
    "<rect id='slot_rules' x='76' y='586' width='448' height='178' fill='none' stroke='none'/>"
    "<rect id='slot_damage' x='332' y='466' width='108' height='108' fill='none' stroke='none'/>"
    "</svg>";

const QString FRAMES = QStringLiteral("assets/art/cards/frames/");

// The bounding box of every pixel with any coverage.
QRect ink_of(const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y) {
        const auto* px = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(px[x]) > 8) r |= QRect(x, y, 1, 1);
    }
    return r;
}

QRectF scaled(const QRectF& r, double k) {
    return QRectF(r.topLeft() * k, r.size() * k);
}

class CardFaceTest : public World {
protected:
    QString empty_frame() {
        const QString path = dir.filePath(QStringLiteral("empty.svg"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(EMPTY_FRAME);
        return path;
    }
    QTemporaryDir dir;
};

// Short and long titles and rules land inside their slots at every cache level (and at a 2x screen),
// using the slot rather than shrinking to nothing; the picture is rendered once per level.
TEST_F(CardFaceTest, TextFitsItsSlotAtEveryCacheLevel) {
    struct Case {
        const char* title;
        const char* rules;
    };
    const Case cases[] = {
        {"Axe", ""},
        {"The Drowned King, Lord of the Lower Vaults and Warden of the Black Stair", ""},
        {"", "Drink it: restore 3 health."},
        {"",
         "Fights every hero at once. Each round he wins, the losing hero discards a loot card of "
         "their choice; when he falls, every hero draws two loot cards, the dungeon shakes and "
         "every room card left in the black deck is shuffled back under the stairs."},
        {"", "Unquestionablyunbreakableincantationsofthedeepestvault"},  // one word wider than the slot
    };
    const QString frame = empty_frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + c.rules);
        CardFace::Description d;
        d.frame = frame;
        d.title = QString::fromUtf8(c.title);
        d.rules = QString::fromUtf8(c.rules);
        const CardFace face(d);
        const bool title = !d.title.isEmpty();
        const CardFace::TextBlock& block = title ? face.title() : face.rules();
        const QRectF slot = face.slot(title ? QStringLiteral("slot_title") : QStringLiteral("slot_rules"));
        ASSERT_FALSE(block.path.isEmpty());
        EXPECT_TRUE(slot.contains(block.ink())) << block.ink().x() << "," << block.ink().y() << " "
                                                << block.ink().width() << "x" << block.ink().height();
        // The text uses its slot: a line fills its width or its height, a block most of one.
        EXPECT_GT(std::max(block.ink().width() / slot.width(), block.ink().height() / slot.height()), 0.5);
        const auto pic = face.picture();
        for (double dpr : {1.0, 2.0})
            for (double level : Picture::LEVELS) {
                const double k = level * dpr;
                const QRect ink = ink_of(pic->image(k));
                ASSERT_FALSE(ink.isEmpty()) << k;
                const int renders = pic->render_count();
                pic->image(k);
                EXPECT_EQ(pic->render_count(), renders);  // kept, not laid out or drawn again
                // Antialiasing may touch the pixel around the slot, nothing further.
                EXPECT_TRUE(scaled(slot, k).adjusted(-1.5, -1.5, 1.5, 1.5).contains(QRectF(ink))) << k;
            }
    }
    // The real frames: titles and rules inside the slots the art made for them.
    for (const char* f : {"monster.svg", "room_red.svg", "boss.svg", "loot_legendary.svg"}) {
        SCOPED_TRACE(f);
        CardFace::Description d;
        d.frame = FRAMES + QLatin1String(f);
        d.title = QStringLiteral("The Drowned King of the Lower Vaults");
        d.rules = QString::fromUtf8(cases[3].rules);
        d.stats = {14, 3, 5, 10};
        const CardFace face(d);
        EXPECT_TRUE(face.slot(QStringLiteral("slot_title")).contains(face.title().ink()));
        EXPECT_TRUE(face.slot(QStringLiteral("slot_rules")).contains(face.rules().ink()));
        EXPECT_GT(face.rules().font_size, 8.0);
    }
    EXPECT_TRUE(take_errors().isEmpty());
}

// A stat that is set gets its badge and number; one that is not leaves its slot as the frame drew it.
TEST_F(CardFaceTest, ABadgeOnlyForTheStatsGiven) {
    CardFace::Description plain;
    plain.frame = FRAMES + QStringLiteral("monster.svg");
    plain.title = QStringLiteral("Barrow Ghoul");
    CardFace::Description armed = plain;
    armed.stats[size_t(CardFace::Stat::Damage)] = 7;
    const CardFace without(plain), with(armed);
    EXPECT_TRUE(without.stat(CardFace::Stat::Damage).path.isEmpty());
    ASSERT_FALSE(with.stat(CardFace::Stat::Damage).path.isEmpty());
    EXPECT_TRUE(with.stat(CardFace::Stat::Health).path.isEmpty());
    const QRectF damage = with.slot(QStringLiteral("slot_damage"));
    EXPECT_TRUE(damage.contains(with.stat(CardFace::Stat::Damage).ink()));
    // Readable on the board: the figure is at least 10 px tall at 0.28.
    EXPECT_GE(with.stat(CardFace::Stat::Damage).ink().height() * 0.28, 10.0);

    const QImage a = without.picture()->image(1.0), b = with.picture()->image(1.0);
    ASSERT_EQ(a.size(), b.size());
    auto differing = [&](const QRectF& r) {
        int n = 0;
        for (int y = int(r.top()); y < int(r.bottom()); ++y)
            for (int x = int(r.left()); x < int(r.right()); ++x) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    EXPECT_GT(differing(damage), int(damage.width() * damage.height() / 4));
    EXPECT_EQ(differing(with.slot(QStringLiteral("slot_health"))), 0);
    EXPECT_EQ(differing(with.slot(QStringLiteral("slot_art")).adjusted(0, 0, 0, -60)), 0);
    EXPECT_TRUE(take_errors().isEmpty());
}

// A frame that cannot be read is one line in the log, however many cards use it, and the card still
// shows its title in dark ink on a light band.
TEST_F(CardFaceTest, AMissingFrameLogsOnceAndStillShowsTheTitle) {
    CardFace::Description d;
    d.frame = FRAMES + QStringLiteral("no_such_frame.svg");
    d.title = QStringLiteral("Lost Relic");
    d.stats[size_t(CardFace::Stat::Value)] = 3;  // no slot for it: nothing to draw, nothing to log
    const CardFace face(d);
    const QStringList errors = take_errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QLatin1String("no_such_frame.svg")));
    const CardFace again(d);
    EXPECT_TRUE(take_errors().isEmpty());

    const QRectF slot = face.slot(QStringLiteral("slot_title"));
    ASSERT_FALSE(slot.isEmpty());
    EXPECT_TRUE(slot.contains(face.title().ink()));
    const QImage img = face.picture()->image(1.0);
    ASSERT_FALSE(img.isNull());
    int dark = 0, light = 0;
    for (int y = int(slot.top()); y < int(slot.bottom()); ++y)
        for (int x = int(slot.left()); x < int(slot.right()); ++x) {
            const QColor c = img.pixelColor(x, y);
            dark += c.lightness() < 70 && c.alpha() == 255;
            light += c.lightness() > 180;
        }
    EXPECT_GT(dark, 200);    // the letters
    EXPECT_GT(light, 2000);  // the band they sit on
}

}  // namespace
