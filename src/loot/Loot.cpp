#include "loot/Loot.h"

#include <QPointer>
#include <cmath>

#include <QFileInfo>
#include "core/DrawPath.h"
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

namespace loot {

GLOAM_REGISTER_CLASS(Loot, "title", "type", "image_size", "srcfile", "viewable", "draggable", "idle_position",
                     "value", "armor_value", "minimum", "heroes");
GLOAM_REGISTER_SCENE("Global/Loot", Loot);

namespace {

QVariant node_arg(engine::Node* n) {
    return QVariant::fromValue<engine::Node*>(n);
}

const QString ADDING = QStringLiteral("Adding");

// The owner of a target's area: the node that answers for the target.
engine::Node* owner_of(engine::Area* area) {
    return area ? area->get_parent() : nullptr;
}

}  // namespace

Loot::Loot() {
    set_name(QStringLiteral("Loot"));
    add_to_group(QStringLiteral("Loot"));
    draggable = true;
    viewable = true;
    const QSizeF card(CARD_WIDTH, CARD_HEIGHT);
    set_size(card);
    image_size = card;
    add_glow(QRectF(QPointF(), card));
    auto* face = new engine::Sprite;
    face->set_name(QStringLiteral("CardFace"));
    face->set_centered(false);
    add_child(face);
    auto* area = new engine::Area;
    area->set_name(QStringLiteral("Area2D"));
    area->set_rect(QRectF(QPointF(), card));
    area->set_collision_layer(core::UseBit::Loot);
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
    custom_face_ = !path.isEmpty();
    if (auto* face = qobject_cast<engine::Sprite*>(card_face_node())) face->set_texture_path(path);
}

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
    if (frame == face_frame_ && title == face_title_) return;
    face_frame_ = frame;
    face_title_ = title;
    engine::CardFace::Description d;
    d.frame = frame;
    d.title = title;
    face->set_texture(engine::CardFace::make(d));
}

void Loot::_enter_tree() {
    core::Card::_enter_tree();
    update_face();
}

engine::Node* Loot::card_face_node() const {
    return get_node_or_null(QStringLiteral("CardFace"));
}

engine::Node* Loot::active_hero() const {
    const core::Global* g = global();
    if (!g || g->active_hero < 0 || g->active_hero >= g->Heroes.size()) return nullptr;
    return g->Heroes.at(g->active_hero);
}

bool Loot::in_active_inventory() const {
    const engine::Node* h = holder();
    engine::Node* hero = active_hero();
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
    if (!target || method.isEmpty() || !has_method(method.toLatin1())) return false;
    if (area && area2D() && !(area->get_collision_layer() & area2D()->get_collision_mask())) return false;
    if (!target->has_method("on_Loot_use_target")) return false;
    const QPointer<engine::Node> guard(target);
    if (!target->call("on_Loot_use_target", {node_arg(this)}).toBool() || !guard) return false;
    return call(method.toLatin1(), {node_arg(target), true}).toBool();
}

void Loot::_on_Area2D_area_entered(engine::Area* area) {
    if (!is_dragging || is_card_enlarged() || !area || !area2D()) return;
    engine::Node* target = owner_of(area);
    const QString method =
        core::get_layer_method(this, area->get_collision_layer() & area2D()->get_collision_mask());
    set_use_target(target, area, method);
    highlight_card(can_use_on(target, area, method) ? QStringLiteral("Green") : QStringLiteral("Red"));
}

void Loot::_on_Area2D_area_exited(engine::Area* area) {
    if (!area || area != get_use_area()) return;
    clear_use_target();
    unhighlight_card();
    // Still over another target: that one is under the card now.
    if (is_dragging && !is_card_enlarged()) pick_target();
}

void Loot::pick_target() {
    if (!area2D()) return;
    const std::vector<engine::Area*> under = area2D()->get_monitored_areas();
    for (auto it = under.rbegin(); it != under.rend(); ++it) {
        if (*it && (*it)->is_inside_tree()) {
            _on_Area2D_area_entered(*it);
            return;
        }
    }
}

// ---- Use methods ----

void Loot::tell_holder(engine::Node* old_holder, const QByteArray& method, engine::Node* target) {
    if (old_holder && old_holder->has_method(method))
        old_holder->call(method, {node_arg(this), node_arg(target), false});
}

bool Loot::use_on_HeroTab(engine::Node* tab, bool check) {
    if (check) return true;
    engine::Node* old = holder();
    tell_holder(old, "use_Loot_on_HeroTab", tab);
    heroes.clear();
    core::hide_card(this);
    engine::Node* hero = nullptr;
    if (tab) {
        hero = tab->property("hero").value<engine::Node*>();
        if (!hero) {
            const QVariant num = tab->property("num");
            const core::Global* g = global();
            if (num.isValid() && g && num.toInt() >= 0 && num.toInt() < g->Heroes.size())
                hero = g->Heroes.at(num.toInt());
        }
    }
    if (hero && hero->has_method("add_to_inventory")) hero->call("add_to_inventory", {node_arg(this)});
    set_idle_position(QPointF());
    stop_dragging();
    return true;
}

bool Loot::use_on_HeroSlot(engine::Node* slot, bool check) {
    if (check) return true;
    engine::Node* old = holder();
    if (old && old->has_method("use_Loot_on_HeroSlot")) {
        take_to_active_hero(slot, old);
    } else {
        stop_dragging();
    }
    return true;
}

bool Loot::use_on_Inventory(engine::Node* bar, bool check) {
    if (check) return true;
    engine::Node* old = holder();
    if (old && old->has_method("use_Loot_on_HeroSlot")) {
        take_to_active_hero(bar, old);
    } else {
        stop_dragging();
    }
    return true;
}

engine::Task<> Loot::take_to_active_hero(engine::Node* target, QPointer<engine::Node> old_holder) {
    const QPointer<engine::Node> hero = active_hero();
    const QPointer<engine::Node> where = target;
    // Latched: the hero may lay the card in before this step gets to wait for it.
    engine::Event placed(this);
    const QMetaObject::Connection c =
        connect(this, &Loot::loot_placed, this, [placed]() mutable { placed.fire(); });
    const bool adds = hero && hero->has_method("add_to_inventory");
    if (adds) hero->call("add_to_inventory", {node_arg(this)});
    co_await stop_dragging();
    if (adds) {
        const bool arrived = co_await engine::try_await(placed);
        Q_UNUSED(arrived);
    }
    disconnect(c);
    tell_holder(old_holder, "use_Loot_on_HeroSlot", where);
    heroes.clear();
}

bool Loot::use_on_LootSlot(engine::Node* slot, bool check) {
    if (check) return true;
    if (slot && slot->has_method("use_Loot")) slot->call("use_Loot", {node_arg(this)});
    set_idle_position(QPointF());
    stop_dragging();
    return true;
}

bool Loot::use_on_Room(engine::Node* room, bool check) {
    if (check) return true;
    if (room && room->has_method("use_Loot")) room->call("use_Loot", {node_arg(this)});
    stop_dragging();
    return true;
}

bool Loot::use_on_Damage(engine::Node* token, bool check) {
    Q_UNUSED(token);
    if (check) return true;
    stop_dragging();
    return true;
}

bool Loot::use_on_Monster(engine::Node* monster, bool check) {
    Q_UNUSED(monster);
    if (check) return true;
    stop_dragging();
    return true;
}

engine::Task<> Loot::use_Default(bool play_sfx, double preSfx_delay, double postSfx_delay) {
    if (in_active_inventory()) {
        core::Global* g = global();
        engine::Node* game = g ? g->get_game() : nullptr;
        engine::Node* stats = game ? game->get_node_or_null(QStringLiteral("GameStats")) : nullptr;
        QString kind = use_method;
        kind.remove(QStringLiteral("use_on_"));
        if (stats && stats->has_method("add_to_stat"))
            stats->call("add_to_stat",
                        {QVariantList{QStringLiteral("level"), g->dungeon_level, QStringLiteral("inventory"),
                                      title, QStringLiteral("used"), kind},
                         1});
    }
    unhighlight_card();
    discard();
    if (!play_sfx) co_return;
    const core::Global* g = global();
    const double before = preSfx_delay - (g ? g->AUDIO_LATENCY : 0.0);
    if (before > 0) co_await engine::wait(before);
    play_sound(QStringLiteral("UseSound"));
    if (postSfx_delay > 0) {
        co_await engine::wait(postSfx_delay);
    } else {
        co_await engine::next_frame();
    }
}

void Loot::on_double_click() {
    engine::Node* hero = active_hero();
    const engine::Node* h = holder();
    // Only a card in a hero's inventory; the targets are those of the active hero.
    if (!hero || !h || !core::is_hero(h->get_parent()) || !area2D()) return;
    std::vector<engine::Node*> candidates;
    const QVariant room = hero->property("resolving");
    if (auto* r = room.value<engine::Node*>(); r && type != QLatin1String("Potion")) candidates.push_back(r);
    if (engine::Node* board = get_tree() ? get_tree()->root()->get_node_or_null("GameBoard") : nullptr) {
        if (engine::Node* combat = board->get_node_or_null(QStringLiteral("Combat"))) {
            for (const QVariant& m : combat->property("Monsters").toList())
                if (auto* n = m.value<engine::Node*>()) candidates.push_back(n);
        }
        if (engine::Node* slot = board->get_node_or_null(QStringLiteral("Heroes/HeroSlot")))
            candidates.push_back(slot);
    }
    if (auto* d = hero->property("taking_damage").value<engine::Node*>()) candidates.push_back(d);
    if (auto* t = hero->property("losing_loot").value<engine::Node*>()) candidates.push_back(t);

    for (engine::Node* target : candidates) {
        // The target's own area says which use method it takes.
        auto* area = qobject_cast<engine::Area*>(target->get_node_or_null(QStringLiteral("Area2D")));
        if (!area) area = qobject_cast<engine::Area*>(target);
        if (!area) continue;
        const QString method =
            core::get_layer_method(this, area->get_collision_layer() & area2D()->get_collision_mask());
        // The same test as a drop: the target and the card's own check call both agree.
        if (!can_use_on(target, area, method)) continue;
        set_use_target(target, area, method);
        call(method.toLatin1(), {node_arg(target)});
        return;
    }
}

// ---- Flights ----

engine::Task<> Loot::draw_card_to_hero() {
    engine::Node* board = get_tree() ? get_tree()->root()->get_node_or_null("GameBoard") : nullptr;
    if (!board) co_return;
    core::DrawPath* path = core::DrawPath::make_under(board);
    const QPointer<core::DrawPath> path_guard(path);
    is_busy = true;
    if (area2D()) area2D()->set_collision_mask(core::CardMask::NONE);
    if (get_parent()) get_parent()->remove_child(this);
    board->add_child(this);
    set_visible(true);
    set_rotation_degrees(180.0);
    set_scale(QPointF(DRAW_START_SCALE, DRAW_START_SCALE));
    const QSizeF half = get_size() / 2;
    const QPointer<Loot> self(this);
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
    const engine::Event done = tween->finished_event();
    const QPointer<engine::Tween> tween_guard(tween);
    co_await engine::try_await(done);
    if (tween_guard) tween_guard->queue_free();
    if (path_guard) path_guard->queue_free();
    mark_placed();
    co_await engine::wait(DRAW_SETTLE);
    _on_Loot_busy_done();
}

engine::Task<> Loot::draw_card_to_room(QPointF pos, QPointF scale) {
    is_busy = true;
    set_visible(true);
    // From just off the left edge, through the middle of the view, in the parent's coordinates.
    const QPointF start_global(-get_size().width() * ROOM_START_SCALE,
                               540.0 - get_size().height() * ROOM_START_SCALE / 2);
    const QPointF middle_global(960.0 - get_size().width() * ROOM_START_SCALE / 2,
                                540.0 - get_size().height() * ROOM_START_SCALE / 2);
    auto* parent = engine::CanvasItem::parent_item_of(this);
    const QPointF start = parent ? parent->to_local(start_global) : start_global;
    const QPointF middle = parent ? parent->to_local(middle_global) : middle_global;
    const QPointF from_scale(ROOM_START_SCALE, ROOM_START_SCALE);
    set_position(start);
    set_scale(from_scale);
    const QPointer<Loot> self(this);
    auto fly = [self, start, middle, pos, from_scale, scale](const QVariant& v) {
        if (!self) return;
        const double t = v.toDouble();
        // A quadratic curve through the middle of the view.
        const QPointF p = (1 - t) * (1 - t) * start + 2 * (1 - t) * t * middle + t * t * pos;
        self->set_position(p);
        const QPointF s = from_scale + (scale - from_scale) * t;
        // Turning face up: edge-on half way, face up from there.
        const double turn = std::abs(1.0 - 2.0 * std::min(1.0, t * 2.0));
        self->set_scale(QPointF(s.x() * std::max(turn, 0.02), s.y()));
        if (auto* face = self->card_face()) face->set_visible(t >= 0.25);
        if (auto* back = qobject_cast<engine::CanvasItem*>(self->get_node_or_null(QStringLiteral("Back"))))
            back->set_visible(t < 0.25);
    };
    auto* tween = new engine::Tween;
    add_child(tween);
    tween->interpolate_method(this, fly, 0.0, 1.0, ROOM_DUR);
    tween->start();
    const engine::Event done = tween->finished_event();
    const QPointer<engine::Tween> tween_guard(tween);
    co_await engine::try_await(done);
    if (tween_guard) tween_guard->queue_free();
    set_position(pos);
    set_scale(scale);
    mark_placed();
    _on_Loot_busy_done();
}

void Loot::on_loot_placed() {
    // A slot at the origin is still a place to fly back to.
    set_idle_home(get_position());
    remove_from_group(ADDING);
    if (is_visible()) core::show_card(this);
    if (engine::Node* trail = get_node_or_null(QStringLiteral("fxTrail"))) trail->queue_free();
    unhighlight_card();
    set_rotation_degrees(0.0);
    emit loot_placed();
    _on_Loot_busy_done();
}

engine::Task<> Loot::on_add_to_inventory(engine::Node* hero) {
    Q_UNUSED(hero);
    co_return;
}

engine::Task<> Loot::passive_use_on_combat_roll(engine::Node* hero) {
    Q_UNUSED(hero);
    co_return;
}

}  // namespace loot
