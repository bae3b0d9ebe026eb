/*
 * Builds the small run that hero tests act on. Set-up starts a game under the world's root, and
 * everything later goes through that game: heroes are dealt from it, joined to the global party
 * list and handed cards under their inventory. Stat changes run as tasks, which are driven to
 * their end here, and counts are read back from the game's record.
 */
#include "heroes/HeroFixtures.h"

#include "core/Deck.h"
#include "scoring/GameStats.h"
#include "engine/SceneRegistry.h"
#include "support/RunInPlay.h"

namespace hero_fixtures {

GLOAM_REGISTER_CLASS(PassiveCard, "title");
GLOAM_REGISTER_CLASS(PassiveLoot);

void HeroWorld::SetUp() {
    World::SetUp();
    game = testing_support::start_run(root(), global);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(global->get_game(), game);
}

void HeroWorld::TearDown() {
    global = nullptr;
    game = nullptr;
    World::TearDown();
}

heroes::Hero* HeroWorld::make_hero(const QString& id) {
    return testing_support::dealt_hero(game, id);
}

// Goes down one level for each path element, a text as a key and anything else as an index:
// {"level", 3, "heroes"} ends at the heroes of level 3.
int HeroWorld::record(const QVariantList& path) const {
    engine::Value v = game->game_stats()->data;
    for (const QVariant& k : path)
        v = k.typeId() == QMetaType::QString ? v.value(k.toString()) : v.value(k.toInt());
    return v.to_int();
}

QList<heroes::Hero*> HeroWorld::make_party(const QStringList& ids) {
    QList<heroes::Hero*> party;
    // Only the list is emptied; heroes of an earlier party are not freed, so a test that builds
    // several frees them itself.
    global->Heroes.clear();
    for (const QString& id : ids) {
        heroes::Hero* h = make_hero(id);
        // An id that yields no hero is skipped, which makes the party shorter than ids.
        if (!h) continue;
        testing_support::join_party(global, h);
        // Taken after joining, so each hero starts in a group of its own.
        h->group = h->num;
        party.append(h);
    }
    global->active_hero = 0;
    return party;
}

engine::Node* HeroWorld::give(heroes::Hero* hero, const QString& title, const QStringList& groups) {
    auto* card = new PassiveCard;
    card->title = title;
    card->set_name(QString(title).remove(QLatin1Char(' ')));
    for (const QString& g : groups) card->add_to_group(g);
    hero->inventory()->add_child(card);
    return card;
}

PassiveLoot* HeroWorld::give_loot(heroes::Hero* hero, const QString& title, const QStringList& groups,
                                  std::function<void(heroes::Hero*, heroes::Hero*)> effect) {
    auto* card = new PassiveLoot;
    card->title = title;
    card->set_name(QString(title).remove(QLatin1Char(' ')));
    for (const QString& g : groups) card->add_to_group(g);
    card->effect = std::move(effect);
    hero->inventory()->add_child(card);
    return card;
}

PassiveCard* HeroWorld::give_passive(heroes::Hero* hero, const QString& title, const QStringList& groups,
                                     std::function<void(heroes::Hero*, heroes::Hero*)> effect) {
    auto* card = qobject_cast<PassiveCard*>(give(hero, title, groups));
    // Set once the card is already in the inventory, unlike in give_loot; until then passive_use
    // only counts the call.
    card->effect = std::move(effect);
    return card;
}

void HeroWorld::finish(const engine::Task<>& task) {
    EXPECT_TRUE(run_until([&] { return !task.is_pending(); }));
    EXPECT_TRUE(task.is_done());
}

}  // namespace hero_fixtures
