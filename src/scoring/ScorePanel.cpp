/*
 * Plays the tally at the end of a game as a chain of signals. Once the panel enters the tree it
 * waits, shows itself and emits update, which starts the first row; each row shows its points,
 * waits out its delay and emits updated, which starts the next row and at last the total. The
 * total's updated brings up the button, whose press emits finished. A row's node name is also its
 * key in the score book, so names must be set before a row enters the tree. Skipping sets the
 * delays to zero, and the same chain then runs through without waits.
 */
#include "scoring/ScorePanel.h"

#include <algorithm>
#include <cmath>

#include "core/Game.h"
#include "core/Global.h"
#include "core/GuiButton.h"
#include "core/TextPopup.h"
#include "core/UiArt.h"
#include "engine/AudioPlayer.h"
#include "engine/GameView.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/NinePatch.h"
#include "engine/Picture.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Sprite.h"
#include "engine/Timer.h"
#include "heroes/Hero.h"
#include "scoring/GameScore.h"

namespace scoring {

GLOAM_REGISTER_CLASS(SubScore, "delay");
GLOAM_REGISTER_SCENE("Scoring/SubScore", SubScore);
GLOAM_REGISTER_CLASS(ScorePanel, "title", "categories");
GLOAM_REGISTER_SCENE("Scoring/ScorePanel", ScorePanel);

namespace {

// The content is 698 - 2 * 60 = 578 wide, for the title and the rows alike.
constexpr double PAD = 60;
constexpr double TITLE_H = 96;
// The garland under the title.
constexpr double DECO_H = 56;
constexpr double GAP = 14;
constexpr double BUTTON_W = 260, BUTTON_H = 64;
const QColor INK(0x2b, 0x1d, 0x12);
const QColor GOLD(0xd4, 0xa4, 0x3a);
const QColor BLOOD(0x8e, 0x1b, 0x1b);

// The label ignores the mouse, so that a press on the text is left to the row or panel around it.
// It is already a child of parent when it is returned.
engine::Label* label(engine::Node* parent, const QString& name, int px, bool bold) {
    auto* l = new engine::Label;
    l->set_name(name);
    l->set_font_family(QStringLiteral("EB Garamond"));
    l->set_font_size(px);
    l->set_bold(bold);
    l->set_font_color(INK);
    l->set_valign(engine::Label::Align::Center);
    l->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    parent->add_child(l);
    return l;
}

engine::Control* box(engine::Node* parent, const QString& name) {
    auto* c = new engine::Control;
    c->set_name(name);
    c->set_mouse_filter(engine::Control::MouseFilter::Pass);
    parent->add_child(c);
    return c;
}

core::Global* global_of(const engine::Node* n) {
    return core::Global::of(n);
}

}  // namespace

// ---- SubScore ----

SubScore::SubScore() {
    set_mouse_filter(MouseFilter::Pass);
    // A row stays hidden, though it already takes up its place in the layout, until the chain
    // reaches it.
    set_visible(false);
    name_ = label(this, QStringLiteral("Name"), 34, false);
    value_ = label(this, QStringLiteral("Value"), 34, true);
    value_->set_align(engine::Label::Align::End);
    timer_ = new engine::Timer;
    timer_->set_name(QStringLiteral("Timer"));
    timer_->set_one_shot(true);
    add_child(timer_);
    // The timer is one of three ways into finish(); a zero delay and skip() call it directly.
    connect(timer_, &engine::Timer::timeout, this, &SubScore::finish);
    sfx_ = new engine::AudioPlayer;
    sfx_->set_name(QStringLiteral("UpdateSFX"));
    sfx_->set_bus(QStringLiteral("SFX"));
    sfx_->set_stream(core::ui_art::sound("score_tick"));
    add_child(sfx_);
    set_row_width(ScorePanel::WIDTH - 2 * PAD);
}

// Splits the row 70 to 30: at a width of 578 the name gets 404.6 and the value the remaining
// 173.4.
void SubScore::set_row_width(double w) {
    set_size(QSizeF(w, ROW_HEIGHT));
    name_->set_position(QPointF(0, 0));
    name_->set_size(QSizeF(w * 0.7, ROW_HEIGHT));
    value_->set_position(QPointF(w * 0.7, 0));
    value_->set_size(QSizeF(w * 0.3, ROW_HEIGHT));
}

// The sign is written apart from the absolute value, so zero comes out as "+0" and -200 as "-200".
QString SubScore::signed_points(int points) {
    return (points >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(std::abs(points));
}

void SubScore::_enter_tree() {
    engine::Control::_enter_tree();
    // The name is read on entering the tree, so a row named "Room" reads "Room Score:". A later
    // rename would leave this text as it was until the row enters a tree again.
    name_->set_text(get_name() + QStringLiteral(" Score:"));
}

// Null when there is no Global or its game is not a core::Game; both callers check for it.
GameScore* SubScore::score_book() const {
    core::Global* g = global_of(this);
    auto* game = g ? qobject_cast<core::Game*>(g->get_game()) : nullptr;
    return game ? game->game_score() : nullptr;
}

void SubScore::update_score() {
    // The chain reaches each row once; a second start would queue the total twice.
    if (shown_) return;
    // Set before anything below can finish the row, since is_waiting() relies on it.
    shown_ = true;
    set_visible(true);
    core::Global* g = global_of(this);
    if (g)
        g->sfx_request(sfx_);
    else
        sfx_->play();
    GameScore* book = score_book();
    if (!book)
        engine::Log::error(
            QStringLiteral("%1 Score: the game has no score book; 0 is shown").arg(get_name()));
    points_ = book ? book->get_score(get_name()) : 0;
    // Only the total row, and only when campaign is 0, adds its points to the profile. A negative
    // total is passed on with its sign.
    if (get_name() == GameScore::TOTAL && g && g->campaign == 0)
        if (engine::Node* profile = g->get_node_or_null(QStringLiteral("PlayerData")))
            profile->call("add_to_player_score", {qint64(points_)});
    value_->set_text(signed_points(points_));
    // Zero counts as a gain here and keeps the ink colour.
    if (points_ < 0) value_->set_font_color(BLOOD);
    // Without a delay, finish() emits updated inside this very call, so the next row's
    // update_score() runs before this one returns. After a skip the rest of the chain therefore
    // unwinds in a single call.
    if (delay != 0.0)
        set_timer(delay);
    else
        finish();
}

engine::Timer* SubScore::set_timer(double seconds) {
    timer_->start(seconds);
    return timer_;
}

// True only from the start of the timer to its end: a row not yet reached and a finished one both
// give false.
bool SubScore::is_waiting() const {
    return shown_ && !finished_ && !timer_->is_stopped();
}

void SubScore::skip() {
    // Cleared even when the row is not waiting, so that a row the chain has yet to reach will
    // finish as soon as it is shown.
    delay = 0.0;
    if (!is_waiting()) return;
    timer_->stop();
    finish();
}

void SubScore::finish() {
    if (finished_) return;
    // Set before the signal goes out, so that whatever it triggers cannot finish this row a second
    // time.
    finished_ = true;
    emit updated();
}

// A left press on a shown row opens the list of what made up its score; without a score book or
// any items nothing opens.
void SubScore::_gui_input(engine::InputEvent& event) {
    if (event.type != engine::InputEvent::Type::MouseButton || !event.pressed ||
        event.button != Qt::LeftButton)
        return;
    if (!is_visible()) return;
    GameScore* book = score_book();
    const QString items = book ? book->get_itemized(get_name()) : QString();
    if (items.isEmpty()) return;
    auto* popup = new core::TextPopup;
    popup->set_name(QStringLiteral("Itemized"));
    popup->set_text(items);
    add_child(popup);
    popup->popup_centered();
    // The popup is centred first and keeps that height; only its x changes, to end 100 left of the
    // row. For a popup 400 wide, a row at x 700 puts it at 200, while a row at 300 would give -200
    // and is held at 0.
    const double left = get_global_position().x() - POPUP_SHIFT - popup->get_size().width();
    const QPointF at = popup->get_global_position();
    popup->set_global_position(QPointF(std::max(0.0, std::round(left)), at.y()));
}

// ---- ScorePanel ----

ScorePanel::ScorePanel() {
    set_name(QStringLiteral("ScorePanel"));
    set_z_index(Z_ORDER);
    set_visible(false);
    back_ = new engine::NinePatch;
    back_->set_name(QStringLiteral("Back"));
    back_->set_texture_path(QLatin1String(core::ui_art::SHEET));
    const double m = core::ui_art::SHEET_MARGIN;
    back_->set_patch_margins(QMarginsF(m, m, m, m));
    back_->set_mouse_filter(MouseFilter::Ignore);
    add_child(back_);
    // The nesting is VB1 with the title and CC, CC with VB2, and VB2 with the rows box, the total
    // and the button. relayout() reaches these boxes by climbing from the title and the rows box,
    // so a change here must be matched there.
    engine::Control* vb1 = box(this, QStringLiteral("VB1"));
    title_ = label(vb1, QStringLiteral("Title"), 64, true);
    title_->set_align(engine::Label::Align::Center);
    title_->set_font_color(GOLD);
    title_->set_outline_size(4);
    title_->set_outline_color(QColor(0x14, 0x11, 0x0f));
    // Each decoration takes its file's name as node name, which is how choose_title() finds the
    // one to show.
    for (const char* d : {"victory", "epic_victory", "legendary_victory"}) {
        auto* s = new engine::Sprite(
            engine::Picture::load(QStringLiteral("assets/art/ui/end/%1.svg").arg(QLatin1String(d))));
        s->set_name(QLatin1String(d));
        s->set_visible(false);
        s->set_z_index(-1);
        title_->add_child(s);
    }
    engine::Control* cc = box(vb1, QStringLiteral("CC"));
    engine::Control* vb2 = box(cc, QStringLiteral("VB2"));
    rows_box_ = box(vb2, QStringLiteral("VB3"));
    // The total lives beside the rows box, not in it, so build_rows() can free all rows and leave
    // it standing.
    total_ = new SubScore;
    total_->set_name(GameScore::TOTAL);
    vb2->add_child(total_);
    finished_button_ = new core::GuiButton;
    finished_button_->set_name(QStringLiteral("Finished"));
    finished_button_->set_text(QStringLiteral("Continue"));
    finished_button_->set_size(QSizeF(BUTTON_W, BUTTON_H));
    finished_button_->set_visible(false);
    vb2->add_child(finished_button_);
    connect(total_, &SubScore::updated, this, &ScorePanel::_on_Total_updated);
    connect(finished_button_, &engine::Button::pressed, this, &ScorePanel::_on_Finished_pressed);
    categories_ = GameScore::CATEGORIES;
    build_rows();
}

// Unknown names are logged and dropped, and repeats are dropped silently: "Room", "Room" and a
// misspelt name leave one "Room" row. get_categories() then returns this reduced list.
void ScorePanel::set_categories(const QStringList& c) {
    QStringList known;
    for (const QString& name : c) {
        if (!GameScore::CATEGORIES.contains(name)) {
            engine::Log::error(
                QStringLiteral("ScorePanel: \"%1\" is no score category; it has no row").arg(name));
            continue;
        }
        if (!known.contains(name)) known << name;
    }
    categories_ = known;
    build_rows();
}

engine::CanvasItem* ScorePanel::decoration(const QString& name) const {
    return qobject_cast<engine::CanvasItem*>(title_->get_node_or_null(name));
}

QList<SubScore*> ScorePanel::rows() const {
    QList<SubScore*> out;
    for (engine::Node* c : rows_box_->get_children())
        if (auto* r = qobject_cast<SubScore*>(c)) out << r;
    return out;
}

void ScorePanel::build_rows() {
    if (entered_) return;  // the layout is fixed once the panel is shown
    // Freeing a row takes it out of the child list, hence the loop over a copy. The row's own
    // connections, such as the last one's to the total, go with it.
    for (engine::Node* c : std::vector<engine::Node*>(rows_box_->get_children())) c->free();
    // With an empty category list, update is connected straight to the total, which outlives the
    // rows. Were that link kept when rows are added later, the total would start together with the
    // first row. This drops every listener of update, so others must connect after the categories
    // are set.
    disconnect(this, &ScorePanel::update, nullptr, nullptr);
    SubScore* previous = nullptr;
    for (const QString& name : categories_) {
        auto* row = new SubScore;
        row->set_name(name);
        rows_box_->add_child(row);
        if (previous)
            connect(previous, &SubScore::updated, row, &SubScore::update_score);
        else
            connect(this, &ScorePanel::update, row, &SubScore::update_score);
        previous = row;
    }
    if (previous)
        connect(previous, &SubScore::updated, total_, &SubScore::update_score);
    else
        connect(this, &ScorePanel::update, total_, &SubScore::update_score);
    relayout();
}

// Stacks everything by hand with y as the running height. With three rows they end at 162, the
// total stands at 176, the button at 258 and the content ends at 322; title and garland add 152,
// the margins 36 and 48, so the panel is 558 high.
void ScorePanel::relayout() {
    const double inner = WIDTH - 2 * PAD;
    auto* vb1 = qobject_cast<engine::Control*>(title_->get_parent());
    vb1->set_position(QPointF(PAD, PAD * 0.6));
    title_->set_position(QPointF(0, 0));
    title_->set_size(QSizeF(inner, TITLE_H));
    for (const char* d : {"victory", "epic_victory", "legendary_victory"}) {
        auto* s = qobject_cast<engine::Sprite*>(decoration(QLatin1String(d)));
        if (!s || !s->get_texture()) continue;
        s->set_centered(true);
        s->set_position(QPointF(inner / 2, TITLE_H + DECO_H / 2 - 12));
    }
    auto* cc = qobject_cast<engine::Control*>(rows_box_->get_parent()->get_parent());
    auto* vb2 = qobject_cast<engine::Control*>(rows_box_->get_parent());
    cc->set_position(QPointF(0, TITLE_H + DECO_H));
    vb2->set_position(QPointF(0, 0));
    rows_box_->set_position(QPointF(0, 0));
    double y = 0;
    for (SubScore* r : rows()) {
        r->set_row_width(inner);
        r->set_position(QPointF(0, y));
        y += SubScore::ROW_HEIGHT;
    }
    rows_box_->set_size(QSizeF(inner, y));
    y += GAP;
    total_->set_row_width(inner);
    total_->set_position(QPointF(0, y));
    total_->name_label()->set_bold(true);
    total_->name_label()->set_font_size(40);
    total_->value_label()->set_font_size(40);
    y += SubScore::ROW_HEIGHT + GAP * 2;
    finished_button_->set_position(QPointF((inner - BUTTON_W) / 2, y));
    y += BUTTON_H;
    vb2->set_size(QSizeF(inner, y));
    cc->set_size(vb2->get_size());
    vb1->set_size(QSizeF(inner, TITLE_H + DECO_H + y));
    // Shrunk to its content.
    set_size(QSizeF(WIDTH, vb1->get_position().y() + vb1->get_size().height() + PAD * 0.8));
    back_->set_size(get_size());
}

// The higher titles need a win by a solo active hero with difficulty and campaign both 0. A
// dieError below -1.0 then makes it Legendary, and exactly -1.0 is still Epic. Other wins get the
// plain garland, and a different title is shown as it is, without one.
void ScorePanel::choose_title() {
    core::Global* g = global_of(this);
    QString shown = title;
    QString deco;
    if (title == QLatin1String(VICTORY) && g && !g->Heroes.isEmpty()) {
        auto* active = qobject_cast<heroes::Hero*>(g->Heroes.value(g->active_hero).data());
        if (active && active->is_solo && g->difficulty == 0 && g->campaign == 0) {
            if (g->dieError < EPIC_DIE_ERROR) {
                shown = QStringLiteral("Legendary ") + title;
                deco = QStringLiteral("legendary_victory");
            } else {
                shown = QStringLiteral("Epic ") + title;
                deco = QStringLiteral("epic_victory");
            }
        } else {
            deco = QStringLiteral("victory");
        }
    }
    title_->set_text(shown);
    if (!deco.isEmpty())
        if (engine::CanvasItem* d = decoration(deco)) d->set_visible(true);
}

void ScorePanel::_enter_tree() {
    engine::Control::_enter_tree();
    if (entered_) return;
    // From here on the rows are fixed, and entering a tree again does not start a second count.
    entered_ = true;
    set_z_index(Z_ORDER);
    choose_title();
    relayout();
    show_later();
}

// Runs up to the wait and hands control back to _enter_tree(); the rest follows two seconds later.
engine::Task<> ScorePanel::show_later() {
    co_await engine::wait(SHOW_AFTER);
    set_visible(true);
    emit update();
}

void ScorePanel::skip() {
    // All delays go to zero before any row is ended. If the second row is the one waiting, its
    // skip() runs the later rows and the total inside that call, and a delay still set there would
    // stop the chain again.
    for (SubScore* r : rows()) r->delay = 0.0;
    total_->delay = 0.0;
    // The row waiting now ends; the chain then runs the rest without waits.
    for (SubScore* r : rows()) r->skip();
    total_->skip();
}

void ScorePanel::_gui_input(engine::InputEvent& event) {
    if (event.type == engine::InputEvent::Type::MouseButton && event.pressed &&
        event.button == Qt::LeftButton && is_visible())
        skip();
}

void ScorePanel::_on_Total_updated() {
    finished_button_->set_visible(true);
    finished_button_->set_disabled(false);
}

void ScorePanel::_on_Finished_pressed() {
    // The slot can also be invoked by name, which a disabled button would not prevent; the flag
    // keeps finished to one emission.
    if (finish_sent_) return;
    finish_sent_ = true;
    finished_button_->set_disabled(true);
    emit finished();
}

}  // namespace scoring
