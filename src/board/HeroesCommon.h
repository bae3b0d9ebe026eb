#pragma once
// Small helpers the hero panel, its tabs, the hero slot and the stat boxes share.
#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include "engine/Node.h"

namespace core {
class Global;
}
namespace heroes {
class Hero;
}
namespace engine {
class Label;
class Sprite;
class CanvasItem;
}  // namespace engine

namespace board {

core::Global* global_of(const engine::Node* node);
QList<heroes::Hero*> party_of(const core::Global* g);
heroes::Hero* active_of(const core::Global* g);
QVariant node_arg(engine::Node* n);
// A field that holds a flag or a node or a text: anything but false, null, 0 and "".
bool truthy(const QVariant& v);
// Whether a credit list (of a card or token lying on a slain monster) names hero `num`.
bool credits(const QVariantList& heroes, int num);

// Asks the party to make hero `num` the active one, through the party's own method when the run
// has it; without one the panel only records the choice and refreshes the widgets.
void request_active_hero(core::Global* g, int num);
// Whether the party would let hero `num` become active now: the party's own rule when the run has
// one, else the active hero must have no die and no damage waiting.
bool hero_select_allowed(core::Global* g, int num);
// Hero `h` waits on a die of its own or on a damage token.
bool has_pending(const heroes::Hero* h);

// The living heroes standing in the same map room as `h` (none without a room but `h` itself).
bool same_room(const heroes::Hero* a, const heroes::Hero* b);
QList<heroes::Hero*> heroes_in_group(const core::Global* g, const heroes::Hero* h);
QList<heroes::Hero*> heroes_in_maproom(const core::Global* g, const heroes::Hero* h);

// A non-modal parchment with `text` 101 units below `at`, under `owner`.
engine::Node* open_text_popup(engine::Node* owner, const QString& text, const QPointF& at,
                              double width = 600);

// The look of the panel's figures.
engine::Label* make_figure_label(engine::Node* parent, const QString& name, const QRectF& rect, int px);
engine::Sprite* make_picture(engine::Node* parent, const QString& name, const QString& art,
                             const QPointF& at = {});

constexpr double BELOW_POINTER = 101;
const QColor FIGURE_COLOUR(0xe8, 0xd9, 0xb5);
const QColor FIGURE_OUTLINE(0x14, 0x11, 0x0f);

}  // namespace board
