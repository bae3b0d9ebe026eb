#pragma once
#include <QPointF>
#include <QPointer>
#include <QVariantList>

#include "board/StatBox.h"

namespace heroes {
class Hero;
}

namespace board {

// A token of experience: the "XP" box of the panel (which sends out a drag copy and stays put) or
// a slain monster's token credited to the heroes who share the kill. Dropped on an ability or the
// luck box it raises that stat from the active hero's experience; dropped on a portrait tab or the
// hero slot it gives its amount to that hero; a room may take it too.
class XPToken : public StatBox {
    Q_OBJECT
    Q_PROPERTY(bool draggable MEMBER draggable)
    Q_PROPERTY(bool clonable MEMBER clonable)
    Q_PROPERTY(bool is_dragging MEMBER is_dragging)
    Q_PROPERTY(QVariantList heroes MEMBER heroes)
    Q_PROPERTY(QPointF idle_position MEMBER idle_position)
    Q_PROPERTY(QString use_method MEMBER use_method)

public:
    static constexpr uint32_t MASK = (1u << 1) | (1u << 2) | (1u << 4) | (1u << 7) | (1u << 8);
    XPToken();
    ~XPToken() override;

    bool draggable = true;
    bool clonable = true;
    bool is_dragging = false;
    QVariantList heroes;
    QPointF idle_position;
    QString use_method;

    engine::Label* amount() const { return amount_; }
    engine::Area* area2D() const { return area_; }
    XPToken* clone() const { return clone_; }
    engine::Node* use_target() const { return use_target_; }
    bool is_highlighted() const;

    Q_INVOKABLE void use_on_Ability(engine::Node* box);
    Q_INVOKABLE void use_on_Luck(engine::Node* box);
    Q_INVOKABLE void use_on_HeroTab(engine::Node* tab);
    Q_INVOKABLE void use_on_HeroSlot(engine::Node* slot);
    Q_INVOKABLE void use_on_Room(engine::Node* room);
    Q_INVOKABLE void take_xp(int amount);
    Q_INVOKABLE void clone_xp();
    void drag(const engine::InputEvent& event);
    Q_INVOKABLE void stop_dragging();
    Q_INVOKABLE void highlight();
    Q_INVOKABLE void unhighlight();
    bool is_double_click(const engine::InputEvent& event, int delay = 250);

    Q_INVOKABLE void _on_Area2D_area_entered(engine::Area* area);
    Q_INVOKABLE void _on_Area2D_area_exited(engine::Area* area);

protected:
    void _enter_tree() override;
    void _gui_input(engine::InputEvent& event) override;

private:
    bool target_takes(engine::Node* target);
    void give_to(heroes::Hero* hero);
    engine::Task<> release_tip(QPointF at);

    QPointer<engine::Label> amount_;
    QPointer<XPToken> clone_;
    QPointer<XPToken> source_;  // of a drag copy: the token it reports to
    QPointer<engine::Node> use_target_;
    QPointer<engine::Area> use_area_;
    QPointer<engine::Sprite> highlight_;
    bool moved_ = false;
    uint64_t click_gen_ = 0;
};

}  // namespace board
