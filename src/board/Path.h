#pragma once
#include <QPointer>

#include "board/PathBase.h"

namespace board {

class MapRoom;

// A one-way corridor of a first-generation map card: a child of its start room, named after its
// destination room, its curve in the start room's coordinates.
class Path : public PathBase {
    Q_OBJECT

public:
    static constexpr const char* SCENE = "Global/Maps/Path";

    Path();
    bool is_fwd_only() const override { return true; }

    struct Ends {
        QPointer<MapRoom> src;
        QPointer<MapRoom> dst;
    };
    // Rebuilt from the tree's shape whenever the card enters the tree; not saved.
    Ends maproom;

    // The corridor's origin in the map card's coordinates.
    QPointF get_ul_pos() const;
};

}  // namespace board
