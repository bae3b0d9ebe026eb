/*
 * Builds the popup menu and carries out its choices. The constructor creates the veil, the sheet,
 * the title and the buttons once; popup_centered() then greys the choices that make no sense at
 * the moment and shows the menu. The choices that load, save or ask are coroutines working on the
 * global object, so they hold it in a QPointer and test it again after a wait before they go on. A
 * run consists of the node "Game" under the global object and of screens under the root, and
 * free_run_screens() clears both for New Game and Abandon Quest.
 */
#include "frontend/GameMenu.h"

#include "engine/SceneResource.h"

#include <QPainter>
#include <QPointer>

#include "core/Global.h"
#include "core/GuiButton.h"
#include "core/ResourceQueue.h"
#include "core/SaveGame.h"
#include "core/UiArt.h"
#include "core/Version.h"
#include "engine/GameView.h"
#include "engine/InputEvent.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/NinePatch.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Storage.h"
#include "frontend/Calls.h"
#include "frontend/ConfirmDialog.h"

namespace frontend {

constexpr const char* STATISTICS_SCENE = "GameMenu/Statistics/Statistics";

GLOAM_REGISTER_CLASS(GameMenu);
GLOAM_REGISTER_SCENE("GameMenu/GameMenu", GameMenu);

void Shade::draw(QPainter& painter) {
    // Alpha 150 of 255 covers what lies behind by about 59 percent.
    painter.fillRect(QRectF(QPointF(), get_size()), QColor(0x0c, 0x09, 0x07, 150));
}

namespace {
// Above the score panel (109) and its popups, which an end screen may show when the menu opens.
constexpr int POPUP_Z = 112;
// The buttons follow each other every 84 units from 150 on; the seventh runs from 654 to 720,
// which leaves 68 free at the bottom of the 788 high menu.
constexpr double BUTTON_W = 400, BUTTON_H = 66, BUTTON_GAP = 18, TOP = 150;
// Each text is both the label and the node name that choice() looks up, so a changed text must
// also change in the connects below and in update_choices().
const char* const CHOICES[] = {"New Game",  "Continue Game", "Abandon Quest", "Save & Quit",
                               "Exit Game", "Statistics",    "Settings"};
}  // namespace

GameMenu::GameMenu() {
    set_name(QStringLiteral("GameMenu"));
    set_size({WIDTH, HEIGHT});
    set_z_index(POPUP_Z);
    // Dims the screen behind the menu; a click on it puts the menu away.
    shade_ = new Shade;
    shade_->set_name(QStringLiteral("Shade"));
    shade_->set_size({double(engine::GameView::DESIGN_WIDTH), double(engine::GameView::DESIGN_HEIGHT)});
    add_child(shade_);
    connect(shade_, &engine::Control::gui_input, this, [this](engine::InputEvent* e) {
        // The veil also lies under the menu, so a click within the menu's own rectangle must not
        // count as one beside it.
        if (e->is_action_pressed(QStringLiteral("ui_leftclick")) && !get_global_rect().contains(e->position))
            hide();
    });
    back_ = new engine::NinePatch;
    back_->set_name(QStringLiteral("Back"));
    back_->set_texture_path(QLatin1String(core::ui_art::SHEET));
    const double m = core::ui_art::SHEET_MARGIN;
    back_->set_patch_margins(QMarginsF(m, m, m, m));
    back_->set_size(get_size());
    back_->set_mouse_filter(MouseFilter::Ignore);
    add_child(back_);
    title_ = new engine::Label(QLatin1String(core::GAME_TITLE));
    title_->set_name(QStringLiteral("Title"));
    title_->set_font_size(64);
    title_->set_bold(true);
    title_->set_font_color(QColor(0x2b, 0x1d, 0x12));
    title_->set_align(engine::Label::Align::Center);
    title_->set_size({WIDTH, 90});
    title_->set_position({0, 48});
    title_->set_mouse_filter(MouseFilter::Ignore);
    add_child(title_);
    double y = TOP;
    for (const char* name : CHOICES) {
        auto* b = new core::GuiButton;
        b->set_name(QLatin1String(name));
        b->set_text(QLatin1String(name));
        b->set_size({BUTTON_W, BUTTON_H});
        b->set_position({(WIDTH - BUTTON_W) / 2, y});
        add_child(b);
        y += BUTTON_H + BUTTON_GAP;
    }
    // The lambdas drop the returned Task: the button's signal does not wait for the choice to
    // finish.
    connect(choice("New Game"), &engine::Button::pressed, this, [this] { new_game(); });
    connect(choice("Continue Game"), &engine::Button::pressed, this, [this] { continue_game(); });
    connect(choice("Abandon Quest"), &engine::Button::pressed, this, [this] { abandon_quest(); });
    connect(choice("Save & Quit"), &engine::Button::pressed, this, [this] { save_and_quit(); });
    connect(choice("Exit Game"), &engine::Button::pressed, this, &GameMenu::exit_game);
    connect(choice("Statistics"), &engine::Button::pressed, this, [this] { statistics(); });
    connect(choice("Settings"), &engine::Button::pressed, this, &GameMenu::open_settings);
    hide();
}

// Null when no button has that name. The callers in this file use the result unchecked, so they
// must pass names from CHOICES.
core::GuiButton* GameMenu::choice(const QString& name) const {
    return qobject_cast<core::GuiButton*>(get_node_or_null(name));
}

engine::Node* GameMenu::global() const {
    return get_node_or_null(QStringLiteral("/root/Global"));
}

void GameMenu::popup_centered() {
    update_choices();
    set_position({(engine::GameView::DESIGN_WIDTH - get_size().width()) / 2.0,
                  (engine::GameView::DESIGN_HEIGHT - get_size().height()) / 2.0});
    // The veil is a child and moves along with the menu. With the menu at (x, y) it has to sit at
    // (-x, -y) to start at the screen's corner, so this comes after the menu's own move.
    shade_->set_position(-get_position());
    show();
}

bool GameMenu::has_scene(const QString& name) const {
    return get_tree() && get_tree()->root()->get_node_or_null(name) != nullptr;
}

// A directory of that name does not count as a save.
bool GameMenu::savefile_exists() const {
    const QString path = engine::Storage::user_path(QLatin1String(SAVE_FILE));
    return engine::Storage::exists(path) && !engine::Storage::is_dir(path);
}

void GameMenu::update_choices() {
    engine::Node* g = global();
    const int campaign = g ? g->property("campaign").toInt() : 0;
    // A campaign number alone is not enough: the quest's Game node and its board must both be
    // there.
    const bool in_quest = campaign != 0 && g && g->get_node_or_null(QStringLiteral("Game")) &&
                          has_scene(QStringLiteral("GameBoard"));
    const bool busy = continuing_ || core::SaveGame::busy();
    choice("Continue Game")->set_disabled(busy || !savefile_exists());
    choice("Abandon Quest")->set_disabled(!in_quest);
    const bool ended = has_scene(QStringLiteral("Win")) || has_scene(QStringLiteral("Defeat"));
    // A fight is not part of a save: its monsters would be lost from the run.
    engine::Node* fight = get_node_or_null(QStringLiteral("/root/GameBoard/Combat"));
    // A Combat node without an "ended" property reads as false here and so counts as a fight still
    // going on.
    const bool fighting = fight && !fight->property("ended").toBool();
    choice("Save & Quit")->set_disabled(busy || ended || fighting || !has_scene(QStringLiteral("GameBoard")));
    // The statistics screens are not in this build yet: their choice waits greyed.
    choice("Statistics")->set_disabled(!engine::SceneResource::is_scene_path(QLatin1String(STATISTICS_SCENE)));
}

// Names that are not found are skipped, so this also works when only part of a run is up. The root
// is reached through get_tree(), so the menu must be in the tree.
void GameMenu::free_run_screens() {
    engine::Node* g = global();
    if (g)
        if (engine::Node* game = g->get_node_or_null(QStringLiteral("Game"))) game->free();
    for (const char* name : {"GameBoard", "HeroSelect", "Kingdom_Map"})
        if (engine::Node* n = get_tree()->root()->get_node_or_null(QLatin1String(name))) n->free();
}

// Clears the old run away, then builds the new one in order: the Game node, its new_game call, the
// hero selection, the settings. The regular save is deleted on the way, while a running campaign
// is saved first.
engine::Task<> GameMenu::new_game() {
    QPointer<core::Global> g = core::Global::of(this);
    if (!g) co_return;
    const QString who = QStringLiteral("GameMenu (New Game)");
    if (g->campaign != 0) {
        co_await g->save_game(true);
    }
    if (!g) co_return;
    g->campaign = 0;
    if (savefile_exists()) engine::Storage::remove_file(engine::Storage::user_path(QLatin1String(SAVE_FILE)));
    g->initialized = false;
    // The old nodes must go before the new ones arrive, as both use the names "Game" and
    // "HeroSelect" and are found by them.
    free_run_screens();
    emit close();
    hide();
    const core::LoadedScene game = co_await g->get_resource(QStringLiteral("Global/Game"));
    // Without a Game node there is nothing to start; the old run is already gone and the menu
    // closed by then.
    if (!g || !game.instance) co_return;
    game.instance->set_name(QStringLiteral("Game"));
    g->add_child(game.instance);
    g->move_child(game.instance, 0);
    call_or_say(g, "new_game", {}, who);
    const core::LoadedScene select = co_await g->get_resource(QStringLiteral("HeroSelect/HeroSelect"));
    if (!g) co_return;
    if (select.instance && g->get_tree()) {
        select.instance->set_name(QStringLiteral("HeroSelect"));
        g->get_tree()->root()->add_child(select.instance);
    }
    // Reached even when the hero selection could not be loaded.
    g->load_settings();
}

// Restores the regular save onto a board, which is loaded only if none is up. The checks repeat
// those of the greyed button, because the state may have changed since the menu was last brought
// up to date.
engine::Task<> GameMenu::continue_game() {
    QPointer<core::Global> g = core::Global::of(this);
    if (!g || continuing_ || core::SaveGame::busy() || !savefile_exists()) co_return;
    // Lives in the coroutine's frame, so the flag is cleared at whichever co_return the choice
    // ends. The menu is held in a QPointer because it may be gone by then.
    struct Continuing {
        QPointer<GameMenu> menu;
        explicit Continuing(GameMenu* m) : menu(m) { m->continuing_ = true; }
        ~Continuing() {
            if (menu) menu->continuing_ = false;
        }
    };
    const Continuing continuing(this);
    // Save the campaign while its number is still set; it is zeroed below.
    if (g->campaign != 0) {
        co_await g->save_game(true);
    }
    if (!g) co_return;
    g->campaign = 0;
    g->initialized = true;
    emit close();
    hide();
    if (!has_scene(QStringLiteral("GameBoard"))) {
        const core::LoadedScene board = co_await g->get_resource(QStringLiteral("GameBoard/GameBoard"));
        if (!g) co_return;
        if (board.instance && g->get_tree()) {
            board.instance->set_name(QStringLiteral("GameBoard"));
            g->get_tree()->root()->add_child(board.instance);
            g->get_tree()->root()->move_child(board.instance, 0);
        }
    }
    const bool loaded = co_await g->load_game(true);
    if (!g) co_return;
    // Comes before the test of the result, so the settings are read again after a failed load too.
    g->load_settings();
    if (!loaded) co_return;  // the reason is printed; the title stays
    if (engine::Node* board = g->get_tree()->root()->get_node_or_null(QStringLiteral("GameBoard"))) {
        // Fades the board in over 0.3 seconds, from transparent to opaque.
        co_await g->fade(board, 0.3, 0.0, 1.0);
    }
}

// Nothing is touched until the dialog's done signal brings a yes. The menu may be freed while the
// question is open, hence the test of self before any member is used.
engine::Task<> GameMenu::abandon_quest() {
    QPointer<GameMenu> self(this);
    auto* dialog = new ConfirmDialog;
    dialog->set_dialog_text(QStringLiteral("Abandon this quest? Its progress is lost."));
    get_tree()->root()->add_child(dialog);
    const bool yes = co_await engine::signal(dialog, &ConfirmDialog::done);
    if (!self || !yes) co_return;
    QPointer<core::Global> g = core::Global::of(this);
    if (!g) co_return;
    const QString who = QStringLiteral("GameMenu (Abandon Quest)");
    // The campaign's record is marked before the run's nodes are freed and before load_game(false)
    // runs.
    if (auto campaign = call_or_say(g, "get_campaign", {}, who))
        if (QObject* record = campaign->value<QObject*>()) record->setProperty("inProgress", false);
    free_run_screens();
    emit close();
    hide();
    co_await g->load_game(false);
}

engine::Task<> GameMenu::save_and_quit() {
    QPointer<core::Global> g = core::Global::of(this);
    if (!g) co_return;
    const bool saved = co_await g->save_game();
    if (!g) co_return;
    // Quitting after a failed save would lose the run: stay and say so.
    if (!saved) {
        g->scroll_popup(QStringLiteral("The game could not be saved, so it goes on.\nThe reason is in the game log."));
        co_return;
    }
    exit_game();
}

// The resource queue is stopped before the game is told to quit; there may be no queue.
void GameMenu::exit_game() {
    core::Global* g = core::Global::of(this);
    if (!g) return;
    if (core::ResourceQueue* q = g->resource_queue()) q->stop();
    g->quit();
}

void GameMenu::open_settings() {
    engine::Node* g = global();
    engine::Node* settings = g ? g->get_node_or_null(QStringLiteral("Settings")) : nullptr;
    // The menu hides only if the call went through, so a failed one leaves the player with the
    // menu still open.
    if (!call_or_say(settings, "popup_centered", {}, QStringLiteral("GameMenu (Settings)"))) return;
    hide();
}

engine::Task<> GameMenu::statistics() {
    QPointer<core::Global> g = core::Global::of(this);
    if (!g) co_return;
    hide();
    const core::LoadedScene stats =
        co_await g->get_resource(QLatin1String(STATISTICS_SCENE));
    if (!g || !stats.instance || !g->get_tree()) co_return;
    g->get_tree()->root()->add_child(stats.instance);
    // As the first child of the root the screen comes before its siblings in the tree order.
    g->get_tree()->root()->move_child(stats.instance, 0);
}

}  // namespace frontend
