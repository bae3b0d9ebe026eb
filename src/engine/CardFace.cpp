#include "engine/CardFace.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPathStroker>
#include <QSvgRenderer>
#include <QTextLayout>
#include <cmath>
#include <mutex>

#include "engine/Log.h"
#include "engine/Picture.h"

namespace engine {
namespace {

const QColor INK(0x2b, 0x1d, 0x12);
const QColor PARCHMENT(0xf3, 0xe9, 0xcc);
const QColor DARK(0x14, 0x11, 0x0f);
const QColor NUMBER(0xf6, 0xee, 0xd6);

// The portrait anatomy, for a frame that cannot be read: the title still has somewhere to go.
const QSizeF DEFAULT_SIZE(600, 825);
const QRectF DEFAULT_TITLE(60, 54, 480, 48);
const QRectF DEFAULT_ART(44, 130, 512, 390);
const QRectF DEFAULT_RULES(76, 586, 448, 178);

// Frames by path, read once; a file that cannot be read is logged once and kept as null.
std::shared_ptr<QSvgRenderer> svg(const QString& path) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    if (path.isEmpty()) return nullptr;
    if (auto it = cache.find(path); it != cache.end()) return it.value();
    const QString file = Picture::resolve_path(path);
    // A missing file is not handed to the renderer, which would add a line of its own.
    auto r = QFileInfo::exists(file) ? std::make_shared<QSvgRenderer>(file) : nullptr;
    if (!r || !r->isValid() || r->defaultSize().isEmpty()) {
        Log::error(QStringLiteral("Can't load the card frame '%1'").arg(file));
        r.reset();
    }
    cache.insert(path, r);
    return r;
}

QRectF element_rect(const QSvgRenderer& r, const QString& id, const QSizeF& size) {
    if (!r.elementExists(id)) return {};
    const QRectF box = r.viewBoxF().isEmpty() ? QRectF(QPointF(), QSizeF(r.defaultSize())) : r.viewBoxF();
    const QRectF local = r.transformForElement(id).mapRect(r.boundsOnElement(id));
    // From the view box to the picture's units (the same for the frames made here).
    const double kx = size.width() / box.width(), ky = size.height() / box.height();
    return QRectF((local.x() - box.x()) * kx, (local.y() - box.y()) * ky, local.width() * kx,
                  local.height() * ky);
}

// Glyph outlines are made at a reference size and scaled: pixel sizes are whole numbers in Qt, a
// fitted size is not.
constexpr int REF_PX = 100;

QFont garamond(bool bold) {
    QFont f(QStringLiteral("EB Garamond"));
    f.setPixelSize(REF_PX);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

QFont numbers() {
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(REF_PX);
    f.setWeight(QFont::Bold);
    f.setStretch(QFont::Condensed);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Glyph outlines at the reference size, kept by font and text: turning text into outlines is the
// dearest step of a face, and titles, numbers and rules lines repeat across cards and fitting tries.
QPainterPath reference_path(const QFont& font, const QString& text) {
    static std::mutex mutex;
    static QHash<QString, QPainterPath> paths;
    const QString key =
        QStringLiteral("%1|%2|%3\n").arg(font.key()).arg(int(font.hintingPreference())).arg(font.kerning()) +
        text;
    const std::lock_guard lock(mutex);
    if (auto it = paths.constFind(key); it != paths.constEnd()) return it.value();
    QPainterPath path;
    path.addText(0, 0, font, text);
    paths.insert(key, path);
    return path;
}

QPainterPath text_path(const QFont& font, double px, double x, double baseline, const QString& text) {
    const double k = px / REF_PX;
    return QTransform(k, 0, 0, k, x, baseline).map(reference_path(font, text));
}

// Fits one line of text into `slot`: the largest size whose glyphs and outline fit, centred on the
// slot; below the smallest size the line is narrowed instead.
CardFace::TextBlock fit_line(const QString& text, const QRectF& slot, double max_ratio, double outline_ratio,
                             bool number_font) {
    CardFace::TextBlock b;
    b.slot = slot;
    if (text.isEmpty() || slot.isEmpty()) return b;
    const double min_px = slot.height() * 0.35;
    for (double px = slot.height() * max_ratio;; px *= 0.95) {
        const QFont font = number_font ? numbers() : garamond(true);
        QPainterPath path = text_path(font, px, 0, 0, text);
        const double outline = std::max(1.0, px * outline_ratio);
        QRectF ink = path.boundingRect().adjusted(-outline / 2, -outline / 2, outline / 2, outline / 2);
        const QFontMetricsF fm(font);
        // Centre on the cap height so that descenders do not push the line up.
        const double cap = fm.capHeight() * px / REF_PX;
        double squeeze = 1.0;
        if (ink.width() > slot.width() && px > min_px) continue;
        // The outline keeps its width: only the glyphs narrow.
        if (ink.width() > slot.width()) squeeze = (slot.width() - outline) / (ink.width() - outline);
        QTransform t;
        t.translate(slot.center().x() - ink.center().x() * squeeze, slot.center().y() + cap / 2);
        t.scale(squeeze, 1.0);
        path = t.map(path);
        // Never above or below the slot, whatever the font's metrics say.
        ink = path.boundingRect().adjusted(-outline / 2, -outline / 2, outline / 2, outline / 2);
        if (ink.height() > slot.height() && px > min_px) continue;
        double dy = 0;
        if (ink.top() < slot.top()) dy = slot.top() - ink.top();
        if (ink.bottom() + dy > slot.bottom()) dy = slot.bottom() - ink.bottom();
        path.translate(0, dy);
        b.path = path;
        b.font_size = px;
        b.outline = outline;
        return b;
    }
}

// Lines are measured while a size is being fitted; outlines are made only for the one kept.
struct Wrapped {
    struct Line {
        QString text;
        double x = 0, baseline = 0;
    };
    std::vector<Line> parts;  // centred on x = 0, the first line's top at y = 0
    int lines = 0;
    double height = 0;
    bool fits = true;  // no word is wider than the width

    QPainterPath path(const QFont& font, double px) const {
        QPainterPath p;
        for (const Line& l : parts) p.addPath(text_path(font, px, l.x, l.baseline, l.text));
        return p;
    }
};

Wrapped wrap(const QString& text, const QFont& font, double px, double width) {
    Wrapped w;
    const QFontMetricsF fm(font);
    const double k = px / REF_PX;
    double y = 0;
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        QTextLayout layout(para, font);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width / k);
            if (line.naturalTextWidth() * k > width + 0.5) w.fits = false;
            const QString part = para.mid(line.textStart(), line.textLength()).trimmed();
            w.parts.push_back({part, -fm.horizontalAdvance(part) * k / 2, y + fm.ascent() * k});
            y += fm.lineSpacing() * k;
            ++w.lines;
        }
        layout.endLayout();
    }
    w.height = y - fm.leading() * k;
    return w;
}

// Wraps the rules text in `slot`, centred, at the largest size from `max_px` down that fits, with
// its lines balanced (as narrow as the same number of lines allows, so no word is left alone).
CardFace::TextBlock fit_rules(const QString& text, const QRectF& slot, double max_px) {
    CardFace::TextBlock b;
    b.slot = slot;
    if (text.trimmed().isEmpty() || slot.isEmpty()) return b;
    const double min_px = 8;
    const QFont font = garamond(false);
    for (double px = max_px;; px *= 0.94) {
        const bool last = px * 0.94 < min_px;
        const double outline = std::max(0.6, px * 0.06);
        const double width = slot.width() - outline;
        Wrapped w = wrap(text, font, px, width);
        if ((!w.fits || w.height + outline > slot.height()) && !last) continue;
        if (w.fits && w.lines > 1) {
            for (double narrower = width * 0.96; narrower > width * 0.4; narrower *= 0.96) {
                Wrapped n = wrap(text, font, px, narrower);
                if (n.lines != w.lines || !n.fits) break;
                w = std::move(n);
            }
        }
        QPainterPath path = w.path(font, px);
        path.translate(slot.center().x(), slot.center().y() - w.height / 2);
        // The smallest size still too big is narrowed and flattened into the slot rather than cut.
        QRectF ink = path.boundingRect().adjusted(-outline / 2, -outline / 2, outline / 2, outline / 2);
        if (!slot.contains(ink)) {
            const double k = std::min({1.0, slot.width() / ink.width(), slot.height() / ink.height()});
            QTransform t;
            t.translate(slot.center().x(), slot.center().y());
            t.scale(k, k);
            t.translate(-ink.center().x(), -ink.center().y());
            path = t.map(path);
        }
        b.path = path;
        b.font_size = px;
        b.outline = outline;
        return b;
    }
}

void draw_text(QPainter& p, const CardFace::TextBlock& b, const QColor& fill, const QColor& outline) {
    if (b.path.isEmpty()) return;
    p.setPen(QPen(outline, b.outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(b.path);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(b.path);
}

// Draws a picture into `box` keeping its aspect ratio, through the picture cache at the painter's scale.
void draw_fitted(QPainter& p, const std::shared_ptr<Picture>& pic, const QRectF& box) {
    if (!pic || pic->is_null() || box.isEmpty()) return;
    const QSizeF s = pic->size().scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF dest(box.center() - QPointF(s.width() / 2, s.height() / 2), s);
    const double scale = std::sqrt(std::abs(p.transform().determinant())) * s.width() / pic->size().width();
    const QImage& img = pic->image(scale);
    if (!img.isNull()) p.drawImage(dest, img);
}

}  // namespace

QRectF CardFace::TextBlock::ink() const {
    if (path.isEmpty()) return {};
    return path.boundingRect().adjusted(-outline / 2, -outline / 2, outline / 2, outline / 2);
}

struct CardFace::Layout {
    std::shared_ptr<QSvgRenderer> frame;
    QSizeF size = DEFAULT_SIZE;
    QHash<QString, QRectF> slot_rects;
    std::array<std::shared_ptr<Picture>, STAT_COUNT> badges;
    std::shared_ptr<Picture> art, icon;
    // The text is fitted on first look (a face drawn or measured): many faces are made and never shown.
    Description description;
    std::once_flag text_once;
    TextBlock title, rules;
    std::array<TextBlock, STAT_COUNT> stats;

    QRectF slot(const char* id) const { return slot_rects.value(QLatin1String(id)); }
    void lay_out_text();
    const Layout& with_text() {
        std::call_once(text_once, [this] { lay_out_text(); });
        return *this;
    }
};

void CardFace::Layout::lay_out_text() {
    title = fit_line(description.title, slot("slot_title"), 0.82, 0.07, false);
    // Start at three lines to the slot (large enough to read at the board's scale) and shrink from there.
    const QRectF rules_slot = slot("slot_rules");
    rules = fit_rules(description.rules, rules_slot.adjusted(6, 4, -6, -4), rules_slot.height() / 3.6);
    for (int i = 0; i < STAT_COUNT; ++i) {
        const auto& value = description.stats[size_t(i)];
        const QRectF r = slot(slot_name(Stat(i)));
        if (!value || r.isEmpty()) continue;
        // The number sits in the badge's inner disc.
        const QRectF inner(r.center() - QPointF(r.width() * 0.33, r.height() * 0.28),
                           QSizeF(r.width() * 0.66, r.height() * 0.56));
        stats[size_t(i)] = fit_line(QString::number(*value), inner, 0.95, 0.16, true);
    }
}

const char* CardFace::slot_name(Stat s) {
    switch (s) {
        case Stat::Health:
            return "slot_health";
        case Stat::Armour:
            return "slot_armour";
        case Stat::Damage:
            return "slot_damage";
        case Stat::Value:
            return "slot_value";
    }
    return "";
}

QString CardFace::badge_path(Stat s) {
    static const char* names[] = {"health", "armour", "damage", "value"};
    return QStringLiteral("assets/art/common/badges/%1.svg").arg(QLatin1String(names[int(s)]));
}

CardFace::CardFace(Description d) : description_(std::move(d)), layout_(std::make_shared<Layout>()) {
    Layout& l = *layout_;
    l.frame = svg(description_.frame);
    if (l.frame) {
        // Slots are looked up once per frame: every card of a kind shares it.
        static QHash<const QSvgRenderer*, std::pair<QSizeF, QHash<QString, QRectF>>> frame_slots;
        auto it = frame_slots.find(l.frame.get());
        if (it == frame_slots.end()) {
            const QRectF box = l.frame->viewBoxF();
            const QSizeF size = box.isEmpty() ? QSizeF(l.frame->defaultSize()) : box.size();
            QHash<QString, QRectF> rects;
            for (const char* id : {"slot_title", "slot_icon", "slot_art", "slot_rules", "slot_health",
                                   "slot_armour", "slot_damage", "slot_value"}) {
                const QRectF r = element_rect(*l.frame, QLatin1String(id), size);
                if (!r.isEmpty()) rects.insert(QLatin1String(id), r);
            }
            it = frame_slots.insert(l.frame.get(), {size, rects});
        }
        l.size = it->first;
        l.slot_rects = it->second;
    } else {
        l.slot_rects.insert(QStringLiteral("slot_title"), DEFAULT_TITLE);
        l.slot_rects.insert(QStringLiteral("slot_art"), DEFAULT_ART);
        l.slot_rects.insert(QStringLiteral("slot_rules"), DEFAULT_RULES);
    }
    for (int i = 0; i < STAT_COUNT; ++i)
        if (description_.stats[size_t(i)] && !slot(QLatin1String(slot_name(Stat(i)))).isEmpty())
            l.badges[size_t(i)] = Picture::load(badge_path(Stat(i)));
    l.description = description_;
    if (!description_.art.isEmpty()) l.art = Picture::load(description_.art);
    if (!description_.icon.isEmpty()) l.icon = Picture::load(description_.icon);
}

CardFace::~CardFace() = default;

QSizeF CardFace::size() const {
    return layout_->size;
}
const CardFace::TextBlock& CardFace::title() const {
    return layout_->with_text().title;
}
const CardFace::TextBlock& CardFace::rules() const {
    return layout_->with_text().rules;
}
const CardFace::TextBlock& CardFace::stat(Stat s) const {
    return layout_->with_text().stats[size_t(s)];
}
QRectF CardFace::slot(const QString& id) const {
    return layout_->slot_rects.value(id);
}

std::shared_ptr<Picture> CardFace::picture() const {
    if (picture_) return picture_;
    std::shared_ptr<Layout> layout = layout_;
    picture_ = Picture::from_painter(
        layout->size,
        [layout](QPainter& p) {
            const Layout* l = &layout->with_text();
            const QRectF all(QPointF(), l->size);
            if (l->frame) {
                l->frame->render(&p, all);
            } else {
                // No frame: a plain card, so that the title still reads.
                p.setPen(QPen(DARK, 8));
                p.setBrush(QColor(0x3a, 0x31, 0x2b));
                p.drawRoundedRect(all.adjusted(4, 4, -4, -4), 28, 28);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0xe8, 0xd9, 0xb5));
                p.drawRoundedRect(l->slot_rects.value(QStringLiteral("slot_title")).adjusted(-12, -6, 12, 6),
                                  10, 10);
            }
            if (l->art) draw_fitted(p, l->art, l->slot_rects.value(QStringLiteral("slot_art")));
            if (l->icon) {
                const QRectF icon = l->slot_rects.value(QStringLiteral("slot_icon"));
                draw_fitted(p, l->icon,
                            icon.adjusted(icon.width() * 0.12, icon.height() * 0.12, -icon.width() * 0.12,
                                          -icon.height() * 0.12));
            }
            draw_text(p, l->title, INK, PARCHMENT);
            draw_text(p, l->rules, INK, QColor(0xf3, 0xe9, 0xcc, 140));
            for (int i = 0; i < STAT_COUNT; ++i) {
                if (!l->badges[size_t(i)]) continue;
                draw_fitted(p, l->badges[size_t(i)], l->slot_rects.value(QLatin1String(slot_name(Stat(i)))));
                draw_text(p, l->stats[size_t(i)], NUMBER, DARK);
            }
        },
        QStringLiteral("card %1").arg(description_.title));
    return picture_;
}

std::shared_ptr<Picture> CardFace::make(const Description& description) {
    // Cards that look the same share one face while any of them lives, and so its rendered levels.
    static QHash<QString, std::weak_ptr<Picture>> faces;
    QStringList parts{description.frame, description.title, description.art, description.icon,
                      description.rules};
    for (const auto& stat : description.stats) parts << (stat ? QString::number(*stat) : QString());
    const QString key = parts.join(QChar(0x1f));
    if (auto it = faces.find(key); it != faces.end())
        if (std::shared_ptr<Picture> shared = it->lock()) return shared;
    std::shared_ptr<Picture> p = CardFace(description).picture();
    faces.insert(key, p);
    return p;
}

}  // namespace engine
