#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include "support/World.h"

using testing_support::World;

namespace {

const QString ART_DIR = QStringLiteral(GLOAM_SOURCE_DATA_DIR "/assets/art");

// The README's table: file -> pixel size. The rules compute with these sizes, so the files must keep them.
QMap<QString, QSize> readme_sizes() {
    QMap<QString, QSize> sizes;
    QFile f(ART_DIR + QStringLiteral("/README.md"));
    if (!f.open(QIODevice::ReadOnly)) return sizes;
    const QRegularExpression row(QStringLiteral(R"(^\| `([^`]+\.svg)` \| (\d+)x(\d+) \|)"));
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        const auto m = row.match(line);
        if (m.hasMatch()) sizes.insert(m.captured(1), QSize(m.captured(2).toInt(), m.captured(3).toInt()));
    }
    return sizes;
}

QStringList svg_files() {
    QStringList files;
    QDirIterator it(ART_DIR, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(ART_DIR).relativeFilePath(it.next());
    files.sort();
    return files;
}

QImage render(QSvgRenderer& svg, double scale) {
    QImage img((QSizeF(svg.defaultSize()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    svg.render(&p);
    return img;
}

class Art : public World {};

// Every file loads cleanly (a feature the renderer lacks logs a line, which fails the test), has
// its README row and keeps that row's pixel size, and draws something.
TEST_F(Art, EverySvgLoadsAtItsListedSize) {
    const QMap<QString, QSize> sizes = readme_sizes();
    const QStringList files = svg_files();
    ASSERT_GE(files.size(), 60);
    for (const QString& rel : files) {
        SCOPED_TRACE(rel.toStdString());
        QSvgRenderer svg(ART_DIR + '/' + rel);
        ASSERT_TRUE(svg.isValid());
        ASSERT_TRUE(sizes.contains(rel)) << "no README row";
        EXPECT_EQ(svg.defaultSize(), sizes.value(rel));
        const QImage img = render(svg, 0.25);
        int opaque = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) opaque += qAlpha(img.pixel(x, y)) > 200;
        EXPECT_GT(opaque, img.width() * img.height() / 20) << "draws almost nothing";
    }
    for (const QString& rel : sizes.keys())
        EXPECT_TRUE(files.contains(rel)) << "README lists a missing " << rel.toStdString();
}

// The engine fills frames through their named slots, so every frame has them, inside the card and
// in the anatomy's order: title band over the art window over the rules in the lower third.
TEST_F(Art, FramesHaveTheirSlotsInOrder) {
    int frames = 0;
    for (const QString& rel : svg_files()) {
        if (!rel.startsWith(QStringLiteral("cards/frames/"))) continue;
        ++frames;
        SCOPED_TRACE(rel.toStdString());
        QSvgRenderer svg(ART_DIR + '/' + rel);
        const QRectF card(QPointF(0, 0), QSizeF(svg.defaultSize()));
        for (const char* id : {"slot_title", "slot_icon", "slot_art", "slot_rules"}) {
            ASSERT_TRUE(svg.elementExists(QString::fromLatin1(id))) << id;
            const QRectF r = svg.boundsOnElement(QString::fromLatin1(id));
            EXPECT_FALSE(r.isEmpty()) << id;
            EXPECT_TRUE(card.contains(r)) << id;
        }
        const QRectF title = svg.boundsOnElement(QStringLiteral("slot_title"));
        const QRectF art = svg.boundsOnElement(QStringLiteral("slot_art"));
        const QRectF rules = svg.boundsOnElement(QStringLiteral("slot_rules"));
        EXPECT_LE(title.bottom(), art.top());
        EXPECT_LE(art.bottom(), rules.top());
        EXPECT_GE(rules.top(), card.height() * 2 / 3);
        if (svg.defaultSize() == QSize(600, 825)) {
            QRectF previous;
            for (const char* id : {"slot_health", "slot_armour", "slot_damage", "slot_value"}) {
                ASSERT_TRUE(svg.elementExists(QString::fromLatin1(id))) << id;
                const QRectF r = svg.boundsOnElement(QString::fromLatin1(id));
                EXPECT_TRUE(card.contains(r)) << id;
                EXPECT_FALSE(r.intersects(previous)) << id << " overlaps its neighbour";
                EXPECT_FALSE(r.intersects(rules)) << id << " covers the rules";
                previous = r;
            }
        }
    }
    EXPECT_EQ(frames, 7 + 2 + 3 + 7);  // loot kinds, cursed and legendary, monster, boss, map, room colours
}

// A cursor's hot spot is where it points: the pixel at the hot spot is part of the drawing, and the
// cursor's drawing lies below and to the right of it.
TEST_F(Art, CursorsPointAtTheirHotSpots) {
    struct Case {
        const char* file;
        QPoint hot;
    };
    for (const Case& c :
         {Case{"ui/cursors/gauntlet01.svg", {8, 8}}, Case{"ui/cursors/gauntlet02.svg", {8, 8}},
          Case{"ui/cursors/sword01.svg", {25, 25}}}) {
        SCOPED_TRACE(c.file);
        QSvgRenderer svg(ART_DIR + '/' + QString::fromLatin1(c.file));
        const QImage img = render(svg, 1.0);
        EXPECT_GT(qAlpha(img.pixel(c.hot + QPoint(2, 2))), 128);
        for (int y = 0; y < c.hot.y() - 4; ++y)
            for (int x = 0; x < c.hot.x() - 4; ++x) ASSERT_LT(qAlpha(img.pixel(x, y)), 40) << x << "," << y;
    }
}

}  // namespace
