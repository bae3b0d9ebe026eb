/*
 * Turns a monster card into a double of a hero. The hero must be set before the card enters the
 * tree, where _enter_tree runs copy_hero once: it takes over numbers and sounds, builds a figure
 * of its own in the hallway and reads the strike's timing from that figure's player. jump_card and
 * bounce_card then play on the copied figure through anim_, and a signal brings the stance back
 * afterwards. Without a hero the card keeps its own numbers, and tell_no_hero logs that.
 */
#include "heroes/Doppleganger.h"

#include "core/Global.h"
#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Storage.h"
#include "engine/SubViewport.h"
#include "heroes/Animated.h"
#include "heroes/Combat.h"
#include "heroes/Hero.h"
#include "heroes/HeroDamage.h"
#include "heroes/Rendered.h"

namespace heroes {

GLOAM_REGISTER_CLASS(Doppleganger, "title", "type", "image_size", "srcfile", "viewable", "attack_anim",
                     "attack_delay", "max_health", "base_attack", "base_damage", "xp", "loot", "use_list",
                     "health", "level", "art", "enter_sound", "attack_sound", "death_sound");
GLOAM_REGISTER_SCENE("Global/Monsters/Doppleganger", Doppleganger);

namespace {

const QString STANCE = QStringLiteral("CombatStance");
const QString STRIKE = QStringLiteral("CombatAttack");
const QString HURT = QStringLiteral("CombatDamage");
const QString FIGURE_PLAYER = QStringLiteral("AnimPos/Offset/Rendered/Viewport/Animated/AnimationPlayer");

// Copies the sound only when both nodes are audio players and the source has one, so a hero
// without a given sound leaves the monster's own in place.
void copy_stream(engine::Node* from, engine::Node* to) {
    auto* a = qobject_cast<engine::AudioPlayer*>(from);
    auto* b = qobject_cast<engine::AudioPlayer*>(to);
    if (a && b && !a->get_stream().isEmpty()) b->set_stream(a->get_stream());
}

}  // namespace

Doppleganger::Doppleganger() {
    set_name(QStringLiteral("Doppleganger"));
    add_to_group(QStringLiteral("copy_hero"));
}

Doppleganger::~Doppleganger() = default;

QObject* Doppleganger::get_hero() const {
    return hero_.data();
}

void Doppleganger::set_hero(QObject* hero) {
    hero_ = qobject_cast<Hero*>(hero);
}

QObject* Doppleganger::anim_player_object() const {
    return anim_.data();
}

void Doppleganger::_enter_tree() {
    // copied_ keeps a card that enters the tree again from taking the numbers and building the
    // figure a second time. The copy is made ahead of Monster::_enter_tree, which therefore meets
    // the copied values.
    if (hero_ && !copied_)
        copy_hero();
    else if (!copied_ && get_tree() && get_parent() != get_tree()->root())
        tell_no_hero();
    Monster::_enter_tree();
}

bool Doppleganger::joining_fight() const {
    for (const engine::Node* n = get_parent(); n; n = n->get_parent())
        if (qobject_cast<const Combat*>(n)) return true;
    return false;
}

void Doppleganger::tell_no_hero() {
    const bool fault = joining_fight();
    bool& told = fault ? told_in_fight_ : told_at_rest_;
    // The two flags are separate, so a card that was reported at rest can still log its error when
    // it later joins a fight without a hero.
    if (told) return;
    told = true;
    const QString line = QStringLiteral("%1: no hero to copy; it fights with its own numbers").arg(title);
    // Only a summons into a fight hands over a hero. A card at rest never had one to keep: the
    // discard pile of a continued run is rebuilt from the card's scene, and the card viewer shows
    // fresh copies. A fight entered without one means the summoner lost its target.
    if (fault)
        engine::Log::error(line);
    else
        engine::Log::print(line);
}

void Doppleganger::copy_hero() {
    copied_ = true;
    Hero* hero = hero_;
    // Vitality, not current health, sets the maximum, so a wounded hero still meets a double at
    // full health: vitality 8 with health 3 gives 8 of 8.
    max_health = hero->vitality;
    // get_attack_value already includes floors and modifiers; a hero at 6 gives the double 11.
    base_attack = hero->get_attack_value() + ATTACK_BONUS;
    // Modifiers can pull the sum below zero: weapon damage 1 with modifiers of -3 would be -2 and
    // is raised to 0.
    base_damage = std::max(0, hero->get_weapon_damage() + hero->get_stack_value(QStringLiteral("dmg_mods")));
    health = max_health;
    av = base_attack;
    dmg = base_damage;
    image_size = get_size();
    copy_figure(hero);
    copy_stream(hero->get_node_or_null(QStringLiteral("PassSound")),
                get_node_or_null(QStringLiteral("EnterCombatSound")));
    copy_stream(hero->get_node_or_null(QStringLiteral("DeathSound")),
                get_node_or_null(QStringLiteral("DeathSound")));
    attack_anim = hero->attack_anim;
    // Needs anim_, which copy_figure sets; when no figure could be built it is null and the
    // default delay comes back.
    attack_delay = strike_moment(anim_);
}

void Doppleganger::copy_figure(Hero* hero) {
    engine::Node* hallway = get_node_or_null(QStringLiteral("CardFace/Hallway"));
    if (!hallway) {
        engine::Log::error(
            QStringLiteral("%1: no CardFace/Hallway to stand the copied figure in").arg(title));
        return;
    }
    // The same build as the hero's own figure, standing at the hallway's origin.
    auto* pos = new engine::CanvasItem;
    pos->set_name(QStringLiteral("AnimPos"));
    auto* offset = new engine::CanvasItem;
    offset->set_name(QStringLiteral("Offset"));
    if (auto* theirs =
            qobject_cast<engine::CanvasItem*>(hero->get_node_or_null(QStringLiteral("AnimPos/Offset")))) {
        offset->set_position(theirs->get_position());
        offset->set_scale(theirs->get_scale());
    }
    pos->add_child(offset);
    auto* rendered = new Rendered;
    rendered->set_name(QStringLiteral("Rendered"));
    rendered->set_size(QSizeF(Hero::FIGURE_W, Hero::FIGURE_H));
    rendered->set_position(QPointF(-Hero::FIGURE_W / 2.0, -Hero::FIGURE_H));
    rendered->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    offset->add_child(rendered);
    auto* viewport = new engine::SubViewport;
    viewport->set_name(QStringLiteral("Viewport"));
    viewport->set_size(QSizeF(Hero::FIGURE_W, Hero::FIGURE_H));
    viewport->set_transparent_bg(true);
    viewport->set_use_parent_material(true);
    viewport->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    viewport->set_update_mode(engine::SubViewport::UpdateMode::WhenVisible);
    rendered->add_child(viewport);
    auto* figure = new Animated;
    viewport->add_child(figure);
    if (!hero->get_figure().isEmpty()) figure->set_figure(hero->get_figure());
    pos->set_position(QPointF());
    pos->set_scale(QPointF(1, 1));
    hallway->add_child(pos);
    // The path starts at AnimPos, so it is looked up from the hallway, which is the parent only
    // once the branch has been attached.
    anim_ = qobject_cast<engine::AnimationPlayer*>(pos->get_parent()->get_node_or_null(FIGURE_PLAYER));
    if (anim_ && anim_->has_animation(STANCE)) anim_->play(STANCE);
}

double Doppleganger::strike_moment(const engine::AnimationPlayer* player) {
    const engine::Animation* strike = player ? player->get_animation(STRIKE) : nullptr;
    if (!strike || strike->track_count() == 0) return DEFAULT_ATTACK_DELAY;
    // With a property track first and a method track second whose keys lie at 0.0 and 0.45, index
    // becomes 1 and the result is 0.45.
    int index = 0;
    for (int i = 0; i < strike->track_count(); ++i)
        if (strike->track(i).type == engine::Animation::TrackType::Method) {
            index = i;
            break;
        }
    const engine::Animation::Track& track = strike->track(index);
    engine::Log::print(QStringLiteral("track ") + track.path + QStringLiteral(":") + QString::number(index));
    if (track.keys.size() < 2) return DEFAULT_ATTACK_DELAY;
    return track.keys[1].time;
}

void Doppleganger::back_to_stance_once() {
    // One connection serves all later animations; connecting at every strike or blow would start
    // the stance several times per ending.
    if (stance_hooked_ || !anim_) return;
    stance_hooked_ = true;
    const QPointer<engine::AnimationPlayer> player(anim_);
    connect(anim_, &engine::AnimationPlayer::animation_finished, this, [player](const QString&) {
        if (player && player->has_animation(STANCE)) player->play(STANCE);
    });
}

// Does not wait for the strike to end: the stance returns through the signal.
engine::Task<> Doppleganger::jump_card() {
    if (!anim_ || !anim_->has_animation(STRIKE)) co_return;
    anim_->play(STRIKE);
    back_to_stance_once();
}

// Times cry and blow so that the cry is heard SOUND_LEAD after the hurt animation starts. With a
// latency of 0.25 the sound starts first and the animation 0.15 seconds later; with 0.04 the
// animation starts first and the sound 0.06 seconds later. Both ways the gap is 0.1.
engine::Task<> Doppleganger::bounce_card() {
    const QPointer<Doppleganger> self(this);
    core::Global* g = global();
    const double latency = g ? g->AUDIO_LATENCY : SOUND_LEAD;
    const QString gender = hero_ ? hero_->gender : QStringLiteral("female");
    const int n = 1 + int(engine::Random::cosmetic().range(0, HeroDamage::hurt_sound_count(gender) - 1));
    auto* sound = new engine::AudioPlayer;
    sound->set_name(QStringLiteral("HurtSound"));
    sound->set_bus(QStringLiteral("SFX"));
    sound->set_stream(engine::Storage::generated_dir() + QStringLiteral("/sound/") +
                      HeroDamage::hurt_sound(gender, n));
    add_child(sound);
    const QPointer<engine::AudioPlayer> voice(sound);
    // The player goes once its sound is over.
    connect(sound, &engine::AudioPlayer::finished, sound, [voice] {
        if (voice) voice->queue_free();
    });
    if (latency > SOUND_LEAD) {
        sound->play();
        co_await engine::wait(latency - SOUND_LEAD);
        // The card may be freed during the wait, so self is checked before a member is touched.
        if (!self) co_return;
        if (anim_ && anim_->has_animation(HURT)) {
            anim_->play(HURT);
            back_to_stance_once();
        }
    } else {
        if (anim_ && anim_->has_animation(HURT)) {
            anim_->play(HURT);
            back_to_stance_once();
        }
        co_await engine::wait(SOUND_LEAD - latency);
        if (!self) co_return;
        if (voice) voice->play();
    }
}

}  // namespace heroes
