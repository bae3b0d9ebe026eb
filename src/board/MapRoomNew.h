#pragma once
#include <QStringList>

#include "board/MapRoomBase.h"

namespace board {

// A map room of a second-generation map card. Its neighbours are a saved list of room names; the
// card builds the lists once from its corridor names and removals change them afterwards.
class MapRoomNew : public MapRoomBase {
    Q_OBJECT
    Q_PROPERTY(QStringList adj_rooms MEMBER adj_rooms)

public:
    MapRoomNew();

    bool is_safe() const override;

    // A copy, so that a caller may change the lists while walking it.
    QStringList get_adj_rooms() const { return adj_rooms; }
    Q_INVOKABLE void add_adj_room(const QString& maproom_name);
    Q_INVOKABLE void remove_adj_room(const QString& maproom_name);

    // Sorted by character code, no duplicates, never its own name.
    QStringList adj_rooms;
};

}  // namespace board
