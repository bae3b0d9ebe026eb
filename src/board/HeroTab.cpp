/*
 * Shows one hero of the party as a tab and turns presses on it into hero selection, fight and link
 * changes. The tab stores only a number; hero() finds the hero for it on each use, so a changed
 * party needs no rewiring. Display and input are separate: update_portraits() and update_links()
 * redraw from the state of this hero and the active one, while the button handlers change that
 * state. After a link press update_all_links is emitted, since one change of group can alter the
 * marks on several tabs. The use_target methods answer whether loot or experience may be dropped
 * here.
 */
#include "board/HeroTab.h"

#include "board/HeroesCommon.h"
#include "core/Card.h"
#include "core/Global.h"
#include "core/Tipbox.h"
#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/Area.h"
#include "engine/AudioPlayer.h"
#include "engine/InputEvent.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "engine/Storage.h"
#include "heroes/Hero.h"
#include "heroes/HeroDamage.h"

namespace board {

GLOAM_REGISTER_CLASS(HeroTab, "num", "tooltip");

const QString HeroTab::ENSNARED_TIP = QStringLiteral(
    "Hero is ensnared! You must pass a\n(Strength+2) skill check to break free\ntake 2 damage per failed "
    "skill check");
const QString HeroTab::ASLEEP_TIP = QStringLiteral(
    "Hero is asleep! You must pass a\n(Vitality-2) skill check to break free\ntake 3 damage per failed skill "
    "check");

namespace {
const QString ART = QStringLiteral("assets/art/ui/panel/");
// The order counts, as update_links() picks by index: 0 for the same group, 1 for a hero who could
// be linked, 2 for one who cannot. Each name is also the node's name and, in lower case, part of
// its picture's: "Linked" loads link_linked.svg.
const QStringList MARKS = {QStringLiteral("Linked"), QStringLiteral("Unlinked"), QStringLiteral("Nolink")};

engine::AudioPlayer* add_sfx(engine::Node* parent, const QString& name, const QString& sound) {
    auto* p = new engine::AudioPlayer;
    p->set_name(name);
    p->set_stream(engine::Storage::generated_dir() + QStringLiteral("/sound/") + sound +
                  QStringLiteral(".wav"));
    p->set_bus(QStringLiteral("SFX"));
    parent->add_child(p);
    return p;
}

QColor alpha(double a) {
    QColor c(Qt::white);
    c.setAlphaF(a);
    return c;
}
}  // namespace

HeroTab::HeroTab() {
    set_size(QSizeF(W, H));
    set_picture(State::Normal, engine::Picture::load(ART + QStringLiteral("tab_back.svg")));
    connect(this, &engine::Button::pressed, this, &HeroTab::_on_HeroTab_pressed);

    portrait_ = make_picture(this, QStringLiteral("Portrait"), {}, QPointF(6, 7.75));
    portrait_->set_scale(QPointF(PORTRAIT_SCALE, PORTRAIT_SCALE));
    frame_ = make_picture(this, QStringLiteral("Frame"), ART + QStringLiteral("tab_frame.svg"));
    highlight_ = make_picture(this, QStringLiteral("Highlight"), ART + QStringLiteral("tab_highlight.svg"),
                              QPointF(-10, -10));
    highlight_->set_visible(false);

    status_ = new engine::CanvasItem;
    status_->set_name(QStringLiteral("StatusEffects"));
    status_->set_position(QPointF(W - 62, 6));
    add_child(status_);
    make_picture(status_, QStringLiteral("Ensnared"), ART + QStringLiteral("status_ensnared.svg"))
        ->set_visible(false);
    make_picture(status_, QStringLiteral("Sleep"), ART + QStringLiteral("status_sleep.svg"))
        ->set_visible(false);
    status_anim_ = new engine::AnimationPlayer;
    status_anim_->set_name(QStringLiteral("anim"));
    status_->add_child(status_anim_);
    // Each effect's animation shows its own icon and pulses it between 0.75 and full alpha. The
    // first and last keys are equal, so the pulse ends where it began. Neither animation hides the
    // other icon; update_portraits() does that before it plays one.
    for (const QString& s : {QStringLiteral("Ensnared"), QStringLiteral("Sleep")}) {
        engine::Animation a(s, 1.6, true);
        const int v = a.add_property_track(s, "visible", engine::Animation::Interpolation::Nearest);
        a.add_key(v, 0.0, true);
        const int m = a.add_property_track(s, "modulate");
        a.add_key(m, 0.0, alpha(0.75));
        a.add_key(m, 0.8, alpha(1.0));
        a.add_key(m, 1.6, alpha(0.75));
        status_anim_->add_animation(a);
    }
    status_->set_visible(false);

    // Lies exactly over the status icons, so that pointing at an icon brings up the explanation of
    // the effect.
    tipbox_ = new core::Tipbox;
    tipbox_->set_name(QStringLiteral("Tipbox"));
    tipbox_->set_size(QSizeF(56, 56));
    tipbox_->set_position(QPointF(W - 62, 6));
    tipbox_->set_mouse_filter(engine::Control::MouseFilter::Pass);
    tipbox_->set_visible(false);
    add_child(tipbox_);

    fight_ = new engine::Button;
    fight_->set_name(QStringLiteral("FightButton"));
    fight_->set_toggle_mode(true);
    fight_->set_size(QSizeF(44, 44));
    fight_->set_position(QPointF(6, H - 50));
    fight_->set_picture(State::Normal, engine::Picture::load(ART + QStringLiteral("button_fight.svg")));
    fight_->set_visible(false);
    add_child(fight_);
    connect(fight_, &engine::Button::toggled, this, &HeroTab::_on_FightButton_toggled);

    link_ = new engine::Button;
    link_->set_name(QStringLiteral("LinkButton"));
    link_->set_size(QSizeF(48, 48));
    link_->set_position(QPointF(W - 54, H - 54));
    link_->set_picture(State::Normal, engine::Picture::load(ART + QStringLiteral("link_plate.svg")));
    for (const QString& m : MARKS)
        make_picture(link_, m, ART + QStringLiteral("link_%1.svg").arg(m.toLower()))
            ->set_visible(m == MARKS[1]);
    add_child(link_);
    connect(link_, &engine::Button::pressed, this, &HeroTab::_on_LinkButton_pressed);

    drop_ = new engine::Area;
    drop_->set_name(QStringLiteral("HeroDrop"));
    drop_->set_rect(QRectF(0, 0, W, H));
    // On no layer and with no mask, the drop area takes no part in collisions as built here.
    drop_->set_collision_layer(0);
    drop_->set_collision_mask(0);
    drop_->set_input_pickable(false);
    add_child(drop_);

    tab_sfx_ = add_sfx(this, QStringLiteral("HeroTabSFX"), QStringLiteral("click"));
    link_sfx_ = add_sfx(this, QStringLiteral("LinkButtonSFX"), QStringLiteral("click"));
}

void HeroTab::_enter_tree() {
    engine::Button::_enter_tree();
    // A fresh tab takes its number from its name; a restored one keeps the saved number.
    const QString name = get_name();
    bool ok = false;
    // Reads the last character alone: "HeroTab2" gives 2. A name that does not end in a digit
    // leaves the number as it was.
    const int n = name.right(1).toInt(&ok);
    const core::Global* g = global_of(this);
    if (ok && name.startsWith(QLatin1String("HeroTab")) && !(g && g->initialized)) num = n;
}

// The hero's own number is tried first, and the position in the party is only a fallback: with
// heroes numbered 4 and 5, tab 1 finds no match and takes the second, hero 5. Null when the
// position is out of range too, so callers must check.
heroes::Hero* HeroTab::hero() const {
    const QList<heroes::Hero*> party = party_of(global_of(this));
    for (heroes::Hero* h : party)
        if (h->num == num) return h;
    return num >= 0 && num < party.size() ? party[num] : nullptr;
}

// Reads the state back from the mark that is visible; empty when there is no button or no mark
// shows.
QString HeroTab::link_mark() const {
    if (!link_) return {};
    for (const QString& m : MARKS)
        if (auto* s = qobject_cast<engine::CanvasItem*>(link_->get_node_or_null(m)); s && s->is_visible())
            return m;
    return {};
}

void HeroTab::set_mark(const QString& name) {
    for (const QString& m : MARKS)
        if (auto* s = qobject_cast<engine::CanvasItem*>(link_->get_node_or_null(m)))
            s->set_visible(m == name);
}

// Only h is tested for life here; update_links() tests the active hero too before it shows the
// button.
bool HeroTab::linkable(const heroes::Hero* h, const heroes::Hero* a) const {
    return h && a && same_room(h, a) && h->is_alive();
}

void HeroTab::_mouse_entered() {
    engine::Button::_mouse_entered();
    // Entering brings no pointer position, so the tip waits for the first pointer event in
    // _gui_input().
    hover_pending_ = true;
}

void HeroTab::_mouse_exited() {
    engine::Button::_mouse_exited();
    hover_pending_ = false;
    if (hover_tip_) hover_tip_->call("_on_Close_released");
}

void HeroTab::_gui_input(engine::InputEvent& event) {
    // The first pointer event of a hover says where the pointer is; hints off, hovering shows nothing.
    if (hover_pending_ && event.is_pointer()) {
        hover_pending_ = false;
        const core::Global* g = global_of(this);
        if (g && g->HINTS_ON && !hover_tip_) hover_tip_ = open_text_popup(this, tooltip, event.position);
    }
    // A right click shows the tip even with hints off, and is marked handled and kept from the
    // button's own input code.
    if (event.type == engine::InputEvent::Type::MouseButton && !event.pressed &&
        event.button == Qt::RightButton) {
        open_text_popup(this, tooltip, event.position);
        event.set_handled();
        return;
    }
    engine::Button::_gui_input(event);
}

void HeroTab::_on_HeroTab_pressed() {
    core::Global* g = global_of(this);
    if (tab_sfx_ && g) g->sfx_request(tab_sfx_);
    // A tab beyond the end of the party clicks but does nothing else: with three heroes, tab 3
    // stops here.
    if (!g || num >= g->Heroes.size()) return;
    heroes::Hero* h = hero();
    // A refused change leaves the hero as it was: breaking free starts a check of its own, which
    // must not run while the party still waits on a die or a damage token.
    const bool allowed = hero_select_allowed(g, num);
    request_active_hero(g, num);
    if (!allowed || !h || has_pending(h)) return;
    // The hero's own rules still refuse while a die or a damage token is pending.
    if (truthy(h->is_ensnared))
        heroes::HeroDamage::untangle(*h);
    else if (h->is_asleep)
        heroes::HeroDamage::awaken(*h);
}

void HeroTab::_on_FightButton_toggled(bool button_pressed) {
    heroes::Hero* h = hero();
    if (!h || core::Global::SINGLE_COMBAT) return;
    // The button works in reverse: held down means the hero stays out of the fight, released means
    // engaged.
    h->engaged = !button_pressed;
    engine::Node* combat = h->get_fighting();
    if (!button_pressed) {
        if (combat && combat->has_method("engage")) combat->call("engage", {node_arg(h)});
        // Rejoining the fight also counts as a press on the tab, so the hero is requested as the
        // active one.
        _on_HeroTab_pressed();
    } else if (combat && combat->has_method("disengage")) {
        combat->call("disengage", {node_arg(h)});
    }
}

void HeroTab::_on_LinkButton_pressed() {
    core::Global* g = global_of(this);
    if (link_sfx_ && g) g->sfx_request(link_sfx_);
    heroes::Hero* h = hero();
    heroes::Hero* a = active_of(g);
    if (!h || !a) return;
    // Covers another hero's tab, or the active hero's own tab while others are in the group. On
    // the own tab the two groups are the same, so the active hero unlinks and leaves the
    // companions.
    if (h != a || heroes_in_group(g, a).size() > 1) {
        if (linkable(h, a)) {
            if (h->group == a->group)
                h->unlink();
            else
                h->link();
        }
    } else {
        // The active hero is alone in the group and pressed the own tab: everyone else in the map
        // room is asked to link.
        for (heroes::Hero* o : heroes_in_maproom(g, a))
            if (o != a) o->link();
    }
    emit update_all_links();
}

void HeroTab::update_portraits(heroes::Hero* h, heroes::Hero* a) {
    if (!h) return;
    // Heroes who are not in the active hero's room are dimmed to half brightness.
    const bool here = same_room(h, a);
    set_modulate(here ? QColor(Qt::white) : QColor::fromRgbF(0.5, 0.5, 0.5));
    const bool alive = h->is_alive();
    if (portrait_) portrait_->set_texture_path(alive ? h->get_portrait_art() : QLatin1String(SKULL));
    engine::Node* combat = h->get_fighting();
    const bool in_combat = combat != nullptr;
    // True while the combat reports its "MONSTER" step as not done, which is when a hero may still
    // join or leave.
    const bool targeting = in_combat && combat->has_method("is_done") &&
                           !combat->call("is_done", {QStringLiteral("MONSTER")}).toBool();
    const bool free = alive && !truthy(h->is_ensnared) && !h->is_asleep;
    if (fight_) {
        // Shown while the choice is open, and afterwards only to heroes who are in the fight. For
        // those it is then disabled, so it still shows the choice but cannot change it. A dead,
        // ensnared or sleeping hero has no button.
        fight_->set_visible(!core::Global::SINGLE_COMBAT && (targeting || (in_combat && h->engaged)) && free);
        fight_->set_disabled(in_combat && h->engaged && !targeting);
    }
    update_links(h, a);
    if (highlight_) highlight_->set_visible(h == a);
    // At most one effect is shown: a dead hero shows neither, and ensnared hides asleep.
    const bool snared = alive && truthy(h->is_ensnared);
    const bool asleep = alive && !snared && h->is_asleep;
    if (snared || asleep) {
        const QString anim = snared ? QStringLiteral("Ensnared") : QStringLiteral("Sleep");
        status_->set_visible(true);
        // Updates can come often, so an animation that is already the right one is left running;
        // restarting it would make the pulse jump.
        if (!status_anim_->is_playing() || status_anim_->get_current_animation() != anim) {
            for (const QString& s : {QStringLiteral("Ensnared"), QStringLiteral("Sleep")})
                if (auto* c = qobject_cast<engine::CanvasItem*>(status_->get_node_or_null(s)))
                    c->set_visible(false);
            status_anim_->play(anim);
        }
        tipbox_->tooltip = snared ? ENSNARED_TIP : ASLEEP_TIP;
        tipbox_->set_visible(true);
    } else {
        if (status_anim_->is_playing()) status_anim_->stop();
        status_->set_visible(false);
        tipbox_->set_visible(false);
    }
}

void HeroTab::update_links(heroes::Hero* h, heroes::Hero* a) {
    if (!link_ || !h || !a) return;
    // Links can be changed only while the active hero rests and both heroes live. The mark below
    // is set even when the button is hidden, so it is right once the button appears.
    link_->set_visible(a->resting && h->is_alive() && a->is_alive());
    if (linkable(h, a))
        set_mark(h->group == a->group ? MARKS[0] : MARKS[1]);
    else
        set_mark(MARKS[2]);
}

bool HeroTab::on_Loot_use_target(engine::Node* loot) {
    if (!loot) return false;
    heroes::Hero* h = hero();
    heroes::Hero* a = active_of(global_of(this));
    engine::Node* holder = loot->get_parent();
    if (auto* c = qobject_cast<core::Card*>(loot)) holder = c->holder();
    // As in HeroSlot, a holder with a rule of its own for tabs decides alone.
    if (holder && holder->has_method("use_Loot_on_HeroTab"))
        return holder->call("use_Loot_on_HeroTab", {node_arg(loot), node_arg(this), true}).toBool();
    if (loot->is_in_group(QStringLiteral("Skill"))) return false;
    const QVariantList credited = loot->property("heroes").toList();
    // Loot that credits certain heroes is settled here: a living, credited hero may take it,
    // wherever the active hero is, and nobody else may.
    if (!credited.isEmpty()) return credits(credited, num) && h && h->is_alive();
    // What remains is handing loot from the active hero to another one, so the own tab is refused
    // and both must be in the same room.
    if (!h || !a || h == a) return false;
    if (!same_room(h, a)) return false;
    // Any one of the cases from here on is enough. Two resting heroes may exchange whatever got
    // this far, as may a hero whose current room is in the "trading" group.
    if (h->resting && a->resting) return true;
    if (engine::Node* room = h->get_resolving(); room && room->is_in_group(QStringLiteral("trading")))
        return true;
    // Henchmen can be passed on outside rest, but not while the receiving hero is rolling a d10.
    if (loot->is_in_group(QStringLiteral("Henchmen")) && !h->get_rolling_d10()) return true;
    const QString title = loot->property("title").toString();
    if (title == QLatin1String("Healing Scroll")) return true;
    // A Shield Scroll helps only against damage being taken right now, so the hero's damage token
    // decides; without a token the scroll is refused.
    if (title == QLatin1String("Shield Scroll")) {
        engine::Node* token = h->get_taking_damage();
        if (token && token->has_method("on_Loot_use_target"))
            return token->call("on_Loot_use_target", {node_arg(loot)}).toBool();
    }
    return false;
}

// Unlike HeroSlot, this asks about the tab's own hero, so a credited hero can receive experience
// without being the active one.
bool HeroTab::on_XP_use_target(engine::Node* xp) {
    heroes::Hero* h = hero();
    const QVariantList credited = xp ? xp->property("heroes").toList() : QVariantList();
    return !credited.isEmpty() && credits(credited, num) && h && h->is_alive();
}

}  // namespace board
