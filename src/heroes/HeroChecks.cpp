/*
 * Rolls dice for a hero: ability checks on a ten-sided die and free rolls of either kind, each a
 * coroutine that lasts until the die is accepted. The die is put into the scene and registered in
 * one of the hero's two rolling slots, through which update_dice later finds it to refresh its
 * target and buttons. On acceptance the value goes into the caller's list and the die is released.
 * Changes made to the hero for the length of a roll sit in scope guards, so they are undone even
 * if the coroutine is destroyed while waiting.
 */
#include "heroes/HeroChecks.h"

#include <QPointer>
#include <algorithm>

#include "core/Game.h"
#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/CanvasItem.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "heroes/CheckRules.h"
#include "heroes/Dice.h"
#include "heroes/DieButton.h"
#include "heroes/Hero.h"
#include "scoring/GameStats.h"

namespace heroes {

namespace {

const char* const LUCK_OWNER = "luck_owner";

// Yields null when there is no global, no game or no record, and callers then simply skip the
// statistics.
scoring::GameStats* record_of(const Hero& hero) {
    core::Global* g = hero.global();
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    return game ? game->game_stats() : nullptr;
}

// A pending die is still worth waiting for: there, not accepted, not on its way out.
bool still_pending(const Dice* die) {
    return die && !die->is_queued_for_deletion() && !die->is_released() &&
           !die->roll_accepted_event().fired();
}

// Takes the check's own modifier off again when the check ends, or when it is cancelled and its
// frame goes.
struct CheckModifier {
    // The coroutine frame holding this guard can outlive the hero, so the destructor must be able
    // to see that the hero is gone.
    QPointer<Hero> hero;
    QString ability;
    // True only while the modifier is in place. This lets remove() run explicitly and again from
    // the destructor, and a modifier of 0 never sets it.
    bool set = false;

    CheckModifier(Hero& h, const QString& plain, int mod) : hero(&h), ability(plain), set(mod != 0) {
        if (set)
            h.ability_mods[ability][HeroDuration::ROOM].set(QLatin1String(CheckRules::CHECK_MODIFIER), mod);
    }
    // A copy would take the modifier off when it was destroyed, while the check was still running.
    CheckModifier(const CheckModifier&) = delete;
    CheckModifier& operator=(const CheckModifier&) = delete;
    ~CheckModifier() { remove(); }
    void remove() {
        if (!set) return;
        set = false;
        if (hero)
            hero->ability_mods[ability][HeroDuration::ROOM].erase(QLatin1String(CheckRules::CHECK_MODIFIER));
    }
};

// The hero's other pending dice, put aside for a free roll and given back afterwards (also when
// the roll is cancelled), except those that were cancelled or settled meanwhile.
struct SetAside {
    QPointer<Hero> hero;
    // `own` is the die this roll made itself; restore() needs it to tell that die from one that
    // somebody else registered meanwhile.
    QPointer<Dice> d10, d6, own;
    bool done = false;

    SetAside(Hero& h, int sides) : hero(&h), d10(HeroChecks::pending_d10(h)), d6(HeroChecks::pending_d6(h)) {
        if (d6) d6->hide();
        // A six-sided roll in a fight leaves the combat die in view on its monster card.
        if (d10 && !(sides == 6 && d10->get_monster())) d10->hide();
    }
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;
    ~SetAside() { restore(); }
    void restore() {
        if (done || !hero) return;
        done = true;
        Hero* h = hero.data();
        // An inactive hero gets the dice back in the slots, but they stay hidden.
        const bool shown = h->is_active_hero();
        // Settles one slot. A saved die that is still pending goes back in, replacing whatever is
        // there. Otherwise the slot is cleared if it is empty or holds this roll's own die, and a
        // foreign die is left in place. Example: die A was set aside and B rolled; if A was
        // accepted during the roll, the slot ends up null rather than pointing at B.
        auto give_back = [&](Dice* saved, engine::Node* now, void (Hero::*set)(engine::Node*)) {
            if (still_pending(saved)) {
                (h->*set)(saved);
                if (shown) saved->show();
            } else if (!now || now == own.data()) {
                (h->*set)(nullptr);
            }
        };
        give_back(d10.data(), hero->get_rolling_d10(), &Hero::set_rolling_d10);
        give_back(d6.data(), hero->get_rolling_d6(), &Hero::set_rolling_d6);
    }
};

// Accepts the figure node itself if it is a player, else its first direct child that is one;
// deeper levels are not searched.
engine::AnimationPlayer* figure_player(Hero& hero) {
    engine::Node* figure = hero.get_node_or_null(QStringLiteral("AnimPos/Offset/Rendered/Viewport/Animated"));
    if (!figure) return nullptr;
    if (auto* p = qobject_cast<engine::AnimationPlayer*>(figure)) return p;
    for (engine::Node* c : figure->get_children())
        if (auto* p = qobject_cast<engine::AnimationPlayer*>(c)) return p;
    return nullptr;
}

}  // namespace

Dice* HeroChecks::pending_d10(const Hero& hero) {
    return qobject_cast<Dice*>(hero.get_rolling_d10());
}

Dice* HeroChecks::pending_d6(const Hero& hero) {
    return qobject_cast<Dice*>(hero.get_rolling_d6());
}

// Does not return null, so callers use the result unchecked. The die has no parent yet; the caller
// must add it to the tree.
Dice* HeroChecks::make_die(int sides) {
    const QString path = sides == 6 ? QStringLiteral("Global/GUI/D6") : QStringLiteral("Global/GUI/D10");
    if (auto* die = qobject_cast<Dice*>(engine::SceneRegistry::instance(path))) return die;
    // The scene is data: a broken file still leaves the hero a die to roll.
    engine::Log::error(QStringLiteral("HeroChecks: %1 is no die; using a plain one").arg(path));
    auto* die = new Dice;
    die->set_sides(sides);
    return die;
}

QPointF HeroChecks::figure_position(const Hero& hero) {
    const engine::CanvasItem* fig = hero.anim_pos();
    return fig ? fig->get_global_position() : QPointF();
}

void HeroChecks::centre_on(Dice* die, QPointF pos) {
    const QPointF s = die->get_scale();
    // Global position is the top left corner, so half the scaled size is taken off. At scale 0.5
    // that is a quarter of WIDTH and of HEIGHT. The scale must therefore be set before this is
    // called, as both rolls do.
    die->set_global_position(pos - QPointF(Dice::WIDTH * s.x() / 2, Dice::HEIGHT * s.y() / 2));
}

void HeroChecks::connect_luck(Hero& hero, Dice* die) {
    // The mark on the die makes a second call for the same hero do nothing; a double connection
    // would charge two points of luck for one change.
    if (!die || die->property(LUCK_OWNER).value<QObject*>() == &hero) return;
    die->setProperty(LUCK_OWNER, QVariant::fromValue<QObject*>(&hero));
    QPointer<Hero> owner(&hero);
    QObject::connect(die, &Dice::on_Roll_changed, &hero, [owner](const QString& mod) {
        if (owner) _on_Roll_changed(*owner, mod);
    });
}

engine::Task<> HeroChecks::hint(Hero& hero, QString key, QPointF at, double max_width) {
    core::Global* g = hero.global();
    const QString text = g ? g->do_hint(key) : QString();
    // No text means no popup and no wait. It also covers a missing global, so `g` is valid from
    // here on.
    if (text.isEmpty()) co_return;
    auto* popup = new core::ScrollPopup;
    popup->set_text(text, max_width);
    popup->popup_exclusive = true;
    g->add_child(popup);
    popup->set_global_position(at);
    co_await engine::try_await(engine::signal(popup, &engine::Node::tree_exiting));
}

// ---- Checks ----

engine::Task<int> HeroChecks::ability_check(Hero& hero, QString ability, int mod, Result result) {
    // Modifiers are stored under the plain name, while the level and the record use the ability as
    // it was passed in.
    const QString plain = CheckRules::plain_ability(ability);
    CheckModifier own_mod(hero, plain, mod);
    core::Global* g = hero.global();
    // The easier settings add to every ability tested; it stays until the room's modifiers go.
    if (g && g->difficulty != 0)
        hero.ability_mods[plain][HeroDuration::ROOM].set(QLatin1String(CheckRules::DIFFICULTY_MODIFIER),
                                                         g->difficulty);

    Dice* die = make_die(10);
    die->is_ability_check = ability;
    // Worked out after both modifiers are entered, so the target shown on the die already counts
    // them.
    die->to_make = CheckRules::target(hero.get_ability_level(ability));
    die->set_scale(QPointF(DIE_SCALE, DIE_SCALE));
    hero.add_child(die);  // rolls its first face, free
    centre_on(die, figure_position(hero));
    // Has to come before update_dice, which finds the die only through this slot.
    hero.set_rolling_d10(die);
    connect_luck(hero, die);
    update_dice(hero);
    // The check of an inactive hero goes on with its die out of sight.
    if (!hero.is_active_hero()) die->hide();
    emit hero.ability_check_started(die);

    QPointer<Dice> guard(die);
    // Taken now: a room may accept or force the die while a hint is open.
    const engine::Event accepted = die->roll_accepted_event();
    co_await hint(hero, QStringLiteral("AbilityCheck"),
                  die->get_global_position() - QPointF(CHECK_HINT_LEFT, 0), CHECK_HINT_WIDTH);
    if (guard) {
        const QRectF accept = guard->button(QStringLiteral("Accept"))->get_global_rect();
        co_await hint(hero, QStringLiteral("Die"), accept.bottomRight(), DIE_HINT_WIDTH);
    }
    co_await accepted;
    // A die accepted and taken away by someone else before the check could read it: cancelled.
    if (!guard) co_await engine::Event();

    const int roll = guard->die_roll;
    // The level is read again instead of trusting the die's target, so modifiers that changed
    // during the wait count. The check's own modifier must still be on here, which is why it is
    // removed only further down.
    const bool passed = CheckRules::passes(roll, hero.get_ability_level(ability));
    // Two prepends put the verdict first: a passed roll of 7 makes the list start with true, 7.
    // Free rolls append instead.
    result->prepend(roll);
    result->prepend(passed);
    if (scoring::GameStats* record = record_of(hero)) {
        const int level = g ? g->dungeon_level : 1;
        // The outcome that happened gains 1 and its opposite 0, so both entries are addressed
        // without a false count.
        record->add_to_stat(CheckRules::record_path(level, hero.get_name(), ability, passed), 1);
        record->add_to_stat(CheckRules::record_path(level, hero.get_name(), ability, !passed), 0);
    }
    own_mod.remove();
    guard->release();
    // If another die was registered in the meantime, it keeps the slot.
    if (hero.get_rolling_d10() == guard.data()) hero.set_rolling_d10(nullptr);
    hero_passfail(hero, passed);
    co_return roll;
}

bool HeroChecks::skill_check(const Hero& hero, int minimum) {
    const QString primary = hero.ability_order.value(0);
    // No die is involved: the first ability in the hero's order is compared directly, and a value
    // equal to the minimum passes.
    return hero.stat(primary) >= minimum;
}

// ---- Free rolls ----

engine::Task<> HeroChecks::roll_d6(Hero& hero, Result roll, int to_make, engine::Node* parent,
                                   std::optional<QPointF> pos, QPointF sc) {
    co_await roll_die(hero, 6, roll, to_make, parent, pos, sc);
}

engine::Task<> HeroChecks::roll_d10(Hero& hero, Result roll, int to_make, engine::Node* parent,
                                    std::optional<QPointF> pos, QPointF sc) {
    co_await roll_die(hero, 10, roll, to_make, parent, pos, sc);
}

engine::Task<> HeroChecks::roll_die(Hero& hero, int sides, Result roll, int to_make, engine::Node* parent,
                                    std::optional<QPointF> pos, QPointF sc) {
    // Must be built before the new die is registered, or it would set aside that die instead of
    // the earlier ones.
    SetAside aside(hero, sides);
    Dice* die = make_die(sides);
    // A scale of (0, 0) means none was given, and the die keeps the one it came with.
    if (!sc.isNull()) die->set_scale(sc);
    (parent ? parent : static_cast<engine::Node*>(&hero))->add_child(die);
    centre_on(die, pos ? *pos : figure_position(hero));
    aside.own = die;
    if (sides == 6)
        hero.set_rolling_d6(die);
    else
        hero.set_rolling_d10(die);
    die->to_make = to_make;
    connect_luck(hero, die);
    update_dice(hero);

    QPointer<Dice> guard(die);
    // Taken before the hint, since the die may be accepted or freed while the popup is open and
    // could not be asked afterwards.
    const engine::Event accepted = die->roll_accepted_event();
    const QRectF accept = die->button(QStringLiteral("Accept"))->get_global_rect();
    co_await hint(hero, QStringLiteral("Die"), accept.bottomRight(), DIE_HINT_WIDTH);
    co_await accepted;
    // Nothing fires this fresh event, so a roll whose die has vanished stays suspended and never
    // reads it. The guards do their work when the frame is destroyed.
    if (!guard) co_await engine::Event();
    roll->append(guard->die_roll);
    guard->release();
    aside.restore();
}

// ---- Dice, luck, marks, reactions ----

void HeroChecks::update_dice(Hero& hero) {
    const bool luck = hero.luck > 0;
    if (Dice* d10 = pending_d10(hero)) {
        engine::Node* monster = d10->get_monster();
        // A combat die takes its target from the monster's attack value less the hero's: 8 against
        // 3 passes 5 to target(). A check die uses the current ability level. A free roll matches
        // neither branch and keeps the target it was given.
        if (d10->is_combat_roll && hero.get_fighting() && monster &&
            monster->has_method("get_attack_value")) {
            const int mav = monster->call("get_attack_value").toInt();
            d10->to_make = CheckRules::target(mav - hero.get_attack_value());
        } else if (!d10->is_ability_check.isEmpty()) {
            d10->to_make = CheckRules::target(hero.get_ability_level(d10->is_ability_check));
        }
        d10->update_button_visibility(luck);
    }
    // The target of a six-sided die is not recalculated; only its buttons follow the luck.
    if (Dice* d6 = pending_d6(hero)) d6->update_button_visibility(luck);
}

void HeroChecks::_on_Roll_changed(Hero& hero, const QString& mod) {
    if (scoring::GameStats* record = record_of(hero)) {
        core::Global* g = hero.global();
        record->add_to_stat(CheckRules::luck_path(g ? g->dungeon_level : 1, hero.get_name(), mod), 1);
    }
    hero.modify_stat(QStringLiteral("luck"), -1);
    // The stat change refreshes the dice only a frame later; a second press in that frame would
    // change the die for luck the hero no longer has.
    update_dice(hero);
}

// A name adds one mark, without duplicates; an empty name clears all marks. Either way the list is
// changed before the boxes are told to update.
void HeroChecks::set_checking_ability(Hero& hero, const QString& ability) {
    auto glow = [&hero](const QString& name) {
        engine::Node* box = hero.get_stat_node(name);
        if (box && box->has_method("update_glow")) box->call("update_glow");
    };
    if (!ability.isEmpty()) {
        if (!hero.checking_ability.contains(ability)) hero.checking_ability.append(ability);
        glow(ability);
        return;
    }
    // Copied because the list is emptied first, yet the boxes that were marked still have to be
    // told.
    const QStringList marked = hero.checking_ability;
    hero.checking_ability.clear();
    for (const QString& name : marked) glow(name);
}

// Sound and animation are independent: a hero without the sound node still plays the reaction, and
// one without a figure is still heard.
void HeroChecks::hero_passfail(Hero& hero, bool passed) {
    if (auto* sound = qobject_cast<engine::AudioPlayer*>(
            hero.get_node_or_null(passed ? QStringLiteral("PassSound") : QStringLiteral("FailSound")))) {
        // A hero scene may give its own; the shared ones stand in otherwise.
        if (sound->get_stream().isEmpty())
            sound->set_stream(engine::Storage::generated_dir() + QStringLiteral("/sound/") +
                              QLatin1String(passed ? PASS_SOUND : FAIL_SOUND));
        if (sound->is_inside_tree()) {
            if (core::Global* g = hero.global())
                g->sfx_request(sound);
            else
                sound->play();
        }
    }
    engine::AnimationPlayer* player = figure_player(hero);
    if (!player) return;
    const bool fighting = hero.get_fighting() != nullptr;
    const QStringList names = passed
                                  ? QStringList{QStringLiteral("CombatCelebrate"),
                                                QStringLiteral("IdleCelebrate"), QStringLiteral("Celebrate")}
                                  : QStringList{QStringLiteral("CombatAngry"), QStringLiteral("IdleAngry"),
                                                QStringLiteral("Angry")};
    QString chosen;
    // The names run from specific to general and the first one the figure has wins. In a fight the
    // search starts at 0; outside it starts at 1, so a Combat reaction is never chosen there.
    for (int i = fighting ? 0 : 1; i < names.size() && chosen.isEmpty(); ++i)
        if (player->has_animation(names[i])) chosen = names[i];
    if (chosen.isEmpty()) return;
    if (!passed) {
        // The angry animations all count as in progress for HeroAttack::is_in_progress, so a
        // looping one would keep update_stance from changing the pose. A copy with the loop
        // switched off is given to the player before it is played.
        if (const engine::Animation* a = player->get_animation(chosen); a && a->loop()) {
            engine::Log::print(QStringLiteral("%1 %2 animation is looping").arg(hero.title, chosen));
            engine::Animation once = *a;
            once.set_loop(false);
            player->add_animation(once);
        }
    }
    player->play(chosen);
}

}  // namespace heroes
