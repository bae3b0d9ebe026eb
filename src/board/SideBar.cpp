/*
 * Turns a click on a card stack into a full-screen viewer filled with copies of matching cards
 * from the discard pile and the decks. The stack's node name travels with the click and doubles as
 * the group that cards are picked by. The viewer must be filled, sized and sorted before it enters
 * the tree, because entering runs the first layout. Later each colour press computes a new bit
 * mask, which one signal hands to the buttons and to the viewer, and the viewer lays out its cards
 * again.
 */
#include "board/SideBar.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/Card.h"
#include "core/CardSorter.h"
#include "core/Closebutton.h"
#include "core/Deck.h"
#include "core/Game.h"
#include "core/Global.h"
#include "core/LootDeck.h"
#include "engine/Area.h"
#include "engine/Canvas.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Sprite.h"
#include "rooms/Room.h"

namespace board {

GLOAM_REGISTER_CLASS(CardStack, "NUM");
GLOAM_REGISTER_CLASS(SideBar);
GLOAM_REGISTER_CLASS(ViewCards);
GLOAM_REGISTER_SCENE("GameBoard/SideBar", SideBar);
GLOAM_REGISTER_SCENE("GameBoard/ViewCards", ViewCards);

namespace {

using engine::Node;

const QColor GREY(168, 168, 168);  // 0.66 of white: a discarded card's copy
const QColor INK(0x14, 0x11, 0x0f);

QSizeF window_size() {
    return QSizeF(engine::Canvas::WIDTH, engine::Canvas::HEIGHT);
}

}  // namespace

// ---- CardStack ----

CardStack::CardStack() {
    set_size(QSizeF(130, 175));
}

void CardStack::_enter_tree() {
    engine::Control::_enter_tree();
    // The stack can enter the tree more than once, and a second round would add another set of
    // copies under the sprite.
    if (stacked_) return;
    stacked_ = true;
    auto* sprite = qobject_cast<engine::Sprite*>(get_node_or_null(QStringLiteral("Sprite")));
    if (!sprite) return;
    // The copies go under the sprite, which stays the top card at (0, 0).
    for (int i = 0; i < NUM - 1; ++i) {
        // With NUM at 20 the first copy lies at (19, 19) and the last at (1, 1).
        const int n = NUM - 1 - i;
        auto* copy = new engine::Sprite;
        copy->set_name(QStringLiteral("Copy%1").arg(i));
        copy->set_texture_path(sprite->get_texture_path());
        copy->set_centered(false);
        copy->set_scale(sprite->get_scale());
        copy->set_position(QPointF(n, n));
        copy->set_modulate(QColor(255, 255, 255, int(255 * UNDER_ALPHA)));
        add_child(copy);
        // add_child puts the copy last, over the sprite; index i moves it below the sprite but
        // above the copies made before it.
        move_child(copy, i);
    }
    sprite->set_position(QPointF());
}

void CardStack::_gui_input(engine::InputEvent& event) {
    // The name is the message: it must be a card group such as "Loot", because the side bar
    // filters cards by it.
    if (event.is_action_released(QStringLiteral("ui_leftclick"))) emit clicked(get_name());
}

void CardStack::_mouse_entered() {
    set_pivot_offset(QPointF(get_size().width() / 2, get_size().height() / 2));
    set_scale(QPointF(1.06, 1.06));
}

void CardStack::_mouse_exited() {
    set_scale(QPointF(1, 1));
}

// ---- ViewRoomsButton ----

ViewRoomsButton::ViewRoomsButton(int bit) : num(bit) {
    set_size(QSizeF(120, 120));
    // The signal carries a mask, not an index: Red, with bit 3, sends 8.
    connect(this, &engine::Button::pressed, this, [this] { emit on_Button_pressed(1 << num); });
}

void ViewRoomsButton::_update_buttons(int btn_status) {
    on = (btn_status >> num) & 1;
    queue_redraw();
}

void ViewRoomsButton::draw(QPainter& painter) {
    const QString colour = ViewCards::btn_type().value(num).toLower();
    auto mark = engine::Picture::load(QStringLiteral("assets/art/common/marks/room_%1.svg").arg(colour));
    const QRectF r(QPointF(), get_size());
    painter.setOpacity(on ? 1.0 : 0.35);
    if (mark) draw_picture(painter, *mark, r);
}

// ---- ViewCards ----

const QStringList& ViewCards::btn_type() {
    // The order here is the bit order of the masks and the top-to-bottom order of the buttons. Six
    // colours need six bits, hence 63 for ALL.
    static const QStringList t{QStringLiteral("Blue"), QStringLiteral("Green"), QStringLiteral("Purple"),
                               QStringLiteral("Red"),  QStringLiteral("White"), QStringLiteral("Yellow")};
    return t;
}

// Tries four grids around the ideal one instead of every column count. For 7 cells of 100 by 100
// in a field of 200 by 100, ratio is 2, a about 3.74 and b about 1.87. That gives 3 by 3, 7 by 1
// and twice 4 by 2, at scales 0.33, 0.29 and 0.5, so 4 by 2 wins. No cells or an empty size gives
// a grid of 0 columns, which callers must test for.
ViewCards::Grid ViewCards::choose_grid(int n, QSizeF C, QSizeF R) {
    Grid best;
    if (n <= 0 || C.isEmpty() || R.isEmpty()) return best;
    const double ratio = (R.width() * C.height()) / (R.height() * C.width());
    const double a = std::sqrt(n * ratio), b = std::sqrt(n / ratio);
    const auto by_cols = [n](int cols) { return Grid{cols, int(std::ceil(double(n) / cols)), 0}; };
    const auto by_rows = [n](int rows) { return Grid{int(std::ceil(double(n) / rows)), rows, 0}; };
    Grid candidates[] = {by_cols(std::max(0, int(std::floor(a)))), by_rows(std::max(0, int(std::floor(b)))),
                         by_cols(int(std::ceil(a))), by_rows(int(std::ceil(b)))};
    for (Grid& g : candidates) {
        if (g.cols <= 0 || g.rows <= 0) continue;
        g.scale = std::min(R.width() / (C.width() * g.cols), R.height() / (C.height() * g.rows));
        const bool larger = g.scale > best.scale + 1e-12;
        // Of two grids with the same scale, within rounding, the one with fewer empty cells is
        // kept.
        const bool tie_fewer =
            std::abs(g.scale - best.scale) <= 1e-12 && g.cols * g.rows < best.cols * best.rows;
        if (best.cols == 0 || larger || tie_fewer) best = g;
    }
    return best;
}

// From 63, a press on Red (8) leaves 8 alone; Green (2) then gives 10; Red again gives 8, and Red
// once more gives 63. Pressing a lit colour therefore never just switches that colour off.
int ViewCards::pressed_status(int status, int mask) {
    if (!(status & mask)) return status | mask;
    if (status == mask) return ALL;  // never every colour off
    return mask;
}

ViewCards::ViewCards() {
    set_name(QStringLiteral("ViewCards"));
    set_size(window_size());
    // The stone of the board, darkened, so the board's own pieces do not show through.
    auto* floor = new engine::Sprite;
    floor->set_name(QStringLiteral("Panel"));
    floor->set_texture_path(QStringLiteral("assets/art/board/floor.svg"));
    floor->set_centered(false);
    floor->set_modulate(QColor(110, 100, 92));
    panel_ = new engine::Control;
    panel_->set_name(QStringLiteral("Backdrop"));
    panel_->set_size(window_size());
    add_child(panel_);
    panel_->add_child(floor);
    cards_ = new engine::Control;
    cards_->set_name(QStringLiteral("Cards"));
    cards_->set_size(window_size());
    cards_->set_mouse_filter(MouseFilter::Ignore);
    add_child(cards_);
    buttons_ = new engine::Control;
    buttons_->set_name(QStringLiteral("Buttons"));
    buttons_->set_mouse_filter(MouseFilter::Ignore);
    add_child(buttons_);
    for (int i = 0; i < btn_type().size(); ++i) {
        auto* b = new ViewRoomsButton(i);
        b->set_name(btn_type()[i]);
        b->set_position(QPointF(15, 40 + i * 165));
        buttons_->add_child(b);
        connect(b, &ViewRoomsButton::on_Button_pressed, this, &ViewCards::_on_Button_pressed);
        // A button does not light itself: one press can change the state of several, so each takes
        // its state from the mask the viewer sends back.
        connect(this, &ViewCards::update_buttons, b, &ViewRoomsButton::_update_buttons);
    }
    connect(this, &ViewCards::update_buttons, this, &ViewCards::_on_update_buttons);
    close_ = new core::Closebutton;
    close_->set_name(QStringLiteral("Close"));
    close_->set_position(QPointF(window_size().width() - 84, 20));
    add_child(close_);
    connect(close_, &engine::Button::pressed, this, &ViewCards::close);
}

void ViewCards::_enter_tree() {
    engine::Control::_enter_tree();
    set_z_index(100);  // above everything on the board
    if (core::Global* g = core::Global::of(this)) g->fade(this, FADE, 0.0, 1.0);
    // The first layout, for the cards put in before the viewer entered the tree. It bypasses the
    // signal; the buttons start out lit, which agrees with ALL.
    _on_update_buttons(btn_status);
}

std::vector<engine::CanvasItem*> ViewCards::selected() const {
    std::vector<engine::CanvasItem*> out;
    for (Node* c : cards_->get_children()) {
        auto* card = qobject_cast<core::Card*>(c);
        if (!card) continue;
        if (card->is_in_group(QStringLiteral("Room"))) {
            const qsizetype bit = btn_type().indexOf(card->type);
            if (bit < 0 || !((btn_status >> bit) & 1)) continue;
        }
        out.push_back(card);
    }
    return out;
}

void ViewCards::_on_Button_pressed(int btn_msk) {
    emit update_buttons(pressed_status(btn_status, btn_msk));
}

void ViewCards::_on_update_buttons(int new_btn_status) {
    for (Node* c : cards_->get_children()) {
        auto* card = qobject_cast<core::Card*>(c);
        if (!card) continue;
        const qsizetype bit = card->is_in_group(QStringLiteral("Room")) ? btn_type().indexOf(card->type) : -1;
        card->set_visible(bit < 0 || ((new_btn_status >> bit) & 1));
    }
    // Stored before the layout, because selected() reads btn_status to choose the cards.
    btn_status = new_btn_status;
    _place_cards();
}

void ViewCards::_place_cards() {
    const std::vector<engine::CanvasItem*> chosen = selected();
    if (chosen.empty()) return;
    auto* first = qobject_cast<core::Card*>(cards_->get_child(0));
    const QSizeF own = first ? first->get_size() : QSizeF();
    const QSizeF C = first && !first->image_size.isEmpty() ? first->image_size : own;
    const QSizeF R = cards_->get_size();
    const Grid grid = choose_grid(int(chosen.size()), C, R);
    if (grid.cols <= 0) return;
    const QSizeF S = C * grid.scale;
    // Centres the grid in R, then shifts it by the scaled difference between the picture and the
    // card's own size: a picture 20 wider than its card moves the grid 10 to the right at scale
    // 0.5.
    const QPointF offset =
        QPointF((R.width() - S.width() * grid.cols) / 2, (R.height() - S.height() * grid.rows) / 2) +
        QPointF(C.width() - own.width(), C.height() - own.height()) * grid.scale;
    // The gaps go to the top left: the grid fills from the bottom right.
    const int gaps = grid.cols * grid.rows - int(chosen.size());
    for (size_t k = 0; k < chosen.size(); ++k) {
        // Seven cards in a grid of 4 by 2 leave one gap: card 0 takes cell 1, second in the top
        // row, and card 6 takes cell 7 at the bottom right.
        const int i = int(k) + gaps;
        const QPointF at(S.width() * (i % grid.cols) + offset.x(), S.height() * (i / grid.cols) + offset.y());
        if (auto* card = qobject_cast<core::Card*>(chosen[k]))
            card->place_card(at, QPointF(grid.scale, grid.scale), false, FADE);
    }
}

void ViewCards::close() {
    queue_free();
}

// ---- SideBar ----

SideBar::SideBar() {
    set_name(QStringLiteral("SideBar"));
    set_size(QSizeF(150, 520));
    set_mouse_filter(MouseFilter::Ignore);
}

void SideBar::_ready() {
    for (Node* c : get_children())
        if (auto* stack = qobject_cast<CardStack*>(c))
            connect(stack, &CardStack::clicked, this,
                    [this](const QString& type) { _on_CardStack_clicked(type); });
}

Node* SideBar::duplicate_card(Node* card, double grey) {
    auto* source = qobject_cast<core::Card*>(card);
    if (!source) return nullptr;
    // The copy is built anew from the card's scene, so the title, type and name of this very card
    // have to be carried over below. The result is null if either node is not a Card.
    const QString scene = source->srcfile.isEmpty() ? source->get_scene_file_path() : source->srcfile;
    auto* copy = qobject_cast<core::Card*>(engine::SceneRegistry::instance(scene));
    if (!copy) return nullptr;
    copy->set_material(nullptr);
    copy->set_look_only();
    copy->viewable = true;
    // A copy is only looked at: dragged, it would leave its viewer for the drag layer and be
    // stranded there once the viewer closes.
    copy->draggable = false;
    copy->title = source->title;
    copy->type = source->type;
    copy->set_name(source->get_name());
    // grey works as a switch, not as a strength: 0.1 and 1.0 give the same tint.
    if (grey > 0) copy->set_modulate(GREY);
    return copy;
}

ViewCards* SideBar::_on_CardStack_clicked(const QString& type) {
    core::Global* g = core::Global::of(this);
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    if (!game || !get_tree()) return nullptr;
    auto* viewer = new ViewCards;
    const bool rooms = type == QLatin1String("Room");
    if (rooms) {
        // Leaves 150 pixels at the left for the colour buttons and 5 at the other edges. This has
        // to come before the viewer enters the tree, since _place_cards() fits the grid to this
        // size.
        viewer->cards_->set_size(window_size() - QSizeF(155, 10));
        viewer->cards_->set_position(QPointF(150, 5));
    }
    viewer->buttons_->set_visible(rooms);
    const auto wanted = [&type](Node* c) {
        auto* card = qobject_cast<core::Card*>(c);
        return card && card->is_in_group(type) && !card->is_in_group(QStringLiteral("Skill")) &&
               card->type != QLatin1String("Black");
    };
    const auto copy_all = [&](Node* deck, double grey) {
        if (!deck) return;
        for (Node* c : deck->get_children())
            if (wanted(c))
                if (Node* copy = duplicate_card(c, grey)) viewer->cards_->add_child(copy);
    };
    copy_all(game->discard(), 1.0);
    if (type == QLatin1String("Loot")) copy_all(game->loot_deck(), 0.0);
    if (type == QLatin1String("Monster"))
        for (int level = 1; level <= 5; ++level) copy_all(game->monster_deck(level), 0.0);
    if (rooms)
        for (const QString& colour : core::Game::ROOM_COLOURS) copy_all(game->room_deck(colour), 0.0);
    // Sorting the children is what orders the grid, as selected() walks them in child order. After
    // add_child below it would come too late for the first layout.
    core::CardSorter::sort_cards(viewer->cards_, type);
    get_tree()->root()->add_child(viewer);
    unmask(viewer);
    active = false;
    return viewer;
}

engine::Task<> SideBar::unmask(ViewCards* viewer) {
    // The click handler does not wait for this task, so the viewer may be closed before the next
    // frame; the pointer then reads null and nothing is touched.
    const QPointer<ViewCards> guard(viewer);
    co_await engine::next_frame();
    if (!guard) co_return;
    // Copies are for looking at: never dropped on a target, and a room shows none of the buttons
    // it is played with.
    for (Node* c : guard->cards()->get_children()) {
        if (auto* card = qobject_cast<core::Card*>(c))
            if (engine::Area* area = card->area2D()) area->set_collision_mask(core::CardMask::NONE);
        if (auto* room = qobject_cast<rooms::Room*>(c))
            for (engine::Button* b : {room->left_button(), room->right_button(), room->hide_button()})
                if (b) b->set_visible(false);
    }
}

void SideBar::_on_GameBoard_item_rect_changed() {
    fit();
}

engine::Task<> SideBar::fit() {
    co_await engine::next_frame();
    // The whole bar has to lie inside the window; one pixel outside already leaves sliding
    // enabled.
    slide_disabled = QRectF(QPointF(), window_size()).contains(get_global_rect());
}

void SideBar::show_hint() {
    core::Global* g = core::Global::of(this);
    if (!g) return;
    const QString text = g->do_hint(QStringLiteral("Sidebar"));
    // A bar that never slides has nothing to show off; the hint still counts as shown.
    if (slide_disabled || text.isEmpty()) return;
    // For an unscaled bar of 150 by 520 this point is 300 to the right of its top left corner and
    // 260 below it.
    g->scroll_popup(text, get_global_position() + QPointF(get_size().width() * 2, get_size().height() * 0.5),
                    get_tree()->root(), true, 600);
}

}  // namespace board
