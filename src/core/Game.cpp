/*
 * Sets up the decks of a run and finds them by node name. Entering the tree drives the work: it
 * decides whether the run is fresh, fills the decks from a JSON file, takes the hero pool from the
 * hero deck and then shuffles. The set_up_ flag limits filling and shuffling to one fresh entry,
 * while the hero pool is taken again at each entry.
 */
#include "core/Game.h"

#include "core/Card.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/Deck.h"
#include "core/LootDeck.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "scoring/GameScore.h"
#include "scoring/GameStats.h"

namespace core {

GLOAM_REGISTER_CLASS(Game);
GLOAM_REGISTER_SCENE("Global/Game", Game);

// These strings also begin the node names of the room decks, so changing one changes which child
// room_deck looks for, and reordering them changes the shuffle order.
const QStringList Game::ROOM_COLOURS = {"Red", "Yellow", "White", "Green", "Blue", "Purple", "Black"};

QStringList Game::deck_names() {
    QStringList names = {"LootDeck", "HeroDeck", "SpecialtyDeck", "CursedDeck", "MapDeck", "Discard"};
    for (int l = 1; l <= MONSTER_LEVELS; ++l) names << QStringLiteral("L%1MonsterDeck").arg(l);
    names << QStringLiteral("BossMonsterDeck");
    for (const QString& c : ROOM_COLOURS) names << c + QStringLiteral("RoomDeck");
    return names;
}

Game::Game() {
    set_name(QStringLiteral("Game"));
}

Deck* Game::deck(const QString& name) const {
    // The cast gives null both for a missing child and for a child that is not a Deck, so callers
    // must check the result.
    return qobject_cast<Deck*>(get_node_or_null(name));
}
LootDeck* Game::loot_deck() const {
    return qobject_cast<LootDeck*>(get_node_or_null(QStringLiteral("LootDeck")));
}
Deck* Game::monster_deck(int level) const {
    if (level < 1 || level > MONSTER_LEVELS) return nullptr;
    return deck(QStringLiteral("L%1MonsterDeck").arg(level));
}
Deck* Game::room_deck(const QString& colour) const {
    return ROOM_COLOURS.contains(colour) ? deck(colour + QStringLiteral("RoomDeck")) : nullptr;
}
scoring::GameScore* Game::game_score() const {
    return qobject_cast<scoring::GameScore*>(get_node_or_null(QStringLiteral("Score")));
}
scoring::GameStats* Game::game_stats() const {
    return qobject_cast<scoring::GameStats*>(get_node_or_null(QStringLiteral("GameStats")));
}

std::vector<engine::Node*> Game::avail_heroes() const {
    std::vector<engine::Node*> out;
    for (const auto& h : avail_heroes_)
        if (h) out.push_back(h.data());
    return out;
}

QString Game::deck_file(const QString& scene_path) {
    return engine::Storage::data_path(QStringLiteral("data/decks/") + scene_path + QStringLiteral(".json"));
}

// True means the file was read as a JSON object; unknown decks and bad rows are reported and
// skipped without failing the call. Cards are added to what the decks already hold, so a second
// call would add them all again.
bool Game::fill_decks(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        engine::Log::error(QStringLiteral("Game: cannot read deck file ") + file);
        return false;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    if (!doc.isObject()) {
        engine::Log::error(
            QStringLiteral("Game: deck file %1 is not a JSON object (%2)").arg(file, err.errorString()));
        return false;
    }
    const QJsonObject decks = doc.object();
    // QJsonObject goes through its keys in sorted order, so the decks fill in that order and not
    // in the file's. Rows within one deck keep their file order.
    for (auto it = decks.begin(); it != decks.end(); ++it) {
        Deck* d = deck(it.key());
        if (!d || !it.value().isArray()) {
            engine::Log::error(
                QStringLiteral("Game: deck file %1 names no deck list \"%2\"").arg(file, it.key()));
            continue;
        }
        for (const QJsonValue& row : it.value().toArray()) {
            const QString scene = row.toObject().value(QStringLiteral("scene")).toString();
            // A row without "copies" means one card, while 0 or a negative number is rejected
            // below.
            const int copies = row.toObject().value(QStringLiteral("copies")).toInt(1);
            if (scene.isEmpty() || copies < 1) {
                engine::Log::error(
                    QStringLiteral("Game: deck file %1, deck %2: bad row").arg(file, it.key()));
                continue;
            }
            // Copies after the first get a number appended to their node name.
            for (int i = 0; i < copies; ++i)
                if (engine::Node* card = engine::SceneRegistry::instance(scene)) {
                    d->add_child(card);
                    // Cards wait in their decks unseen and out of reach of the pointer.
                    if (qobject_cast<Card*>(card)) hide_card(card);
                }
        }
    }
    return true;
}

bool Game::rebuilding() const {
    // The global object that holds this scene says whether the run is rebuilt from a save.
    const engine::Node* holder = get_parent();
    QVariant v = holder ? holder->property("initialized") : QVariant();
    // When the parent has the property its answer is final, even if false; the global node is
    // asked only when it is missing. With neither, the run counts as not rebuilt.
    if (!v.isValid()) {
        const engine::Node* g = get_node_or_null(QStringLiteral("/root/Global"));
        v = g ? g->property("initialized") : QVariant();
    }
    return v.toBool();
}

void Game::_enter_tree() {
    const bool rebuilt = rebuilding();
    // Marking a rebuilt run as set up keeps a later entry from filling its decks again, even if
    // the property reads false by then.
    if (rebuilt) set_up_ = true;
    const bool fresh = !set_up_;
    set_up_ = true;  // a fresh run fills and shuffles once, not at every re-entry
    // A bare instance of the class (no scene) has no decks to fill. The heroes are dealt with
    // the decks, so the pool is taken after them.
    if (fresh && !get_scene_file_path().isEmpty()) fill_decks(deck_file(get_scene_file_path()));
    avail_heroes_.clear();
    if (Deck* heroes = hero_deck())
        for (engine::Node* h : heroes->get_children()) avail_heroes_.emplace_back(h);
    // This has to follow the filling and the pool above, since empty decks and an empty pool would
    // leave nothing to shuffle.
    if (fresh) shuffle_for_new_run();
}

void Game::shuffle_for_new_run() {
    // The shuffles share the run's generator, so moving a deck in this list changes the outcome
    // for the decks after it. Missing decks are null here and are skipped with the empty ones. The
    // hero deck is left out, as only the pool taken from it is shuffled.
    QList<Deck*> order = {loot_deck(), cursed_deck(), map_deck(), boss_deck()};
    for (int l = 1; l <= MONSTER_LEVELS; ++l) order << monster_deck(l);
    for (const QString& c : ROOM_COLOURS) order << room_deck(c);
    for (Deck* d : order)
        if (d && d->get_child_count()) d->shuffle();
    // A hub keeps its roster in order, as it keeps every deck.
    if (Deck* heroes = hero_deck(); heroes && heroes->enable_shuffle) engine::Random::rules().shuffle(avail_heroes_);
}

}  // namespace core
