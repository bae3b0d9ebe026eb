/*
 * Carries out the monster and hero slot uses of weapons that strike, change a die or kill
 * outright. A use method first tests the target, the active hero and that the card is in that
 * hero's inventory, and a check call stops there. BlowWeapon, WandOfLightning and HornOfBlasting
 * then start a coroutine that awaits use_Default, so that the sound leads the blow, and look again
 * at what may have changed meanwhile. LuckDamage instead pays with the hero's luck and keeps its
 * card.
 */
#include "loot/Weapons.h"

#include "core/Game.h"
#include "core/Global.h"
#include "engine/SceneRegistry.h"
#include "heroes/Combat.h"
#include "heroes/Dice.h"
#include "heroes/Hero.h"
#include "heroes/Monster.h"
#include "scoring/GameScore.h"
#include "scoring/GameStats.h"

namespace loot {

// The last five names are the data that tell one blow weapon from another: the wait, the effect,
// the damage, what happens to the die and what the target must offer.
GLOAM_REGISTER_CLASS(BlowWeapon, "title", "type", "value", "delay_extra", "effect", "damage", "die_change",
                     "usable");
GLOAM_REGISTER_CLASS(LuckDamage, "title", "type", "value", "anim");
GLOAM_REGISTER_CLASS(WandOfLightning, "title", "type", "value");
GLOAM_REGISTER_CLASS(HornOfBlasting, "title", "type", "value");
GLOAM_REGISTER_SCENE("Global/Loot/BlowWeapon", BlowWeapon);
GLOAM_REGISTER_SCENE("Global/Loot/LuckDamage", LuckDamage);
GLOAM_REGISTER_SCENE("Global/Loot/WandOfLightning", WandOfLightning);
GLOAM_REGISTER_SCENE("Global/Loot/HornOfBlasting", HornOfBlasting);

namespace {

// Local to this file, like the function of the same name in Weapon.cpp; a change of the refusal
// has to be made in both.
bool refuse(Loot* card, bool check) {
    if (!check) card->stop_dragging();
    return false;
}

// Passed on as the delay after the sound, so the blow is held back by the audio latency; 0 when no
// Global is found.
double latency(const Loot& card) {
    const core::Global* g = core::Global::of(&card);
    return g ? g->AUDIO_LATENCY : 0.0;
}

// A monster still in the fight: neither dying nor dead.
heroes::Monster* standing(engine::Node* node) {
    // A null or foreign node gives null too, so callers can pass a target unchecked.
    auto* m = qobject_cast<heroes::Monster*>(node);
    return m && !m->is_dying && !m->is_dead ? m : nullptr;
}

// Null for no hero, no fight or an ended one. The wand asks it both before the use and after the
// sound.
heroes::Combat* fight_of(heroes::Hero* hero) {
    auto* combat = hero ? qobject_cast<heroes::Combat*>(hero->get_fighting()) : nullptr;
    return combat && !combat->is_ended() ? combat : nullptr;
}

}  // namespace

heroes::Hero* active_fighter(const Loot& card) {
    return qobject_cast<heroes::Hero*>(card.active_hero());
}

heroes::Dice* open_combat_die(heroes::Hero* hero, heroes::Monster* monster) {
    if (!monster) return nullptr;
    // A hero who is not fighting still reaches the die through the monster's own combat.
    engine::Node* combat = hero && hero->get_fighting() ? hero->get_fighting() : monster->get_combat();
    auto* die = qobject_cast<heroes::Dice*>(Loot::get_combat_roll(combat, monster));
    // An accepted or released die is closed to changes and counts as none.
    return die && !die->accepted && !die->is_released() ? die : nullptr;
}

// ---- Blow weapons ----

bool BlowWeapon::can_strike(const heroes::Monster& monster, const heroes::Dice* die) const {
    // "die" needs an open die and "health" a monster with health left; any other value takes
    // either. A monster at 0 health with an open die is thus refused by "health" but accepted by
    // an empty setting.
    if (usable == QLatin1String("die")) return die != nullptr;
    if (usable == QLatin1String("health")) return monster.health > 0;
    return monster.health > 0 || die != nullptr;
}

bool BlowWeapon::use_on_Monster(engine::Node* node, bool check) {
    heroes::Monster* monster = standing(node);
    heroes::Hero* hero = active_fighter(*this);
    if (!monster || !hero || !in_active_inventory()) return refuse(this, check);
    heroes::Dice* die = open_combat_die(hero, monster);
    if (!can_strike(*monster, die)) return refuse(this, check);
    if (check) return true;
    // Not awaited: the drop is answered while the sound still plays.
    strike(monster, die);
    return true;
}

// The pointers are taken by value as QPointer because monster and die may be freed while the
// coroutine waits.
engine::Task<> BlowWeapon::strike(QPointer<heroes::Monster> monster, QPointer<heroes::Dice> die) {
    const QPointer<heroes::Hero> hero = active_fighter(*this);
    // A latency of 0.1 and a delay_extra of 0.3 hold the blow back 0.4 seconds after the sound.
    co_await use_Default(true, 0.0, latency(*this) + delay_extra);
    // Not awaited, so the die changes while the monster still reacts. With damage 0 the effect
    // plays but no health is taken.
    if (monster) attack_monster(monster, hero, effect, damage);
    // The player may have accepted the die while the sound played: an accepted face stays.
    if (!die || die->accepted || die->is_released()) co_return;
    // A value that matches none of the three leaves the die as it is.
    if (die_change == QLatin1String("plus1")) {
        die->roll_plus1();
    } else if (die_change == QLatin1String("plus2")) {
        // Two single steps, each going through the die's own plus-one roll.
        die->roll_plus1();
        die->roll_plus1();
    } else if (die_change == QLatin1String("reroll")) {
        die->reroll();
    }
}

// ---- Luck as a blow ----

bool LuckDamage::use_on_Monster(engine::Node* node, bool check) {
    heroes::Monster* monster = standing(node);
    heroes::Hero* hero = active_fighter(*this);
    // Luck is the price and health the target: with no luck left, or a monster at 0 health, the
    // card is refused.
    if (!monster || !hero || !in_active_inventory() || hero->luck <= 0 || monster->health <= 0)
        return refuse(this, check);
    if (check) return true;
    core::Global* g = global();
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    auto* stats = game
                      ? qobject_cast<scoring::GameStats*>(game->get_node_or_null(QStringLiteral("GameStats")))
                      : nullptr;
    // stats can only be set when g is, so g needs no test of its own here.
    if (stats)
        stats->add_to_stat({QStringLiteral("level"), g->dungeon_level, QStringLiteral("heroes"),
                            hero->get_name(), QStringLiteral("luck"), QStringLiteral("damage")},
                           1);
    // The card stays in hand, so luck is what limits it: a hero with 2 luck can strike twice
    // before the test above refuses.
    hero->modify_stat(QStringLiteral("luck"), -1);
    // Played directly, because use_Default, which plays it for the other weapons, would also
    // discard the card.
    play_sound(QStringLiteral("UseSound"));
    attack_monster(monster, hero, anim, 1);
    // Not spent: it goes back to its place for the next time.
    stop_dragging();
    return true;
}

// ---- Wand of Lightning ----

bool WandOfLightning::use_on_HeroSlot(engine::Node* slot, bool check) {
    // Still offered: it is taken first, and only used once held.
    engine::Node* owner = holder();
    if (owner && owner->has_method("use_Loot_on_HeroSlot")) return Weapon::use_on_HeroSlot(slot, check);
    // The slot itself plays no part; zap looks up the fight of the active hero.
    return zap(check);
}

// Avoids this class's own use_on_HeroSlot, which would set off the lightning.
bool WandOfLightning::use_on_Inventory(engine::Node* bar, bool check) {
    // Laid back on its own bar, a held wand is only put down.
    return Weapon::use_on_HeroSlot(bar, check);
}

bool WandOfLightning::use_on_Monster(engine::Node* monster, bool check) {
    // Which monster it meets does not matter: the lightning strikes them all.
    if (!standing(monster)) return refuse(this, check);
    return zap(check);
}

// Shared by the hero slot and monster uses. It needs a running fight with at least one standing
// monster, so the wand is not spent on nothing; a missing hero ends in the same refusal.
bool WandOfLightning::zap(bool check) {
    heroes::Hero* hero = active_fighter(*this);
    heroes::Combat* combat = fight_of(hero);
    bool any = false;
    if (combat)
        for (const QPointer<engine::Node>& m : combat->Monsters)
            if (standing(m)) any = true;
    if (!any || !in_active_inventory()) return refuse(this, check);
    if (check) return true;
    strike_all(hero);
    return true;
}

engine::Task<> WandOfLightning::strike_all(QPointer<heroes::Hero> hero) {
    co_await use_Default(true, 0.0, latency(*this));
    // Looked up again, since the fight may have ended or the hero gone during the sound.
    heroes::Combat* combat = fight_of(hero);
    if (!combat) co_return;
    // Every monster reacts and takes its damage on its own, all at once.
    const QList<QPointer<engine::Node>> monsters = combat->Monsters;
    // Walks a copy, so a change to the fight's own list during the blows cannot upset the loop.
    // Monsters that fell since the check are skipped.
    for (const QPointer<engine::Node>& m : monsters)
        if (heroes::Monster* target = standing(m))
            attack_monster(target, hero, QStringLiteral("Lightning2"), DAMAGE);
}

// ---- Horn of Blasting ----

bool HornOfBlasting::use_on_Monster(engine::Node* node, bool check) {
    heroes::Monster* monster = standing(node);
    heroes::Hero* hero = active_fighter(*this);
    // Health is not asked for, unlike in LuckDamage: a standing monster at 0 health can still be
    // blasted.
    if (!monster || !hero || !in_active_inventory()) return refuse(this, check);
    if (check) return true;
    // Dying at once: no other card or blow takes it meanwhile.
    monster->is_dying = true;
    // is_dying is set before this call because blast waits for the sound; until then standing()
    // already turns other weapons away.
    blast(monster, hero);
    return true;
}

engine::Task<> HornOfBlasting::blast(QPointer<heroes::Monster> monster, QPointer<heroes::Hero> hero) {
    // Read before the wait, so the score entry can still name a monster that is gone afterwards.
    const QString monster_title = monster ? monster->title : QString();
    co_await use_Default(true, 0.0, latency(*this) + EXTRA_DELAY);
    core::Global* g = global();
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    // Comes before the monster is tested again: the points are given for the use, even if the
    // target has vanished.
    if (scoring::GameScore* score = game ? game->game_score() : nullptr)
        score->add_to_score(QStringLiteral("Item Use"), title + QStringLiteral(" on ") + monster_title,
                            POINTS);
    if (!monster) co_return;
    // Earlier credits are dropped, leaving the hero who blew the horn as the only one credited. If
    // heroes 1 and 2 had struck it and 2 blasts it, the list holds just 2.
    monster->heroes.clear();
    if (hero) monster->heroes.append(hero);
    // Owned by the monster: the death runs its course whatever becomes of the horn.
    monster->monster_death();
}

}  // namespace loot
