#include "ScoringFixtures.h"

namespace fixtures {

FakeHero::FakeHero() {
    auto* inv = new engine::Node;
    inv->set_name("Inventory");
    add_child(inv);
}

FakeCard* FakeHero::give(const QString& title, const QStringList& groups) {
    auto* card = new FakeCard;
    card->set_name(title);
    card->title = title;
    for (const QString& g : groups) card->add_to_group(g);
    get_node("Inventory")->add_child(card);
    return card;
}

void ScoringWorld::SetUp() {
    World::SetUp();
    global = add<FakeGlobal>(root(), "Global");
}

scoring::PlayerData* ScoringWorld::add_profile() {
    return add<scoring::PlayerData>(global, "PlayerData");
}

void ScoringWorld::add_game() {
    game = add<engine::Node>(global, "Game");
    book = add<scoring::GameScore>(game, "Score");
    record = add<scoring::GameStats>(game, "GameStats");
}

FakeHero* ScoringWorld::add_hero(const QString& id, int vitality) {
    auto* hero = new FakeHero;
    hero->set_name(id);
    hero->vitality = vitality;
    global->Heroes.append(QVariant::fromValue<engine::Node*>(hero));
    // Heroes live in the game scene's hero deck; the fixture keeps them under the global object.
    global->add_child(hero);
    return hero;
}

}  // namespace fixtures
