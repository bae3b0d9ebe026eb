/*
 * Stages the heroes' figures on the victory screen. before_record makes sure there is a party,
 * place_animated_heroes sets the living heroes on their markers and starts looping celebrations,
 * and on_panel_finished takes the loop off again. Starting and ending both look the animation up
 * through celebration_player, so no player or name has to be remembered in between. The heroes
 * come from the Heroes list of core::Global.
 */
#include "board/Win.h"

#include <algorithm>

#include "core/Global.h"
#include "engine/Animation.h"
#include "engine/AnimationPlayer.h"
#include "engine/AudioPlayer.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "heroes/Hero.h"

namespace board {

GLOAM_REGISTER_CLASS(Win);
GLOAM_REGISTER_SCENE("GameBoard/Win", Win);

const QStringList Win::anims = {QStringLiteral("Celebrate"), QStringLiteral("IdleCelebrate"),
                                QStringLiteral("CombatCelebrate")};

namespace {

// Searches depth first, a node before its children. The order of Win::anims decides only within
// one player: a player higher up that has just "CombatCelebrate" wins over a deeper one with
// "Celebrate". anim is written only when a player is found.
engine::AnimationPlayer* find_player(engine::Node* n, QString* anim) {
    if (auto* p = qobject_cast<engine::AnimationPlayer*>(n))
        for (const QString& a : Win::anims)
            if (p->has_animation(a)) {
                if (anim) *anim = a;
                return p;
            }
    for (engine::Node* c : n->get_children())
        if (engine::AnimationPlayer* p = find_player(c, anim)) return p;
    return nullptr;
}

// The player hands out its animation as const, so the flag is changed on a copy that is added
// back. A null player, an unknown name or a flag that already matches changes nothing.
void set_looping(engine::AnimationPlayer* p, const QString& name, bool loop) {
    const engine::Animation* a = p ? p->get_animation(name) : nullptr;
    if (!a || a->loop() == loop) return;
    engine::Animation copy = *a;
    copy.set_loop(loop);
    p->add_animation(copy);
}

}  // namespace

Win::Win() : EndScreen(true) {
    set_name(QStringLiteral("Win"));
    add_background(QStringLiteral("assets/art/ui/end/victory_background.svg"));
    if (engine::AudioPlayer* m = music())
        m->set_stream(engine::Storage::generated_dir() + QStringLiteral("/sound/victory_fanfare.wav"));
}

engine::Control* Win::marker(int place) const {
    return qobject_cast<engine::Control*>(get_node_or_null(QStringLiteral("Hero%1").arg(place)));
}

engine::AnimationPlayer* Win::celebration_player(const heroes::Hero* hero, QString* anim) {
    engine::CanvasItem* fig = hero ? hero->anim_pos() : nullptr;
    return fig ? find_player(fig, anim) : nullptr;
}

void Win::before_record() {
    core::Global* g = core::Global::of(this);
    // Shown by itself: a party is formed to celebrate.
    if (g && g->Heroes.isEmpty()) g->initialize_heroes();
}

void Win::place_animated_heroes() {
    core::Global* g = core::Global::of(this);
    if (!g) return;
    for (const QPointer<engine::Node>& entry : g->Heroes) {
        auto* hero = qobject_cast<heroes::Hero*>(entry.data());
        if (!hero) continue;
        engine::CanvasItem* fig = hero->anim_pos();
        engine::CanvasItem* rendered = hero->rendered();
        // A fallen hero gets no place: its picture is hidden and no celebration starts.
        if (hero->health <= 0) {
            if (rendered) rendered->set_visible(false);
            continue;
        }
        // The place also indexes hsc, which has four entries, so it is held to 0..3: a num of 5
        // would take marker Hero3 and scale 0.3.
        const int num = std::clamp(hero->num, 0, int(hsc.size()) - 1);
        if (fig) {
            fig->set_visible(true);
            g->fade(fig, FIGURE_FADE, 0.0, 1.0);
            // Lower places get the higher z: place 0 gets 40, place 3 gets 10.
            fig->set_z_index(10 * (4 - num));
        }
        if (rendered) rendered->set_visible(true);
        engine::Control* at = marker(num);
        if (!at) {
            engine::Log::error(QStringLiteral("Win: no marker Hero%1; %2 stands where it was")
                                   .arg(num)
                                   .arg(hero->get_name()));
        } else {
            hero->place_hero(at->get_global_position(), QPointF(hsc[size_t(num)], hsc[size_t(num)]));
        }
        QString anim;
        if (engine::AnimationPlayer* p = celebration_player(hero, &anim)) {
            set_looping(p, anim, true);
            p->play(anim);
        }
    }
}

void Win::on_panel_finished() {
    core::Global* g = core::Global::of(this);
    if (!g) return;
    for (const QPointer<engine::Node>& entry : g->Heroes) {
        QString anim;
        // The celebration ends after its current cycle.
        if (engine::AnimationPlayer* p = celebration_player(qobject_cast<heroes::Hero*>(entry.data()), &anim))
            set_looping(p, anim, false);
    }
}

void Win::fade_hero(engine::Node* node) {
    auto* hero = qobject_cast<heroes::Hero*>(node);
    core::Global* g = core::Global::of(this);
    if (!hero || !g || hero->health <= 0) return;
    // Starts from the present opacity, so a figure still fading in does not jump to full first.
    if (engine::CanvasItem* fig = hero->anim_pos())
        g->fade(fig, FIGURE_FADE, fig->get_modulate().alphaF(), 0.0);
}

}  // namespace board
