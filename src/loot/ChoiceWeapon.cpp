/*
 * Lets a weapon wait between being dropped on a monster and striking it, while the player picks
 * from a panel. The drop starts a coroutine that stores the die, raises using_, opens the panel
 * and enlarges the card; the panel's two parts and its Cancel button end in the done signal, which
 * the coroutine waits for. It then lowers using_, shrinks the card, closes the panel and, unless
 * cancelled, weakens the monster and attacks. The using_ flag ties this together: it blocks a
 * second use, holds the card enlarged and decides whether a click still counts.
 */
#include "loot/ChoiceWeapon.h"

#include <algorithm>
#include <memory>

#include "core/Global.h"
#include "core/GuiButton.h"
#include "core/ScrollPopup.h"
#include "engine/Label.h"
#include "engine/NinePatch.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Sprite.h"
#include "heroes/Dice.h"
#include "heroes/Hero.h"
#include "heroes/Monster.h"
#include "loot/Loot.h"

namespace loot {

GLOAM_REGISTER_CLASS(Flail, "title", "type", "value");
GLOAM_REGISTER_CLASS(FlameWhip, "title", "type", "value");
GLOAM_REGISTER_SCENE("Global/Loot/Flail", Flail);
GLOAM_REGISTER_SCENE("Global/Loot/FlameWhip", FlameWhip);

namespace {

const QString ART_DIR = QStringLiteral("assets/art/ui/weapon_panels/");
// The drawn size of a part's medallion in its picture.
constexpr double PART_ART = 180;
constexpr double TIP_WIDTH = 440;
// Measured from the panel's top, while TIP_LEFT is measured in the card's frame. With the panel at
// (630, 100), a tip lands at (20, 250) in that frame.
constexpr double TIP_DROP = 150;
constexpr double TIP_LEFT = 20;
constexpr double VIEW_W = 1920;

const QColor INK(0x2b, 0x1d, 0x12);
const QColor PARCHMENT(0xe8, 0xd9, 0xb5);
const QColor OUTLINE(0x14, 0x11, 0x0f);

engine::Label* text_label(engine::Node* parent, const QString& name, QRectF box, int px, bool bold,
                          const QColor& colour) {
    auto* l = new engine::Label;
    l->set_name(name);
    // Labels ignore the mouse, so clicks go to the part or panel they lie on.
    l->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    l->set_position(box.topLeft());
    l->set_size(box.size());
    l->set_font_size(px);
    l->set_bold(bold);
    l->set_font_color(colour);
    l->set_align(engine::Label::Align::Center);
    l->set_valign(engine::Label::Align::Center);
    l->set_autowrap(true);
    parent->add_child(l);
    return l;
}

// Matches press and release alike, and touches too; callers test pressed themselves.
bool left_button(const engine::InputEvent& e) {
    return (e.type == engine::InputEvent::Type::MouseButton && e.button == Qt::LeftButton) ||
           e.type == engine::InputEvent::Type::Touch;
}

bool right_press(const engine::InputEvent& e) {
    return e.type == engine::InputEvent::Type::MouseButton && e.button == Qt::RightButton && e.pressed;
}

}  // namespace

// ---- Panel parts ----

PanelPart::PanelPart(const QString& name, const QString& picture, const QString& caption_text) {
    set_name(name);
    set_size(QSizeF(SIZE, SIZE));
    auto* art = new engine::Sprite;
    art->set_name(QStringLiteral("Art"));
    art->set_centered(false);
    art->set_texture_path(picture);
    // Shrinks the drawn medallion to the part's size: 160 / 180, about 0.89.
    art->set_scale(QPointF(SIZE / PART_ART, SIZE / PART_ART));
    add_child(art);
    figure_ = text_label(this, QStringLiteral("Figure"), QRectF(0, 28, SIZE, 84), 58, true, PARCHMENT);
    figure_->set_outline_size(6);
    figure_->set_outline_color(OUTLINE);
    // The caption hangs below the part and reaches 20 past each side, 200 wide in all; with parts
    // 60 apart, neighbouring captions keep 20 between them.
    caption_ =
        text_label(this, QStringLiteral("Caption"), QRectF(-20, SIZE + 4, SIZE + 40, 44), 30, true, INK);
    caption_->set_text(caption_text);
}

void PanelPart::_gui_input(engine::InputEvent& event) {
    if (right_press(event)) {
        emit explain();
    } else if (left_button(event) && !event.pressed) {
        emit chosen();
    }
}

// ---- The panel ----

WeaponPanel::WeaponPanel(const QString& heading_text) {
    set_name(QStringLiteral("Panel"));
    set_size(QSizeF(WIDTH, HEIGHT));
    set_position(QPointF(LEFT, TOP));
    auto* board = new engine::NinePatch;
    board->set_name(QStringLiteral("Board"));
    board->set_mouse_filter(MouseFilter::Ignore);
    board->set_texture_path(ART_DIR + QStringLiteral("board.svg"));
    board->set_patch_margins(QMarginsF(60, 60, 60, 60));
    board->set_size(QSizeF(WIDTH, HEIGHT));
    add_child(board);
    heading_ = text_label(this, QStringLiteral("Heading"), QRectF(40, 34, WIDTH - 80, 64), 40, true, INK);
    heading_->set_text(heading_text);
    line_ = text_label(this, QStringLiteral("Line"), QRectF(40, 100, WIDTH - 80, 90), 26, false, INK);
    note_ = text_label(this, QStringLiteral("Note"), QRectF(40, 440, WIDTH - 80, 64), 26, false, INK);
}

PanelPart* WeaponPanel::add_part(const QString& name, const QString& picture, const QString& caption,
                                 int column) {
    auto* p = new PanelPart(name, ART_DIR + picture, caption);
    // Centres a row of two parts: (460 - 320 - 60) / 2 = 40, so column 0 starts at 40 and column 1
    // at 260.
    const double x = (WIDTH - 2 * PanelPart::SIZE - PART_GAP) / 2 + column * (PanelPart::SIZE + PART_GAP);
    p->set_position(QPointF(x, PART_TOP));
    connect(p, &PanelPart::explain, this, [this, p]() { show_tip(p->tip); });
    add_child(p);
    return p;
}

core::GuiButton* WeaponPanel::add_button(const QString& name, const QString& text, int column, int columns) {
    auto* b = new core::GuiButton;
    b->set_name(name);
    b->set_text(text);
    b->set_size(QSizeF(BUTTON_W, BUTTON_H));
    // Gaps are equal between and around the buttons: a single one gets 145 on both sides, while
    // two get gaps of 40 and start at 40 and 250.
    const double gap = (WIDTH - columns * BUTTON_W) / (columns + 1);
    b->set_position(QPointF(gap + column * (BUTTON_W + gap), BUTTON_TOP));
    add_child(b);
    return b;
}

PanelPart* WeaponPanel::part(const QString& name) const {
    return qobject_cast<PanelPart*>(get_node_or_null(name));
}

core::GuiButton* WeaponPanel::button(const QString& name) const {
    return qobject_cast<core::GuiButton*>(get_node_or_null(name));
}

// The old popup goes first, so an empty text merely closes it. The new one hangs on the tree's
// root, not on the panel, which is why _exit_tree has to remove it as well.
void WeaponPanel::show_tip(const QString& text) {
    if (tip_) tip_->queue_free();
    tip_ = nullptr;
    if (text.isEmpty() || !get_tree()) return;
    auto* popup = new core::ScrollPopup;
    popup->set_name(QStringLiteral("WeaponTip"));
    popup->set_text(text, TIP_WIDTH);
    get_tree()->root()->add_child(popup);
    // Over the card, which is only there to be read, so that the choices stay free to click.
    const QPointF at = get_global_transform().map(QPointF(TIP_LEFT - LEFT, TIP_DROP));
    // Keeps the popup on screen: one 440 wide starts at 1480 at most, and the left edge takes
    // precedence if it is wider than the view.
    const double x = std::min(at.x(), VIEW_W - popup->get_size().width());
    popup->set_global_position(QPointF(std::max(0.0, x), at.y()));
    tip_ = popup;
}

void WeaponPanel::_gui_input(engine::InputEvent& event) {
    if (left_button(event) && event.pressed) show_tip(tip);
}

void WeaponPanel::_exit_tree() {
    if (tip_) tip_->queue_free();
    tip_ = nullptr;
    engine::Control::_exit_tree();
}

// ---- Shared ----

heroes::Dice* die_against(engine::Node* hero_node, engine::Node* monster) {
    auto* hero = qobject_cast<heroes::Hero*>(hero_node);
    if (!hero || !monster) return nullptr;
    return qobject_cast<heroes::Dice*>(Loot::get_combat_roll(hero->get_fighting(), monster));
}

bool die_open(const heroes::Dice* die) {
    return die && !die->accepted && !die->is_released();
}

// ---- The choice ----

WeaponPanel* ChoiceWeapon::panel() const {
    return qobject_cast<WeaponPanel*>(get_node_or_null(QStringLiteral("Panel")));
}

double ChoiceWeapon::blow_delay() const {
    const core::Global* g = global();
    return g ? g->AUDIO_LATENCY : 0.1;
}

// With check set it only answers; a refused real drop also ends the drag. True from a real drop
// means that the choice was started, not that a blow was struck, since choose is not awaited.
bool ChoiceWeapon::use_on_Monster(engine::Node* node, bool check) {
    auto* monster = qobject_cast<heroes::Monster*>(node);
    engine::Node* hero = active_hero();
    const bool can = !using_ && monster && in_active_inventory() && die_open(die_against(hero, monster));
    if (!can) {
        if (!check) stop_dragging();
        return false;
    }
    if (check) return true;
    choose(monster, qobject_cast<heroes::Hero*>(hero));
    return true;
}

engine::Task<> ChoiceWeapon::unenlarge_card() {
    // The choice holds the card up until it is made.
    if (using_) co_return;
    co_await Weapon::unenlarge_card();
}

void ChoiceWeapon::open_panel() {
    // Freed at once rather than queued, so that panel() cannot find the old one under the name the
    // new one takes.
    if (WeaponPanel* old = panel()) old->free();
    auto* p = new WeaponPanel(title);
    p->tip = panel_tip;
    // The text carries its own minus sign, so AV_CHANGE is negated: -1 fills in as 1.
    p->line()->set_text(QStringLiteral("Monster attack \u2212%1 this round").arg(-AV_CHANGE));
    if (d10) p->note()->set_text(QStringLiteral("Your die shows %1").arg(d10->die_roll));
    PanelPart* change = p->add_part(change_name(), change_picture(), change_caption(), 0);
    change->tip = change_tip;
    PanelPart* accept =
        p->add_part(QStringLiteral("Accept"), QStringLiteral("accept.svg"), QStringLiteral("Accept"), 1);
    accept->tip = accept_tip;
    core::GuiButton* cancel = p->add_button(QStringLiteral("Cancel"), QStringLiteral("Cancel"), 0, 1);
    connect(change, &PanelPart::chosen, this, [this]() {
        // The panel stays up while the card shrinks, but using_ is already down by then, so a
        // click in that time is ignored.
        if (!using_) return;
        // A die accepted in the meantime is left alone, yet the choice still counts and the blow
        // follows.
        if (die_open(d10)) change_die(*d10);
        emit done(false);
    });
    connect(accept, &PanelPart::chosen, this, [this]() {
        if (using_) emit done(false);
    });
    connect(cancel, &engine::Button::pressed, this, [this]() {
        if (using_) emit done(true);
    });
    add_child(p);
}

void ChoiceWeapon::close_panel() {
    // Queued, because the choice may have come from a signal that a part or button of this panel
    // is still emitting.
    if (WeaponPanel* p = panel()) p->queue_free();
}

engine::Task<> ChoiceWeapon::choose(QPointer<heroes::Monster> monster, QPointer<heroes::Hero> hero) {
    // Set before open_panel, whose note shows the die's roll.
    d10 = die_against(hero, monster);
    using_ = true;
    open_panel();
    unhighlight_card();
    // Latched: a quick choice may come while the card is still growing.
    engine::Event chosen(this);
    // Held jointly by the handler and this coroutine, so the answer written there can be read here
    // after the wait.
    auto cancelled = std::make_shared<bool>(false);
    const QMetaObject::Connection c =
        connect(this, &ChoiceWeapon::done, this, [chosen, cancelled](bool cancel) mutable {
            *cancelled = cancel;
            chosen.fire();
        });
    co_await enlarge_card();
    const bool made = co_await engine::try_await(chosen);
    disconnect(c);
    if (!made) co_return;
    // The guard comes off first: shrinking while it holds would leave the card enlarged.
    using_ = false;
    co_await unenlarge_card();
    close_panel();
    d10 = nullptr;
    // Any change to the die was already made in the part's handler, before done; what remains is
    // the monster's penalty, the card's use and the blow. The monster may have gone while the
    // panel waited.
    if (*cancelled || !monster) co_return;
    // The penalty is set and the stats are updated before the card is used, so the blow comes
    // after both.
    monster->set_mod(QStringLiteral("av_mods"), int(heroes::MonsterDuration::ROUND), title, AV_CHANGE);
    monster->update_stats();
    const double delay = blow_delay();
    // The drag that brought the card here is over; the record still counts a use on a monster.
    use_kind = QStringLiteral("Monster");
    // Awaited, so that the attack starts only once the use and its delay have run.
    co_await use_Default(true, 0.0, delay);
    attack_monster(monster, hero, blow_anim(), 0);
}

// ---- Members ----

QString Flail::change_picture() const {
    return QStringLiteral("plus.svg");
}

void Flail::change_die(heroes::Dice& die) {
    die.roll_plus1();
}

QString FlameWhip::change_picture() const {
    return QStringLiteral("reroll.svg");
}

void FlameWhip::change_die(heroes::Dice& die) {
    die.reroll();
}

// Without a Global the base gives 0.1, which makes 0.4 here.
double FlameWhip::blow_delay() const {
    return ChoiceWeapon::blow_delay() + EXTRA_DELAY;
}

}  // namespace loot
