/*
 * Holds a hero's state and ties it to the scene: abilities, modifier stacks, experience, groups,
 * death, map figure and on-screen parts. The constructor builds a fixed tree of named children,
 * and the getters find them again by path, so names and paths must agree. Changes to a stat go
 * through modify_stat, which clamps, records, starts a death at zero health, refreshes the dice
 * and plays the rise for the active hero. Derived values such as attack and damage are worked out
 * from stats, cards and stacks when asked for. Rules for combat, damage, inventory and dice are
 * forwarded to helper classes that receive the hero by reference.
 */
#include "heroes/Hero.h"

#include "heroes/Animated.h"
#include "heroes/HeroAttack.h"
#include "heroes/HeroChecks.h"
#include "heroes/HeroDamage.h"
#include "heroes/HeroEffect.h"
#include "heroes/HeroInventory.h"
#include "heroes/Rendered.h"

#include <QColor>
#include <QMetaProperty>
#include <QtMath>
#include <algorithm>
#include <array>

#include "core/Card.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/CanvasItem.h"
#include "engine/Light2D.h"
#include "engine/Log.h"
#include "engine/PackedScene.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "engine/SubViewport.h"
#include "engine/Timer.h"
#include "loot/Loot.h"
#include "scoring/GameScore.h"
#include "scoring/GameStats.h"

namespace heroes {

// The engine's kinds that a hero's scene is made of, so that a packed hero rebuilds them.
GLOAM_REGISTER_CLASS(engine::Sprite);
GLOAM_REGISTER_CLASS(engine::Light2D);
GLOAM_REGISTER_CLASS(engine::SubViewport);
GLOAM_REGISTER_CLASS(engine::AudioPlayer);

GLOAM_REGISTER_CLASS(Hero, "title", "gender", "attack_anim", "ability_order", "fixed_order", "strength",
                     "agility", "intellect", "vitality", "luck", "health", "xp", "group", "num", "dmg", "av",
                     "gold", "engaged", "is_dead", "is_ensnared", "is_asleep", "teleporting", "is_solo",
                     "maproom", "visibility_level", "stat_max");
// These scene paths all build the same class; what sets one hero apart has to come from its
// scene's data.
GLOAM_REGISTER_SCENE("Global/Hero", Hero);
GLOAM_REGISTER_SCENE("Global/Heroes/Crusader", Hero);
GLOAM_REGISTER_SCENE("Global/Heroes/Crusader Alt", Hero);
GLOAM_REGISTER_SCENE("Global/Heroes/Rogue", Hero);
GLOAM_REGISTER_SCENE("Global/Heroes/Rogue Alt", Hero);
GLOAM_REGISTER_SCENE("Global/Heroes/Sorceress", Hero);
GLOAM_REGISTER_SCENE("Global/Heroes/Sorcerer", Hero);
GLOAM_REGISTER_SCENE("Global/Heroes/DwarfMiner", Hero);
GLOAM_REGISTER_SCENE("Global/Heroes/DwarfMiner Alt", Hero);
GLOAM_REGISTER_SCENE("Global/Heroes/ElfRanger", Hero);
GLOAM_REGISTER_SCENE("Global/Heroes/ElfRanger Alt", Hero);
GLOAM_REGISTER_SCENE("Global/Heroes/Monk", Hero);
GLOAM_REGISTER_SCENE("Global/Heroes/Monk Alt", Hero);
GLOAM_REGISTER_SCENE("Global/Heroes/Aristocrat", Hero);
GLOAM_REGISTER_SCENE("Global/Heroes/Aristocrat Alt", Hero);

// These names double as property names for stat() and as keys of the per-ability stacks. Luck,
// health and xp are stats too but have no such stacks.
const QStringList Hero::ABILITIES = {QStringLiteral("strength"), QStringLiteral("agility"),
                                     QStringLiteral("intellect"), QStringLiteral("vitality")};

namespace {

// Experience to raise strength, agility or intellect from the value at the index.
constexpr std::array<int, 11> XP_COST{0, 1, 2, 3, 5, 8, 12, 16, 20, 25, 0};
// Degrees around the map spot, picked by the hero's number; they lie 90 apart, so four figures
// spread evenly.
constexpr std::array<double, 4> MINI_ANGLES{70.0, 160.0, -20.0, -110.0};
const QColor MINI_INACTIVE = QColor::fromRgbF(0.75f, 0.75f, 0.75f);

// The three abilities priced by XP_COST and floored at 1. Vitality is left out: it has a fixed
// price and a floor of 0.
bool is_raisable_ability(const QString& s) {
    return s == QLatin1String("strength") || s == QLatin1String("agility") || s == QLatin1String("intellect");
}

template <class T>
T* make_child(engine::Node* parent, const char* name) {
    auto* n = new T;
    n->set_name(QLatin1String(name));
    parent->add_child(n);
    return n;
}

// A pending die, token or toll may be a drawable widget or only a node.
void set_node_visible(engine::Node* n, bool visible) {
    if (auto* c = qobject_cast<engine::CanvasItem*>(n)) c->set_visible(visible);
}

// The first node of a kind in a subtree, depth first.
template <class T>
T* first_of(engine::Node* n) {
    // A null root gives null, so callers can pass the result of a failed lookup. The root itself
    // is not tested, just what lies below it.
    if (!n) return nullptr;
    for (engine::Node* c : n->get_children()) {
        if (auto* t = qobject_cast<T*>(c)) return t;
        if (T* t = first_of<T>(c)) return t;
    }
    return nullptr;
}

QVariant node_arg(engine::Node* n) {
    return QVariant::fromValue(static_cast<QObject*>(n));
}

// A scene that exists (registered or described); instancing anything else would log an error.
engine::Node* instance_if_known(const QString& path) {
    if (!engine::SceneRegistry::class_of_path(path) &&
        !engine::SceneRegistry::load_description(path).description)
        return nullptr;
    return engine::SceneRegistry::instance(path);
}

}  // namespace

// Builds the named children that the path getters below rely on; renaming one here breaks its
// getter, and the scene descriptions that fill it in. Skills and Inventory start empty and hold
// the hero's cards. The map figure and the portrait start hidden until something asks for them.
Hero::Hero() {
    set_name(QStringLiteral("Hero"));
    add_to_group(QStringLiteral("Hero"));
    // A hero's abilities, health and cards change in play: a save keeps its state, not its scene.
    add_to_group(QStringLiteral("Save"));
    // The nodes every hero has; each hero's scene description fills in its art.
    auto* anim_pos = make_child<engine::CanvasItem>(this, "AnimPos");
    auto* offset = make_child<engine::CanvasItem>(anim_pos, "Offset");
    auto* rendered = make_child<Rendered>(offset, "Rendered");
    rendered->set_size(QSizeF(FIGURE_W, FIGURE_H));
    // Half a width left and a full height up, which puts the middle of the figure's bottom edge on
    // Offset's origin. Scaling or moving AnimPos therefore works from the feet.
    rendered->set_position(QPointF(-FIGURE_W / 2.0, -FIGURE_H));
    rendered->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    auto* viewport = make_child<engine::SubViewport>(rendered, "Viewport");
    viewport->set_size(QSizeF(FIGURE_W, FIGURE_H));
    viewport->set_transparent_bg(true);
    // A material set on Rendered (greyscale, burn) takes the whole figure with it.
    viewport->set_use_parent_material(true);
    viewport->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    auto* standin = make_child<engine::Sprite>(viewport, "Standin");
    standin->set_centered(false);
    make_child<engine::CanvasItem>(this, "Skills");
    make_child<engine::CanvasItem>(this, "Inventory");
    auto* mini = make_child<engine::CanvasItem>(this, "Mini");
    mini->set_visible(false);
    make_child<engine::Sprite>(mini, "Image");
    auto* glow = make_child<engine::Light2D>(mini, "Glow");
    glow->set_color(QColor(255, 200, 120));
    glow->set_energy(0.22);
    glow->set_texture_scale(1.4);
    glow->set_visible(false);
    auto* portrait = make_child<engine::Sprite>(this, "Portrait");
    portrait->set_visible(false);
    make_child<engine::AudioPlayer>(this, "DeathSound");
    make_child<engine::AudioPlayer>(this, "PassSound");
    make_child<engine::AudioPlayer>(this, "FailSound");
    auto* timer = make_child<engine::Timer>(this, "UniqueTimer");
    timer->set_wait_time(UNIQUE_SECONDS);
    connect(timer, &engine::Timer::timeout, this, &Hero::_on_UniqueTimer_timeout);
    ensure_ability_stacks();
}

Hero::~Hero() = default;

// Indexing creates the missing entries. With all four abilities present from the start, later
// lookups by these names find a stack and do not grow the maps.
void Hero::ensure_ability_stacks() {
    for (const QString& a : ABILITIES) {
        ability_mods[a];
        ability_mins[a];
        av_mins[a];
    }
}

// ---- Art ----

void Hero::set_portrait_art(const QString& path) {
    portrait_art_ = path;
    if (auto* p = portrait()) p->set_texture_path(path);
    if (auto* s = qobject_cast<engine::Sprite*>(get_node_or_null(QLatin1String(STANDIN_PATH))))
        s->set_texture_path(path);
}

void Hero::set_figure(const QString& name) {
    // The Animated node is made on the first call with a name and reused after that, so the
    // finished signal is connected once however often the figure changes. An empty name is stored
    // but leaves the figure already shown as it is.
    figure_ = name;
    auto* viewport = qobject_cast<engine::SubViewport*>(
        get_node_or_null(QStringLiteral("AnimPos/Offset/Rendered/Viewport")));
    if (!viewport || name.isEmpty()) return;
    Animated* fig = figure();
    if (!fig) {
        fig = new Animated;
        viewport->add_child(fig);
        // A strike, blow, cheer or sulk that runs out goes back to the stance that fits.
        engine::AnimationPlayer* player = fig->anim_player();
        QPointer<engine::AnimationPlayer> guard(player);
        connect(player, &engine::AnimationPlayer::animation_finished, this,
                [this, guard](const QString& name) {
                    // Nothing happens if another animation is already playing, or if the hero is
                    // dead or out of health; otherwise a dying hero would be put back into a
                    // stance.
                    if (guard && !guard->is_playing() && HeroAttack::is_in_progress(name) && !is_dead &&
                        health > 0)
                        update_stance();
                });
    }
    fig->set_figure(name);
    const bool built = fig->get_figure() == name;
    if (auto* s = qobject_cast<engine::Sprite*>(get_node_or_null(QLatin1String(STANDIN_PATH))))
        s->set_visible(!built);
    // A moving figure is drawn anew each frame it is on screen.
    if (built) viewport->set_update_mode(engine::SubViewport::UpdateMode::WhenVisible);
}

void Hero::set_mini_art(const QString& path) {
    mini_art_ = path;
    if (auto* img = mini_image()) img->set_texture_path(path);
}

// ---- Children ----

engine::Node* Hero::inventory() const {
    return get_node_or_null(QStringLiteral("Inventory"));
}
engine::Node* Hero::skills() const {
    return get_node_or_null(QStringLiteral("Skills"));
}
engine::CanvasItem* Hero::anim_pos() const {
    return qobject_cast<engine::CanvasItem*>(get_node_or_null(QStringLiteral("AnimPos")));
}
engine::CanvasItem* Hero::rendered() const {
    return qobject_cast<engine::CanvasItem*>(get_node_or_null(QStringLiteral("AnimPos/Offset/Rendered")));
}
engine::CanvasItem* Hero::mini() const {
    return qobject_cast<engine::CanvasItem*>(get_node_or_null(QStringLiteral("Mini")));
}
engine::Sprite* Hero::mini_image() const {
    return qobject_cast<engine::Sprite*>(get_node_or_null(QStringLiteral("Mini/Image")));
}
engine::Light2D* Hero::mini_glow() const {
    return qobject_cast<engine::Light2D*>(get_node_or_null(QStringLiteral("Mini/Glow")));
}
engine::Sprite* Hero::portrait() const {
    return qobject_cast<engine::Sprite*>(get_node_or_null(QStringLiteral("Portrait")));
}
engine::Timer* Hero::unique_timer() const {
    return qobject_cast<engine::Timer*>(get_node_or_null(QStringLiteral("UniqueTimer")));
}

// ---- Fields that are not plain values ----

engine::Node* Hero::get_maproom() const {
    // A map room loaded as a path is resolved on first use inside the tree, since the path cannot
    // be followed earlier. If the lookup fails, the path stays and the next call tries again.
    if (!maproom_ && !maproom_path_.isEmpty() && is_inside_tree()) maproom_ = get_node_or_null(maproom_path_);
    return maproom_;
}

void Hero::set_maproom(engine::Node* room) {
    maproom_ = room;
    // Dropping the path keeps an old saved room from being looked up again after the room was set,
    // even to null.
    maproom_path_.clear();
}

// A saved hero keeps its map room as a node path, so a save needs no pointer pass for heroes.
QVariant Hero::get_maproom_value() const {
    // A room in the tree is given as its path. A path that has not been resolved yet is handed on
    // unchanged, so saving a hero right after loading does not lose its room.
    if (engine::Node* room = get_maproom(); room && room->is_inside_tree()) return room->get_path();
    if (!maproom_path_.isEmpty()) return maproom_path_;
    return {};
}

void Hero::set_maproom_value(const QVariant& v) {
    maproom_ = nullptr;
    maproom_path_.clear();
    // Takes either a node or a path. Both fields were cleared above, so a value of another type
    // leaves the hero without a map room.
    if (auto* n = qobject_cast<engine::Node*>(v.value<QObject*>())) {
        maproom_ = n;
        return;
    }
    if (v.typeId() == QMetaType::QString) maproom_path_ = v.toString();
}

QVariantMap Hero::get_stat_max_map() const {
    QVariantMap m;
    for (auto it = stat_max_.cbegin(); it != stat_max_.cend(); ++it) m.insert(it.key(), it.value());
    return m;
}

void Hero::set_stat_max_map(const QVariantMap& m) {
    QHash<QString, int> built;
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        // Entries that do not convert to a number are reported and skipped one by one, so one bad
        // cap does not cost the others.
        bool ok = false;
        const int v = it.value().toInt(&ok);
        if (!ok) {
            engine::Log::error(QStringLiteral("Hero %1: stat_max of \"%2\" is not a whole number; ignored")
                                   .arg(get_name(), it.key()));
            continue;
        }
        built.insert(it.key(), v);
    }
    // An empty result is not stored: existing caps survive an empty or wholly unusable map, and a
    // hero without caps gets the defaults in _enter_tree.
    if (!built.isEmpty()) stat_max_ = built;
}

// ---- Lifecycle ----

void Hero::_enter_tree() {
    // Entering again, as when the hero is moved to another parent, must not reset caps or heal.
    if (entered_once_) return;
    entered_once_ = true;
    core::Global* g = global();
    // Global being initialized already means the hero joins a running game, so its health is taken
    // as loaded and not refilled.
    const bool rebuilding = g && g->initialized;
    if (stat_max_.isEmpty()) {
        // A hero rebuilt from an older save has no cap of its own: the run's difficulty raised it.
        const int raise = rebuilding ? std::max(0, g->difficulty) : 0;
        // The vitality cap is never set below the hero's vitality. With difficulty 2 on a rebuilt
        // hero the cap is VITALITY_MAX + 2, or the vitality itself if that is higher.
        stat_max_ = {{QStringLiteral("strength"), ABILITY_MAX},
                     {QStringLiteral("agility"), ABILITY_MAX},
                     {QStringLiteral("intellect"), ABILITY_MAX},
                     {QStringLiteral("vitality"), std::max(VITALITY_MAX + raise, vitality)}};
    }
    // Health is capped by current vitality, also when the other caps came from a save; every later
    // change of vitality must renew this entry.
    stat_max_.insert(QStringLiteral("health"), vitality);
    if (!rebuilding) health = vitality;
}

// ---- Stats ----

int Hero::stat(const QString& name) const {
    // Finds the stat by its property name, so names can come from data. An unknown name, or a
    // property that is not a number, reads as 0 without a message.
    const QByteArray key = name.toLatin1();
    const int idx = metaObject()->indexOfProperty(key.constData());
    if (idx < 0 || name.isEmpty()) return 0;
    bool ok = false;
    const int v = metaObject()->property(idx).read(this).toInt(&ok);
    return ok ? v : 0;
}

void Hero::set_stat(const QString& name, int value) {
    // Unlike reading, writing to an unknown stat is logged, because the change would otherwise
    // vanish unnoticed. No limits are applied here; modify_stat does the clamping.
    const int idx = metaObject()->indexOfProperty(name.toLatin1().constData());
    if (idx < 0 || name.isEmpty() || !metaObject()->property(idx).write(this, value))
        engine::Log::error(QStringLiteral("Hero %1: no stat \"%2\" to change").arg(get_name(), name));
}

// No value means no lower limit, which differs from a limit of 0.
std::optional<int> Hero::stat_min(const QString& name) const {
    if (is_raisable_ability(name)) return 1;
    if (name == QLatin1String("vitality") || name == QLatin1String("health") ||
        name == QLatin1String("luck") || name == QLatin1String("xp"))
        return 0;
    return std::nullopt;
}

std::optional<int> Hero::stat_max(const QString& name) const {
    const auto it = stat_max_.constFind(name);
    if (it == stat_max_.cend()) return std::nullopt;
    return *it;
}

// For callers that want a plain number: -1 stands for a stat without a cap.
int Hero::get_stat_max(const QString& name) const {
    return stat_max(name).value_or(-1);
}

void Hero::set_stat_max(const QString& name, int value) {
    stat_max_.insert(name, value);
}

// Raises caps along with values, so the bonus is not clamped away by the next modify_stat.
// Difficulty 2 gives luck +4 and vitality, its cap and health +2; the health cap becomes the new
// vitality. Calling it twice adds the bonus twice.
void Hero::apply_difficulty(int d) {
    if (d <= 0) return;
    luck += 2 * d;
    stat_max_.insert(QStringLiteral("vitality"),
                     stat_max(QStringLiteral("vitality")).value_or(VITALITY_MAX) + d);
    vitality += d;
    stat_max_.insert(QStringLiteral("health"), vitality);
    health += d;
}

void Hero::record_stat(const QString& stat_name, int amount) {
    core::Global* g = global();
    core::Game* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    scoring::GameStats* stats = game ? game->game_stats() : nullptr;
    // Without a running game there is nothing to record into, and the hero works on without
    // statistics.
    if (!stats) return;
    // The list is a path of keys, so amounts add up per dungeon level, hero and stat.
    stats->add_to_stat(
        {QStringLiteral("level"), g->dungeon_level, QStringLiteral("heroes"), get_name(), stat_name}, amount);
}

engine::Task<> Hero::modify_stat(QString name, int amt, QString hurt_anim, bool play_anim) {
    // The blow is shown before the number drops. Health is read after this wait, so changes made
    // during it are counted: with health 5 at the call and 4 after the wait, -2 ends at 2.
    if (name == QLatin1String("health") && amt < 0) co_await hero_hurt(hurt_anim);
    const int before = stat(name);
    int after = before + amt;
    // The floor is applied first and the cap second, so the cap wins if the two ever cross. Health
    // 3 with -5 gives -2 and is raised to 0; health 9 of 10 with +4 ends at 10.
    if (const auto lo = stat_min(name)) after = std::max(after, *lo);
    if (const auto hi = stat_max(name)) after = std::min(after, *hi);
    set_stat(name, after);
    // Healing is recorded as the points really gained, so 9 to 10 counts 1 even when 4 were
    // offered. Experience below is recorded as given, and spending it is not recorded.
    if (name == QLatin1String("health") && after > before) record_stat(name, after - before);
    if (name == QLatin1String("xp") && amt > 0) record_stat(name, amt);
    if (name == QLatin1String("vitality")) {
        // The health cap must follow before health is touched, or the extra point would be clamped
        // to the old cap. A loss of vitality passes 0, which pulls health down to the new cap:
        // vitality 6 to 5 with health 6 leaves 5.
        stat_max_.insert(QStringLiteral("health"), vitality);
        // Runs on by itself; a +1 heals the point it adds, anything else only re-clamps.
        modify_stat(QStringLiteral("health"), amt == 1 ? 1 : 0);
    }
    // Checked after a change to any stat, not just health, so lowering vitality to 0 leads here
    // too. start_death hands out the event of a death already known, so several callers can wait
    // for one sequence.
    if (health == 0) {
        const engine::Event death = start_death();
        co_await death;
    } else {
        // Waiting a frame makes the call suspend on this branch as well, so the dice and the
        // display are refreshed after the current frame's work.
        co_await engine::next_frame();
    }
    update_dice();
    // The display follows the active hero, so a change to another party member skips the redraw
    // and the rise effect.
    if (is_active_hero()) {
        if (core::Global* g = global(); g && g->has_method("change_active_hero"))
            g->call("change_active_hero", {num});
        if (amt > 0 && play_anim) co_await stat_up_anim(name, amt);
    }
}

// Returns an event that fires when the death sequence ends. A sequence still running, or one that
// left the hero dead, is reused. If it ended with the hero alive, a later drop to zero gets a new
// event and a new sequence.
engine::Event Hero::start_death() {
    // The death under way, or the one that ended with the hero dead: no second sequence.
    if (death_.valid() && (!death_.fired() || is_dead)) return death_;
    // Stored before run_death starts, because that task fires death_ and could reach its end
    // without waiting.
    death_ = engine::Event(this);
    ++deaths_started_;
    run_death();
    return death_;
}

void Hero::resume_death() {
    // Restarts the sequence for a hero whose health is gone but who was not marked dead. A hero
    // already dead, or still with health, is left alone.
    if (health <= 0 && !is_dead) start_death();
}

engine::Task<> Hero::run_death() {
    co_await on_hero_death();
    death_.fire();
}

// The forwards from here on keep Hero the one place callers talk to, while the rules stay in
// HeroDamage and HeroInventory. The helpers work on this object itself, not on a copy.
engine::Task<> Hero::hero_hurt(QString hurt_anim) {
    return HeroDamage::hero_hurt(*this, hurt_anim);
}
engine::Task<> Hero::on_hero_death() {
    return HeroDamage::on_hero_death(*this);
}
void Hero::_check_corpses() {
    HeroDamage::_check_corpses(*this);
}
void Hero::check_for_use_items() {
    HeroInventory::check_for_use_items(*this);
}
engine::Task<> Hero::take_damage(int amt, QVariant is_attack, QString hurt_anim, bool blockable) {
    return HeroDamage::take_damage(*this, amt, is_attack, hurt_anim, blockable);
}
bool Hero::is_wounded() const {
    return HeroDamage::is_wounded(*this);
}
engine::Task<> Hero::awaken() {
    return HeroDamage::awaken(*this);
}
engine::Task<bool> Hero::untangle() {
    return HeroDamage::untangle(*this);
}
engine::Task<> Hero::power_up(int level) {
    return HeroDamage::power_up(*this, level);
}
engine::Task<> Hero::add_to_inventory(engine::Node* card, bool adding, bool from_draw) {
    return HeroInventory::add_to_inventory(*this, card, adding, from_draw);
}
engine::Task<> Hero::lose_loot(QStringList typeOR, QStringList typeAND) {
    return HeroInventory::lose_loot(*this, typeOR, typeAND);
}
engine::Node* Hero::inventory_has(const QString& title) const {
    return HeroInventory::inventory_has(*this, title);
}
bool Hero::inventory_has_type(const QStringList& typeOR, const QStringList& typeAND) const {
    return HeroInventory::inventory_has_type(*this, typeOR, typeAND);
}

// ---- Modifier stacks ----

HeroModStack* Hero::stack_by_name(const QString& stack, const QString& ability) {
    // av_mods and dmg_mods ignore the ability. av_mins is kept per ability, and the name is
    // checked first because indexing with an unknown one would add an entry.
    if (stack == QLatin1String("av_mods")) return &av_mods;
    if (stack == QLatin1String("dmg_mods")) return &dmg_mods;
    if (stack == QLatin1String("av_mins") && ABILITIES.contains(ability)) return &av_mins[ability];
    return nullptr;
}

const HeroModStack* Hero::stack_by_name(const QString& stack, const QString& ability) const {
    // Casting away const is sound here: unknown abilities are rejected, and the constructor has
    // made the entries for known ones, so the lookup adds nothing.
    return const_cast<Hero*>(this)->stack_by_name(stack, ability);
}

HeroAbilityStack* Hero::ability_stack_by_name(const QString& stack, const QString& ability) {
    // Rejects a misspelled ability before indexing, for the same reason as in stack_by_name.
    if (!ABILITIES.contains(ability)) return nullptr;
    if (stack == QLatin1String("ability_mods")) return &ability_mods[ability];
    if (stack == QLatin1String("ability_mins")) return &ability_mins[ability];
    return nullptr;
}

const HeroAbilityStack* Hero::ability_stack_by_name(const QString& stack, const QString& ability) const {
    return const_cast<Hero*>(this)->ability_stack_by_name(stack, ability);
}

void Hero::set_mod(const QString& stack, int duration, const QString& label, int value,
                   const QString& ability) {
    // The number comes from callers unchecked, so has_slot decides whether the stack has a slot
    // for that duration. Plain stacks are tried first, then the ability stacks; a request neither
    // can hold is logged with its label, which names the source.
    const auto d = HeroDuration(duration);
    if (HeroModStack* s = stack_by_name(stack, ability); s && HeroModStack::has_slot(d)) {
        (*s)[d].set(label, value);
        return;
    }
    if (HeroAbilityStack* s = ability_stack_by_name(stack, ability); s && HeroAbilityStack::has_slot(d)) {
        (*s)[d].set(label, value);
        return;
    }
    engine::Log::error(QStringLiteral("Hero %1: no modifier slot %2 %3 %4 (set by \"%5\")")
                           .arg(get_name(), stack, ability)
                           .arg(duration)
                           .arg(label));
}

int Hero::get_mod(const QString& stack, int duration, const QString& label, const QString& ability) const {
    const auto d = HeroDuration(duration);
    // A stack that does not exist reads as 0, without the error that set_mod logs for the same
    // names.
    if (const HeroModStack* s = stack_by_name(stack, ability)) return (*s)[d].value(label);
    if (const HeroAbilityStack* s = ability_stack_by_name(stack, ability)) return (*s)[d].value(label);
    return 0;
}

int Hero::get_stack_value(const QString& stack, const QString& ability) const {
    // The stack's name decides how it is reduced: names ending in _mins give a floor, all others a
    // sum. Modifiers of +2 and -1 in av_mods thus give 1.
    const bool floors = stack.endsWith(QLatin1String("_mins"));
    if (const HeroModStack* s = stack_by_name(stack, ability)) return floors ? s->floor() : s->sum();
    if (const HeroAbilityStack* s = ability_stack_by_name(stack, ability))
        return floors ? s->floor() : s->sum();
    return 0;
}

QString Hero::get_stack_list(const QString& stack, const QString& ability) const {
    if (const HeroModStack* s = stack_by_name(stack, ability)) return s->list();
    if (const HeroAbilityStack* s = ability_stack_by_name(stack, ability)) return s->list();
    return {};
}

// Attack, damage and attack floors are cleared for every caller. Ability modifiers go only on
// request, and ability floors only together with them.
void Hero::clear_slot(HeroDuration d, bool abilities, bool floors) {
    av_mods.clear(d);
    dmg_mods.clear(d);
    for (auto& [name, s] : av_mins) s.clear(d);
    if (abilities) {
        for (auto& [name, s] : ability_mods) s.clear(d);
        if (floors)
            for (auto& [name, s] : ability_mins) s.clear(d);
    }
}

void Hero::clear_room_mods() {
    // Leaving a room drops ability modifiers and floors too, whereas the combat and round clears
    // below leave the ability stacks alone.
    clear_slot(HeroDuration::ROOM, true, true);
}
void Hero::clear_combat_mods() {
    clear_slot(HeroDuration::COMBAT, false, false);
}
void Hero::clear_round_mods() {
    clear_slot(HeroDuration::ROUND, false, false);
}

namespace {

// A card's passive hook: the loot base's, or one a card reaches by name.
bool has_passive(engine::Node* card) {
    // A card qualifies by class or by offering the method, so cards outside the Loot class can
    // take part as well.
    return qobject_cast<loot::Loot*>(card) || card->has_method("passive_use");
}

void passive_use(engine::Node* card, Hero* hero, Hero* holder = nullptr) {
    if (auto* l = qobject_cast<loot::Loot*>(card)) {
        l->passive_use(hero, holder);
        return;
    }
    // The holder is passed on only when it is given, so a card called by name sees one argument
    // when its owner uses it and two when it works for another hero.
    if (holder)
        card->call("passive_use", {node_arg(hero), node_arg(holder)});
    else
        card->call("passive_use", {node_arg(hero)});
}

}  // namespace

void Hero::get_passive_mods(bool shared) {
    // The passive slot is emptied and rebuilt from the cards, so calling this repeatedly does not
    // pile up bonuses and a card given away stops counting.
    clear_slot(HeroDuration::PASSIVE, true, true);
    for (Hero* holder : heroes_in_group()) {
        engine::Node* inv = holder->inventory();
        if (!inv) continue;
        for (engine::Node* card : inv->get_children()) {
            if (!has_passive(card)) continue;
            // Henchmen are tested first, so a card in both groups counts as a henchman. With
            // shared set, a henchman held by one hero also helps the others in the group; without
            // it, just its holder.
            if (card->is_in_group(QStringLiteral("Henchmen"))) {
                if (holder == this || shared) passive_use(card, this);
            } else if (card->is_in_group(QStringLiteral("allHeroes")) && holder != this) {
                passive_use(card, this, holder);
            }
        }
    }
    // The hero's own remaining cards. Henchmen were handled above, and allHeroes cards were
    // skipped there for their holder, so no card is applied twice.
    if (engine::Node* inv = inventory())
        for (engine::Node* card : inv->get_children())
            if (!card->is_in_group(QStringLiteral("Henchmen")) && has_passive(card)) passive_use(card, this);
}

// ---- Derived values ----

int Hero::dungeon_level() const {
    const core::Global* g = global();
    // Without Global the hero is treated as standing on the first level, which keeps the score
    // formulas from multiplying by zero.
    return g ? g->dungeon_level : 1;
}

int Hero::get_attack_value() {
    // Adds up the primary ability, its attack floor and the attack modifiers, and stores the
    // result in av. Asking for the value can also write to the score book, so it is not a plain
    // read.
    const QString primary = ability_order.value(0);
    const int raw = stat(primary);
    const int level = dungeon_level();
    // The bonus starts more than 3 above the dungeon level. A raw value of 8 on level 2 scores (8
    // - 3 - 2) * 2 * 5 = 30. Floors and modifiers play no part in it.
    if (raw > level + 3) {
        core::Global* g = global();
        auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
        if (scoring::GameScore* book = game ? game->game_score() : nullptr)
            book->add_max_to_score(QStringLiteral("Primary Ability"),
                                   QStringLiteral("%1 on L%2").arg(raw).arg(level),
                                   (raw - 3 - level) * level * 5);
    }
    // The floor lifts the raw ability before modifiers are added, so a penalty still counts: raw 4
    // with a floor of 6 and modifiers of -1 gives 5.
    const auto floor = av_mins.find(primary);
    const int base = floor == av_mins.end() ? raw : std::max(raw, floor->second.floor());
    av = base + av_mods.sum();
    return av;
}

int Hero::get_lowest_ability() const {
    // Starting at ABILITY_MAX means empty slots change nothing, and a hero with no abilities
    // listed gets that maximum.
    int lowest = ABILITY_MAX;
    for (const QString& s : ability_order)
        if (!s.isEmpty()) lowest = std::min(lowest, stat(s));
    return lowest;
}

int Hero::get_weapon_damage() {
    const QString primary = ability_order.value(0);
    // A weapon counts when it is in the Weapon group and in the group named after the hero's
    // primary ability; other weapons add nothing.
    int weapons = 0;
    if (engine::Node* inv = inventory())
        for (engine::Node* card : inv->get_children())
            if (card->is_in_group(QStringLiteral("Weapon")) && !primary.isEmpty() &&
                card->is_in_group(primary))
                ++weapons;
    const int lowest = get_lowest_ability();
    if (lowest < weapons) offer_hint(QStringLiteral("Lowest"), QStringLiteral("DMG"));
    // Damage is limited by the lowest ability and is at least 1. Four matching weapons with a
    // lowest ability of 3 give 3, and no weapons at all give 1.
    dmg = std::max(1, std::min(weapons, lowest));
    const int level = dungeon_level();
    // Damage above the dungeon level earns a bonus: 4 on level 2 scores (4 - 2) * 2 * 5 = 20.
    if (dmg > level) {
        core::Global* g = global();
        auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
        if (scoring::GameScore* book = game ? game->game_score() : nullptr)
            book->add_max_to_score(QStringLiteral("Damage"), QStringLiteral("%1 on L%2").arg(dmg).arg(level),
                                   (dmg - level) * level * 5);
    }
    return dmg;
}

int Hero::get_ability_level(const QString& ability) {
    static const QString COMBINED = QStringLiteral("combined ");
    // A name such as "combined strength" asks for the sum over the active hero's group. The prefix
    // is cut off before the call on each member, so the recursion goes one step deep.
    if (ability.startsWith(COMBINED)) {
        const QString name = ability.mid(COMBINED.size());
        const QList<Hero*> members = heroes_in_group();
        int total = 0;
        for (Hero* h : members) {
            // Rebuilt without shared henchmen, so a henchman counts once, for its holder. Shared
            // among three heroes, a +1 would otherwise add 3 to the total.
            h->get_passive_mods(false);
            total += h->get_ability_level(name);
        }
        // Each counted without the henchmen they share; put the shared ones back.
        for (Hero* h : members) h->get_passive_mods(true);
        return total;
    }
    // Floor first, then modifiers, as in get_attack_value: an ability of 2 with a floor of 4 and
    // modifiers of +1 counts as 5.
    int value = stat(ability);
    if (const auto it = ability_mins.find(ability); it != ability_mins.end())
        value = std::max(value, it->second.floor());
    if (const auto it = ability_mods.find(ability); it != ability_mods.end()) value += it->second.sum();
    return value;
}

// ---- Experience ----

int Hero::get_xp_cost(const QString& name) const {
    if (is_raisable_ability(name)) {
        // The current value is the index, so going from 4 to 5 costs XP_COST[4] = 5. At 10 and
        // outside the table the price is 0; a price alone therefore does not stop a raise, and
        // level_ability also tests the cap.
        const int v = stat(name);
        return (v >= 0 && v < int(XP_COST.size())) ? XP_COST[size_t(v)] : 0;
    }
    if (name == QLatin1String("vitality") || name == QLatin1String("luck")) return LEVEL_COST;
    return 0;
}

bool Hero::can_level() {
    engine::Node* d10 = rolling_d10_;
    // With no d10 pending, levelling is free to go ahead. During a combat roll or an ability check
    // it is refused, since a raise would change the numbers being rolled against.
    if (!d10) return true;
    const QVariant check = d10->property("is_ability_check");
    // The property may be a flag or a text. A text counts as a check when it is not empty, so it
    // cannot simply be read as a bool.
    const bool is_check = check.typeId() == QMetaType::Bool ? check.toBool() : !check.toString().isEmpty();
    if (d10->property("is_combat_roll").toBool() || is_check) {
        offer_hint(QStringLiteral("XP_Level"));
        return false;
    }
    return true;
}

bool Hero::level_ability(int order, bool check) {
    // An order with no ability behind it gives an empty name and is refused. With check set, the
    // method tells whether the raise is possible and spends nothing, though can_level may still
    // offer its hint.
    const QString name = ability_order.value(order);
    if (name.isEmpty()) return false;
    const int cost = get_xp_cost(name);
    const auto hi = stat_max(name);
    if (xp < cost || (hi && stat(name) >= *hi) || !can_level()) return false;
    if (!check) {
        // Neither call is awaited. For experience the value is set before the first wait in
        // modify_stat, so the price is paid before the ability rises.
        modify_stat(QStringLiteral("xp"), -cost);
        modify_stat(name, 1);
    }
    return true;
}

bool Hero::level_luck(bool check) {
    // Luck has one fixed price whatever its value, unlike the abilities with their rising table.
    if (xp < LEVEL_COST || !can_level()) return false;
    if (!check) {
        modify_stat(QStringLiteral("xp"), -LEVEL_COST);
        modify_stat(QStringLiteral("luck"), 1);
    }
    return true;
}

// ---- The run around the hero ----

core::Global* Hero::global() const {
    return core::Global::of(this);
}

QList<Hero*> Hero::party() const {
    QList<Hero*> out;
    // Keeps the order of Global's list and skips entries that were freed or are not heroes, so
    // callers need no null checks.
    if (const core::Global* g = global())
        for (const QPointer<engine::Node>& n : g->Heroes)
            if (auto* h = qobject_cast<Hero*>(n.data())) out.append(h);
    return out;
}

Hero* Hero::active() const {
    const core::Global* g = global();
    // The index may be unset or past the end of the list, for example while the party is being
    // built; both count as no active hero.
    if (!g || g->active_hero < 0 || g->active_hero >= g->Heroes.size()) return nullptr;
    return qobject_cast<Hero*>(g->Heroes[g->active_hero].data());
}

bool Hero::is_active_hero() const {
    return active() == this;
}

// The group meant is the active hero's, not this hero's, and the dead are left out. Without an
// active hero the list is empty.
QList<Hero*> Hero::heroes_in_group() const {
    QList<Hero*> out;
    const Hero* lead = active();
    if (!lead) return out;
    for (Hero* h : party())
        if (h->is_alive() && h->group == lead->group) out.append(h);
    return out;
}

// ---- Groups ----

void Hero::unlink() {
    // Splits this hero off. Both sides get new group numbers, because the old one may be this
    // hero's own number: if heroes 0, 1 and 2 share group 0 and hero 0 leaves, it keeps 0 while 1
    // and 2 move to group 1.
    QList<Hero*> others;
    for (Hero* h : party())
        if (h != this && h->group == group) others.append(h);
    if (others.isEmpty()) return;
    group = num;
    const int first = others.first()->num;
    for (Hero* h : others) h->group = first;
}

void Hero::link() {
    // Leaving the old group first keeps its other members from being drawn along. The active
    // hero's group is read afterwards, since unlink may have renumbered it. With hero 0 active and
    // 1 and 2 together, linking 1 gives 0 and 1 group 0, and 2 group 2.
    unlink();
    const Hero* lead = active();
    const int lead_group = lead ? lead->group : group;
    QList<Hero*> members;
    for (Hero* h : party())
        if (h == this || h->group == lead_group) members.append(h);
    if (members.isEmpty()) return;
    const int first = members.first()->num;
    for (Hero* h : members) h->group = first;
}

// ---- Showing and hiding ----

void Hero::set_pending_visible(engine::Node* n, bool visible) {
    // Null is accepted, so hide() can pass its four pending nodes without knowing which exist.
    if (n) set_node_visible(n, visible);
}

void Hero::show_cards_of(engine::Node* holder, bool visible) {
    if (!holder) return;
    if (visible)
        core::show_cards(holder);
    else
        core::hide_cards(holder);
}

void Hero::show() {
    // A pending d6 takes precedence over the d10, so one of the two is shown at most; hide()
    // clears both.
    if (rolling_d6_)
        set_pending_visible(rolling_d6_, true);
    else if (rolling_d10_)
        set_pending_visible(rolling_d10_, true);
    set_pending_visible(taking_damage_, true);
    if (engine::Node* toll = losing_loot_) {
        set_pending_visible(toll, true);
        // The hero's cards may have changed while the toll was hidden, so it is asked to check
        // itself again.
        if (toll->has_method("check_valid")) toll->call("check_valid");
    }
    if (engine::CanvasItem* fig = anim_pos()) {
        QColor c = fig->get_modulate();
        c.setAlphaF(1.0f);
        fig->set_modulate(c);
    }
    _check_corpses();
    update_stance();
    // Inventory, skills and figure each have a bit in visibility_level. Setting the hero as shown
    // does not override a bit that is off.
    update_visibility(true);
    if (visibility_level & VIEW_SKILLS) show_cards_of(skills(), true);
    if (visibility_level & VIEW_INVENTORY) show_cards_of(inventory(), true);
    check_for_use_items();
    // The timer is restarted at full length and runs only in the tree; hide() stops it, so a
    // hidden hero gets no flourish.
    if (engine::Timer* t = unique_timer(); t && is_inside_tree()) t->start(UNIQUE_SECONDS);
    // The hint is for a resting hero whose health is no higher than the dungeon level, such as
    // health 2 on level 3, and only if Camping Gear is among the cards.
    if (resting && health <= dungeon_level()) {
        bool has_gear = false;
        if (engine::Node* inv = inventory())
            for (engine::Node* card : inv->get_children())
                if (card->property("title").toString() == QLatin1String("Camping Gear")) has_gear = true;
        if (has_gear) offer_hint(QStringLiteral("Camping"));
    }
}

void Hero::hide() {
    set_pending_visible(rolling_d10_, false);
    set_pending_visible(rolling_d6_, false);
    set_pending_visible(taking_damage_, false);
    set_pending_visible(losing_loot_, false);
    if (engine::Timer* t = unique_timer()) t->stop();
    update_visibility(false);
    for (engine::Node* holder : {inventory(), skills()}) {
        if (!holder) continue;
        // Highlights come off before the cards are hidden, so a card does not come back still lit
        // when the hero is shown again.
        for (engine::Node* card : holder->get_children())
            if (auto* c = qobject_cast<core::Card*>(card)) c->unhighlight_card();
    }
    show_cards_of(skills(), false);
    show_cards_of(inventory(), false);
}

void Hero::update_visibility(bool is_visible) {
    if (engine::CanvasItem* r = rendered()) r->set_visible(is_visible && (visibility_level & VIEW_RENDERED));
}

void Hero::place_hero(QPointF pos, QPointF scale) {
    engine::CanvasItem* a = anim_pos();
    if (!a) return;
    a->set_scale(scale);
    a->set_global_position(pos);
}

// ---- Map figure ----

double Hero::mini_angle(int n) {
    // Numbers outside the table are pulled to its ends, so hero 5 gets the last angle, -110.
    return MINI_ANGLES[size_t(std::clamp(n, 0, int(MINI_ANGLES.size()) - 1))];
}

QPointF Hero::mini_offset(int n) {
    // Places the figure on an ellipse 80 wide and 40 high to each side, centred 120 above the
    // spot. Hero 0 at 70 degrees lands near (27, -82), hero 1 at 160 degrees near (-75, -106).
    const double a = qDegreesToRadians(mini_angle(n));
    return QPointF(0.4 * std::cos(a) * 200.0, 0.4 * std::sin(a) * 100.0 - 120.0);
}

void Hero::initialize_mini() {
    engine::CanvasItem* m = mini();
    if (!m) return;
    m->set_visible(true);
    m->set_scale(QPointF(0.5, 0.5));
    const QPointF at = mini_offset(num);
    // Gives each of the first four heroes a light bit of its own: 4, 8, 16 and 32. Image and glow
    // share the bit, so a glow lights its own hero and not a neighbour on the same spot.
    const int mask = 4 << std::clamp(num, 0, 3);
    if (engine::Sprite* img = mini_image()) {
        img->set_visible(true);
        img->set_offset(at);
        img->set_light_mask(mask);
    }
    if (engine::Light2D* glow = mini_glow()) {
        glow->set_position(at);
        glow->set_range_item_cull_mask(mask);
    }
    // Lower numbers are drawn on top: in a party of three, hero 0 gets 3 and hero 2 gets 1.
    m->set_z_index(int(party().size()) - num);
}

void Hero::update_mini(bool is_active) {
    if (engine::Light2D* glow = mini_glow()) glow->set_visible(is_active);
    if (engine::Sprite* img = mini_image()) img->set_modulate(is_active ? QColor(Qt::white) : MINI_INACTIVE);
}

// ---- Hints ----

void Hero::offer_hint(const QString& key, const QString& glow_box) {
    core::Global* g = global();
    if (!g) return;
    const QString text = g->do_hint(key);
    // An empty text means there is no hint to give now, so no popup is built.
    if (text.isEmpty()) return;
    auto* popup = new core::ScrollPopup;
    popup->set_text(text);
    popup->popup_exclusive = true;
    popup->set_position(QPointF(HINT_MARGIN, HINT_MARGIN));
    g->add_child(popup);
    // The box the hint is about glows while the hint is open.
    engine::Node* board = get_node_or_null(QStringLiteral("/root/GameBoard"));
    engine::Node* stats = board ? board->find_node(QStringLiteral("Stats")) : nullptr;
    engine::Node* box = (stats && !glow_box.isEmpty()) ? stats->find_node(glow_box) : nullptr;
    if (box && box->has_method("set_glow")) {
        box->call("set_glow", {true});
        QPointer<engine::Node> guard(box);
        // The glow is tied to the popup leaving the tree, so it ends however the hint is closed.
        // The guard covers a box that is freed before the popup.
        connect(popup, &engine::Node::tree_exiting, box, [guard]() {
            if (guard) guard->call("set_glow", {false});
        });
    }
}

// ---- Stat boxes and effects ----

engine::Node* Hero::get_stat_node(const QString& name) const {
    engine::Node* board = get_node_or_null(QStringLiteral("/root/GameBoard"));
    if (!board) return nullptr;
    engine::Node* stats = board->get_node_or_null(QStringLiteral("Stats"));
    // A direct child is tried first; the search through the whole board is the fallback for a
    // panel placed deeper.
    if (!stats) stats = board->find_node(QStringLiteral("Stats"));
    if (!stats) return nullptr;
    static const QStringList ORDER_BOXES = {QStringLiteral("PrimaryAbility"),
                                            QStringLiteral("SecondaryAbility"),
                                            QStringLiteral("TertiaryAbility")};
    QString box;
    // The ability's place in this hero's order picks the box, so strength may be the primary box
    // for one hero and the tertiary for another. The fixed names below apply just to stats outside
    // the first three places.
    const int at = ability_order.indexOf(name);
    if (at >= 0 && at < 3)
        box = ORDER_BOXES[at];
    else if (name == QLatin1String("vitality"))
        box = QStringLiteral("Vitality");
    else if (name == QLatin1String("luck"))
        box = QStringLiteral("Luck");
    else if (name == QLatin1String("health"))
        box = QStringLiteral("Health");
    else if (name == QLatin1String("xp"))
        box = QStringLiteral("XP");
    return box.isEmpty() ? nullptr : stats->get_node_or_null(box);
}

engine::Task<> Hero::stat_up_anim(QString name, int amt) {
    // Held in a guarded pointer because the task waits several times and the board can go away
    // meanwhile. Without a box the whole animation is skipped.
    QPointer<engine::Node> box = get_stat_node(name);
    if (!box) co_return;
    core::Global* g = global();
    const double latency = g ? g->AUDIO_LATENCY : 0.1;
    // The middle of the figure, which stands on AnimPos.
    const engine::CanvasItem* fig = anim_pos();
    // FIGURE_H is scaled by the figure's own scale before halving: at a scale of 0.5 the point
    // lies a quarter of FIGURE_H above the feet.
    const QPointF at =
        fig ? fig->get_global_position() - QPointF(0.0, fig->get_scale().y() * FIGURE_H / 2.0) : QPointF();
    // Effects stand at the figure as the hero's first child; a sound is given before the effect
    // enters the tree, where it starts.
    auto add_effect = [this, at](const QString& path, const QString& effect_name, const QString& sound,
                                 double sound_db) -> engine::Node* {
        engine::Node* fx = instance_if_known(path);
        if (!fx) return nullptr;
        if (!effect_name.isEmpty()) fx->set_name(effect_name);
        if (auto* e = qobject_cast<HeroEffect*>(fx); e && !sound.isEmpty()) {
            e->set_sound(sound);
            e->sound_db = sound_db;
        }
        add_child(fx);
        move_child(fx, 0);
        if (auto* c = qobject_cast<engine::CanvasItem*>(fx)) c->set_global_position(at);
        return fx;
    };
    if (name == ability_order.value(0)) {
        if (g) g->do_hint(QStringLiteral("XP_Primary"));
        add_effect(QStringLiteral("Effects/LevelUp"), {}, {}, 0.0);
        co_await engine::wait(latency);
    } else if (name == QLatin1String("health")) {
        // A single point of healing gets no effect of its own, just the box lighting up.
        if (amt > 1) add_effect(QStringLiteral("Effects/Heal"), {}, {}, 0.0);
        co_await engine::wait(latency);
    } else if (name == QLatin1String("xp")) {
        // The name marks a running experience effect. Several gains in quick succession thus share
        // one sound instead of stacking it, and later ones go straight to the box.
        if (!get_node_or_null(QStringLiteral("xpSFX"))) {
            add_effect(QStringLiteral("Effects/StatGlow"), QStringLiteral("xpSFX"), QLatin1String(XP_SOUND),
                       XP_SOUND_DB);
            co_await engine::wait(latency);
            // level_ability is called as a test here, so nothing is spent; the hint comes when the
            // primary ability has become affordable and the hint was not given before.
            if (g && !g->has_hint(QStringLiteral("XP_Primary")) && level_ability(0, true)) {
                engine::Node* board = get_node_or_null(QStringLiteral("/root/GameBoard"));
                engine::Node* panel = board ? board->find_node(QStringLiteral("Heroes")) : nullptr;
                if (panel && panel->has_method("show_xp_primary_hint")) panel->call("show_xp_primary_hint");
            }
        }
    } else {
        engine::Node* fx = add_effect(QStringLiteral("Effects/StatGlow"), {}, {}, 0.0);
        QPointer<engine::Node> fx_guard(fx);
        co_await engine::wait(latency);
        // The glow may have been freed during the wait. It plays the animation named after the
        // stat, if it has one.
        if (fx_guard)
            if (auto* player = first_of<engine::AnimationPlayer>(fx_guard))
                if (player->has_animation(name)) player->play(name);
    }
    // Checked again, as the waits above gave the board time to close.
    if (!box) co_return;
    engine::AnimationPlayer* light = nullptr;
    for (engine::Node* c : box->get_children())
        if (auto* p = qobject_cast<engine::AnimationPlayer*>(c);
            p && p->has_animation(QStringLiteral("LightUp")))
            light = p;
    if (!light) co_return;
    light->play(QStringLiteral("LightUp"));
    // Another rise may start the box's animation again before this one ends; each waits until
    // the box is done lighting up rather than for its own play, which a restart never finishes.
    QPointer<engine::AnimationPlayer> guard(light);
    const engine::Event done = light->finished_event();
    while (guard && guard->is_inside_tree() && !done.fired() && guard->is_playing() &&
           guard->get_current_animation() == QLatin1String("LightUp"))
        co_await engine::next_frame();
}

// ---- Copy ----

Hero* Hero::duplicate(int) const {
    // Packing and unpacking builds a separate hero outside the tree, which the caller has to place
    // or free. The argument is not used.
    engine::Node* copy = engine::PackedScene::unpack(engine::PackedScene::pack(this));
    auto* hero = qobject_cast<Hero*>(copy);
    if (!hero) {
        if (copy) copy->free();
        engine::Log::error(QStringLiteral("Hero %1: the copy could not be built").arg(get_name()));
        return nullptr;
    }
    // Cards the scene deals at start that this hero has since given away stay out of the copy.
    for (const char* holder : {"Inventory", "Skills"}) {
        engine::Node* mine = get_node_or_null(QLatin1String(holder));
        engine::Node* theirs = hero->get_node_or_null(QLatin1String(holder));
        if (!theirs) continue;
        // A list of its own, because freeing cards changes the children being walked.
        const std::vector<engine::Node*> cards = theirs->get_children();
        for (engine::Node* card : cards)
            if (!mine || !mine->get_node_or_null(card->get_name())) card->free();
    }
    return hero;
}

// ---- The fight and the figure ----

void Hero::enter_combat(engine::Node* combat) {
    // The calls from here on go to HeroAttack and HeroChecks, so changes to fighting, stances and
    // dice belong there and not in this class.
    HeroAttack::enter_combat(*this, combat);
}
engine::Task<> Hero::update_stance() {
    return HeroAttack::update_stance(*this);
}
engine::Task<> Hero::hero_attack(engine::Node* monster) {
    return HeroAttack::hero_attack(*this, monster);
}
void Hero::_on_UniqueTimer_timeout() {
    // Called by the UniqueTimer connected in the constructor, which show() starts and hide()
    // stops.
    HeroAttack::unique_flourish(*this);
}
Animated* Hero::figure() const {
    return HeroAttack::figure(*this);
}

// The dice follow the hero's ability levels; the rules live with the checks.
void Hero::update_dice() {
    HeroChecks::update_dice(*this);
}

}  // namespace heroes
