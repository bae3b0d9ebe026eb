#pragma once
// Small node classes that stand in for the run's heroes, cards, map rooms and campaign record in
// the save tests, until the real ones exist. Each marks its saved fields as a real class would.
#include <QObject>
#include <QPointer>
#include <QString>

#include "engine/CanvasItem.h"
#include "engine/Node.h"

namespace save_fixtures {

// A card: a scene with a title and a state a rule could change.
class Card : public engine::CanvasItem {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString srcfile MEMBER srcfile)
    Q_PROPERTY(int charges MEMBER charges)

public:
    Card() { add_to_group(QStringLiteral("Card")); }
    QString title = QStringLiteral("Card");
    QString srcfile;
    int charges = 3;
};

// A loot card a room lays out in "Stop": it connects its own signal to itself when it enters the
// tree, as a behaviour does after a rebuild.
class StopCard : public Card {
    Q_OBJECT

public:
    int pokes = 0;

signals:
    void poked();

public slots:
    void on_poked() { ++pokes; }

protected:
    void _enter_tree() override {
        connect(this, &StopCard::poked, this, &StopCard::on_poked, Qt::UniqueConnection);
    }
};

// A hero: abilities, the map room it stands in, and an inventory built in code.
class Hero : public engine::CanvasItem {
    Q_OBJECT
    Q_PROPERTY(int strength MEMBER strength)
    Q_PROPERTY(engine::Node* maproom READ get_maproom WRITE set_maproom)

public:
    Hero();
    int strength = 2;
    engine::Node* get_maproom() const { return maproom_; }
    void set_maproom(engine::Node* room) { maproom_ = room; }
    engine::Node* inventory() const { return get_node_or_null(QStringLiteral("Inventory")); }

private:
    QPointer<engine::Node> maproom_;
};

// A room of a map card; `persistent` is the room card kept on it.
class MapRoom : public engine::CanvasItem {
    Q_OBJECT
    Q_PROPERTY(QString colour MEMBER colour)
    Q_PROPERTY(engine::Node* persistent READ get_persistent WRITE set_persistent)

public:
    QString colour = QStringLiteral("Red");
    engine::Node* get_persistent() const { return persistent_; }
    void set_persistent(engine::Node* card) { persistent_ = card; }

private:
    QPointer<engine::Node> persistent_;
};

// The game board, which knows its dungeon map panel.
class Board : public engine::CanvasItem {
    Q_OBJECT
    Q_PROPERTY(engine::Node* DungeonMap READ get_map WRITE set_map)

public:
    engine::Node* get_map() const { return map_; }
    void set_map(engine::Node* map) { map_ = map; }

private:
    QPointer<engine::Node> map_;
};

// The campaign record of a slot.
class CampaignRecord : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool inProgress MEMBER inProgress)

public:
    bool inProgress = false;
    QStringList saved_to;
    Q_INVOKABLE void save(const QString& path) { saved_to << path; }
};

}  // namespace save_fixtures
