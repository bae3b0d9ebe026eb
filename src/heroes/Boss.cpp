/*
 * Runs a boss card through its life in a fight: layout, animated strikes and flinches, its own
 * loot, and the hand-over to the next boss when chained. Entering the tree lays out the card and
 * finds the animation player that the strike and flinch overrides use. The loot overrides move
 * "loots" into a private queue that take_loot_card() draws from. In a chained death,
 * monster_death() must record the next boss before the base death runs, because
 * after_loot_shared() and bring_in_next() work from that pointer. Most steps are coroutines, so
 * objects held across a wait are tracked with QPointer.
 */
#include "heroes/Boss.h"

#include <QColor>

#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/LootDeck.h"
#include "core/ScrollPopup.h"
#include "engine/AnimationPlayer.h"
#include "engine/Area.h"
#include "engine/AudioPlayer.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "heroes/Combat.h"
#include "heroes/Hero.h"
#include "heroes/MonsterImage.h"

namespace heroes {

GLOAM_REGISTER_CLASS(Boss, "title", "type", "image_size", "srcfile", "viewable", "attack_anim",
                     "attack_delay", "max_health", "base_attack", "base_damage", "xp", "loot", "use_list",
                     "health", "level", "art", "enter_sound", "attack_sound", "death_sound", "loots",
                     "attack_start", "anim_path", "chained");
GLOAM_REGISTER_SCENE("Global/Boss", Boss);

namespace {

const QString IDLE = QStringLiteral("Idle");
const QString ATTACK = QStringLiteral("Attack");
const QString DAMAGED = QStringLiteral("Damaged");

// Where the parts lie on the landscape card.
const QRectF TITLE_BOX(80, 22, 1000, 64);
const QRectF WEAKNESS_BOX(176, 562, 250, 96);
const QPointF HEALTH_AT(58, 548);
const QPointF AV_AT(880, 548);
const QPointF DMG_AT(994, 548);
// The row ends level with the weakness box: 574 + 84 = 658, and 562 + 96 = 658.
constexpr double ICON_ROW_Y = 574;
constexpr double ICON_GAP = 12;
constexpr double ICON_SIZE = 84;

// Null when the node has no Global or its game is not a core::Game; callers test for that.
core::Game* game_of(const engine::Node* n) {
    core::Global* g = core::Global::of(n);
    return g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
}

// A part that is missing or is not a CanvasItem is skipped silently, so a card may lack a badge.
void place(engine::Node* owner, const char* name, QPointF at) {
    if (auto* item = qobject_cast<engine::CanvasItem*>(owner->get_node_or_null(QLatin1String(name))))
        item->set_position(at);
}

}  // namespace

Boss::Boss() {
    set_name(QStringLiteral("Boss"));
    add_to_group(QStringLiteral("Boss"));
    auto* label = new engine::Label;
    label->set_name(QStringLiteral("Title"));
    label->set_position(TITLE_BOX.topLeft());
    label->set_size(TITLE_BOX.size());
    label->set_font_family(QStringLiteral("EB Garamond"));
    label->set_bold(true);
    label->set_font_size(46);
    label->set_font_color(QColor(0xec, 0xd0, 0x93));
    label->set_outline_size(6);
    label->set_outline_color(QColor(0x14, 0x11, 0x0f));
    label->set_align(engine::Label::Align::Center);
    label->set_valign(engine::Label::Align::Center);
    // Clicks on the title fall through to the card beneath it.
    label->set_mouse_filter(MouseFilter::Ignore);
    add_child(label);
}

Boss::~Boss() = default;

// Defined here because the header only forward-declares AnimationPlayer; the conversion to
// QObject* needs the full type.
QObject* Boss::anim_player_object() const {
    return anim_.data();
}

// Runs once per boss, after the base has entered the tree, so positions changed later survive a
// re-entry.
void Boss::lay_out_card() {
    const QSizeF card(WIDTH, HEIGHT);
    set_size(card);
    image_size = card;
    if (auto* face = qobject_cast<engine::Control*>(card_face())) face->set_size(card);
    if (engine::Area* a = area2D()) a->set_rect(QRectF(QPointF(), card));
    if (auto* halo = qobject_cast<engine::CanvasItem*>(get_node_or_null(QStringLiteral("Glow"))))
        halo->set_visible(false);
    place(this, "Health", HEALTH_AT);
    place(this, "AV", AV_AT);
    place(this, "DMG", DMG_AT);
    if (auto* weak = qobject_cast<engine::Label*>(get_node_or_null(QStringLiteral("Weakness")))) {
        weak->set_position(WEAKNESS_BOX.topLeft());
        weak->set_size(WEAKNESS_BOX.size());
        weak->set_font_color(QColor(0xf4, 0xea, 0xd0));
    }
    // The figure stands over the painted card and under the numbers.
    if (engine::Node* frame = get_node_or_null(QStringLiteral("Frame")))
        if (engine::Node* face = card_face()) move_child(frame, face->get_index() + 1);
}

// The base goes first, since the code below works on its children. Only the layout is one-off;
// picture, title, icon row and animation player are set again on each entry.
void Boss::_enter_tree() {
    Monster::_enter_tree();
    if (!laid_out_) {
        laid_out_ = true;
        lay_out_card();
    }
    // The painted landscape card replaces the monster frame the base composes.
    if (auto* img = qobject_cast<MonsterImage*>(card_face()); img && !get_art().isEmpty())
        img->set_face_picture(engine::Picture::load(get_art()));
    if (auto* t = qobject_cast<engine::Label*>(get_node_or_null(QStringLiteral("Title")))) t->set_text(title);
    const QList<engine::Node*> icons = get_specials();
    // The icons share the strip between the weakness line and the attack badge; a long row
    // closes up rather than running over either.
    const double left = WEAKNESS_BOX.right() + ICON_GAP, right = AV_AT.x() - ICON_GAP;
    const int n = int(icons.size());
    double step = ICON_SIZE + ICON_GAP;
    // The strip runs from 438 to 868, 430 wide. Four icons at step 96 take 372 and start at x =
    // 467. Five would take 468, so the step shrinks to (430 - 84) / 4 = 86.5 and the row starts at
    // 438. From six on the step is below the icon size and icons overlap. The n > 1 test also
    // keeps the division from being by zero.
    if (n > 1 && (n - 1) * step + ICON_SIZE > right - left) step = (right - left - ICON_SIZE) / (n - 1);
    double x = left + (right - left - ((n - 1) * step + ICON_SIZE)) / 2.0;
    for (engine::Node* icon : icons) {
        if (auto* item = qobject_cast<engine::CanvasItem*>(icon)) item->set_position(QPointF(x, ICON_ROW_Y));
        x += step;
    }

    anim_ = qobject_cast<engine::AnimationPlayer*>(get_node_or_null(anim_path));
    if (!anim_) return;
    engine::SceneTree* tree = get_tree();
    if (tree && get_parent() == tree->root()) {
        // Opened on its own: a preview that shows its moves for ever.
        if (!previewing_) {
            // Never cleared, so entering the tree again cannot start a second loop on the same
            // player.
            previewing_ = true;
            preview_loop();
        }
    } else if (anim_->has_animation(IDLE)) {
        anim_->play(IDLE);
    }
}

// Both the boss and its player are checked again after the idle wait, as either may have been
// destroyed meanwhile.
engine::Task<> Boss::preview_loop() {
    const QPointer<Boss> self(this);
    while (self && anim_) {
        anim_->play(IDLE);
        co_await engine::wait(PREVIEW_IDLE);
        if (!self || !anim_) co_return;
        anim_->play(ATTACK);
        play_sound(QStringLiteral("AttackSound"));
        // Another play on the player (or leaving the tree) ends the preview rather than leaving
        // it waiting for an end that never comes.
        const engine::Event done = anim_->finished_event();
        const engine::Event over = anim_->ended_event();
        const bool ended = co_await engine::try_await(over);
        if (!ended || !done.fired()) co_return;
    }
}

// Plays one animation and returns to Idle. With no player or no such animation it completes at
// once, so callers carry on without a wait. The local player pointer is needed because anim_
// cannot be read once the boss itself is gone.
engine::Task<> Boss::play_through(QString animation) {
    const QPointer<Boss> self(this);
    if (!anim_ || !anim_->has_animation(animation)) co_return;
    const QPointer<engine::AnimationPlayer> player(anim_);
    player->play(animation);
    const engine::Event done = player->ended_event();
    co_await engine::try_await(done);
    if (self && player && player->has_animation(IDLE)) player->play(IDLE);
}

engine::Task<> Boss::attack_sound_after(double seconds) {
    co_await engine::wait(seconds);
    play_sound(QStringLiteral("AttackSound"));
}

void Boss::monster_attack() {
    // The roar is timed to the swing; the swing itself waits out the sound's latency.
    attack_sound_after(attack_start);
    strike();
}

// The card stays where it is and counts as busy for the length of the Attack animation.
engine::Task<> Boss::jump_card() {
    is_busy = true;
    co_await play_through(ATTACK);
    is_busy = false;
    _on_Card_busy_done();
}

// The delay before the flinch counts as busy time too.
engine::Task<> Boss::bounce_card() {
    is_busy = true;
    co_await engine::wait(FLINCH_DELAY);
    co_await play_through(DAMAGED);
    is_busy = false;
    _on_Card_busy_done();
}

engine::Task<> Boss::enlarge_card(QPointF offset) {
    Q_UNUSED(offset);
    // Too big to enlarge: it tells what it is instead.
    if (!is_dying) display_info(INFO_WIDTH);
    co_return;
}

// Moves the list rather than copying it, so a second call finds it empty and changes nothing.
// Three entries give loot = 3 and a queue of three; an empty list leaves the loot count alone.
void Boss::_seed_loot() {
    if (loots.isEmpty()) return;
    loot = int(loots.size());
    seeded_ = loots;
    loots.clear();
}

// Once the queue is empty, or if it never held anything, the base supplies ordinary cards.
engine::Task<engine::Node*> Boss::take_loot_card() {
    if (seeded_.isEmpty()) {
        engine::Node* ordinary = co_await Monster::take_loot_card();
        co_return ordinary;
    }
    core::Game* game = game_of(this);
    core::LootDeck* deck = game ? game->loot_deck() : nullptr;
    if (!deck) co_return nullptr;
    // The card is put on the deck only when this boss's turn at it has come, so a monster that
    // asked before takes the card it was due, not the boss's.
    const QPointer<Boss> self(this);
    // Awaited only for its timing; the card it yields stays on the deck.
    engine::Node* turn = co_await deck->top_card_for(this);
    Q_UNUSED(turn);
    if (!self) co_return nullptr;
    const QString path = seeded_.takeFirst();
    engine::Node* card = engine::SceneRegistry::instance(path);
    if (!card) {
        // The path has already left the queue, so a broken scene costs one entry and the next call
        // moves on to the following one.
        engine::Log::error(
            QStringLiteral("Boss %1: loot scene \"%2\" cannot be made; an ordinary card instead")
                .arg(title, path));
        co_return deck->top_card();
    }
    if (auto* item = qobject_cast<engine::CanvasItem*>(card)) item->set_visible(false);
    deck->add_child(card);
    co_return card;
}

engine::Task<> Boss::drop_loot() {
    // Tested before seeding, so a repeated drop leaves the loot count and queue untouched.
    if (dropped_loot) co_return;
    _seed_loot();
    co_await Monster::drop_loot();
}

engine::Task<> Boss::divide_loot() {
    _seed_loot();
    co_await Monster::divide_loot();
}

engine::Task<> Boss::monster_death(bool dissolve) {
    // An unchained boss, or one whose death has already begun, goes straight to the base, so the
    // next boss is looked up only once.
    if (!chained || death_event().valid() || is_dead) {
        co_await Monster::monster_death(dissolve);
        co_return;
    }
    core::Game* game = game_of(this);
    core::Deck* bosses = game ? game->boss_deck() : nullptr;
    next_ = bosses ? bosses->top_card() : nullptr;
    if (!next_) {
        // The last link of the chain burns away and the fight is over.
        co_await Monster::monster_death(true);
        co_return;
    }
    const QPointer<engine::Node> next(next_);
    // The caller's dissolve is overridden here: a boss with a successor fades out in
    // after_loot_shared() instead of burning.
    co_await Monster::monster_death(false);
    if (next)
        if (auto* roar = qobject_cast<engine::AudioPlayer*>(
                next->get_node_or_null(QStringLiteral("EnterCombatSound"))))
            roar->play();
}

// Does nothing unless monster_death() found a successor. bring_in_next() does not wait for its
// fade, so both fades run together over DURATION.
engine::Task<> Boss::after_loot_shared() {
    if (!next_) co_return;
    // The next form comes only now: loot left on a fading card could never be taken.
    bring_in_next();
    core::Global* g = global();
    if (!g) co_return;
    const QPointer<Boss> self(this);
    const engine::Task<> out = g->fade(this, DURATION, 1.0, 0.0);
    co_await engine::try_await(out);
}

// Falls back on the active hero's fight when this boss no longer has one. An active_hero outside
// the Heroes list leaves no fight, which is logged and brings no one in.
void Boss::bring_in_next() {
    engine::Node* combat = get_combat();
    if (!combat) {
        core::Global* g = global();
        if (g && g->active_hero >= 0 && g->active_hero < g->Heroes.size())
            if (auto* h = qobject_cast<Hero*>(g->Heroes.at(g->active_hero).data()))
                combat = h->get_fighting();
    }
    auto* screen = qobject_cast<Combat*>(combat);
    auto* next = qobject_cast<Monster*>(next_.data());
    if (!screen || !next) {
        engine::Log::error(QStringLiteral("Boss %1: no fight for the next boss to join").arg(title));
        return;
    }
    // A fight that ended meanwhile (the party fell, a teleport) takes no one in.
    if (screen->is_ended()) return;
    if (auto* item = qobject_cast<engine::CanvasItem*>(next)) {
        QColor c = item->get_modulate();
        // Made transparent before it is shown, so the card does not flash at full strength ahead
        // of its fade.
        c.setAlphaF(0.0f);
        item->set_modulate(c);
        item->set_visible(true);
        item->set_position(QPointF());
    }
    screen->add_boss(next);
    next->enter_combat(screen);
    if (core::Global* g = global()) g->fade(next, DURATION, 0.0, 1.0);
}

}  // namespace heroes
