/*
 * Lays candidate cards out in a centred grid, answers whether each may be used, and settles what
 * happens to the rest. `_ready` drops repeated titles, sizes the smoke through `grid_for` and
 * moves the cards under the overlay. The three `use_Loot_on_...` methods lead to `take`, which
 * either only answers or commits the choice. A taken card, Cancel and an empty offer all end in
 * `close`, which discards what is left, emits `done` and fades the overlay out. `closing_` makes
 * that happen once.
 */
#include "heroes/LootSelection.h"

#include <QSet>
#include <cmath>

#include "core/Card.h"
#include "core/Deck.h"
#include "core/Global.h"
#include "core/GuiButton.h"
#include "engine/Log.h"
#include "engine/NinePatch.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"
#include "loot/Loot.h"

namespace heroes {

GLOAM_REGISTER_CLASS(LootSelection, "msg");
GLOAM_REGISTER_SCENE("Global/GUI/LootSelection", LootSelection);

namespace {

core::Global* global_of(const engine::Node* n) {
    return qobject_cast<core::Global*>(n->get_node_or_null(QStringLiteral("/root/Global")));
}

// Null when there is no Global or the index is outside the list, so callers must allow for having
// no active hero.
Hero* active_of(const core::Global* g) {
    if (!g || g->active_hero < 0 || g->active_hero >= g->Heroes.size()) return nullptr;
    return qobject_cast<Hero*>(g->Heroes.at(g->active_hero));
}

// A card still in a deck (the discard pile included) has a place; one lying anywhere else would
// be lost from the game when the overlay goes.
bool in_a_deck(const engine::Node* card) {
    return card && qobject_cast<const core::Deck*>(card->get_parent());
}

}  // namespace

LootSelection::LootSelection() {
    set_name(QStringLiteral("LootSelection"));
    set_size(QSizeF(loot::Loot::VIEW_WIDTH, loot::Loot::VIEW_HEIGHT));
    set_z_index(DRAW_Z);
    smoke_ = new engine::NinePatch;
    smoke_->set_name(QStringLiteral("Smoke"));
    smoke_->set_texture_path(QStringLiteral("assets/art/ui/toll/selection_smoke.svg"));
    smoke_->set_patch_margins(QMarginsF(SMOKE_EDGE, SMOKE_EDGE, SMOKE_EDGE, SMOKE_EDGE));
    smoke_->set_mouse_filter(MouseFilter::Ignore);
    add_child(smoke_);
    auto* cancel = new core::GuiButton;
    cancel->set_name(QStringLiteral("Cancel"));
    cancel->set_text(QStringLiteral("Cancel"));
    cancel->set_size(QSizeF(CANCEL_W, CANCEL_H));
    cancel->set_z_index(1);
    add_child(cancel);
    cancel_ = cancel;
    connect(cancel, &engine::Button::pressed, this, &LootSelection::_on_Cancel_pressed);
}

LootSelection::Grid LootSelection::grid_for(int n, double width) {
    Grid g;
    if (n <= 0) return g;
    const double usable = std::max(width - SIDE_MARGIN, CARD_W);
    g.rows = std::max(1, int(std::ceil(CARD_W * n / usable)));
    g.per_row = double(n) / g.rows;
    g.smoke = QSizeF(CARD_W * std::ceil(g.per_row) + SMOKE_PAD, CARD_H * g.rows + SMOKE_PAD);
    return g;
}

// Needs a grid made for at least one card, since `per_row` is a divisor. With 7 cards and
// `per_row` 3.5, cards 0 to 3 fill row 0; card 4 gives floor(4 / 3.5) = 1 and column 4 - ceil(3.5)
// = 0, so it starts row 1 at (-336, 0).
QPointF LootSelection::cell(int i, const Grid& g) {
    const int row = int(std::floor(i / g.per_row));
    const int col = i - int(std::ceil(row * g.per_row));
    return QPointF(col * CARD_W, row * CARD_H) - QPointF(std::ceil(g.per_row) * CARD_W, g.rows * CARD_H) / 2;
}

void LootSelection::update_size(QSizeF area) {
    if (!smoke_) return;
    const QPointF centre(get_size().width() / 2, get_size().height() / 2);
    smoke_->set_size(area);
    smoke_->set_position(centre - QPointF(area.width() / 2, area.height() / 2));
}

void LootSelection::_ready() {
    if (core::Global* g = global_of(this); g && g->GPU_PARTICLES < 1.0) g->init_gpu_particles(this);
    // One card per title: the first of each stays, a namesake is left where it lies.
    QList<QPointer<loot::Loot>> kept;
    QSet<QString> seen;
    for (const QPointer<loot::Loot>& c : loots) {
        if (!c) continue;
        if (seen.contains(c->title)) {
            // Remembered rather than dropped, because `close` must still settle namesakes that lie
            // outside any deck.
            duplicates_.append(c);
            continue;
        }
        seen.insert(c->title);
        kept.append(c);
    }
    loots = kept;
    if (loots.isEmpty()) {
        // Nothing to choose from: the choice is over before it began.
        engine::Log::error(QStringLiteral("LootSelection: no cards to choose from"));
        // This emits `done` from within `_ready`, so a listener has to be connected before the
        // overlay enters the tree.
        close(true);
        return;
    }
    const Grid grid = grid_for(int(loots.size()), get_size().width());
    update_size(grid.smoke);
    const QPointF centre(get_size().width() / 2, get_size().height() / 2);
    if (cancel_)
        cancel_->set_position(centre - QPointF(grid.smoke.width() / 2, grid.smoke.height() / 2) -
                              QPointF(CANCEL_OFFSET, CANCEL_OFFSET));
    for (int i = 0; i < loots.size(); ++i) {
        loot::Loot* card = loots[i];
        core::Global* g = global_of(this);
        if (g)
            g->move_node(card, this);
        else if (card->get_parent() != this) {
            // Without a Global to move the card, it is detached by hand first, so that it never
            // has two parents.
            if (engine::Node* p = card->get_parent()) p->remove_child(card);
            add_child(card);
        }
        const QPointF at = centre + cell(i, grid);
        card->place_card(at, QPointF(CARD_SCALE, CARD_SCALE));
        card->set_idle_home(at);
        card->set_visible(true);
        if (engine::Area* a = card->area2D()) a->set_collision_mask(core::CardMask::OFFERED);
    }
    fade_in();
}

engine::Task<> LootSelection::fade_in() {
    core::Global* g = global_of(this);
    if (!g) co_return;
    co_await g->fade(this, FADE, 0.0, 1.0);
}

// With `check` true it only answers and changes nothing. Committing does not reparent the card:
// the receiver must move it out before `fade_out` frees the overlay.
bool LootSelection::take(engine::Node* node, bool check) {
    auto* card = qobject_cast<loot::Loot*>(node);
    if (closing_ || !card || !loots.contains(card)) return false;
    if (check) return true;
    if (msg) {
        Hero* a = active_of(global_of(this));
        engine::Log::print(
            QStringLiteral("%1 recovered a %2").arg(a ? a->get_name() : QString(), card->title));
    }
    // Removed before closing, or `close` would discard the chosen card with the others.
    loots.removeAll(card);
    close(false);
    return true;
}

bool LootSelection::use_Loot_on_HeroTab(engine::Node* card, engine::Node* tab, bool check) {
    // In a fight only the active hero takes a card.
    Hero* a = active_of(global_of(this));
    // The tab's `num` is compared only on the checking pass; a committing call goes straight to
    // `take`.
    if (check && a && a->get_fighting() && tab && tab->property("num").toInt() != a->num) return false;
    return take(card, check);
}

bool LootSelection::use_Loot_on_HeroSlot(engine::Node* card, engine::Node* slot, bool check) {
    Q_UNUSED(slot);
    return take(card, check);
}

bool LootSelection::use_Loot_on_Inventory(engine::Node* card, engine::Node* bar, bool check) {
    Q_UNUSED(bar);
    return take(card, check);
}

void LootSelection::_on_Cancel_pressed() {
    close(true);
}

void LootSelection::close(bool cancelled) {
    if (closing_) return;
    // Set before any card is discarded, so a call that comes back into `take` or `close` is
    // refused and `loots` cannot change under the loop.
    closing_ = true;
    for (const QPointer<loot::Loot>& c : loots)
        if (c) c->use_Default(false);
    loots.clear();
    // A namesake already in a deck has its place and stays there; only stray ones are discarded.
    for (const QPointer<loot::Loot>& c : duplicates_)
        if (c && !in_a_deck(c)) c->use_Default(false);
    duplicates_.clear();
    if (cancel_) cancel_->set_disabled(true);
    // Emitted before the fade, so the listener learns the outcome while the overlay is still in
    // place.
    emit done(cancelled);
    fade_out();
}

engine::Task<> LootSelection::fade_out() {
    core::Global* g = global_of(this);
    if (g && is_inside_tree()) co_await g->fade(this, FADE, 1.0, 0.0);
    // Reached with or without a fade, so the overlay is also freed when there is no Global or it
    // has left the tree.
    queue_free();
}

}  // namespace heroes
