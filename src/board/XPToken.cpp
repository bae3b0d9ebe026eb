/*
 * Lets experience be dragged onto a target or given away by a double click. A draggable token
 * moves itself; any other sends out a copy on the root, which passes its area events back through
 * source_, so the target and use_method are kept in the token that started the drag. Entering an
 * area records what a drop would do, and releasing the button calls the recorded method by name.
 * The amount given away is read from the text of the label, so that text is data and not just
 * display.
 */
#include "board/XPToken.h"

#include "board/HeroesCommon.h"
#include "core/Card.h"
#include "core/Global.h"
#include "engine/Area.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Sprite.h"
#include "heroes/Hero.h"

namespace board {

GLOAM_REGISTER_CLASS(XPToken, "tooltip", "draggable", "clonable", "heroes");
GLOAM_REGISTER_SCENE("GameBoard/XP", XPToken);
GLOAM_REGISTER_SCENE("GameBoard/XPup", XPToken);

namespace {
const QString ART = QStringLiteral("assets/art/ui/panel/");
}

XPToken::XPToken() : StatBox(ART + QStringLiteral("box_xp.svg")) {
    set_name(QStringLiteral("XP"));
    make_picture(this, QStringLiteral("Icon"), ART + QStringLiteral("icon_xp.svg"), QPointF(6, 8));
    amount_ = make_figure_label(this, QStringLiteral("amount"), QRectF(44, 14, 62, 68), 42);
    add_glow(ART + QStringLiteral("glow_xp.svg"), {});
    highlight_ = make_picture(this, QStringLiteral("Highlight"), ART + QStringLiteral("box_highlight.svg"));
    highlight_->set_visible(false);
    if (glow_) glow_->set_visible(false);
    add_area(0);
    area_->set_collision_mask(MASK);
    connect(area_, &engine::Area::area_entered, this, &XPToken::_on_Area2D_area_entered);
    connect(area_, &engine::Area::area_exited, this, &XPToken::_on_Area2D_area_exited);
}

XPToken::~XPToken() {
    // The copy being dragged lies on the root, outside this box: it must not outlive it.
    if (clone_) clone_->queue_free();
}

void XPToken::_enter_tree() {
    StatBox::_enter_tree();
    set_z_index(10);
    // A box that only sends out copies is no mover: its own area watches nothing.
    if (area_) area_->set_monitoring(draggable);
}

bool XPToken::is_highlighted() const {
    return highlight_ && highlight_->is_visible();
}

// While a copy is out it is lit in place of the box, since it is the one being moved.
void XPToken::highlight() {
    XPToken* shown = clone_ ? clone_.data() : this;
    if (shown->highlight_) shown->highlight_->set_visible(true);
    if (shown->glow_) {
        shown->glow_->set_visible(true);
        shown->glow_->set_modulate(Qt::white);
    }
}

// Clears both the box and its copy, so neither stays lit whichever of them highlight() chose.
void XPToken::unhighlight() {
    for (XPToken* t : {this, clone_.data()}) {
        if (!t) continue;
        if (t->highlight_) t->highlight_->set_visible(false);
        if (t->glow_) t->glow_->set_visible(false);
    }
}

// The target decides, through its own on_XP_use_target; one without that method takes nothing. It
// is asked on entering, to light the token, and again on release, as its answer may have changed
// by then.
bool XPToken::target_takes(engine::Node* target) {
    if (!target || !target->has_method("on_XP_use_target")) return false;
    return target->call("on_XP_use_target", {node_arg(this)}).toBool();
}

void XPToken::_on_Area2D_area_entered(engine::Area* area) {
    if (source_) {
        source_->_on_Area2D_area_entered(area);
        return;
    }
    if (!area) return;
    engine::Node* target = area->get_parent();
    // The name found here is later called on this token with the target as its argument, so it
    // must name an invokable method. An area without one leaves the earlier target in force.
    const QString method = core::get_layer_method(this, area->get_collision_layer() & MASK);
    if (method.isEmpty()) return;
    use_method = method;
    use_target_ = target;
    use_area_ = area;
    if (target_takes(target)) highlight();
}

void XPToken::_on_Area2D_area_exited(engine::Area* area) {
    if (source_) {
        source_->_on_Area2D_area_exited(area);
        return;
    }
    // Only leaving the remembered area clears the target. If the token enters B before it has left
    // A, the late exit from A must not wipe out B.
    if (!area || area != use_area_) return;
    use_method.clear();
    use_target_ = nullptr;
    use_area_ = nullptr;
    unhighlight();
}

bool XPToken::is_double_click(const engine::InputEvent& event, int delay) {
    if (event.type != engine::InputEvent::Type::MouseButton || !event.pressed ||
        event.button != Qt::LeftButton)
        return false;
    const qint64 now = get_tree() ? get_tree()->ticks_msec() : 0;
    // The first press never counts, as last_press is still 0. With the default delay, presses at
    // 1000 and 1200 ms make a double click; at 1000 and 1250 they do not.
    const bool dbl = last_press != 0 && now - last_press < delay;
    last_press = now;
    return dbl;
}

void XPToken::_gui_input(engine::InputEvent& event) {
    core::Tipbox::_gui_input(event);
    if (event.type == engine::InputEvent::Type::Drag) {
        // A token that is not draggable makes its copy on the first drag event and passes the
        // following ones on to it.
        if (draggable)
            drag(event);
        else if (clone_)
            clone_->drag(event);
        else if (clonable)
            clone_xp();
        return;
    }
    if (event.type != engine::InputEvent::Type::MouseButton) return;
    // is_double_click stands first because it also records the time of the press, which must
    // happen even for a token with no heroes credited.
    if (is_double_click(event) && !heroes.isEmpty()) {
        single_click = false;
        core::Global* g = global_of(this);
        heroes::Hero* a = active_of(g);
        if (a && a->is_alive() && credits(heroes, a->num)) use_on_HeroSlot(nullptr);
        return;
    }
    if (event.pressed || event.button != Qt::LeftButton) return;
    if (is_dragging) {
        // The use method may delete this token or the target, so both are held by guarded pointers
        // and the token is checked before its members are touched again.
        const QPointer<XPToken> guard(this);
        const QPointer<engine::Node> target = use_target_;
        if (!use_method.isEmpty() && target_takes(target) && guard && target)
            call(use_method.toLatin1(), {node_arg(target)});
        if (!guard) return;
        if (draggable) {
            stop_dragging();
        } else {
            is_dragging = false;
            // The hero's own figure, not the copy's: a raise paid from it has changed it meanwhile.
            const heroes::Hero* a = active_of(global_of(this));
            if (amount_) amount_->set_text(a && a->is_alive() ? QString::number(a->xp) : QString());
            if (clone_) clone_->queue_free();
            clone_ = nullptr;
            unhighlight();
            use_method.clear();
            use_target_ = nullptr;
            use_area_ = nullptr;
        }
        single_click = false;
    } else {
        release_tip(event.position);
    }
}

// Opens the tooltip half a second after a click. A newer release raises click_gen_ and so retires
// this one, and a double click that gives the token away clears single_click. The wait is longer
// than the 250 ms of a double click, so the second press comes in time to stop the tooltip.
engine::Task<> XPToken::release_tip(QPointF at) {
    const QPointer<XPToken> guard(this);
    const uint64_t gen = ++click_gen_;
    single_click = true;
    co_await engine::wait(0.5);
    if (!guard || gen != click_gen_) co_return;
    if (single_click) open_text_popup(this, tooltip, at);
    single_click = false;
}

void XPToken::drag(const engine::InputEvent& event) {
    // Only the first step of a drag stores the position, so stop_dragging can return to where the
    // drag began.
    if (!is_dragging) {
        idle_position = get_position();
        set_z_index(core::Card::TOP_Z);
    }
    if (engine::Node* p = get_parent()) p->move_child(this, int(p->get_children().size()) - 1);
    is_dragging = true;
    // The pointer's movement is scaled like the token: at scale 0.5 a movement of 10 shifts it by
    // 5.
    set_position(get_position() +
                 QPointF(event.relative.x() * get_scale().x(), event.relative.y() * get_scale().y()));
    if (area_) area_->update_overlaps();
}

void XPToken::stop_dragging() {
    set_position(idle_position);
    is_dragging = false;
    set_z_index(0);
    unhighlight();
    use_method.clear();
    use_target_ = nullptr;
    use_area_ = nullptr;
}

void XPToken::clone_xp() {
    is_dragging = true;
    engine::Node* made = engine::SceneRegistry::instance(QStringLiteral("GameBoard/XP"));
    auto* copy = qobject_cast<XPToken*>(made);
    if (!copy) {
        if (made) made->free();
        copy = new XPToken;
    }
    copy->set_name(QStringLiteral("clone"));
    // Must be set before add_child: _enter_tree reads it to decide whether the area watches for
    // targets.
    copy->draggable = true;
    copy->source_ = this;
    if (copy->amount_ && amount_) copy->amount_->set_text(amount_->get_text());
    engine::Node* root = get_tree() ? get_tree()->root() : nullptr;
    if (!root) {
        copy->free();
        return;
    }
    root->add_child(copy);
    copy->set_global_position(get_global_position());
    copy->set_scale(get_scale());
    clone_ = copy;
    // The copy carries the figure now; the box shows none until the release writes it back.
    if (amount_) amount_->set_text(QString());
}

// ---- Use methods ----

void XPToken::use_on_Ability(engine::Node* box) {
    heroes::Hero* a = active_of(global_of(this));
    if (a && box) a->level_ability(box->property("order").toInt(), false);
}

void XPToken::use_on_Luck(engine::Node*) {
    if (heroes::Hero* a = active_of(global_of(this))) a->level_luck(false);
}

void XPToken::give_to(heroes::Hero* hero) {
    // An empty label counts as 0.
    const int amt = amount_ ? amount_->get_text().toInt() : 0;
    if (!heroes.isEmpty()) take_xp(amt);
    // queue_free removes the token later, so it is hidden at once.
    set_visible(false);
    if (hero) hero->modify_stat(QStringLiteral("xp"), amt);
    is_dragging = false;
    queue_free();
}

void XPToken::use_on_HeroTab(engine::Node* tab) {
    const QList<heroes::Hero*> party = party_of(global_of(this));
    const int n = tab ? tab->property("num").toInt() : -1;
    // num is an index into the party: with three heroes 0 to 2 are valid, and 3 or a missing tab
    // finds no hero.
    give_to(n >= 0 && n < party.size() ? party[n] : nullptr);
}

void XPToken::use_on_HeroSlot(engine::Node*) {
    give_to(active_of(global_of(this)));
}

void XPToken::use_on_Room(engine::Node* room) {
    if (room && room->has_method("use_XP")) room->call("use_XP", {node_arg(this)});
}

// Takes the amount from the nearest ancestor that has an "xp" property and stops there. The rest
// never drops below zero: 30 less 50 leaves 0. Clearing the credited heroes first means a second
// give_to would not take it again.
void XPToken::take_xp(int amt) {
    heroes.clear();
    for (engine::Node* p = get_parent(); p; p = p->get_parent()) {
        const QVariant xp = p->property("xp");
        if (!xp.isValid()) continue;
        p->setProperty("xp", std::max(0, xp.toInt() - amt));
        return;
    }
}

}  // namespace board
