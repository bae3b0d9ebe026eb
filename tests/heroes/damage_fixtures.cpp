/*
 * Sets up a world for testing how heroes take damage. Heroes are built from their real
 * descriptions on a test class whose hurt and death steps run the HeroDamage functions, and guard
 * cards in their inventory can lower a pending blow through its damage token. SetUp must run
 * before a party is made, and a party before guard cards are handed out.
 */
#include "damage_fixtures.h"

#include "core/Deck.h"
#include "engine/SceneRegistry.h"
#include "frontend/Hints.h"
#include "scoring/PlayerData.h"
#include "support/RunInPlay.h"

namespace damage_fixtures {

GLOAM_REGISTER_CLASS(DamageHero);
// make_damage_party asks for this exact scene name, so the two must change together.
GLOAM_REGISTER_SCENE("Test/DamageHero", DamageHero);

engine::Task<> DamageHero::hero_hurt(QString hurt_anim) {
    co_await heroes::HeroDamage::hero_hurt(*this, hurt_anim);
}

engine::Task<> DamageHero::on_hero_death() {
    co_await heroes::HeroDamage::on_hero_death(*this);
}

// With check set it only answers that the card can be used, leaving uses and the token alone.
// Otherwise armour 3 turns a blow of 10 into 7, while armour of 0 or less stops the blow entirely.
bool GuardLoot::use_on_Damage(engine::Node* token, bool check) {
    if (check) return true;
    ++uses;
    auto* t = qobject_cast<heroes::DamageTokenBase*>(token);
    if (t) t->set_damage(armor_value > 0 ? t->get_amount() - armor_value : 0);
    use_Default(false);
    return true;
}

void DamageWorld::SetUp() {
    HeroWorld::SetUp();
    // A profile, so first-time hints come up as they do in play.
    add<scoring::PlayerData>(global, "PlayerData");
    add<frontend::Hints>(global, "Hints");
}

// An id that fails to load is reported and skipped, so the list can be shorter than ids and later
// heroes move up an index.
QList<heroes::Hero*> DamageWorld::make_damage_party(const QStringList& ids) {
    QList<heroes::Hero*> party;
    global->Heroes.clear();
    for (const QString& id : ids) {
        const auto desc = engine::SceneRegistry::load_description(QStringLiteral("Global/Heroes/") + id);
        EXPECT_NE(desc.description, nullptr) << id.toStdString();
        if (!desc.description) continue;
        auto* h = qobject_cast<heroes::Hero*>(
            engine::SceneRegistry::instance(QStringLiteral("Test/DamageHero"), *desc.description));
        EXPECT_NE(h, nullptr);
        if (!h) continue;
        h->set_name(id);
        game->hero_deck()->add_child(h);
        testing_support::join_party(global, h);
        h->group = 0;
        party.append(h);
    }
    global->active_hero = 0;
    if (!party.isEmpty()) party[0]->place_hero(QPointF(960, 420));
    return party;
}

GuardLoot* DamageWorld::guard_card(heroes::Hero* hero, const QString& title, const QStringList& groups,
                                   int armor) {
    auto* card = new GuardLoot;
    card->title = title;
    card->armor_value = armor;
    card->set_name(QString(title).remove(QLatin1Char(' ')));
    for (const QString& g : groups) card->add_to_group(g);
    card->set_scale(QPointF(0.28, 0.28));
    // Counted before the card is added: the first lands at x 300, the third at 700.
    card->set_position(QPointF(300 + 200 * hero->inventory()->get_children().size(), 820));
    hero->inventory()->add_child(card);
    core::show_card(card);
    return card;
}

// Null when the hero has no pending damage.
heroes::DamageTokenBase* DamageWorld::token_of(heroes::Hero* hero) const {
    return qobject_cast<heroes::DamageTokenBase*>(hero->get_taking_damage());
}

int DamageWorld::open_popups() const {
    int n = 0;
    // A closed popup can stay a child until its deletion is carried out, so queued ones are left
    // out.
    for (engine::Node* c : global->get_children())
        if (qobject_cast<core::ScrollPopup*>(c) && !c->is_queued_for_deletion()) ++n;
    return n;
}

void DamageWorld::close_popups() {
    // Loops over a copy, since closing a popup may change the list of children.
    for (engine::Node* c : std::vector<engine::Node*>(global->get_children()))
        if (auto* p = qobject_cast<core::ScrollPopup*>(c)) p->close();
    advance(0.2);
}

}  // namespace damage_fixtures
