#pragma once
#include <QHash>
#include <QMetaObject>
#include <QPointer>

#include "board/HeroSlot.h"
#include "board/HeroTab.h"
#include "engine/CanvasItem.h"
#include "engine/Task.h"

namespace heroes {
class Hero;
}
namespace engine {
class InputEvent;
}

namespace board {

class AV;
class Ability;
class HeroSlot;
class HeroTab;
class Health;
class Luck;
class XPToken;

// The hero panel of the board, "/root/GameBoard/Heroes": the four portrait tabs, the hero slot with
// the active hero's figure, the three skill slots and the stat boxes under "Stats". It follows the
// party broadcasts "update_Heroes" and "update_active_hero".
class Heroes : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(bool hint_given MEMBER hint_given)

public:
    static constexpr double W = 840, H = 870;
    // Skill cards lie in their slots at this scale.
    static constexpr double SKILL_SCALE = 0.32;
    static constexpr double SKILL_FLIGHT = 0.1;
    Heroes();

    bool hint_given = false;

    HeroTab* tab(int n) const;
    HeroSlot* hero_slot() const { return slot_; }
    engine::Control* skill_slot(int minimum) const;
    engine::Control* stats() const { return stats_; }
    engine::Node* stat_box(const QString& name) const;

    Q_INVOKABLE void _update_Heroes(bool start = false);
    Q_INVOKABLE void _update_active_hero(int h);
    Q_INVOKABLE void update_stats(heroes::Hero* hero);
    Q_INVOKABLE void place_skills(heroes::Hero* hero);
    Q_INVOKABLE void update_skills_visibility(heroes::Hero* hero, bool is_visible);
    Q_INVOKABLE void show_xp_primary_hint();
    Q_INVOKABLE void show_primary_ability_hint();
    Q_INVOKABLE void _reset_hint() { hint_given = false; }
    Q_INVOKABLE void _on_update_all_links();
    void _hookup_skills(heroes::Hero* hero);
    void _unhookup_skills(heroes::Hero* hero);

protected:
    void _enter_tree() override;

private:
    engine::Task<> start();
    engine::Task<> primary_hints();
    void on_dmg_input(engine::InputEvent* event);
    void on_av_input(engine::InputEvent* event);
    void on_skill_input(engine::InputEvent* event);

    QPointer<HeroSlot> slot_;
    QPointer<engine::Control> stats_;
    QHash<int, QPointer<HeroTab>> tabs_;
    QHash<int, QPointer<engine::Control>> skill_slots_;
    QHash<QObject*, QMetaObject::Connection> skill_hooks_;
    bool started_ = false;
};

}  // namespace board
