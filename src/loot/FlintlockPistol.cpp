/*
 * Runs a shot at a monster as one long coroutine, from the drop of the card to the attack.
 * use_on_Monster starts shoot(), which opens the panel, buys the first steps itself and then waits
 * until Shoot or Cancel emits done. Meanwhile clicks on the panel move dmg and xp together along
 * xp_cost, so the price can be unwound step by step. shooting_ lets those clicks through and holds
 * off a second use and the card's shrinking.
 */
#include "loot/FlintlockPistol.h"

#include <algorithm>
#include <memory>

#include "core/Global.h"
#include "core/GuiButton.h"
#include "core/ScrollPopup.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"
#include "heroes/Monster.h"

namespace loot {

GLOAM_REGISTER_CLASS(FlintlockPistol, "title", "type", "value");
GLOAM_REGISTER_SCENE("Global/Loot/FlintlockPistol", FlintlockPistol);

WeaponPanel* FlintlockPistol::panel() const {
    return qobject_cast<WeaponPanel*>(get_node_or_null(QStringLiteral("Panel")));
}

// Nothing is deducted while the player chooses, so this is the hero's present total less the
// running price. It goes negative if the hero loses experience meanwhile.
int FlintlockPistol::xp_left() const {
    return shooter_ ? shooter_->xp - xp : 0;
}

bool FlintlockPistol::buy_step() {
    // The lower bound keeps a cancelled shot, marked by dmg 0, from being raised for nothing
    // through entry 0. A hero with 5 experience goes 1 to 2 for 1, to 3 for 2 and to 4 for 2; the
    // next step costs 3 and is refused.
    if (dmg < 1 || dmg >= MAX_DMG) return false;
    const int cost = xp_cost[size_t(dmg)];
    if (xp_left() < cost) return false;
    xp += cost;
    ++dmg;
    return true;
}

bool FlintlockPistol::give_back_step() {
    if (xp <= 0 || dmg <= 1) return false;
    // Lowered first, so that the index is the entry paid for this step: 3 damage for 3 experience
    // becomes 2 damage for 3 - xp_cost[2] = 1.
    --dmg;
    xp -= xp_cost[size_t(dmg)];
    return true;
}

bool FlintlockPistol::use_on_Monster(engine::Node* node, bool check) {
    auto* monster = qobject_cast<heroes::Monster*>(node);
    auto* hero = qobject_cast<heroes::Hero*>(active_hero());
    const bool can = !shooting_ && monster && hero && monster->health > 0 && in_active_inventory();
    if (!can) {
        // A refused real use still has to end the drag; a check must leave the card as it is.
        if (!check) stop_dragging();
        return false;
    }
    if (check) return true;
    // Not awaited: true means that the shot has begun, not that it was fired.
    shoot(monster, hero);
    return true;
}

engine::Task<> FlintlockPistol::unenlarge_card() {
    // The shot holds the card up until it is fired.
    if (shooting_) co_return;
    co_await Weapon::unenlarge_card();
}

void FlintlockPistol::open_panel() {
    // Freed at once and not queued, so that panel() cannot find the old panel beside the new one.
    if (WeaponPanel* old = panel()) old->free();
    auto* p = new WeaponPanel(title);
    p->tip = panel_tip;
    PanelPart* damage =
        p->add_part(QStringLiteral("Damage"), QStringLiteral("damage.svg"), QStringLiteral("Damage"), 0);
    damage->tip = damage_tip;
    PanelPart* spent =
        p->add_part(QStringLiteral("XP"), QStringLiteral("xp.svg"), QStringLiteral("Experience"), 1);
    spent->tip = xp_tip;
    core::GuiButton* fire = p->add_button(QStringLiteral("Shoot"), QStringLiteral("Shoot"), 0, 2);
    core::GuiButton* cancel = p->add_button(QStringLiteral("Cancel"), QStringLiteral("Cancel"), 1, 2);
    // The handlers test shooting_ because queue_free can leave the panel alive for a moment after
    // the choice, and a late click must not change the price.
    connect(damage, &PanelPart::chosen, this, [this]() {
        if (shooting_ && buy_step()) redraw_panel();
    });
    connect(spent, &PanelPart::chosen, this, [this]() {
        if (shooting_ && give_back_step()) redraw_panel();
    });
    connect(fire, &engine::Button::pressed, this, [this]() {
        if (shooting_) emit done(false);
    });
    connect(cancel, &engine::Button::pressed, this, [this]() {
        if (shooting_) emit done(true);
    });
    add_child(p);
}

void FlintlockPistol::redraw_panel() {
    WeaponPanel* p = panel();
    if (!p) return;
    if (PanelPart* d = p->part(QStringLiteral("Damage"))) d->figure()->set_text(QString::number(dmg));
    if (PanelPart* x = p->part(QStringLiteral("XP"))) x->figure()->set_text(QString::number(xp));
    const int next = dmg < MAX_DMG ? xp_cost[size_t(dmg)] : 0;
    p->line()->set_text(dmg < MAX_DMG ? QStringLiteral("Next point of damage: %1 experience").arg(next)
                                      : QStringLiteral("The shot is at its strongest"));
    p->note()->set_text(QStringLiteral("Experience left: %1").arg(std::max(0, xp_left())));
}

engine::Task<> FlintlockPistol::shoot(QPointer<heroes::Monster> monster, QPointer<heroes::Hero> hero) {
    shooter_ = hero;
    dmg = 1;
    xp = 0;
    open_panel();
    unhighlight_card();
    // Set before the first wait, so that a second drop during the enlarging is refused.
    shooting_ = true;
    redraw_panel();
    // Connected before the enlarging is awaited, so that an early click on a button is not lost.
    engine::Event chosen(this);
    auto cancelled = std::make_shared<bool>(false);
    const QMetaObject::Connection c =
        connect(this, &FlintlockPistol::done, this, [chosen, cancelled](bool cancel) mutable {
            *cancelled = cancel;
            chosen.fire();
        });
    co_await enlarge_card();
    // As far as the hero can pay, but no more than the monster can take.
    const int cap = std::min(monster ? monster->health : 0, MAX_DMG);
    // The cap bounds this loop alone. Against a monster with 3 health a rich hero starts at 3
    // damage for 3 experience, and clicks can still raise the shot to MAX_DMG.
    while (dmg < cap && buy_step()) {
    }
    redraw_panel();
    const bool made = co_await engine::try_await(chosen);
    disconnect(c);
    // The wait ended without a choice; no experience has been taken yet.
    if (!made) co_return;
    if (*cancelled) {
        // Zero damage marks the cancelled shot and skips the firing below.
        dmg = 0;
        xp = 0;
    }
    if (WeaponPanel* p = panel()) p->queue_free();
    // Cleared before unenlarge_card, which would otherwise return at once and leave the card
    // enlarged.
    shooting_ = false;
    co_await unenlarge_card();
    // What the hero can still pay when it fires; a step it cannot pay for is not fired.
    while (hero && xp > hero->xp && give_back_step()) {
    }
    if (dmg > 0 && hero && monster) {
        const int price = xp;
        if (price > 0) {
            co_await hero->modify_stat(QStringLiteral("xp"), -price, QStringLiteral("Impact"), false);
        }
        // The drag that brought the card here is over; the record still counts a use on a monster.
        use_kind = QStringLiteral("Monster");
        const core::Global* g = global();
        const double delay = g ? g->AUDIO_LATENCY : 0.1;
        // Awaited, so that the attack comes after the use sound and its delay.
        co_await use_Default(true, 0.0, delay);
        attack_monster(monster, hero, QStringLiteral("Impact"), dmg);
        engine::Log::print(hero->title + QStringLiteral(" shoots ") + (monster ? monster->title : QString()) +
                           QStringLiteral(" with Flintlock Pistol for ") + QString::number(dmg) +
                           QStringLiteral(" damage"));
    }
    dmg = 1;
    xp = 0;
    shooter_ = nullptr;
    redraw_panel();
}

}  // namespace loot
