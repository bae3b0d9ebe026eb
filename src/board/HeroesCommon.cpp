/*
 * Shared helpers through which the board reads the party from the global node, asks for a change
 * of active hero and builds small labels, pictures and popups. The lookups accept null and answer
 * with null, false or an empty list, so callers can chain them, as in active_of(global_of(this)).
 * The label and picture builders do need a parent.
 */
#include "board/HeroesCommon.h"

#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/Label.h"
#include "engine/SceneTree.h"
#include "engine/Sprite.h"
#include "heroes/Hero.h"

namespace board {

core::Global* global_of(const engine::Node* node) {
    return node ? core::Global::of(node) : nullptr;
}

// Entries that were destroyed or are not heroes are dropped, so the result can be shorter than
// g->Heroes.
QList<heroes::Hero*> party_of(const core::Global* g) {
    QList<heroes::Hero*> out;
    if (!g) return out;
    for (const QPointer<engine::Node>& n : g->Heroes)
        if (auto* h = qobject_cast<heroes::Hero*>(n.data())) out.append(h);
    return out;
}

heroes::Hero* active_of(const core::Global* g) {
    if (!g || g->active_hero < 0 || g->active_hero >= g->Heroes.size()) return nullptr;
    return qobject_cast<heroes::Hero*>(g->Heroes[g->active_hero].data());
}

QVariant node_arg(engine::Node* n) {
    return QVariant::fromValue<engine::Node*>(n);
}

// Zero, an empty string and a null node count as false. Types not listed count as true, even an
// empty list, and so does the string "0".
bool truthy(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double) return v.toDouble() != 0.0;
    if (v.typeId() == QMetaType::QString) return !v.toString().isEmpty();
    if (v.canConvert<engine::Node*>()) return v.value<engine::Node*>() != nullptr;
    return true;
}

bool credits(const QVariantList& heroes, int num) {
    for (const QVariant& v : heroes)
        if (v.toInt() == num) return true;
    return false;
}

// Leaves the change to the global node if it has its own method. Otherwise active_hero is set
// before the broadcast, because receivers look the hero up through active_of.
void request_active_hero(core::Global* g, int num) {
    if (!g) return;
    if (g->has_method("change_active_hero")) {
        g->call("change_active_hero", {num});
        return;
    }
    if (!hero_select_allowed(g, num)) return;
    g->active_hero = num;
    if (engine::SceneTree* tree = g->get_tree())
        tree->call_group(QStringLiteral("update_active_hero"), "_update_active_hero", {num});
}

bool has_pending(const heroes::Hero* h) {
    return h &&
           (h->get_rolling_d10() || h->get_rolling_d6() || h->get_taking_damage() || h->get_losing_loot());
}

// Without a rule from the global node, a pending roll, damage or loot loss holds the choice on the
// active hero. Choosing that same hero again is still allowed.
bool hero_select_allowed(core::Global* g, int num) {
    if (!g || num < 0 || num >= g->Heroes.size()) return false;
    if (g->has_method("valid_hero_select")) return g->call("valid_hero_select", {num}).toBool();
    const heroes::Hero* a = active_of(g);
    return num == g->active_hero || !has_pending(a);
}

bool same_room(const heroes::Hero* a, const heroes::Hero* b) {
    return a && b && a->get_maproom() == b->get_maproom();
}

// The result includes h itself while it is alive.
QList<heroes::Hero*> heroes_in_group(const core::Global* g, const heroes::Hero* h) {
    QList<heroes::Hero*> out;
    if (!h) return out;
    for (heroes::Hero* o : party_of(g))
        if (o->group == h->group && o->is_alive()) out.append(o);
    return out;
}

QList<heroes::Hero*> heroes_in_maproom(const core::Global* g, const heroes::Hero* h) {
    QList<heroes::Hero*> out;
    for (heroes::Hero* o : party_of(g))
        if (same_room(o, h) && o->is_alive()) out.append(o);
    return out;
}

// Returns null and opens nothing for empty text, so callers must not count on a popup.
engine::Node* open_text_popup(engine::Node* owner, const QString& text, const QPointF& at, double width) {
    if (!owner || text.isEmpty()) return nullptr;
    auto* popup = new core::ScrollPopup;
    popup->set_text(text, width);
    owner->add_child(popup);
    popup->set_global_position(at + QPointF(0, BELOW_POINTER));
    return popup;
}

engine::Label* make_figure_label(engine::Node* parent, const QString& name, const QRectF& rect, int px) {
    auto* l = new engine::Label;
    l->set_name(name);
    l->set_position(rect.topLeft());
    l->set_size(rect.size());
    l->set_font_family(QStringLiteral("DejaVu Serif Condensed"));
    l->set_bold(true);
    l->set_font_size(px);
    l->set_font_color(FIGURE_COLOUR);
    // Integer division with a floor of 2: size 18 gives 1 and is raised to 2, size 48 gives 4.
    l->set_outline_size(std::max(2, px / 12));
    l->set_outline_color(FIGURE_OUTLINE);
    l->set_align(engine::Label::Align::Center);
    l->set_valign(engine::Label::Align::Center);
    l->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    parent->add_child(l);
    return l;
}

engine::Sprite* make_picture(engine::Node* parent, const QString& name, const QString& art,
                             const QPointF& at) {
    auto* s = new engine::Sprite;
    s->set_name(name);
    // With centring off, the given position is the picture's top left corner.
    s->set_centered(false);
    if (!art.isEmpty()) s->set_texture_path(art);
    s->set_position(at);
    parent->add_child(s);
    return s;
}

}  // namespace board
