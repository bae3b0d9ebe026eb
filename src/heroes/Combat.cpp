/*
 * Runs a fight as a coroutine that repeats rounds of targeting, rolling, specials, damage and loot
 * until no monsters or no heroes are left. Round holds one row per engaged hero; the steps of each
 * phase fill one slot of their row, and a phase closes when no row lacks that slot. The per-hero
 * steps are started together and not awaited, so run_round waits on phase_event_ instead. Deaths
 * and withdrawals remove rows, which can close a phase too. After a wait the code looks again at
 * ending_, at guarded pointers and at the row, because other steps may have changed them
 * meanwhile.
 */
#include "heroes/Combat.h"

#include <QColor>
#include <algorithm>

#include "core/Card.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/Area.h"
#include "engine/AudioPlayer.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/Signals.h"
#include "engine/Sprite.h"
#include "engine/Storage.h"
#include "heroes/CombatMonster.h"
#include "heroes/Dice.h"
#include "heroes/DieButton.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"
#include "heroes/HeroDamage.h"
#include "loot/Loot.h"
#include "scoring/GameStats.h"

namespace heroes {

GLOAM_REGISTER_CLASS(Combat);
GLOAM_REGISTER_SCENE("Global/GUI/Combat", Combat);

namespace {

constexpr const char* BATTLEGROUND_ART = "assets/art/combat/battleground.svg";
// Where the monster cards are laid out, inside the screen.
const QRectF BACKGROUND_RECT(60, 70, 1160, 690);

QVariant node_arg(engine::Node* n) {
    return QVariant::fromValue<engine::Node*>(n);
}

// Accepts a slot by name or by number. The position in the name list is cast straight to Slot, so
// the list must keep the order of the enum: "ROLL" is at position 2 and becomes Slot(2). On
// failure *out is left untouched.
bool slot_of(const QVariant& v, Combat::Slot* out) {
    if (v.typeId() == QMetaType::QString) {
        static const QStringList names{QStringLiteral("INDEX"), QStringLiteral("MONSTER"),
                                       QStringLiteral("ROLL"), QStringLiteral("SPECIAL"),
                                       QStringLiteral("DAMAGE")};
        const int i = int(names.indexOf(v.toString()));
        if (i < 0) return false;
        *out = Combat::Slot(i);
        return true;
    }
    bool ok = false;
    const int i = v.toInt(&ok);
    if (!ok || i < Combat::INDEX || i > Combat::DAMAGE) return false;
    *out = Combat::Slot(i);
    return true;
}

// None and Loot have no slot of their own and fall back to INDEX, which RoundEntry::has treats as
// filled.
Combat::Slot slot_of_phase(Combat::Phase p) {
    switch (p) {
        case Combat::Phase::Targeting:
            return Combat::MONSTER;
        case Combat::Phase::Rolling:
            return Combat::ROLL;
        case Combat::Phase::Specials:
            return Combat::SPECIAL;
        case Combat::Phase::Damage:
            return Combat::DAMAGE;
        default:
            return Combat::INDEX;
    }
}

// Returns a list of its own to walk; a null holder gives an empty one, so callers need no check.
QList<engine::Node*> cards_of(engine::Node* holder) {
    QList<engine::Node*> out;
    if (!holder) return out;
    for (engine::Node* c : holder->get_children()) out.append(c);
    return out;
}

// Replaces the whole collision layer, unlike add_layer, which keeps the bits already set. Both do
// nothing for a node that is not a Card or has no area.
void set_layer(engine::Node* card, uint32_t layer) {
    if (auto* c = qobject_cast<core::Card*>(card))
        if (engine::Area* a = c->area2D()) a->set_collision_layer(layer);
}

void add_layer(engine::Node* card, uint32_t bits) {
    if (auto* c = qobject_cast<core::Card*>(card))
        if (engine::Area* a = c->area2D()) a->set_collision_layer(a->get_collision_layer() | bits);
}

void set_cursor(engine::Node* card, bool pointing) {
    if (card)
        card->setProperty("mouse_default_cursor_shape",
                          int(pointing ? Qt::PointingHandCursor : Qt::ArrowCursor));
}

}  // namespace

// Tells whether this hero's row has got past a slot. A roll of 0 stands for "not rolled yet", so
// an accepted roll must be nonzero to count.
bool Combat::RoundEntry::has(Slot s) const {
    switch (s) {
        case INDEX:
            return true;
        case MONSTER:
            return monster != nullptr;
        case ROLL:
            return roll != 0;
        case SPECIAL:
            return special;
        case DAMAGE:
            return damage;
    }
    return false;
}

Combat::Combat() : ended_event_(this) {
    set_size(QSizeF(WIDTH, HEIGHT));
    add_to_group(QStringLiteral("update_active_hero"));
    // A repeated name fills more of the indexes begin_combat draws from: at level 1, battle_a1
    // holds two of the five and battle_c1 one.
    musicLevel = {
        {QStringLiteral("1"), QStringList{"battle_a1", "battle_a1", "battle_b1", "battle_b1", "battle_c1"}},
        {QStringLiteral("2"), QStringList{"battle_a2", "battle_a2", "battle_b2", "battle_b1", "battle_c2"}},
        {QStringLiteral("3"), QStringList{"battle_a3", "battle_a3", "battle_b2", "battle_b2", "battle_c2"}},
        {QStringLiteral("4"), QStringList{"battle_a4", "battle_a4", "battle_b3", "battle_b2", "battle_c3"}},
        {QStringLiteral("5"), QStringList{"battle_a5", "battle_a5", "battle_b3", "battle_b3", "battle_c3"}},
        {QStringLiteral("6"), QStringList{"battle_d3"}},
    };
    build();
}

Combat::~Combat() = default;

void Combat::build() {
    battleground_ = new engine::Sprite(engine::Picture::load(QLatin1String(BATTLEGROUND_ART)));
    battleground_->set_name(QStringLiteral("Battleground"));
    battleground_->set_centered(false);
    add_child(battleground_);

    background_ = new engine::Control;
    background_->set_name(QStringLiteral("Background"));
    background_->set_position(BACKGROUND_RECT.topLeft());
    background_->set_size(BACKGROUND_RECT.size());
    background_->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    add_child(background_);

    monster_pos_ = new engine::CanvasItem;
    monster_pos_->set_name(QStringLiteral("MonsterPos"));
    add_child(monster_pos_);

    boss_pos_ = new engine::CanvasItem;
    boss_pos_->set_name(QStringLiteral("BossPos"));
    boss_pos_->set_position(BACKGROUND_RECT.topLeft());
    add_child(boss_pos_);

    music_ = new engine::AudioPlayer;
    music_->set_name(QStringLiteral("Music"));
    music_->set_bus(QStringLiteral("Music"));
    music_->set_loop(true);
    add_child(music_);

    anim_ = new engine::AnimationPlayer;
    anim_->set_name(QStringLiteral("AnimationPlayer"));
    add_child(anim_);
    // end_combat plays this fade from opaque to fully transparent and holds back the end of the
    // fight until it is over.
    engine::Animation end(QStringLiteral("End"), END_SECONDS);
    const int fade = end.add_property_track(QStringLiteral("."), "modulate");
    end.add_key(fade, 0.0, QColor(255, 255, 255, 255));
    end.add_key(fade, END_SECONDS, QColor(255, 255, 255, 0));
    anim_->add_animation(end);
}

void Combat::_enter_tree() {
    engine::Control::_enter_tree();
    if (core::Global* g = global()) {
        if (g->GPU_PARTICLES < 1.0) g->init_gpu_particles(this);
        g->update_anim_speed(this);
    }
}

core::Global* Combat::global() const {
    return core::Global::of(this);
}

// Null when there is no Global, when the index is outside Heroes, or when that place holds no
// Hero; callers must check.
Hero* Combat::active() const {
    core::Global* g = global();
    if (!g || g->active_hero < 0 || g->active_hero >= g->Heroes.size()) return nullptr;
    return qobject_cast<Hero*>(g->Heroes.at(g->active_hero).data());
}

void Combat::make_active(int h) {
    if (core::Global* g = global()) g->change_active_hero(h);
}

// Asked from Global at each call and not cached, so loops see the group as it is now. It is not
// the list of heroes in the round; that is Round.
QList<Hero*> Combat::group_heroes() const {
    QList<Hero*> out;
    core::Global* g = global();
    if (!g) return out;
    for (engine::Node* n : g->get_heroes_in_group())
        if (auto* h = qobject_cast<Hero*>(n)) out.append(h);
    return out;
}

// ---- Filling ----

void Combat::add_monster(engine::Node* monster) {
    // Adding a monster twice has no effect, so it has one place in the list and in the layout.
    if (!monster || Monsters.contains(monster)) return;
    Monsters.append(monster);
    monster->reparent(monster_pos_);
}

void Combat::add_boss(engine::Node* boss) {
    if (!boss || Monsters.contains(boss)) return;
    // The boss goes to the front because lay_out looks for a boss at the first place only.
    Monsters.prepend(boss);
    boss->reparent(boss_pos_);
}

// Entries whose monster is gone are left out, so the result can be shorter than Monsters.
QVariantList Combat::get_monsters_list() const {
    QVariantList out;
    for (const auto& m : Monsters)
        if (m) out.append(node_arg(m));
    return out;
}

QList<engine::Node*> Combat::monsters() const {
    QList<engine::Node*> out;
    for (const auto& m : Monsters)
        if (m) out.append(m);
    return out;
}

// Gives an empty string between rounds and before the fight, when the phase is None.
QString Combat::get_combat_phase() const {
    switch (phase_) {
        case Phase::Targeting:
            return QStringLiteral("targeting");
        case Phase::Rolling:
            return QStringLiteral("rolling");
        case Phase::Specials:
            return QStringLiteral("specials");
        case Phase::Damage:
            return QStringLiteral("damage");
        case Phase::Loot:
            return QStringLiteral("loot");
        case Phase::None:
            break;
    }
    return {};
}

// ---- The fight ----

engine::Task<> Combat::resolve_combat() {
    // A second call returns at once, without waiting for the fight that is already running.
    if (started_) co_return;
    started_ = true;
    begin_combat();
    while (!ending_ && !monsters().isEmpty() && !group_heroes().isEmpty()) {
        const engine::Task<> round = run_round();
        const bool ok = co_await engine::try_await(round);
        // A round that was broken off leaves without calling end_combat here. If ending_ is set,
        // end_combat has already been entered elsewhere and does the closing itself.
        if (!ok || ending_) co_return;
    }
    // Reached with ending_ unset when the loop stopped for want of monsters or heroes.
    if (!ending_) co_await end_combat();
}

void Combat::begin_combat() {
    core::Global* g = global();
    // Without a Global the music is chosen as for level 1.
    const int level = g ? g->dungeon_level : 1;
    bool fallback = false;
    const QStringList tracks = CombatRules::tracks_for(musicLevel, level, &fallback);
    if (fallback)
        engine::Log::print(
            QStringLiteral("Combat: no music for dungeon level %1; another level's plays").arg(level));
    if (!tracks.isEmpty()) {
        track_ = tracks.at(int(engine::Random::cosmetic().range(0, tracks.size() - 1)));
        music_->set_stream(engine::Storage::generated_dir() + QLatin1String(MUSIC_DIR) + track_ +
                           QStringLiteral(".wav"));
        music_->play();
    }
    for (engine::Node* m : monsters()) {
        foe::enter_combat(m, this);
        engine::hookup(m, "targeted", this, "_on_targeted");
        engine::hookup(m, "monster_is_dead", this, "_on_monster_is_dead");
    }
    // fighters_ keeps the heroes who started the fight, so that end_combat can still release those
    // who have left the group by then.
    for (Hero* h : group_heroes()) {
        fighters_.append(h);
        foe::hero_enter_combat(h, this);
        engine::hookup(h, "hero_is_dead", this, "_on_hero_is_dead");
    }
}

// Plays one round. Each phase is opened with start_phase before its work starts, because that work
// may finish the phase before this function gets to its wait; phase_signalled_ records that, and
// the wait is then skipped.
engine::Task<> Combat::run_round() {
    const QPointer<Combat> self(this);
    ++rounds_;
    begin_round();

    // Targeting.
    start_phase(Phase::Targeting);
    // Targeting abilities are used up before any hero is engaged. The table is still empty then,
    // which counts as open targeting.
    co_await _check_targeting();
    if (ending_) co_return;
    // With SINGLE_COMBAT the row is made in _on_targeted instead, when the active hero picks a
    // monster.
    if (!core::Global::SINGLE_COMBAT)
        for (Hero* h : group_heroes())
            if (h->engaged && !HeroDamage::is_incapacitated(*h)) engage(h);
    co_await engine::next_frame();
    if (ending_) co_return;
    // Hands the turn to the first hero of the group without a target; if there is none, the active
    // hero stays.
    make_active(get_next_hero(MONSTER));
    if (!is_done(MONSTER) && !phase_signalled_) co_await phase_event_;
    if (ending_) co_return;
    // Targets are settled from here on, so the pointing hand is taken off the monsters until
    // begin_round sets it again.
    set_cursors(false);

    // Rolling, specials and damage: one step per hero of the round, all at once.
    for (Phase p : {Phase::Rolling, Phase::Specials, Phase::Damage}) {
        start_phase(p);
        std::vector<QPointer<Hero>> heroes;
        // The heroes are copied out of Round first: a step may remove rows while it is being
        // started, which would invalidate an iterator over the table.
        for (const RoundEntry& e : Round) heroes.emplace_back(e.hero);
        for (const QPointer<Hero>& h : heroes) {
            if (!h) continue;
            // The tasks are dropped, not awaited, so that the heroes' steps overlap. Each step
            // fills its own slot, and the one that fills the last calls finish_phase.
            if (p == Phase::Rolling)
                combat_roll(h);
            else if (p == Phase::Specials)
                monster_special_ability(h);
            else
                take_damage(h);
        }
        co_await engine::next_frame();
        if (ending_) co_return;
        make_active(get_next_hero(slot_of_phase(p)));
        // If no hero is left in the table, is_done is true for these three slots, and the phase
        // passes without waiting.
        if (!is_done(slot_of_phase(p)) && !phase_signalled_) co_await phase_event_;
        if (ending_) co_return;
    }

    // Loot.
    start_phase(Phase::Loot);
    co_await engine::next_frame();
    if (ending_) co_return;
    if (!monsters().isEmpty()) co_await check_for_loot();
    if (ending_) co_return;
    phase_ = Phase::None;
    end_round();
}

// Resets the monsters, the heroes' round modifiers, the results and the table. Rows and results of
// the previous round stay readable until this runs.
void Combat::begin_round() {
    const QList<engine::Node*> ms = monsters();
    for (engine::Node* m : ms) {
        set_cursor(m, true);
        // A monster on its own gets 0 extra monsters without asking CombatRules.
        foe::begin_round(m, ms.size() > 1 ? CombatRules::extra_monsters(int(ms.size())) : 0);
    }
    for (Hero* h : group_heroes()) h->clear_round_mods();
    Result.clear();
    Round.clear();
    // The layout is not awaited; cards may still be moving while targeting begins.
    place_monsters();
}

void Combat::end_round() {
    for (Hero* h : group_heroes()) h->clear_round_mods();
}

// Each phase gets a new Event, since the previous one has already fired and could not hold the
// next wait.
void Combat::start_phase(Phase p) {
    phase_ = p;
    phase_signalled_ = false;
    phase_event_ = engine::Event(this);
}

// Closes the current phase once; further calls do nothing until start_phase resets the flag. None
// and Loot are not closed here, as nothing waits on the event in them.
void Combat::finish_phase() {
    if (phase_signalled_) return;
    // A copy, so that the signal sent below matches the phase that ended, even if firing the event
    // lets the round move phase_ on.
    const Phase p = phase_;
    if (p == Phase::None || p == Phase::Loot) return;
    // Set before the event and the signals, so a listener that leads back here returns at once.
    phase_signalled_ = true;
    phase_event_.fire();
    switch (p) {
        case Phase::Targeting:
            emit targeting_done();
            break;
        case Phase::Rolling:
            emit rolling_done();
            break;
        case Phase::Specials:
            emit specials_done();
            break;
        case Phase::Damage:
            emit damage_done();
            break;
        default:
            break;
    }
}

// Call this after a row has been removed, since the row that was holding the phase open may be the
// one that went. Targeting takes its own route because monster stats must be refreshed before it
// closes. With an empty table targeting stays open, while rolling, specials and damage close.
void Combat::check_phase_done() {
    if (ending_ || phase_signalled_) return;
    if (phase_ == Phase::Targeting) {
        if (is_done(MONSTER)) check_end_of_targeting_phase();
        return;
    }
    if (phase_ == Phase::None || phase_ == Phase::Loot) return;
    if (is_done(slot_of_phase(phase_))) finish_phase();
}

engine::Task<> Combat::end_combat() {
    // Several events may try to end the same fight; the first call does the work and later ones
    // return without waiting for it.
    if (ending_) co_return;
    ending_ = true;
    const QPointer<Combat> self(this);
    // Wakes the round wherever it waits; it sees the fight is over and stops.
    phase_signalled_ = true;
    phase_event_.fire();
    phase_ = Phase::None;
    music_->stop();
    // Starts from the present group and adds the original fighters who are no longer in it, each
    // hero once.
    QList<Hero*> released = group_heroes();
    for (const QPointer<Hero>& h : fighters_)
        if (h && !released.contains(h.data())) released.append(h.data());
    for (Hero* h : released) {
        // A hero already released, or now in another fight, is left alone.
        if (h->get_fighting() != this) continue;
        h->set_fighting(nullptr);
        // Must come before the sleep and snare flags are cleared: drop_pending_die reads the
        // hero's incapacity to decide whether a die from outside this fight goes too.
        drop_pending_die(h);
        h->is_asleep = false;
        h->is_ensnared = false;
        h->clear_combat_mods();
    }
    Round.clear();
    // Leaves the remaining monster cards on no collision layer while the fight fades out.
    for (engine::Node* m : monsters()) set_layer(m, 0);
    anim_->play(QStringLiteral("End"));
    // Any end of it: a fight that waited for a replaced or stopped play would never end.
    co_await engine::try_await(anim_->ended_event());
    // The node may have been freed during the fade, so no member may be read before this check.
    if (!self) co_return;
    core::Global* g = global();
    // When the game is over the event is cancelled, not fired, and on_Combat_ended is not sent.
    if (g && g->game_over) {
        ended_event_.cancel();
        co_return;
    }
    ended_event_.fire();
    emit on_Combat_ended();
}

// Takes away a die the hero has not finished with. For example, an ability-check die of an awake,
// free hero stays, while the same die of a sleeping hero is released.
void Combat::drop_pending_die(Hero* hero) {
    auto* die = qobject_cast<Dice*>(hero->get_rolling_d10());
    // A combat die without a monster also counts as this fight's own.
    if (!die) return;
    // A die of this fight, or any die of a hero who could not have rolled it (asleep, ensnared).
    const bool ours = die->is_combat_roll && (!die->get_monster() || Monsters.contains(die->get_monster()));
    if (!ours && !HeroDamage::is_incapacitated(*hero)) return;
    // The hero lets go of the die before it is released, so no hero is left holding a released
    // one.
    hero->set_rolling_d10(nullptr);
    die->release();
}

// ---- The round table ----

void Combat::engage(engine::Node* node) {
    auto* hero = qobject_cast<Hero*>(node);
    // A hero has at most one row; engaging again keeps the target and roll already in it.
    if (!hero || entry_of(hero)) return;
    RoundEntry e;
    e.hero = hero;
    e.index = hero->num;
    Round.push_back(e);
}

// Takes a hero out of the round. If it was the active hero during targeting, the check must also
// pass the turn to the next hero without a target, which check_phase_done does not do while
// targets are missing.
void Combat::disengage(engine::Node* node) {
    auto* hero = qobject_cast<Hero*>(node);
    if (!hero) return;
    leave_round(hero);
    if (hero == active() && phase_ == Phase::Targeting)
        check_end_of_targeting_phase();
    else
        check_phase_done();
}

// Removes the row but not the entry in Result, and does not check the phase; callers do that
// afterwards. Pointers from entry_of are invalid after this call.
void Combat::leave_round(const Hero* hero) {
    Round.erase(
        std::remove_if(Round.begin(), Round.end(), [hero](const RoundEntry& e) { return e.hero == hero; }),
        Round.end());
}

// The pointer is good until rows are added or removed. Steps that wait must look the row up again
// afterwards.
Combat::RoundEntry* Combat::entry_of(const Hero* hero) {
    for (RoundEntry& e : Round)
        if (e.hero == hero) return &e;
    return nullptr;
}

const Combat::RoundEntry* Combat::entry_of(const Hero* hero) const {
    for (const RoundEntry& e : Round)
        if (e.hero == hero) return &e;
    return nullptr;
}

bool Combat::is_done(Slot slot) const {
    // An empty table means opposite things: targeting still has to get its first row, while the
    // later phases have nobody left to wait for.
    if (Round.empty()) return slot != MONSTER;
    return std::all_of(Round.begin(), Round.end(), [slot](const RoundEntry& e) { return e.has(slot); });
}

bool Combat::is_done(const QVariant& slot) const {
    Slot s;
    if (!slot_of(slot, &s)) {
        // An unknown slot is logged and counts as not done.
        engine::Log::error(QStringLiteral("Combat: is_done of an unknown slot ") + slot.toString());
        return false;
    }
    return is_done(s);
}

// An empty table also counts as open, so the first pick can arrive before any hero is engaged.
bool Combat::targeting_open() const {
    return !ending_ && phase_ == Phase::Targeting && !is_done(MONSTER);
}

int Combat::get_next_hero(const QVariant& slot) const {
    Slot s;
    // An unknown slot gives the active hero's index, so the turn stays where it is.
    if (slot_of(slot, &s)) return get_next_hero(s);
    core::Global* g = global();
    return g ? g->active_hero : 0;
}

// Goes by the order of the group, not by the order of the rows, and passes over heroes who are not
// in the round. If nobody lacks the slot, the active index comes back.
int Combat::get_next_hero(Slot s) const {
    for (Hero* h : group_heroes())
        if (const RoundEntry* e = entry_of(h); e && !e->has(s)) return h->num;
    core::Global* g = global();
    return g ? g->active_hero : 0;
}

QVariantList Combat::get_round(engine::Node* hero) const {
    const RoundEntry* e = entry_of(qobject_cast<Hero*>(hero));
    if (!e) return {};
    // The values stand in slot order, INDEX to DAMAGE, so a Slot can serve as an index into the
    // list. A hero outside the round gives an empty list.
    return {e->index, node_arg(e->monster), e->roll, e->special, e->damage};
}

bool Combat::hero_is_hit(engine::Node* hero) const {
    // A hero without an entry gets a default CombatResult; the lookup adds nothing to Result.
    return Result.value(qobject_cast<Hero*>(hero)).hero_is_hit;
}

bool Combat::monster_is_hit(engine::Node* hero) const {
    return Result.value(qobject_cast<Hero*>(hero)).monster_is_hit;
}

// Overrides the computed result. It holds until update_Result runs again for this hero or
// begin_round clears the results.
void Combat::set_result(engine::Node* hero, bool hero_hit, bool monster_hit) {
    if (auto* h = qobject_cast<Hero*>(hero)) Result[h] = CombatResult{hero_hit, monster_hit};
}

// ---- Results ----

CombatResult Combat::get_result(const Hero* hero, int face) const {
    const RoundEntry* e = entry_of(hero);
    // Outside the round or without a target there is nothing to compare, so a default result comes
    // back.
    if (!e || !e->monster) return {};
    // Both attack values are read fresh: cards and abilities change them while the die is up.
    const int mav = foe::attack_value(e->monster);
    const int hav = const_cast<Hero*>(hero)->get_attack_value();
    return CombatRules::hit(mav, hav, face);
}

// Stores the accepted face and its result in one step. The nonzero face fills the ROLL slot, but
// closing the phase is left to combat_roll, after the cards have had their say.
void Combat::update_Result(engine::Node* node, engine::Node* d10) {
    auto* hero = qobject_cast<Hero*>(node);
    auto* die = qobject_cast<Dice*>(d10);
    RoundEntry* e = entry_of(hero);
    if (!e || !die) return;
    e->roll = die->die_roll;
    Result[hero] = get_result(hero, die->die_roll);
}

// Each of the three outcome keys gets a call: a hit adds 1 to the hit count and 0 to tie and miss.
// Without a game or its stats nothing is recorded.
void Combat::record_roll(const Hero* hero, const CombatResult& r) {
    core::Global* g = global();
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    scoring::GameStats* record = game ? game->game_stats() : nullptr;
    if (!record) return;
    const QString key = CombatRules::record_key(r);
    for (const char* k : {CombatRules::HIT, CombatRules::TIE, CombatRules::MISS})
        record->add_to_stat(CombatRules::record_path(g->dungeon_level, hero->get_name(), QLatin1String(k)),
                            key == QLatin1String(k) ? 1 : 0);
}

engine::Node* Combat::get_special_ability(engine::Node* node, engine::Node* monster) const {
    auto* hero = qobject_cast<Hero*>(node);
    const RoundEntry* e = entry_of(hero);
    if (!e || !monster) return nullptr;
    int roll = e->roll;
    // Before the roll is accepted the row still says 0, so the face of the die now up is used.
    // With a face of 7 the lookup below is for "Special7".
    if (roll == 0)
        if (auto* die = qobject_cast<Dice*>(hero->get_rolling_d10())) roll = die->die_roll;
    if (roll == 0) return nullptr;
    return foe::round_special(monster, QStringLiteral("Special") + QString::number(roll));
}

// ---- Targeting ----

bool Combat::is_looting() const {
    // True while some monster has no health left but is not yet marked dead; _on_targeted refuses
    // picks during that time.
    for (engine::Node* m : monsters())
        if (foe::health(m) <= 0 && !foe::is_dead(m)) return true;
    return false;
}

bool Combat::lies_here(const engine::Node* monster) const {
    return monster && is_ancestor_of(monster);
}

// Gives the picked monster to the active hero. Picks are ignored once the fight is ending, when no
// row lacks a target, or while a fallen monster is not yet dealt with.
void Combat::_on_targeted(engine::Node* monster) {
    if (ending_ || !targeting_open() || is_looting()) return;
    Hero* hero = active();
    if (!hero) return;
    if (core::Global::SINGLE_COMBAT && !HeroDamage::is_incapacitated(*hero)) {
        // In single combat the table is rebuilt with the active hero alone, so one valid pick
        // completes targeting. An incapacitated hero gets no new row.
        Round.clear();
        engage(hero);
    }
    // Looked up only now, because clearing and engaging above would invalidate an earlier pointer.
    RoundEntry* e = entry_of(hero);
    if (!e || !Monsters.contains(monster) || !lies_here(monster)) return;
    e->monster = monster;
    check_end_of_targeting_phase();
}

// Either closes targeting or passes the turn to the first hero of the group who still has no
// target. The extra-monster count and the stats are brought up to date before finish_phase, so
// that rolling starts from current values.
void Combat::check_end_of_targeting_phase() {
    if (phase_ != Phase::Targeting || phase_signalled_) return;
    if (is_done(MONSTER)) {
        if (!core::Global::SINGLE_COMBAT) refresh_extra_monsters();
        for (engine::Node* m : monsters()) foe::update_stats(m);
        finish_phase();
        return;
    }
    for (Hero* h : group_heroes())
        if (const RoundEntry* e = entry_of(h); e && !e->monster) {
            // The turn is changed only if it really moves to another hero.
            if (h != active()) make_active(h->num);
            return;
        }
}

void Combat::refresh_extra_monsters() {
    const QList<engine::Node*> ms = monsters();
    const int extra = ms.size() > 1 ? CombatRules::extra_monsters(int(ms.size())) : 0;
    for (engine::Node* m : ms) {
        foe::set_extra_monsters(m, extra);
        foe::update_stats(m);
    }
}

void Combat::set_cursors(bool pointing) {
    for (engine::Node* m : monsters()) set_cursor(m, pointing);
}

// Uses the abilities marked "on_Targeting" one at a time, waiting for each. It runs at the start
// of a round and again after a monster's death, and returns at once if targeting is not open.
engine::Task<> Combat::_check_targeting() {
    const QPointer<Combat> self(this);
    if (!targeting_open()) co_return;
    // Guarded before the first wait: an ability's answer may free a monster or another ability.
    std::vector<QPointer<engine::Node>> ms;
    for (engine::Node* m : monsters()) ms.emplace_back(m);
    for (const QPointer<engine::Node>& guard : ms) {
        if (!guard) continue;
        std::vector<QPointer<engine::Node>> icons;
        for (engine::Node* icon : cards_of(guard)) icons.emplace_back(icon);
        for (const QPointer<engine::Node>& icon : icons) {
            // Checked again for each icon: an earlier ability may have freed this monster or this
            // icon.
            if (!guard || !icon || !icon->is_in_group(QStringLiteral("on_Targeting"))) continue;
            const engine::Task<> first = foe::use_targeting(icon);
            co_await engine::try_await(first);
            if (!self || ending_) co_return;
        }
    }
}

// ---- Rolling ----

engine::Task<> Combat::combat_roll(Hero* hero_in) {
    const QPointer<Hero> hero(hero_in);
    RoundEntry* e = entry_of(hero);
    // A hero without a row or a target rolls nothing.
    if (!e || !e->monster) co_return;
    const QPointer<engine::Node> monster(e->monster);
    auto* die = qobject_cast<Dice*>(engine::SceneRegistry::instance(QStringLiteral("Global/GUI/D10")));
    if (!die) {
        engine::Log::error(
            QStringLiteral("Combat: the scene Global/GUI/D10 could not be made; the roll counts as 1"));
        co_return;
    }
    // Kind, target number and monster are set before the die is added as a child, because entering
    // the tree already rolls it.
    die->is_combat_roll = true;
    die->to_make = CombatRules::target(foe::attack_value(monster), hero->get_attack_value());
    die->set_monster(monster);
    monster->add_child(die);  // rolls its first face, free
    die->update_num(0.0);
    // Hidden at first, since the heroes roll at the same time and dice could cover each other; it
    // is shown when its hero is active.
    die->hide();
    die->set_scale(QPointF(DIE_SCALE, DIE_SCALE));
    const QSizeF card = foe::card_size(monster);
    const QSizeF d = die->get_size() * DIE_SCALE;
    // Centred across the card: a card 200 wide and a scaled die 80 wide give x = 60. The spare
    // height is divided by DIE_DOWN, where 2 would mean the middle.
    die->set_position(QPointF((card.width() - d.width()) / 2, (card.height() - d.height()) / DIE_DOWN));
    hero->set_rolling_d10(die);
    HeroChecks::connect_luck(*hero, die);
    hero->update_dice();
    if (hero == active()) die->show();
    const QPointer<Dice> guard(die);
    // Taken before the first wait: the die may be freed while a hint is up, and the wait for
    // acceptance must then not touch it.
    const engine::Event accepted = die->roll_accepted_event();
    // This is the signal that takes a die, an overload of the coroutine it is sent from, which
    // takes a Hero.
    emit combat_roll(die);

    if (guard)
        co_await roll_hint(QStringLiteral("CombatRoll"), die->get_global_rect().topRight(), ROLL_HINT_WIDTH,
                           QStringLiteral("/root/GameBoard/Heroes/Stats/AV"));
    if (ending_) co_return;
    if (guard)
        if (auto* accept = guard->button(QStringLiteral("Accept")))
            co_await roll_hint(QStringLiteral("Die"), accept->get_global_rect().bottomRight(), DIE_HINT_WIDTH,
                               QString());
    if (ending_) co_return;

    // A die freed before it is accepted (its hero died, the fight broke off) ends the roll here.
    const bool ok = co_await engine::try_await(accepted);
    // Nothing has been stored yet, so a roll broken off here leaves the row and the result as they
    // were.
    if (!ok || ending_ || !hero || !guard) co_return;
    update_Result(hero, guard);

    // Held in guarded pointers, as one card's effect may free another. Inventory cards come first,
    // then those skills whose minimum the hero meets.
    std::vector<QPointer<engine::Node>> hooks;
    for (engine::Node* c : cards_of(hero->inventory())) hooks.emplace_back(c);
    for (engine::Node* c : cards_of(hero->skills()))
        if (HeroChecks::skill_check(*hero, c->property("minimum").toInt())) hooks.emplace_back(c);
    for (const QPointer<engine::Node>& c : hooks) {
        auto* l = qobject_cast<loot::Loot*>(c.data());
        if (!l) continue;
        // These effects run after the result is stored and before the damage phase reads it, so
        // they can still change it through set_result.
        const engine::Task<> hook = l->passive_use_on_combat_roll(hero);
        co_await engine::try_await(hook);
        if (ending_ || !hero) co_return;
    }
    // Once per accepted roll, with the result the cards left.
    if (entry_of(hero)) record_roll(hero, Result.value(hero));

    if (guard) guard->release();
    // Cleared only if the hero still holds this die; a different one put in its place meanwhile is
    // kept.
    if (hero->get_rolling_d10() == guard.data()) hero->set_rolling_d10(nullptr);
    // The phase may have closed while this roll was finishing, for instance because the monster
    // died. A late roll must not close a later phase or move its turn.
    if (phase_ != Phase::Rolling) co_return;
    if (is_done(ROLL))
        finish_phase();
    else
        make_active(get_next_hero(ROLL));
}

// Shows a hint and waits until its popup leaves the tree; with no text it returns at once. The
// strings are taken by value because the coroutine outlives the caller's temporaries.
engine::Task<> Combat::roll_hint(QString key, QPointF at, double max_width, QString glow_box) {
    core::Global* g = global();
    const QString text = g ? g->do_hint(key) : QString();
    if (text.isEmpty()) co_return;
    const QPointer<engine::Node> box(glow_box.isEmpty() ? nullptr : get_node_or_null(glow_box));
    if (box && box->has_method("set_glow")) box->call("set_glow", {true});
    auto* popup = new core::ScrollPopup;
    popup->set_text(text, max_width);
    popup->popup_exclusive = true;
    g->add_child(popup);
    popup->set_global_position(at);
    co_await engine::try_await(engine::signal(popup, &engine::Node::tree_exiting));
    // The box is guarded and tested again, since it may have gone while the popup was open.
    if (box && box->has_method("set_glow")) box->call("set_glow", {false});
}

void Combat::_update_active_hero(int h) {
    core::Global* g = global();
    if (!g || h < 0 || h >= g->Heroes.size()) return;
    auto* hero = qobject_cast<Hero*>(g->Heroes.at(h).data());
    // Heroes who are not in this fight leave the dice as they stand.
    if (!hero || hero->get_fighting() != this) return;
    if (auto* die = qobject_cast<Dice*>(hero->get_rolling_d10());
        die && die->is_combat_roll && !die->is_released())
        die->show();
    // Only the active hero's die stands on the cards.
    for (const RoundEntry& e : Round)
        if (e.hero && e.hero != hero)
            if (auto* other = qobject_cast<Dice*>(e.hero->get_rolling_d10()); other && other->is_combat_roll)
                other->hide();
}

// ---- Specials ----

engine::Task<> Combat::monster_special_ability(Hero* hero_in) {
    // One hero's step in the specials phase: the monster it targets uses the ability that matches
    // the hero's roll, if there is one.
    const QPointer<Hero> hero(hero_in);
    RoundEntry* e = entry_of(hero);
    if (!e) co_return;
    const QPointer<engine::Node> monster(e->monster);
    if (engine::Node* icon = get_special_ability(hero, monster)) {
        engine::Log::print(foe::title(monster) + QStringLiteral(" used ") +
                           icon->property("use_method").toString());
        const engine::Task<> ability = foe::use_ability(icon, hero);
        co_await engine::try_await(ability);
        if (ending_ || !hero) co_return;
    } else {
        // Even without an ability the step waits a frame, so the slot is not filled while
        // run_round is still starting the other heroes' steps.
        co_await engine::next_frame();
        if (ending_ || !hero) co_return;
    }
    // Looked up again: the ability may have removed rows, which invalidates the earlier pointer,
    // or taken this hero out of the round.
    if (RoundEntry* after = entry_of(hero)) after->special = true;
    if (phase_ != Phase::Specials) co_return;
    if (is_done(SPECIAL))
        finish_phase();
    else
        make_active(get_next_hero(SPECIAL));
}

// ---- Damage ----

engine::Task<> Combat::take_damage(Hero* hero_in) {
    const QPointer<Hero> hero(hero_in);
    RoundEntry* e = entry_of(hero);
    if (!e) co_return;
    const QPointer<engine::Node> monster(e->monster);
    // Both flags may be set in one result. The monster's blow comes first, and the hero strikes
    // back only if still alive and in the round.
    const CombatResult r = Result.value(hero);
    if (r.hero_is_hit && monster) {
        // Membership of the "Unblockable" group is what denies the hero a block.
        const bool blockable = !monster->is_in_group(QStringLiteral("Unblockable"));
        const engine::Task<> hurt =
            hero->take_damage(foe::damage(monster), node_arg(monster), foe::attack_anim(monster), blockable);
        co_await engine::try_await(hurt);
        if (ending_ || !hero) co_return;
    }
    // A fresh look: the blow may have killed the hero, or a card may have moved it out.
    if (entry_of(hero) && Result.value(hero).monster_is_hit && monster && hero->is_alive()) {
        const engine::Task<> strike = foe::hero_attack(hero, monster);
        co_await engine::try_await(strike);
        if (ending_ || !hero) co_return;
        int dmg = hero->get_weapon_damage() + hero->get_stack_value(QStringLiteral("dmg_mods"));
        // Negative modifiers cannot heal a monster: weapon 2 with -3 gives -1, which becomes 0.
        // The strike is still played, but no wound is dealt.
        dmg = std::max(dmg, 0);
        if (dmg > 0 && monster) {
            const engine::Task<> wound = foe::take_damage(monster, dmg);
            co_await engine::try_await(wound);
            if (ending_ || !hero) co_return;
        }
    }
    if (RoundEntry* after = entry_of(hero)) after->damage = true;
    if (phase_ != Phase::Damage) co_return;
    if (is_done(DAMAGE)) {
        finish_phase();
    } else {
        // Waits a frame before passing the turn, so the fight may have ended by then and is
        // checked again.
        co_await engine::next_frame();
        if (ending_) co_return;
        make_active(get_next_hero(DAMAGE));
    }
}

// ---- Loot and deaths ----

engine::Task<> Combat::check_for_loot() {
    const QPointer<Combat> self(this);
    if (group_heroes().isEmpty()) {
        co_await engine::next_frame();
        co_return;
    }
    // Two passes over the same list: the first starts the deaths of fallen monsters, the second
    // waits for those still dying, including ones that began before this phase.
    std::vector<QPointer<engine::Node>> ms;
    for (engine::Node* m : monsters()) ms.emplace_back(m);
    for (const QPointer<engine::Node>& m : ms) {
        // A monster already dying is skipped so that its death is not started twice; the second
        // pass waits for it.
        if (!m || foe::health(m) > 0 || foe::is_dead(m) || foe::is_dying(m)) continue;
        QList<Hero*> credited;
        // Heroes who still have a row with this monster share the credit: two heroes on one target
        // are both listed.
        for (const RoundEntry& e : Round)
            if (e.hero && e.monster == m) credited.append(e.hero);
        foe::credit(m, credited);
        const engine::Task<> death = foe::monster_death(m);
        co_await engine::try_await(death);
        if (!self || ending_) co_return;
    }
    for (const QPointer<engine::Node>& m : ms) {
        if (m && foe::is_dying(m)) {
            const engine::Task<> dead = foe::death_done(m);
            co_await engine::try_await(dead);
        } else {
            // A survivor or a monster already freed costs one frame, so the loop yields for each
            // entry.
            co_await engine::next_frame();
        }
        if (!self || ending_) co_return;
    }
}

void Combat::on_monster_damage(engine::Node* monster) {
    if (ending_ || !monster || foe::health(monster) > 0 || foe::is_dying(monster) || foe::is_dead(monster))
        return;
    bool targeted = false;
    for (const RoundEntry& e : Round)
        if (e.monster == monster) targeted = true;
    // A monster that heroes have targeted stays until check_for_loot, so that the remaining steps
    // of the round still find it. One that nobody targeted, or any that falls while targeting is
    // open, dies at once.
    if (!targeted || targeting_open()) foe::monster_death(monster);
}

// Takes every hero who targeted this monster out of the round and returns them, so the caller
// knows whom it has freed. They are collected first, because leave_round erases from the table
// being walked.
QVariantList Combat::release_targeting(engine::Node* monster) {
    QVariantList out;
    std::vector<QPointer<Hero>> freed;
    for (const RoundEntry& e : Round)
        if (e.monster == monster && e.hero) freed.emplace_back(e.hero);
    for (const QPointer<Hero>& h : freed) {
        leave_round(h);
        out.append(node_arg(h));
    }
    // Checked once after the rows are gone, not after each, so the phase cannot close halfway
    // through.
    if (!freed.empty()) check_phase_done();
    return out;
}

void Combat::_on_monster_is_dead(engine::Node* monster) {
    if (!Monsters.contains(monster)) return;
    std::vector<QPointer<Hero>> freed;
    for (const RoundEntry& e : Round)
        if (e.monster == monster) freed.emplace_back(e.hero);
    for (const QPointer<Hero>& h : freed) {
        if (!h) continue;
        // The row goes before the die is accepted: the waiting combat_roll then wakes, finds no
        // row, stores and records nothing, and releases its die.
        leave_round(h);
        if (auto* die = qobject_cast<Dice*>(h->get_rolling_d10()); die && die->is_combat_roll)
            die->_on_Accept_pressed();
    }
    // The dead monster leaves the list before the others are counted, so it does not add to their
    // extra-monster value.
    Monsters.removeAll(monster);
    Monsters.removeAll(nullptr);
    // The count is corrected here only while targeting is open; a death later in the round leaves
    // the others' values alone.
    const bool targeting = phase_ == Phase::Targeting && !phase_signalled_;
    if (targeting) {
        const QList<engine::Node*> ms = monsters();
        for (engine::Node* m : ms) {
            foe::set_extra_monsters(m, ms.size() > 1 ? CombatRules::extra_monsters(int(ms.size())) : 0);
            foe::update_stats(m);
        }
    }
    if (monsters().isEmpty()) {
        // The phase is closed directly: an empty table never counts as done for targeting, so
        // check_phase_done would leave the round waiting.
        Round.clear();
        finish_phase();
        return;
    }
    place_monsters();
    check_phase_done();
    // Not awaited. In any phase but open targeting it returns immediately.
    _check_targeting();
}

void Combat::_on_hero_is_dead(engine::Node* node) {
    auto* hero = qobject_cast<Hero*>(node);
    if (!hero) return;
    // The row is removed even when the fight is ending; what follows is skipped then, as
    // end_combat has already woken the round.
    leave_round(hero);
    if (ending_) return;
    // With nobody left to pick a target, targeting could not finish by itself, so the phase is
    // closed here.
    if (group_heroes().isEmpty()) {
        Round.clear();
        finish_phase();
        return;
    }
    check_phase_done();
}

// ---- Laying out ----

engine::Task<> Combat::place_monsters() {
    // Layouts run one after the other: a death during the entries lays out again only once the
    // cards are where the last layout put them.
    layout_ = lay_out(layout_);
    // The task lets a caller wait until this layout, and any it queued behind, is through.
    return layout_;
}

engine::Task<> Combat::lay_out(engine::Task<> before) {
    const QPointer<Combat> self(this);
    // layout_ may hold no running task, as at the first layout; then this one starts at once.
    if (before.is_pending()) {
        co_await engine::try_await(before);
        if (!self) co_return;
    }
    // Guarded: a monster may be slain (and freed) while the entries wait between cards.
    QList<QPointer<engine::Node>> ms;
    for (engine::Node* m : monsters()) ms.append(m);
    if (ms.isEmpty()) co_return;
    engine::Node* boss = ms.first()->is_in_group(QLatin1String(BOSS_GROUP)) ? ms.first().data() : nullptr;
    // The battleground picture is shown only in fights without a boss.
    battleground_->set_visible(boss == nullptr);
    if (boss) {
        ms.removeFirst();
        if (auto* b = qobject_cast<engine::CanvasItem*>(boss)) {
            b->set_visible(true);
            b->set_scale(QPointF(1, 1));
        }
        // A boss can be targeted only when it stands alone; while other monsters remain, its
        // signal is unhooked and its card is on no collision layer.
        if (ms.isEmpty()) {
            engine::hookup(boss, "targeted", this, "_on_targeted");
            set_cursor(boss, true);
            add_layer(boss, core::UseBit::Monster);
        } else {
            engine::unhookup(boss, "targeted", this, "_on_targeted");
            set_cursor(boss, false);
            set_layer(boss, 0);
        }
    }
    const int n = int(ms.size());
    if (n == 0) co_return;
    // The first card's size is used for the whole layout.
    const QSizeF card = foe::card_size(ms.first().data());
    const std::vector<CombatRules::Slot> places =
        CombatRules::layout(background_->get_size(), card, n, CARD_GAP);
    // Turns places inside background_ into positions under monster_pos_. With the background at
    // (60, 70) and monster_pos_ at (0, 0), the place (10, 0) becomes (70, 70).
    const QPointF origin = background_->get_position() - monster_pos_->get_position();
    std::vector<engine::Task<>> steps;
    // From the last to the first, so that the first monster enters last.
    for (int m = n - 1; m >= 0; --m) {
        auto* c = qobject_cast<core::Card*>(ms.at(m).data());
        // A monster freed during an earlier wait is skipped; its place stays empty until the next
        // layout.
        if (!c) continue;
        c->set_visible(true);
        const QPointF pos = origin + places[size_t(m)].pos;
        const QPointF scale(places[size_t(m)].scale, places[size_t(m)].scale);
        // A card already on the table slides to its new place; a new one makes its entrance
        // through draw_card.
        if (placed_.contains(c)) {
            steps.push_back(c->place_card(pos, scale, false, PLACE_SECONDS));
            continue;
        }
        // Laid out once and for all here; a card's position says nothing about it.
        placed_.append(c);
        steps.push_back(foe::draw_card(c, pos, scale));
        // There is no gap after the last card: three new monsters enter as 2, 1, 0 with two gaps
        // between them.
        if (m != 0) {
            co_await engine::wait(ENTRY_GAP);
            if (!self) co_return;
        }
    }
    // The movements are already under way; this only holds the layout open until they are over, so
    // the next one does not start too early.
    for (const engine::Task<>& t : steps) {
        co_await engine::try_await(t);
        if (!self) co_return;
    }
}

// Marks a card as already on the table, so that the next layout slides it into place and gives it
// no entrance.
void Combat::take_as_placed(engine::Node* card) {
    if (card && !placed_.contains(card)) placed_.append(card);
}

}  // namespace heroes
