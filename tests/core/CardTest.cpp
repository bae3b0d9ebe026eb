/*
 * Plays cards through real pointer events and frames: drops on targets, lifting for a drag, masks,
 * flights, delayed presses, clicks, enlarged views, using up and the glow. The fixture builds a
 * global with a discard pile and a board with a hand. A test lays out cards and targets, feeds
 * mouse or touch input, then advances time until a flight or view has settled before it checks
 * where the card lies. The fake target and cards answer as told and count their calls.
 * core::show_card gives a loot card its mask, so it must run before the card can meet a target.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <cmath>

#include "core/Card.h"
#include "core/Deck.h"
#include "core/DrawPath.h"
#include "core/Global.h"
#include "engine/AnimationPlayer.h"
#include "engine/Area.h"
#include "engine/AudioServer.h"
#include "engine/CardFace.h"
#include "engine/InputDispatcher.h"
#include "engine/PackedScene.h"
#include "engine/SceneRegistry.h"
#include "engine/ScrollBox.h"
#include "engine/Sprite.h"
#include "loot/Loot.h"
#include "scoring/GameStats.h"
#include "support/DrawWorld.h"

using core::Card;
using core::Global;
using testing_support::DrawWorld;

namespace {

// A drop target: answers whether it takes a card, counting the questions.
class Target : public engine::Control {
    Q_OBJECT
public:
    // The control ignores the mouse, so it does not compete with the dragged card for pointer
    // events. A card finds it through the area alone: the layer says what kind of target it is,
    // and the mask of 0 means the area looks for nothing itself.
    Target(uint32_t layer, QSizeF size) {
        set_size(size);
        set_mouse_filter(MouseFilter::Ignore);
        area = new engine::Area;
        area->set_name(QStringLiteral("Area2D"));
        area->set_rect(QRectF(QPointF(), size));
        area->set_collision_layer(layer);
        area->set_collision_mask(0);
        add_child(area);
    }
    // Called by name, so name and signature must stay as they are. It is asked during the hover as
    // well, to choose the highlight, which is why tests set asks back to 0 before letting go.
    Q_INVOKABLE bool on_Loot_use_target(engine::Node* card) {
        ++asks;
        last_card = card;
        return accept;
    }
    engine::Area* area = nullptr;
    bool accept = true;
    int asks = 0;
    QPointer<engine::Node> last_card;
};

// A loot card whose use on rooms answers and acts as a test says.
class TestLoot : public loot::Loot {
public:
    // What a real use does with the card: Discard uses it up, Stay leaves it lying where it was
    // dropped.
    enum class Acting { Discard, Stay };
    // It has a use on damage tokens too, as armour has.
    uint32_t use_bits() const override { return BASE_USES | core::UseBit::Damage; }
    // Called in two ways. With check set it is a dry run that may only answer; without it the use
    // really happens. Counting the two apart shows whether a drop went on to act after a refusal.
    bool use_on_Room(engine::Node* room, bool check) override {
        if (check) {
            ++checks;
            return check_answer;
        }
        ++acts;
        acted_on = room;
        // An idle position of (0, 0) says there is no place to fly back to. Without it
        // stop_dragging() would send the card home, and the Stay case could not be told from a
        // refused drop.
        set_idle_position(QPointF());
        if (acting == Acting::Discard)
            use_Default(false);
        else
            stop_dragging();
        return true;
    }
    bool check_answer = true;
    Acting acting = Acting::Discard;
    int checks = 0;
    int acts = 0;
    QPointer<engine::Node> acted_on;
};

// A card of another family (rooms, maps): its hooks count their calls.
class PlainCard : public Card {
    Q_OBJECT
public:
    // Size and art size are the same 200 by 280, so the middle of a card at scale 1 lies 100 right
    // of and 140 below its position.
    PlainCard() {
        set_size(QSizeF(200, 280));
        image_size = QSizeF(200, 280);
    }
    // The three hooks are found by name through Qt's meta-object system, so they need Q_INVOKABLE
    // and exactly these names.
    Q_INVOKABLE void on_short_press() { ++shorts; }
    Q_INVOKABLE void on_single_click() { ++singles; }
    Q_INVOKABLE void on_double_click() { ++doubles; }
    int shorts = 0, singles = 0, doubles = 0;
};

// Frees a node when the left release comes by, before the release reaches the card.
class Saboteur : public engine::Node {
public:
    // The pointer clears itself once the node is gone, so a later release does not free it a
    // second time.
    QPointer<engine::Node> victim;
    void _input(engine::InputEvent& e) override {
        if (victim && e.is_action_released(QStringLiteral("ui_leftclick"))) victim->free();
    }
};

enum class Pointer { Mouse, Touch };

class CardTest : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        engine::AudioServer::get().reset();
        // Fixes the platform whatever machine runs the tests, because phones open the view by a
        // long press. Tests of that behaviour switch to Android themselves.
        Global::set_os_name(QStringLiteral("Linux"));
        global = new Global;
        global->initialized = true;
        root()->add_child(global);
        game = add<engine::Node>(global, "Game");
        global->move_child(game, 0);
        discard = add<core::Deck>(game, "Discard");
        board = add<engine::CanvasItem>(root(), "GameBoard");
        hand = add<engine::CanvasItem>(board, "Hand");
        hand->set_position(QPointF(100, 700));
    }
    void TearDown() override {
        // The platform name is static and the audio server is shared, so both outlive this
        // fixture. Without putting them back, a test that switched to Android would change the
        // ones that run after it.
        Global::set_os_name(QString());
        tree().set_time_scale(1.0);
        engine::AudioServer::get().reset();
        DrawWorld::TearDown();
    }

    // Builds a card ready to be dragged. show_card comes last because the mask depends on the
    // holder the card lies in. A loot card is 600 by 825, so at scale 0.28 it covers 168 by 231
    // pixels.
    TestLoot* loot_card(engine::Node* parent, QPointF at = QPointF(20, 20), const QString& title = "Dagger") {
        auto* c = new TestLoot;
        c->title = title;
        c->set_scale(QPointF(0.28, 0.28));
        c->set_position(at);
        parent->add_child(c);
        core::show_card(c);
        return c;
    }
    Target* target(uint32_t layer, QPointF at, const QString& name = "Room") {
        auto* t = new Target(layer, QSizeF(260, 300));
        t->set_name(name);
        t->set_position(at);
        board->add_child(t);
        return t;
    }

    // Press on `from` and move to `to` in frames, holding on.
    void hold_drag(Pointer p, QPointF from, QPointF to, int frames = 10) {
        // The mouse is moved onto the card before the press, while a touch brings its position
        // with it.
        if (p == Pointer::Mouse) {
            input().mouse_move(from);
            input().mouse_press(from);
        } else {
            input().touch_press(from);
        }
        tree().step_frame();
        for (int i = 1; i <= frames; ++i) {
            // Equal steps with a frame after each, so the hover is worked out along the way as for
            // a real hand. At i == frames the fraction is 1 and the pointer stands exactly on
            // `to`: over 400 pixels in 10 frames it moves 40 at a time.
            const QPointF at = from + (to - from) * (double(i) / frames);
            if (p == Pointer::Mouse)
                input().mouse_move(at);
            else
                input().touch_move(at);
            tree().step_frame();
        }
    }
    // Steps a single frame, enough for the release to be handled. A card that flies home needs
    // another Card::PLACE_DUR before its position can be checked.
    void let_go(Pointer p, QPointF at) {
        if (p == Pointer::Mouse)
            input().mouse_release(at);
        else
            input().touch_release(at);
        tree().step_frame();
    }

    Global* global = nullptr;
    engine::Node* game = nullptr;
    core::Deck* discard = nullptr;
    engine::CanvasItem* board = nullptr;
    engine::CanvasItem* hand = nullptr;
};

// ---- The drop protocol ----

struct DropCase {
    const char* name;
    bool over_target;
    // accept is the target's answer and check is the card's own; a use needs both.
    bool accept;
    bool check;
    bool free_on_release;
    bool move_on_release;
    // Calls expected from the release onwards: questions to the target, dry runs of the card's
    // use, real uses. Each comes only after a yes to the one before, so the numbers never rise
    // from left to right.
    int asks, checks, acts;
    bool refused_line;
    const char* hover;  // highlight while held over the target ("" none)
};

// In the third row both would say no, yet checks stays 0, because the target's refusal already
// ends the matter. In the last two rows the card glows green while held, but the target is gone or
// elsewhere at the release, so nobody is asked and the card just goes home.
const DropCase DROPS[] = {
    {"no target", false, true, true, false, false, 0, 0, 0, false, ""},
    {"target refuses", true, false, true, false, false, 1, 0, 0, true, "Red"},
    {"target refuses, check says no", true, false, false, false, false, 1, 0, 0, true, "Red"},
    {"target takes it, check says no", true, true, false, false, false, 1, 1, 0, true, "Red"},
    {"target takes it, check says yes", true, true, true, false, false, 1, 1, 1, false, "Green"},
    {"target freed by the release", true, true, true, true, false, 0, 0, 0, false, "Green"},
    {"target moved off by the release", true, true, true, false, true, 0, 0, 0, false, "Green"},
};

class CardDropTest : public CardTest, public ::testing::WithParamInterface<Pointer> {};

TEST_P(CardDropTest, TheTargetAndTheCheckCallDecideTogether) {
    for (const DropCase& c : DROPS) {
        SCOPED_TRACE(c.name);
        TestLoot* card = loot_card(hand);
        card->check_answer = c.check;
        // Held by a guarded pointer because one case frees the target during the release; the
        // checks after the drop look whether it still exists.
        QPointer<Target> room = target(core::UseBit::Room, QPointF(1000, 150));
        room->accept = c.accept;
        auto* saboteur = add<Saboteur>(root(), "Saboteur");
        if (c.free_on_release) saboteur->victim = room;
        const QPointF from = center_of(card);
        // Without a target the drag ends at (600, 300). The card reaches 84 pixels to either side
        // of that, far from the room, which begins at x = 1000.
        const QPointF to = c.over_target ? center_of(room) : QPointF(600, 300);
        hold_drag(GetParam(), from, to);
        EXPECT_TRUE(card->is_dragging);
        EXPECT_EQ(card->highlight_anim(), QString::fromLatin1(c.hover));
        // Only what the drop itself asks counts below.
        room->asks = 0;
        room->last_card = nullptr;
        card->checks = 0;
        const qsizetype seen = prints().size();
        // Moved after the last hover frame and before the release, so a target remembered from the
        // hover is out of date. The drop has to look again at what lies under the card.
        if (c.move_on_release) room->set_position(QPointF(1500, 700));
        let_go(GetParam(), to);
        advance(Card::PLACE_DUR + 0.1);
        if (room) {
            EXPECT_EQ(room->asks, c.asks);
            EXPECT_EQ(room->last_card.data(), c.asks ? static_cast<engine::Node*>(card) : nullptr);
        }
        EXPECT_EQ(card->checks, c.checks);
        EXPECT_EQ(card->acts, c.acts);
        // Only lines printed since the drop count; a refusal printed in an earlier case would
        // otherwise match. The line is expected when there was a target and either side said no.
        EXPECT_EQ(prints().mid(seen).contains("Unable to use Dagger on Room"), c.refused_line);
        EXPECT_FALSE(card->is_dragging);
        EXPECT_FALSE(card->is_highlighted());
        if (c.acts) {
            EXPECT_EQ(card->acted_on.data(), room.data());
            EXPECT_EQ(card->get_parent(), discard);
            EXPECT_FALSE(card->is_visible());
        } else {
            // Back where the drag began, under its holder, drawn at its own level again.
            EXPECT_EQ(card->get_parent(), hand);
            EXPECT_EQ(card->get_position(), QPointF(20, 20));
            EXPECT_EQ(card->get_z_index(), 0);
            EXPECT_DOUBLE_EQ(card->get_scale().x(), 0.28);
        }
        card->free();
        if (room) room->free();
        saboteur->free();
        // Empties the collected errors so that one case leaves nothing behind for the next.
        take_errors();
    }
}

INSTANTIATE_TEST_SUITE_P(MouseAndTouch, CardDropTest, ::testing::Values(Pointer::Mouse, Pointer::Touch),
                         [](const auto& info) { return info.param == Pointer::Mouse ? "Mouse" : "Touch"; });

TEST_F(CardTest, ADraggedCardIsDrawnOnTopAndComesBackToItsHolder) {
    auto* other = add<engine::CanvasItem>(board, "InFront");
    // Higher than the hand's level, so without Card::TOP_Z the dragged card would be drawn behind
    // this sibling.
    other->set_z_index(5);
    TestLoot* card = loot_card(hand);
    const int index = card->get_index();
    hold_drag(Pointer::Mouse, center_of(card), QPointF(700, 400));
    // Lifted out of its holder for the drag, but it still belongs there.
    EXPECT_TRUE(card->is_lifted());
    EXPECT_EQ(card->holder(), hand);
    EXPECT_EQ(card->get_z_index(), Card::TOP_Z);
    EXPECT_EQ(input().hit_test(QPointF(700, 400)), card);
    const QPointF carried = center_of(card);
    // The card was gripped at its centre and has to keep that grip, so its centre follows the
    // pointer to within a pixel.
    EXPECT_NEAR(carried.x(), 700, 1);
    EXPECT_NEAR(carried.y(), 400, 1);
    let_go(Pointer::Mouse, QPointF(700, 400));
    advance(Card::PLACE_DUR / 2);
    // Flying back, still drawn on top, and still the hand's.
    EXPECT_TRUE(card->is_busy);
    EXPECT_TRUE(card->is_lifted());
    EXPECT_EQ(card->holder(), hand);
    advance(Card::PLACE_DUR);
    EXPECT_EQ(card->get_parent(), hand);
    EXPECT_EQ(card->get_index(), index);
    EXPECT_FALSE(card->is_lifted());
    EXPECT_EQ(card->get_position(), QPointF(20, 20));
    EXPECT_EQ(card->get_z_index(), 0);
    EXPECT_TRUE(global->game_log.contains("Dagger: begin dragging @"));
    EXPECT_TRUE(global->game_log.contains("Dagger: stopped dragging @"));
}

// ---- Masks and target layers ----

TEST_F(CardTest, TheMaskSaysWhichTargetsACardMeets) {
    const struct {
        uint32_t layer;
        const char* name;
    } layers[] = {
        {core::UseBit::HeroTab, "Tab"},
        {core::UseBit::HeroSlot, "Slot"},
        {core::UseBit::Damage, "Token"},
        {core::UseBit::Room, "Room"},
        {core::UseBit::Monster, "Monster"},
        {core::UseBit::LootSlot, "Toll"},
        {core::UseBit::Ability, "Ability"},
        {core::UseBit::Inventory, "Inventory"},
        {core::UseBit::HeroSlot | core::UseBit::Damage, "SlotAndToken"},
    };
    // Expected use_method per mask and target ("-": the card does not even meet the target).
    const struct {
        uint32_t mask;
        // One entry for each layer, in the order of the table above. An empty string means the
        // card meets the target but has no method for it: it glows red, and the target is not
        // asked at the drop. For the target with two layers the slot wins over the token while the
        // mask has the slot bit; an incapacitated holder's mask lacks it, and use_on_Damage is
        // left.
        const char* methods[9];
    } masks[] = {
        {core::CardMask::IN_PLAY,
         {"use_on_HeroTab", "use_on_HeroSlot", "use_on_Damage", "use_on_Room", "use_on_Monster",
          "use_on_LootSlot", "", "-", "use_on_HeroSlot"}},
        {core::CardMask::INCAPACITATED,
         {"use_on_HeroTab", "-", "use_on_Damage", "-", "-", "-", "-", "-", "use_on_Damage"}},
        {core::CardMask::OFFERED,
         {"use_on_HeroTab", "use_on_HeroSlot", "-", "-", "-", "-", "-", "use_on_Inventory",
          "use_on_HeroSlot"}},
        {core::CardMask::NONE, {"-", "-", "-", "-", "-", "-", "-", "-", "-"}},
    };
    std::vector<Target*> targets;
    for (int i = 0; i < 9; ++i) {
        // A grid of five columns: target 6 stands in column 1, row 1, at (400, 380). Targets are
        // 260 by 300, which leaves gaps of 100 and 40 pixels, and a card of 168 by 231 centred on
        // one touches no other.
        targets.push_back(
            target(layers[i].layer, QPointF(40 + (i % 5) * 360, 40 + (i / 5) * 340), layers[i].name));
        targets.back()->accept = false;  // every drop comes back
    }
    TestLoot* card = loot_card(hand);
    for (const auto& m : masks) {
        // Replaces the mask from show_card, once for nine drags. A refused drop must therefore
        // leave the mask as it was, or the later targets of the row would be tested with another
        // one.
        card->area2D()->set_collision_mask(m.mask);
        for (int i = 0; i < 9; ++i) {
            SCOPED_TRACE(QString("mask %1 over %2").arg(m.mask).arg(layers[i].name).toStdString());
            hold_drag(Pointer::Mouse, center_of(card), center_of(targets[size_t(i)]));
            const QString want = QString::fromLatin1(m.methods[i]);
            if (want == "-") {
                EXPECT_EQ(card->get_use_target(), nullptr);
                EXPECT_FALSE(card->is_highlighted());
            } else {
                EXPECT_EQ(card->get_use_target(), targets[size_t(i)]);
                EXPECT_EQ(card->use_method, want);
                EXPECT_EQ(card->highlight_anim(), "Red");
            }
            // Only a target the card meets with a method it has is asked at the drop.
            targets[size_t(i)]->asks = 0;
            let_go(Pointer::Mouse, center_of(targets[size_t(i)]));
            EXPECT_EQ(targets[size_t(i)]->asks, want == "-" || want.isEmpty() ? 0 : 1);
            advance(Card::PLACE_DUR + 0.05);
            EXPECT_EQ(card->get_parent(), hand);
        }
    }
}

// Each row hides a card, gives it an earlier mask, shows the whole board and reads the mask it
// got. A healthy holder gives the full mask, a dead, sleeping or ensnared one the reduced mask.
// The earlier mask matters for an offered card, which has to stay offered.
TEST_F(CardTest, ShowCardGivesLootItsMaskFromWhereItLiesAndWhoHoldsIt) {
    // Builds a holder from a plain canvas item: the group Hero and the state property are enough,
    // no real hero is needed. Returns its Inventory, so the card lies one level below the node
    // whose state counts.
    auto hero_with = [&](const char* name, const char* state, const QVariant& value) {
        auto* h = add<engine::CanvasItem>(board, name);
        h->add_to_group("Hero");
        if (state) h->setProperty(state, value);
        return add<engine::CanvasItem>(h, "Inventory");
    };
    // Any entries in the map mean ensnared. The loosed hero has the same property with an empty
    // map, which must count as free.
    QVariantMap snare{{"mod", 1}, {"dmg", 1}, {"ability", "agility"}};
    auto* room = add<engine::CanvasItem>(board, "Room");
    room->setProperty("is_dead", true);  // a room's own fields say nothing about a holder
    auto* offered_in = add<engine::CanvasItem>(room, "Offer");
    const struct {
        const char* name;
        engine::Node* parent;
        uint32_t before;
        bool adding;
        uint32_t mask;
        int z;
    } rows[] = {
        {"healthy hero", hero_with("Aria", nullptr, {}), 0, false, core::CardMask::IN_PLAY, 0},
        {"dead hero", hero_with("Bran", "is_dead", true), 0, false, core::CardMask::INCAPACITATED, 0},
        {"asleep hero", hero_with("Cole", "is_asleep", true), 0, false, core::CardMask::INCAPACITATED, 0},
        {"ensnared hero", hero_with("Dara", "is_ensnared", snare), 0, false, core::CardMask::INCAPACITATED,
         0},
        {"loosed hero", hero_with("Edda", "is_ensnared", QVariantMap()), 0, false, core::CardMask::IN_PLAY,
         0},
        {"flying into an inventory", hero_with("Finn", nullptr, {}), 510, true, core::CardMask::NONE, 10},
        {"offered by a room", offered_in, core::CardMask::OFFERED, false, core::CardMask::OFFERED, 0},
        {"in a room, not offered", offered_in, 0, false, core::CardMask::IN_PLAY, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        TestLoot* card = loot_card(r.parent);
        card->hide();
        card->area2D()->set_collision_mask(r.before);
        // While a card is in this group it is still on its way: showing it takes its mask away,
        // whatever it was before, and draws it at level 10.
        if (r.adding) card->add_to_group("Adding");
        core::show_cards(board);
        EXPECT_TRUE(card->is_visible());
        EXPECT_EQ(card->area2D()->get_collision_mask(), r.mask);
        EXPECT_EQ(card->get_z_index(), r.z);
        core::hide_cards(board);
        EXPECT_FALSE(card->is_visible());
        // A hidden card must not meet targets, so hiding clears the mask as well.
        EXPECT_EQ(card->area2D()->get_collision_mask(), 0u);
        card->free();
    }
    // Cards of other families only show and hide.
    auto* plain = add<PlainCard>(room, "Map");
    // The 7 does not come back after hiding and showing: only loot gets a new mask when it is
    // shown.
    plain->area2D()->set_collision_mask(7);
    core::hide_card(plain);
    core::show_card(plain);
    EXPECT_TRUE(plain->is_visible());
    EXPECT_EQ(plain->area2D()->get_collision_mask(), 0u);
}

// ---- Busy cards and deferred presses ----

TEST_F(CardTest, PressesDuringAFlightAreReplayedOrDropped) {
    auto* card = add<PlainCard>(board, "Chapel");
    card->title = "Chapel";
    // Away from the origin on purpose. A card that has never left (0, 0) is placed at once, and
    // there would be no flight to press into.
    card->set_position(QPointF(300, 200));
    // The middle of the card at (300, 200), which is (400, 340). After the flight of 40 pixels to
    // the right the card spans x 340 to 540, so the point is on it before, during and after.
    const QPointF mid(300 + 100, 200 + 140);

    // Held through the end of the flight: replayed, and its release then makes a short press.
    card->place_card(QPointF(340, 200), QPointF(1, 1), false, 0.3);
    ASSERT_TRUE(card->is_busy);
    input().mouse_move(mid);
    input().mouse_press(mid);
    // 0.1 s into a flight of 0.3 s the press is only stored. The next 0.25 s pass the end of the
    // flight, and the stored press is replayed.
    advance(0.1);
    EXPECT_EQ(card->events.size(), 1u);
    advance(0.25);
    EXPECT_FALSE(card->is_busy);
    EXPECT_TRUE(card->events.empty());
    EXPECT_TRUE(global->game_log.contains("Chapel: (delayed event)"));
    input().mouse_release(mid);
    advance(0.05);
    EXPECT_EQ(card->shorts, 1);

    // Pressed and released during the flight: the click is over and does not act afterwards.
    global->game_log.clear();
    // Keeps the next press well apart from the last one, so that the two are not taken for a
    // double click.
    advance(1.0);
    card->place_card(QPointF(300, 200), QPointF(1, 1), false, 0.3);
    input().mouse_press(mid);
    advance(0.05);
    input().mouse_release(mid);
    advance(0.5);
    EXPECT_FALSE(global->game_log.contains("(delayed event)"));
    EXPECT_EQ(card->shorts, 1);

    // A loot card drops what came while it flew in.
    TestLoot* loot = loot_card(board, QPointF(500, 500));
    loot->draw_card_to_room(QPointF(800, 300), QPointF(0.45, 0.45));
    advance(0.3);
    input().mouse_move(center_of(loot));
    input().mouse_press(center_of(loot));
    advance(0.05);
    // The press is stored here as for any busy card. The difference comes at landing, where loot
    // empties the list without replaying it.
    EXPECT_EQ(loot->events.size(), 1u);
    advance(loot::Loot::ROOM_DUR);
    EXPECT_FALSE(loot->is_busy);
    EXPECT_TRUE(loot->events.empty());
    EXPECT_FALSE(global->game_log.contains("Dagger: (delayed event)"));
    input().mouse_release(center_of(loot));
    advance(0.05);
    EXPECT_EQ(loot->get_position(), QPointF(800, 300));
}

TEST_F(CardTest, ACardAtTheOriginIsPlacedAtOnceAndASlotAtTheOriginIsStillHome) {
    auto* card = add<PlainCard>(board, "Fresh");
    int done = 0;
    QObject::connect(card, &Card::busy_done, card, [&] { ++done; });
    // The card was never placed and lies at the origin, so there is no start to fly from. The task
    // is done on return, and busy_done is not emitted; code waiting for that signal here would
    // wait in vain.
    const engine::Task<> t = card->place_card(QPointF(400, 300), QPointF(0.5, 0.5));
    EXPECT_TRUE(t.is_done());
    EXPECT_FALSE(card->is_busy);
    EXPECT_EQ(card->get_position(), QPointF(400, 300));
    EXPECT_EQ(done, 0);
    // Placed once, the origin is a place like any other.
    card->place_card(QPointF(0, 0), QPointF(0.5, 0.5), false, 0.2);
    EXPECT_TRUE(card->is_busy);
    advance(0.3);
    EXPECT_EQ(done, 1);

    // A loot card laid into the first slot of a bar lies at (0, 0) and still flies back there.
    auto* slot = add<engine::CanvasItem>(hand, "Slot0");
    TestLoot* loot = loot_card(slot, QPointF(0, 0));
    // Marks the card as placed, which makes (0, 0) a real home. Without such a mark a card at the
    // origin counts as one that has no place yet.
    loot->on_loot_placed();
    EXPECT_TRUE(loot->flies_back());
    hold_drag(Pointer::Mouse, center_of(loot), QPointF(900, 300));
    let_go(Pointer::Mouse, QPointF(900, 300));
    advance(Card::PLACE_DUR / 2);
    EXPECT_NE(loot->get_position(), QPointF(0, 0));
    advance(Card::PLACE_DUR);
    EXPECT_EQ(loot->get_position(), QPointF(0, 0));

    // A use that keeps the card where it was dropped says so with (0, 0).
    Target* room = target(core::UseBit::Room, QPointF(1000, 150));
    loot->acting = TestLoot::Acting::Stay;
    hold_drag(Pointer::Mouse, center_of(loot), center_of(room));
    // Taken while the card is on the drag layer, so it is compared with the global position once
    // the card has been put down.
    const QPointF dropped = loot->get_position();
    let_go(Pointer::Mouse, center_of(room));
    advance(Card::PLACE_DUR + 0.1);
    EXPECT_EQ(loot->acts, 1);
    EXPECT_FALSE(loot->flies_back());
    EXPECT_NEAR(loot->get_global_position().x(), dropped.x(), 1e-6);
    EXPECT_NEAR(loot->get_global_position().y(), dropped.y(), 1e-6);
}

// A card flying back to a holder that goes meanwhile is not stranded on the drag layer.
TEST_F(CardTest, ACardWhoseHolderGoesDuringItsFlightBackGoesToTheDiscardPile) {
    auto* slot = add<engine::CanvasItem>(hand, "Slot0");
    TestLoot* loot = loot_card(slot, QPointF(0, 0));
    loot->on_loot_placed();
    // A guarded pointer, to notice if the card were freed together with its holder.
    const QPointer<TestLoot> card(loot);
    hold_drag(Pointer::Mouse, center_of(loot), QPointF(900, 300));
    let_go(Pointer::Mouse, QPointF(900, 300));
    advance(Card::PLACE_DUR / 2);
    ASSERT_TRUE(card && card->is_lifted());
    // The lifted card is no longer a child of the slot, so it survives this. Its flight, however,
    // now has no holder to end in, and the card must go to the discard pile instead.
    slot->free();
    advance(Card::PLACE_DUR);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->get_parent(), discard);
    EXPECT_FALSE(card->is_lifted());
}

// A card held in the drag whose holder goes before it is let go is not stranded on the drag layer
// either: dropped on nothing, it has no home to fly back to.
TEST_F(CardTest, ACardWhoseHolderGoesWhileItIsHeldGoesToTheDiscardPile) {
    auto* slot = add<engine::CanvasItem>(hand, "Slot0");
    TestLoot* loot = loot_card(slot, QPointF(0, 0));
    loot->on_loot_placed();
    const QPointer<TestLoot> card(loot);
    hold_drag(Pointer::Mouse, center_of(loot), QPointF(900, 300));
    ASSERT_TRUE(card && card->is_lifted());
    // Freed before the release this time, so no flight home is under way yet. The release itself
    // has to find that the holder is gone.
    slot->free();
    let_go(Pointer::Mouse, QPointF(900, 300));
    advance(Card::PLACE_DUR * 2);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->get_parent(), discard);
    EXPECT_FALSE(card->is_lifted());
    EXPECT_FALSE(card->is_dragging);
}

// A save packs the cards under the game's nodes only: a card held in a drag, or flying back from
// one, must lie in its holder, at its place, while the run is packed, and go on with its drag after.
TEST_F(CardTest, ACardOnTheDragLayerIsInItsHolderWhileTheRunIsSaved) {
    for (const bool flying_back : {false, true}) {
        SCOPED_TRACE(flying_back);
        auto* slot = add<engine::CanvasItem>(hand, "Slot0");
        // With a sibling on either side the card has index 1 of 3. Putting it back by simply
        // appending it would give 2 and fail the check below.
        add<engine::Node>(slot, "Before");
        TestLoot* loot = loot_card(slot, QPointF(0, 0));
        add<engine::Node>(slot, "After");
        loot->on_loot_placed();
        const QPointer<TestLoot> card(loot);
        const int index = loot->get_index();
        hold_drag(Pointer::Mouse, center_of(loot), QPointF(900, 300));
        if (flying_back) {
            let_go(Pointer::Mouse, QPointF(900, 300));
            advance(Card::PLACE_DUR / 2);
        }
        ASSERT_TRUE(card && card->is_lifted());
        engine::Node* layer = card->get_parent();
        ASSERT_NE(layer, slot);
        {
            // Works by its lifetime: on construction it returns lifted cards below the root to
            // their holders, and on destruction it puts them back on the drag layer. The inner
            // braces end it before the checks that the drag goes on.
            const Card::AwayForSave away(root());
            EXPECT_EQ(card->get_parent(), slot);
            EXPECT_EQ(card->get_index(), index);
        }
        EXPECT_EQ(card->get_parent(), layer);
        EXPECT_TRUE(card->is_lifted());
        if (!flying_back) let_go(Pointer::Mouse, QPointF(900, 300));
        advance(Card::PLACE_DUR * 2);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->get_parent(), slot);
        EXPECT_FALSE(card->is_lifted());
        // Frees the slot with its siblings and the card, so the second round starts with a new
        // Slot0 under the hand.
        slot->free();
        advance(0.1);
    }
}

// ---- Clicks and presses on the real clock, at every animation speed ----

TEST_F(CardTest, ClicksAndLongPressesLastTheSameRealTimeAtEveryAnimationSpeed) {
    // Holding a press opens the view on phones, so the platform has to be one.
    Global::set_os_name(QStringLiteral("Android"));
    for (double speed : {0.5, 1.0, 2.0}) {
        SCOPED_TRACE(speed);
        // The tree's clock and the game's animation speed change together. The waits below are the
        // same in every round, so a timer that ran on scaled time would fail at 0.5 or 2.0.
        tree().set_time_scale(speed);
        global->ANIM_SPEED = speed;
        auto* card = add<PlainCard>(board, "Shrine");
        card->viewable = true;
        card->set_position(QPointF(300, 200));
        card->mark_placed();
        const QPointF at = center_of(card);
        input().mouse_move(at);

        // Held 0.2 real seconds: too short to view.
        input().mouse_press(at);
        EXPECT_EQ(card->doubles, 0);  // a first press is never the second of a double click
        advance(0.2);
        input().mouse_release(at);
        advance(0.5);
        EXPECT_FALSE(card->is_card_enlarged());

        // Held 0.3 real seconds without moving: the view opens, and lifting the finger keeps it.
        advance(1.0);
        input().mouse_press(at);
        advance(0.3);
        input().mouse_release(at);
        advance(0.5);
        EXPECT_TRUE(card->is_card_enlarged());
        input().mouse_press(QPointF(50, 50));  // anywhere: back it goes
        input().mouse_release(QPointF(50, 50));
        advance(0.5);
        EXPECT_FALSE(card->is_card_enlarged());
        EXPECT_EQ(card->get_parent(), board);

        // A single click acts 0.35 real seconds later, not before.
        advance(1.0);
        card->singles = card->doubles = 0;
        // The single click is held back in case a second press follows. Nothing has happened after
        // 0.25 s, and it has acted after another 0.1 s.
        click(card);
        advance(0.25);
        EXPECT_EQ(card->singles, 0);
        advance(0.1);
        EXPECT_EQ(card->singles, 1);

        // A double click replaces the single click.
        advance(1.0);
        click(card);
        click(card);
        advance(0.5);
        EXPECT_EQ(card->doubles, 1);
        // Still the 1 from the click before: the second press has cancelled the waiting single
        // click.
        EXPECT_EQ(card->singles, 1);
        EXPECT_FALSE(card->is_card_enlarged());

        // 249 ms between presses is a double click, 250 ms is not.
        advance(1.0);
        for (int gap : {249, 250}) {
            card->doubles = 0;
            input().mouse_press(at);
            input().mouse_release(at);
            // Steps the clock by an exact number of microseconds, 249 ms being 249000, since whole
            // frames are too coarse to tell 249 from 250. The limit itself no longer counts as a
            // double click.
            tree().step(int64_t(gap) * 1000);
            input().mouse_press(at);
            input().mouse_release(at);
            EXPECT_EQ(card->doubles, gap < 250 ? 1 : 0) << gap;
            advance(1.0);
        }
        card->free();
    }
}

// ---- Viewing ----

TEST_F(CardTest, ACardInAScrollListIsViewedAndPutBack) {
    auto* scroll = add<engine::ScrollBox>(board, "Scroll");
    scroll->set_position(QPointF(100, 100));
    scroll->set_size(QSizeF(700, 300));
    auto* list = add<engine::Control>(scroll, "List");
    list->set_mouse_filter(engine::Control::MouseFilter::Ignore);
    list->set_scale(QPointF(0.28, 0.28));
    std::vector<TestLoot*> cards;
    for (int i = 0; i < 3; ++i) {
        // The list is scaled by 0.28, so its cards have scale 1 of their own. Steps of 650 list
        // units are 182 pixels on the screen, which leaves 14 between cards 168 wide.
        cards.push_back(loot_card(list, QPointF(i * 650, 0), QString("Card%1").arg(i)));
        cards.back()->set_scale(QPointF(1, 1));
        cards.back()->mark_placed();
    }
    TestLoot* card = cards[1];
    const QPointF home = card->get_global_position();
    const QPointF at = center_of(card);
    input().mouse_move(at);
    // The right button opens the view on the press itself; no hold is needed.
    input().mouse_press(at, Qt::RightButton);
    ASSERT_TRUE(card->is_card_enlarged());
    EXPECT_DOUBLE_EQ(card->get_scale().x(), Card::LIST_SCALE);  // flies out at the list's scale
    // A slow right click: its release does not close the view it opened.
    advance(0.3);
    input().mouse_release(at, Qt::RightButton);
    advance(0.05);
    ASSERT_TRUE(card->is_card_enlarged());
    // Shown at one art pixel per window pixel (the window is 1080 high, the art 825), centred.
    EXPECT_DOUBLE_EQ(card->get_scale().x(), 1.0);
    EXPECT_DOUBLE_EQ(card->get_position().x(), (1920 - 600) / 2.0);
    EXPECT_DOUBLE_EQ(card->get_position().y(), (1080 - 825) / 2.0);
    EXPECT_EQ(card->get_z_index(), Card::TOP_Z);
    EXPECT_TRUE(global->game_log.contains("Viewing Card1 @"));
    // Nothing under the view reacts to the pointer.
    EXPECT_EQ(qobject_cast<Card*>(input().hit_test(center_of(cards[0]))), nullptr);

    // The wheel anywhere puts it back.
    input().feed(engine::InputEvent::mouse_wheel(QPointF(30, 30), 1));
    advance(0.05);
    EXPECT_LT(card->get_scale().x(), 0.9);
    advance(Card::PLACE_DUR);
    EXPECT_FALSE(card->is_card_enlarged());
    EXPECT_EQ(card->get_parent(), list);
    EXPECT_EQ(card->get_index(), 1);
    // The card flew at the list's scale but must get its own scale of 1 back once it is a child of
    // the list again, or it would be shrunk twice.
    EXPECT_DOUBLE_EQ(card->get_scale().x(), 1.0);
    EXPECT_NEAR(card->get_global_position().x(), home.x(), 1e-6);
    EXPECT_NEAR(card->get_global_position().y(), home.y(), 1e-6);
    EXPECT_TRUE(global->game_log.contains("Done viewing Card1 @"));
    EXPECT_EQ(root()->get_node_or_null("CardView"), nullptr);
}

TEST_F(CardTest, AViewedCardSurvivesWhatHappensToItsPlace) {
    // The ASSERT at the end leaves only this lambda, so the test goes on even if the view did not
    // open.
    auto view = [&](Card* c) {
        input().mouse_move(center_of(c));
        input().mouse_press(center_of(c), Qt::RightButton);
        input().mouse_release(center_of(c), Qt::RightButton);
        advance(Card::PLACE_DUR + 0.05);
        ASSERT_TRUE(c->is_card_enlarged());
    };
    auto unview = [&] {
        input().feed(engine::InputEvent::mouse_wheel(QPointF(30, 30), -1));
        advance(Card::PLACE_DUR + 0.05);
    };

    // Its neighbours went: it comes back at the end, not past it.
    std::vector<TestLoot*> cards;
    for (int i = 0; i < 3; ++i) cards.push_back(loot_card(hand, QPointF(20 + i * 180, 20)));
    view(cards[2]);
    // The viewed card had index 2, and with both neighbours gone the hand is empty. It has to
    // settle for index 0 rather than the remembered one.
    cards[0]->free();
    cards[1]->free();
    unview();
    EXPECT_EQ(cards[2]->get_parent(), hand);
    EXPECT_EQ(cards[2]->get_index(), hand->get_child_count() - 1);
    EXPECT_FALSE(cards[2]->is_card_enlarged());

    // Discarded while viewed: it stays discarded.
    TestLoot* used = cards[2];
    view(used);
    // Using the card ends the view by itself. The wheel turn that follows must not fetch the card
    // back to the hand it was viewed from.
    used->use_Default(false);
    EXPECT_FALSE(used->is_card_enlarged());
    unview();
    EXPECT_EQ(used->get_parent(), discard);
    EXPECT_FALSE(used->is_visible());

    // Taken by another owner while viewed: it stays with that owner.
    auto* other = add<engine::CanvasItem>(board, "Other");
    TestLoot* taken = loot_card(hand);
    view(taken);
    // The new parent takes precedence over the place remembered when the view opened.
    taken->reparent(other);
    unview();
    EXPECT_EQ(taken->get_parent(), other);
    other->hide();

    // Its holder was freed while it was viewed: the card is parked on the discard pile.
    auto* shelf = add<engine::CanvasItem>(board, "Shelf");
    TestLoot* orphan = loot_card(shelf);
    QPointer<TestLoot> alive(orphan);
    view(orphan);
    // The card hangs under the view at this moment, so it is not freed with its shelf, but the
    // place to return to is gone.
    shelf->free();
    ASSERT_TRUE(alive);
    unview();
    ASSERT_TRUE(alive);
    EXPECT_EQ(orphan->get_parent(), discard);
    EXPECT_FALSE(orphan->is_visible());
    EXPECT_EQ(orphan->area2D()->get_collision_mask(), 0u);
    advance(0.1);
    EXPECT_EQ(root()->get_node_or_null("CardView"), nullptr);

    // On a phone the view fills the height, also for a card that knows no art size.
    Global::set_os_name(QStringLiteral("Android"));
    auto* bare = add<PlainCard>(board, "Bare");
    bare->viewable = true;
    bare->image_size = QSizeF();
    bare->set_position(QPointF(900, 300));
    bare->mark_placed();
    input().mouse_move(center_of(bare));
    input().mouse_press(center_of(bare));
    advance(0.3);
    input().mouse_release(center_of(bare));
    advance(0.3);
    ASSERT_TRUE(bare->is_card_enlarged());
    EXPECT_TRUE(std::isfinite(bare->get_scale().x()));
    // Without an art size the card's own height of 280 is used, so filling the window's 1080 gives
    // a scale of about 3.86. Dividing by the missing size must not reach the result.
    EXPECT_DOUBLE_EQ(bare->get_scale().x(), 1080.0 / 280.0);
    click_at(QPointF(50, 50));
    advance(0.5);
    ASSERT_FALSE(bare->is_card_enlarged());

    // Held on a phone and nudged less than the drag threshold: a drag has begun, and the view opens
    // from where the card lies; afterwards the drag ends and the card is home again.
    bare->draggable = true;
    const QPointF from = center_of(bare);
    input().mouse_move(from);
    input().mouse_press(from);
    // A move of 12 pixels begins a drag yet still leaves the long press running, so both are
    // active when the view opens.
    input().mouse_move(from + QPointF(12, 0));
    tree().step_frame();
    ASSERT_TRUE(bare->is_dragging);
    advance(0.3);
    ASSERT_TRUE(bare->is_card_enlarged());
    // The drag has already lifted the card, so its present parent is the drag layer. The view must
    // remember the board, the real holder, to bring it home.
    EXPECT_EQ(bare->view_save().parent.data(), board);
    input().mouse_release(from + QPointF(12, 0));
    advance(0.3);
    EXPECT_TRUE(bare->is_card_enlarged());
    click_at(QPointF(50, 50));
    advance(0.5);
    EXPECT_FALSE(bare->is_card_enlarged());
    EXPECT_FALSE(bare->is_dragging);
    EXPECT_EQ(bare->get_parent(), board);
    EXPECT_EQ(bare->get_position(), QPointF(900, 300));
}

// ---- Double click in an inventory ----

TEST_F(CardTest, ADoubleClickUsesTheCardOnlyWhereADropWould) {
    auto* hero = add<engine::CanvasItem>(board, "Hero");
    hero->add_to_group("Hero");
    global->Heroes.append(hero);
    global->active_hero = 0;
    auto* inventory = add<engine::CanvasItem>(hero, "Inventory");
    inventory->set_position(QPointF(100, 700));
    Target* room = target(core::UseBit::Room, QPointF(1000, 150));
    // A double click has no target under the pointer; it takes the one the active hero is
    // resolving.
    hero->setProperty("resolving", QVariant::fromValue<engine::Node*>(room));
    const struct {
        bool accept, check;
        // The same chain as at a drop: the target is asked first, then the card's dry run, then
        // the use. Accepting with a failed check gives one check and no act.
        int checks, acts;
    } rows[] = {{false, true, 0, 0}, {true, false, 1, 0}, {true, true, 1, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.accept << r.check);
        TestLoot* card = loot_card(inventory);
        EXPECT_EQ(card->area2D()->get_collision_mask(), core::CardMask::IN_PLAY);
        card->acting = TestLoot::Acting::Stay;
        card->check_answer = r.check;
        room->accept = r.accept;
        room->asks = 0;
        click(card);
        click(card);
        advance(0.5);
        // Exactly one question, as there is no hover before a double click.
        EXPECT_EQ(room->asks, 1);
        EXPECT_EQ(card->checks, r.checks);
        EXPECT_EQ(card->acts, r.acts);
        card->free();
    }
    // The list holds a canvas item in place of a hero, so it is emptied before the scene goes.
    global->Heroes.clear();
}

// ---- Using a card up ----

TEST_F(CardTest, UsingUpACardCountsItForTheActiveHeroAndSoundsBetweenItsDelays) {
    auto* stats = add<scoring::GameStats>(game, "GameStats");
    auto* hero = add<engine::CanvasItem>(board, "Hero");
    hero->add_to_group("Hero");
    global->Heroes.append(hero);
    global->dungeon_level = 2;
    auto* inventory = add<engine::CanvasItem>(hero, "Inventory");
    Target* room = target(core::UseBit::Room, QPointF(1000, 150));
    // Looks up the counter under level, inventory, title, used and target name. Keys that are not
    // there give 0, so a card that was never counted reads as 0 without an error.
    const auto used_count = [&](const char* title) {
        return stats->data.value("level")
            .value(2)
            .value("inventory")
            .value(title)
            .value("used")
            .value("Room")
            .to_int();
    };
    // Dropped on a room from the active hero's inventory, and from elsewhere.
    TestLoot* held = loot_card(inventory, QPointF(20, 20), "Rope");
    TestLoot* loose = loot_card(hand, QPointF(20, 20), "Torch");
    // Both are used up in the same way and end masked out at the origin of the discard pile. Only
    // the one from the active hero's inventory may be counted.
    for (TestLoot* c : {held, loose}) {
        hold_drag(Pointer::Mouse, center_of(c), center_of(room));
        let_go(Pointer::Mouse, center_of(room));
        advance(0.1);
        EXPECT_EQ(c->get_parent(), discard);
        EXPECT_EQ(c->area2D()->get_collision_mask(), 0u);
        EXPECT_EQ(c->get_position(), QPointF());
    }
    EXPECT_EQ(used_count("Rope"), 1) << stats->data.to_text().toStdString();
    EXPECT_EQ(used_count("Torch"), 0);

    // The use sound comes after the delay less the audio latency; the step ends after the second.
    global->AUDIO_LATENCY = 0.1;
    TestLoot* potion = loot_card(inventory, QPointF(200, 20), "Potion");
    auto* sound = qobject_cast<engine::AudioPlayer*>(potion->get_node("UseSound"));
    // The sound is due at 0.5 - 0.1 = 0.4 s, between the checks at 0.35 and 0.45. The second delay
    // runs from there, so the task ends at 0.6 s: not done at 0.5, done at 0.65.
    const engine::Task<> t = potion->use_Default(true, 0.5, 0.2);
    advance(0.35);
    EXPECT_FALSE(sound->is_playing());
    advance(0.1);
    EXPECT_TRUE(sound->is_playing());
    advance(0.05);
    EXPECT_FALSE(t.is_done());
    advance(0.15);
    EXPECT_TRUE(t.is_done());
    global->Heroes.clear();
}

// ---- Flights of loot ----

TEST_F(CardTest, ADrawnLootCardRidesTheBoardsPathToTheHero) {
    TestLoot* card = loot_card(discard);
    const engine::Task<> t = card->draw_card_to_hero();
    auto* path = qobject_cast<core::DrawPath*>(board->get_node_or_null("DrawPath"));
    ASSERT_NE(path, nullptr);
    EXPECT_GE(path->get_point_count(), 2);
    // Read before time advances, because the path is removed when the flight ends.
    const QPointF end = path->position_at(path->get_length());  // the path goes with the flight
    EXPECT_EQ(card->get_parent(), board);
    EXPECT_EQ(card->area2D()->get_collision_mask(), 0u);
    advance(0.5);
    EXPECT_NEAR(card->get_rotation_degrees(), 0.0, 1e-9);
    EXPECT_GT(card->get_scale().x(), loot::Loot::DRAW_START_SCALE);
    advance(0.55);
    EXPECT_DOUBLE_EQ(card->get_scale().x(), loot::Loot::DRAW_END_SCALE);
    // The card's centre rides on the path, not its corner. Half of 600 by 825 at scale 0.75 is 225
    // by 309.375, which is added to the position to reach the end point.
    EXPECT_NEAR(card->get_position().x() + 300 * 0.75, end.x(), 1e-6);
    EXPECT_NEAR(card->get_position().y() + 412.5 * 0.75, end.y(), 1e-6);
    // The card has arrived at 1.05 s, but the task lasts a little longer and is done by 1.2 s.
    // Only then are the path and the busy state gone.
    EXPECT_FALSE(t.is_done());
    advance(0.15);
    EXPECT_TRUE(t.is_done());
    EXPECT_EQ(board->get_node_or_null("DrawPath"), nullptr);
    EXPECT_FALSE(card->is_busy);
}

// ---- The scenes of the card base ----

TEST_F(CardTest, TheLootBaseAndTheFlightPathBuildFromTheirScenes) {
    // The owning pointer covers an early return from a failed ASSERT. On the normal way out it is
    // released and the node is freed by its own free().
    std::unique_ptr<engine::Node> made(engine::SceneRegistry::instance(QStringLiteral("Global/Loot")));
    auto* loot_base = qobject_cast<loot::Loot*>(made.get());
    ASSERT_NE(loot_base, nullptr);
    for (const char* part : {"Area2D", "CardFace", "Glow", "Glow/anim", "DragSFX", "DropSFX", "CantUseSFX",
                             "EnlargeSFX", "UnenlargeSFX", "UseSound"})
        EXPECT_NE(loot_base->get_node_or_null(part), nullptr) << part;
    auto* glow = qobject_cast<engine::AnimationPlayer*>(loot_base->get_node_or_null("Glow/anim"));
    ASSERT_NE(glow, nullptr);
    for (const char* anim : {"Green", "Red", "RESET"}) EXPECT_TRUE(glow->has_animation(anim)) << anim;
    EXPECT_TRUE(loot_base->is_in_group("Loot"));
    EXPECT_TRUE(loot_base->is_in_group("Card"));
    // One match in the first list is enough, but the second list must match in full: adding Skill
    // to it makes the next call false.
    EXPECT_TRUE(loot_base->is_type({"Weapon", "Loot"}, {"Card"}));
    EXPECT_FALSE(loot_base->is_type({"Loot"}, {"Card", "Skill"}));
    EXPECT_FALSE(loot_base->is_type({}, {"Loot"}));  // no family named: nothing matches
    // A saved card comes back whole, its area included.
    loot_base->title = QStringLiteral("Dagger");
    std::unique_ptr<engine::Node> rebuilt(engine::PackedScene::unpack(engine::PackedScene::pack(loot_base)));
    auto* again = qobject_cast<loot::Loot*>(rebuilt.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->title, QStringLiteral("Dagger"));
    EXPECT_NE(qobject_cast<engine::Area*>(again->get_node_or_null("Area2D")), nullptr);
    EXPECT_EQ(again->get_node_or_null("Area2D2"), nullptr);  // not built twice
    rebuilt.release()->free();
    made.release()->free();

    core::DrawPath* path = core::DrawPath::make_under(board);
    ASSERT_NE(path, nullptr);
    EXPECT_GE(path->get_point_count(), 2);
    const QRectF screen(0, 0, 1920, 1080);
    EXPECT_TRUE(screen.contains(path->position_at(0)));
    EXPECT_TRUE(screen.contains(path->position_at(path->get_length())));
    EXPECT_DOUBLE_EQ(path->get_line_width(), 0.0);  // a route, not a drawn line
    path->free();
}

// ---- How a drag over a target looks ----

TEST_F(CardTest, AHeldCardGlowsGreenOverATargetThatTakesItAndRedOverOneThatDoesNot) {
    canvas().set_background(QColor(28, 30, 36));
    // Lays room art 1125 wide over a target by scaling it to the target's width, 315 / 1125 =
    // 0.28. The sprite is not centred, so its corner meets the target's, and as child 0 it is
    // drawn behind the other children.
    auto room_over = [&](Target* t, const QString& title, const char* colour) {
        engine::CardFace::Description d;
        d.frame = QStringLiteral("assets/art/cards/frames/room_%1.svg").arg(QLatin1String(colour));
        d.title = title;
        auto* art = new engine::Sprite(engine::CardFace::make(d));
        art->set_centered(false);
        art->set_scale(QPointF(t->get_size().width() / 1125.0, t->get_size().width() / 1125.0));
        t->add_child(art);
        t->move_child(art, 0);
    };
    Target* shrine = target(core::UseBit::Room, QPointF(360, 160), "Shrine");
    Target* vault = target(core::UseBit::Room, QPointF(1260, 160), "Vault");
    shrine->set_size(QSizeF(315, 315));
    vault->set_size(QSizeF(315, 315));
    // The area took its rectangle from the size given at construction and does not follow
    // set_size(), so it has to be set as well.
    shrine->area->set_rect(QRectF(0, 0, 315, 315));
    vault->area->set_rect(QRectF(0, 0, 315, 315));
    room_over(shrine, "Shrine of Dawn", "white");
    room_over(vault, "Sealed Vault", "red");
    vault->accept = false;
    const char* titles[] = {"Dagger", "Healing Potion", "Torch", "Leather Armour"};
    const char* kinds[] = {"Weapon", "Potion", "Equipment", "Armor"};
    std::vector<TestLoot*> cards;
    for (int i = 0; i < 4; ++i) {
        TestLoot* c = new TestLoot;
        c->title = QString::fromLatin1(titles[i]);
        c->type = QString::fromLatin1(kinds[i]);
        c->set_scale(QPointF(0.28, 0.28));
        c->set_position(QPointF(520 + i * 200, 0));
        hand->add_child(c);
        core::show_card(c);
        cards.push_back(c);
    }
    TestLoot* card = cards[0];
    // The halo's ring just outside the card, in canvas pixels.
    auto ring_pixels = [&](const QImage& img, auto is_tint) {
        // Counts tinted pixels in a frame from 10 pixels outside the card to 2 inside it. The
        // card's own art lies within the inner rectangle and is left out, and points beyond the
        // image are skipped because pixelColor() needs valid ones.
        const QRect outer = card->get_global_rect().adjusted(-10, -10, 10, 10).toRect();
        const QRect inner = card->get_global_rect().adjusted(2, 2, -2, -2).toRect();
        int n = 0;
        for (int y = outer.top(); y <= outer.bottom(); ++y)
            for (int x = outer.left(); x <= outer.right(); ++x)
                if (!inner.contains(x, y) && img.rect().contains(x, y) && is_tint(img.pixelColor(x, y))) ++n;
        return n;
    };
    // The margins ask for a clear lead of one channel, so the grey background and faint blends at
    // the edges do not count as a tint.
    auto greenish = [](const QColor& c) { return c.green() > c.red() + 50 && c.green() > c.blue() + 30; };
    auto reddish = [](const QColor& c) { return c.red() > c.green() + 60 && c.red() > c.blue() + 40; };

    hold_drag(Pointer::Mouse, center_of(card), center_of(shrine) + QPointF(0, 60));
    advance(0.4);  // the pulse at its brightest
    ASSERT_EQ(card->highlight_anim(), "Green");
    const QImage green = render();
    keep(green, "card_drag_green");
    EXPECT_GT(ring_pixels(green, greenish), 400);
    EXPECT_EQ(ring_pixels(green, reddish), 0);

    // Goes from one room to the other without letting go, so the highlight has to change from
    // green to red within a single drag.
    for (int i = 1; i <= 10; ++i) {
        input().mouse_move(center_of(shrine) + QPointF(0, 60) +
                           (center_of(vault) - center_of(shrine)) * (double(i) / 10));
        tree().step_frame();
    }
    advance(0.4);
    ASSERT_EQ(card->highlight_anim(), "Red");
    const QImage red = render();
    keep(red, "card_drag_red");
    EXPECT_GT(ring_pixels(red, reddish), 400);
    EXPECT_EQ(ring_pixels(red, greenish), 0);
    let_go(Pointer::Mouse, center_of(vault));
    advance(Card::PLACE_DUR + 0.1);
    // Back in the hand and unlit.
    EXPECT_EQ(ring_pixels(render(), reddish), 0);

    // Viewed: shown whole in the middle of the screen, over everything else.
    input().mouse_move(center_of(cards[1]));
    input().mouse_press(center_of(cards[1]), Qt::RightButton);
    input().mouse_release(center_of(cards[1]), Qt::RightButton);
    advance(Card::PLACE_DUR + 0.1);
    const QImage viewed = render();
    keep(viewed, "card_view");
    const QRect shown = cards[1]->get_global_rect().toRect();
    EXPECT_NEAR(shown.center().x(), 960, 1);
    EXPECT_EQ(shown.height(), 825);
    EXPECT_LT(count_not(viewed, shown.adjusted(40, 40, -40, -40), QColor(28, 30, 36), 8),
              shown.width() * shown.height());
    // More than half of the 600 by 825 area, about 247500 pixels, must differ from the background,
    // which an empty or missing view would not reach.
    EXPECT_GT(count_not(viewed, shown.adjusted(40, 40, -40, -40), QColor(28, 30, 36), 8),
              shown.width() * shown.height() / 2);
}

}  // namespace

#include "CardTest.moc"
