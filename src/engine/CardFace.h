#pragma once
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace engine {

class Picture;

// A card's face composed from its art: a frame SVG whose invisible slot_* rectangles say where the
// title, illustration, kind icon, stat badges and rules text go. The layout (fonts fitted to their
// slots, rules wrapped) is done once; the result is a picture, so each scale level is rendered
// once into the picture cache and drawn like any other art. It knows nothing of the game's rules:
// it draws what it is given.
class CardFace {
public:
    enum class Stat { Health, Armour, Damage, Value };
    static constexpr int STAT_COUNT = 4;

    struct Description {
        QString frame;  // frame SVG, e.g. "assets/art/cards/frames/monster.svg"
        QString title;
        QString art;    // illustration; empty: the frame's own dimmed emblem shows
        QString icon;   // drawn over the frame's medallion; empty: the frame's own icon
        QString rules;  // wrapped and shrunk to fit the rules slot
        std::array<std::optional<int>, STAT_COUNT> stats{};  // a badge and number for each set stat
    };

    // Text laid out for one slot, in the frame's units.
    struct TextBlock {
        QRectF slot;
        QPainterPath path;  // the glyph outlines
        double font_size = 0;
        double outline = 0;  // pen width of the outline drawn around `path`
        // Where ink reaches: the glyphs and their outline.
        QRectF ink() const;
    };

    explicit CardFace(Description description);
    ~CardFace();
    CardFace(const CardFace&) = delete;
    CardFace& operator=(const CardFace&) = delete;

    const Description& description() const { return description_; }
    QSizeF size() const;
    const TextBlock& title() const;
    const TextBlock& rules() const;
    const TextBlock& stat(Stat s) const;
    // A slot of the frame ("slot_title", ...); empty when the frame has none.
    QRectF slot(const QString& id) const;

    // The composed face as a picture (the same one on every call).
    std::shared_ptr<Picture> picture() const;
    // Shorthand: compose and return the picture.
    static std::shared_ptr<Picture> make(const Description& description);

    static const char* slot_name(Stat s);
    static QString badge_path(Stat s);

private:
    struct Layout;
    Description description_;
    std::shared_ptr<Layout> layout_;
    mutable std::shared_ptr<Picture> picture_;
};

}  // namespace engine
