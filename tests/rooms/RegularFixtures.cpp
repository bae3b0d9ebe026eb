/*
 * Sets up a two-hero world with emptied loot holders, and drives dice, loot and the log for the
 * tests built on it. While a test runs, a sink stores each Print line in a shared list that
 * take_lines empties, and passes lines of every level on to the earlier sink. Set-up and tear-down
 * must pair, since that sink points back into the fixture.
 */
#include "rooms/RegularFixtures.h"

#include "core/LootDeck.h"

#include "core/Deck.h"
#include "engine/Button.h"
#include "heroes/DieButton.h"
#include "scoring/GameScore.h"

namespace room_fixtures {

void RegularWorld::SetUp() {
    RoomWorld::SetUp();
    // Installing an empty sink hands back the current one, which must be stored before the
    // forwarding lambda can call it.
    old_sink_ = engine::Log::set_sink({});
    engine::Log::set_sink([this](engine::Log::Level level, const QString& line) {
        if (level == engine::Log::Level::Print) lines_.append(line);
        if (old_sink_) old_sink_(level, line);
    });
    party = make_party({"Crusader", "Rogue"});
    ASSERT_EQ(party.size(), 2);
    // The rooms' tests deal their own loot: the game's cards and the party's starting ones go.
    std::vector<engine::Node*> dealt;
    for (engine::Node* holder : {static_cast<engine::Node*>(game->loot_deck()), static_cast<engine::Node*>(game->specialty_deck()),
                                 static_cast<engine::Node*>(game->cursed_deck()), party[0]->inventory(), party[1]->inventory()})
        if (holder) dealt.insert(dealt.end(), holder->get_children().begin(), holder->get_children().end());
    // Freed from a copied list, so no holder's child list is walked while its cards go.
    for (engine::Node* c : dealt) c->free();
    // Past the double-click time of the clock's start, so a first press is a single one.
    advance(1.0);
}

void RegularWorld::TearDown() {
    engine::Log::set_sink(old_sink_);
    RoomWorld::TearDown();
}

heroes::Dice* RegularWorld::die_of(heroes::Hero* h, int sides) const {
    return sides == 6 ? heroes::HeroChecks::pending_d6(*h) : heroes::HeroChecks::pending_d10(*h);
}

// A die that never appears fails the test but ends only this helper; the caller's next lines still
// run.
void RegularWorld::accept(heroes::Hero* h, int face, int sides) {
    ASSERT_TRUE(run_until([&] { return die_of(h, sides) != nullptr; })) << h->get_name().toStdString();
    heroes::Dice* die = die_of(h, sides);
    die->die_roll = face;
    die->update_num(0);
    click(die->button("Accept"));
    advance(0.5);
}

loot::Loot* RegularWorld::deck_loot(engine::Node* deck, const QString& title, const QString& name) {
    auto* card = new loot::Loot;
    card->title = title;
    // Without a name, the title loses its spaces: "Short Sword" becomes "ShortSword".
    card->set_name(name.isEmpty() ? QString(title).remove(QLatin1Char(' ')) : name);
    card->add_to_group(QStringLiteral("Loot"));
    card->set_size(QSizeF(loot::Loot::CARD_WIDTH, loot::Loot::CARD_HEIGHT));
    card->set_visible(false);
    deck->add_child(card);
    if (card->area2D()) card->area2D()->set_collision_mask(0);
    return card;
}

QStringList RegularWorld::take_lines() {
    QStringList out;
    out.swap(lines_);
    return out;
}

int RegularWorld::score(const QString& category) const {
    return game->game_score()->get_score(category);
}

}  // namespace room_fixtures
