#pragma once
#include <QPointer>

#include "engine/DieView.h"
#include "engine/Task.h"
#include "engine/Tween.h"

namespace heroes {

// The die's mesh on its stage. Besides turning it can give a small bounce, shrinking to 0.8 of its
// size and back.
class DieSphere : public engine::DieView {
    Q_OBJECT

public:
    static constexpr double BOUNCE_SCALE = 0.8;
    static constexpr double BOUNCE_SECONDS = 0.1;

    explicit DieSphere(engine::DieKind kind = engine::DieKind::D10);

    Q_INVOKABLE void bounce_sphere();
    bool is_bouncing() const { return bounce_ != nullptr; }

private:
    engine::Task<> drop_tween_when_done(engine::Tween* tween);
    QPointer<engine::Tween> bounce_;
};

}  // namespace heroes
