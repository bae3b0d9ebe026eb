#pragma once
#include <QList>
#include <QPointF>
#include <QVariantList>
#include <array>

#include "core/Card.h"
#include "engine/Sprite.h"

namespace loot {

// The face of a loot card. A composed face is made again from the card's fields whenever the card
// enters the tree, so a packed card does not try to load it back as a file.
class LootFace : public engine::Sprite {
    Q_OBJECT
    Q_PROPERTY(QString texture_path READ get_texture_path WRITE set_saved_path)
public:
    void set_saved_path(const QString& path);
};

// The base of every loot card, "Global/Loot": the dragged card of the use protocol. It picks its
// drop target while dragged over one (lit green when the target would take it, red when not),
// answers the drop-target table with its use methods, flies to a hero or into a room, and offers
// the hooks a hero calls on the cards it holds. The families override the use methods and hooks.
class Loot : public core::Card {
    Q_OBJECT
    Q_PROPERTY(int value MEMBER value)
    Q_PROPERTY(int armor_value MEMBER armor_value)
    Q_PROPERTY(int minimum MEMBER minimum)
    Q_PROPERTY(QVariantList heroes MEMBER heroes)
    // The face's illustration and rules text (scene data).
    Q_PROPERTY(QString art MEMBER art)
    Q_PROPERTY(QString rules MEMBER rules)
    // The picture of the face ("CardFace"), until the families compose their own.
    Q_PROPERTY(QString face_texture READ get_face_texture WRITE set_face_texture)

public:
    static constexpr double CARD_WIDTH = 600.0;
    static constexpr double CARD_HEIGHT = 825.0;
    // The flight of a card drawn to a hero.
    static constexpr double DRAW_DUR = 1.0;
    static constexpr double DRAW_TURN_DUR = 0.5;
    static constexpr double DRAW_START_SCALE = 0.28;
    static constexpr double DRAW_END_SCALE = 0.75;
    static constexpr double DRAW_SETTLE = 0.1;
    // The flight of a card laid into a room.
    static constexpr double ROOM_DUR = 1.3;
    static constexpr double ROOM_START_SCALE = 0.45;
    // The view the flights cross, and the draw order of a card in flight.
    static constexpr double VIEW_WIDTH = 1920.0, VIEW_HEIGHT = 1080.0;
    static constexpr int DRAW_Z = 10;

    Loot();

    QString get_face_texture() const;
    void set_face_texture(const QString& path);
    // Composes the face from the kind's frame and the title (unless a picture was given).
    void update_face();
    QString frame_path() const;

    int value = 0;
    // What use_Default records as the kind of use when a hook, not a use method, uses the card up.
    QString use_kind;
    int armor_value = 0;
    QString art;
    QString rules;
    int minimum = 0;
    // Numbers of the heroes credited with a card lying on a slain monster (empty otherwise).
    QVariantList heroes;

    // ---- Flights ----
    // From the deck to the active hero along the board's loot flight path.
    engine::Task<> draw_card_to_hero();
    // From off screen at the left through the middle of the view to `pos` at `scale`, turning face up.
    virtual engine::Task<> draw_card_to_room(QPointF pos, QPointF scale);
    // The key points of the deal into a room, in the parent's coordinates: off the left edge, a
    // third of the way, the middle of the view (x at three quarters of pos.x on a room), pos.
    std::array<QPointF, 4> room_flight_points(QPointF pos) const;
    static constexpr double ROOM_P1_AT = 0.5, ROOM_P2_AT = 1.0;
    // Called by an inventory slot after every placement.
    Q_INVOKABLE void on_loot_placed();
    // Ends a busy state of the loot card's own; presses made meanwhile are dropped.
    Q_INVOKABLE void _on_Loot_busy_done();
    void _on_Loot_gui_input(engine::InputEvent& event);

    // ---- Targets while dragged ----
    Q_INVOKABLE void _on_Area2D_area_entered(engine::Area* area);
    Q_INVOKABLE void _on_Area2D_area_exited(engine::Area* area);
    // The drop test of one target: it takes the card, its layer meets the card's mask, and the use
    // method's check call says yes. The double click and the drag highlight both ask it.
    bool can_use_on(engine::Node* target, engine::Area* area, const QString& method);

    // ---- Use methods (check: only answer whether the card can act) ----
    // The use methods of the drop-target table this card has, as target bits. Every loot card has
    // those of the base; families add theirs (use_on_Damage is no base method).
    static constexpr uint32_t BASE_USES = core::UseBit::HeroTab | core::UseBit::HeroSlot |
                                          core::UseBit::Room | core::UseBit::Monster |
                                          core::UseBit::LootSlot | core::UseBit::Inventory;
    virtual uint32_t use_bits() const { return BASE_USES; }
    bool has_use_method(const QString& method) const override;
    // The bit of a use method's name in the drop-target table, 0 for another name.
    static uint32_t use_bit(const QString& method);

    Q_INVOKABLE virtual bool use_on_HeroTab(engine::Node* tab, bool check = false);
    Q_INVOKABLE virtual bool use_on_HeroSlot(engine::Node* slot, bool check = false);
    Q_INVOKABLE virtual bool use_on_Damage(engine::Node* token, bool check = false);
    Q_INVOKABLE virtual bool use_on_Room(engine::Node* room, bool check = false);
    Q_INVOKABLE virtual bool use_on_Monster(engine::Node* monster, bool check = false);
    Q_INVOKABLE virtual bool use_on_LootSlot(engine::Node* slot, bool check = false);
    Q_INVOKABLE virtual bool use_on_Inventory(engine::Node* bar, bool check = false);

    // Counts the use in the game record when the active hero held the card, discards it, then
    // plays its use sound (unless play_sfx is off) between the two delays. The use counted is the
    // target part of the use method under way, or `use_kind` when a hook set it (its own name).
    engine::Task<> use_Default(bool play_sfx = true, double preSfx_delay = 0.0,
                               double postSfx_delay = 0.0) override;
    // A double click on a card in a hero's inventory uses it on the first of the active hero's targets
    // (the room being resolved, the fight's monsters, the hero slot, the pending damage token and loot
    // toll) that takes it, asked as a drop asks.
    Q_INVOKABLE virtual void on_double_click();
    // Flip parameter, rotation and busy state back to rest.
    Q_INVOKABLE void reset_properties();

    // ---- Hooks a hero calls on the cards it holds (the base does nothing) ----
    // May change the hero's stats; may run as a step that adding the card waits for.
    virtual engine::Task<> on_add_to_inventory(engine::Node* hero);
    virtual void on_remove_from_inventory() {}
    // Writes values labelled with the card's title into the hero's passive modifier slots.
    virtual void passive_use(engine::Node* /*hero*/, engine::Node* /*holder*/ = nullptr) {}
    // True makes damage to a hero of the holder's group blockable, counted as an attack.
    virtual bool passive_use_on_lose_health(engine::Node* /*holder*/) { return false; }
    virtual void pre_passive_use_on_take_damage(engine::Node* /*hero*/, engine::Node* /*token*/) {}
    virtual void passive_use_on_take_damage(engine::Node* /*holder*/, engine::Node* /*token*/) {}
    virtual void passive_use_on_hero_death(engine::Node* /*hero*/) {}
    virtual void on_enter_combat(engine::Node* /*combat*/) {}
    virtual engine::Task<> passive_use_on_combat_roll(engine::Node* hero);
    // Which of the sorted credited heroes gets the card; the base keeps the round robin's choice.
    virtual int on_divide_loot(const QList<engine::Node*>& /*heroes*/, int h) { return h; }

    // ---- Fighting ----
    // The effect on the monster, its reaction (a boss's "Damaged" animation, any other's bounce),
    // then monster_damage when dmg is above 0. Completes when the damage has been dealt.
    engine::Task<> attack_monster(engine::Node* monster, engine::Node* hero, QString anim, int dmg);
    // Credits the hero on the monster, damages it and tells the hero's fight; a fight that ended
    // meanwhile (or a monster that went) is not told.
    engine::Task<> monster_damage(engine::Node* monster, engine::Node* hero, int dmg);
    // The die of the first hero of the fight's round table who targets `monster`; null when none.
    static engine::Node* get_combat_roll(engine::Node* combat, engine::Node* monster);

    // The active hero of the run, or null.
    engine::Node* active_hero() const;
    // Whether the card lies in the active hero's inventory.
    bool in_active_inventory() const;

signals:
    void loot_placed();

protected:
    void _enter_tree() override;
    void route_gui_input(engine::InputEvent& event) override { _on_Loot_gui_input(event); }
    void on_area_entered(engine::Area* area) override { _on_Area2D_area_entered(area); }
    void on_area_exited(engine::Area* area) override { _on_Area2D_area_exited(area); }
    // Tells the card's old holder, when it vets uses, that the card went to `target`.
    void tell_holder(engine::Node* holder, const QByteArray& method, engine::Node* target);

private:
    engine::Node* card_face_node() const;
    bool custom_face_ = false;
    QString face_frame_;
    QString face_key_;
    // Uses the card on `target` through its area's first use method, when a drop would: the
    // target's answer, then the card's check call. Whether it was used.
    bool try_use_on(engine::Node* target);
    engine::Task<> take_to_active_hero(engine::Node* target, QPointer<engine::Node> old_holder);
    void pick_target();
};

}  // namespace loot
