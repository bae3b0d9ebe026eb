/*
 * Runs a monster card from construction through combat to its death and the sharing of its xp and
 * loot. Changes to stats and modifiers end in update_stats, which recomputes attack and damage and
 * rewrites the number labels. monster_death drives the end in a fixed order: release the heroes,
 * dissolve, post the score, share the spoils, clear leftovers, then announce the death. The death
 * and loot steps are coroutines that hold a QPointer to the card, because it can be freed while
 * they wait. Child nodes are found by name, so the names given in the constructor are part of the
 * contract.
 */
#include "heroes/Monster.h"

#include <QFileInfo>
#include <QHash>
#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <memory>

#include "board/XPToken.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/LootDeck.h"
#include "core/ScrollPopup.h"
#include "engine/Area.h"
#include "engine/AudioPlayer.h"
#include "engine/CardFace.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Signals.h"
#include "engine/Sprite.h"
#include "engine/Storage.h"
#include "engine/Tween.h"
#include "heroes/Hero.h"
#include "heroes/MonsterImage.h"
#include "heroes/SpecialAbilty.h"
#include "loot/Loot.h"
#include "scoring/GameScore.h"

namespace heroes {

GLOAM_REGISTER_CLASS(Monster, "title", "type", "image_size", "srcfile", "viewable", "attack_anim",
                     "attack_delay", "max_health", "base_attack", "base_damage", "xp", "loot", "use_list",
                     "health", "level", "art", "enter_sound", "attack_sound", "death_sound");
GLOAM_REGISTER_SCENE("Global/Monster", Monster);
// The kinds a monster card is built of, so that a packed card rebuilds them.
GLOAM_REGISTER_CLASS(MonsterImage, "reverse", "time");
GLOAM_REGISTER_CLASS(engine::Label, "text");
GLOAM_REGISTER_CLASS(engine::Control);

namespace {

const QString LEFT = QStringLiteral("ui_leftclick");
const QString FRAME = QStringLiteral("assets/art/cards/frames/monster.svg");
const QString BADGE_DIR = QStringLiteral("assets/art/common/badges/");
const QString ATTACK_BADGE = QStringLiteral("assets/art/monsters/badge_attack.svg");
const QColor GOLD(212, 164, 58);
const QColor BLOOD_RED(200, 40, 30);

// Where the boxes and icons lie on the 600x825 card.
const QRectF HEALTH_BOX(46, 466, 108, 108);
const QRectF AV_BOX(332, 466, 108, 108);
const QRectF DMG_BOX(446, 466, 108, 108);
const QRectF WEAKNESS_BOX(84, 700, 432, 62);
constexpr double ICON_ROW_Y = 604;
constexpr double ICON_GAP = 12;
// The jump takes 0.13 s out and 0.04 s back. JUMP_REACH is measured at full scale and shrinks with
// the card.
constexpr double JUMP_DUR = 0.13, JUMP_BACK_DUR = 0.04, JUMP_GROW = 1.05, JUMP_REACH = 150;
constexpr double BOUNCE_DUR = 0.6, BOUNCE_START = 0.2, BOUNCE_AMP = 0.2, BOUNCE_DECAY = 1.5,
                 BOUNCE_PERIOD = 0.8;
// The slide, turn and growth run one after another, 1.3 s in all, so a sound at 0.75 s falls
// halfway through the turn.
constexpr double ENTER_SLIDE = 0.5, ENTER_TURN = 0.5, ENTER_GROW = 0.3, ENTER_SOUND_AT = 0.75;

QVariant node_arg(engine::Node* n) {
    return QVariant::fromValue<engine::Node*>(n);
}

// Null when there is no Global or its game is not a core::Game; callers must check.
core::Game* game_of(const engine::Node* n) {
    core::Global* g = core::Global::of(n);
    return g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
}

// active_hero is an index into Heroes. An index out of range, or an entry that is not a Hero,
// gives null.
Hero* active_of(const core::Global* g) {
    if (!g || g->active_hero < 0 || g->active_hero >= g->Heroes.size()) return nullptr;
    return qobject_cast<Hero*>(g->Heroes.at(g->active_hero).data());
}

QColor with_alpha(QColor c, double a) {
    // QColor takes alpha only from 0 to 1, so the value is clamped first.
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

engine::Label* make_number(engine::Node* parent, const QString& name, const QSizeF& size) {
    auto* l = new engine::Label;
    l->set_name(name);
    l->set_size(size);
    l->set_font_family(QStringLiteral("DejaVu Serif Condensed"));
    l->set_bold(true);
    l->set_font_size(60);
    l->set_font_color(QColor(0xf4, 0xea, 0xd0));
    l->set_outline_size(8);
    l->set_outline_color(QColor(0x14, 0x11, 0x0f));
    l->set_align(engine::Label::Align::Center);
    l->set_valign(engine::Label::Align::Center);
    // The number covers its whole box, so it must ignore the mouse for clicks to reach the box
    // underneath.
    l->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    parent->add_child(l);
    return l;
}

// A stat box: its badge with the number drawn over it.
engine::Control* make_box(engine::Node* parent, const QString& name, const QRectF& rect, const QString& badge,
                          const QString& label_name) {
    auto* box = new engine::Control;
    box->set_name(name);
    box->set_position(rect.topLeft());
    box->set_size(rect.size());
    auto* art = new engine::Sprite;
    art->set_name(QStringLiteral("Badge"));
    art->set_centered(false);
    art->set_texture_path(badge);
    const QSizeF px = art->get_rect().size();
    // Stretches the badge to fill the box: art 216 wide in a box 108 wide gets a scale of 0.5. Art
    // without a width keeps its scale, which avoids a division by zero.
    if (px.width() > 0) art->set_scale(QPointF(rect.width() / px.width(), rect.height() / px.height()));
    box->add_child(art);
    make_number(box, label_name, rect.size());
    parent->add_child(box);
    return box;
}

// Composed faces shared by the copies of a monster.
std::shared_ptr<engine::Picture> composed_face(const QString& title, const QString& art) {
    // The cache holds weak pointers, so a picture lives only as long as something uses it. An
    // expired entry fails to lock and is replaced by a newly made picture.
    static QHash<QString, std::weak_ptr<engine::Picture>> cache;
    // The separator keeps the two parts apart; without it title "AB" with art "C" and title "A"
    // with art "BC" would share a key.
    const QString key = title + QLatin1Char('\x1f') + art;
    if (auto p = cache.value(key).lock()) return p;
    engine::CardFace::Description d;
    d.frame = FRAME;
    d.title = title;
    d.art = art;
    auto p = engine::CardFace::make(d);
    cache.insert(key, p);
    return p;
}

}  // namespace

Monster::Monster() {
    set_name(QStringLiteral("Monster"));
    add_to_group(QStringLiteral("Monster"));
    type = QStringLiteral("Monster");
    viewable = true;
    const QSizeF card(CARD_WIDTH, CARD_HEIGHT);
    set_size(card);
    image_size = card;
    add_glow(QRectF(QPointF(), card));

    auto* back = new engine::Sprite;
    back->set_name(QStringLiteral("CardBack"));
    back->set_centered(false);
    back->set_visible(false);
    add_child(back);

    auto* face = new MonsterImage;
    face->set_name(QStringLiteral("CardFace"));
    face->set_size(card);
    add_child(face);

    make_box(this, QStringLiteral("Health"), HEALTH_BOX, BADGE_DIR + QStringLiteral("health.svg"),
             QStringLiteral("amount"))
        ->set_mouse_filter(MouseFilter::Ignore);
    for (const auto& [name, rect, badge] :
         {std::tuple{QStringLiteral("AV"), AV_BOX, ATTACK_BADGE},
          std::tuple{QStringLiteral("DMG"), DMG_BOX, BADGE_DIR + QStringLiteral("damage.svg")}}) {
        engine::Control* box = make_box(this, name, rect, badge, QStringLiteral("Current"));
        box->set_mouse_filter(MouseFilter::Stop);
        // The handler outlives the tuples of this loop, so it captures its own copy of the name.
        const QString which = name;
        connect(box, &engine::Control::gui_input, this, [this, which](engine::InputEvent* e) {
            if (e && e->is_action_released(LEFT)) open_stat_popup(which, e->position);
        });
    }

    auto* weak = new engine::Label;
    weak->set_name(QStringLiteral("Weakness"));
    weak->set_position(WEAKNESS_BOX.topLeft());
    weak->set_size(WEAKNESS_BOX.size());
    weak->set_font_family(QStringLiteral("EB Garamond"));
    weak->set_font_size(28);
    weak->set_font_color(QColor(0x2b, 0x1d, 0x12));
    weak->set_align(engine::Label::Align::Center);
    weak->set_valign(engine::Label::Align::Center);
    weak->set_autowrap(true);
    weak->set_mouse_filter(MouseFilter::Ignore);
    add_child(weak);

    auto* area = new engine::Area;
    area->set_name(QStringLiteral("Area2D"));
    area->set_rect(QRectF(QPointF(), card));
    // The card starts out as no drop target. enter_combat adds the Monster bit to the layer, and
    // monster_death sets it back to 0.
    area->set_collision_layer(0);
    area->set_collision_mask(core::CardMask::NONE);
    add_child(area);

    // The sound names can still change after construction, so bind_sounds points these players at
    // their files when the card first enters the tree.
    add_sound(QStringLiteral("EnterCombatSound"), enter_sound, -4.0);
    add_sound(QStringLiteral("AttackSound"), attack_sound, -2.0);
    add_sound(QStringLiteral("DeathSound"), death_sound, -2.0);
}

Monster::~Monster() = default;

// ---- Experience order ----

int Monster::xpSort::key(const Hero& hero) {
    const QString primary = hero.ability_order.value(0);
    // The clamp keeps the table index valid for a stat below 0 or past the last entry. A hero with
    // an empty ability_order is looked up under an empty name.
    const int level = std::clamp(hero.stat(primary), 0, int(XP.size()) - 1);
    return hero.xp + XP[size_t(level)];
}

bool Monster::xpSort::xp_sort(const Hero* a, const Hero* b) {
    // Lower keys sort first, so the heroes who are behind are served first in divide_loot. Both
    // pointers must be non-null.
    return key(*a) < key(*b);
}

// ---- Stats ----

const QStringList& Monster::modifiable_stats() {
    // These are the names stat_field resolves; a stat added to one place has to be added to the
    // other.
    static const QStringList names{QStringLiteral("health"),      QStringLiteral("max_health"),
                                   QStringLiteral("base_attack"), QStringLiteral("base_damage"),
                                   QStringLiteral("xp"),          QStringLiteral("loot")};
    return names;
}

// Returns the address of the member so that modify_stat can change it in place; null marks an
// unknown name.
int* Monster::stat_field(const QString& stat) {
    if (stat == QLatin1String("health")) return &health;
    if (stat == QLatin1String("max_health")) return &max_health;
    if (stat == QLatin1String("base_attack")) return &base_attack;
    if (stat == QLatin1String("base_damage")) return &base_damage;
    if (stat == QLatin1String("xp")) return &xp;
    if (stat == QLatin1String("loot")) return &loot;
    return nullptr;
}

// Reading the two values also refreshes the stored av and dmg, so this must follow any change to
// base values or modifiers. A label that is absent is skipped.
void Monster::update_stats() {
    if (engine::Label* l = health_label()) l->set_text(QString::number(health));
    if (engine::Label* l = av_label()) l->set_text(QString::number(get_attack_value()));
    if (engine::Label* l = dmg_label()) l->set_text(QString::number(get_damage()));
}

// Adds amt to the named stat, so a loss is passed as a negative number. With health 5, a change of
// -7 gives -2, which is raised to 0. base_attack and base_damage may go below 0.
bool Monster::modify_stat(const QString& stat, int amt) {
    int* field = stat_field(stat);
    if (!field) {
        engine::Log::error(
            QStringLiteral("Monster %1: modify_stat of \"%2\", which is not a stat that changes; "
                           "nothing done")
                .arg(title, stat));
        return false;
    }
    *field += amt;
    // Counts never go negative; health stays within its ceiling.
    if (field != &base_attack && field != &base_damage) *field = std::max(0, *field);
    // Runs whichever stat changed, because a lower max_health can leave health above it: 8 of 8
    // with max_health reduced by 3 becomes 5 of 5.
    health = std::clamp(health, 0, std::max(0, max_health));
    update_stats();
    return true;
}

MonsterModStack* Monster::stack_by_name(const QString& stack) {
    if (stack == QLatin1String("av_mods")) return &av_mods;
    if (stack == QLatin1String("dmg_mods")) return &dmg_mods;
    return nullptr;
}

const MonsterModStack* Monster::stack_by_name(const QString& stack) const {
    // The cast only lets both overloads share one lookup; the result is const again for the
    // caller.
    return const_cast<Monster*>(this)->stack_by_name(stack);
}

void Monster::set_mod(const QString& stack, int duration, const QString& label, int value) {
    MonsterModStack* s = stack_by_name(stack);
    // The duration arrives as a plain int, so it is checked before use. A value outside the slots
    // is logged and dropped, and the labels stay as they were.
    if (!s || !MonsterModStack::has_slot(MonsterDuration(duration))) {
        engine::Log::error(
            QStringLiteral("Monster %1: no modifier slot %2 of %3").arg(title).arg(duration).arg(stack));
        return;
    }
    (*s)[MonsterDuration(duration)].set(label, value);
    update_stats();
}

int Monster::get_mod(const QString& stack, int duration, const QString& label) const {
    const MonsterModStack* s = stack_by_name(stack);
    // An unknown stack reads as 0, the same answer as a label that was never set, so callers
    // cannot tell the two apart.
    if (!s) return 0;
    return (*s)[MonsterDuration(duration)].value(label);
}

// COMBAT modifiers stay in place, among them the difficulty entry set by enter_combat.
void Monster::clear_round_mods() {
    av_mods.clear(MonsterDuration::ROUND);
    dmg_mods.clear(MonsterDuration::ROUND);
    update_stats();
}

int Monster::get_attack_value() {
    av = base_attack + get_mod_value(av_mods);
    return av;
}

int Monster::get_damage() {
    // Damage stops at 0, so a base of 2 with modifiers of -3 deals 0. The attack value above has
    // no such floor and can be negative.
    dmg = std::max(0, base_damage + get_mod_value(dmg_mods));
    return dmg;
}

// ---- The fight ----

void Monster::enter_combat(engine::Node* combat) {
    // The combat is remembered for monster_death, which needs it to release the engaged heroes.
    // Signals are hooked up only to handlers the combat really has.
    if (combat) {
        combat_ = combat;
        if (combat->has_method("_on_targeted")) engine::hookup(this, "targeted", combat, "_on_targeted");
        if (combat->has_method("_on_monster_is_dead"))
            engine::hookup(this, "monster_is_dead", combat, "_on_monster_is_dead");
    }
    // Non-persistent icons join the COMBAT list. The contains test keeps a second call from
    // listing an icon twice.
    QList<QPointer<engine::Node>>& fight = specials_of(MonsterDuration::COMBAT);
    for (engine::Node* icon : get_specials()) {
        if (icon->is_in_group(QStringLiteral("Persistent"))) continue;
        if (!fight.contains(QPointer<engine::Node>(icon))) fight.append(icon);
    }
    // The sign is turned round: difficulty 2 is stored as -2, and difficulty -1 as +1. The fixed
    // label means that entering combat again replaces the entry rather than adding to it.
    if (core::Global* g = global(); g && g->difficulty != 0)
        av_mods[MonsterDuration::COMBAT].set(QLatin1String(DIFFICULTY_LABEL), -g->difficulty);
    // The bit is added to the layer with OR, so bits that were already set survive.
    if (engine::Area* a = area2D()) a->set_collision_layer(a->get_collision_layer() | core::UseBit::Monster);
    update_stats();
}

bool Monster::on_Loot_use_target(engine::Node* loot) {
    // A card in the target_Monster group fits any living monster, while others must have their
    // title in use_list. A monster that is dying or dead takes nothing.
    if (is_dying || is_dead || !loot) return false;
    if (loot->is_in_group(QStringLiteral("target_Monster"))) return true;
    return use_list.contains(loot->property("title").toString());
}

void Monster::on_D10_update_specials(int num) {
    // Icons are matched by node name: a roll of 7 starts "Special7" and stops the others.
    // Persistent icons, and those not in the ROUND list, are left as they are.
    const QString lit = QStringLiteral("Special%1").arg(num);
    const QList<QPointer<engine::Node>>& round = specials_of(MonsterDuration::ROUND);
    for (engine::Node* icon : get_specials()) {
        if (icon->is_in_group(QStringLiteral("Persistent"))) continue;
        if (!round.contains(QPointer<engine::Node>(icon))) continue;
        const char* method = icon->get_name() == lit ? "start" : "stop";
        if (icon->has_method(method)) icon->call(method);
    }
    if (is_card_enlarged()) unenlarge_card();
}

// Looks at direct children only and keeps their order, which also sets the order of the icon row
// and of the info text. Without a node it searches this card.
QList<engine::Node*> Monster::get_specials(engine::Node* node) const {
    const engine::Node* of = node ? node : this;
    QList<engine::Node*> out;
    for (engine::Node* c : of->get_children())
        if (c->is_in_group(QStringLiteral("Special"))) out.append(c);
    return out;
}

engine::Task<> Monster::take_damage(int amt) {
    const QPointer<Monster> self(this);
    // An ability's answer can take a while; a child freed meanwhile is skipped, not read.
    std::vector<QPointer<engine::Node>> children;
    for (engine::Node* c : get_children()) children.emplace_back(c);
    // The children answer in turn, and each gets the amount left by the one before. If damage of 5
    // is cut to 2 by the first, the second is asked about 2.
    for (const QPointer<engine::Node>& c : children) {
        if (!c || !c->is_in_group(QStringLiteral("on_Damaged"))) continue;
        if (auto* ability = qobject_cast<SpecialAbilty*>(c)) {
            const engine::Task<int> step = ability->on_take_damage(amt);
            const std::optional<int> changed = co_await engine::try_await(step);
            if (!self) co_return;
            // An empty result, as from a wait that ended without an answer, leaves the amount as
            // it was.
            if (changed) amt = *changed;
        } else if (c->has_method("on_take_damage")) {
            // The returned value replaces the damage. An answer that does not convert to a number
            // becomes 0 and cancels the blow.
            amt = c->call("on_take_damage", {amt}).toInt();
        }
    }
    // An amount brought to 0 or below changes nothing, so a negative answer cannot heal the
    // monster. Reaching 0 health does not start monster_death from here.
    if (amt > 0) modify_stat(QStringLiteral("health"), -amt);
}

void Monster::monster_attack() {
    // The sound is started first, and strike then waits out the audio latency, so that the jump
    // meets the sound when it is heard.
    play_sound(QStringLiteral("AttackSound"));
    strike();
}

engine::Task<> Monster::strike() {
    const core::Global* g = global();
    // Without a Global there is no latency to allow for, and the jump follows a wait of 0.
    const double latency = g ? g->AUDIO_LATENCY : 0.0;
    co_await engine::wait(latency);
    co_await jump_card();
}

engine::CanvasItem* Monster::glow() const {
    return qobject_cast<engine::CanvasItem*>(get_node_or_null(QStringLiteral("Glow")));
}

void Monster::end_busy() {
    // Cleared before the callback, so that code run from there sees an idle card.
    is_busy = false;
    _on_Card_busy_done();
}

engine::Task<> Monster::jump_card() {
    is_busy = true;
    // The starting position and scale are the values the tween returns to, so nothing else should
    // move the card while is_busy is set.
    const QPointF p0 = get_position();
    const QPointF s0 = get_scale();
    engine::CanvasItem* halo = glow();
    if (halo) {
        halo->set_modulate(with_alpha(GOLD, 0.0));
        halo->set_visible(true);
    }
    auto* tween = new engine::Tween;
    tween->set_name(QStringLiteral("JumpTween"));
    add_child(tween);
    // The reach follows the card's own scale: at 0.5 the card moves 75 to the right and 75 up.
    const QPointF reach = QPointF(JUMP_REACH, -JUMP_REACH) * s0.x();
    tween->interpolate_property(this, "position", p0, p0 + reach, JUMP_DUR);
    tween->interpolate_property(this, "scale", s0, s0 * JUMP_GROW, JUMP_DUR);
    if (halo)
        tween->interpolate_property(halo, "modulate", with_alpha(GOLD, 0.0), with_alpha(GOLD, 1.0), JUMP_DUR);
    // Both legs are queued before the start, and only the delay of JUMP_DUR makes this one wait
    // for the outward leg to end.
    tween->interpolate_property(this, "position", p0 + reach, p0, JUMP_BACK_DUR, engine::Tween::Trans::Linear,
                                engine::Tween::Ease::InOut, JUMP_DUR);
    tween->interpolate_property(this, "scale", s0 * JUMP_GROW, s0, JUMP_BACK_DUR,
                                engine::Tween::Trans::Linear, engine::Tween::Ease::InOut, JUMP_DUR);
    tween->start();
    const engine::Event done = tween->finished_event();
    co_await engine::try_await(done);
    tween->queue_free();
    if (halo) {
        halo->set_visible(false);
        // The jump tints the glow gold and the bounce tints it red, so the tint is reset to white
        // for whatever shows it next.
        halo->set_modulate(Qt::white);
    }
    end_busy();
}

engine::Task<> Monster::bounce_card() {
    is_busy = true;
    const QPointF p0 = get_position();
    const QPointF s0 = get_scale();
    // image_size may be empty, in which case the control's own size serves.
    const QSizeF size = image_size.isEmpty() ? get_size() : image_size;
    engine::CanvasItem* halo = glow();
    if (halo) {
        halo->set_modulate(with_alpha(BLOOD_RED, 0.0));
        halo->set_visible(true);
    }
    auto* tween = new engine::Tween;
    tween->set_name(QStringLiteral("BounceTween"));
    add_child(tween);
    if (halo) {
        tween->interpolate_property(halo, "modulate", with_alpha(BLOOD_RED, 0.0), with_alpha(BLOOD_RED, 0.7),
                                    0.15, engine::Tween::Trans::Linear, engine::Tween::Ease::InOut, 0.05);
        tween->interpolate_property(halo, "modulate", with_alpha(BLOOD_RED, 0.7), with_alpha(BLOOD_RED, 0.0),
                                    0.15, engine::Tween::Trans::Linear, engine::Tween::Ease::InOut, 0.2);
    }
    const QPointer<Monster> self(this);
    // Counting from 0 to BOUNCE_DUR over BOUNCE_DUR seconds makes the value passed in the elapsed
    // time that bounce_offset expects.
    tween->interpolate_method(
        this,
        [self, p0, s0, size](const QVariant& v) {
            if (!self) return;
            const double z = bounce_offset(v.toDouble());
            self->set_scale(s0 * (1.0 - z));
            // Scaling works from the top left corner, so the card is moved by half the size it
            // loses to keep its centre still. At z 0.1 a card 600 wide shrinks to 540 and moves 30
            // to the right.
            self->set_position(p0 + QPointF(size.width() * s0.x(), size.height() * s0.y()) * (z / 2.0));
        },
        0.0, BOUNCE_DUR, BOUNCE_DUR);
    tween->start();
    const engine::Event done = tween->finished_event();
    co_await engine::try_await(done);
    tween->queue_free();
    // The curve ends only close to zero because of rounding, so the exact starting values are put
    // back.
    set_scale(s0);
    set_position(p0);
    if (halo) {
        halo->set_visible(false);
        halo->set_modulate(Qt::white);
    }
    end_busy();
}

// Returns the share of its size the card loses, as a damped sine after a rest of 0.2 s. At 0.4 s
// it is 0.2 * exp(-0.3) * 1, about 0.15. At 0.6 s half a period has passed and it is back at 0, so
// the card shrinks once and does not overshoot.
double Monster::bounce_offset(double elapsed) {
    const double t = elapsed - BOUNCE_START;
    if (t <= 0) return 0.0;
    return BOUNCE_AMP * std::exp(-BOUNCE_DECAY * t) * std::sin(2.0 * M_PI * t / BOUNCE_PERIOD);
}

// Changes the alpha of the boxes, the weakness line and the icons but not of the card face, and
// keeps their colours. draw_card uses it to hide the parts until the card has turned.
void Monster::set_parts_alpha(double a) {
    for (const char* name : {"Health", "AV", "DMG", "Weakness"})
        if (auto* item = qobject_cast<engine::CanvasItem*>(get_node_or_null(QLatin1String(name))))
            item->set_modulate(with_alpha(item->get_modulate(), a));
    for (engine::Node* icon : get_specials())
        if (auto* item = qobject_cast<engine::CanvasItem*>(icon))
            item->set_modulate(with_alpha(item->get_modulate(), a));
}

engine::Task<> Monster::draw_card(QPointF pos, QPointF scale) {
    is_busy = true;
    // Raised so that the card passes over its neighbours on the way in; it goes back to 0 when the
    // entrance ends.
    set_z_index(10);
    auto* img = qobject_cast<MonsterImage*>(card_face());
    if (img) {
        img->set_reverse(back_path());
        img->set_time(0.5);
    }
    set_parts_alpha(0.0);
    const double sc = get_scale().x();
    // Starts one scaled card width to the left of the origin: 600 at a scale of 0.5 gives x =
    // -300, which puts the right edge at 0.
    const QPointF start(-image_size.width() * sc, pos.y());
    set_position(start);
    set_visible(true);

    auto* tween = new engine::Tween;
    tween->set_name(QStringLiteral("EnterTween"));
    add_child(tween);
    const QPointF edge(0, pos.y());
    // The delays set the timeline: slide from 0 to 0.5 s, turn from 0.5 to 1.0 s, then growth and
    // the fading in of the parts from 1.0 to 1.3 s.
    tween->interpolate_property(this, "position", start, edge, ENTER_SLIDE);
    tween->interpolate_property(this, "position", edge, pos, ENTER_TURN, engine::Tween::Trans::Linear,
                                engine::Tween::Ease::InOut, ENTER_SLIDE);
    if (img)
        tween->interpolate_property(img, "time", 0.5, 1.0, ENTER_TURN, engine::Tween::Trans::Linear,
                                    engine::Tween::Ease::InOut, ENTER_SLIDE);
    tween->interpolate_property(this, "scale", get_scale(), scale, ENTER_GROW, engine::Tween::Trans::Linear,
                                engine::Tween::Ease::InOut, ENTER_SLIDE + ENTER_TURN);
    const QPointer<Monster> self(this);
    tween->interpolate_method(
        this,
        [self](const QVariant& v) {
            if (self) self->set_parts_alpha(v.toDouble());
        },
        0.0, 1.0, ENTER_GROW, engine::Tween::Trans::Linear, engine::Tween::Ease::InOut,
        ENTER_SLIDE + ENTER_TURN);
    const core::Global* g = global();
    // The sound is started early by the audio latency, so a latency of 0.1 s gives 0.65 s. The
    // floor of 0 covers a latency longer than the planned moment.
    const double sound_at = std::max(0.0, ENTER_SOUND_AT - (g ? g->AUDIO_LATENCY : 0.0));
    tween->interpolate_callback(this, sound_at, [self] {
        if (self) self->play_sound(QStringLiteral("EnterCombatSound"));
    });
    tween->start();
    const engine::Event done = tween->finished_event();
    co_await engine::try_await(done);
    tween->queue_free();
    // Sets the end state outright, so the parts are fully visible even if the last tween step fell
    // short.
    set_parts_alpha(1.0);
    set_z_index(0);
    end_busy();
}

void Monster::on_short_press() {
    // Exactly one of the two gestures targets the monster, depending on TAP_TO_VIEW: the double
    // click when it is on, the short press when it is off.
    if (!core::Global::TAP_TO_VIEW) emit targeted(this);
}

void Monster::on_double_click() {
    if (core::Global::TAP_TO_VIEW) emit targeted(this);
}

void Monster::open_stat_popup(const QString& box, QPointF at) {
    core::Global* g = global();
    if (!g) return;
    // Shows the base value followed by the modifiers, not the total in the box. Any name other
    // than "AV" is taken as damage.
    const QString text =
        box == QLatin1String("AV")
            ? QStringLiteral("Monster Attack Value %1%2").arg(base_attack).arg(get_mod_list(av_mods))
            : QStringLiteral("Monster Damage %1%2").arg(base_damage).arg(get_mod_list(dmg_mods));
    g->scroll_popup(text, at + QPointF(0, POPUP_DROP), this);
}

// ---- Viewing ----

engine::Task<> Monster::enlarge_card(QPointF offset) {
    // The caller's offset is dropped in favour of a fixed sideways shift. The info popup opens
    // only once the enlarging has finished, and only if the card still exists.
    Q_UNUSED(offset);
    if (is_dying) co_return;
    const QPointer<Monster> self(this);
    co_await core::Card::enlarge_card(QPointF(ENLARGE_SHIFT, 0));
    if (self) display_info(INFO_WIDTH);
}

core::ScrollPopup* Monster::display_info(double max_width) {
    core::Global* g = global();
    if (!g) return nullptr;
    const QSizeF size = image_size.isEmpty() ? get_size() : image_size;
    // The size is in the card's own units, so to_global brings in its current scale and position.
    // The popup therefore meets the right edge of the enlarged card.
    const QPointF corner = to_global(QPointF(size.width(), 0));
    return g->scroll_popup(info_text(), corner, nullptr, false, max_width);
}

QString Monster::method_label(const QString& use_method) {
    // Turns "double_strike" into "Double Strike". Empty parts must be skipped, because the loop
    // writes to the first letter of each word.
    QStringList words = use_method.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (QString& w : words) w[0] = w[0].toUpper();
    return words.join(QLatin1Char(' '));
}

QString Monster::weakness_text(const QStringList& titles) {
    if (titles.isEmpty()) return {};
    QString list = titles.last();
    // Three titles A, B and C become "A, B and C", while a single title stands alone. compose_face
    // cuts off the 12 characters of the prefix returned below, so the two must change together.
    if (titles.size() > 1)
        list = QStringList(titles.begin(), titles.end() - 1).join(QStringLiteral(", ")) +
               QStringLiteral(" and ") + titles.last();
    return QStringLiteral("Weaknesses: ") + list;
}

QString Monster::info_text() const {
    // get_attack_value and get_damage store their results in av and dmg, so they are not const and
    // need this cast.
    auto* self = const_cast<Monster*>(this);
    QString text = title + QStringLiteral("\nHealth: ") + QString::number(health) + QLatin1Char('\n');
    const int attack = self->get_attack_value();
    text += QStringLiteral("Attack Value: ") + QString::number(attack) + QLatin1Char('\n');
    // The breakdown appears only when the total differs from the base, so modifiers of +2 and -2
    // that cancel out are not listed.
    if (attack != base_attack)
        text += QStringLiteral("base attack value ") + QString::number(base_attack) + get_mod_list(av_mods) +
                QStringLiteral("\n\n");
    const int damage = self->get_damage();
    text += QStringLiteral("Damage: ") + QString::number(damage) + QLatin1Char('\n');
    if (damage != base_damage)
        text += QStringLiteral("base damage ") + QString::number(base_damage) + get_mod_list(dmg_mods) +
                QLatin1Char('\n');
    text += QLatin1Char('\n');
    QStringList listed;
    for (engine::Node* icon : get_specials()) {
        const QString method = icon->property("use_method").toString();
        // Several icons may share one use_method; its description is printed once.
        if (listed.contains(method)) continue;
        listed.append(method);
        text += method_label(method) + QStringLiteral(": ") + SpecialAbilty::tooltip_for(method) +
                QStringLiteral("\n\n");
    }
    text += weakness_text(use_list);
    return text;
}

// ---- Death ----

int Monster::boss_score(int xp, int dungeon_level, int difficulty, bool campaign) {
    // In a campaign, or at a difficulty other than 0, the boss is worth its xp. Otherwise the
    // dungeon level decides: level 4 gives 4 * 3 * 3 = 36, and levels 1 and 2 both give 4.
    if (campaign || difficulty != 0) return xp;
    const int l = std::max(dungeon_level - 1, 1);
    return 4 * l * l;
}

std::vector<int> Monster::token_amounts(int xp, int heroes) {
    std::vector<int> out;
    if (xp <= 0 || heroes <= 0) return out;
    // No token is worth 0, so there are never more tokens than points. 7 xp for 3 heroes gives 3,
    // 2, 2, and 2 xp for 4 heroes gives 1, 1. The amounts add up to xp.
    const int n = std::min(heroes, xp);
    for (int i = 0; i < n; ++i) out.push_back(xp / heroes + (i < xp % heroes ? 1 : 0));
    return out;
}

// Leaves out heroes who were freed, have no health left or are listed twice, and keeps the order
// of the rest.
QList<Hero*> Monster::living_credited() const {
    QList<Hero*> out;
    for (const QPointer<Hero>& h : heroes)
        if (h && h->health > 0 && !out.contains(h.data())) out.append(h.data());
    return out;
}

void Monster::release_engaged(engine::Node* combat) {
    if (!combat || !combat->has_method("release_targeting")) return;
    const QVariantList engaged = combat->call("release_targeting", {node_arg(this)}).toList();
    // When nobody was engaged, the ROUND specials stay as they are and there are no requests to
    // close.
    if (engaged.isEmpty()) return;
    const bool specials_phase = combat->property("combatPhase").toString() == QLatin1String("specials");
    specials_of(MonsterDuration::ROUND).clear();
    for (const QVariant& v : engaged) {
        auto* hero = qobject_cast<Hero*>(v.value<engine::Node*>());
        if (!hero) continue;
        // Nothing the hero was asked for may still wait on a monster that is gone.
        if (engine::Node* die = hero->get_rolling_d10(); die && die->has_method("_on_Accept_pressed"))
            die->call("_on_Accept_pressed");
        // The pending damage is settled as 0, so the hero takes nothing from a monster that is
        // already dying.
        if (engine::Node* token = hero->get_taking_damage(); token && token->has_method("set_damage"))
            token->call("set_damage", {0});
        // The d6 roll and the card toll are closed only when the monster dies in the specials
        // phase; in other phases they are left open.
        if (!specials_phase) continue;
        if (engine::Node* d6 = hero->get_rolling_d6(); d6 && d6->has_method("_on_Accept_pressed"))
            d6->call("_on_Accept_pressed");
        if (engine::Node* toll = hero->get_losing_loot())
            QMetaObject::invokeMethod(toll, "loot_given", Qt::DirectConnection);
    }
}

void Monster::post_score() {
    core::Global* g = global();
    core::Game* game = game_of(this);
    scoring::GameScore* book = game ? game->game_score() : nullptr;
    // Runs before the spoils are shared, so setting a boss's xp to 0 here means that no xp is
    // handed out for it later.
    if (is_in_group(QStringLiteral("Boss"))) {
        const int points = g ? boss_score(xp, g->dungeon_level, g->difficulty, g->campaign != 0) : xp;
        if (book) book->add_to_score(QLatin1String(SCORE_CATEGORY), title, points);
        // A boss's worth is its score alone.
        xp = 0;
        return;
    }
    if (book) book->add_to_score(QLatin1String(SCORE_CATEGORY), title, xp, true);
}

engine::Task<> Monster::monster_death(bool dissolve) {
    // One death however many blows land while it runs: later calls return at once.
    if (death_.valid() || is_dead) co_return;
    // Set before the first wait, so that a second call arriving during any later step meets the
    // guard above.
    death_ = engine::Event(this);
    is_dying = true;
    const QPointer<Monster> self(this);
    core::Global* g = global();
    // Sharing the loot can change the active hero, so the current one is noted here and restored
    // near the end.
    const int remembered = g ? g->active_hero : 0;
    Hero* active = active_of(g);
    // A monster that never went through enter_combat has no stored combat, so the active hero's
    // fight is used instead.
    engine::Node* combat = combat_ ? combat_.data() : (active ? active->get_fighting() : nullptr);

    release_engaged(combat);
    if (combat) engine::unhookup(this, "targeted", combat, "_on_targeted");
    setProperty("mouse_default_cursor_shape", int(Qt::ArrowCursor));
    if (is_card_enlarged()) {
        // The card has to be back in its normal place before it dissolves and has loot laid on it.
        co_await unenlarge_card();
        if (!self) co_return;
    }
    play_sound(QStringLiteral("DeathSound"));

    if (core::Global::SINGLE_COMBAT && g) {
        // In single combat the credit goes to all heroes in the group, replacing whoever was
        // listed before.
        heroes.clear();
        for (engine::Node* n : g->get_heroes_in_group())
            if (auto* h = qobject_cast<Hero*>(n)) heroes.append(h);
    }
    // Kept as guarded pointers because several waits follow. Reducing heroes to the living also
    // makes the count below decide how the loot is shared.
    QList<QPointer<Hero>> living;
    for (Hero* h : living_credited()) living.append(h);
    heroes = living;

    if (dissolve && g) {
        // The children take over the card's material first, so that they dissolve along with it.
        g->all_CanvasItems_use_parent_material(this);
        co_await g->Burn_Dissolve(this, DURATION);
        if (!self) co_return;
    }

    // Must come before the sharing, because divide_loot counts xp down to 0 and the score would
    // then be lost.
    post_score();

    if (g) {
        const QString hint = g->do_hint(QStringLiteral("Loot"));
        if (!hint.isEmpty()) {
            core::ScrollPopup* popup = g->scroll_popup(hint, {}, nullptr, true);
            if (popup) {
                // Holds up the sharing until the player has closed the hint.
                const auto closed = engine::signal(popup, &engine::Node::tree_exiting);
                co_await engine::try_await(closed);
                if (!self) co_return;
            }
        }
    }

    // With two or more living heroes and DROP_LOOT on, the shares are laid out to be picked up.
    // Otherwise they are dealt automatically, which also covers a lone hero.
    if (heroes.size() > 1 && g && g->DROP_LOOT) {
        co_await drop_loot();
    } else {
        co_await divide_loot();
    }
    if (!self) co_return;
    co_await after_loot_shared();
    if (!self) co_return;

    if (g) {
        co_await g->change_active_hero(remembered);
        if (!self) co_return;
    }
    co_await engine::next_frame();

    // Shares still on the card are cleared before the card itself is put away, so they do not go
    // with it.
    clear_leftover_shares();
    co_await use_Default();
    if (!self) co_return;
    if (engine::Area* a = area2D()) a->set_collision_layer(0);
    // Both flags are final before the event fires and the signal goes out, so whoever is woken by
    // them sees a dead monster.
    is_dying = false;
    is_dead = true;
    death_.fire();
    emit monster_is_dead(this);
}

// Null means that there is no deck or that it had no card to give. Callers must emit loot_drawn
// after every request, with or without a card, to let the next requester in.
engine::Task<engine::Node*> Monster::take_loot_card() {
    core::Game* game = game_of(this);
    core::LootDeck* deck = game ? game->loot_deck() : nullptr;
    if (!deck) co_return nullptr;
    engine::Node* card = co_await deck->top_card_for(this);
    co_return card;
}

engine::Task<> Monster::after_loot_shared() {
    co_return;
}

void Monster::announce_empty_deck() {
    // The queue entry must go even when there was nothing to take, or every later requester waits.
    emit loot_drawn(this);
    if (loot > 0) engine::Log::print(QStringLiteral("The loot deck is empty: %1 leaves no loot").arg(title));
    loot = 0;
}

engine::Task<> Monster::deal_loot(Hero* hero, engine::Node* card) {
    core::Global* g = global();
    // A missing hero or card ends this quietly; the caller still reports loot_drawn and counts the
    // card as dealt.
    if (!g || !hero || !card) co_return;
    // The party flow deals it: the flight, the game record's count and the hero's re-announcement.
    co_await g->draw_loot(hero, card);
}

engine::Task<> Monster::divide_loot() {
    const QPointer<Monster> self(this);
    std::vector<QPointer<Hero>> order;
    for (Hero* h : living_credited()) order.emplace_back(h);
    if (order.empty()) co_return;
    // Four heroes share at most; further ones are cut off in credit order, before the shuffle.
    if (order.size() > 4) order.resize(4);
    // Shuffling first and then sorting stably puts heroes with equal keys in random order, while
    // unequal keys still decide. A plain sort would not promise to keep the shuffled order.
    engine::Random::rules().shuffle(order);
    std::stable_sort(order.begin(), order.end(), [](const QPointer<Hero>& a, const QPointer<Hero>& b) {
        return xpSort::xp_sort(a.data(), b.data());
    });
    const int n = int(order.size());
    std::vector<int> gained(size_t(n), 0);
    int h = 0;
    // Hands out one point or card per turn, all xp before any loot, and the turn carries over.
    // With 3 heroes, 4 xp and 1 card, the xp goes to places 0, 1, 2, 0 and the card to place 1.
    while (xp > 0 || loot > 0) {
        if (xp > 0) {
            if (order[size_t(h)]) order[size_t(h)]->modify_stat(QStringLiteral("xp"), 1);
            ++gained[size_t(h)];
            --xp;
        } else {
            co_await engine::next_frame();
            engine::Node* card = co_await take_loot_card();
            if (!self) co_return;
            if (!card) {
                announce_empty_deck();
                break;
            }
            if (auto* l = qobject_cast<loot::Loot*>(card)) {
                QList<engine::Node*> sorted;
                for (const QPointer<Hero>& p : order) sorted.append(p.data());
                // A card may name another taker than the hero whose turn it is. The clamp keeps
                // its answer a valid index, and the next turn follows on from the hero it chose.
                h = std::clamp(l->on_divide_loot(sorted, h), 0, n - 1);
            }
            Hero* taker = order[size_t(h)];
            if (taker) {
                engine::Log::print(taker->get_name() + QStringLiteral(" found ") +
                                   card->property("title").toString() + QStringLiteral(" on ") + title);
                co_await deal_loot(taker, card);
                if (!self) co_return;
            }
            // Sent once the card has reached its hero, so the next requester draws only after
            // that.
            emit loot_drawn(this);
            --loot;
        }
        h = (h + 1) % n;
    }
    // The points were counted per hero so that the log gets one line each instead of one per
    // point.
    for (int i = 0; i < n; ++i)
        if (gained[size_t(i)] > 0 && order[size_t(i)])
            engine::Log::print(order[size_t(i)]->get_name() + QStringLiteral(" gained ") +
                               QString::number(gained[size_t(i)]) + QStringLiteral(" xp for killing ") +
                               title);
}

bool Monster::holds(const engine::Node* share) const {
    // Guarded pointers to a freed share turn null and end up here, so such a share no longer
    // counts as held.
    if (!share) return false;
    if (share->get_parent() == this) return true;
    const auto* card = qobject_cast<const core::Card*>(share);
    if (!card) return false;
    // A dragged card hangs on the top layer and a viewed one on its overlay until it lands.
    if (card->holder() == this) return true;
    return card->viewed_from() == this;
}

bool Monster::has_shares_left() const {
    // Waiting needs both an open count and a share still present: once the last card is taken, or
    // loot has fallen to 0, cards no longer hold up drop_loot. The same goes for tokens and xp.
    bool cards = false, tokens = false;
    for (engine::Node* c : get_children()) {
        if (qobject_cast<loot::Loot*>(c)) cards = true;
        if (qobject_cast<board::XPToken*>(c)) tokens = true;
    }
    for (const QPointer<loot::Loot>& c : laid_)
        if (holds(c)) cards = true;
    // A share that left the card some other way is no longer waited for.
    return (loot > 0 && cards) || (xp > 0 && tokens);
}

void Monster::clear_leftover_shares() {
    // The shares are collected first and removed afterwards, because discarding can change the
    // child list while it is being walked.
    QList<QPointer<engine::Node>> left;
    for (engine::Node* c : get_children())
        if (qobject_cast<loot::Loot*>(c) || qobject_cast<board::XPToken*>(c)) left.append(c);
    for (const QPointer<loot::Loot>& c : laid_)
        if (c && c->get_parent() != this && holds(c)) left.append(c.data());
    laid_.clear();
    for (const QPointer<engine::Node>& n : left) {
        if (!n) continue;
        if (auto* card = qobject_cast<core::Card*>(n.data())) {
            engine::Log::print(QStringLiteral("%1 goes to the discard pile with %2").arg(card->title, title));
            card->discard();
        } else {
            // A token left after its experience was spent some other way is worth nothing.
            n->queue_free();
        }
    }
}

engine::Task<> Monster::drop_loot() {
    if (dropped_loot) co_return;
    // Set before the first wait, so the loot is laid out once even if this is called again.
    dropped_loot = true;
    const QPointer<Monster> self(this);
    // Falls back to 1 because the scale is used as a divisor below.
    const double own = get_scale().x() > 0 ? get_scale().x() : 1.0;
    // Children inherit the card's scale, so it is divided out: on a card at 0.5 the loot gets
    // twice LOOT_SCALE and still appears at LOOT_SCALE.
    const double s = LOOT_SCALE / own;
    QVariantList nums;
    for (Hero* h : living_credited()) nums.append(h->num);

    // A copy, because use_Loot lowers loot when a player takes a card already laid while later
    // ones are still being drawn.
    const int cards = loot;
    for (int l = 0; l < cards; ++l) {
        engine::Node* card = co_await take_loot_card();
        if (!self) co_return;
        if (!card) {
            announce_empty_deck();
            break;
        }
        auto* lc = qobject_cast<loot::Loot*>(card);
        if (lc) {
            co_await lc->draw_card_to_hero();
            if (!self) co_return;
        }
        auto* item = qobject_cast<engine::CanvasItem*>(card);
        // The position on screen is noted before the change of parent and restored after it, so
        // the card does not jump.
        const QPointF at = item ? item->get_global_position() : QPointF();
        if (engine::Node* p = card->get_parent()) p->remove_child(card);
        add_child(card);
        if (item) {
            item->set_global_position(at);
            item->set_visible(true);
        }
        if (lc) {
            // Cards lie side by side from LOOT_LEFT, each one scaled width further right, and are
            // centred vertically on the monster card.
            const QPointF spot(LOOT_LEFT + l * lc->get_size().width() * s,
                               (CARD_HEIGHT - lc->get_size().height() * s) / 2.0);
            co_await lc->place_card(spot, QPointF(s, s));
            if (!self) co_return;
            if (engine::Area* a = lc->area2D()) {
                // The card can find a hero's tab, inventory or slot only after it has landed, so
                // it cannot be delivered while still moving.
                a->set_collision_mask(a->get_collision_mask() | core::UseBit::HeroTab |
                                      core::UseBit::Inventory | core::UseBit::HeroSlot);
                a->set_monitoring(true);
            }
            // These hero numbers are what use_Loot later checks to decide who may take the card.
            lc->heroes = nums;
            laid_.append(lc);
        }
        co_await engine::next_frame();
        if (!self) co_return;
        emit loot_drawn(this);
    }

    const std::vector<int> amounts = token_amounts(xp, int(nums.size()));
    for (size_t i = 0; i < amounts.size(); ++i) {
        auto* token = new board::XPToken;
        token->set_name(QStringLiteral("XP%1").arg(i));
        token->clonable = false;
        token->draggable = true;
        token->heroes = nums;
        // Undoes the monster card's scale, so the token shows at its natural size; the width in
        // the next line is divided the same way to keep tokens side by side.
        token->set_scale(QPointF(1.0 / own, 1.0 / own));
        token->set_position(QPointF(LOOT_LEFT + double(i) * token->get_size().width() / own, TOKEN_TOP));
        add_child(token);
        if (engine::Label* a = token->amount()) a->set_text(QString::number(amounts[i]));
        token->idle_position = token->get_position();
    }

    while (self && has_shares_left()) co_await engine::next_frame();
}

// With check set this only answers whether the hero may take the card. Without it a yes also
// lowers loot by one, so it should be called that way once per card.
bool Monster::use_Loot(engine::Node* card, Hero* hero, bool check) {
    auto* l = qobject_cast<loot::Loot*>(card);
    if (!l || !hero || hero->health <= 0) return false;
    bool credited = false;
    for (const QVariant& v : l->heroes)
        if (v.toInt() == hero->num) credited = true;
    if (!credited) return false;
    if (!check) loot = std::max(0, loot - 1);
    return true;
}

bool Monster::use_Loot_on_HeroSlot(engine::Node* card, engine::Node* slot, bool check) {
    // The slot itself does not matter: a card dropped on one goes to the active hero.
    Q_UNUSED(slot);
    return use_Loot(card, active_of(global()), check);
}

bool Monster::use_Loot_on_HeroTab(engine::Node* card, engine::Node* tab, bool check) {
    core::Global* g = global();
    if (!g || !tab) return false;
    // The tab's num is an index into Heroes. One out of range leaves hero null, which use_Loot
    // refuses.
    const int n = tab->property("num").toInt();
    Hero* hero = n >= 0 && n < g->Heroes.size() ? qobject_cast<Hero*>(g->Heroes.at(n).data()) : nullptr;
    return use_Loot(card, hero, check);
}

// ---- Parts ----

void Monster::set_art(const QString& path) {
    art_ = path;
    // Outside the tree only the path is stored, as _enter_tree composes the face anyway.
    if (is_inside_tree()) compose_face();
}

QString Monster::back_path() const {
    // Card backs are numbered 1 to 5, so level 0 uses 1 and level 7 uses 5.
    return QStringLiteral("assets/art/cards/backs/monster_level%1.svg").arg(std::clamp(level, 1, 5));
}

void Monster::compose_face() {
    auto* img = qobject_cast<MonsterImage*>(get_node_or_null(QStringLiteral("CardFace")));
    if (img) {
        img->set_face_picture(composed_face(title, art_));
        img->set_reverse(back_path());
    }
    if (auto* back = qobject_cast<engine::Sprite*>(get_node_or_null(QStringLiteral("CardBack"))))
        back->set_texture_path(back_path());
    if (auto* weak = qobject_cast<engine::Label*>(get_node_or_null(QStringLiteral("Weakness")))) {
        const QString text = weakness_text(use_list);
        // Replaces the 12 characters of "Weaknesses: " with a shorter opening for the card; a
        // monster without weaknesses gets an empty line.
        weak->set_text(text.isEmpty() ? QString() : QStringLiteral("Weak to ") + text.mid(12));
    }
}

void Monster::layout_icons() {
    const QList<engine::Node*> icons = get_specials();
    if (icons.isEmpty()) return;
    const double w = SpecialAbilty::SIZE;
    // Centres the row, with one gap fewer than there are icons. Three icons 100 wide would need
    // 324, so on a card 600 wide they would start at 138, 250 and 362.
    const double total = icons.size() * w + (icons.size() - 1) * ICON_GAP;
    double x = (CARD_WIDTH - total) / 2.0;
    for (engine::Node* icon : icons) {
        if (auto* item = qobject_cast<engine::CanvasItem*>(icon)) item->set_position(QPointF(x, ICON_ROW_Y));
        x += w + ICON_GAP;
    }
}

// Reads the sound names as they are at the time of the call, and _enter_tree calls it only once,
// so a name changed later does not reach its player.
void Monster::bind_sounds() {
    const std::pair<const char*, QString> sounds[] = {
        {"EnterCombatSound", enter_sound}, {"AttackSound", attack_sound}, {"DeathSound", death_sound}};
    for (const auto& [name, sound] : sounds)
        if (auto* p = qobject_cast<engine::AudioPlayer*>(get_node_or_null(QLatin1String(name))))
            p->set_stream(engine::Storage::generated_dir() + QStringLiteral("/sound/") + sound +
                          QStringLiteral(".wav"));
}

QVariantList Monster::get_heroes_value() const {
    QVariantList out;
    for (const QPointer<Hero>& h : heroes)
        if (h) out.append(QVariant::fromValue<engine::Node*>(h.data()));
    return out;
}

// Replaces the whole list; entries that are not heroes are dropped without notice.
void Monster::set_heroes_value(const QVariantList& list) {
    heroes.clear();
    for (const QVariant& v : list)
        if (auto* h = qobject_cast<Hero*>(v.value<engine::Node*>())) heroes.append(h);
}

engine::Label* Monster::health_label() const {
    // The path repeats the names given in the constructor. Renaming the box or label there makes
    // this null, and update_stats then skips the number.
    return qobject_cast<engine::Label*>(get_node_or_null(QStringLiteral("Health/amount")));
}

engine::Label* Monster::av_label() const {
    return qobject_cast<engine::Label*>(get_node_or_null(QStringLiteral("AV/Current")));
}

engine::Label* Monster::dmg_label() const {
    return qobject_cast<engine::Label*>(get_node_or_null(QStringLiteral("DMG/Current")));
}

void Monster::_enter_tree() {
    core::Card::_enter_tree();
    // A card enters the tree again whenever it is moved to another parent, so the one-time setup
    // needs this flag.
    if (!entered_) {
        // Health starts full the first time the card is put anywhere; later moves keep its wounds.
        entered_ = true;
        health = max_health;
        bind_sounds();
    }
    // The face, icon row and numbers are refreshed on every entry, which picks up changes made
    // while the card was outside the tree. The numbers come after the health set above.
    compose_face();
    layout_icons();
    update_stats();
}

}  // namespace heroes
