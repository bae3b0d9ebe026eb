// The global object's part in fights: drawing monsters into them and opening the combat screen.
#include <algorithm>

#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/CanvasItem.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "heroes/Combat.h"

namespace core {

namespace {
constexpr int TOP_MONSTER_LEVEL = 5;
// Where a fight opens when the board gives no place of its own.
const QPointF DEFAULT_COMBAT_POS(320, 130);
// The hint stands centred over the screen's middle.
const QSizeF COMBAT_HINT_BOX(850, 250);
}  // namespace

engine::Node* Global::draw_monster(engine::Node* combat_node, int mod) {
    auto* combat = qobject_cast<heroes::Combat*>(combat_node);
    auto* game = qobject_cast<Game*>(get_game());
    if (!combat || !game) return nullptr;
    // A negative mod counts as 0, and the start is capped at the top level: dungeon_level 4 with
    // mod 3 starts at 5, not 7, so the loop below runs at least once for it.
    int level = std::min(dungeon_level + std::max(mod, 0), TOP_MONSTER_LEVEL);
    engine::Node* monster = nullptr;
    // The increment also runs after a hit, so on exit level is one past the deck that gave the
    // monster.
    for (; level <= TOP_MONSTER_LEVEL && !monster; ++level)
        if (Deck* deck = game->monster_deck(level)) monster = deck->top_card();
    if (monster) combat->add_monster(monster);
    return monster;
}

engine::Node* Global::new_combat() {
    engine::Node* root = get_tree() ? get_tree()->root() : nullptr;
    auto* board = root ? qobject_cast<engine::CanvasItem*>(root->get_node_or_null(QStringLiteral("GameBoard"))) : nullptr;
    if (!board) return nullptr;
    auto* combat = qobject_cast<heroes::Combat*>(engine::SceneRegistry::instance(QStringLiteral("Global/GUI/Combat")));
    if (!combat) {
        engine::Log::error(QStringLiteral("new_combat: the scene Global/GUI/Combat could not be made"));
        return nullptr;
    }
    // The combat must be a child of the board before move_child can place it among its siblings.
    board->add_child(combat);
    QPointF pos = DEFAULT_COMBAT_POS;
    const QVariant board_pos = board->property("combatPos");
    if (engine::Node* marker = board->get_node_or_null(QStringLiteral("CombatPos"))) {
        // A marker at index 3 puts the combat at 4, ahead of the siblings that followed the
        // marker.
        board->move_child(combat, marker->get_index() + 1);
        if (auto* item = qobject_cast<engine::CanvasItem*>(marker)) pos = item->get_position();
    }
    // The board's own property wins over the marker, and the marker over the default.
    if (board_pos.isValid() && board_pos.canConvert<QPointF>()) pos = board_pos.toPointF();
    combat->set_position(pos);
    // This is the one-argument signal, not a recursive call; listeners get the combat already in
    // the board and positioned.
    emit new_combat(combat);

    const QString text = do_hint(QStringLiteral("Combat"));
    if (!text.isEmpty()) {
        const QSizeF scaled(combat->get_size().width() * combat->get_scale().x(),
                            combat->get_size().height() * combat->get_scale().y());
        // Half the size difference centres the box on the combat: a scaled size of 1000x600 gives
        // an offset of (75, 175), and a combat smaller than the box gives a negative one.
        const QPointF at = combat->get_global_position() +
                           QPointF(scaled.width() - COMBAT_HINT_BOX.width(), scaled.height() - COMBAT_HINT_BOX.height()) / 2;
        scroll_popup(text, at, this, true, COMBAT_HINT_WIDTH);
    }
    return combat;
}

}  // namespace core
