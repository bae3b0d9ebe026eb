#include "heroes/Monster.h"

#include <algorithm>

#include "core/Global.h"
#include "core/ScrollPopup.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SceneRegistry.h"
#include "heroes/Hero.h"

namespace heroes {

GLOAM_REGISTER_CLASS(Monster, "title", "type", "image_size", "srcfile", "viewable", "attack_anim",
                     "attack_delay", "max_health", "base_attack", "base_damage", "xp", "loot", "use_list",
                     "health", "level", "art");
GLOAM_REGISTER_SCENE("Global/Monster", Monster);

Monster::Monster() {
    set_name(QStringLiteral("Monster"));
    add_to_group(QStringLiteral("Monster"));
    type = QStringLiteral("Monster");
    viewable = true;
    const QSizeF card(CARD_WIDTH, CARD_HEIGHT);
    set_size(card);
    image_size = card;
}

Monster::~Monster() = default;

int Monster::xpSort::key(const Hero& hero) {
    const QString primary = hero.ability_order.value(0);
    const int level = std::clamp(hero.stat(primary), 0, int(XP.size()) - 1);
    return hero.xp + XP[size_t(level)];
}

bool Monster::xpSort::xp_sort(const Hero* a, const Hero* b) {
    return key(*a) < key(*b);
}

const QStringList& Monster::modifiable_stats() {
    static const QStringList names{QStringLiteral("health"),      QStringLiteral("max_health"),
                                   QStringLiteral("base_attack"), QStringLiteral("base_damage"),
                                   QStringLiteral("xp"),          QStringLiteral("loot")};
    return names;
}

void Monster::update_stats() {}

bool Monster::modify_stat(const QString& stat, int amt) {
    Q_UNUSED(stat);
    Q_UNUSED(amt);
    return false;
}

MonsterModStack* Monster::stack_by_name(const QString& stack) {
    if (stack == QLatin1String("av_mods")) return &av_mods;
    if (stack == QLatin1String("dmg_mods")) return &dmg_mods;
    return nullptr;
}

const MonsterModStack* Monster::stack_by_name(const QString& stack) const {
    return const_cast<Monster*>(this)->stack_by_name(stack);
}

void Monster::set_mod(const QString& stack, int duration, const QString& label, int value) {
    Q_UNUSED(stack);
    Q_UNUSED(duration);
    Q_UNUSED(label);
    Q_UNUSED(value);
}

int Monster::get_mod(const QString& stack, int duration, const QString& label) const {
    Q_UNUSED(stack);
    Q_UNUSED(duration);
    Q_UNUSED(label);
    return 0;
}

void Monster::clear_round_mods() {}

int Monster::get_attack_value() {
    av = base_attack + get_mod_value(av_mods);
    return av;
}

int Monster::get_damage() {
    dmg = std::max(0, base_damage + get_mod_value(dmg_mods));
    return dmg;
}

void Monster::enter_combat(engine::Node* combat) {
    combat_ = combat;
}

bool Monster::on_Loot_use_target(engine::Node* loot) {
    Q_UNUSED(loot);
    return false;
}

void Monster::on_D10_update_specials(int num) {
    Q_UNUSED(num);
}

QList<engine::Node*> Monster::get_specials(engine::Node* node) const {
    Q_UNUSED(node);
    return {};
}

engine::Task<> Monster::take_damage(int amt) {
    Q_UNUSED(amt);
    co_return;
}

void Monster::monster_attack() {}

engine::Task<> Monster::jump_card() {
    co_return;
}

engine::Task<> Monster::bounce_card() {
    co_return;
}

engine::Task<> Monster::draw_card(QPointF pos, QPointF scale) {
    Q_UNUSED(pos);
    Q_UNUSED(scale);
    co_return;
}

void Monster::on_short_press() {
    emit targeted(this);
}

void Monster::on_double_click() {}

engine::Task<> Monster::enlarge_card(QPointF offset) {
    Q_UNUSED(offset);
    co_return;
}

core::ScrollPopup* Monster::display_info(double max_width) {
    Q_UNUSED(max_width);
    return nullptr;
}

QString Monster::info_text() const {
    return {};
}

QString Monster::weakness_text(const QStringList& titles) {
    Q_UNUSED(titles);
    return {};
}

QString Monster::method_label(const QString& use_method) {
    Q_UNUSED(use_method);
    return {};
}

engine::Task<> Monster::monster_death(bool dissolve) {
    Q_UNUSED(dissolve);
    co_return;
}

engine::Task<> Monster::drop_loot() {
    co_return;
}

engine::Task<> Monster::divide_loot() {
    co_return;
}

bool Monster::use_Loot_on_HeroSlot(engine::Node* card, engine::Node* slot, bool check) {
    Q_UNUSED(card);
    Q_UNUSED(slot);
    Q_UNUSED(check);
    return false;
}

bool Monster::use_Loot_on_HeroTab(engine::Node* card, engine::Node* tab, bool check) {
    Q_UNUSED(card);
    Q_UNUSED(tab);
    Q_UNUSED(check);
    return false;
}

std::vector<int> Monster::token_amounts(int xp, int heroes) {
    Q_UNUSED(xp);
    Q_UNUSED(heroes);
    return {};
}

int Monster::boss_score(int xp, int dungeon_level, int difficulty, bool campaign) {
    Q_UNUSED(dungeon_level);
    Q_UNUSED(difficulty);
    Q_UNUSED(campaign);
    return xp;
}

void Monster::set_art(const QString& path) {
    art_ = path;
}

QVariantList Monster::get_heroes_value() const {
    QVariantList out;
    for (const QPointer<Hero>& h : heroes)
        if (h) out.append(QVariant::fromValue<engine::Node*>(h.data()));
    return out;
}

void Monster::set_heroes_value(const QVariantList& list) {
    heroes.clear();
    for (const QVariant& v : list)
        if (auto* h = qobject_cast<Hero*>(v.value<engine::Node*>())) heroes.append(h);
}

engine::Label* Monster::health_label() const {
    return qobject_cast<engine::Label*>(get_node_or_null(QStringLiteral("Health/amount")));
}

engine::Label* Monster::av_label() const {
    return qobject_cast<engine::Label*>(get_node_or_null(QStringLiteral("AV/Current")));
}

engine::Label* Monster::dmg_label() const {
    return qobject_cast<engine::Label*>(get_node_or_null(QStringLiteral("DMG/Current")));
}

void Monster::_enter_tree() {
    core::Card::_enter_tree();
}

}  // namespace heroes
