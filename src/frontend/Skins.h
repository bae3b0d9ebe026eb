#pragma once
#include <QColor>
#include <QString>
#include <vector>

#include "engine/CanvasItem.h"
#include "engine/Task.h"

namespace frontend {

// The six board skins, read from data/texts/skins.json: name, scene path, the unlock rank the
// player needs, and the tint the plain overlay shows until the board's own skins are drawn.
struct SkinInfo {
    QString name;
    QString scene;
    int rank = 0;
    QColor tint;
};
const std::vector<SkinInfo>& skins();

// A board skin overlay: `num` is its index; fade_in and fade_out show and hide it.
class SkinOverlay : public engine::Control {
    Q_OBJECT
    Q_PROPERTY(int num MEMBER num)

public:
    static constexpr double FADE_SECONDS = 0.5;
    explicit SkinOverlay(int index = 0);
    int num = 0;
    Q_INVOKABLE void fade_in();
    Q_INVOKABLE void fade_out();
    void draw(QPainter& painter) override;
    QRectF draw_bounds() const override { return QRectF(QPointF(), get_size()); }

private:
    engine::Task<> fade_to(double alpha, bool hide_after);
};

// The board's skin holder ("GameMenu/updateSkin"): on entering the tree and on the group call
// "update_game_skin" it loads the skin of index GAME_SKIN when none of its children has that num,
// fades that one in and every other out.
class UpdateSkin : public engine::Control {
    Q_OBJECT

public:
    UpdateSkin();
    Q_INVOKABLE void _update_game_skin();
    engine::Task<> update_game_skin();

protected:
    void _enter_tree() override;
};

}  // namespace frontend
