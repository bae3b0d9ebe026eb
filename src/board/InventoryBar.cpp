#include "board/InventoryBar.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/Card.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/Area.h"
#include "engine/AudioPlayer.h"
#include "engine/InputEvent.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Sprite.h"
#include "engine/Storage.h"
#include "engine/Tween.h"
#include "loot/Loot.h"

namespace board {

GLOAM_REGISTER_CLASS(InventorySlot, "selected", "prev_num_cards");
GLOAM_REGISTER_CLASS(InventoryBar);
GLOAM_REGISTER_SCENE("GameBoard/InventorySlot", InventorySlot);
GLOAM_REGISTER_SCENE("GameBoard/InventoryBar", InventoryBar);

namespace {

constexpr double BAR_HEIGHT = 825 * InventoryLayout::CARD_SCALE + 14;

QVariant node_arg(engine::Node* n) {
    return QVariant::fromValue(static_cast<QObject*>(n));
}

core::Global* global_of(const engine::Node* n) {
    return qobject_cast<core::Global*>(n->get_node_or_null(QStringLiteral("/root/Global")));
}

engine::AudioPlayer* sound_child(engine::Node* parent, const QString& name, const QString& file) {
    auto* p = new engine::AudioPlayer;
    p->set_name(name);
    p->set_bus(QStringLiteral("SFX"));
    p->set_stream(engine::Storage::generated_dir() + QStringLiteral("/sound/") + file);
    parent->add_child(p);
    return p;
}

void play(engine::Node* from, engine::AudioPlayer* p) {
    if (!p || !p->is_inside_tree()) return;
    if (core::Global* g = global_of(from))
        g->sfx_request(p);
    else
        p->play();
}

}  // namespace

// ---- Layout arithmetic ----

InventoryLayout InventoryLayout::compute(double bar_width, const std::vector<SlotCounts>& slot_list) {
    InventoryLayout out;
    const int n = int(slot_list.size());
    std::array<int, 4> total{0, n, 0, 0};
    for (const SlotCounts& s : slot_list) {
        total[FULL] += s.counts[FULL];
        total[TOP] += s.counts[TOP];
        total[MIN] += s.counts[MIN];
    }
    out.widths = {CARD_W, ICON_W, 0, 0};
    const double available = bar_width - ICON_W - std::max(n - 1, 0);
    out.max_num = std::max(0, int(std::floor(available / CARD_W)));
    if (total[FULL] > out.max_num) {
        // The expanded slot alone overflows the bar: it takes everything.
        out.overflow = true;
        out.widths[ICON] = 0;
        out.widths[TOP] = CARD_W;
    } else {
        double left = available - total[FULL] * CARD_W;
        if (left >= (n - 1) * ICON_W)
            left -= (n - 1) * ICON_W;
        else
            out.widths[ICON] = 0;
        out.widths[TOP] = left >= total[TOP] * CARD_W ? CARD_W : 0;
        left -= total[TOP] * CARD_W;
        if (total[MIN] > 0) out.widths[MIN] = std::clamp(std::floor(left / total[MIN]), 0.0, CARD_W);
    }
    for (const SlotCounts& s : slot_list) out.slot_widths.push_back(out.slot_size(s));
    return out;
}

double InventoryLayout::slot_size(const SlotCounts& s) const {
    if (s.counts[FULL] > 0) return ICON_W + std::min(s.counts[FULL], max_num) * CARD_W;
    if (widths[ICON] != 0) return widths[ICON] + s.counts[MIN] * widths[MIN] + s.counts[TOP] * widths[TOP];
    return 0;
}

std::vector<double> InventoryLayout::ruler(double x0, const std::vector<double>& widths, double separation) {
    std::vector<double> xs;
    double x = x0;
    for (double w : widths) {
        xs.push_back(x);
        x += w + separation;
    }
    return xs;
}

// ---- Slot ----

InventorySlot::InventorySlot() {
    set_size(QSizeF(InventoryLayout::ICON_W, BAR_HEIGHT));
    add_to_group(QStringLiteral("InventorySlot"));
    glow_ =
        new engine::Sprite(engine::Picture::load(QStringLiteral("assets/art/ui/inventory/slot_glow.svg")));
    glow_->set_name(QStringLiteral("Glow"));
    glow_->set_centered(true);
    glow_->set_position(QPointF(InventoryLayout::ICON_W / 2, BAR_HEIGHT / 2));
    glow_->hide();
    add_child(glow_);
    icon_sprite_ = new engine::Sprite;
    icon_sprite_->set_name(QStringLiteral("Icon"));
    icon_sprite_->set_centered(true);
    icon_sprite_->set_position(QPointF(InventoryLayout::ICON_W / 2, BAR_HEIGHT / 2));
    add_child(icon_sprite_);
    on_sfx_ = sound_child(this, QStringLiteral("OnSFX"), QStringLiteral("card_flip.wav"));
    off_sfx_ = sound_child(this, QStringLiteral("OffSFX"), QStringLiteral("card_slide.wav"));
}

void InventorySlot::set_icon(const QString& path) {
    icon_ = path;
    icon_sprite_->set_texture(engine::Picture::load(path));
    const QSizeF s = icon_sprite_->get_texture() ? icon_sprite_->get_texture()->size() : QSizeF();
    const double k = s.width() > 0 ? 64.0 / s.width() : 1.0;
    icon_sprite_->set_scale(QPointF(k, k));
}

void InventorySlot::draw(QPainter& p) {
    // The icon's seat: a dark stone well the width of the icon.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x14, 0x11, 0x0f), 3));
    p.setBrush(QColor(0x2a, 0x24, 0x20, 220));
    p.drawRoundedRect(QRectF(4, 8, InventoryLayout::ICON_W - 8, BAR_HEIGHT - 16), 10, 10);
}

int InventorySlot::add_card(loot::Loot* card) {
    cards.append(card);
    if (selected) return InventoryLayout::FULL;
    return cards.size() == 1 ? InventoryLayout::TOP : InventoryLayout::MIN;
}

void InventorySlot::_on_reset_inventory(bool changed_hero) {
    cards.clear();
    if (changed_hero) prev_num_cards = 0;
}

void InventorySlot::set_selected(bool on) {
    selected = on;
    glow_->set_visible(on);
}

void InventorySlot::_gui_input(engine::InputEvent& event) {
    if (!event.is_action_pressed(QStringLiteral("ui_leftclick"))) return;
    // Only the icon expands the slot; the cards beside it take their own presses.
    if (event.position.x() - get_global_position().x() > InventoryLayout::ICON_W) return;
    play(this, selected ? off_sfx_ : on_sfx_);
    set_selected(!selected);
    event.set_handled();
    emit on_Slot_gui_input(event, this);
}

engine::Task<> InventorySlot::place_cards(double new_width, double new_x, engine::Node* hero) {
    const int n = int(cards.size());
    if (n == 0) co_return;
    const double w = InventoryLayout::CARD_W, icon = InventoryLayout::ICON_W;
    const double room_now = get_size().width() - icon - w, room_after = new_width - icon - w;
    const double step_now = std::clamp(room_now / std::max(n - 1, 1), 0.0, w);
    const double step_after = std::clamp(room_after / std::max(n - 1, 1), 0.0, w);
    const QPointF here = get_global_position();
    const QPointF start = QPointF(here.x() + icon, here.y()) - CARD_OFFSET;
    const QPointF end = QPointF(new_x + icon, here.y()) - CARD_OFFSET;
    const bool fewer = n < prev_num_cards;
    engine::Node* inv = hero ? hero->get_node_or_null(QStringLiteral("Inventory")) : nullptr;
    const double scale = InventoryLayout::CARD_SCALE;
    core::Global* g = global_of(this);

    std::vector<engine::Task<>> flights;
    QList<QPointer<loot::Loot>> placed;
    for (int c = 0; c < n; ++c) {
        loot::Loot* card = cards[c];
        if (!card) continue;
        if (card->is_card_enlarged()) {
            const QString line =
                QStringLiteral("InventorySlot: Skipped placing %1 because it's being viewed %2")
                    .arg(card->title)
                    .arg(get_tree() ? qint64(get_tree()->ticks_msec()) : 0);
            if (g)
                g->append_log(line);
            else
                engine::Log::print(line);
            continue;
        }
        const QPointF from = (fewer || card->is_in_group(QStringLiteral("Adding")))
                                 ? card->get_idle_position()
                                 : start + QPointF(c * step_now, 0);
        const QPointF to = end + QPointF(c * step_after, 0);
        card->set_scale(QPointF(scale, scale));
        if (card->was_placed()) card->set_position(from);
        if (room_after >= 0 && card->get_parent() == inv)
            core::show_card(card);
        else
            core::hide_card(card);
        flights.push_back(card->place_card(to, QPointF(scale, scale), false, FLIGHT));
        placed.append(card);
    }
    for (const engine::Task<>& f : flights) {
        const bool ok = co_await engine::try_await(f);
        Q_UNUSED(ok);
    }
    prev_num_cards = n;
    for (const QPointer<loot::Loot>& card : placed)
        if (card) card->on_loot_placed();
}

// ---- Bar ----

InventoryBar::InventoryBar() {
    set_size(QSizeF(1400, BAR_HEIGHT));
    add_to_group(QStringLiteral("update_active_hero"));
    add_to_group(QStringLiteral("reset_hint"));
    area_ = new engine::Area;
    area_->set_name(QStringLiteral("Area2D"));
    area_->set_rect(QRectF(QPointF(), get_size()));
    area_->set_collision_layer(core::UseBit::Inventory);
    area_->set_collision_mask(0);
    add_child(area_);
    sfx_ = sound_child(this, QStringLiteral("SFX"), QStringLiteral("click.wav"));
    // The strip's empty width lies over the map panel's lower edge, where a room card's buttons
    // stand: only its slots and cards take the pointer.
    set_mouse_filter(MouseFilter::Ignore);
}

void InventoryBar::set_slot_types(const QStringList& types) {
    for (InventorySlot* s : Slots()) s->free();
    slot_types_ = types;
    for (const QString& type : types) {
        auto* slot = new InventorySlot;
        slot->set_name(type);
        slot->set_icon(QStringLiteral("assets/art/common/icons/loot_%1.svg").arg(type.toLower()));
        add_child(slot);
        connect(this, &InventoryBar::reset_inventory, slot, &InventorySlot::_on_reset_inventory);
        connect(slot, &InventorySlot::on_Slot_gui_input, this,
                [this](engine::InputEvent, InventorySlot* s) { _on_slot_input(s); });
    }
    std::vector<double> widths(size_t(types.size()), InventoryLayout::ICON_W);
    arrange(widths);
}

QList<InventorySlot*> InventoryBar::Slots() const {
    QList<InventorySlot*> out;
    for (engine::Node* c : get_children())
        if (auto* s = qobject_cast<InventorySlot*>(c); s && s->is_in_group(QStringLiteral("InventorySlot")))
            out.append(s);
    return out;
}

InventorySlot* InventoryBar::slot_for(const QString& type) const {
    for (InventorySlot* s : Slots())
        if (s->get_name() == type) return s;
    return nullptr;
}

engine::Node* InventoryBar::hero_node(int h) const {
    const core::Global* g = global_of(this);
    if (!g || h < 0 || h >= g->Heroes.size()) return nullptr;
    return g->Heroes.at(h);
}

void InventoryBar::arrange(const std::vector<double>& widths) {
    const QList<InventorySlot*> slot_list = Slots();
    const std::vector<double> xs = InventoryLayout::ruler(0, widths);
    for (int i = 0; i < slot_list.size() && size_t(i) < widths.size(); ++i) {
        slot_list[i]->set_position(QPointF(xs[size_t(i)], 0));
        slot_list[i]->set_size(QSizeF(widths[size_t(i)], BAR_HEIGHT));
    }
}

void InventoryBar::_enter_tree() {
    engine::Control::_enter_tree();
    if (entered_) return;
    entered_ = true;
    const core::Global* g = global_of(this);
    if (g) ah = g->active_hero;
    // A run rebuilt from a save has dealt its starting loot long ago.
    if (fresh_run && !(g && g->initialized)) start_run();
}

engine::Task<> InventoryBar::start_run() {
    core::Global* g = global_of(this);
    if (get_parent() && get_tree() && get_parent() == get_tree()->root()) {
        const QPointer<InventoryBar> self(this);
        // Moved once the tree has settled this frame.
        co_await engine::next_frame();
        if (!self) co_return;
        get_parent()->move_child(this, 0);
    }
    if (g && g->Heroes.isEmpty() && g->has_method("initialize_heroes")) g->call("initialize_heroes");
    deal_starting_loot();
    co_await engine::next_frame();
    if (g && g->has_method("change_active_hero"))
        g->call("change_active_hero", {0});
    else
        _update_active_hero(0);
}

void InventoryBar::deal_starting_loot() {
    core::Global* g = global_of(this);
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    core::Deck* deck = game ? game->specialty_deck() : nullptr;
    if (!deck || g->Heroes.isEmpty()) return;
    // A snapshot: dealing moves the cards out of the deck being read.
    QList<QPointer<engine::Node>> start;
    for (engine::Node* c : deck->get_children())
        if (c->is_in_group(QStringLiteral("start"))) start.append(c);
    int h = 0;
    for (const QPointer<engine::Node>& card : start) {
        engine::Node* hero = g->Heroes.at(h).data();
        engine::Node* inv = hero ? hero->get_node_or_null(QStringLiteral("Inventory")) : nullptr;
        if (card && inv) g->move_node(card, inv);
        h = (h + 1) % int(g->Heroes.size());
    }
}

void InventoryBar::_update_active_hero(int h) {
    const bool changed = h != ah;
    if (changed) {
        if (const core::Global* g = global_of(this))
            for (int i = 0; i < g->Heroes.size(); ++i)
                if (i != h && g->Heroes.at(i)) {
                    core::hide_cards(g->Heroes.at(i)->get_node_or_null(QStringLiteral("Inventory")));
                    _unhookup_inventory(g->Heroes.at(i));
                }
        ah = h;
    }
    size_inventory(changed);
    _hookup_inventory(hero_node(ah));
}

void InventoryBar::_hookup_inventory(engine::Node* hero) {
    const core::Global* g = global_of(this);
    engine::Node* inv = hero ? hero->get_node_or_null(QStringLiteral("Inventory")) : nullptr;
    if (!g || !inv || g->ALL_HINTS_OFF || g->has_hint(QStringLiteral("Inventory"))) return;
    for (engine::Node* c : inv->get_children())
        if (auto* card = qobject_cast<core::Card*>(c))
            connect(card, &engine::Control::gui_input, this, &InventoryBar::_on_inventory_card_input,
                    Qt::UniqueConnection);
}

void InventoryBar::_unhookup_inventory(engine::Node* hero) {
    engine::Node* inv = hero ? hero->get_node_or_null(QStringLiteral("Inventory")) : nullptr;
    if (!inv) return;
    for (engine::Node* c : inv->get_children())
        if (auto* card = qobject_cast<core::Card*>(c))
            disconnect(card, &engine::Control::gui_input, this, &InventoryBar::_on_inventory_card_input);
}

void InventoryBar::_on_inventory_card_input(engine::InputEvent* event) {
    // A press, not the pointer passing over: the hint answers a hand reaching for a card.
    if (!event || !event->pressed || event->echo ||
        (event->type != engine::InputEvent::Type::MouseButton &&
         event->type != engine::InputEvent::Type::Touch))
        return;
    offer_hint(QStringLiteral("Inventory"), INVENTORY_HINT_AT, INVENTORY_HINT_WIDTH);
    // Whatever the hint said (or if hints went off meanwhile), it is not offered again.
    if (const core::Global* g = global_of(this))
        for (const QPointer<engine::Node>& h : g->Heroes) _unhookup_inventory(h);
}

void InventoryBar::offer_hint(const QString& key, QPointF at, double width) {
    core::Global* g = global_of(this);
    const QString text = g ? g->do_hint(key) : QString();
    if (text.isEmpty()) return;
    auto* popup = new core::ScrollPopup;
    popup->set_text(text, width);
    popup->popup_exclusive = true;
    g->add_child(popup);
    popup->set_global_position(get_global_position() + at);
}

engine::Task<> InventoryBar::size_inventory(bool changed_hero) {
    ++laying_out_;
    const QPointer<InventoryBar> self(this);
    const QList<InventorySlot*> slot_list = Slots();
    emit reset_inventory(changed_hero);
    engine::Node* hero = hero_node(ah);
    engine::Node* inv = hero ? hero->get_node_or_null(QStringLiteral("Inventory")) : nullptr;
    std::vector<InventoryLayout::SlotCounts> counts(size_t(slot_list.size()));
    if (inv) {
        // A card being read lies on the view overlay meanwhile; it still counts where it belongs.
        QList<engine::Node*> held;
        for (engine::Node* c : inv->get_children()) held.append(c);
        if (get_tree())
            for (engine::Node* overlay : get_tree()->root()->get_children())
                for (engine::Node* n : overlay->get_children())
                    if (auto* c = qobject_cast<core::Card*>(n);
                        c && c->is_card_enlarged() && c->view_save().parent == inv && !held.contains(c))
                        held.insert(std::clamp(c->view_save().index, 0, int(held.size())), c);
        for (engine::Node* c : held) {
            auto* card = qobject_cast<loot::Loot*>(c);
            if (!card) continue;
            InventorySlot* slot = slot_for(card->type);
            if (!slot) {
                engine::Log::error(
                    QStringLiteral("InventoryBar: no slot for the loot type \"%1\" of %2; not laid out")
                        .arg(card->type, card->title));
                continue;
            }
            const int mode = slot->add_card(card);
            auto& sc = counts[size_t(slot_list.indexOf(slot))];
            ++sc.counts[size_t(mode)];
        }
    }
    layout_ = InventoryLayout::compute(get_size().width(), counts);
    max_num = layout_.max_num;
    if (!layout_.overflow && !hint_given && layout_.widths[InventoryLayout::MIN] < InventoryLayout::CARD_W) {
        hint_given = true;
        offer_hint(QStringLiteral("Expand"), EXPAND_HINT_AT, EXPAND_HINT_WIDTH);
    }
    Slot_sz.clear();
    for (int i = 0; i < slot_list.size(); ++i) Slot_sz.insert(slot_list[i], layout_.slot_widths[size_t(i)]);

    // Where each slot will stand once the widths have changed.
    const std::vector<double> xs = InventoryLayout::ruler(get_global_position().x(), layout_.slot_widths);
    std::vector<double> from;
    for (InventorySlot* s : slot_list) from.push_back(s->get_size().width());
    const std::vector<double> to = layout_.slot_widths;
    auto* tween = new engine::Tween;
    tween->set_name(QStringLiteral("Tween"));
    add_child(tween);
    tween->interpolate_method(
        tween,
        [this, from, to](const QVariant& v) {
            const double t = v.toDouble();
            std::vector<double> now;
            for (size_t i = 0; i < from.size(); ++i) now.push_back(from[i] + (to[i] - from[i]) * t);
            arrange(now);
        },
        0.0, 1.0, TWEEN);
    std::vector<engine::Task<>> placing;
    for (int i = 0; i < slot_list.size(); ++i)
        placing.push_back(slot_list[i]->place_cards(to[size_t(i)], xs[size_t(i)], hero));
    tween->start();
    const engine::Event tween_done = tween->finished_event();
    const bool tweened = co_await engine::try_await(tween_done);
    Q_UNUSED(tweened);
    for (const engine::Task<>& p : placing) {
        const bool ok = co_await engine::try_await(p);
        Q_UNUSED(ok);
    }
    if (!self) co_return;
    arrange(to);
    tween->queue_free();
    --laying_out_;
}

bool InventoryBar::on_Loot_use_target(engine::Node* node) {
    auto* card = qobject_cast<core::Card*>(node);
    if (!card || card->is_card_enlarged()) return false;
    engine::Node* holder = card->holder();
    if (holder && holder->has_method("use_Loot_on_Inventory"))
        return holder->call("use_Loot_on_Inventory", {node_arg(card), node_arg(this), true}).toBool();
    engine::Node* hero = hero_node(ah);
    const bool alive = hero && hero->property("health").toInt() > 0;
    const QVariantList credited = card->property("heroes").toList();
    if (!credited.isEmpty()) {
        bool listed = false;
        for (const QVariant& v : credited)
            if (v.toInt() == ah) listed = true;
        return listed && alive;
    }
    return alive;
}

void InventoryBar::_on_slot_input(InventorySlot* slot) {
    play(this, sfx_);
    for (InventorySlot* s : Slots())
        if (s != slot && s->selected) s->set_selected(false);
    size_inventory(false);
}

void InventoryBar::_reset_hint() {
    const core::Global* g = global_of(this);
    hint_given = g && g->has_hint(QStringLiteral("Expand"));
}

}  // namespace board
