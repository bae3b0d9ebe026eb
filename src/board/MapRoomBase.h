#pragma once
#include <QPointer>
#include <QString>
#include <memory>

#include "engine/Button.h"
#include "engine/Task.h"

namespace engine {
class AnimationPlayer;
class Picture;
class Light2D;
}  // namespace engine

namespace board {

// What both kinds of map room share: a gem button with its colour, the explored and removed marks,
// the room card kept on it, its glow, its show and hide animations, and viewing its kept card.
class MapRoomBase : public engine::Button {
    Q_OBJECT
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString room_name MEMBER room_name)
    Q_PROPERTY(bool explored MEMBER explored)
    Q_PROPERTY(bool removed MEMBER removed)
    Q_PROPERTY(bool long_press MEMBER long_press)
    Q_PROPERTY(QString tooltip MEMBER tooltip)
    // The kept room card, or null; a save holds it as the card's path and a restore points it
    // at the rebuilt card.
    Q_PROPERTY(engine::Node* persistent READ get_persistent WRITE set_persistent)
    // The gem art; empty: the colour's own gem.
    Q_PROPERTY(QString gem_texture READ get_gem_texture WRITE set_gem_texture)

public:
    static constexpr double SHOW_SECONDS = 0.3;
    // The light layer of the gem itself, apart from the parchment's.
    static constexpr int GEM_LIGHT_MASK = 2;
    static const QStringList& colours();
    // "Red" -> "assets/art/maps/gem_red.svg"; "" for a room without colour.
    static QString gem_texture_of(const QString& type);

    MapRoomBase();

    engine::Node* get_persistent() const;
    void set_persistent(engine::Node* room);
    // Whether a room card (a node of group "Room") waits here.
    bool holds_kept_card() const;

    QString get_gem_texture() const { return gem_texture_; }
    void set_gem_texture(const QString& path);

    // The centre of the gem on the canvas: where map figures stand and room cards flip from.
    QPointF get_centre() const;

    Q_INVOKABLE virtual void set_explored();
    Q_INVOKABLE virtual bool is_safe() const = 0;

    // The gem shows or fades out ("show" and "hide"); asking for the state it is in does nothing.
    Q_INVOKABLE void show_room();
    Q_INVOKABLE void hide_room();
    bool is_shown() const { return shown_; }

    engine::Light2D* glow() const { return glow_; }
    engine::AnimationPlayer* anim() const { return anim_; }

    // Shows a fresh copy of the kept card enlarged, the button off meanwhile; the copy goes when
    // the view closes.
    engine::Task<> _view_card(engine::Node* room);

    void draw(QPainter& painter) override;
    void _gui_input(engine::InputEvent& event) override;
    void _mouse_entered() override;
    void _mouse_exited() override;

    QString type;
    QString room_name;
    bool explored = false;
    bool removed = false;
    bool long_press = false;
    QString tooltip;

protected:
    void _enter_tree() override;
    engine::Task<> view_on_long_press(engine::InputEvent event);

private:
    void apply_gem();

    QPointer<engine::Node> persistent_;
    QString gem_texture_;
    std::shared_ptr<engine::Picture> gem_;
    engine::Event right_up_;
    bool tip_pending_ = false;
    bool shown_ = true;
    engine::Light2D* glow_ = nullptr;
    engine::AnimationPlayer* anim_ = nullptr;
};

}  // namespace board
