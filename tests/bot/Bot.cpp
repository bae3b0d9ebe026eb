#include "bot/Bot.h"

#include <QRectF>
#include <algorithm>
#include <cstdlib>

#include "core/Card.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/Area.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasItem.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/Task.h"

namespace bot {
namespace {

constexpr size_t LOG_KEPT = 50;
constexpr double MAX_IDLE = 60.0;
constexpr int MAX_RESTARTS = 5;
// Controls other than buttons that a click means something on.
const char* const CLICKABLE[] = {"frontend::Title", "board::InventorySlot", "board::StatBox",
                                 "core::ScrollPopup", "core::TextPopup"};
const QRectF SCREEN(0, 0, engine::Canvas::WIDTH, engine::Canvas::HEIGHT);

template <class F>
void walk(engine::Node* n, const F& fn) {
    fn(n);
    for (engine::Node* c : n->get_children()) walk(c, fn);
}

bool shown(const engine::CanvasItem* item) {
    return item && item->is_inside_tree() && item->is_visible_in_tree();
}

QString describe(const engine::Node* n) {
    if (!n) return QStringLiteral("(gone)");
    if (auto* c = qobject_cast<const core::Card*>(n); c && !c->title.isEmpty())
        return QStringLiteral("\"%1\" (%2)").arg(c->title, n->get_path());
    return n->get_path();
}

}  // namespace

uint64_t seed_base() {
    const QByteArray v = qgetenv("BOT_SEED_BASE");
    return v.isEmpty() ? 1 : v.toULongLong();
}

bool verbose() {
    return !qgetenv("BOT_VERBOSE").isEmpty();
}

// ---- Census

void Census::take(engine::Node* root) {
    cards_.clear();
    walk(root, [this](engine::Node* n) {
        if (auto* c = qobject_cast<core::Card*>(n)) cards_.push_back({c, c->title});
    });
}

QStringList Census::titles() const {
    QStringList out;
    for (const Entry& e : cards_) out << e.title;
    out.sort();
    return out;
}

QStringList Census::check(engine::Node* root) const {
    QStringList wrong;
    for (const Entry& e : cards_) {
        if (!e.card)
            wrong << QStringLiteral("card \"%1\" was freed: it left the game").arg(e.title);
        else if (!e.card->is_inside_tree())
            wrong << QStringLiteral("card \"%1\" is in no place of the game").arg(e.title);
    }
    walk(root, [&](engine::Node* n) {
        auto* c = qobject_cast<core::Card*>(n);
        if (!c) return;
        const bool known =
            std::any_of(cards_.begin(), cards_.end(), [c](const Entry& e) { return e.card == c; });
        if (!known) wrong << QStringLiteral("card %1 appeared during the game").arg(describe(c));
    });
    return wrong;
}

// ---- World

void BotWorld::SetUp() {
    World::SetUp();
    world_sink_ = engine::Log::set_sink([this](engine::Log::Level level, const QString& line) {
        if (level == engine::Log::Level::Warning) warnings_.append(line);
        if (world_sink_) world_sink_(level, line);
    });
}

void BotWorld::TearDown() {
    engine::Log::set_sink(world_sink_);
    World::TearDown();
}

void BotWorld::note(const QString& what) {
    log_.push_back(what);
    if (log_.size() > LOG_KEPT) log_.pop_front();
    if (verbose()) fprintf(stderr, "bot: %s\n", qPrintable(what));
}

bool BotWorld::start_game() {
    // The program as it starts: the global object loads the menus and shows the title; the bot
    // goes on from there as a player would.
    global_ = new core::Global;
    global_->set_show_title(true);  // as the program's window does
    root()->add_child(global_);
    if (!run_until([this] { return global_->startup_finished().fired(); }, 60.0)) return false;
    note(QStringLiteral("started"));
    return true;
}

// A new game scene (a new game, or a run rebuilt from a save) starts a new count of the cards.
QString BotWorld::follow_game_scene() {
    engine::Node* game = global_ ? global_->get_game() : nullptr;
    if (game == game_) return {};
    game_ = game;
    census_.take(root());
    note(QStringLiteral("game scene %1: %2 cards").arg(describe(game)).arg(census_.size()));
    // A run rebuilt from the save holds the cards the saved run held.
    if (!game || saved_titles_.isEmpty() || !log_contains(QStringLiteral("Continue"))) return {};
    const QStringList now = census_.titles();
    QStringList wrong;
    if (now != saved_titles_) {
        QStringList lost = saved_titles_, added = now;
        for (const QString& t : now) lost.removeOne(t);
        for (const QString& t : saved_titles_) added.removeOne(t);
        wrong << QStringLiteral("the continued run lost %1 and gained %2 cards: lost [%3], gained [%4]")
                     .arg(lost.size())
                     .arg(added.size())
                     .arg(lost.join(QStringLiteral(", ")), added.join(QStringLiteral(", ")));
    }
    saved_titles_.clear();
    return wrong.join(QLatin1Char('\n'));
}

bool BotWorld::log_contains(const QString& word) const {
    return std::any_of(log_.begin(), log_.end(), [&](const QString& a) { return a.contains(word); });
}

// The program quit (Exit Game, Save & Quit): it is started again on the same user folder, as a
// player would, and a save it left can be continued.
bool BotWorld::restart() {
    const bool saved = game_ && !log_.empty() && log_.back().contains(QStringLiteral("Save & Quit"));
    saved_titles_ = saved ? census_.titles() : QStringList();
    for (engine::Node* n : std::vector<engine::Node*>(root()->get_children())) n->free();
    global_ = nullptr;
    game_ = nullptr;
    advance(1.0 / 60);
    census_.take(root());  // the quit program's cards went with it
    ++restarts_;
    note(QStringLiteral("program quit: starting it again"));
    return start_game();
}

void BotWorld::add_card_actions(core::Card* card, std::vector<Action>& out) {
    const QPointer<core::Card> c(card);
    out.push_back({QStringLiteral("click %1").arg(describe(card)), [this, c] {
                       if (c) click(c);
                   }});
    out.push_back({QStringLiteral("double-click %1").arg(describe(card)), [this, c] {
                       if (c) click(c);
                       if (c) click(c);
                   }});
    out.push_back({QStringLiteral("long-press %1").arg(describe(card)), [this, c] {
                       if (c) long_press(c);
                   }});
    engine::Area* area = card->area2D();
    if (!card->draggable || !area || area->get_collision_mask() == 0) return;
    walk(root(), [&](engine::Node* n) {
        auto* target = qobject_cast<engine::Area*>(n);
        if (!target || target == area || !shown(target) ||
            !(target->get_collision_layer() & area->get_collision_mask()))
            return;
        auto* owner = qobject_cast<engine::CanvasItem*>(target->get_parent());
        if (!owner || owner == card || !SCREEN.contains(center_of(target))) return;
        const QPointer<engine::CanvasItem> to(target);
        out.push_back({QStringLiteral("drag %1 onto %2").arg(describe(card), describe(owner)), [this, c, to] {
                           if (c && to) drag_onto(c, to);
                       }});
    });
}

// Hero selection has only its difficulty switch so far: its start is played for it, with a party
// of one to four of the heroes the game scene offers, and the board a new run gets.
void BotWorld::start_run_for_hero_selection() {
    auto* game = global_ ? qobject_cast<core::Game*>(global_->get_game()) : nullptr;
    engine::Node* select = root()->get_node_or_null(QStringLiteral("HeroSelect"));
    if (!game || !select) return;
    std::vector<engine::Node*> pool = game->avail_heroes();
    std::shuffle(pool.begin(), pool.end(), rng_);
    const size_t size = std::min(pool.size(), size_t(1 + rng_() % 4));
    for (size_t i = 0; i < size; ++i) {
        const engine::Task<> adding = global_->add_hero(pool[i], false);
        run_until([&] { return !adding.is_pending(); }, 5.0);
    }
    select->free();
    engine::Node* board = engine::SceneRegistry::instance(QStringLiteral("GameBoard/GameBoard"));
    if (!board) return;
    board->set_name(QStringLiteral("GameBoard"));
    root()->add_child(board);
    note(QStringLiteral("a run of %1 heroes on difficulty %2").arg(size).arg(global_->difficulty));
}

std::vector<Action> BotWorld::actions() {
    // The menu key is always at hand.
    std::vector<Action> out{{QStringLiteral("press the menu key"), [this] { key(Qt::Key_Escape); }}};
    if (root()->get_node_or_null(QStringLiteral("HeroSelect")))
        out.push_back({QStringLiteral("start the run from hero selection"),
                       [this] { start_run_for_hero_selection(); }});
    walk(root(), [&](engine::Node* n) {
        if (auto* card = qobject_cast<core::Card*>(n)) {
            if (shown(card) && !card->is_busy && SCREEN.contains(center_of(card)))
                add_card_actions(card, out);
            return;
        }
        auto* b = qobject_cast<engine::Control*>(n);
        if (!b || !shown(b) || b->get_mouse_filter() == engine::Control::MouseFilter::Ignore) return;
        if (auto* button = qobject_cast<engine::Button*>(n)) {
            if (button->is_disabled()) return;
        } else if (!std::any_of(std::begin(CLICKABLE), std::end(CLICKABLE),
                                [n](const char* kind) { return n->inherits(kind); })) {
            return;
        }
        if (!SCREEN.contains(b->get_global_rect().center())) return;
        const QPointer<engine::Control> target(b);
        if (n->inherits("board::StatBox"))
            out.push_back({QStringLiteral("double-click %1").arg(describe(b)), [this, target] {
                               if (target) click(target);
                               if (target) click(target);
                           }});
        out.push_back({QStringLiteral("click %1").arg(describe(b)), [this, target] {
                           if (target) click(target);
                       }});
    });
    return out;
}

bool BotWorld::over() const {
    if (!global_) return true;
    if (global_->game_over) return true;
    if (!game_ || global_->Heroes.isEmpty()) return false;
    for (const QPointer<engine::Node>& h : global_->Heroes)
        if (h && h->property("health").toInt() > 0) return false;
    return true;
}

QString BotWorld::check_invariants() {
    QStringList wrong;
    if (errors().size() > errors_seen_) {
        for (qsizetype i = errors_seen_; i < errors().size(); ++i)
            wrong << QStringLiteral("error line: ") + errors()[i];
        errors_seen_ = int(errors().size());
    }
    for (const QString& w : warnings_) wrong << QStringLiteral("warning line: ") + w;
    warnings_.clear();
    if (global_) {
        for (qsizetype i = 0; i < global_->Heroes.size(); ++i) {
            const QPointer<engine::Node>& h = global_->Heroes[i];
            if (!h)
                wrong << QStringLiteral("party place %1 holds a freed hero").arg(i);
            else if (h->property("num").toInt() != int(i))
                wrong << QStringLiteral("hero %1 at party place %2 has num %3")
                             .arg(describe(h))
                             .arg(i)
                             .arg(h->property("num").toInt());
        }
        if (!global_->Heroes.isEmpty() &&
            (global_->active_hero < 0 || global_->active_hero >= global_->Heroes.size()))
            wrong << QStringLiteral("active hero %1 outside a party of %2")
                         .arg(global_->active_hero)
                         .arg(global_->Heroes.size());
    }
    wrong << census_.check(root());
    return wrong.join(QLatin1Char('\n'));
}

BotWorld::Outcome BotWorld::play(uint64_t seed, int max_steps, double max_game_time) {
    Outcome out;
    rng_.seed(seed);
    engine::Random::rules().seed(seed);
    engine::Random::cosmetic().seed(seed ^ 0x9e3779b97f4a7c15ull);
    if (!start_game()) {
        out.failure = QStringLiteral("the game could not be started");
        return out;
    }
    if (QString wrong = check_invariants(); !wrong.isEmpty()) {
        out.failure = QStringLiteral("at the start: ") + wrong;
        return out;
    }
    const double start = tree().game_time();
    double idle_since = start;
    for (; out.steps < max_steps && !over(); ++out.steps) {
        if (tree().game_time() - start > max_game_time) {
            out.failure = QStringLiteral("the game did not end within %1 s of game time").arg(max_game_time);
            break;
        }
        if (global_ && global_->is_quit_requested()) {
            if (restarts_ >= MAX_RESTARTS) break;
            if (!restart()) {
                out.failure = QStringLiteral("the program could not be started again");
                break;
            }
        }
        if (QString wrong = follow_game_scene(); !wrong.isEmpty()) {
            out.failure = wrong;
            break;
        }
        std::vector<Action> offered = actions();
        if (offered.size() <= 1) {
            // A screen that offers nothing for a long while is a game that hangs.
            if (tree().game_time() - idle_since > MAX_IDLE) {
                out.failure = QStringLiteral("nothing to act on for %1 s of game time").arg(MAX_IDLE);
                break;
            }
            note(QStringLiteral("nothing to do: wait"));
            advance(0.5);
            if (!offered.empty() && rng_() % 20 == 0) {
                note(offered.front().what);
                offered.front().act();
            }
        } else {
            idle_since = tree().game_time();
            Action& a = offered[rng_() % offered.size()];
            note(a.what);
            a.act();
            // A player's pause before the next action: a frame to a couple of seconds.
            advance(double(rng_() % 120 + 1) / 60.0);
        }
        QString wrong = follow_game_scene();
        if (wrong.isEmpty()) wrong = check_invariants();
        if (!wrong.isEmpty()) {
            out.failure = wrong;
            break;
        }
    }
    out.finished = over();
    out.game_time = tree().game_time() - start;
    return out;
}

}  // namespace bot
