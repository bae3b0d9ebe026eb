// The dispatcher keeps its front-to-back order between events; these cases change the tree, the
// z values and the nodes' lives between and during deliveries, where a stale order would show.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "engine/CanvasItem.h"
#include "engine/InputDispatcher.h"
#include "engine/InputEvent.h"
#include "support/World.h"

using engine::CanvasItem;
using engine::Control;
using engine::InputDispatcher;
using engine::InputEvent;
using engine::Node;
using testing_support::World;

namespace {

class Box : public Control {
public:
    QStringList* log = nullptr;
    // Runs on every event the box gets through _input, releases and moves included, while the log
    // takes mouse presses only.
    std::function<void()> on_input;
    std::function<void()> on_exit;
    void _input(InputEvent& e) override {
        if (log && e.type == InputEvent::Type::MouseButton && e.pressed) *log << get_name();
        if (on_input) on_input();
    }
    void _mouse_exited() override {
        if (on_exit) on_exit();
    }
};

class InputOrder : public World {
protected:
    void SetUp() override {
        World::SetUp();
        // The dispatcher keeps a pointer to the tree, so it is made after World's set-up and
        // dropped before World's tear-down.
        input = std::make_unique<InputDispatcher>(&tree());
    }
    void TearDown() override {
        input.reset();
        World::TearDown();
    }
    // The rectangle is in the parent's coordinates. The parent may itself still be outside the
    // tree.
    Box* box(Node* parent, const QString& name, const QRectF& r) {
        auto* b = add<Box>(parent, name);
        b->set_position(r.topLeft());
        b->set_size(r.size());
        return b;
    }
    QString front_at(const QPointF& p) {
        Node* n = input->hit_test(p);
        return n ? n->get_name() : QStringLiteral("-");
    }
    std::unique_ptr<InputDispatcher> input;
};

TEST_F(InputOrder, FollowsTreeAndZChangesMadeBetweenEvents) {
    // A covers 0 to 100 and B 50 to 150 on both axes, so the point (75, 75) lies in both and only
    // the order decides.
    Box* a = box(root(), "A", QRectF(0, 0, 100, 100));
    Box* b = box(root(), "B", QRectF(50, 50, 100, 100));
    // Has no size and ignores the pointer, so it is not hit itself; it is there to pass its z on
    // to C.
    Box* group = box(root(), "Group", QRectF(0, 0, 0, 0));
    group->set_mouse_filter(Control::MouseFilter::Ignore);
    const QPointF overlap(75, 75);
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* front;
    };
    // Declared before the table because its lambdas capture them by reference. They are filled in
    // when their step runs, so the later steps depend on the earlier ones.
    Box* c = nullptr;
    CanvasItem* holder = nullptr;
    // Each step starts from the tree the one before left, so rows can't be reordered or dropped
    // alone.
    const Step steps[] = {
        {"later in tree order", [] {}, "B"},
        {"A raised", [&] { a->set_z_index(2); }, "A"},
        {"A back to 0", [&] { a->set_z_index(0); }, "B"},
        {"A moved to the end", [&] { root()->move_child(a, -1); }, "A"},
        {"a new child of a raised group",
         [&] {
             // C's own z is 0 and relative, so it counts as 1 here and as -1 once the group is
             // lowered. Raised to 1 it sums to 0, a tie that A wins by coming later in the tree;
             // no longer relative, it counts as 1 and is in front.
             group->set_z_index(1);
             c = box(group, "C", QRectF(60, 60, 30, 30));
         },
         "C"},
        {"its group lowered", [&] { group->set_z_index(-1); }, "A"},
        {"its own z raised, relative", [&] { c->set_z_index(1); }, "A"},
        {"its z no longer relative", [&] { c->set_z_as_relative(false); }, "C"},
        {"freed", [&] { c->free(); }, "A"},
        {"B reparented under A", [&] { b->reparent(a); }, "B"},
        // Plain items hold no node that takes input, but what they hold counts.
        {"a plain holder, built outside the tree with a box two levels down, added",
         [&] {
             // D hangs two plain items deep before the holder joins the tree, so the dispatcher
             // sees a single plain item arrive and must still find the box inside.
             holder = new CanvasItem;
             holder->set_name("Holder");
             auto* inner = new CanvasItem;
             inner->set_name("Inner");
             holder->add_child(inner);
             box(inner, "D", QRectF(70, 70, 10, 10));
             root()->add_child(holder);
         },
         "D"},
        {"the holder moved behind A", [&] { root()->move_child(holder, 0); }, "B"},
        {"plain items come and go in front", [&] {
             add<CanvasItem>(root(), "Plain")->free();
             // Becomes the holder's child 1, after Inner; the steps with E fetch it by that index.
             add<CanvasItem>(holder, "Plain2");
         }, "B"},
        {"a box added under the holder's plain child while in the tree",
         [&] { box(holder->get_child(1), "E", QRectF(70, 70, 10, 10)); }, "B"},
        {"the holder moved to the front", [&] { root()->move_child(holder, -1); }, "E"},
        {"the plain child with E freed", [&] { holder->get_child(1)->free(); }, "D"},
        {"the holder taken out of the tree", [&] { root()->remove_child(holder); }, "B"},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(front_at(overlap), QString::fromLatin1(s.front)) << s.what;
        // The same through a delivered press: the gui target is the front-most control.
        input->mouse_press(overlap);
        // Read between press and release, while the gesture still has its target.
        Node* pressed = input->get_pressed_target();
        EXPECT_EQ(pressed ? pressed->get_name() : QStringLiteral("-"), QString::fromLatin1(s.front))
            << s.what;
        // Ends the gesture before the next step, which may free or move the pressed box.
        input->mouse_release(overlap);
    }
    // The last step removed the holder from the tree, so tearing the tree down no longer frees it.
    delete holder;
}

TEST_F(InputOrder, NodesFreedByAHandlerDuringADeliveryAreSkipped) {
    QStringList log;
    Box* back = box(root(), "Back", QRectF(0, 0, 400, 400));
    Box* middle = box(root(), "Middle", QRectF(0, 0, 400, 400));
    Box* front = box(root(), "Front", QRectF(0, 0, 400, 400));
    for (Box* b : {back, middle, front}) b->log = &log;
    // The front-most frees the two behind it while the press is being delivered.
    bool freed = false;
    front->on_input = [&] {
        // The hook runs again on the release and on later moves; without this flag it would free
        // both boxes a second time through dangling pointers.
        if (std::exchange(freed, true)) return;
        middle->free();
        back->free();
    };
    input->mouse_press(QPointF(10, 10));
    // Nobody handles the press, so Middle and Back would have logged it too had they still been
    // alive.
    EXPECT_EQ(log, QStringList{"Front"});
    input->mouse_release(QPointF(10, 10));

    // Leaving a control frees the one the pointer moves onto: the move's hit test must not pick it.
    Box* left = box(root(), "Left", QRectF(500, 0, 100, 100));
    Box* right = box(root(), "Right", QRectF(600, 0, 100, 100));
    // The raised z puts Right ahead of Left in the kept order, though the two do not overlap.
    right->set_z_index(1);
    left->on_exit = [&] { right->free(); };
    input->mouse_move(QPointF(550, 50));
    EXPECT_EQ(input->get_hovered_control(), left);
    // The pointer leaves Left, whose exit hook frees Right, the box at this point. Nothing else
    // lies there, so the hover must end up null and not on the freed box.
    input->mouse_move(QPointF(650, 50));
    EXPECT_EQ(input->get_hovered_control(), nullptr);
    EXPECT_EQ(front_at(QPointF(650, 50)), QStringLiteral("-"));
    EXPECT_EQ(front_at(QPointF(10, 10)), QStringLiteral("Front"));
}

}  // namespace
