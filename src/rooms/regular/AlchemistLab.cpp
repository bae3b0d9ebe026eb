/*
 * Gives the living heroes of the group a potion each, one after another, with a ten-sided roll
 * choosing the effect from a fixed table. The right button starts act, which rolls, waits, changes
 * the stat and logs it for one hero before turning to the next. When the group is done the music
 * stops and the room is left through the left button's handler, although that button stays hidden.
 * Each wait is followed by a check that the visit still runs.
 */
#include "rooms/regular/AlchemistLab.h"

#include <algorithm>

#include "core/Global.h"
#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "heroes/Hero.h"
#include "heroes/HeroChecks.h"

namespace rooms {

GLOAM_REGISTER_CLASS(AlchemistLab, GLOAM_ROOM_FIELDS);
GLOAM_REGISTER_SCENE("Global/Rooms/AlchemistLab", AlchemistLab);

// Row order is the rule: a roll of 1 takes the first row, 1 intellect gained, and a roll of 7
// takes the seventh, 3 health lost. Moving a row changes what a roll does. The table is built on
// the first call and shared afterwards.
const std::array<AlchemistLab::Outcome, 10>& AlchemistLab::outcomes() {
    static const std::array<Outcome, 10> table{{{"intellect", 1},
                                                {"strength", -1},
                                                {"vitality", 1},
                                                {"agility", -1},
                                                {"xp", 2},
                                                {"strength", 1},
                                                {"health", -3},
                                                {"luck", 1},
                                                {"intellect", -1},
                                                {"agility", 1}}};
    return table;
}

AlchemistLab::AlchemistLab() = default;

void AlchemistLab::_enter_tree() {
    Room::_enter_tree();
    // Each player is created only if no node of that name exists, so a scene that brings its own
    // keeps it and entering the tree again adds no second one.
    if (!get_node_or_null(QStringLiteral("AmbientMusic"))) {
        auto* m = new engine::AudioPlayer;
        m->set_name(QStringLiteral("AmbientMusic"));
        m->set_stream(engine::Storage::generated_dir() + QStringLiteral("/music/alchemist_lab.wav"));
        m->set_bus(QStringLiteral("Music"));
        m->set_loop(true);
        add_child(m);
    }
    if (!get_node_or_null(QStringLiteral("NegativeSFX"))) {
        auto* n = new engine::AudioPlayer;
        n->set_name(QStringLiteral("NegativeSFX"));
        n->set_stream(sound_file(QStringLiteral("negative_event")));
        n->set_bus(QStringLiteral("SFX"));
        add_child(n);
    }
}

engine::Task<> AlchemistLab::resolve_room() {
    start_visit();
    if (engine::AudioPlayer* a = ambient_sound()) a->play();
    play_sound(QStringLiteral("AmbientMusic"));
    // Left only through the act.
    left_button()->set_visible(false);
    right_button()->set_visible(true);
    co_return;
}

// begin_act decides whether the act may start; when it says no, the press has no effect.
void AlchemistLab::_on_RightButton_pressed() {
    if (!begin_act()) return;
    act();
}

engine::Task<> AlchemistLab::act() {
    const int v = visit();
    // Guarded copies, because the loop waits many times and a hero may be destroyed before
    // drinking.
    QList<QPointer<heroes::Hero>> members;
    for (heroes::Hero* h : group_heroes()) members.append(h);
    for (const QPointer<heroes::Hero>& hp : members) {
        co_await engine::next_frame();
        if (visit_over(v)) co_return;
        core::Global* g = core::Global::of(this);
        // A potion that killed the last hero ends the game: nobody is left to drink.
        if (g && g->game_over) break;
        if (!hp || !hp->is_alive()) continue;
        make_active(hp.data());
        auto roll = std::make_shared<QVariantList>();
        co_await heroes::HeroChecks::roll_d10(*hp, roll);
        if (visit_over(v) || !hp) co_return;
        // Without a roll this hero drinks nothing and the next one follows.
        if (roll->isEmpty()) continue;
        // The clamp keeps the index between 0 and 9 whatever the roll holds, so the table is never
        // read out of bounds.
        const int face = std::clamp(roll->back().toInt(), 1, 10);
        const Outcome& o = outcomes()[size_t(face - 1)];
        if (engine::AudioPlayer* s = enter_sound()) s->play();
        co_await engine::wait(APPLY_DELAY);
        if (visit_over(v) || !hp) co_return;
        const QString stat = QLatin1String(o.stat);
        co_await hp->modify_stat(stat, o.change);
        if (visit_over(v) || !hp) co_return;
        // QString::number writes a minus sign but no plus, so gains get theirs here: a roll of 5
        // is logged as "gained +2 xp".
        const QString amount =
            (o.change < 0 ? QString::number(o.change) : QStringLiteral("+%1").arg(o.change));
        engine::Log::print(hp->get_name() +
                           (o.change < 0 ? QStringLiteral(" drank a potion and lost ")
                                         : QStringLiteral(" drank a potion and gained ")) +
                           amount + QLatin1Char(' ') + stat);
        if (o.change == -1) play_sound(QStringLiteral("NegativeSFX"));
    }
    // Also reached when a game over breaks the loop, so the music stops in that case too.
    if (engine::AudioPlayer* m =
            qobject_cast<engine::AudioPlayer*>(get_node_or_null(QStringLiteral("AmbientMusic"))))
        m->stop();
    co_await _on_LeftButton_pressed();
}

}  // namespace rooms
