#pragma once
// Node classes registered for the scene registry and packed scene tests, with scene descriptions
// in tests/data/scenes/Test/.
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QVariant>

#include "engine/CanvasItem.h"
#include "engine/Value.h"

namespace fixtures {

class Widget : public engine::CanvasItem {
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(int hp MEMBER hp)
    Q_PROPERTY(qint64 big MEMBER big)
    Q_PROPERTY(double weight MEMBER weight)
    Q_PROPERTY(bool opened MEMBER opened)
    Q_PROPERTY(QColor tint MEMBER tint)
    Q_PROPERTY(QRectF area MEMBER area)
    Q_PROPERTY(QStringList tags MEMBER tags)
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(QVariant counter MEMBER counter)
    Q_PROPERTY(engine::Value record MEMBER record)
    Q_PROPERTY(int unsaved MEMBER unsaved)

public:
    enum class Kind { Plain, Trap, Boss };
    Q_ENUM(Kind)

    QString title;
    int hp = 0;
    qint64 big = 0;
    double weight = 0.0;
    bool opened = false;
    QColor tint;
    QRectF area;
    QStringList tags;
    Kind kind = Kind::Plain;
    QVariant counter;
    engine::Value record;
    int unsaved = 0;
};

// Subclass: saves what Widget saves plus its own field.
class Chest : public Widget {
    Q_OBJECT
    Q_PROPERTY(int gold MEMBER gold)
public:
    int gold = 0;
};

// Deliberately never registered.
class Stranger : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(int x MEMBER x)
public:
    int x = 0;
};

// Where the test descriptions live.
QString test_scene_dir();

}  // namespace fixtures
