/*
 * Builds the panel's children in the constructor and then keeps them in step with the party held
 * by the global node. Group calls drive it: _update_Heroes decides which tabs show, and
 * _update_active_hero refills the stat boxes, sends the skill cards to their sockets and leaves
 * only one hero's cards visible. Both give the ability hint if hint_given is still false. Start-up
 * and that hint are coroutines that span frames, so they hold QPointer guards and test them once a
 * wait is over.
 */
#include "board/Heroes.h"

#include "board/HeroSlot.h"
#include "board/HeroTab.h"
#include "board/HeroesCommon.h"
#include "board/StatBox.h"
#include "board/XPToken.h"
#include "core/Card.h"
#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Sprite.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"

namespace board {

GLOAM_REGISTER_CLASS(Heroes, "hint_given");
GLOAM_REGISTER_SCENE("GameBoard/Heroes", Heroes);

namespace {
const QString ART = QStringLiteral("assets/art/ui/panel/");
// Tabs in a column at the left, the figure beside them, the stats at the right and the skill
// sockets under the figure and the stats.
constexpr double TAB_STEP = 194;
constexpr double SLOT_X = 172;
constexpr double STATS_X = SLOT_X + HeroSlot::W + 20, STATS_Y = 20;
constexpr double SKILL_X = SLOT_X, SKILL_Y = 590, SKILL_STEP = 214;
// One entry for each socket, left to right. The values are also the keys of skill_slots_, so a
// card whose "minimum" is 5 goes to the middle socket, at x = 172 + 214 = 386.
const QList<int> SKILL_MINIMA = {3, 5, 7};

// The box is named and placed before it is added, so it can be found by name as soon as it is in
// the tree. The parent must not be null.
template <class T>
T* add_box(engine::Node* parent, const QString& name, QPointF at) {
    auto* b = new T;
    b->set_name(name);
    b->set_position(at);
    parent->add_child(b);
    return b;
}
}  // namespace

Heroes::Heroes() {
    set_name(QStringLiteral("Heroes"));
    set_size(QSizeF(W, H));
    set_mouse_filter(MouseFilter::Ignore);
    // Broadcasts reach the panel through these groups: request_active_hero, for one, can call
    // _update_active_hero on the members of "update_active_hero".
    add_to_group(QStringLiteral("update_Heroes"));
    add_to_group(QStringLiteral("update_active_hero"));
    add_to_group(QStringLiteral("reset_hint"));

    for (int i = 0; i < 4; ++i) {
        auto* t = add_box<HeroTab>(this, QStringLiteral("HeroTab%1").arg(i), QPointF(0, i * TAB_STEP));
        // Must agree with the hero's own num, because the update methods find a hero's tab with
        // tab(hero->num).
        t->num = i;
        tabs_[i] = t;
        connect(t, &HeroTab::update_all_links, this, &Heroes::_on_update_all_links);
    }
    slot_ = add_box<HeroSlot>(this, QStringLiteral("HeroSlot"), QPointF(SLOT_X, 0));
    for (int i = 0; i < 3; ++i) {
        auto* s = add_box<engine::Control>(this, QStringLiteral("SkillSlot%1").arg(i),
                                           QPointF(SKILL_X + i * SKILL_STEP, SKILL_Y));
        s->set_size(QSizeF(200, 270));
        s->set_mouse_filter(MouseFilter::Ignore);
        make_picture(s, QStringLiteral("Socket"), ART + QStringLiteral("skill_socket.svg"));
        skill_slots_[SKILL_MINIMA[i]] = s;
    }
    stats_ = add_box<engine::Control>(this, QStringLiteral("Stats"), QPointF(STATS_X, STATS_Y));
    stats_->set_size(QSizeF(350, 310));
    stats_->set_mouse_filter(MouseFilter::Ignore);
    const double c = StatBox::W + 10, r = StatBox::H + 10;
    AV* av = add_box<AV>(stats_, QStringLiteral("AV"), QPointF(0, 0));
    // The damage box is an AV as well, with another icon, which is why update_stats fills both
    // through a label named "Current".
    AV* dmg = add_box<AV>(stats_, QStringLiteral("DMG"), QPointF(c, 0));
    if (dmg->icon()) dmg->icon()->set_texture_path(ART + QStringLiteral("icon_dmg.svg"));
    add_box<XPToken>(stats_, QStringLiteral("XP"), QPointF(2 * c, 0));
    if (auto* xp = qobject_cast<XPToken*>(stats_->get_node_or_null(QStringLiteral("XP")))) {
        xp->draggable = false;
        xp->clonable = true;
    }
    const QStringList ability_boxes = {QStringLiteral("PrimaryAbility"), QStringLiteral("SecondaryAbility"),
                                       QStringLiteral("TertiaryAbility"), QStringLiteral("Vitality")};
    for (int i = 0; i < 4; ++i) {
        // Indexes 0 to 2 fill the second row. Index 3 gives column 3 % 3 = 0 and row 1 + 3 / 3 =
        // 2, so Vitality opens the third row, and Health and Luck follow it in columns 1 and 2.
        auto* b = add_box<Ability>(stats_, ability_boxes[i], QPointF((i % 3) * c, (1 + i / 3) * r));
        b->order = i;
    }
    add_box<Health>(stats_, QStringLiteral("Health"), QPointF(c, 2 * r));
    add_box<Luck>(stats_, QStringLiteral("Luck"), QPointF(2 * c, 2 * r));
    connect(dmg, &engine::Control::gui_input, this, &Heroes::on_dmg_input);
    connect(av, &engine::Control::gui_input, this, &Heroes::on_av_input);
}

HeroTab* Heroes::tab(int n) const {
    return tabs_.value(n);
}

// Gives null for a minimum without a socket, which place_skills relies on to pass over such cards.
engine::Control* Heroes::skill_slot(int minimum) const {
    return skill_slots_.value(minimum);
}

// An unknown name gives null and the callers then skip the box, so a renamed box stops updating
// without any error.
engine::Node* Heroes::stat_box(const QString& name) const {
    return stats_ ? stats_->get_node_or_null(name) : nullptr;
}

// started_ stays set, so leaving and entering the tree again does not repeat the start-up. If the
// global node is already initialized, nothing starts here and the panel waits for broadcasts.
// Otherwise an empty party is filled first, because start() reads it a frame later.
void Heroes::_enter_tree() {
    engine::Control::_enter_tree();
    core::Global* g = global_of(this);
    if (started_ || !g || g->initialized) return;
    started_ = true;
    if (g->Heroes.isEmpty() && g->has_method("initialize_heroes")) g->call("initialize_heroes");
    start();
}

// The panel may be destroyed during the one-frame wait, hence the guard. Tabs are set up before
// hero 0 is requested, since the request can broadcast at once and redraw portraits on those tabs.
engine::Task<> Heroes::start() {
    const QPointer<Heroes> guard(this);
    const bool by_itself = get_parent() && get_tree() && get_parent() == get_tree()->root();
    co_await engine::next_frame();
    if (!guard) co_return;
    // Shown by itself, the panel goes first under the root, once the tree has settled.
    if (by_itself && get_parent()) get_parent()->move_child(this, 0);
    _update_Heroes(true);
    request_active_hero(global_of(this), 0);
}

// Switches every tab off and then turns on those with a hero, so a place whose hero has left ends
// up hidden with collision layer 0. With heroes numbered 0, 1 and 3, tab 2 stays hidden.
void Heroes::_update_Heroes(bool start) {
    for (const QPointer<HeroTab>& t : tabs_) {
        if (!t) continue;
        t->set_visible(false);
        if (t->hero_drop()) t->hero_drop()->set_collision_layer(0);
    }
    const QList<heroes::Hero*> party = party_of(global_of(this));
    for (heroes::Hero* h : party) {
        HeroTab* t = tab(h->num);
        if (!t) continue;
        t->set_visible(true);
        if (t->portrait()) t->portrait()->set_texture_path(h->get_portrait_art());
        if (t->hero_drop())
            t->hero_drop()->set_collision_layer(t->hero_drop()->get_collision_layer() |
                                                core::UseBit::HeroTab);
        if (start) {
            if (slot_) h->place_hero(slot_->centre());
            if (engine::Node* skills = h->skills())
                for (engine::Node* card : skills->get_children())
                    if (auto* ci = qobject_cast<engine::CanvasItem*>(card)) ci->set_position(QPointF());
        }
    }
    if (!hint_given) show_primary_ability_hint();
}

// An h outside the party, such as -1 or 4 in a party of four, is ignored and the panel keeps what
// it shows. The loop covers the whole party so that the former hero's tab is redrawn, its cards
// are hidden and their hint connections dropped.
void Heroes::_update_active_hero(int h) {
    const QList<heroes::Hero*> party = party_of(global_of(this));
    if (h < 0 || h >= party.size()) return;
    heroes::Hero* ahero = party[h];
    update_stats(ahero);
    place_skills(ahero);
    for (heroes::Hero* hero : party) {
        if (hero == ahero && slot_) hero->place_hero(slot_->centre());
        if (HeroTab* t = tab(hero->num)) t->update_portraits(hero, ahero);
        update_skills_visibility(hero, hero == ahero);
    }
    if (!hint_given) show_primary_ability_hint();
}

// A dead hero yields empty strings, which blank the figures instead of leaving the last ones
// standing. The ability boxes are not written here.
void Heroes::update_stats(heroes::Hero* hero) {
    if (!hero) return;
    const bool alive = hero->is_alive();
    auto set_label = [this](const QString& box, const QString& label, const QString& text) {
        if (engine::Node* b = stat_box(box))
            if (auto* l = qobject_cast<engine::Label*>(b->get_node_or_null(label))) l->set_text(text);
    };
    const QString av = alive ? QString::number(hero->get_attack_value()) : QString();
    const QString dmg = alive ? QString::number(hero->get_weapon_damage()) : QString();
    set_label(QStringLiteral("AV"), QStringLiteral("Current"), av);
    set_label(QStringLiteral("DMG"), QStringLiteral("Current"), dmg);
    set_label(QStringLiteral("Luck"), QStringLiteral("amount"),
              alive ? QString::number(hero->luck) : QString());
    set_label(QStringLiteral("XP"), QStringLiteral("amount"), alive ? QString::number(hero->xp) : QString());
    set_label(QStringLiteral("Health"), QStringLiteral("amount"),
              alive ? QString::number(hero->health) : QString());
}

// A card without a "minimum" property reads as 0, finds no socket and stays where it is.
void Heroes::place_skills(heroes::Hero* hero) {
    engine::Node* skills = hero ? hero->skills() : nullptr;
    if (!skills) return;
    for (engine::Node* n : skills->get_children()) {
        auto* card = qobject_cast<core::Card*>(n);
        if (!card) continue;
        engine::Control* s = skill_slot(card->property("minimum").toInt());
        if (!s) continue;
        // The target lies 2% of the socket's width in from its left edge, 0.02 * 200 = 4. It is
        // converted to the space of the card's parent because cards hang under the hero's skills
        // node and sockets under this panel.
        const QPointF global = s->get_global_position() + QPointF(0.02 * s->get_size().width(), 0);
        auto* parent = qobject_cast<engine::CanvasItem*>(card->get_parent());
        const QPointF local = parent ? parent->to_local(global) : global;
        card->place_card(local, QPointF(SKILL_SCALE, SKILL_SCALE), false, SKILL_FLIGHT);
    }
}

// Cards get a new skill_check result only when shown, so a change in the hero reaches them with
// the next call that has is_visible set.
void Heroes::update_skills_visibility(heroes::Hero* hero, bool is_visible) {
    engine::Node* skills = hero ? hero->skills() : nullptr;
    if (!skills) return;
    if (is_visible) {
        core::show_cards(skills);
        for (engine::Node* card : skills->get_children())
            if (card->has_method("update_skill"))
                card->call("update_skill",
                           {heroes::HeroChecks::skill_check(*hero, card->property("minimum").toInt())});
        _hookup_skills(hero);
    } else {
        core::hide_cards(skills);
        _unhookup_skills(hero);
    }
}

// Listens to the cards only while the "Skill" hint is still to be given. This runs on every update
// of the active hero, so cards already hooked are skipped: a second connection would call
// on_skill_input twice and overwrite the handle needed to drop the first.
void Heroes::_hookup_skills(heroes::Hero* hero) {
    core::Global* g = global_of(this);
    engine::Node* skills = hero ? hero->skills() : nullptr;
    if (!g || !skills || g->ALL_HINTS_OFF || g->has_hint(QStringLiteral("Skill"))) return;
    for (engine::Node* n : skills->get_children()) {
        auto* c = qobject_cast<engine::Control*>(n);
        if (!c || skill_hooks_.contains(c)) continue;
        skill_hooks_.insert(c, connect(c, &engine::Control::gui_input, this, &Heroes::on_skill_input));
    }
}

// take() removes the entry as it hands over the connection, so the card can be hooked again later
// and a second call finds nothing to do.
void Heroes::_unhookup_skills(heroes::Hero* hero) {
    engine::Node* skills = hero ? hero->skills() : nullptr;
    if (!skills) return;
    for (engine::Node* n : skills->get_children())
        if (skill_hooks_.contains(n)) disconnect(skill_hooks_.take(n));
}

// The event is not examined: whichever input reaches a skill card first sets off the hint.
// Unhooking the active hero is enough, since update_skills_visibility drops the connections of the
// cards it hides.
void Heroes::on_skill_input(engine::InputEvent*) {
    core::Global* g = global_of(this);
    if (!g || !slot_) return;
    const QString text = g->do_hint(QStringLiteral("Skill"));
    if (!text.isEmpty()) {
        auto* popup = new core::ScrollPopup;
        popup->set_text(text, 720);
        popup->popup_exclusive = true;
        g->add_child(popup);
        popup->set_global_position(slot_->get_global_position() +
                                   QPointF(slot_->get_size().width(), slot_->get_size().height()) -
                                   QPointF(850, 489));
    }
    _unhookup_skills(active_of(g));
}

void Heroes::show_primary_ability_hint() {
    // Set before the coroutine starts, so an update that arrives while a popup is open does not
    // begin a second run. _reset_hint clears it again.
    hint_given = true;
    primary_hints();
}

// Shows up to two hints in turn, the second only after the first popup has closed. While one is
// open, checking_ability lists the abilities it concerns, and the boxes get update_glow after the
// list is set and again after it is cleared. The hero is chosen once, so a change of active hero
// midway does not carry the list over.
engine::Task<> Heroes::primary_hints() {
    const QPointer<Heroes> guard(this);
    core::Global* g = global_of(this);
    heroes::Hero* a = active_of(g);
    if (!g || !a) co_return;
    const QPointer<heroes::Hero> hero(a);
    struct Step {
        QString key;
        QString abilities;
        double above;
    };
    const std::vector<Step> steps = {
        {QStringLiteral("Primary"), a->ability_order.value(0), 365},
        {QStringLiteral("Monk"), QStringLiteral("strength,agility,intellect"), 175}};
    for (const Step& step : steps) {
        if (!guard || !hero) co_return;
        if (step.key == QLatin1String("Monk") && hero->fixed_order) co_return;
        const QString text = g->do_hint(step.key);
        if (text.isEmpty()) continue;
        auto* popup = new core::ScrollPopup;
        popup->set_text(text);
        popup->popup_exclusive = true;
        g->add_child(popup);
        if (stats_) popup->set_global_position(stats_->get_global_position() - QPointF(0, step.above));
        hero->checking_ability = step.abilities.split(QLatin1Char(','));
        for (const char* box : {"PrimaryAbility", "SecondaryAbility", "TertiaryAbility", "Vitality"})
            if (engine::Node* b = stat_box(QLatin1String(box))) b->call("update_glow");
        // Polls once a frame until the popup leaves the tree. The QPointer turns null if the popup
        // is deleted, which also ends the loop.
        const QPointer<core::ScrollPopup> open(popup);
        while (open && open->is_inside_tree()) co_await engine::next_frame();
        if (!guard || !hero) co_return;
        hero->checking_ability.clear();
        for (const char* box : {"PrimaryAbility", "SecondaryAbility", "TertiaryAbility", "Vitality"})
            if (engine::Node* b = stat_box(QLatin1String(box))) b->call("update_glow");
    }
}

// Lays a copy of the XP token, with the same amount text, over the real one for as long as the
// hint popup is open.
void Heroes::show_xp_primary_hint() {
    core::Global* g = global_of(this);
    auto* xp = qobject_cast<XPToken*>(stat_box(QStringLiteral("XP")));
    if (!g || !xp) return;
    const QString text = g->get_hint(QStringLiteral("XP_Primary"));
    if (text.isEmpty()) return;
    engine::Node* made = engine::SceneRegistry::instance(QStringLiteral("GameBoard/XPup"));
    auto* copy = qobject_cast<XPToken*>(made);
    if (!copy) {
        // An instance of another type is not used any further, so it is freed here before a plain
        // XPToken replaces it.
        if (made) made->free();
        copy = new XPToken;
    }
    copy->set_name(QStringLiteral("XPup"));
    copy->draggable = false;
    copy->clonable = false;
    if (copy->amount() && xp->amount()) copy->amount()->set_text(xp->amount()->get_text());
    xp->add_child(copy);
    auto* popup = new core::ScrollPopup;
    popup->set_text(text, 1125);
    popup->popup_exclusive = true;
    g->add_child(popup);
    popup->set_global_position(xp->get_global_position() +
                               QPointF(-425, xp->get_size().height() * xp->get_scale().y()));
    const QPointer<XPToken> guard(copy);
    // Ties the copy's life to the popup. With the copy as context object, the connection also goes
    // if the copy is destroyed first.
    connect(popup, &engine::Node::tree_exiting, copy, [guard]() {
        if (guard) guard->queue_free();
    });
}

// A link changed on one tab affects how others look, so the whole party is redrawn. The active
// hero may be null and is passed on as such.
void Heroes::_on_update_all_links() {
    const core::Global* g = global_of(this);
    heroes::Hero* a = active_of(g);
    for (heroes::Hero* h : party_of(g))
        if (HeroTab* t = tab(h->num)) t->update_portraits(h, a);
}

// Acts when the left button is released; presses and other buttons are ignored. Modifiers add a
// line only if there are some.
void Heroes::on_dmg_input(engine::InputEvent* e) {
    if (!e || e->type != engine::InputEvent::Type::MouseButton || e->pressed || e->button != Qt::LeftButton)
        return;
    heroes::Hero* a = active_of(global_of(this));
    if (!a) return;
    QString text = QStringLiteral("weapon damage: %1\n(lesser of) number\nof %2 weapons\nor lowest ability")
                       .arg(a->get_weapon_damage())
                       .arg(a->ability_order.value(0));
    const QString mods = heroes::Hero::get_mod_list(a->dmg_mods);
    if (!mods.isEmpty()) text += QLatin1Char('\n') + mods;
    open_text_popup(this, text, e->position);
}

// The popup explains the value instead of giving the total: with strength first in the order and
// at 5, it reads "primary ability (strength): 5", followed by the modifiers.
void Heroes::on_av_input(engine::InputEvent* e) {
    if (!e || e->type != engine::InputEvent::Type::MouseButton || e->pressed || e->button != Qt::LeftButton)
        return;
    heroes::Hero* a = active_of(global_of(this));
    if (!a) return;
    const QString primary = a->ability_order.value(0);
    QString text =
        QStringLiteral("attack value\nprimary ability (%1): %2").arg(primary).arg(a->stat(primary));
    const QString mods = heroes::Hero::get_mod_list(a->av_mods);
    if (!mods.isEmpty()) text += QLatin1Char('\n') + mods;
    open_text_popup(this, text, e->position);
}

}  // namespace board
