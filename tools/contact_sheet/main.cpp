// contact_sheet FOLDER OUT.png [--scale S] [--width PX]   every SVG under FOLDER, names beneath
// contact_sheet --dice OUT.png [--size PX]                 every face of both dice, and a turn
// contact_sheet --cards OUT.png [--scale S]                every frame composed into a card face
#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <algorithm>
#include <cmath>

#include "engine/CardFace.h"
#include "engine/DemoScene.h"
#include "engine/DieRenderer.h"
#include "engine/Picture.h"

namespace {

const QColor BACKGROUND(0x2a, 0x24, 0x20);
const QColor LABEL(0xe8, 0xd9, 0xb5);

struct Cell {
    QString label;
    QImage image;
};

QImage compose(const std::vector<Cell>& cells, int sheet_width) {
    const int gap = 12, label_h = 18;
    // Shelf packing: left to right, a new row when the next picture would not fit.
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = gap, y = gap, row_h = 0, width = 0;
    for (const Cell& c : cells) {
        const int w = std::max(int(c.image.width() / c.image.devicePixelRatio()), 60);
        const int h = int(c.image.height() / c.image.devicePixelRatio()) + label_h;
        if (x > gap && x + w + gap > sheet_width) {
            x = gap;
            y += row_h + gap;
            row_h = 0;
        }
        places.push_back({x, y});
        x += w + gap;
        row_h = std::max(row_h, h);
        width = std::max(width, x);
    }
    QImage sheet(std::max(width, 100), y + row_h + gap, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(BACKGROUND);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(LABEL);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        const QSizeF logical = QSizeF(c.image.size()) / c.image.devicePixelRatio();
        p.drawImage(QRectF(QPointF(places[i].x, places[i].y), logical), c.image);
        const QRectF text(places[i].x - gap / 2, places[i].y + logical.height() + 2,
                          std::max(logical.width(), 60.0) + gap, label_h);
        p.drawText(text, Qt::AlignHCenter | Qt::AlignTop,
                   p.fontMetrics().elidedText(c.label, Qt::ElideMiddle, int(text.width())));
    }
    return sheet;
}

std::vector<Cell> svg_cells(const QString& folder, double scale) {
    std::vector<Cell> cells;
    QStringList files;
    const QDir root(QFileInfo(folder).absoluteFilePath());
    QDirIterator it(root.path(), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    for (const QString& f : files) {
        QSvgRenderer svg(f);
        const QString name = root.relativeFilePath(f);
        if (!svg.isValid()) {
            QTextStream(stderr) << "contact_sheet: cannot read " << f << "\n";
            continue;
        }
        const QSize size = (QSizeF(svg.defaultSize()) * scale).toSize().expandedTo(QSize(1, 1));
        QImage img(size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        svg.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
        p.end();
        cells.push_back({name, img});
    }
    return cells;
}

std::vector<Cell> dice_cells(int px) {
    std::vector<Cell> cells;
    for (engine::DieKind kind : {engine::DieKind::D6, engine::DieKind::D10}) {
        const engine::DieRenderer die(kind);
        const QString name = kind == engine::DieKind::D6 ? QStringLiteral("d6") : QStringLiteral("d10");
        for (int f = 1; f <= die.face_count(); ++f)
            cells.push_back({QStringLiteral("%1 face %2").arg(name).arg(f),
                             die.render_image(QSize(px, px), 1.0, die.pose_for_face(f))});
        // Halfway between two faces and a spun pose, as a tween passes through them.
        const QQuaternion mid = QQuaternion::slerp(die.pose_for_face(1), die.pose_for_face(2), 0.5f);
        cells.push_back({name + QStringLiteral(" turning"), die.render_image(QSize(px, px), 1.0, mid)});
        const QQuaternion spun = QQuaternion::fromAxisAndAngle(0, 0, 1, 35) * die.pose_for_face(3);
        cells.push_back({name + QStringLiteral(" 3 spun"), die.render_image(QSize(px, px), 1.0, spun)});
        cells.push_back({name + QStringLiteral(" small"),
                         die.render_image(QSize(px / 3, px / 3), 1.0,
                                          die.pose_for_face(kind == engine::DieKind::D6 ? 6 : 9))});
    }
    return cells;
}

// Every frame filled as the game fills it: long and short titles, with and without badges and art.
std::vector<Cell> card_cells(double scale) {
    using engine::CardFace;
    std::vector<Cell> cells;
    const QString frames = QStringLiteral("assets/art/cards/frames/");
    auto add = [&](const QString& label, const CardFace::Description& d) {
        const auto pic = CardFace::make(d);
        cells.push_back({label, pic->image(scale)});
    };
    for (int i = 0; i < 7; ++i)
        cells.push_back(
            {QStringLiteral("demo loot %1").arg(i), engine::DemoScene::loot_card(i)->image(scale)});
    cells.push_back({QStringLiteral("demo monster"), engine::DemoScene::monster_card()->image(scale)});
    CardFace::Description d;
    d.frame = frames + QStringLiteral("boss.svg");
    d.title = QStringLiteral("The Drowned King, Lord of the Lower Vaults");
    d.rules = QStringLiteral(
        "Fights every hero at once. Each round he wins, the losing hero discards a loot card of their "
        "choice; when he falls, every hero draws two loot cards and the dungeon shakes.");
    d.stats = {14, 3, 5, 10};
    add(QStringLiteral("boss, long text"), d);
    d = {};
    d.frame = frames + QStringLiteral("loot_cursed.svg");
    d.title = QStringLiteral("Hex");
    d.rules = QStringLiteral("-1 to every test.");
    add(QStringLiteral("cursed, no badge"), d);
    d = {};
    d.frame = frames + QStringLiteral("loot_legendary.svg");
    d.title = QStringLiteral("Crown of Embers");
    d.rules = QStringLiteral("Once per dungeon: every hero restores 2 health.");
    d.stats[3] = 12;
    d.icon = QStringLiteral("assets/art/common/icons/legendary.svg");
    add(QStringLiteral("legendary"), d);
    d = {};
    d.frame = frames + QStringLiteral("map.svg");
    d.title = QStringLiteral("Map of the Sunken Halls");
    d.rules = QStringLiteral("Look at the next three rooms and put them back in any order.");
    d.art = QStringLiteral("assets/art/common/icons/map.svg");
    add(QStringLiteral("map, icon as art"), d);
    for (int c = 0; c < 7; ++c)
        cells.push_back({QStringLiteral("room %1").arg(c), engine::DemoScene::room_card(c)->image(scale)});
    d = {};
    d.frame = QStringLiteral("assets/art/cards/frames/no_such_frame.svg");
    d.title = QStringLiteral("Missing Frame");
    add(QStringLiteral("missing frame"), d);
    return cells;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Renders art into one PNG grid."));
    cli.addHelpOption();
    QCommandLineOption dice(QStringLiteral("dice"), QStringLiteral("Render the dice instead of a folder."));
    QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("Scale of each SVG."),
                             QStringLiteral("S"), QStringLiteral("0.5"));
    QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Sheet width in pixels."),
                             QStringLiteral("PX"), QStringLiteral("2400"));
    QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Die size in pixels."),
                            QStringLiteral("PX"), QStringLiteral("200"));
    QCommandLineOption cards(QStringLiteral("cards"),
                             QStringLiteral("Render composed card faces instead of a folder."));
    cli.addOptions({dice, cards, scale, width, size});
    cli.addPositionalArgument(QStringLiteral("folder"),
                              QStringLiteral("Folder of SVG files (not with --dice)."));
    cli.addPositionalArgument(QStringLiteral("out"), QStringLiteral("PNG file to write."));
    cli.process(app);
    const QStringList args = cli.positionalArguments();
    const bool dice_mode = cli.isSet(dice), cards_mode = cli.isSet(cards);
    if (args.size() != (dice_mode || cards_mode ? 1 : 2)) cli.showHelp(2);

    const double s = std::clamp(cli.value(scale).toDouble(), 0.01, 4.0);
    const std::vector<Cell> cells = dice_mode    ? dice_cells(std::clamp(cli.value(size).toInt(), 16, 1024))
                                    : cards_mode ? card_cells(s)
                                                 : svg_cells(args[0], s);
    if (cells.empty()) {
        QTextStream(stderr) << "contact_sheet: nothing to draw\n";
        return 1;
    }
    const QImage sheet = compose(cells, std::clamp(cli.value(width).toInt(), 200, 16000));
    if (!sheet.save(args.back())) {
        QTextStream(stderr) << "contact_sheet: cannot write " << args.back() << "\n";
        return 1;
    }
    QTextStream(stdout) << "contact_sheet: " << cells.size() << " pictures -> " << args.back() << "\n";
    return 0;
}
