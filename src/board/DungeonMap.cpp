#include "board/DungeonMap.h"

#include <QFileInfo>
#include <algorithm>
#include <tuple>
#include <utility>

#include "board/MapCard.h"
#include "board/MapRoomBase.h"
#include "board/PathBase.h"
#include "core/Card.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/PathFollower.h"
#include "engine/Picture.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Signals.h"
#include "engine/Storage.h"
#include "engine/Tween.h"
#include "rooms/Room.h"

namespace board {

GLOAM_REGISTER_CLASS(DungeonMap, "ambients", "visiting", "visiting_at", "leaving");
// Engine kinds the panel (and the cards laid on it) build in code: a saved panel packs them, and a
// rebuilt one keeps them only when they are known.
GLOAM_REGISTER_CLASS(engine::Label);
GLOAM_REGISTER_CLASS(engine::Tween);
GLOAM_REGISTER_SCENE("GameBoard/DungeonMap", DungeonMap);

namespace {

using engine::Node;

// The hero's fields the panel reads and writes, by name: heroes are their own part of the game.
int int_of(const Node* n, const char* p) {
    return n->property(p).toInt();
}
bool flag_of(const Node* n, const char* p) {
    return n->property(p).toBool();
}
// A node field: a pointer, or the node path that a hero in the tree reports instead.
Node* node_of(const Node* n, const char* p) {
    const QVariant v = n->property(p);
    if (v.typeId() == QMetaType::QString)
        return v.toString().isEmpty() ? nullptr : n->get_node_or_null(v.toString());
    return qobject_cast<Node*>(v.value<QObject*>());
}
void set_node(Node* n, const char* p, Node* v) {
    n->setProperty(p, QVariant::fromValue<Node*>(v));
}
void call_if(Node* n, const char* method, const QVariantList& args = {}) {
    if (n && n->has_method(method)) n->call(method, args);
}
engine::CanvasItem* mini_of(const Node* hero) {
    return qobject_cast<engine::CanvasItem*>(hero->get_node_or_null(QStringLiteral("Mini")));
}

// Counts a walk or an exploration as under way for as long as its step lives.
struct Busy {
    explicit Busy(int& n) : n_(n) { ++n_; }
    ~Busy() { --n_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    int& n_;
};

const char* const ROMAN[] = {"I", "II", "III", "IV", "V"};

// What the tip box tells about the map.
constexpr const char* TIP_TEXT =
    "Press a glowing gem to lead the active hero's group down the corridor to that room. Press the room the "
    "group stands in to explore it again. Hold a room to look at a card left waiting there.";

}  // namespace

const QStringList& DungeonMap::map_ambients() {
    static const QStringList tracks = [] {
        QStringList t;
        for (int i = 1; i <= 14; ++i) t << QStringLiteral("Sounds/MapAmbient/MapAmbient%1.ogg").arg(i);
        return t;
    }();
    return tracks;
}

DungeonMap::DungeonMap() {
    set_name(QStringLiteral("DungeonMap"));
    add_to_group(QStringLiteral("update_active_hero"));
    add_to_group(QStringLiteral("update_game_skin"));
    connect(this, &DungeonMap::resolving, this, &DungeonMap::_on_resolving);
    set_size(QSizeF(1920, 1080));
    // The panel lets presses through to the cards laid on it.
    set_mouse_filter(MouseFilter::Ignore);
    auto marker = [this](const QString& name, QPointF at) {
        auto* m = new engine::Control;
        m->set_name(name);
        m->set_position(at);
        m->set_mouse_filter(MouseFilter::Ignore);
        add_child(m);
        return m;
    };
    map_pos_ = marker(QStringLiteral("MapPos"), QPointF(660, 40));
    room_pos_ = marker(QStringLiteral("RoomPos"), QPointF(760, 120));
    auto sound = [this](const QString& name, const char* recipe) {
        auto* s = new engine::AudioPlayer;
        s->set_name(name);
        s->set_bus(QStringLiteral("SFX"));
        if (recipe)
            s->set_stream(engine::Storage::generated_dir() +
                          QStringLiteral("/sound/%1.wav").arg(QLatin1String(recipe)));
        add_child(s);
        return s;
    };
    footsteps_ = sound(QStringLiteral("FootstepsSound"), "footsteps");
    footsteps_->set_loop(true);
    level_sound_ = sound(QStringLiteral("LevelSound"), "level_start");
    button_sound_ = sound(QStringLiteral("MapButtonSound"), "map_button");
    ambient_ = sound(QStringLiteral("AmbientSound"), nullptr);
    ambient_->set_bus(QStringLiteral("Music"));
    ambient_anim_ = new engine::AnimationPlayer;
    ambient_anim_->set_name(QStringLiteral("AnimationPlayer"));
    for (const auto& [name, from, to] : {std::tuple{"pause", 0.0, -30.0}, std::tuple{"resume", -30.0, 0.0}}) {
        engine::Animation a(QLatin1String(name), 0.5);
        const int t = a.add_property_track(QStringLiteral("."), "volume_db");
        a.add_key(t, 0.0, from);
        a.add_key(t, 0.5, to);
        ambient_anim_->add_animation(a);
    }
    ambient_->add_child(ambient_anim_);
    tip_box_ = new engine::Button;
    tip_box_->set_name(QStringLiteral("TipBox"));
    tip_box_->set_size(QSizeF(96, 98));
    tip_box_->set_position(QPointF(552, 150));
    tip_box_->set_picture(engine::Button::State::Normal,
                          engine::Picture::load(QStringLiteral("assets/art/maps/tip_box.svg")));
    tip_box_->setProperty("tooltip", QString::fromLatin1(TIP_TEXT));
    add_child(tip_box_);
    connect(tip_box_, &engine::Control::gui_input, this, &DungeonMap::on_tip_box_input);
    tween_ = new engine::Tween;
    tween_->set_name(QStringLiteral("Tween"));
    add_child(tween_);
    level_anim_ = new engine::AnimationPlayer;
    level_anim_->set_name(QStringLiteral("AnimationPlayer"));
    add_child(level_anim_);
    for (int i = 1; i <= LEVELS; ++i) {
        auto* l = new engine::Label;
        l->set_name(QStringLiteral("L%1").arg(i));
        l->set_text(QStringLiteral("Level %1").arg(QLatin1String(ROMAN[i - 1])));
        l->set_font_size(56);
        l->set_bold(true);
        l->set_outline_size(4);
        l->set_font_color(QColor(0xd4, 0xa4, 0x3a));
        l->set_outline_color(QColor(0x14, 0x11, 0x0f));
        l->set_size(QSizeF(420, 80));
        l->set_position(QPointF(150, 60));
        l->set_visible(false);
        l->set_mouse_filter(MouseFilter::Ignore);
        auto* hl = new engine::CanvasItem;
        hl->set_name(QStringLiteral("highlight"));
        l->add_child(hl);
        add_child(l);
        engine::Animation a(QStringLiteral("L%1").arg(i), 1.2);
        const int mod = a.add_property_track(l->get_name(), "modulate");
        a.add_key(mod, 0.0, QColor(255, 255, 255, 0));
        a.add_key(mod, 0.6, QColor(255, 255, 255, 255));
        const int sc = a.add_property_track(l->get_name(), "scale");
        a.add_key(sc, 0.0, QPointF(1.4, 1.4));
        a.add_key(sc, 0.6, QPointF(1.0, 1.0));
        level_anim_->add_animation(a);
    }
}

void DungeonMap::on_tip_box_input(engine::InputEvent* event) {
    if (!event || !event->is_action_released(QStringLiteral("ui_leftclick"))) return;
    MapCard::show_tooltip(this, tip_box_->property("tooltip").toString(), event->position, false);
}

QPointF DungeonMap::mapPos() const {
    return map_pos_->get_position();
}

QPointF DungeonMap::roomPos() const {
    return room_pos_->get_position();
}

engine::Label* DungeonMap::banner(int level) const {
    return qobject_cast<engine::Label*>(get_node_or_null(QStringLiteral("L%1").arg(level)));
}

void DungeonMap::_ready() {
    core::Global* g = core::Global::of(this);
    for (Node* c : get_children()) {
        if (auto* card = qobject_cast<MapCard*>(c)) {
            map_ = card;
            engine::hookup(card, "on_MapRoom_pressed", this, "_on_MapRoom_pressed");
        }
        if (c->metaObject()->indexOfSignal("level_done()") >= 0)
            engine::hookup(c, "level_done", this, "_on_level_done");
    }
    if (g && g->initialized) {
        // A restored panel brings its track and the tracks still to come.
        ambient_->play();
        return;
    }
    std::vector<QString> order(map_ambients().begin(), map_ambients().end());
    engine::Random::cosmetic().shuffle(order);  // the music never changes a game's course
    ambients = QStringList(order.begin(), order.end());
    if (get_parent() && get_parent() == get_tree()->root()) {
        // Shown by itself, the panel goes first under the root once the frame is through.
        const QPointer<DungeonMap> self(this);
        get_tree()->defer([self] {
            if (self && self->get_parent()) self->get_parent()->move_child(self, 0);
        });
    }
    if (g && g->Heroes.isEmpty()) call_if(g, "initialize_heroes");
    if (!map_ && g && g->get_game()) get_new_level();
    _update_game_skin();
}

void DungeonMap::_update_game_skin() {
    const core::Global* g = core::Global::of(this);
    const int skin = g ? g->GAME_SKIN : 0;
    const bool on = std::find(HIGHLIGHT_ON.begin(), HIGHLIGHT_ON.end(), skin) != HIGHLIGHT_ON.end();
    for (int i = 1; i <= LEVELS; ++i)
        if (engine::Label* b = banner(i))
            if (auto* hl =
                    qobject_cast<engine::CanvasItem*>(b->get_node_or_null(QStringLiteral("highlight"))))
                hl->set_visible(on);
}

double DungeonMap::walk_seconds(const PathBase* path) {
    if (!path) return 0.0;
    const double f = path->is_fwd_only() ? 1.0 : 0.0;
    return path->length() * (2.0 - f) / SPEED;
}

bool DungeonMap::walks_forwards(const PathBase* path, const Node* from, const Node* to) {
    if (!path || path->is_fwd_only()) return true;
    return QString::compare(from->get_name(), to->get_name(), Qt::CaseSensitive) < 0;
}

std::vector<Node*> DungeonMap::party() const {
    std::vector<Node*> out;
    if (const core::Global* g = core::Global::of(this))
        for (const QPointer<Node>& h : g->Heroes)
            if (h) out.push_back(h.data());
    return out;
}

Node* DungeonMap::active_hero() const {
    const core::Global* g = core::Global::of(this);
    if (!g || g->active_hero < 0 || g->active_hero >= g->Heroes.size()) return nullptr;
    return g->Heroes.at(g->active_hero).data();
}

std::vector<Node*> DungeonMap::active_group() const {
    std::vector<Node*> out;
    const Node* active = active_hero();
    if (!active) return out;
    const int group = int_of(active, "group");
    for (Node* h : party())
        if (int_of(h, "health") > 0 && int_of(h, "group") == group) out.push_back(h);
    return out;
}

void DungeonMap::reselect_active_hero() {
    core::Global* g = core::Global::of(this);
    if (g && g->has_method("change_active_hero"))
        g->call("change_active_hero", {g->active_hero});
    else
        _update_active_hero(g ? g->active_hero : 0);
}

bool DungeonMap::is_empty(const Node* node) const {
    auto* maproom = qobject_cast<const MapRoomBase*>(node);
    if (!maproom || !maproom->explored) return false;
    for (Node* h : party())
        if (flag_of(h, "resting") && node_of(h, "maproom") == maproom) return false;
    return true;
}

void DungeonMap::_on_MapRoom_pressed(Node* node) {
    auto* maproom = qobject_cast<MapRoomBase*>(node);
    if (!maproom || !map_) return;
    if (core::Global* g = core::Global::of(this))
        g->sfx_request(button_sound_);
    else
        button_sound_->play();
    Node* hero = active_hero();
    if (!hero || int_of(hero, "health") <= 0) return;
    // One walk or exploration at a time, whatever the heroes' flags say.
    if (is_exploring()) return;
    if (flag_of(hero, "teleporting")) {
        for (Node* h : active_group()) {
            h->setProperty("teleporting", false);
            h->setProperty("resting", false);
        }
        explore_maproom(maproom);
        return;
    }
    if (!flag_of(hero, "resting")) return;
    auto* here = qobject_cast<MapRoomBase*>(node_of(hero, "maproom"));
    if (maproom == here) {
        for (Node* h : active_group()) h->setProperty("resting", false);
        explore_maproom(maproom);
        return;
    }
    PathBase* path = map_->get_adj_path(here, maproom);
    if (!path) return;
    walk(path, maproom, walks_forwards(path, here, maproom), walk_seconds(path));
}

engine::Task<> DungeonMap::walk(PathBase* path, MapRoomBase* to, bool forwards, double seconds) {
    Busy busy(exploring_);
    for (Node* h : active_group()) {
        if (!flag_of(h, "resting")) continue;
        set_node(h, "exploring", path);
        h->setProperty("resting", false);
    }
    walking_ = path;
    footsteps_->play();
    QPointer<engine::PathFollower> follower = path->path();
    tween_->remove_all();
    tween_->interpolate_method(
        follower.data(),
        [this, follower](const QVariant& v) {
            if (!follower) return;
            follower->set_unit_offset(v.toDouble());
            _update_minis(v.toDouble());
        },
        forwards ? 0.0 : 1.0, forwards ? 1.0 : 0.0, seconds);
    tween_->start();
    const engine::Event done = tween_->finished_event();
    co_await engine::try_await(done);
    footsteps_->stop();
    walking_ = nullptr;
    QPointer<MapRoomBase> dest(to);
    if (dest) co_await explore_maproom(dest.data());
}

void DungeonMap::_update_minis(double) {
    Node* hero = active_hero();
    auto* path = hero ? qobject_cast<PathBase*>(node_of(hero, "exploring")) : nullptr;
    if (!path) return;
    const QPointF at = path->path()->get_global_position();
    for (Node* h : active_group())
        if (engine::CanvasItem* mini = mini_of(h)) mini->set_global_position(at);
}

engine::Task<> DungeonMap::explore_maproom(MapRoomBase* maproom) {
    Busy busy(exploring_);
    Node* hero = active_hero();
    QPointer<MapCard> card = map_;
    if (!hero || !card || !maproom) co_return;
    QPointer<MapRoomBase> room(maproom);
    auto* here = qobject_cast<MapRoomBase*>(node_of(hero, "maproom"));
    if (here && is_empty(here)) card->remove_maproom(here);
    card->display_maproom(maproom);
    const std::vector<Node*> group = active_group();
    for (Node* h : group) {
        set_node(h, "maproom", maproom);
        h->setProperty("camping", false);
        set_node(h, "exploring", nullptr);
        // A hero linked to the group while it walked comes in still at rest: the visit holds it
        // like the others, or its tab would hand the lead to a hero outside the room.
        h->setProperty("resting", false);
    }
    bool had_card = false;
    if (!maproom->explored) {
        had_card = co_await resolve_room_of(maproom);
        if (!room) co_return;
    }
    settle_after_visit(hero, room.data(), had_card);
}

void DungeonMap::settle_after_visit(Node* hero, MapRoomBase* room, bool had_card) {
    for (Node* h : party()) {
        if (had_card)
            if (engine::CanvasItem* mini = mini_of(h)) {
                if (core::Global* g = core::Global::of(this)) g->fade(mini, FIGURE_FADE, 0.0, 1.0);
            }
        set_node(h, "resolving", nullptr);
        h->setProperty("resting", true);
        call_if(h, "clear_room_mods");
    }
    core::Global* g = core::Global::of(this);
    if (g && g->AUTO_LINK) {
        for (Node* h : party())
            if (h != hero && int_of(h, "health") > 0 && node_of(h, "maproom") == room) call_if(h, "link");
    }
    reselect_active_hero();
}

void DungeonMap::_on_resolving(Node* room) {
    core::Global* g = core::Global::of(this);
    auto* card = qobject_cast<rooms::Room*>(room);
    if (!g || !card || !get_tree()) return;
    const QString text = g->do_hint(QStringLiteral("Room"));
    if (text.isEmpty()) return;
    // Under the card's left button, where the player's eye goes first.
    engine::Button* left = card->left_button();
    const QPointF at = left ? left->get_global_position() + QPointF(0, left->get_size().height()) : QPointF();
    g->scroll_popup(text, at, get_tree()->root(), true, 920);
}

engine::Node* DungeonMap::room_card_for(MapRoomBase* maproom, bool& drawn) const {
    drawn = false;
    if (Node* kept = maproom->get_persistent()) return kept;
    core::Global* g = core::Global::of(this);
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    if (!game || !core::Game::ROOM_COLOURS.contains(maproom->type)) return nullptr;
    core::Deck* deck = game->room_deck(maproom->type);
    if (!deck) return nullptr;
    Node* card = nullptr;
    // An exact name only: a loose match would hand a map room the wrong card.
    if (!maproom->room_name.isEmpty())
        for (Node* c : deck->get_children())
            if (c->get_name() == maproom->room_name) {
                card = c;
                break;  // names are unique among a deck's cards
            }
    if (!card) card = deck->top_card();
    drawn = card != nullptr;
    return card;
}

engine::Task<bool> DungeonMap::resolve_room_of(MapRoomBase* maproom) {
    bool drawn = false;
    QPointer<rooms::Room> room = qobject_cast<rooms::Room*>(room_card_for(maproom, drawn));
    if (!room) {
        maproom->set_explored();
        co_return false;
    }
    QPointer<MapRoomBase> where(maproom);
    QPointer<DungeonMap> self(this);
    // A kept card pressed again while it still spins back from its last visit: that leave hides
    // the card at its end, so it must be over before the card flips in again.
    if (room->is_leaving()) {
        const engine::Event left = room->left_event();
        if (left.is_pending()) co_await engine::try_await(left);
        if (!self || !room || !where) co_return false;
    }
    core::Global* g = core::Global::of(this);
    if (drawn) {
        if (room->metaObject()->indexOfSignal("level_done()") >= 0)
            engine::hookup(room, "level_done", this, "_on_level_done");
        else if (auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr)
            call_if(game->get_node_or_null(QStringLiteral("GameStats")), "add_to_stat",
                    {QVariantList{QStringLiteral("level"), g->dungeon_level, QStringLiteral("rooms")},
                     QVariant(QStringList{room->title})});
    }
    for (Node* h : party())
        if (engine::CanvasItem* mini = mini_of(h))
            if (g) g->fade(mini, FIGURE_FADE, 1.0, 0.0);
    for (Node* h : active_group()) {
        set_node(h, "resolving", room);
        call_if(h, "clear_room_mods");
    }
    reselect_active_hero();
    if (ambient_anim_) ambient_anim_->play(QStringLiteral("pause"));

    // The card comes under the panel and flips in from the map room's centre.
    if (g)
        g->move_node(room, this);
    else
        room->reparent(this);
    room->set_visible(true);
    const QPointF from = to_local(maproom->get_centre());
    visiting_ = room.data();
    visiting_at_ = where;
    co_await room->explore_flip(from, roomPos());
    if (!self || !room) co_return false;
    if (map_) map_->set_visible(false);
    emit resolving(room);

    // Armed before the encounter starts: a room may resolve before it ever waits.
    engine::Event resolved(this);
    const QMetaObject::Connection on_resolved = QObject::connect(room, &rooms::Room::on_Room_resolved, this,
                                                                 [resolved]() mutable { resolved.fire(); });
    const QMetaObject::Connection on_gone =
        QObject::connect(room, &QObject::destroyed, this, [resolved]() mutable { resolved.fire(); });
    room->resolve_room();
    co_await engine::try_await(resolved);
    if (!self) co_return false;
    visiting_ = nullptr;
    visiting_at_ = nullptr;
    // A kept card comes back on later visits: each visit listens only for its own end.
    QObject::disconnect(on_resolved);
    QObject::disconnect(on_gone);
    if (map_) map_->set_visible(true);
    if (ambient_anim_) ambient_anim_->play(QStringLiteral("resume"));
    if (!where) co_return true;
    if (room && room->persistent) {
        where->set_persistent(room);  // kept on the map room, which stays unexplored
    } else {
        where->set_persistent(nullptr);
        where->set_explored();
    }
    co_return true;
}

bool DungeonMap::get_new_level() {
    core::Global* g = core::Global::of(this);
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    core::Deck* deck = game ? game->map_deck() : nullptr;
    auto* card = qobject_cast<MapCard*>(deck ? deck->top_card() : nullptr);
    if (!card) {
        engine::Log::error(
            QStringLiteral("DungeonMap: the map deck holds no map card for level %1; no level is laid out")
                .arg(g ? g->dungeon_level : 0));
        return false;
    }
    call_if(game->get_node_or_null(QStringLiteral("GameStats")), "new_level");
    map_ = card;
    place_map();
    engine::hookup(card, "on_MapRoom_pressed", this, "_on_MapRoom_pressed");
    MapRoomBase* entrance = card->entrance();
    for (Node* h : party()) {
        set_node(h, "maproom", entrance);
        h->setProperty("group", 0);
        // Not free to move until the entrance has been dealt with.
        h->setProperty("resting", false);
        call_if(h, "initialize_mini");
    }
    if (entrance) explore_maproom(entrance);
    announce_level(g->dungeon_level);
    start_ambient();
    emit level_started(g->dungeon_level);
    return true;
}

void DungeonMap::place_map() {
    if (!map_) return;
    if (core::Global* g = core::Global::of(this))
        g->move_node(map_, this);
    else
        map_->reparent(this);
    // Behind the panel's own markers, banners and whatever else it shows.
    move_child(map_, 0);
    map_->set_position(mapPos());
    map_->set_scale(QPointF(map_scale, map_scale));
    map_->show();
    map_->add_to_group(QStringLiteral("Save"));
}

engine::Task<> DungeonMap::announce_level(int level) {
    const core::Global* g = core::Global::of(this);
    const double gap = std::max(0.0, 0.5 - (g ? g->AUDIO_LATENCY : 0.0));
    const QString anim = QStringLiteral("L%1").arg(level);
    if (level == 1) {
        level_sound_->play();
        co_await engine::delay(this, gap);
        if (level_anim_->has_animation(anim)) level_anim_->play(anim);
    } else {
        if (level_anim_->has_animation(anim)) level_anim_->play(anim);
        co_await engine::delay(this, gap);
        level_sound_->play();
    }
}

void DungeonMap::start_ambient() {
    if (ambients.isEmpty()) return;
    const QString track = ambients.takeFirst();
    // The tracks are logical names; one that has no sound made for it yet stays silent.
    if (QFileInfo::exists(track)) {
        ambient_->set_stream(track);
        ambient_->play();
    }
    ambient_anim_->play(QStringLiteral("resume"));
}

void DungeonMap::release_cards() {
    for (Node* c : std::vector<Node*>(get_children())) {
        if (auto* room = qobject_cast<rooms::Room*>(c)) {
            room->discard_with_board();
            continue;
        }
        // The level's map is the board's own, made and freed with it.
        auto* card = qobject_cast<core::Card*>(c);
        if (card && !qobject_cast<MapCard*>(c)) card->use_Default(false);
    }
}

void DungeonMap::_on_level_done() {
    core::Global* g = core::Global::of(this);
    if (map_) {
        map_->hide_maprooms();
        map_->hide();
    }
    for (Node* c : std::vector<Node*>(get_children())) {
        // Freed at the end of the frame: the heroes still point into it until the next level moves them.
        if (qobject_cast<MapCard*>(c)) {
            c->queue_free();
            continue;
        }
        // The level's room cards go to the discard pile with the loot left on them; the exit card
        // spins on to the next entrance and takes care of itself.
        auto* room = qobject_cast<core::Card*>(c);
        if (!room || !room->is_in_group(QStringLiteral("Room")) || room->type == QLatin1String("Black"))
            continue;
        room->remove_from_group(QStringLiteral("Save"));
        for (Node* l : std::vector<Node*>(room->get_children())) {
            auto* loot = qobject_cast<core::Card*>(l);
            if (!loot || !loot->is_in_group(QStringLiteral("Loot"))) continue;
            loot->remove_from_group(QStringLiteral("Stop"));
            loot->use_Default(false);
        }
        room->use_Default();
    }
    map_ = nullptr;
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    core::Deck* exits = game ? game->room_deck(QStringLiteral("Black")) : nullptr;
    if (exits && exits->get_child_count() > 0) {
        ++g->dungeon_level;
        get_new_level();
    }
}

void DungeonMap::_update_active_hero(int index) {
    const core::Global* g = core::Global::of(this);
    for (int i = 1; i <= LEVELS; ++i)
        if (engine::Label* b = banner(i)) b->set_visible(g && g->dungeon_level == i);
    const int active = g ? g->active_hero : 0;
    for (Node* hero : party()) {
        call_if(hero, "update_mini", {int_of(hero, "num") == active});
        auto* room = qobject_cast<MapRoomBase*>(node_of(hero, "maproom"));
        if (flag_of(hero, "resting") && room)
            if (engine::CanvasItem* mini = mini_of(hero)) mini->set_global_position(room->get_centre());
    }
    Node* h = g && index >= 0 && index < g->Heroes.size() ? g->Heroes.at(index).data() : nullptr;
    if (!h || !map_) return;
    if (flag_of(h, "teleporting"))
        map_->show_maprooms();
    else if (int_of(h, "health") > 0)
        map_->display_maproom(qobject_cast<MapRoomBase*>(node_of(h, "maproom")));
    else
        map_->hide_maprooms();
}

// ---- A visit caught by a save ----

QString DungeonMap::get_visiting() const {
    return visiting_ ? visiting_->get_name() : QString();
}

QString DungeonMap::get_visiting_at() const {
    return visiting_ && visiting_at_ ? visiting_at_->get_name() : QString();
}

QStringList DungeonMap::get_leaving() const {
    QStringList names;
    for (Node* c : get_children())
        if (auto* room = qobject_cast<rooms::Room*>(c))
            if (room != visiting_ && room->is_leaving() && room->left_event().is_pending())
                names.append(room->get_name());
    return names;
}

void DungeonMap::resume_visit() {
    const QString visiting = std::exchange(saved_visiting_, QString());
    const QStringList leaving = std::exchange(saved_leaving_, QStringList());
    const QString saved_at = std::exchange(saved_visiting_at_, QString());
    bool settled = false;
    for (const QString& name : leaving) {
        auto* room = qobject_cast<rooms::Room*>(get_node_or_null(name));
        if (!room) continue;
        // Its encounter was over: it goes where its leave path would have put it.
        room->finish_leaving();
        settled = true;
    }
    auto* room = visiting.isEmpty() ? nullptr : qobject_cast<rooms::Room*>(get_node_or_null(visiting));
    Node* hero = active_hero();
    auto* where = hero ? qobject_cast<MapRoomBase*>(node_of(hero, "maproom")) : nullptr;
    MapRoomBase* holder = room && map_ ? visit_room_for(room, saved_at) : nullptr;
    if (holder && where != holder)
        if (Node* lead = lead_for(holder)) {
            // The lead had passed to a hero outside the room (older builds let a tab give it away):
            // a hero of the map room where the card lies leads the visit again.
            hero = lead;
            where = holder;
        }
    if (!visiting.isEmpty() && (!room || !where || where->explored)) {
        engine::Log::error(QStringLiteral("DungeonMap: the visit of %1 in the save cannot be resumed; the "
                                          "room is put away")
                               .arg(visiting));
        if (room) room->finish_leaving();
        room = nullptr;
        settled = true;
    }
    if (!room) {
        if (settled) {
            if (map_) map_->set_visible(true);
            if (ambient_anim_) ambient_anim_->play(QStringLiteral("resume"));
            settle_after_visit(hero, where, true);
        }
        return;
    }
    restart_visit(room, where);
}

MapRoomBase* DungeonMap::visit_room_for(const rooms::Room* room, const QString& saved_at) const {
    const auto living_in = [this](const MapRoomBase* r) {
        for (Node* h : party())
            if (int_of(h, "health") > 0 && node_of(h, "maproom") == r) return true;
        return false;
    };
    const std::vector<MapRoomBase*> rooms = map_->get_map_rooms();
    for (MapRoomBase* r : rooms)
        if (r->get_persistent() == room && !r->explored) return r;
    // A card drawn for this visit is kept by no map room yet: the save names where it was turned
    // up, and older saves leave only the unexplored room of its colour where heroes stand.
    const auto open = [&](const MapRoomBase* r) {
        return !r->explored && !r->get_persistent() && living_in(r);
    };
    if (!saved_at.isEmpty())
        for (MapRoomBase* r : rooms)
            if (r->get_name() == saved_at) return open(r) ? r : nullptr;
    for (MapRoomBase* r : rooms)
        if (open(r) && r->type == room->type) return r;
    return nullptr;
}

Node* DungeonMap::lead_for(MapRoomBase* holder) {
    Node* lead = nullptr;
    for (Node* h : party())
        if (int_of(h, "health") > 0 && node_of(h, "maproom") == holder) {
            lead = h;
            break;
        }
    if (!lead) return nullptr;
    core::Global* g = core::Global::of(this);
    if (g && g->has_method("change_active_hero")) g->call("change_active_hero", {int_of(lead, "num")});
    return active_hero() == lead ? lead : nullptr;
}

engine::Task<> DungeonMap::restart_visit(QPointer<rooms::Room> room, QPointer<MapRoomBase> where) {
    room->rewind_visit();
    // Entered again as a kept card would be: not drawn a second time, nor counted again.
    if (!where->get_persistent()) where->set_persistent(room.data());
    // A rebuilt hero is at rest; the group in the room is not until the visit is over, or the
    // tabs and the map would let another hero lead off while the card is still on the screen.
    for (Node* h : active_group()) h->setProperty("resting", false);
    co_await explore_maproom(where.data());
}

}  // namespace board
