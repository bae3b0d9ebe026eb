/*
 * Carries a loot card through composing its face, finding targets, being used and flying to a hero
 * or a room. While it is dragged, area signals keep one current target and colour the card; a
 * double click looks for a target itself, and both ways ask can_use_on. The use methods have two
 * modes: with check set they answer whether the use is possible, otherwise they carry it out.
 * Flights set is_busy and end in _on_Loot_busy_done. Guard pointers are tested after calls and
 * waits, during which the card or its target may be deleted.
 */
#include "loot/Loot.h"

#include <QPointer>
#include <cmath>

#include <QFileInfo>
#include "core/DrawPath.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/Area.h"
#include "engine/CardFace.h"
#include "engine/Log.h"
#include "engine/PathFollower.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "heroes/Hero.h"
#include "loot/FlightTrail.h"
#include "scoring/GameStats.h"

namespace loot {

GLOAM_REGISTER_CLASS(Loot, "title", "type", "image_size", "srcfile", "viewable", "draggable", "idle_position",
                     "value", "armor_value", "minimum", "heroes");
GLOAM_REGISTER_SCENE("Global/Loot", Loot);
GLOAM_REGISTER_CLASS(LootFace);

namespace {

// Stored as the base pointer whatever the card's class, so that methods called by name can read
// the argument back as one type.
QVariant node_arg(engine::Node* n) {
    return QVariant::fromValue<engine::Node*>(n);
}

// While a card is in this group its input is ignored; on_loot_placed takes it out again.
const QString ADDING = QStringLiteral("Adding");
// The output delay every sound cue already allows for.
constexpr double USUAL_LATENCY = 0.1;

// The owner of a target's area: the node that answers for the target.
engine::Node* owner_of(engine::Area* area) {
    return area ? area->get_parent() : nullptr;
}

}  // namespace

// A composed face is a picture made in memory, so its name is no path to load. update_face makes
// the picture again when the card enters the tree.
void LootFace::set_saved_path(const QString& path) {
    // Composed faces are named "card " and the title.
    if (path.startsWith(QLatin1String("card "))) return;
    set_texture_path(path);
}

Loot::Loot() {
    set_name(QStringLiteral("Loot"));
    add_to_group(QStringLiteral("Loot"));
    draggable = true;
    viewable = true;
    const QSizeF card(CARD_WIDTH, CARD_HEIGHT);
    set_size(card);
    image_size = card;
    add_glow(QRectF(QPointF(), card));
    auto* face = new LootFace;
    // The names of the two children matter: card_face_node finds the face by this one, and
    // drop_area looks for an area called Area2D.
    face->set_name(QStringLiteral("CardFace"));
    face->set_centered(false);
    add_child(face);
    auto* area = new engine::Area;
    area->set_name(QStringLiteral("Area2D"));
    area->set_rect(QRectF(QPointF(), card));
    area->set_collision_layer(core::UseBit::Loot);
    // With an empty mask the card shares no layer with a target, so it has no uses by layer until
    // a mask is set.
    area->set_collision_mask(core::CardMask::NONE);
    add_child(area);
    add_sound(QStringLiteral("DragSFX"), QStringLiteral("card_slide"), -6.0);
    add_sound(QStringLiteral("DropSFX"), QStringLiteral("click"), -8.0);
    add_sound(QStringLiteral("CantUseSFX"), QStringLiteral("click"), -2.0);
    add_sound(QStringLiteral("EnlargeSFX"), QStringLiteral("card_flip"), -6.0);
    add_sound(QStringLiteral("UnenlargeSFX"), QStringLiteral("card_flip"), -9.0);
    add_sound(QStringLiteral("UseSound"), QStringLiteral("click"));
}

QString Loot::get_face_texture() const {
    auto* face = qobject_cast<engine::Sprite*>(card_face_node());
    return face ? face->get_texture_path() : QString();
}

void Loot::set_face_texture(const QString& path) {
    // A path given here stops update_face from composing over it.
    custom_face_ = !path.isEmpty();
    if (auto* face = qobject_cast<engine::Sprite*>(card_face_node())) face->set_texture_path(path);
}

// Cursed wins over Legendary, and both win over the type. A plain card of type "Potion" asks for
// loot_potion.svg and gets the treasure frame if that file does not exist.
QString Loot::frame_path() const {
    QString kind = QStringLiteral("treasure");
    if (is_in_group(QStringLiteral("Cursed")))
        kind = QStringLiteral("cursed");
    else if (is_in_group(QStringLiteral("Legendary")))
        kind = QStringLiteral("legendary");
    else if (!type.isEmpty())
        kind = type.toLower();
    const QString path = QStringLiteral("assets/art/cards/frames/loot_%1.svg").arg(kind);
    return QFileInfo::exists(engine::Picture::resolve_path(path))
               ? path
               : QStringLiteral("assets/art/cards/frames/loot_treasure.svg");
}

void Loot::update_face() {
    auto* face = qobject_cast<engine::Sprite*>(card_face_node());
    if (!face || custom_face_) return;
    const QString frame = frame_path();
    // What is printed on the card goes into this key, and the frame is compared beside it. A new
    // printed field has to be added here too, or a change to it would leave the old picture
    // standing.
    const QString key =
        QStringList{title, art, rules, QString::number(armor_value), QString::number(value)}.join('|');
    if (frame == face_frame_ && key == face_key_) return;
    face_frame_ = frame;
    face_key_ = key;
    engine::CardFace::Description d;
    d.frame = frame;
    d.title = title;
    d.art = art;
    d.rules = rules;
    // Zero or less is not printed, so a card without armour or value shows no number for it.
    if (armor_value > 0) d.stats[int(engine::CardFace::Stat::Armour)] = armor_value;
    if (value > 0) d.stats[int(engine::CardFace::Stat::Value)] = value;
    face->set_texture(engine::CardFace::make(d));
}

void Loot::_enter_tree() {
    core::Card::_enter_tree();
    // Composed here and not in the constructor, which runs before derived constructors and later
    // setters have filled in type, title and groups.
    update_face();
}

engine::Node* Loot::card_face_node() const {
    return get_node_or_null(QStringLiteral("CardFace"));
}

engine::Node* Loot::active_hero() const {
    const core::Global* g = global();
    // The index may be out of range, for instance negative when no hero is active; callers get
    // null and have to test for it.
    if (!g || g->active_hero < 0 || g->active_hero >= g->Heroes.size()) return nullptr;
    return g->Heroes.at(g->active_hero);
}

bool Loot::in_active_inventory() const {
    const engine::Node* h = holder();
    engine::Node* hero = active_hero();
    // Counts a card held by the hero itself or by a direct child of the hero, but nothing nested
    // deeper.
    return hero && h && (h == hero || h->get_parent() == hero);
}

// ---- Input ----

void Loot::_on_Loot_gui_input(engine::InputEvent& event) {
    if (is_in_group(ADDING)) return;
    _on_Card_gui_input(event);
}

void Loot::_on_Loot_busy_done() {
    events.clear();
    _on_Card_busy_done();
}

// ---- Targets while dragged ----

bool Loot::can_use_on(engine::Node* target, engine::Area* area, const QString& method) {
    // The tests run from cheap to costly: the method exists, the layers meet, the target agrees,
    // and last the card's own method agrees with check set. A null area skips the layer test.
    if (!target || method.isEmpty() || !has_method(method.toLatin1())) return false;
    if (area && area2D() && !(area->get_collision_layer() & area2D()->get_collision_mask())) return false;
    if (!target->has_method("on_Loot_use_target")) return false;
    // The target's answer is arbitrary code and may delete the target, so it is tested again
    // before it is passed on.
    const QPointer<engine::Node> guard(target);
    if (!target->call("on_Loot_use_target", {node_arg(this)}).toBool() || !guard) return false;
    return call(method.toLatin1(), {node_arg(target), true}).toBool();
}

void Loot::_on_Area2D_area_entered(engine::Area* area) {
    if (!is_dragging || is_card_enlarged() || !area || !area2D()) return;
    engine::Node* target = owner_of(area);
    const QString method =
        core::get_layer_method(this, area->get_collision_layer() & area2D()->get_collision_mask());
    // The target is kept even when it refuses and the card turns red, so that leaving its area can
    // be matched and the colour cleared.
    set_use_target(target, area, method);
    highlight_card(can_use_on(target, area, method) ? QStringLiteral("Green") : QStringLiteral("Red"));
}

void Loot::_on_Area2D_area_exited(engine::Area* area) {
    // Leaving an area that is not the current target changes nothing: the card may overlap several
    // at once.
    if (!area || area != get_use_area()) return;
    clear_use_target();
    unhighlight_card();
    // Still over another target: that one is under the card now.
    if (is_dragging && !is_card_enlarged()) pick_target();
}

void Loot::pick_target() {
    if (!area2D()) return;
    const std::vector<engine::Area*> under = area2D()->get_monitored_areas();
    // Searched from the back, so the last area in the list wins. It goes through the same handler
    // as a fresh entry, which sets both target and colour; a refusing target is not passed over
    // for a willing one.
    for (auto it = under.rbegin(); it != under.rend(); ++it) {
        if (*it && (*it)->is_inside_tree()) {
            _on_Area2D_area_entered(*it);
            return;
        }
    }
}

// ---- Use methods ----

uint32_t Loot::use_bit(const QString& method) {
    // A method's place in target_method() is its bit number: index 3 gives 8. An unknown name
    // gives 0, which has_use_method takes as no use.
    const int bit = core::target_method().indexOf(method);
    return bit < 0 ? 0u : (1u << bit);
}

bool Loot::has_use_method(const QString& method) const {
    const uint32_t bit = use_bit(method);
    return bit != 0 && (use_bits() & bit) != 0;
}

void Loot::tell_holder(engine::Node* old_holder, const QByteArray& method, engine::Node* target) {
    // The method is optional: a holder without it is passed over.
    if (old_holder && old_holder->has_method(method))
        old_holder->call(method, {node_arg(this), node_arg(target), false});
}

bool Loot::use_on_HeroTab(engine::Node* tab, bool check) {
    if (check) return true;
    // The holder is read and told before the card moves, while it still has the card. Its reaction
    // may delete the tab, hence the guard.
    engine::Node* old = holder();
    const QPointer<engine::Node> tab_guard(tab);
    tell_holder(old, "use_Loot_on_HeroTab", tab);
    heroes.clear();
    core::hide_card(this);
    heroes::Hero* hero = nullptr;
    if (tab_guard) {
        // A tab names its hero directly through "hero" or, failing that, by an index in "num",
        // which is checked against the list.
        hero = qobject_cast<heroes::Hero*>(tab_guard->property("hero").value<engine::Node*>());
        if (!hero) {
            const QVariant num = tab_guard->property("num");
            const core::Global* g = global();
            if (num.isValid() && g && num.toInt() >= 0 && num.toInt() < g->Heroes.size())
                hero = qobject_cast<heroes::Hero*>(g->Heroes.at(num.toInt()));
        }
    }
    if (hero) hero->add_to_inventory(this);
    // An idle position at the origin stands for no place to fly back to, so ending the drag does
    // not send the card back to its old slot.
    set_idle_position(QPointF());
    stop_dragging();
    return true;
}

bool Loot::use_on_HeroSlot(engine::Node* slot, bool check) {
    if (check) return true;
    engine::Node* old = holder();
    // A holder with this method is one the card can be taken from, such as a slot that offers
    // loot. The taking runs on after this method has returned.
    if (old && old->has_method("use_Loot_on_HeroSlot")) {
        take_to_active_hero(slot, old);
    } else {
        // Already held: nothing to take, the card goes back.
        stop_dragging();
    }
    return true;
}

bool Loot::use_on_Inventory(engine::Node* bar, bool check) {
    // The bar is the hero slot's other face: a family's own slot use serves both.
    return use_on_HeroSlot(bar, check);
}

engine::Task<> Loot::take_to_active_hero(engine::Node* target, QPointer<engine::Node> old_holder) {
    const QPointer<heroes::Hero> hero = qobject_cast<heroes::Hero*>(active_hero());
    const QPointer<engine::Node> where = target;
    // Latched: the hero may lay the card in before this step gets to wait for it.
    engine::Event placed(this);
    // Connected before the hero is asked to take the card, since loot_placed may be emitted during
    // that very call.
    const QMetaObject::Connection c =
        connect(this, &Loot::loot_placed, this, [placed]() mutable { placed.fire(); });
    // Stays empty without a hero, and the waits below are then skipped.
    engine::Task<> adding;
    if (hero) adding = hero->add_to_inventory(this, true);
    co_await stop_dragging();
    if (hero) {
        // Whether the wait succeeded does not matter: the holder is told in either case.
        const bool arrived = co_await engine::try_await(placed);
        Q_UNUSED(arrived);
        // A card's own reaction to joining the hero may still be running.
        if (adding.is_pending()) {
            const bool added = co_await engine::try_await(adding);
            Q_UNUSED(added);
        }
    }
    // Without this each take would leave another handler on the card, firing an event nobody waits
    // for.
    disconnect(c);
    // Told only now, when the card has been placed and its reaction is over; use_on_HeroTab tells
    // the holder first instead.
    tell_holder(old_holder, "use_Loot_on_HeroSlot", where);
    heroes.clear();
}

namespace {

// The target's own use of the card (rooms, tolls, monsters with one), then no flight back.
void hand_to_target(Loot* card, engine::Node* target) {
    const QPointer<Loot> self(card);
    if (target && target->has_method("use_Loot")) target->call("use_Loot", {node_arg(card)});
    // The target may have used up the card and deleted it; it must not be touched then.
    if (!self) return;
    card->set_idle_position(QPointF());
    card->stop_dragging();
}

}  // namespace

bool Loot::use_on_LootSlot(engine::Node* slot, bool check) {
    if (check) return true;
    hand_to_target(this, slot);
    return true;
}

bool Loot::use_on_Room(engine::Node* room, bool check) {
    if (check) return true;
    hand_to_target(this, room);
    return true;
}

bool Loot::use_on_Monster(engine::Node* monster, bool check) {
    if (check) return true;
    hand_to_target(this, monster);
    return true;
}

bool Loot::use_on_Damage(engine::Node* token, bool check) {
    // Only families that have this use (use_bits) are ever handed a token.
    Q_UNUSED(token);
    // The base card refuses both the check and the real use; a family that can block overrides
    // this together with use_bits.
    if (check) return false;
    stop_dragging();
    return false;
}

engine::Task<> Loot::use_Default(bool play_sfx, double preSfx_delay, double postSfx_delay) {
    // Skills are not items used up; cards lying in an owner were never the hero's.
    if (in_active_inventory() && !is_in_group(QStringLiteral("Skill"))) {
        // Counted before discard(), because the count depends on the hero still holding the card.
        core::Global* g = global();
        engine::Node* game = g ? g->get_game() : nullptr;
        QString kind = use_kind;
        // A preset use_kind wins. Otherwise the kind comes from the method's name:
        // "use_on_Monster" is counted as "Monster".
        if (kind.isEmpty()) {
            kind = use_method;
            kind.remove(QStringLiteral("use_on_"));
        }
        auto* stats =
            game ? qobject_cast<scoring::GameStats*>(game->get_node_or_null(QStringLiteral("GameStats")))
                 : nullptr;
        if (stats)
            stats->add_to_stat({QStringLiteral("level"), g->dungeon_level, QStringLiteral("inventory"), title,
                                QStringLiteral("used"), kind},
                               1);
    }
    // Good for one use only; a kind left here would be counted for the next use as well.
    use_kind.clear();
    unhighlight_card();
    discard();
    // A silent use ends here without any wait and does not reach reset_properties.
    if (!play_sfx) co_return;
    const core::Global* g = global();
    // The output delay counts as part of the wait: with 0.3 s asked for and 0.1 s of latency, 0.2
    // s is waited. A wait shorter than the latency plays the sound at once.
    const double before = preSfx_delay - (g ? g->AUDIO_LATENCY : 0.0);
    if (before > 0) co_await engine::wait(before);
    play_sound(QStringLiteral("UseSound"));
    if (postSfx_delay > 0) {
        co_await engine::wait(postSfx_delay);
    } else {
        // Even without a delay one frame passes before the card is reset.
        co_await engine::next_frame();
    }
    reset_properties();
}

// Undoes what a turn or a flip can leave on the card and ends its busy state, so that it can be
// shown and used again.
void Loot::reset_properties() {
    set_rotation_degrees(0.0);
    if (auto* face = card_face()) face->set_visible(true);
    _on_Loot_busy_done();
}

namespace {

// The way back from owner_of: from a target to the area a drop would meet. A card's own area comes
// first, then a child called Area2D, then the target if it is an area itself.
engine::Area* drop_area(engine::Node* target) {
    if (!target) return nullptr;
    if (auto* c = qobject_cast<core::Card*>(target); c && c->area2D()) return c->area2D();
    if (auto* a = qobject_cast<engine::Area*>(target->get_node_or_null(QStringLiteral("Area2D")))) return a;
    return qobject_cast<engine::Area*>(target);
}

QList<engine::Node*> monsters_of(engine::Node* combat) {
    QList<engine::Node*> out;
    if (!combat) return out;
    const QVariant list = combat->property("Monsters");
    // Entries that are null or not nodes are dropped, so callers need not test them.
    for (const QVariant& m : list.toList())
        if (auto* n = qobject_cast<engine::Node*>(m.value<QObject*>())) out.append(n);
    return out;
}

}  // namespace

bool Loot::try_use_on(engine::Node* target) {
    engine::Area* area = drop_area(target);
    if (!area || !area2D()) return false;
    const uint32_t shared = area->get_collision_layer() & area2D()->get_collision_mask();
    if (!shared) return false;
    const QString method = core::get_layer_method(this, shared);
    // The same test as a drop: the target and the card's own check call both agree.
    if (!can_use_on(target, area, method)) return false;
    // Recorded first, as a drag does, so that the use runs with a current target.
    set_use_target(target, area, method);
    call(method.toLatin1(), {node_arg(target)});
    // True means that the use was called; its own result is not looked at.
    return true;
}

// Offers the card to one place after another, in the order room, fight, hero slot, pending damage,
// toll, and stops at the first that takes it. A refused offer has still run the target's code, so
// self is tested between the steps.
void Loot::on_double_click() {
    engine::Node* hero = active_hero();
    if (!hero || !area2D()) return;
    // The hero's state as the rules read it, by name.
    auto state = [hero](const char* name) { return hero->property(name).value<engine::Node*>(); };
    const uint32_t mask = area2D()->get_collision_mask();
    const QPointer<Loot> self(this);

    // The room being resolved; potions are drunk, not offered to rooms.
    if (engine::Node* room = state("resolving"); room && !is_in_group(QStringLiteral("Potion"))) {
        if (try_use_on(room)) return;
    }
    if (!self) return;

    // The fight: the one monster that takes it; a boss only when no other monster does; two or
    // more takers leave the choice to the player.
    if (engine::Node* combat = state("fighting"); combat && (mask & core::UseBit::Monster)) {
        QList<engine::Node*> takers;
        engine::Node* boss = nullptr;
        // These are checks only, so asking every monster uses nothing; the use itself follows once
        // the choice is clear.
        for (engine::Node* m : monsters_of(combat)) {
            engine::Area* area = drop_area(m);
            if (!area) continue;
            const QString method = core::get_layer_method(this, area->get_collision_layer() & mask);
            if (!can_use_on(m, area, method)) continue;
            if (m->is_in_group(QStringLiteral("Boss")))
                boss = m;
            else
                takers.append(m);
        }
        if (!self) return;
        // One ordinary taker beside a willing boss gets the card. With two ordinary takers no
        // monster does, and the steps below are still tried.
        if (takers.size() == 1 && try_use_on(takers.front())) return;
        if (takers.isEmpty() && boss && try_use_on(boss)) return;
    }
    if (!self) return;

    if (mask & core::UseBit::HeroSlot) {
        engine::Node* board = get_tree() ? get_tree()->root()->get_node_or_null("GameBoard") : nullptr;
        engine::Node* slot = board ? board->get_node_or_null(QStringLiteral("Heroes/HeroSlot")) : nullptr;
        if (slot && try_use_on(slot)) return;
    }
    if (!self) return;

    // The mask bit alone is not enough here: the card's family must also declare the use in
    // use_bits.
    if ((mask & core::UseBit::Damage) && has_use_method(QStringLiteral("use_on_Damage"))) {
        if (engine::Node* token = state("taking_damage"); token && try_use_on(token)) return;
    }
    if (!self) return;

    if (mask & core::UseBit::LootSlot) {
        if (engine::Node* toll = state("losing_loot")) try_use_on(toll);
    }
}

// ---- Flights ----

engine::Task<> Loot::draw_card_to_hero() {
    engine::Node* board = get_tree() ? get_tree()->root()->get_node_or_null("GameBoard") : nullptr;
    if (!board) co_return;
    is_busy = true;
    // Without a mask the card picks up no targets from the areas it flies over.
    if (area2D()) area2D()->set_collision_mask(core::CardMask::NONE);
    // Onto the board first, out of sight: a sound stops when its card leaves the tree.
    set_visible(false);
    if (get_parent()) get_parent()->remove_child(this);
    board->add_child(this);
    if (!get_node_or_null(QStringLiteral("PickupSound")))
        add_sound(QStringLiteral("PickupSound"), QStringLiteral("loot_pickup"), -4.0);
    play_sound(QStringLiteral("PickupSound"));
    // The cue sounds late by the output's delay; a delay beyond the usual one is waited out here.
    if (const core::Global* g = global(); g && g->AUDIO_LATENCY > USUAL_LATENCY) {
        // With a latency of 0.25 s this waits 0.15 s, so that sound and flight start together.
        co_await engine::wait(g->AUDIO_LATENCY - USUAL_LATENCY);
    }
    core::DrawPath* path = core::DrawPath::make_under(board);
    const QPointer<core::DrawPath> path_guard(path);
    set_z_index(DRAW_Z);
    set_visible(true);
    // Looked up by name so that the card carries one trail at most. The anchor is the middle in
    // the card's own unscaled frame, which the trail maps to the canvas itself.
    if (!get_node_or_null(QStringLiteral("fxTrail"))) {
        auto* trail = new FlightTrail;
        trail->set_anchor(QPointF(get_size().width() / 2, get_size().height() / 2));
        add_child(trail);
    }
    // The same values the tween starts from, so that the card does not jump in its first frame.
    set_rotation_degrees(180.0);
    set_scale(QPointF(DRAW_START_SCALE, DRAW_START_SCALE));
    const QSizeF half = get_size() / 2;
    const QPointer<Loot> self(this);
    // Puts the card's middle on the path and not its corner: at scale 0.5 half of the half size is
    // taken off. The scale is read anew on each call because another track of the tween changes
    // it. Card and path may both go during the flight.
    auto ride = [self, path_guard, half](const QVariant& v) {
        if (!self || !path_guard) return;
        path_guard->follow()->set_unit_offset(v.toDouble());
        const double s = self->get_scale().x();
        self->set_position(path_guard->follow()->get_position() -
                           QPointF(half.width() * s, half.height() * s));
    };
    auto* tween = new engine::Tween;
    add_child(tween);
    tween->interpolate_method(this, ride, 0.0, 1.0, DRAW_DUR);
    tween->interpolate_property(this, "rotation_degrees", 180.0, 0.0, DRAW_TURN_DUR);
    tween->interpolate_property(this, "scale", QPointF(DRAW_START_SCALE, DRAW_START_SCALE),
                                QPointF(DRAW_END_SCALE, DRAW_END_SCALE), DRAW_DUR);
    tween->start();
    // Event and guard are taken before the wait, since the tween may be gone when it ends.
    const engine::Event done = tween->finished_event();
    const QPointer<engine::Tween> tween_guard(tween);
    co_await engine::try_await(done);
    if (tween_guard) tween_guard->queue_free();
    if (path_guard) path_guard->queue_free();
    // The flight is over wherever the card goes next: a card laid on a monster is never placed
    // through the bar, and a trail left on it would be carried, and saved, for ever.
    if (engine::Node* trail = get_node_or_null(QStringLiteral("fxTrail"))) trail->queue_free();
    // Marked as placed before the settling pause, but still busy until the pause is over.
    mark_placed();
    set_z_index(0);
    co_await engine::wait(DRAW_SETTLE);
    _on_Loot_busy_done();
}

std::array<QPointF, 4> Loot::room_flight_points(QPointF pos) const {
    // The card keeps its starting scale until the last leg, so that scaled size is what centres it
    // and hides it at the start.
    const QSizeF size = get_size() * ROOM_START_SCALE;
    // The view's middle for the card, taken into the parent's coordinates.
    const QPointF centre_global(VIEW_WIDTH / 2 - size.width() / 2, VIEW_HEIGHT / 2 - size.height() / 2);
    auto* parent = engine::CanvasItem::parent_item_of(this);
    QPointF c = parent ? parent->to_local(centre_global) : centre_global;
    // Over a room the card passes nearer its place, so that it seems to come out of the room.
    const engine::Node* p = get_parent();
    if (p && p->is_in_group(QStringLiteral("Room"))) c.setX(pos.x() * 3.0 / 4.0);
    // One card width beyond the view's left edge, so the flight starts fully out of sight.
    const QPointF left_global(-size.width(), 0);
    const QPointF left = parent ? parent->to_local(left_global) : left_global;
    const QPointF p0(left.x(), c.y());
    // A third of the way to the middle point, at the same height. In a room with pos.x 400 the
    // middle point is at 300 and this one at 100.
    const QPointF p1(c.x() / 3.0, c.y());
    return {p0, p1, c, pos};
}

// Position and scale are taken by value because the coroutine still needs them after its caller
// has gone on.
engine::Task<> Loot::draw_card_to_room(QPointF pos, QPointF scale) {
    is_busy = true;
    set_visible(true);
    set_z_index(DRAW_Z);
    const std::array<QPointF, 4> pts = room_flight_points(pos);
    const QPointF from_scale(ROOM_START_SCALE, ROOM_START_SCALE);
    set_position(pts[0]);
    set_scale(from_scale);
    const QPointer<Loot> self(this);
    // Turns the tween's 0 to 1 into seconds and flies three straight legs between the four points.
    // The card turns over during the second leg and takes its final scale during the third.
    auto fly = [self, pts, from_scale, scale](const QVariant& v) {
        if (!self) return;
        const double t = v.toDouble() * ROOM_DUR;
        auto lerp = [](QPointF a, QPointF b, double f) { return a + (b - a) * f; };
        QPointF p;
        QPointF s = from_scale;
        // The flip runs from edge-on back to face up between 0.5 s and 1.0 s.
        double flip = 0.5;
        if (t < ROOM_P1_AT) {
            p = lerp(pts[0], pts[1], t / ROOM_P1_AT);
        } else if (t < ROOM_P2_AT) {
            const double f = (t - ROOM_P1_AT) / (ROOM_P2_AT - ROOM_P1_AT);
            p = lerp(pts[1], pts[2], f);
            flip = 0.5 + 0.5 * f;
        } else {
            const double f = std::min(1.0, (t - ROOM_P2_AT) / (ROOM_DUR - ROOM_P2_AT));
            p = lerp(pts[2], pts[3], f);
            s = lerp(from_scale, scale, f);
            flip = 1.0;
        }
        self->set_position(p);
        // Time 0.5 shows the back face on, 0.75 edge-on, 1.0 the face.
        const double turn = std::abs(1.0 - 4.0 * (flip - 0.5));
        // Narrowing the width alone looks like a turn: flip 0.625 gives half the width and 0.75
        // gives none. The floor of 0.02 keeps the scale from reaching zero, which could not be
        // inverted to map points into the card.
        self->set_scale(QPointF(s.x() * std::max(turn, 0.02), s.y()));
        // Face and back change places at 0.75, when the card is at its thinnest and the swap does
        // not show.
        if (auto* face = self->card_face()) face->set_visible(flip >= 0.75);
        if (auto* back = qobject_cast<engine::CanvasItem*>(self->get_node_or_null(QStringLiteral("Back"))))
            back->set_visible(flip < 0.75);
    };
    auto* tween = new engine::Tween;
    add_child(tween);
    tween->interpolate_method(this, fly, 0.0, 1.0, ROOM_DUR);
    tween->start();
    const engine::Event done = tween->finished_event();
    const QPointer<engine::Tween> tween_guard(tween);
    co_await engine::try_await(done);
    if (tween_guard) tween_guard->queue_free();
    // Set outright, so that the card ends exactly in place even if the tween stopped before its
    // last step.
    set_position(pos);
    set_scale(scale);
    set_z_index(0);
    if (auto* face = card_face()) face->set_visible(true);
    mark_placed();
    _on_Loot_busy_done();
}

void Loot::on_loot_placed() {
    // A slot at the origin is still a place to fly back to.
    set_idle_home(get_position());
    // From here on the card's input is handled again.
    remove_from_group(ADDING);
    if (is_visible()) core::show_card(this);
    if (engine::Node* trail = get_node_or_null(QStringLiteral("fxTrail"))) trail->queue_free();
    unhighlight_card();
    set_rotation_degrees(0.0);
    // Wakes take_to_active_hero, which waits for this signal. The home position, group and
    // rotation are settled by then, so listeners see a card at rest.
    emit loot_placed();
    _on_Loot_busy_done();
}

// A hook for cards that react to joining a hero; the base ends at once. take_to_active_hero waits
// for the hero's adding task before it tells the old holder.
engine::Task<> Loot::on_add_to_inventory(engine::Node* hero) {
    Q_UNUSED(hero);
    co_return;
}

// The same kind of hook for a combat roll: the base has no effect and finishes without waiting.
engine::Task<> Loot::passive_use_on_combat_roll(engine::Node* hero) {
    Q_UNUSED(hero);
    co_return;
}

}  // namespace loot
