#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

#include "engine/Node.h"

namespace scoring {
class GameScore;
class GameStats;
}  // namespace scoring

namespace core {

class Deck;
class LootDeck;

// The game scene of a run, child 0 "Game" of the global object: every card of the run lives in one
// of its named decks. The decks, score book and record come from the scene description
// (data/scenes/Global/Game.json); a bare instance of the class has none. A fresh run fills the decks from
// data/decks/<scene>.json and shuffles them on entering the tree; a run rebuilt from a save (the global
// `initialized` set) keeps every order.
class Game : public engine::Node {
    Q_OBJECT

public:
    static constexpr int MONSTER_LEVELS = 5;
    // Room colours in the order their decks shuffle.
    static const QStringList ROOM_COLOURS;
    // Every deck child, in child order (Score and GameStats are not decks).
    static QStringList deck_names();

    Game();

    LootDeck* loot_deck() const;
    Deck* hero_deck() const { return deck("HeroDeck"); }
    Deck* specialty_deck() const { return deck("SpecialtyDeck"); }
    Deck* cursed_deck() const { return deck("CursedDeck"); }
    Deck* map_deck() const { return deck("MapDeck"); }
    Deck* discard() const { return deck("Discard"); }
    Deck* boss_deck() const { return deck("BossMonsterDeck"); }
    // Level 1..5; null otherwise.
    Deck* monster_deck(int level) const;
    // "Red", "Yellow", ...; null for an unknown colour.
    Deck* room_deck(const QString& colour) const;
    Deck* deck(const QString& name) const;
    scoring::GameScore* game_score() const;
    scoring::GameStats* game_stats() const;

    // The heroes a party is drawn from when none was chosen: the hero deck's cards, in a random
    // order on a fresh run (the deck itself keeps its order). Freed heroes drop out.
    std::vector<engine::Node*> avail_heroes() const;

    // The deck file of a scene: data/decks/<scene path>.json in the data folder.
    static QString deck_file(const QString& scene_path);
    // Adds the cards the deck file names to the decks; false (reported) when the file is unusable.
    bool fill_decks(const QString& file);

protected:
    void _enter_tree() override;

private:
    bool rebuilding() const;
    void shuffle_for_new_run();

    std::vector<QPointer<engine::Node>> avail_heroes_;
    bool set_up_ = false;
};

}  // namespace core
