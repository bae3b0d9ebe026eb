#include "rooms/regular/GolemRubyEyes.h"

#include "engine/AudioPlayer.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/SceneRegistry.h"

namespace rooms {

GLOAM_REGISTER_CLASS(GolemRubyEyes, GLOAM_ROOM_FIELDS, "preview_text");
GLOAM_REGISTER_SCENE("Global/Rooms/GolemRubyEyes", GolemRubyEyes);

namespace {
constexpr int LEVELS = 5;
}

const QStringList& GolemRubyEyes::music_tracks() {
    static const QStringList tracks{QStringLiteral("battle_a4"), QStringLiteral("battle_a4"),
                                    QStringLiteral("battle_b3"), QStringLiteral("battle_b2"),
                                    QStringLiteral("battle_c3")};
    return tracks;
}

GolemRubyEyes::GolemRubyEyes() = default;

void GolemRubyEyes::_enter_tree() {
    Room::_enter_tree();
    auto* label = qobject_cast<engine::Label*>(preview());
    if (!label) {
        label = new engine::Label;
        label->set_name(QStringLiteral("Preview"));
        label->set_visible(false);
        add_child(label);
    }
    // Its look is set again on a card rebuilt from a save, which keeps only the words' visibility.
    label->set_position(QPointF(110, 640));
    label->set_size(QSizeF(905, 90));
    label->set_font_size(40);
    label->set_bold(true);
    label->set_autowrap(true);
    label->set_font_color(QColor(0xe8, 0xd9, 0xb5));
    label->set_outline_size(6);
    label->set_outline_color(QColor(0x14, 0x11, 0x0f));
    label->set_align(engine::Label::Align::Center);
    label->set_valign(engine::Label::Align::Center);
    label->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    label->set_text(preview_text);
}

engine::CanvasItem* GolemRubyEyes::preview() const {
    return qobject_cast<engine::CanvasItem*>(get_node_or_null(QStringLiteral("Preview")));
}

engine::Task<> GolemRubyEyes::resolve_room() {
    start_visit();
    left_button()->set_visible(true);
    right_button()->set_visible(true);
    if (engine::CanvasItem* p = preview()) p->set_visible(true);
    co_return;
}

void GolemRubyEyes::_on_RightButton_pressed() {
    if (!begin_act()) return;
    act();
}

engine::Task<> GolemRubyEyes::act() {
    const int v = visit();
    fight_monsters = QStringList{QLatin1String(MONSTER)};
    fight_music.clear();
    for (int level = 1; level <= LEVELS; ++level) fight_music.insert(QString::number(level), music_tracks());
    if (engine::AudioPlayer* s = enter_sound()) s->stop();
    if (engine::AudioPlayer* s = ambient_sound()) s->stop();
    if (engine::CanvasItem* p = preview()) p->set_visible(false);
    // Fought: its business is done, whatever the outcome. Settled before the fight, so that a
    // leave while the fight is on does not keep it on its map room to be fought again.
    persistent = false;
    co_await fight(1, 0);
    fight_monsters.clear();
    if (visit_over(v)) co_return;
    co_await _on_LeftButton_pressed();
}

}  // namespace rooms
