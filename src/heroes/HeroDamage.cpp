/*
 * Carries a blow on a hero from the damage token, through the health loss, to the hero's death and
 * the party's defeat. take_damage builds the token, lets the group's cards act on it, waits for
 * acceptance, offers death_save when the amount would kill, and only then lowers health through
 * Hero::modify_stat. The token stays registered on the hero while it is pending; awaken and
 * untangle read that and refuse to start a check meanwhile, and when their own check fails they
 * feed damage back into take_damage. Most steps are coroutines, so nodes that may go during a wait
 * are held in QPointer and tested again after it.
 */
#include "heroes/HeroDamage.h"

#include <QPointer>
#include <algorithm>

#include "core/Card.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/LootDeck.h"
#include "core/ScrollPopup.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/Light2D.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "engine/Storage.h"
#include "engine/Tween.h"
#include "heroes/Animated.h"
#include "heroes/DamageToken.h"
#include "heroes/Hero.h"
#include "heroes/HeroAttack.h"
#include "heroes/HeroChecks.h"
#include "heroes/HeroInventory.h"
#include "heroes/HitEffect.h"
#include "loot/Loot.h"
#include "scoring/GameScore.h"
#include "scoring/GameStats.h"

namespace heroes {

namespace {

// The cast decides the stored type: fromValue deduces it from its argument, so the variant holds a
// QObject* and not an engine::Node*.
QVariant node_arg(engine::Node* n) {
    return QVariant::fromValue(static_cast<QObject*>(n));
}

QString sound_path(const QString& name) {
    return engine::Storage::generated_dir() + QStringLiteral("/sound/") + name;
}

// Gives null for a path with neither a registered class nor a description, so each caller picks
// its own fallback: take_damage and hero_hurt build a plain object, defeat goes on without a
// screen.
engine::Node* instance_if_known(const QString& path) {
    if (!engine::SceneRegistry::class_of_path(path) &&
        !engine::SceneRegistry::load_description(path).description)
        return nullptr;
    return engine::SceneRegistry::instance(path);
}

// A hero without a figure yields the origin (0, 0), so callers need no null test.
QPointF figure_position(const Hero& hero) {
    const engine::CanvasItem* fig = hero.anim_pos();
    return fig ? fig->get_global_position() : QPointF();
}

// Reads the control's scale, so the scale must be set first. A control of 200 by 100 at scale
// 0.715 is moved 71.5 left and 35.75 up from `pos`.
void centre_on(engine::Control* c, QPointF pos) {
    const QPointF s = c->get_scale();
    c->set_global_position(pos -
                           QPointF(c->get_size().width() * s.x() / 2, c->get_size().height() * s.y() / 2));
}

// The player is either the figure node itself or the first of its direct children that is one;
// deeper nodes are not searched. Callers must cope with null.
engine::AnimationPlayer* figure_player(const Hero& hero) {
    engine::Node* figure = hero.get_node_or_null(QStringLiteral("AnimPos/Offset/Rendered/Viewport/Animated"));
    if (!figure) return nullptr;
    if (auto* p = qobject_cast<engine::AnimationPlayer*>(figure)) return p;
    for (engine::Node* c : figure->get_children())
        if (auto* p = qobject_cast<engine::AnimationPlayer*>(c)) return p;
    return nullptr;
}

// Returns a copy of the child list, which lets callers reorder or reparent cards while they loop
// over it. A null holder gives an empty list. The pointers are plain ones and do not tell when a
// card is freed.
QList<engine::Node*> cards_of(engine::Node* holder) {
    QList<engine::Node*> out;
    if (holder)
        for (engine::Node* c : holder->get_children()) out.append(c);
    return out;
}

// The holder's inventory cards that act for `hero`: its own, or those shared with the whole group.
QList<engine::Node*> group_cards_for(const Hero& hero) {
    // The hero's own cards come in only through heroes_in_group listing the hero itself. With A
    // and B in one group, a call for A gives all of A's cards and just the "allHeroes" ones of B.
    QList<engine::Node*> out;
    for (Hero* holder : hero.heroes_in_group())
        for (engine::Node* c : cards_of(holder->inventory()))
            if (holder == &hero || c->is_in_group(QStringLiteral("allHeroes"))) out.append(c);
    return out;
}

// Climbs two levels, from card to inventory to hero, and gives null when a level is missing or the
// grandparent is no Hero.
Hero* holder_hero(engine::Node* card) {
    engine::Node* inv = card ? card->get_parent() : nullptr;
    return inv ? qobject_cast<Hero*>(inv->get_parent()) : nullptr;
}

// Waits until a player has played `name` to its end or moved on to another animation: a blow that
// an attack animation replaces must not hang the hurt reaction.
engine::Task<> finish_or_change(Hero& owner, engine::AnimationPlayer* player, QString name, QString who) {
    Q_UNUSED(owner);
    if (!player || !player->is_playing()) co_return;
    // Another animation is already running, so the wanted one is over or was replaced and there is
    // nothing to wait for. `who` is a message whose %1 takes the name of the running animation; an
    // empty one keeps the log quiet.
    if (player->get_current_animation() != name) {
        if (!who.isEmpty()) engine::Log::print(who.arg(player->get_current_animation()));
        co_return;
    }
    // Another play, a stop or the player leaving the tree ends the wait as well as the end.
    const engine::Event over = player->ended_event();
    const bool ended = co_await engine::try_await(over);
    Q_UNUSED(ended);
}

void play_sfx(core::Global* g, engine::AudioPlayer* p) {
    if (!p || !p->is_inside_tree()) return;
    if (g)
        g->sfx_request(p);
    else
        p->play();
}

}  // namespace

// ---- Tables ----

int HeroDamage::death_penalty(int dungeon_level, bool campaign) {
    // Without a campaign, level 1 costs 100 * (1 - 3) = -200 and level 3 or deeper costs nothing;
    // in a campaign level 1 costs -400 and the penalty ends at level 5. The min keeps deep levels
    // from turning into a reward.
    return std::min(0, 100 * (dungeon_level - (campaign ? 5 : 3)));
}

// The pair is (sound, animations). Latency 0.25 gives {0, 0.15}: the sound is heard at 0.25, which
// is 0.1 after the animations. Latency 0.04 gives {0.06, 0}: heard at 0.1 again. At least one of
// the two is always 0, and hero_hurt relies on that.
std::pair<double, double> HeroDamage::hurt_timing(double latency) {
    if (latency > 0.1) return {0.0, latency - 0.1};
    return {0.1 - latency, 0.0};
}

// The test must stay the same as the one in hurt_sound: this count bounds the number that
// hurt_sound puts into the file name, so a mismatch would ask for a sound outside the chosen set.
int HeroDamage::hurt_sound_count(const QString& gender) {
    return gender == QLatin1String("Male") ? MALE_HURT_SOUNDS : OTHER_HURT_SOUNDS;
}

// Paired with death_sound in the same way as the hurt count with hurt_sound.
int HeroDamage::death_sound_count(const QString& gender) {
    return gender == QLatin1String("female") ? FEMALE_DEATH_SOUNDS : OTHER_DEATH_SOUNDS;
}

// The sets are kept under two names: a gender without a set of its own borrows the one whose
// count it shares.
QString HeroDamage::hurt_sound(const QString& gender, int n) {
    // hurt_sound("Male", 7) gives "male_hit7.wav"; hero_hurt numbers the files from 1.
    const QString set = gender == QLatin1String("Male") ? QStringLiteral("male") : QStringLiteral("female");
    return QStringLiteral("%1_hit%2.wav").arg(set).arg(n);
}

QString HeroDamage::death_sound(const QString& gender, int n) {
    const QString set = gender == QLatin1String("female") ? QStringLiteral("female") : QStringLiteral("male");
    return QStringLiteral("%1_death%2.wav").arg(set).arg(n);
}

bool HeroDamage::is_incapacitated(const Hero& hero) {
    // The snare is either a plain flag or a map describing the check that breaks it. The type is
    // tested first because a QVariantMap does not convert to bool and toBool would give false;
    // even an empty map counts as ensnared.
    const QVariant& snare = hero.is_ensnared;
    const bool ensnared = snare.typeId() == QMetaType::QVariantMap ? true : snare.toBool();
    return ensnared || hero.is_asleep;
}

bool HeroDamage::is_wounded(const Hero& hero) {
    // Exactly half counts as wounded: with vitality 8, health 4 is wounded and 5 is not.
    return hero.health <= hero.vitality / 2;
}

// ---- Taking damage ----

engine::Task<> HeroDamage::take_damage(Hero& hero, int amt, QVariant is_attack, QString hurt_anim,
                                       bool blockable) {
    // A negative amount becomes 0 but still runs through the token and the card hooks below. The
    // statistic records the amount as dealt, before any card lessens it.
    amt = std::max(amt, 0);
    core::Global* g = hero.global();
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    if (scoring::GameStats* stats = game ? game->game_stats() : nullptr)
        stats->add_to_stat({QStringLiteral("level"), g->dungeon_level, QStringLiteral("heroes"),
                            hero.get_name(), QStringLiteral("damage")},
                           amt);

    // Held weakly: a card used during the wait (a teleport) may end the fight and free the monster.
    QPointer<engine::Node> monster = is_attack.value<engine::Node*>();
    // The bool is recognised by its type, so a null node or a number passed as `is_attack` does
    // not count as an attack.
    bool attack = monster || (is_attack.typeId() == QMetaType::Bool && is_attack.toBool());
    for (engine::Node* card : group_cards_for(hero)) {
        auto* l = qobject_cast<loot::Loot*>(card);
        // One card answering true turns the whole damage into a blockable attack. This has to be
        // settled before the token is built, since it picks the token's scene, name and groups,
        // and later the cards that death_save offers.
        if (l && l->passive_use_on_lose_health(holder_hero(card))) {
            blockable = true;
            attack = true;
        }
    }

    DamageTokenBase* token = nullptr;
    const QString path =
        blockable ? QStringLiteral("Global/GUI/Damage") : QStringLiteral("Global/GUI/Damage2");
    token = qobject_cast<DamageTokenBase*>(instance_if_known(path));
    if (!token) {
        engine::Log::error(QStringLiteral("%1: no damage token scene; a plain one stands in").arg(path));
        token = blockable ? static_cast<DamageTokenBase*>(new DamageToken) : new UnblockableToken;
    }
    // Name, groups and monster are in place before the token enters the tree and before any card
    // hook receives it.
    token->set_name(blockable ? QStringLiteral("Damage") : QStringLiteral("Damage2"));
    if (!blockable) token->add_to_group(QStringLiteral("unblockable"));
    if (attack) token->add_to_group(QStringLiteral("attack"));
    if (monster) token->set_monster(monster);
    hero.add_child(token);
    // Scale comes before centring because centre_on reads it, and both follow add_child because
    // the position is a global one.
    token->set_scale(QPointF(TOKEN_SCALE, TOKEN_SCALE));
    centre_on(token, figure_position(hero));
    // Taken before anything can accept it: a zero amount accepts at once.
    const engine::Event accepted = token->accepted_event();
    token->set_damage(amt);
    // From here until the field is cleared, awaken and untangle return at once for this hero, and
    // release_pending can find the token if the hero dies.
    hero.set_taking_damage(token);
    if (!hero.is_active_hero()) token->hide();

    // Two passes: the hero's own cards all get the "pre" hook before any card of the group gets
    // the main one. A hook may free the token, so the guard is tested again before each call.
    const QPointer<DamageTokenBase> guard(token);
    for (engine::Node* card : cards_of(hero.inventory()))
        if (auto* l = qobject_cast<loot::Loot*>(card); l && guard)
            l->pre_passive_use_on_take_damage(&hero, token);
    for (engine::Node* card : group_cards_for(hero))
        if (auto* l = qobject_cast<loot::Loot*>(card); l && guard)
            l->passive_use_on_take_damage(holder_hero(card), token);

    // With nothing left to lose, no signal, hint or wait for the player is needed. One frame
    // passes instead, and the test of `accepted` below then relies on the token having accepted
    // itself.
    if (guard && guard->get_amount() != 0) {
        emit hero.taking_damage_started(token);
        const QString key = blockable ? QStringLiteral("Damage") : QStringLiteral("Unblockable");
        const QString text = g ? g->do_hint(key) : QString();
        // An empty text means no hint is to be shown. Without a global the text is empty too, so
        // `g` is not null in this block.
        if (!text.isEmpty()) {
            auto* popup = new core::ScrollPopup;
            popup->set_text(text, HINT_WIDTH);
            popup->popup_exclusive = true;
            g->add_child(popup);
            popup->set_global_position(token->get_global_position() - QPointF(HINT_LEFT, 0));
            co_await engine::try_await(engine::signal(popup, &engine::Node::tree_exiting));
        }
        // The outcome is not read here; the guard and the token's `accepted` flag below decide
        // whether the damage stands.
        const bool ok = co_await engine::try_await(accepted);
        Q_UNUSED(ok);
    } else {
        co_await engine::next_frame();
    }
    // A token taken away before it was accepted (the hero died meanwhile): the damage is void.
    if (!guard || !guard->accepted) {
        // The field is cleared only if it still names this token, so a newer one set meanwhile
        // keeps its place.
        if (hero.get_taking_damage() == guard.data()) hero.set_taking_damage(nullptr);
        co_return;
    }

    // Compared after acceptance, when cards have had their effect. At health 3 an amount of 3 is
    // lethal and 2 is not; the first test leaves out a zero amount on a hero already at 0 health.
    if (guard->get_amount() > 0 && guard->get_amount() >= hero.health)
        co_await death_save(hero, guard, attack, blockable);
    // The amount is read again because cards used during the death save may have lowered it; a
    // token freed during that wait counts as no damage.
    hero.set_taking_damage(nullptr);
    const int taken = guard ? guard->get_amount() : 0;

    // The monster strikes even when the damage was brought down to 0. Its own animation replaces
    // only the default "Impact", so a name chosen by the caller is kept, and the health loss
    // follows the strike by `attack_delay` seconds.
    if (monster && !monster->property("is_dying").toBool()) {
        if (monster->has_method("monster_attack")) monster->call("monster_attack");
        const QString own = monster->property("attack_anim").toString();
        if (hurt_anim == QLatin1String("Impact") && !own.isEmpty()) hurt_anim = own;
        const double delay = monster->property("attack_delay").toDouble();
        if (delay > 0) co_await engine::wait(delay);
    }
    // The token is freed only after this wait, which covers the hurt reaction and any death.
    if (taken > 0) co_await hero.modify_stat(QStringLiteral("health"), -taken, hurt_anim);
    if (guard) guard->queue_free();
}

QList<engine::Node*> HeroDamage::death_save_cards(const Hero& hero, bool is_attack, bool blockable) {
    static const QStringList always{QStringLiteral("Hunk of Cheese"), QStringLiteral("Loaf of Bread"),
                                    QStringLiteral("Meaty Rib"),      QStringLiteral("Garlic"),
                                    QStringLiteral("Healing Scroll"), QStringLiteral("Potion of Healing"),
                                    QStringLiteral("Teleport Scroll")};
    static const QStringList shields{QStringLiteral("Shield Scroll"), QStringLiteral("Gauntlet of Power")};
    QList<engine::Node*> offered;
    auto consider = [&](engine::Node* card) {
        const QString title = card->property("title").toString();
        // The always-list helps against anything; armour and the shield titles need blockable
        // damage; henchmen and "Hand of God" need a blockable attack. For a blockable trap the
        // hero is offered Garlic and armour but no henchman; for unblockable damage just the
        // Garlic.
        const bool yes =
            (blockable && card->is_in_group(QStringLiteral("Armor"))) || always.contains(title) ||
            (blockable && shields.contains(title)) ||
            (blockable && is_attack &&
             (card->is_in_group(QStringLiteral("Henchmen")) || title == QLatin1String("Hand of God")));
        if (yes) offered.append(card);
    };
    for (engine::Node* c : cards_of(hero.inventory())) consider(c);
    // Skills, unlike inventory cards, count only if the hero's primary ability reaches their
    // minimum.
    for (engine::Node* c : cards_of(hero.skills()))
        if (HeroChecks::skill_check(hero, c->property("minimum").toInt())) consider(c);
    return offered;
}

engine::Task<> HeroDamage::death_save(Hero& hero, DamageTokenBase* token, bool is_attack, bool blockable) {
    // Leaving here, or below when no card could help, lets the first acceptance stand: the caller
    // goes on and applies the amount without asking the player twice.
    if (!token || is_incapacitated(hero)) co_return;
    const QList<engine::Node*> offered = death_save_cards(hero, is_attack, blockable);
    if (offered.isEmpty()) co_return;
    for (engine::Node* card : offered) {
        // Moves the card to the end of its holder, keeping the offered cards in their order:
        // children A, B, C with A and C offered become B, A, C.
        if (engine::Node* p = card->get_parent()) p->move_child(card, int(p->get_children().size()) - 1);
        if (auto* c = qobject_cast<core::Card*>(card)) c->highlight_card();
    }
    auto* warning = new engine::AudioPlayer;
    warning->set_name(QStringLiteral("DeathSaveWarning"));
    warning->set_bus(QStringLiteral("SFX"));
    warning->set_stream(sound_path(QLatin1String(WARNING_SOUND)));
    hero.add_child(warning);
    play_sfx(hero.global(), warning);
    const QPointer<engine::AudioPlayer> sound(warning);

    const QPointer<DamageTokenBase> guard(token);
    // The token has already been accepted once. It is rearmed before the event is taken, so that
    // the wait is for the second acceptance and not the first.
    token->rearm();
    const engine::Event again = token->accepted_event();
    const bool ok = co_await engine::try_await(again);
    Q_UNUSED(ok);
    // Walks the holders afresh and not `offered`, because a card in that list may have been used
    // up and freed during the wait.
    for (engine::Node* holder : {hero.inventory(), hero.skills()})
        for (engine::Node* c : cards_of(holder))
            if (auto* card = qobject_cast<core::Card*>(c)) card->unhighlight_card();
    if (sound) sound->queue_free();
}

// ---- The hurt reaction ----

engine::Task<> HeroDamage::hero_hurt(Hero& hero, QString hurt_anim) {
    // Starts the cry, the figure's animation and the hit effect at the offsets from hurt_timing,
    // then waits for them one after another; the reaction is complete when all three are over or
    // gone.
    core::Global* g = hero.global();
    const int n = 1 + int(engine::Random::cosmetic().range(0, hurt_sound_count(hero.gender) - 1));
    auto* sound = new engine::AudioPlayer;
    sound->set_name(QStringLiteral("HurtSound"));
    sound->set_bus(QStringLiteral("SFX"));
    sound->set_stream(sound_path(hurt_sound(hero.gender, n)));
    hero.add_child(sound);
    const QPointer<engine::AudioPlayer> sound_guard(sound);

    engine::AnimationPlayer* figure = figure_player(hero);
    QString anim;
    // Being wounded takes precedence over fighting. "IdleDamage" is chosen only if the figure has
    // it; the other names are not checked here, hence the has_animation test before play.
    if (is_wounded(hero))
        anim = QStringLiteral("WoundedDamage");
    else if (hero.get_fighting())
        anim = QStringLiteral("CombatDamage");
    else if (figure && figure->has_animation(QStringLiteral("IdleDamage")))
        anim = QStringLiteral("IdleDamage");
    else
        anim = QStringLiteral("CombatDamage");
    const QPointer<engine::AnimationPlayer> fig_guard(figure);

    auto* effect = qobject_cast<HitEffect*>(instance_if_known(QStringLiteral("Global/GUI/Attack")));
    if (!effect) effect = new HitEffect;
    hero.add_child(effect);
    effect->set_scale(QPointF(TOKEN_SCALE, TOKEN_SCALE));
    effect->set_global_position(figure_position(hero));
    const QPointer<HitEffect> fx(effect);
    // An effect that lacks the requested animation plays "Impact". The name actually played is
    // kept, because finish_or_change compares it with the running one.
    const QString fx_anim = effect->player()->has_animation(hurt_anim) ? hurt_anim : QStringLiteral("Impact");

    // Without a global the latency is taken as 0.1, which makes both offsets 0 and starts
    // everything together. As one offset is always 0, the two waits below never add up.
    const auto [sound_at, anim_at] = hurt_timing(g ? g->AUDIO_LATENCY : 0.1);
    if (sound_at <= 0) play_sfx(g, sound);
    if (anim_at > 0) co_await engine::wait(anim_at);
    if (fig_guard && fig_guard->has_animation(anim)) fig_guard->play(anim);
    if (fx) fx->player()->play(fx_anim);
    if (sound_at > 0) {
        co_await engine::wait(sound_at);
        if (sound_guard) play_sfx(g, sound_guard);
    }
    if (sound_guard && sound_guard->is_playing()) {
        // Taken once the sound plays: an earlier event is the one of no play at all. Its end in
        // any form counts, so a hero moved off the board mid-cry does not keep the step waiting.
        const engine::Event sound_done = sound_guard->ended_event();
        const bool ended = co_await engine::try_await(sound_done);
        Q_UNUSED(ended);
    }
    if (sound_guard) sound_guard->queue_free();
    const bool debug = g && g->DEBUG;
    // Outside debug mode both notes stay empty, which silences finish_or_change. The %1 is left in
    // place for it to fill.
    const QString fig_note =
        debug ? hero.title + QStringLiteral(" playing %1 while taking damage") : QString();
    const QString fx_note = debug ? QStringLiteral("Monster attack effect playing %1 animation") : QString();
    co_await finish_or_change(hero, fig_guard, anim, fig_note);
    if (fx) co_await finish_or_change(hero, fx->player(), fx_anim, fx_note);
    if (fx) fx->queue_free();
}

// ---- Death ----

void HeroDamage::release_pending(Hero& hero) {
    // Everything the hero left pending goes once, and the fields that named it are cleared first,
    // so nothing that is woken by the freeing finds a dangling field.
    QList<QPointer<engine::Node>> pending{hero.get_rolling_d10(), hero.get_rolling_d6(),
                                          hero.get_taking_damage(), hero.get_losing_loot()};
    hero.set_rolling_d10(nullptr);
    hero.set_rolling_d6(nullptr);
    hero.set_taking_damage(nullptr);
    hero.set_losing_loot(nullptr);
    // Held weakly because one of these nodes may take another with it; a node already queued is
    // not queued twice.
    for (const QPointer<engine::Node>& n : pending)
        if (n && !n->is_queued_for_deletion()) n->queue_free();
}

engine::Task<> HeroDamage::on_hero_death(Hero& hero) {
    // The hero may be freed during the waits below, so `self` is tested before `hero` is used
    // again after the sound delay and after the figure's animations.
    const QPointer<Hero> self(&hero);
    for (engine::Node* card : cards_of(hero.skills())) {
        if (!HeroChecks::skill_check(hero, card->property("minimum").toInt())) continue;
        // Loot cards are called directly, others by method name if they have it; a card with
        // neither is skipped. The first skill that leaves health above 0 ends the death, so later
        // skills are not called.
        auto* l = qobject_cast<loot::Loot*>(card);
        if (l)
            l->passive_use_on_hero_death(&hero);
        else if (card->has_method("passive_use_on_hero_death"))
            card->call("passive_use_on_hero_death", {node_arg(&hero)});
        else
            continue;
        // A skill that averts death gives the health back; one that does nothing is passed over.
        if (hero.health > 0) {
            co_await engine::next_frame();
            co_return;
        }
    }

    core::Global* g = hero.global();
    // Uses the hero's own "DeathSound" node; a hero without one dies silently.
    if (auto* ds = qobject_cast<engine::AudioPlayer*>(hero.get_node_or_null(QStringLiteral("DeathSound")))) {
        const int n = 1 + int(engine::Random::cosmetic().range(0, death_sound_count(hero.gender) - 1));
        ds->set_stream(sound_path(death_sound(hero.gender, n)));
        play_sfx(g, ds);
    }
    const double latency = g ? g->AUDIO_LATENCY : 0.1;
    // Waits out the audio delay, so the figure's death stance begins about when the sound is
    // heard.
    co_await engine::wait(latency);
    if (!self) co_return;
    if (const QPointer<Animated> body = HeroAttack::figure(hero)) {
        // The figure may go before its death is over; the hero's death goes on without it.
        const engine::Task<> stance = body->deathStance();
        const bool stood = co_await engine::try_await(stance);
        if (stood && body) {
            const engine::Task<> burn = body->death_animation();
            const bool burnt = co_await engine::try_await(burn);
            Q_UNUSED(burnt);
        }
    }
    if (!self) co_return;
    // The burnt body is hidden for good: a run rebuilt from a save would draw it without the burn.
    hero.update_visibility(false);

    for (engine::Node* card : cards_of(hero.skills()))
        if (auto* c = qobject_cast<core::Card*>(card)) c->use_Default(false);

    if (engine::Sprite* img = hero.mini_image())
        img->set_texture(engine::Picture::load(QLatin1String(DEAD_MINI)));
    if (engine::Light2D* glow = hero.mini_glow()) {
        glow->set_texture(engine::Picture::load(QStringLiteral("assets/art/cards/glow.svg")));
        glow->set_energy(0.7);
    }

    // Clears every status and activity before the group is reordered. Freeing a pending token here
    // makes the take_damage that waits on it treat its damage as void. A take_damage that caused
    // this death has already cleared the field and frees its own token.
    hero.engaged = false;
    hero.is_asleep = false;
    hero.is_ensnared = false;
    release_pending(hero);
    hero.set_fighting(nullptr);
    hero.set_exploring(nullptr);
    hero.set_resolving(nullptr);
    hero.resting = true;

    // The others of the group, never the hero who is dying.
    QList<Hero*> living;
    // Both tests matter: is_dead is set late in this sequence, after several waits, so another
    // hero can be in the middle of dying while it is still false.
    for (Hero* h : hero.party())
        if (h != &hero && h->group == hero.group && h->is_alive() && !h->is_dead) living.append(h);
    if (!living.isEmpty()) {
        // The heir is the first survivor in party order and receives the henchmen; all other cards
        // stay with the body for _check_corpses to hand out.
        Hero* heir = living.first();
        for (engine::Node* card : cards_of(hero.inventory())) {
            if (!card->is_in_group(QStringLiteral("Henchmen"))) continue;
            hero.inventory()->remove_child(card);
            heir->inventory()->add_child(card);
        }
        // The group is renumbered after the heir, because the dead hero takes its own number back
        // below. If heroes 1, 2 and 3 are group 1 and hero 1 dies, 2 and 3 become group 2; left at
        // 1, they would still share a group with the dead.
        for (Hero* h : living) h->group = heir->num;
        if (g) {
            g->active_hero = heir->num;
            if (g->has_method("change_active_hero")) g->call("change_active_hero", {heir->num});
        }
    }

    hero.group = hero.num;
    // Set before the signal, so that listeners see the final state, and before the count below, so
    // that this hero is not taken for a survivor.
    hero.is_dead = true;
    emit hero.hero_is_dead(&hero);
    engine::Log::print(hero.get_name() + QStringLiteral(" was killed"));

    bool someone_left = false;
    // A hero still in its own death sequence counts as left. When two die together, the first to
    // finish takes the penalty branch and the second calls defeat.
    for (Hero* h : hero.party())
        if (!h->is_dead) someone_left = true;
    if (someone_left) {
        const int level = hero.dungeon_level();
        // On level 2 of a campaign this is -300. A penalty of 0 writes no score entry, and the
        // death that ends the party goes to defeat without one.
        const int penalty = death_penalty(level, g && g->campaign > 0);
        auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
        if (penalty != 0 && game && game->game_score())
            game->game_score()->add_to_score(
                QStringLiteral("Prestige"),
                hero.get_name() + QStringLiteral(" killed on L") + QString::number(level), penalty);
        co_return;
    }
    co_await defeat(hero);
}

engine::Task<> HeroDamage::defeat(Hero& hero) {
    core::Global* g = hero.global();
    // One defeat however many deaths end at once.
    if (!g || g->game_over) co_return;
    g->game_over = true;
    auto* game = qobject_cast<core::Game*>(g->get_game());
    if (game && game->game_score()) game->game_score()->add_end_bonuses();
    engine::Node* root = g->get_parent();
    engine::Node* board = root ? root->get_node_or_null(QStringLiteral("GameBoard")) : nullptr;
    if (board && board->has_method("stop_ambient")) board->call("stop_ambient");
    // The screen is placed directly after the global node among the root's children.
    if (engine::Node* screen = instance_if_known(QStringLiteral("GameBoard/Defeat"))) {
        root->add_child(screen);
        root->move_child(screen, g->get_index() + 1);
    }
    // Nothing waits for the fades: the method returns as soon as they start. The tween hangs under
    // the global node and not under the hero, so it does not depend on the hero staying.
    auto* tween = new engine::Tween;
    tween->set_name(QStringLiteral("DefeatFade"));
    g->add_child(tween);
    if (auto* b = qobject_cast<engine::CanvasItem*>(board))
        tween->interpolate_property(b, "modulate", QVariant(), QColor(255, 255, 255, 0), BOARD_FADE);
    for (Hero* h : hero.party())
        if (engine::CanvasItem* m = h->mini())
            tween->interpolate_property(m, "modulate", QVariant(), QColor(255, 255, 255, 0), FIGURE_FADE);
    if (engine::CanvasItem* fig = hero.anim_pos())
        tween->interpolate_property(fig, "modulate", QVariant(), QColor(255, 255, 255, 0), FIGURE_FADE);
    tween->start();
    co_return;
}

// ---- Status ----

namespace {
// Whether the combat the hero fights in still waits for heroes to pick their monsters.
bool targeting_open(const Hero& hero) {
    // No combat means closed; a combat without the method counts as open. awaken and untangle ask
    // twice, before the check and after it, since the answer can change while the die is out.
    engine::Node* combat = hero.get_fighting();
    if (!combat) return false;
    if (combat->has_method("targeting_open")) return combat->call("targeting_open").toBool();
    return true;
}
}  // namespace

engine::Task<> HeroDamage::awaken(Hero& hero) {
    // A pending die or token blocks the attempt, so asking repeatedly cannot start a second check.
    if (!hero.is_asleep || hero.get_rolling_d10() || hero.get_taking_damage() || !targeting_open(hero))
        co_return;
    auto result = std::make_shared<QVariantList>();
    co_await HeroChecks::ability_check(hero, QStringLiteral("vitality"), -2, result);
    // An empty result counts as a failure. A pass wakes the hero even if targeting has closed
    // meanwhile; the hero is then just not engaged.
    if (!result->isEmpty() && result->first().toBool()) {
        hero.is_asleep = false;
        if (targeting_open(hero)) hero.engaged = true;
        if (hero.is_active_hero()) hero.show();
        co_return;
    }
    // The hero is still asleep at this point, so death_save returns at once: these 3 points,
    // unblockable and no attack, can kill without a last chance.
    co_await take_damage(hero, 3, false, QStringLiteral("Impact"), false);
}

engine::Task<bool> HeroDamage::untangle(Hero& hero) {
    // Incapacitated but not asleep means ensnared; a sleeping hero has to go through awaken first.
    // The result is true only when the snare was broken by this call.
    if (!is_incapacitated(hero) || hero.is_asleep || hero.get_rolling_d10() || hero.get_taking_damage() ||
        !targeting_open(hero))
        co_return false;
    QString ability = QStringLiteral("strength"), anim = QStringLiteral("Impact");
    int mod = 2, dmg = 2;
    // Keys missing from the map keep the defaults. A plain flag gives strength with +2 and 2
    // damage; a map holding only "dmg" 4 changes the damage and nothing else.
    if (hero.is_ensnared.typeId() == QMetaType::QVariantMap) {
        const QVariantMap snare = hero.is_ensnared.toMap();
        ability = snare.value(QStringLiteral("ability"), ability).toString();
        mod = snare.value(QStringLiteral("mod"), mod).toInt();
        dmg = snare.value(QStringLiteral("dmg"), dmg).toInt();
        anim = snare.value(QStringLiteral("anim"), anim).toString();
    }
    auto result = std::make_shared<QVariantList>();
    co_await HeroChecks::ability_check(hero, ability, mod, result);
    if (!result->isEmpty() && result->first().toBool()) {
        hero.is_ensnared = false;
        if (targeting_open(hero)) hero.engaged = true;
        if (hero.is_active_hero()) hero.show();
        co_return true;
    }
    // The snare still holds while this damage is taken, so here too there is no death save. The
    // hero stays ensnared and may try again.
    co_await take_damage(hero, dmg, false, anim, false);
    co_return false;
}

void HeroDamage::_check_corpses(Hero& hero) {
    // Only a living, resting hero collects, and only from bodies in its own map room.
    if (!hero.resting || !hero.is_alive() || hero.is_dead) return;
    for (Hero* dead : hero.party()) {
        if (dead == &hero || !dead->is_dead || dead->get_maproom() != hero.get_maproom()) continue;
        const QList<engine::Node*> cards = cards_of(dead->inventory());
        if (cards.isEmpty()) continue;
        engine::Log::print(QStringLiteral("%1 took loot from %2").arg(hero.get_name(), dead->get_name()));
        // One sound for the whole heap, played through the first card before the cards change
        // hands.
        if (auto* first = qobject_cast<core::Card*>(cards.first()))
            first->play_sound(QStringLiteral("DragSFX"));
        for (engine::Node* card : cards) {
            dead->inventory()->remove_child(card);
            hero.inventory()->add_child(card);
        }
    }
}

engine::Task<> HeroDamage::power_up(Hero& hero, int level) {
    const QPointer<Hero> self(&hero);
    const QString primary = hero.ability_order.value(0);
    for (int i = 0; i < 3; ++i) {
        const QString ability = hero.ability_order.value(i);
        // value(i) gives an empty name when the list is shorter than three, and that slot is
        // skipped.
        if (ability.isEmpty()) continue;
        // For level 5 the primary ability is raised to 8 and the other two to 5. A higher value is
        // left alone.
        const int target = i == 0 ? level + 3 : level;
        if (hero.stat(ability) < target) hero.setProperty(ability.toLatin1(), target);
    }
    // Going to level 6 from level 3 gives 3 points of vitality; from level 1 it gives 4, as the
    // start counts as at least 2. Zero or a negative number runs no step.
    const int steps = level - std::max(hero.dungeon_level(), 2);
    for (int i = 0; i < steps; ++i)
        co_await hero.modify_stat(QStringLiteral("vitality"), 1, QStringLiteral("Impact"), false);
    if (!self) co_return;

    core::Global* g = hero.global();
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    // Weapons matching the primary ability are gathered once, from both decks, and held weakly
    // because the loop below waits between cards.
    QList<QPointer<engine::Node>> weapons;
    if (game && !primary.isEmpty())
        for (engine::Node* deck : {static_cast<engine::Node*>(game->specialty_deck()),
                                   static_cast<engine::Node*>(game->loot_deck())})
            for (engine::Node* c : cards_of(deck))
                if (c->is_in_group(QStringLiteral("Weapon")) && c->is_in_group(primary)) weapons.append(c);
    // Takes cards from the end of the list, so the loot deck's come before the specialty deck's.
    // The weapon damage is read anew after each card, and the loop ends when it reaches `level` or
    // the list runs out.
    while (self && !weapons.isEmpty() && hero.get_weapon_damage() < level) {
        const QPointer<engine::Node> card = weapons.takeLast();
        if (!card) continue;
        co_await HeroInventory::add_to_inventory(hero, card);
        co_await engine::next_frame();
    }
    if (self && g && g->has_method("change_active_hero")) g->call("change_active_hero", {hero.num});
}

}  // namespace heroes
