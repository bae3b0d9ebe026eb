#pragma once
#include "rooms/Room.h"

namespace rooms {

// A wandering monster of the current level bars the way.
class Encounter : public Room {
    Q_OBJECT
public:
    Encounter();
    QPointer<engine::Node> combat;  // the combat kept between visits, when encounters are kept

    engine::Task<> resolve_room() override;
    Q_INVOKABLE void _on_RightButton_pressed();
    int fights() const { return fights_; }

private:
    engine::Task<> act();
    int fights_ = 0;
};

}  // namespace rooms
