/*
 * Draws a square picture button that lights up under the pointer and shrinks while pressed. The
 * hover handlers set a brightness, a change of it asks for a redraw, and drawing turns the number
 * into a second, additive pass over the picture.
 */
#include "core/Closebutton.h"

#include <QPainter>

#include "core/UiArt.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"

namespace core {

GLOAM_REGISTER_CLASS(Closebutton);
GLOAM_REGISTER_SCENE("Global/GUI/GUIButton/Closebutton", Closebutton);

Closebutton::Closebutton() {
    set_name(QStringLiteral("Closebutton"));
    set_size(QSizeF(SIZE, SIZE));
    set_picture(State::Normal, engine::Picture::load(QLatin1String(ui_art::CLOSE)));
}

void Closebutton::set_brightness(double b) {
    if (b == brightness_) return;
    brightness_ = b;
    queue_redraw();
}

void Closebutton::_mouse_entered() {
    Button::_mouse_entered();
    set_brightness(HOVER_BRIGHTNESS);
}

void Closebutton::_mouse_exited() {
    Button::_mouse_exited();
    set_brightness(1.0);
}

void Closebutton::draw(QPainter& painter) {
    const QSizeF size = get_size();
    // Pressed, it sinks a little into its frame.
    const bool down = get_draw_state() == State::Pressed;
    painter.save();
    if (down) {
        // At size 64 this shifts the picture by 2.56 and 3.84; the 0.94 scale leaves it 60.16
        // high, so its bottom edge stays at 64.
        painter.translate(size.width() * 0.04, size.height() * 0.06);
        painter.scale(0.94, 0.94);
    }
    Button::draw(painter);
    if (brightness_ > 1.0) {
        // Adding the picture onto itself at (b - 1) scales each colour by b.
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        // At 1.3 the second pass has opacity 0.3, so a colour value of 100 becomes 130. The cap
        // means that brightness above 2.0 adds nothing more.
        painter.setOpacity(painter.opacity() * std::min(1.0, brightness_ - 1.0));
        Button::draw(painter);
    }
    painter.restore();
}

}  // namespace core
