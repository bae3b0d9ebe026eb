#pragma once
#include <QVariantMap>

#include "rooms/Room.h"

namespace rooms {

// A room without light: a hero who lights a torch or a light scroll finds two loot cards.
class DarkRoom : public Room {
    Q_OBJECT
    Q_PROPERTY(QVariantMap use_list MEMBER use_list CONSTANT)
public:
    static constexpr int USE_POINTS = 10;
    static constexpr int FINDS = 2;
    // The wait after each light's use sound, by title.
    const QVariantMap use_list{{QStringLiteral("Torch"), 0.5}, {QStringLiteral("Light Scroll"), 1.0}};

    DarkRoom();
    QList<QPointer<heroes::Hero>> heroes_done;  // heroes that have used a light

    engine::Task<> resolve_room() override;
    Q_INVOKABLE bool on_Loot_use_target(engine::Node* loot);
    Q_INVOKABLE void use_Loot(engine::Node* loot);
    bool is_done(const heroes::Hero* hero) const;

private:
    engine::Task<> use(core::Card* card);
    int busy_uses_ = 0;
};

}  // namespace rooms
