#include "bot/Bot.h"

#include <QRectF>
#include <QSet>
#include <algorithm>
#include <cstdlib>

#include "board/XPToken.h"
#include "core/Card.h"
#include "core/Game.h"
#include "core/Global.h"
#include "engine/Area.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasItem.h"
#include "engine/FrameCensus.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Slider.h"
#include "engine/Task.h"

namespace bot {
namespace {

constexpr size_t LOG_KEPT = 50;
constexpr const char* QUIT_NOTE = "program quit: starting it again";
constexpr double MAX_IDLE = 60.0;
constexpr int MAX_RESTARTS = 12;
// Actions in a row that change nothing of the game before it counts as stalled: several times
// the longest quiet stretch seen in games that went on.
constexpr int STALL_LIMIT = 400;
// A coroutine may wait on its player for a whole level, but not for most of a game; one whose
// owner has left the game without being freed can only be waiting for nothing.
constexpr double MAX_WAIT = 1800.0;
constexpr double MAX_ORPHAN_WAIT = 30.0;
// Once a game has ended its end screens are played: the victory or defeat screen with its score
// panel, and a few actions on what comes after them.
constexpr int END_SCREEN_STEPS = 200;
constexpr int AFTER_END_STEPS = 10;
// Screens that take every click while they are shown: the bot acts only inside the topmost.
const char* const MODAL[] = {"frontend::GameMenu", "frontend::Settings", "frontend::ConfirmDialog"};
// Controls other than buttons that a click means something on.
const char* const CLICKABLE[] = {"frontend::Title",   "board::InventorySlot", "board::StatBox",
                                 "core::ScrollPopup", "core::TextPopup",      "loot::PanelPart"};
const QRectF SCREEN(0, 0, engine::Canvas::WIDTH, engine::Canvas::HEIGHT);

template <class F>
void walk(engine::Node* n, const F& fn) {
    fn(n);
    for (engine::Node* c : n->get_children()) walk(c, fn);
}


// What the bot's walks ask of every node, answered once per class: a walk of the tree after every
// action asked a dozen class-name questions of each node.
enum Trait : uint32_t {
    PERSON = 1,  // a hero, a monster or a hero's place
    COMBAT = 2,
    MODAL_SCREEN = 4,
    CLICKABLE_CONTROL = 8,
    STAT_BOX = 16,
    CARD = 32,
    MAP_CARD = 64,
    VIEW_CARDS = 128,
    MONSTER = 256,
    SLIDER = 512,
    BUTTON = 1024,
};

// The class-name questions for a class first met.
[[gnu::noinline]] uint32_t class_traits(const QObject* o) {
    static std::unordered_map<const QMetaObject*, uint32_t> known;
    auto it = known.find(o->metaObject());
    if (it != known.end()) return it->second;
    auto any = [o](const auto& kinds) {
        return std::any_of(std::begin(kinds), std::end(kinds), [o](const char* k) { return o->inherits(k); });
    };
    const char* const person[] = {"heroes::Hero", "heroes::Monster", "board::HeroSlot", "board::HeroTab"};
    uint32_t t = 0;
    if (any(person)) t |= PERSON;
    if (is_a(o, "heroes::Combat")) t |= COMBAT;
    if (any(MODAL)) t |= MODAL_SCREEN;
    if (any(CLICKABLE)) t |= CLICKABLE_CONTROL;
    if (is_a(o, "board::StatBox")) t |= STAT_BOX;
    if (is_a(o, "core::Card")) t |= CARD;
    if (is_a(o, "board::MapCard")) t |= MAP_CARD;
    if (is_a(o, "board::ViewCards")) t |= VIEW_CARDS;
    if (is_a(o, "heroes::Monster")) t |= MONSTER;
    if (is_a(o, "engine::Slider")) t |= SLIDER;
    if (is_a(o, "engine::Button")) t |= BUTTON;
    known.emplace(o->metaObject(), t);
    return t;
}

// Asked of every node in the walks of each step: a table by the meta-object's address answers
// without hashing (a game has a couple of hundred classes).
inline uint32_t traits(const QObject* o) {
    struct Slot {
        const QMetaObject* mo = nullptr;
        uint32_t traits = 0;
    };
    static Slot recent[1024];
    const QMetaObject* mo = o->metaObject();
    Slot& slot = recent[(reinterpret_cast<uintptr_t>(mo) >> 4) % std::size(recent)];
    if (slot.mo != mo) slot = {mo, class_traits(o)};
    return slot.traits;
}

bool has(const QObject* o, uint32_t trait) {
    return (traits(o) & trait) != 0;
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

bool verbose(uint64_t seed) {
    const QByteArray v = qgetenv("BOT_VERBOSE");
    return v == "all" || (!v.isEmpty() && v.toULongLong() == seed);
}

const char* result_name(Result r) {
    switch (r) {
        case Result::Victory:
            return "victory";
        case Result::Defeat:
            return "defeat";
        case Result::Unfinished:
            return "unfinished";
        case Result::Fault:
            return "fault";
        case Result::Stalled:
            return "stalled";
    }
    return "?";
}

// ---- Frame watch

QStringList FrameWatch::check(double now, double max_wait, double max_orphan_wait) {
    QStringList wrong;
    std::unordered_map<uintptr_t, Seen> still;
    still.reserve(seen_.size());
    engine::for_each_live_frame([&](const engine::FrameInfo& f) {
        if (f.running || f.doomed || !f.owner) return;  // a doomed frame's owner may be gone
        // The map's level loop waits for the level's end, as long as the player takes.
        if (is_a(f.owner, "board::DungeonMap")) return;
        Seen s{f.suspension, now, false};
        if (auto it = seen_.find(f.id); it != seen_.end() && it->second.suspension == f.suspension)
            s = it->second;
        const double waited = now - s.since;
        if (waited > longest_) {
            longest_ = waited;
            longest_owner_ =
                QStringLiteral("%1 (%2)").arg(f.owner->get_path(), f.owner->metaObject()->className());
        }
        if (!s.reported) {
            const bool orphan = !f.owner->is_inside_tree();
            if (orphan && waited > max_orphan_wait) {
                wrong << QStringLiteral("a coroutine of %1 (%2), which is in no tree, has waited %3 s")
                             .arg(f.owner->get_name(), f.owner->metaObject()->className())
                             .arg(waited, 0, 'f', 1);
                s.reported = true;
            } else if (waited > max_wait) {
                wrong << QStringLiteral("a coroutine of %1 (%2) has waited %3 s")
                             .arg(f.owner->get_path(), f.owner->metaObject()->className())
                             .arg(waited, 0, 'f', 1);
                s.reported = true;
            }
        }
        still.emplace(f.id, s);
    });
    seen_.swap(still);
    return wrong;
}

// ---- Census

// The cards a game holds: not the map's pieces (each level's map is made and freed with it) and
// not the copies a viewer shows.
static core::Card* game_card(engine::Node* n) {
    const uint32_t t = traits(n);
    if (!(t & CARD) || (t & MAP_CARD)) return nullptr;
    auto* c = static_cast<core::Card*>(n);
    if (c->is_look_only()) return nullptr;
    for (const engine::Node* p = n->get_parent(); p; p = p->get_parent())
        if (has(p, VIEW_CARDS)) return nullptr;
    return c;
}

void Census::take(engine::Node* root) {
    cards_.clear();
    walked_tree_ = nullptr;
    boss_loot_.clear();
    walk(root, [this](engine::Node* n) {
        if (auto* c = game_card(n)) {
            cards_.push_back({c, c->title, has(c, MONSTER)});
            // A boss makes the cards it gives from their scenes when it dies.
            if (is_a(c, "heroes::Boss"))
                for (const QString& scene : c->property("loots").toStringList()) ++boss_loot_[scene];
        }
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
        if (!e.card) {
            // A slain monster is burnt: it leaves the game by the rules.
            if (!e.monster) wrong << QStringLiteral("card \"%1\" was freed: it left the game").arg(e.title);
        } else if (!e.card->is_inside_tree())
            wrong << QStringLiteral("card \"%1\" is in no place of the game").arg(e.title);
    }
    // Which cards the tree holds changes only with its structure: between two changes the walk
    // would find what it found last time.
    const engine::SceneTree* tree = root->get_tree();
    if (tree && tree == walked_tree_ && tree->structure_version() == walked_version_ &&
        cards_.size() == walked_cards_) {
        wrong << appeared_;
        return wrong;
    }
    QSet<const core::Card*> known;
    known.reserve(qsizetype(cards_.size()));
    for (const Entry& e : cards_) known.insert(e.card.data());
    QStringList appeared;
    QHash<QString, int> boss_loot = boss_loot_;
    // game_card's question, with whether a viewer holds the node passed down the walk instead of
    // asked of every card's ancestors.
    const auto note = [&](engine::Node* n, uint32_t t, bool in_view) {
        if (in_view || !(t & CARD) || (t & MAP_CARD)) return;
        auto* c = static_cast<core::Card*>(n);
        if (c->is_look_only()) return;
        // A room that fights its own monster makes that monster for the fight.
        if (known.contains(c) || (t & MONSTER)) return;
        // A boss makes its loot as it dies.
        if (auto it = boss_loot.find(c->get_scene_file_path()); it != boss_loot.end() && it.value() > 0) {
            --it.value();
            return;
        }
        // A copy built to be looked at (a kept room card viewed from its map room) lives in the
        // view's overlay and is freed when the view closes; it must not outlive it.
        for (const engine::Node* p = c->get_parent(); p; p = p->get_parent())
            if (p->get_name().startsWith(QLatin1String("CardView"))) return;
        appeared << QStringLiteral("card %1 appeared during the game").arg(describe(c));
    };
    const auto visit = [&](const auto& self, engine::Node* n, bool in_view) -> void {
        const uint32_t t = traits(n);
        note(n, t, in_view);
        for (engine::Node* child : n->get_children()) self(self, child, in_view || (t & VIEW_CARDS));
    };
    visit(visit, root, false);
    walked_tree_ = tree;
    walked_version_ = tree ? tree->structure_version() : -1;
    walked_cards_ = cards_.size();
    appeared_ = appeared;
    wrong << appeared;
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
    canvas_.reset();
    engine::Log::set_sink(world_sink_);
    World::TearDown();
}

void BotWorld::note(const QString& what) {
    log_.push_back(what);
    if (log_.size() > LOG_KEPT) log_.pop_front();
    // Kept apart from the log, which a verbose run fills with other lines.
    if (what.contains(QStringLiteral("/GameMenu/"))) last_menu_choice_ = what;
    if (verbose_) fprintf(stderr, "bot: %5d %s\n", step_, qPrintable(what));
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
    // A run rebuilt from the save holds the cards the saved run held. Only the menu's last choice
    // tells whether this scene is that run: a new game after a quit, or after an earlier Continue,
    // is not, and other buttons (the score panel's) say "Continue" too.
    if (!game || !last_menu_choice_.contains(QStringLiteral("Continue Game"))) saved_titles_.clear();
    if (saved_titles_.isEmpty()) return {};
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
    // What the save must hold is what the run held at the quit, not the count taken when the game
    // scene came: slain monsters left since, and a room's own monster may have joined the piles.
    saved_titles_.clear();
    if (saved) {
        Census at_quit;
        at_quit.take(root());
        saved_titles_ = at_quit.titles();
    }
    if (verbose_ && saved)
        walk(root(), [this](engine::Node* n) {
            if (auto* c = game_card(n)) note(QStringLiteral("saved card %1").arg(describe(c)));
        });
    for (engine::Node* n : std::vector<engine::Node*>(root()->get_children())) n->free();
    global_ = nullptr;
    game_ = nullptr;
    advance(1.0 / 60);
    if (const int64_t left = engine::live_frames(); left > 0)
        fault_ =
            QStringLiteral("%1 coroutines still live after the quit program's nodes were freed").arg(left);
    census_.take(root());  // the quit program's cards went with it
    ++restarts_;
    note(QLatin1String(QUIT_NOTE));
    return start_game();
}

void BotWorld::add_card_actions(core::Card* card, std::vector<Action>& out) {
    const QPointer<core::Card> c(card);
    // A map card is the way on; other cards mostly answer a click with a look at them.
    const double click_weight = is_a(card, "board::MapCard") ? 8 : is_a(card, "loot::Loot") ? 2 : 1.5;
    out.push_back({QStringLiteral("click %1").arg(describe(card)),
                   [this, c] {
                       if (c) click(c);
                   },
                   click_weight, Gesture::Click, card});
    out.push_back({QStringLiteral("double-click %1").arg(describe(card)),
                   [this, c] {
                       if (c) click(c);
                       if (c) click(c);
                   },
                   0.5, Gesture::DoubleClick, card});
    out.push_back({QStringLiteral("long-press %1").arg(describe(card)),
                   [this, c] {
                       if (c) long_press(c);
                   },
                   0.3, Gesture::LongPress, card});
    engine::Area* area = card->area2D();
    // A card being viewed is not dragged: a press on it closes the view, or does nothing while it
    // waits for a choice of its own.
    if (!card->draggable || card->is_card_enlarged() || !area || area->get_collision_mask() == 0) return;
    for (const auto& [target, person] : areas_) {
        if (target == area || !(target->get_collision_layer() & area->get_collision_mask())) continue;
        auto* owner = qobject_cast<engine::CanvasItem*>(target->get_parent());
        if (!owner || owner == card || !SCREEN.contains(center_of(target))) continue;
        const QPointer<engine::CanvasItem> to(target);
        out.push_back({QStringLiteral("drag %1 onto %2").arg(describe(card), describe(owner)),
                       [this, c, to] {
                           if (c && to) drag_onto(c, to);
                       },
                       person ? 6.0 : 2.0, Gesture::Drag, card, owner, target});
    }
}

// An experience token is dragged as a card is, onto the stat boxes, tabs and rooms its mask meets;
// the panel's "XP" box sends out a copy that follows the drag.
void BotWorld::add_token_actions(engine::Control* token, engine::Area* area, std::vector<Action>& out) {
    const QPointer<engine::Control> t(token);
    for (const auto& [target, person] : areas_) {
        if (target == area || !(target->get_collision_layer() & area->get_collision_mask())) continue;
        auto* owner = qobject_cast<engine::CanvasItem*>(target->get_parent());
        if (!owner || owner == token || !SCREEN.contains(center_of(target))) continue;
        const QPointer<engine::CanvasItem> to(target);
        out.push_back({QStringLiteral("drag %1 onto %2").arg(describe(token), describe(owner)),
                       [this, t, to] {
                           if (t && to) drag_onto(t, to);
                       },
                       2.0, Gesture::Drag, token, owner, target});
    }
}

// A slider is dragged from its grabber's place to anywhere along its groove.
void BotWorld::add_slider_actions(engine::Control* slider, std::vector<Action>& out) {
    const QPointer<engine::Control> s(slider);
    const double to = double(rng_() % 1001) / 1000.0;
    out.push_back({QStringLiteral("drag slider %1 to %2 of its length").arg(describe(slider)).arg(to),
                   [this, s, to] {
                       if (!s) return;
                       const QRectF r = s->get_global_rect();
                       const auto* sl = qobject_cast<engine::Slider*>(s.data());
                       const QPointF from(r.left() + r.width() * sl->get_ratio(), r.center().y());
                       drag_between(from, QPointF(r.left() + r.width() * to, r.center().y()), 6);
                   },
                   0.7, Gesture::Slider, slider});
}

// How much a control is worth pressing: what moves a game on comes first, the menu's ways out of
// the run last. `in_run`: a run is on the board.
static double control_weight(const engine::Control* c, bool in_run, const engine::Node* scope) {
    if (is_a(c, "heroes::DieButton")) return 12;
    // A weapon's choice holds the fight until it is made: its parts are the way on.
    if (is_a(c, "loot::PanelPart")) return 12;
    if (is_a(c, "board::MapRoomBase")) return 10;
    if (is_a(c, "frontend::Title")) return 5;
    if (is_a(c, "board::StatBox") || is_a(c, "board::InventorySlot")) return 1;
    if (is_a(c, "core::ScrollPopup") || is_a(c, "core::TextPopup")) return 2;
    const auto* b = qobject_cast<const engine::Button*>(c);
    const QString text = b ? b->get_text() : QString();
    if (is_a(scope, "frontend::GameMenu")) {
        if (text == QLatin1String("Settings")) return 1;
        if (text == QLatin1String("New Game")) return in_run ? 0.15 : 8;
        if (text == QLatin1String("Continue Game")) return in_run ? 0.3 : 4;
        if (text == QLatin1String("Save & Quit")) return 0.4;
        return 0.2;  // Exit Game and the rest end the program or the run
    }
    if (is_a(scope, "frontend::Settings")) return text == QLatin1String("Done") ? 5 : 0.7;
    if (is_a(scope, "frontend::ConfirmDialog")) return 3;
    static const char* const ONWARD[] = {"Accept", "OK",   "Ok",    "Continue", "Roll",
                                         "Done",   "Next", "Fight", "Take"};
    for (const char* w : ONWARD)
        if (text.contains(QLatin1String(w))) return 8;
    return 4;
}

// Hero selection has only its difficulty switch so far: its start is played for it, with a party
// of one to four of the heroes the game scene offers, and the board a new run gets.
void BotWorld::start_run_for_hero_selection() {
    auto* game = global_ ? qobject_cast<core::Game*>(global_->get_game()) : nullptr;
    engine::Node* select = root()->get_node_or_null(QStringLiteral("HeroSelect"));
    if (!game || !select) return;
    std::vector<engine::Node*> pool = game->avail_heroes();
    std::shuffle(pool.begin(), pool.end(), rng_);
    // Parties of every size, the full party most often: a lone hero seldom sees the deep levels.
    static constexpr size_t SIZES[10] = {1, 2, 2, 3, 3, 4, 4, 4, 4, 4};
    const size_t size = std::min(pool.size(), SIZES[rng_() % 10]);
    for (size_t i = 0; i < size; ++i) {
        const engine::Task<> adding = global_->add_hero(pool[i], false);
        run_until([&] { return !adding.is_pending(); }, 5.0);
    }
    // As the embark button does: a lone hero is solo, and the difficulty's gear, daggers, luck and
    // vitality go to the party; the daggers and gear are cards the rules make, not ones that appeared.
    if (size == 1 && global_->Heroes.value(0)) global_->Heroes.value(0)->setProperty("is_solo", true);
    global_->adjust_difficulty();
    select->free();
    census_.take(root());
    engine::Node* board = engine::SceneRegistry::instance(QStringLiteral("GameBoard/GameBoard"));
    if (!board) return;
    board->set_name(QStringLiteral("GameBoard"));
    root()->add_child(board);
    note(QStringLiteral("a run of %1 heroes on difficulty %2").arg(size).arg(global_->difficulty));
}

std::vector<Action> BotWorld::actions() {
    // The menu key is always at hand.
    std::vector<Action> out{
        {QStringLiteral("press the menu key"), [this] { key(Qt::Key_Escape); }, 0.3, Gesture::Key}};
    if (root()->get_node_or_null(QStringLiteral("HeroSelect")))
        out.push_back({QStringLiteral("start the run from hero selection"),
                       [this] { start_run_for_hero_selection(); }, 20});
    engine::Node* scope = root();
    areas_.clear();
    // One walk of the tree: the drop targets, each marked whether it belongs to a hero or a
    // monster, the fights met and the topmost modal screen; and, in tree order, the cards and
    // controls that may be acted on, so that the screen's scope need not be walked again.
    struct Candidate {
        engine::Node* node;
        uint32_t traits;
    };
    std::vector<Candidate> candidates;
    size_t scope_begin = 0, scope_end = 0;
    const auto targets = [&](const auto& self, engine::Node* n, bool person) -> void {
        const uint32_t t = traits(n);
        const size_t begin = candidates.size();
        if ((t & CARD) || n->has_kind(engine::Node::CONTROL)) candidates.push_back({n, t});
        person = person || (t & PERSON);
        if (n->has_kind(engine::Node::AREA))
            if (auto* a = static_cast<engine::Area*>(n); shown(a) && a->get_collision_layer() != 0)
                areas_.emplace_back(a, person);
        if (n->has_kind(engine::Node::CONTROL)) {
            if ((t & COMBAT) && n != last_combat_) {
                last_combat_ = n;
                ++fights_;
            }
            if ((t & MODAL_SCREEN) && shown(static_cast<engine::CanvasItem*>(n))) {
                scope = n;  // the last in tree order is drawn on top
                scope_begin = begin;
            }
        }
        for (engine::Node* c : n->get_children()) self(self, c, person);
        if (scope == n) scope_end = candidates.size();  // a modal screen below would have taken it
    };
    targets(targets, root(), false);
    const bool in_run = root()->get_node_or_null(QStringLiteral("GameBoard")) != nullptr;
    if (is_a(scope, "frontend::GameMenu")) {
        // The shade around the menu puts it away: back to the run.
        out.push_back({QStringLiteral("click beside the game menu"), [this] { click_at(QPointF(12, 12)); },
                       in_run ? 6.0 : 0.3});
    }
    const auto offer = [&](engine::Node* n, const uint32_t t) {
        if (t & CARD) {
            auto* card = static_cast<core::Card*>(n);
            if (shown(card) && !card->is_busy && SCREEN.contains(center_of(card)))
                add_card_actions(card, out);
            return;
        }
        if (!n->has_kind(engine::Node::CONTROL)) return;
        auto* b = static_cast<engine::Control*>(n);
        if (!shown(b) || b->get_mouse_filter() == engine::Control::MouseFilter::Ignore) return;
        if (t & SLIDER) {
            auto* slider = static_cast<engine::Slider*>(n);
            if (slider->is_editable() && SCREEN.contains(b->get_global_rect().center()))
                add_slider_actions(slider, out);
            return;
        }
        if (t & BUTTON) {
            if (static_cast<engine::Button*>(n)->is_disabled()) return;
        } else if (!(t & CLICKABLE_CONTROL)) {
            return;
        }
        if (!SCREEN.contains(b->get_global_rect().center())) return;
        if (auto* token = qobject_cast<board::XPToken*>(n); token && token->area2D() && !token->is_dragging)
            add_token_actions(token, token->area2D(), out);
        const QPointer<engine::Control> target(b);
        if (t & STAT_BOX)
            out.push_back({QStringLiteral("double-click %1").arg(describe(b)),
                           [this, target] {
                               if (target) click(target);
                               if (target) click(target);
                           },
                           0.5, Gesture::DoubleClick, b});
        const auto* button = (t & BUTTON) ? static_cast<engine::Button*>(n) : nullptr;
        const QString label = button && !button->get_text().isEmpty()
                                  ? QStringLiteral(" \"%1\"").arg(button->get_text())
                                  : QString();
        out.push_back({QStringLiteral("click %1%2").arg(describe(b), label),
                       [this, target] {
                           if (target) click(target);
                       },
                       control_weight(b, in_run, scope), Gesture::Click, b});
    };
    for (size_t i = scope_begin; i < scope_end; ++i) offer(candidates[i].node, candidates[i].traits);
    return out;
}

Action& BotWorld::pick(std::vector<Action>& offered) {
    strategy_.weigh(offered, global_, restarts_);
    double total = 0;
    for (const Action& a : offered) total += a.weight;
    // 53 bits of the seeded generator: the same pick on every platform.
    double at = double(rng_() >> 11) / double(1ull << 53) * total;
    for (Action& a : offered) {
        if (at < a.weight) return a;
        at -= a.weight;
    }
    return offered.back();
}

bool BotWorld::won() {
    return root()->get_node_or_null(QStringLiteral("Win")) != nullptr;
}

bool BotWorld::end_screen_up() {
    return root()->get_node_or_null(QStringLiteral("Win")) ||
           root()->get_node_or_null(QStringLiteral("Defeat"));
}

bool BotWorld::playing() {
    if (!ended_) {
        if (!over()) return true;
        ended_ = true;
        won_ = won();
        note(won_ ? QStringLiteral("the game is won: its end screens")
                  : QStringLiteral("the game is lost: its end screens"));
    }
    if (++end_steps_ > END_SCREEN_STEPS) return false;
    if (end_screen_up()) return true;
    return ++after_end_steps_ <= AFTER_END_STEPS;
}

bool BotWorld::over() {
    if (!global_) return true;
    if (global_->game_over || won()) return true;
    if (!game_ || global_->Heroes.isEmpty()) return false;
    for (const QPointer<engine::Node>& h : global_->Heroes)
        if (h && h->property("health").toInt() > 0) return false;
    return true;
}

QString BotWorld::check_invariants() {
    QStringList wrong;
    if (!fault_.isEmpty()) wrong << fault_;
    fault_.clear();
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
    // The cards of an ended game leave with its board and game scene.
    if (!ended_) wrong << census_.check(root());
    return wrong.join(QLatin1Char('\n'));
}

// A fresh tree and user folder for the next game, as a player's new install; nothing of the last
// game may be left waiting once its tree is gone.
void BotWorld::reset_world() {
    take_errors();
    errors_seen_ = 0;
    TearDown();
    SetUp();
    global_ = nullptr;
    game_ = nullptr;
    saved_titles_.clear();
    restarts_ = fights_ = 0;
    level_ = 1;
    last_combat_ = nullptr;
    census_ = Census();
    log_.clear();
    warnings_.clear();
    fault_.clear();
    frames_ = FrameWatch();
}

QString BotWorld::check_frames() {
    return frames_.check(tree().game_time(), MAX_WAIT, MAX_ORPHAN_WAIT).join(QLatin1Char('\n'));
}

QString BotWorld::summary(uint64_t seed, const Outcome& o) {
    return QStringLiteral(
               "bot: seed %1: %2, level %3, %4 fights, %5 actions, %6 s of game time, %7 restarts, "
               "longest wait %8 s, longest stall %9 actions")
        .arg(seed)
        .arg(QLatin1String(result_name(o.result)))
        .arg(o.level)
        .arg(o.fights)
        .arg(o.steps)
        .arg(o.game_time, 0, 'f', 0)
        .arg(o.restarts)
        .arg(o.longest_wait, 0, 'f', 0)
        .arg(o.longest_stall);
}

BotWorld::Outcome BotWorld::play(uint64_t seed, int max_steps, double max_game_time) {
    if (games_++ > 0) reset_world();
    step_ = 0;
    ended_ = won_ = false;
    end_steps_ = after_end_steps_ = 0;
    verbose_ = verbose(seed);
    // Pictures of every step of the followed seed, for a look at what the bot saw.
    if (verbose_ && !qEnvironmentVariableIsEmpty("BOT_SCREENSHOTS"))
        canvas_ = std::make_unique<engine::Canvas>(&tree());
    Outcome out;
    const auto finish = [&](Outcome& o) {
        o.finished = ended_ || over();
        o.game_time = tree().game_time();
        o.level = level_;
        o.fights = fights_;
        o.restarts = restarts_;
        o.longest_wait = frames_.longest_wait();
        o.longest_waiter = frames_.longest_waiter();
        if (!o.failure.isEmpty())
            o.result = Result::Fault;
        else if (won_ || won())
            o.result = Result::Victory;
        else if (ended_ || (global_ && (global_->game_over || over())))
            o.result = Result::Defeat;  // the game is over, or every hero is down on the way to it
        else if (!o.stall.isEmpty())
            o.result = Result::Stalled;
        else
            o.result = Result::Unfinished;
        return o;
    };
    rng_.seed(seed);
    strategy_.reset(seed);
    engine::Random::rules().seed(seed);
    engine::Random::cosmetic().seed(seed ^ 0x9e3779b97f4a7c15ull);
    if (!start_game()) {
        out.failure = QStringLiteral("the game could not be started");
        return finish(out);
    }
    if (QString wrong = check_invariants(); !wrong.isEmpty()) {
        out.failure = QStringLiteral("at the start: ") + wrong;
        return finish(out);
    }
    const double start = tree().game_time();
    double idle_since = start;
    for (; out.steps < max_steps && playing(); ++out.steps) {
        step_ = out.steps;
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
        // A walk or a card's flight is mostly waited for; now and then something is done on the way.
        for (int w = 0; w < 40 && strategy_.busy(global_) && rng_() % 10 != 0; ++w) advance(0.25);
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
            Action& a = pick(offered);
            note(a.what);
            strategy_.count(a);
            a.act();
            // A player's pause before the next action: mostly a quick one, now and then a couple of
            // seconds, so that animations are met both under way and finished.
            const uint64_t frames = rng_() % 8 == 0 ? rng_() % 120 + 1 : rng_() % 20 + 1;
            advance(double(frames) / 60.0);
            if (canvas_ && out.steps >= qEnvironmentVariableIntValue("BOT_SCREENSHOTS_FROM"))
                screenshot(QStringLiteral("%1/step-%2.png")
                               .arg(qEnvironmentVariable("BOT_SCREENSHOTS"))
                               .arg(out.steps, 5, 10, QLatin1Char('0')));
        }
        if (global_) level_ = std::max(level_, global_->dungeon_level);
        if (verbose_ && global_) {
            // The party's health and experience, for a look at how a game was lost.
            QStringList party;
            for (const QPointer<engine::Node>& h : global_->Heroes)
                if (h)
                    party << QStringLiteral("%1 %2hp %3xp")
                                 .arg(h->get_name())
                                 .arg(h->property("health").toInt())
                                 .arg(h->property("xp").toInt());
            fprintf(stderr, "bot:       party: %s\n", qPrintable(party.join(QStringLiteral(", "))));
        }
        out.longest_stall = std::max(out.longest_stall, strategy_.note_progress(global_));
        if (strategy_.stalled() >= STALL_LIMIT) {
            out.stall = QStringLiteral("nothing changed for %1 actions").arg(STALL_LIMIT);
            ++out.steps;
            break;
        }
        QString wrong = follow_game_scene();
        if (wrong.isEmpty()) wrong = check_invariants();
        if (wrong.isEmpty()) wrong = check_frames();
        if (!wrong.isEmpty()) {
            out.failure = wrong;
            break;
        }
    }
    finish(out);
    out.game_time -= start;
    if (out.failure.isEmpty()) {
        // The program quits: once its nodes are freed no coroutine may be left.
        for (engine::Node* n : std::vector<engine::Node*>(root()->get_children())) n->free();
        advance(1.0 / 60);
        if (const int64_t left = engine::live_frames(); left > 0)
            out.failure =
                QStringLiteral("%1 coroutines still live after the game's nodes were freed").arg(left);
    }
    if (!out.failure.isEmpty()) out.result = Result::Fault;
    // The game's error lines are in the outcome; the caller decides which of them fail the run.
    take_errors();
    errors_seen_ = 0;
    return out;
}

}  // namespace bot
