// What the face-triggered abilities do in a fight. The icon runs one against the hero whose
// accepted combat roll showed its face; the combat waits for the step.
#include <QVariantMap>
#include <algorithm>

#include "core/Card.h"
#include "core/Global.h"
#include "engine/AudioPlayer.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "heroes/Combat.h"
#include "heroes/CombatMonster.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"
#include "heroes/Monster.h"
#include "heroes/SpecialAbilty.h"

namespace heroes {

namespace {

// The vitality enfeebling took, kept on the hero until its fight ends.
constexpr const char* ENFEEBLED = "enfeebled_by_abilities";
// The Combat whose end gives the vitality back. enfeeble compares it with the current fight to
// tell whether that fight's end is already connected.
constexpr const char* ENFEEBLED_IN = "enfeebled_in_fight";

QString sound_path(const QString& sound) {
    return engine::Storage::generated_dir() + QStringLiteral("/sound/") + sound + QStringLiteral(".wav");
}

// Wraps the pointer as engine::Node*, so that a Monster* does not end up in the variant under its
// own type.
QVariant node_arg(engine::Node* n) {
    return QVariant::fromValue<engine::Node*>(n);
}

// Gives back what enfeebling took, once the fight is over: only the vitality (the health a point
// of vitality usually brings is not part of it), and never to a hero who died meanwhile.
void restore_enfeebled(Hero* h) {
    if (!h) return;
    // The amount is read first and both properties are cleared before the exit below, so a dead
    // hero carries nothing over into a later fight.
    const int amt = SpecialAbilty::enfeebled(h);
    h->setProperty(ENFEEBLED, 0);
    h->setProperty(ENFEEBLED_IN, QVariant());
    if (amt <= 0 || h->is_dead || !h->is_alive()) return;
    // The sum is capped at the vitality maximum when there is one: 3 with 4 to give back makes 7,
    // but a maximum of 6 leaves 6.
    int v = h->vitality + amt;
    if (const auto hi = h->stat_max(QStringLiteral("vitality"))) v = std::min(v, *hi);
    h->vitality = v;
    h->set_stat_max(QStringLiteral("health"), v);
    h->update_dice();
    if (h->is_active_hero())
        if (core::Global* g = h->global()) g->change_active_hero(h->num);
}

}  // namespace

int SpecialAbilty::enfeebled(const Hero* h) {
    return h ? h->property(ENFEEBLED).toInt() : 0;
}

// ---- Running an ability ----

engine::Task<> SpecialAbilty::use_ability(engine::Node* target_hero) {
    engine::AudioPlayer* post = player("postSFX");
    // Keeps the stream the player came with, taken at the first use. It is put back before each
    // run because choose_post replaces it, and a sound chosen by an earlier run would otherwise
    // play again.
    if (post && post_default_.isEmpty()) post_default_ = post->get_stream();
    if (post) post->set_stream(post_default_);
    // hero_roll reads the last entry, so a roll left from an earlier use must go first.
    roll->clear();
    // Set before the method runs, since the abilities and helpers read hero and combat from the
    // object. A target that is no Hero makes both null.
    hero = qobject_cast<Hero*>(target_hero);
    combat = hero ? hero->get_fighting() : nullptr;
    const QByteArray method = use_method_.toLatin1();
    // The ability is found by name. A method named use_ability is refused because it would call
    // itself without end.
    if (!method.isEmpty() && method != "use_ability" && has_method(method)) {
        const QVariant r = args.isEmpty() ? call(method) : call(method, {QVariant(args)});
        // A method that returns no task has finished by now; one that does is awaited, so the
        // closing sound comes after its effect.
        if (r.metaType() == QMetaType::fromType<engine::Task<>>()) {
            const engine::Task<> step = r.value<engine::Task<>>();
            co_await engine::try_await(step);
        }
    }
    if (engine::AudioPlayer* p = player("postSFX")) p->play();
    stop();
    co_await engine::next_frame();
}

// ---- Helpers ----

engine::AudioPlayer* SpecialAbilty::player(const char* name) const {
    return qobject_cast<engine::AudioPlayer*>(get_node_or_null(QLatin1String(name)));
}

// Sounds at once, at the start of an ability, while choose_post just sets the stream that
// use_ability plays at the end.
void SpecialAbilty::play_pre(const QString& sound) {
    engine::AudioPlayer* p = player("preSFX");
    if (!p) return;
    p->set_stream(sound_path(sound));
    p->play();
}

void SpecialAbilty::choose_post(const QString& sound) {
    if (engine::AudioPlayer* p = player("postSFX")) p->set_stream(sound_path(sound));
}

// Tells whether this icon is still among the monster's ROUND specials. Abilities that roll for
// damage ask after the roll, because the await leaves time for the round to move on.
bool SpecialAbilty::in_round() const {
    Monster* m = monster();
    if (!m) return false;
    for (const QPointer<engine::Node>& icon : m->specials_of(MonsterDuration::ROUND))
        if (icon == this) return true;
    return false;
}

bool SpecialAbilty::monster_is_hit() const {
    auto* c = qobject_cast<Combat*>(combat.data());
    return c && hero && c->Result.value(hero.data()).monster_is_hit;
}

void SpecialAbilty::monster_misses_out() {
    auto* c = qobject_cast<Combat*>(combat.data());
    // The contains test comes first because operator[] would insert a result for a hero who has
    // none.
    if (c && hero && c->Result.contains(hero.data())) c->Result[hero.data()].monster_is_hit = false;
}

// Throws a d6 for 6 sides and a d10 for any other number, then reads the last entry the check left
// in roll. Returns 0 without a hero or a recorded roll, which callers treat as no effect.
engine::Task<int> SpecialAbilty::hero_roll(int sides) {
    const QPointer<Hero> h(hero);
    if (!h) co_return 0;
    const engine::Task<> die = sides == 6 ? HeroChecks::roll_d6(*h, roll) : HeroChecks::roll_d10(*h, roll);
    co_await engine::try_await(die);
    co_return roll->isEmpty() ? 0 : roll->last().toInt();
}

// The lists are taken by value, so the coroutine keeps its own copies after callers such as charm
// have returned. The same two lists go to the check and to the loss; a hero with nothing that
// matches pays nothing.
engine::Task<> SpecialAbilty::loot_toll(QStringList typeOR, QStringList typeAND) {
    const QPointer<Hero> h(hero);
    if (h && h->inventory_has_type(typeOR, typeAND)) {
        const engine::Task<> toll = h->lose_loot(typeOR, typeAND);
        co_await engine::try_await(toll);
    } else {
        co_await engine::next_frame();
    }
}

engine::Task<> SpecialAbilty::ability_loss(QString stat) {
    choose_post(QStringLiteral("negative_event"));
    const QPointer<Hero> h(hero);
    if (h) {
        const engine::Task<> loss = h->modify_stat(stat, -1);
        co_await engine::try_await(loss);
    } else {
        co_await engine::next_frame();
    }
}

engine::Task<> SpecialAbilty::damage_reduction(QString label, int amt) {
    if (hero) hero->dmg_mods[HeroDuration::ROUND].set(label, amt);
    co_await engine::next_frame();
}

// The value is either plain true, as ensnare passes, or a map with mod, dmg, ability and sometimes
// anim. Either way the hero's hit on the monster is cancelled too.
engine::Task<> SpecialAbilty::snare(QVariant how) {
    if (hero) hero->is_ensnared = how;
    monster_misses_out();
    co_await engine::next_frame();
}

engine::Task<> SpecialAbilty::attack_modifier(int amt, bool cumulative) {
    if (Monster* m = monster()) {
        const QString label = Monster::method_label(use_method_);
        ModSlot& slot = m->av_mods[MonsterDuration::COMBAT];
        // With cumulative set, repeated uses add up while the entry stays in the slot:
        // ring_of_fire gives 1, then 2, then 3. Without it the entry is written afresh, so frenzy
        // stays at 2 however often it runs.
        slot.set(label, cumulative && slot.contains(label) ? slot.value(label) + amt : amt);
        m->update_stats();
    }
    co_await engine::next_frame();
}

// ---- The abilities ----

engine::Task<> SpecialAbilty::absorb_attack() {
    choose_post(QStringLiteral("ability_ward"));
    // The flag has to be read before monster_misses_out clears it. The weapon's damage is added to
    // the monster's health instead of taken from it: a weapon of 2 gives it 2.
    if (hero && monster_is_hit()) {
        if (Monster* m = monster()) m->modify_stat(QStringLiteral("health"), hero->get_weapon_damage());
        monster_misses_out();
    }
    co_await engine::next_frame();
}

engine::Task<> SpecialAbilty::berserk() {
    if (Monster* m = monster()) {
        m->dmg_mods[MonsterDuration::COMBAT].set(Monster::method_label(use_method_), 2);
        m->update_stats();
    }
    co_await engine::next_frame();
}

engine::Task<> SpecialAbilty::charm() {
    return loot_toll({QStringLiteral("Henchmen")});
}

engine::Task<> SpecialAbilty::fear() {
    return loot_toll({QStringLiteral("Henchmen")});
}

engine::Task<> SpecialAbilty::curse() {
    // The first entry of ability_order is taken as the primary ability; value(0) yields an empty
    // string for an empty list, and then nothing is lost. Otherwise the toll asks for a Weapon
    // that is also of that type.
    const QString primary = hero ? hero->ability_order.value(0) : QString();
    if (primary.isEmpty()) {
        co_await engine::next_frame();
        co_return;
    }
    const QStringList weapon{QStringLiteral("Weapon")}, of_primary{primary};
    co_await loot_toll(weapon, of_primary);
}

engine::Task<> SpecialAbilty::dragon_scales() {
    return damage_reduction(Monster::method_label(use_method_), -4);
}

engine::Task<> SpecialAbilty::wall_of_ice() {
    choose_post(QStringLiteral("ability_ice"));
    return damage_reduction(Monster::method_label(use_method_), -4);
}

engine::Task<> SpecialAbilty::evade() {
    choose_post(QStringLiteral("figure_swing"));
    Monster* m = monster();
    // The modifier is the monster's health at this moment, negated: with 5 left it is -5. Later
    // changes to its health do not alter it.
    return damage_reduction(Monster::method_label(use_method_), m ? -m->health : 0);
}

engine::Task<> SpecialAbilty::stone_flesh() {
    choose_post(QStringLiteral("ability_stone"));
    Monster* m = monster();
    return damage_reduction(Monster::method_label(use_method_), m ? -m->get_damage() : 0);
}

engine::Task<> SpecialAbilty::drown() {
    play_pre(QStringLiteral("ability_flood"));
    const QPointer<Hero> h(hero);
    // One point for each Armor or Treasure card; a card in both groups counts once. Two armors and
    // one other treasure make 3, and with none there is no blow.
    int amt = 0;
    if (h && h->inventory())
        for (engine::Node* card : h->inventory()->get_children())
            if (card->is_in_group(QStringLiteral("Armor")) || card->is_in_group(QStringLiteral("Treasure")))
                ++amt;
    if (h && amt > 0) {
        const engine::Task<> blow = h->take_damage(amt, false, QStringLiteral("Impact"), false);
        co_await engine::try_await(blow);
    } else {
        co_await engine::next_frame();
    }
}

engine::Task<> SpecialAbilty::energy_drain() {
    if (Monster* m = monster()) m->modify_stat(QStringLiteral("health"), 3);
    const QPointer<Hero> h(hero);
    if (h) {
        const engine::Task<> loss = h->modify_stat(QStringLiteral("vitality"), -1);
        co_await engine::try_await(loss);
    } else {
        co_await engine::next_frame();
    }
}

engine::Task<> SpecialAbilty::ensnare() {
    choose_post(QStringLiteral("ability_web"));
    return snare(true);
}

engine::Task<> SpecialAbilty::grasp() {
    choose_post(QStringLiteral("ability_rope"));
    return snare(QVariantMap{{QStringLiteral("mod"), 0},
                             {QStringLiteral("dmg"), 3},
                             {QStringLiteral("ability"), QStringLiteral("strength")}});
}

engine::Task<> SpecialAbilty::spectral_gaze() {
    QString ability = QStringLiteral("strength");
    if (hero) {
        // Finds the name behind the lowest value, as get_lowest_ability returns just the number.
        // The first match in ability_order wins a tie, and vitality is added at the end when
        // missing so it can be matched too. Without a match strength stands.
        const int lowest = hero->get_lowest_ability();
        QStringList order = hero->ability_order;
        if (!order.contains(QStringLiteral("vitality"))) order.append(QStringLiteral("vitality"));
        for (const QString& a : order)
            if (!a.isEmpty() && hero->stat(a) == lowest) {
                ability = a;
                break;
            }
    }
    return snare(QVariantMap{{QStringLiteral("mod"), 0},
                             {QStringLiteral("dmg"), 5},
                             {QStringLiteral("ability"), ability},
                             {QStringLiteral("anim"), QStringLiteral("BlueSpell")}});
}

engine::Task<> SpecialAbilty::sleep() {
    choose_post(QStringLiteral("ability_snore"));
    if (hero) hero->is_asleep = true;
    monster_misses_out();
    co_await engine::next_frame();
}

engine::Task<> SpecialAbilty::enfeeble() {
    const QPointer<Hero> h(hero);
    if (!h) co_return;
    // Brings vitality down to 3: from 7 it takes 4, and at 3 or less it takes nothing.
    const int amt = std::max(h->vitality - 3, 0);
    if (amt > 0) {
        // Two enfeeblings in one fight both come back: the amounts add up on the hero, and the
        // fight's end gives back the sum once.
        // A fight that went without ending (freed instead) left its amount behind: the fight
        // that enfeebles now gives that back too.
        const int before = enfeebled(h);
        // True when this same fight already has the restoring connection from an earlier
        // enfeebling, so a second one is not made.
        const bool hooked = before > 0 && h->property(ENFEEBLED_IN).value<QObject*>() == combat.data();
        // Recorded before the loss is awaited, so a fight that ends during the wait still finds
        // the full amount to give back.
        h->setProperty(ENFEEBLED, before + amt);
        h->setProperty(ENFEEBLED_IN, QVariant::fromValue<QObject*>(combat.data()));
        if (!hooked) {
            // The connection fires once and has the hero as its context, so it goes away with the
            // hero.
            if (auto* c = qobject_cast<Combat*>(combat.data()))
                QObject::connect(
                    c, &Combat::on_Combat_ended, h.data(), [h] { restore_enfeebled(h); },
                    Qt::SingleShotConnection);
            else
                engine::Log::warn(h->get_name() + QStringLiteral(": enfeebled outside a fight, for good"));
        }
        const engine::Task<> loss = h->modify_stat(QStringLiteral("vitality"), -amt);
        co_await engine::try_await(loss);
    } else {
        co_await engine::next_frame();
    }
}

engine::Task<> SpecialAbilty::extra_attack() {
    const QPointer<Hero> h(hero);
    Monster* m = monster();
    if (h && m) {
        const engine::Task<> blow = h->take_damage(m->get_damage(), node_arg(m), foe::attack_anim(m));
        co_await engine::try_await(blow);
    } else {
        co_await engine::next_frame();
    }
}

engine::Task<> SpecialAbilty::fire_breath() {
    play_pre(QStringLiteral("ability_fire_breath"));
    const int face = co_await hero_roll(6);
    // Read again after the roll, since the hero may have gone while the die was thrown.
    const QPointer<Hero> h(hero);
    // One less than the face: a 6 burns for 5, while a 1 or a failed roll (0) does nothing.
    const int amt = face - 1;
    if (h && amt > 0 && in_round()) {
        const engine::Task<> blow = h->take_damage(amt, true, QStringLiteral("Fire"));
        co_await engine::try_await(blow);
    } else {
        co_await engine::next_frame();
    }
}

engine::Task<> SpecialAbilty::flame_strike() {
    play_pre(QStringLiteral("ability_fire_jet"));
    const int face = co_await hero_roll(6);
    const QPointer<Hero> h(hero);
    if (h && face > 0 && in_round()) {
        const engine::Task<> blow = h->take_damage(face, true, QStringLiteral("Fire"));
        co_await engine::try_await(blow);
    } else {
        co_await engine::next_frame();
    }
}

engine::Task<> SpecialAbilty::stomp() {
    play_pre(QStringLiteral("ability_stomp"));
    const int face = co_await hero_roll(10);
    const QPointer<Hero> h(hero);
    // The d10 less the hero's agility, not below zero: an 8 against agility 3 hurts for 5, a 2
    // does nothing.
    const int amt = h ? std::max(face - h->get_ability_level(QStringLiteral("agility")), 0) : 0;
    if (h && amt > 0 && in_round()) {
        const engine::Task<> blow = h->take_damage(amt, true, QStringLiteral("Impact"));
        co_await engine::try_await(blow);
    } else {
        co_await engine::next_frame();
    }
}

engine::Task<> SpecialAbilty::frenzy() {
    return attack_modifier(2, false);
}

engine::Task<> SpecialAbilty::ring_of_fire() {
    choose_post(QStringLiteral("level_up"));
    return attack_modifier(1, true);
}

engine::Task<> SpecialAbilty::invisibility() {
    const QString seeing = QStringLiteral("Gem of Seeing");
    if (hero)
        for (Hero* other : hero->heroes_in_group()) {
            // A living hero of the group who holds the gem prevents the ability; a dead hero's gem
            // does not count. The first one found ends the step, before the vanish sound is chosen
            // or the modifier set.
            engine::Node* gem = other->is_alive() ? other->inventory_has(seeing) : nullptr;
            if (!gem) continue;
            engine::Log::print(Monster::method_label(use_method_) + QStringLiteral(" prevented by ") +
                               gem->property("title").toString());
            if (auto* card = qobject_cast<core::Card*>(gem)) card->play_sound(QStringLiteral("UseSound"));
            co_await engine::next_frame();
            co_return;
        }
    choose_post(QStringLiteral("ability_vanish"));
    co_await attack_modifier(2, false);
}

engine::Task<> SpecialAbilty::hurl_boulder() {
    play_pre(QStringLiteral("ability_boulder_heavy"));
    const QPointer<Hero> h(hero);
    if (h) {
        const engine::Task<> blow = h->take_damage(3, true);
        co_await engine::try_await(blow);
    }
    co_await engine::wait(0.3);
}

engine::Task<> SpecialAbilty::hurl_rock() {
    play_pre(QStringLiteral("ability_boulder"));
    const QPointer<Hero> h(hero);
    if (h) {
        const engine::Task<> blow = h->take_damage(2, true);
        co_await engine::try_await(blow);
    }
    co_await engine::wait(0.3);
}

engine::Task<> SpecialAbilty::tail_swipe() {
    const QPointer<Hero> h(hero);
    if (h) {
        const engine::Task<> blow = h->take_damage(3, true);
        co_await engine::try_await(blow);
    } else {
        co_await engine::next_frame();
    }
}

engine::Task<> SpecialAbilty::insanity() {
    return ability_loss(QStringLiteral("intellect"));
}

engine::Task<> SpecialAbilty::paralyze() {
    return ability_loss(QStringLiteral("agility"));
}

engine::Task<> SpecialAbilty::poison() {
    return ability_loss(QStringLiteral("strength"));
}

engine::Task<> SpecialAbilty::life_drain() {
    if (Monster* m = monster()) m->modify_stat(QStringLiteral("health"), 2);
    const QPointer<Hero> h(hero);
    if (h) {
        const engine::Task<> blow = h->take_damage(2, false, QStringLiteral("Impact"), false);
        co_await engine::try_await(blow);
    } else {
        co_await engine::next_frame();
    }
}

engine::Task<> SpecialAbilty::lightning() {
    play_pre(QStringLiteral("ability_thunder"));
    const int face = co_await hero_roll(6);
    const QPointer<Hero> h(hero);
    const QPointer<Monster> m(monster());
    // Damage is the face plus one, 2 to 7. A failed roll would still give 1 here, so face is
    // tested by itself below.
    const int amt = face + 1;
    if (!h || !m || face <= 0 || !in_round()) {
        co_await engine::next_frame();
        co_return;
    }
    // The group is copied into weak pointers first, because heroes may be freed during the awaits
    // in the loop.
    std::vector<QPointer<Hero>> group;
    for (Hero* other : h->heroes_in_group()) group.emplace_back(other);
    core::Global* g = h->global();
    for (const QPointer<Hero>& other : group) {
        // When the icon has left the round or the monster is gone, the remaining bolts are
        // dropped, not just this one.
        if (!in_round() || !m) break;
        // A hero an earlier bolt killed takes no more.
        if (!other || other->is_dead || !other->is_alive()) continue;
        if (g) {
            const engine::Task<> turn = g->change_active_hero(other->num);
            co_await engine::try_await(turn);
        }
        if (!other || !m) continue;
        const engine::Task<> blow = other->take_damage(amt, node_arg(m), QStringLiteral("Lightning2"));
        co_await engine::try_await(blow);
    }
    co_await engine::next_frame();
}

engine::Task<> SpecialAbilty::melt_armor() {
    play_pre(QStringLiteral("ability_acid"));
    const QStringList kinds{QStringLiteral("Armor"), QStringLiteral("Weapon")};
    const QPointer<Hero> h(hero);
    if (h && h->inventory_has_type(kinds)) {
        const engine::Task<> toll = h->lose_loot(kinds);
        co_await engine::try_await(toll);
        co_return;
    }
    // With no loot to melt, the step lasts as long as the opening sound. The length is held at
    // zero or more, so a negative one cannot reach wait.
    engine::AudioPlayer* pre = player("preSFX");
    const double sound = pre ? std::max(pre->get_length(), 0.0) : 0.0;
    co_await engine::wait(sound);
}

engine::Task<> SpecialAbilty::rust_armor() {
    return melt_armor();
}

engine::Task<> SpecialAbilty::reflect_attack() {
    play_pre(QStringLiteral("ability_reflect"));
    const QPointer<Hero> h(hero);
    if (h && monster_is_hit()) {
        monster_misses_out();
        const engine::Task<> blow = h->take_damage(h->get_weapon_damage(), true, h->attack_anim);
        co_await engine::try_await(blow);
    } else {
        co_await engine::next_frame();
    }
}

engine::Task<> SpecialAbilty::regen() {
    choose_post(QStringLiteral("heal"));
    const QPointer<Monster> m(monster());
    if (!m) co_return;
    // The lowest face, 1, would heal 2, so when 2 already reaches the maximum no die is needed: 8
    // of 10 heals at once, 7 of 10 rolls, and a 4 then gives 5.
    if (m->health + 2 >= m->max_health) {
        m->modify_stat(QStringLiteral("health"), 2);
        co_await engine::next_frame();
        co_return;
    }
    const int face = co_await hero_roll(6);
    if (m && face > 0) m->modify_stat(QStringLiteral("health"), face + 1);
    co_await engine::next_frame();
}

engine::Task<> SpecialAbilty::teleport() {
    choose_post(QStringLiteral("ability_blink"));
    const QPointer<Monster> m(monster());
    auto* c = qobject_cast<Combat*>(combat.data());
    if (m && c) {
        c->Monsters.removeAll(m.data());
        // Gathered before release_targeting, which removes the very Round entries this loop reads.
        // The results of these heroes go too, so none is left over from an attack on the vanished
        // monster.
        std::vector<QPointer<Hero>> targeting;
        for (const Combat::RoundEntry& e : c->Round)
            if (e.monster == m && e.hero) targeting.emplace_back(e.hero);
        for (const QPointer<Hero>& t : targeting) c->Result.remove(t.data());
        // Takes them out of the round table and lets a phase they held up finish.
        c->release_targeting(m);
    }
    if (m) {
        if (auto* area = m->get_node_or_null(QStringLiteral("Area2D")))
            area->setProperty("collision_layer", 0u);
        const engine::Task<> gone = m->use_Default();
        co_await engine::try_await(gone);
    }
    co_await engine::next_frame();
}

}  // namespace heroes
