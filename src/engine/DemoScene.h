#pragma once
#include <QColor>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <memory>

namespace engine {

class CanvasItem;
class Node;
class Picture;

// A scene that shows every drawing kind: cards (plain, burning, grey, turning, flying along a
// path), a button, a popup with text, a tooltip, a light, particles, both dice, a scrolling list,
// a row of cards, a slider, a check box, a progress bar and a sub-viewport. Tests, the benchmark
// and tools/screenshot use it.
//
// It can be played with through the input dispatcher: the hand's cards and the three large ones
// are carried with the mouse or a finger and come to rest on the altar (an Area on DROP_LAYER,
// which lights up while a card is over it); the buttons, the check box and the slider answer, and
// the altar's Status label says what happened last.
class DemoScene {
public:
    static constexpr double CARD_W = 250, CARD_H = 350;
    static constexpr uint32_t DROP_LAYER = 1u << 4;
    static constexpr QRectF ALTAR_RECT{1200, 905, 400, 130};
    // Where a card dropped on the altar comes to rest (its centre), beside the status line.
    static constexpr QPointF ALTAR_SLOT{1520, 970};
    // Builds the scene under `parent` and returns its root.
    static CanvasItem* build(Node* parent);
    // A simple card face: frame, title band, a kind mark, stat badges (SVG made here).
    static std::shared_ptr<Picture> card_face(const QString& title, const QString& kind, const QColor& accent,
                                              int shape);
    // A card back in a room colour with its shape mark.
    static std::shared_ptr<Picture> card_back(const QColor& colour, int shape);
    static std::shared_ptr<Picture> board_texture();
    static std::shared_ptr<Picture> parchment_texture();

private:
    // The drop target, the status line, and the hooks that let the scene be played with.
    static void add_play(CanvasItem* root);
};

}  // namespace engine
