#pragma once
#include "rooms/Room.h"

namespace rooms {

// A stone golem with ruby eyes guards the room; it waits on its map room until it is fought.
class GolemRubyEyes : public Room {
    Q_OBJECT
    // The words over the picture that warn of the fight ("Preview").
    Q_PROPERTY(QString preview_text MEMBER preview_text)
public:
    static constexpr const char* MONSTER = "Global/Monsters/GolemRubyEyes";
    static const QStringList& music_tracks();

    GolemRubyEyes();
    QPointer<engine::Node> combat;
    QString preview_text;

    engine::Task<> resolve_room() override;
    Q_INVOKABLE void _on_RightButton_pressed();
    engine::CanvasItem* preview() const;

protected:
    void _enter_tree() override;

private:
    engine::Task<> act();
};

}  // namespace rooms
