#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "engine/Task.h"

namespace engine {
class Node;
}

namespace heroes {

class Hero;

namespace detail {
// Relays a toll's end, whichever signal reports it, to the step that waits for it.
class TollWatch : public QObject {
    Q_OBJECT
public:
    TollWatch(QObject* toll, std::function<void()> fn) : QObject(toll), fn_(std::move(fn)) {}
public slots:
    void on_given() {
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};
}  // namespace detail

// A hero's side of holding cards: taking one in, giving one up to a toll, asking what it holds,
// and lighting the cards the current encounter can use.
class HeroInventory {
public:
    static constexpr double TOLL_SCALE = 0.28;
    static constexpr double HINT_LEFT = 760;
    static constexpr double HINT_WIDTH = 700;
    static constexpr const char* ADDING = "Adding";

    // Takes a card in where it lies on screen; completes when the card's own reaction is done.
    // `from_draw`: the loot draw counts the card itself.
    static engine::Task<> add_to_inventory(Hero& hero, engine::Node* card, bool adding = false,
                                           bool from_draw = false);
    // Completes when the hero has given up one card of the kinds, at once when it holds none.
    // `toll_scene` is the toll's scene; it must offer `check_valid` and the signal `loot_given`.
    static engine::Task<> lose_loot(Hero& hero, QStringList typeOR, QStringList typeAND = {},
                                    QString toll_scene = QStringLiteral("Global/GUI/LootToll"));
    static engine::Node* inventory_has(const Hero& hero, const QString& title = {});
    static bool inventory_has_type(const Hero& hero, const QStringList& typeOR,
                                   const QStringList& typeAND = {});
    // Whether a card is in every group of typeAND and in at least one of typeOR.
    static bool is_type(const engine::Node* card, const QStringList& typeOR, const QStringList& typeAND = {});
    static void check_for_use_items(Hero& hero);
    // The titles the encounter under way can use: its monsters' lists, or its room's.
    static QStringList encounter_titles(const Hero& hero);
};

}  // namespace heroes
