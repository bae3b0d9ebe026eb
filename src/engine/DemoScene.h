#pragma once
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
    // The scale cards lie on the board at.
    static constexpr double BOARD_SCALE = 0.28;
    static constexpr uint32_t DROP_LAYER = 1u << 4;
    static constexpr QRectF ALTAR_RECT{1200, 905, 400, 130};
    // Where a card dropped on the altar comes to rest (its centre), beside the status line.
    static constexpr QPointF ALTAR_SLOT{1520, 970};
    // Builds the scene under `parent` and returns its root.
    static CanvasItem* build(Node* parent);
    // The demo's composed cards (from the frames in assets/art/): loot of the seven kinds (`i`
    // modulo 7), a monster with its four stats, and a room card of one of the seven colours.
    static std::shared_ptr<Picture> loot_card(int i);
    static std::shared_ptr<Picture> monster_card();
    static std::shared_ptr<Picture> room_card(int colour);
    // The back of a room deck: red, yellow, white, green, blue, purple, black (modulo 7).
    static std::shared_ptr<Picture> room_back(int colour);
    // The board (1880x1040, stone under a rim) and a parchment panel for a NinePatch (margins 24).
    static std::shared_ptr<Picture> board_texture();
    static std::shared_ptr<Picture> parchment_texture();

private:
    // The drop target, the status line, and the hooks that let the scene be played with.
    static void add_play(CanvasItem* root);
};

}  // namespace engine
