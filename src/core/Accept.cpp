/*
 * Draws an icon from a small lit scene that is rendered a single time. The constructor builds the
 * scene with rendering switched off; the first entry into the tree starts render_once, which waits
 * a frame, keeps the picture and frees the scene. Until then draw paints nothing of its own.
 */
#include "core/Accept.h"

#include <QPainter>

#include "core/Global.h"
#include "core/UiArt.h"
#include "engine/Light2D.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/Sprite.h"
#include "engine/SubViewport.h"

namespace core {

GLOAM_REGISTER_CLASS(Accept);
GLOAM_REGISTER_SCENE("Global/GUI/Accept", Accept);

Accept::Accept() {
    set_name(QStringLiteral("Accept"));
    set_size(QSizeF(SIZE, SIZE));
    viewport_ = new engine::SubViewport;
    viewport_->set_name(QStringLiteral("Viewport"));
    viewport_->set_size(QSizeF(SIZE, SIZE));
    viewport_->set_update_mode(engine::SubViewport::UpdateMode::Disabled);
    viewport_->set_show_picture(false);
    viewport_->set_mouse_filter(MouseFilter::Ignore);
    add_child(viewport_);
    auto* seal = new engine::Sprite;
    seal->set_name(QStringLiteral("Seal"));
    seal->set_texture_path(QLatin1String(ui_art::ACCEPT));
    seal->set_centered(false);
    // Fits the seal to the icon: art 192 wide gets a scale of 0.5.
    if (const auto& t = seal->get_texture(); t && !t->is_null())
        seal->set_scale(QPointF(SIZE / t->size().width(), SIZE / t->size().height()));
    viewport_->add_child(seal);
    // A warm torch from the upper left, as on the cards.
    light_ = new engine::Light2D;
    light_->set_name(QStringLiteral("Light2D"));
    light_->set_color(QColor(0xff, 0xe0, 0xa0));
    light_->set_energy(0.55);
    light_->set_texture_scale(SIZE / 160.0);
    light_->set_position(QPointF(SIZE * 0.32, SIZE * 0.28));
    viewport_->add_child(light_);
}

QRectF Accept::draw_bounds() const {
    return QRectF(QPointF(), get_size());
}

void Accept::_enter_tree() {
    // A second entry into the tree must not render again, because viewport_ and light_ are null
    // after the first.
    if (started_) return;
    started_ = true;
    if (Global::os_name() == QLatin1String("iOS")) light_->set_enabled(false);
    render_once();
}

engine::Task<> Accept::render_once() {
    co_await engine::next_frame();
    viewport_->render_now(RENDER_SCALE);
    picture_ = viewport_->get_picture();
    viewport_->free();
    viewport_ = nullptr;
    // The light was a child inside the freed scene, so its pointer goes too.
    light_ = nullptr;
    queue_redraw();
}

void Accept::draw(QPainter& painter) {
    if (picture_) draw_picture(painter, *picture_, QRectF(QPointF(), get_size()));
}

}  // namespace core
