#pragma once
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include "engine/Task.h"

namespace engine {
class Node;
}
namespace core {
class Card;
}

namespace heroes {

class Combat;
class Hero;

// What the combat screen asks of the fighters: a monster card's numbers, its steps in a fight and
// its ability icons, and the hero's entry and strike. Kept in one place so the round's rules read
// as rules. Every function takes a card (or hero) that may be null and does nothing then.
namespace foe {

int health(const engine::Node* m);
bool is_dying(const engine::Node* m);
bool is_dead(const engine::Node* m);
QString title(const engine::Node* m);
QString attack_anim(const engine::Node* m);
int attack_value(engine::Node* m);
int damage(engine::Node* m);
// The card's size at scale 1.
QSizeF card_size(const engine::Node* m);

void enter_combat(engine::Node* m, Combat* combat);
void hero_enter_combat(Hero* h, Combat* combat);
// The round's fresh start: round modifiers and specials, no credited heroes, and the "Extra
// monsters" bonus (0: none).
void begin_round(engine::Node* m, int extra);
void set_extra_monsters(engine::Node* m, int extra);
void update_stats(engine::Node* m);
// The icon of that name among the abilities that may still fire this round, or null.
engine::Node* round_special(engine::Node* m, const QString& name);
void credit(engine::Node* m, const QList<Hero*>& heroes);

engine::Task<> monster_death(engine::Node* m);
// Completes once the monster's death is over.
engine::Task<> death_done(engine::Node* m);
engine::Task<> take_damage(engine::Node* m, int amt);
engine::Task<> draw_card(core::Card* m, QPointF pos, QPointF scale);
engine::Task<> use_ability(engine::Node* icon, Hero* hero);
// An ability that acts as targeting begins (initiative).
engine::Task<> use_targeting(engine::Node* icon);
engine::Task<> hero_attack(Hero* h, engine::Node* m);

}  // namespace foe
}  // namespace heroes
