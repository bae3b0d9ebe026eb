/*
 * Drives a live node tree through a test world and checks path lookup, child naming and order,
 * tree callbacks, groups, calls by name, freeing, and signals connected by name. Probe nodes
 * record what reaches them in a hit counter, the last argument list and a journal that several
 * probes can share, and the tests read these back. Refused operations are expected to log and
 * carry on, so the tests drain the log with take_errors() and count its lines. That call empties
 * the log, so each count covers only what happened since the previous drain.
 */
#include <gtest/gtest.h>

#include "engine/DeleteWatch.h"
#include "engine/Signals.h"
#include "support/World.h"

using engine::Node;
using testing_support::World;

namespace {

// The tests reach these members by string, so they must stay Q_INVOKABLE or signals to appear in
// the meta-object. Because a Q_OBJECT class is declared in a .cpp here, the generated .moc has to
// be included further down.
class Probe : public Node {
    Q_OBJECT
public:
    // Not owned, and null means nothing is recorded. Pointing several probes at one list shows the
    // order of callbacks across nodes, not just within one.
    QStringList* journal = nullptr;
    int hits = 0;
    QVariantList last_args;

    Q_INVOKABLE void hit() { ++hits; }
    Q_INVOKABLE void hit_with(int n, const QString& what) {
        // Adds n instead of one, so the total shows both that the call arrived and which number it
        // carried.
        hits += n;
        last_args = {n, what};
    }
    Q_INVOKABLE int twice(int n) { return 2 * n; }

signals:
    void pinged(int value);

protected:
    void _enter_tree() override { note("enter"); }
    void _ready() override { note("ready"); }
    void _exit_tree() override { note("exit"); }

private:
    void note(const char* what) {
        // Entries read like "A:enter". The name is looked up when the callback runs, so a probe
        // must be named before it enters the tree.
        if (journal) journal->append(get_name() + QLatin1Char(':') + QLatin1String(what));
    }
};

class NodeTree : public World {};

TEST_F(NodeTree, PathsResolveRelativeAndAbsolute) {
    auto* global = add<Node>(root(), "Global");
    auto* game = add<Node>(global, "Game");
    auto* deck = add<Node>(game, "LootDeck");
    // Each path is resolved from its own start node. For "./Game/../Game/LootDeck" from Global the
    // steps are: stay, down to Game, back up to Global, down to Game, down to LootDeck.
    struct Case {
        Node* from;
        QString path;
        Node* want;
    } cases[] = {
        {root(), "/root/Global/Game", game},
        {deck, "/root/Global", global},
        {global, "Game/LootDeck", deck},
        {deck, "..", game},
        {deck, "../..", global},
        {deck, ".", deck},
        {global, "./Game/../Game/LootDeck", deck},
        {root(), "/root", root()},
        {deck, "/root/Global/Game/LootDeck", deck},
    };
    for (const Case& c : cases) EXPECT_EQ(c.from->get_node(c.path), c.want) << c.path.toStdString();
    EXPECT_EQ(deck->get_path(), "/root/Global/Game/LootDeck");
    EXPECT_TRUE(global->has_node("Game/LootDeck"));
}

TEST_F(NodeTree, MissingPathsGiveNullAndOneLogLine) {
    auto* global = add<Node>(root(), "Global");
    // Six different ways to miss: no such child, a gap in the middle of an absolute path, a wrong
    // first name, more steps up than there are levels, an empty path, and a trailing slash after a
    // valid name.
    const QString misses[] = {"Missing", "/root/Nope/Game", "/elsewhere/Global", "../../../..", "", "Game/"};
    for (const QString& p : misses) EXPECT_EQ(global->get_node(p), nullptr) << p.toStdString();
    const QStringList errors = take_errors();
    EXPECT_EQ(errors.size(), std::size(misses));
    EXPECT_TRUE(errors.first().contains("Missing")) << errors.first().toStdString();
    // The quiet variant: the same null result, but the log stays empty.
    EXPECT_EQ(global->get_node_or_null("Missing"), nullptr);
    EXPECT_TRUE(take_errors().isEmpty());
    // A detached node has no absolute paths.
    Node loose;
    EXPECT_EQ(loose.get_node_or_null("/root/Global"), nullptr);
}

TEST_F(NodeTree, NameClashesGetNumbersAndStayUnique) {
    auto* deck = add<Node>(root(), "Deck");
    QStringList names;
    // The first holder keeps the plain name and numbering starts at 2, so four equal requests end
    // at Potion4.
    for (int i = 0; i < 4; ++i) names << add<Node>(deck, "Potion")->get_name();
    EXPECT_EQ(names, (QStringList{"Potion", "Potion2", "Potion3", "Potion4"}));
    auto* other = add<Node>(deck, "Other");
    // Renaming obeys the same rule as adding. The node already called Potion2 keeps its name and
    // index 1, and the newcomer gets something else.
    other->set_name("Potion2");
    EXPECT_NE(other->get_name(), "Potion2");
    EXPECT_EQ(deck->get_node("Potion2")->get_index(), 1);
    auto* unnamed = new Node;
    deck->add_child(unnamed);
    EXPECT_EQ(unnamed->get_name(), "Node");
    // A slash separates the steps of a path, so a name holding one could not be looked up; it is
    // replaced by an underscore.
    auto* slashed = add<Node>(deck, "a/b");
    EXPECT_EQ(slashed->get_name(), "a_b");
}

TEST_F(NodeTree, ChildOrderMovesAndReparenting) {
    auto* deck = add<Node>(root(), "Deck");
    auto* hand = add<Node>(root(), "Hand");
    std::vector<Node*> cards;
    // cards keeps the creation order whatever happens to the children, so cards[0] is A and
    // cards[3] is D throughout.
    for (const char* n : {"A", "B", "C", "D"}) cards.push_back(add<Node>(deck, n));
    auto names = [](Node* n) {
        QStringList out;
        for (Node* c : n->get_children()) out << c->get_name();
        return out.join(",");
    };
    deck->move_child(cards[0], 3);  // bottom card to the top
    EXPECT_EQ(names(deck), "B,C,D,A");
    deck->move_child(cards[3], 0);
    EXPECT_EQ(names(deck), "D,B,C,A");
    // A negative index counts from the end: -1 puts C last, turning D,B,C,A into D,B,A,C.
    deck->move_child(cards[2], -1);
    EXPECT_EQ(names(deck), "D,B,A,C");
    for (int i = 0; i < deck->get_child_count(); ++i) EXPECT_EQ(deck->get_child(i)->get_index(), i);

    // The QPointer would turn null if reparenting destroyed the node, so the assertion below
    // proves that the same object moved.
    QPointer<Node> moved = cards[1];
    cards[1]->reparent(hand);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->get_parent(), hand);
    EXPECT_EQ(names(deck), "D,A,C");
    EXPECT_EQ(root()->get_node("Hand/B"), moved.data());
    EXPECT_TRUE(moved->is_inside_tree());

    deck->remove_child(cards[0]);
    EXPECT_FALSE(cards[0]->is_inside_tree());
    EXPECT_EQ(cards[0]->get_parent(), nullptr);
    // remove_child only detaches. The node now has no parent to free it, so the test does.
    cards[0]->free();
    // Refused operations log and change nothing.
    hand->add_child(cards[2]);
    hand->move_child(cards[2], 0);
    deck->add_child(deck);
    EXPECT_EQ(take_errors().size(), 2);
    // C is still under deck: add_child does not take a node away from its present parent, which is
    // what reparent is for.
    EXPECT_EQ(names(deck), "D,C");
    // A node can't go under its own descendant.
    hand->reparent(moved);
    EXPECT_EQ(take_errors().size(), 1);
    EXPECT_EQ(hand->get_parent(), root());
}

TEST_F(NodeTree, EnterReadyExitOrder) {
    QStringList journal;
    auto* a = new Probe;
    a->set_name("A");
    a->journal = &journal;
    auto* b = new Probe;
    b->set_name("B");
    b->journal = &journal;
    a->add_child(b);
    EXPECT_TRUE(journal.isEmpty());  // nothing happens outside the tree
    root()->add_child(a);
    // Entering runs from parent to child and ready from child to parent, so a node's children are
    // ready before its own _ready runs. Leaving, checked below, also runs from child to parent.
    EXPECT_EQ(journal, (QStringList{"A:enter", "B:enter", "B:ready", "A:ready"}));
    journal.clear();
    root()->remove_child(a);
    EXPECT_EQ(journal, (QStringList{"B:exit", "A:exit"}));
    journal.clear();
    root()->add_child(a);  // ready only once
    EXPECT_EQ(journal, (QStringList{"A:enter", "B:enter"}));
    // Freed while journal is still in scope, since both probes hold a raw pointer to that local
    // list.
    a->free();
}

TEST_F(NodeTree, GroupsCallByNameInTreeOrderAndSkipOthers) {
    auto* first = add<Probe>(root(), "First");
    auto* plain = add<Node>(root(), "Plain");
    auto* nested = add<Probe>(plain, "Nested");
    auto* outside = new Probe;
    // Joined in an order unlike the tree's, so the result below can only be in order if the group
    // is read by tree position. outside joins too but never enters the tree.
    for (Node* n : std::initializer_list<Node*>{nested, plain, first, outside}) n->add_to_group("heroes");
    // With plain in front, a depth-first walk gives plain, its child nested, then first.
    root()->move_child(plain, 0);
    auto members = tree().get_nodes_in_group("heroes");
    ASSERT_EQ(members.size(), 3u);  // only nodes in the tree count
    EXPECT_EQ(members[0], plain);
    EXPECT_EQ(members[1], nested);
    EXPECT_EQ(members[2], first);

    tree().call_group("heroes", "hit");
    EXPECT_EQ(first->hits, 1);
    EXPECT_EQ(nested->hits, 1);
    EXPECT_EQ(outside->hits, 0);
    tree().call_group("heroes", "hit_with", {3, QStringLiteral("gold")});
    EXPECT_EQ(first->hits, 4);
    EXPECT_EQ(first->last_args, (QVariantList{3, "gold"}));
    EXPECT_TRUE(take_errors().isEmpty());  // Plain has no such method: skipped silently

    // Arguments that do not fit are reported once per group, method and class.
    tree().call_group("heroes", "hit_with", {1});
    tree().call_group("heroes", "hit_with", {1});
    // Two calls to two probes make four failed deliveries, yet one line is logged, and no hit is
    // counted.
    EXPECT_EQ(take_errors().size(), 1);
    EXPECT_EQ(first->hits, 4);

    first->remove_from_group("heroes");
    EXPECT_EQ(tree().get_nodes_in_group("heroes").size(), 2u);
    root()->remove_child(nested->get_parent());
    EXPECT_TRUE(tree().get_nodes_in_group("heroes").empty());
    outside->add_to_group("heroes");
    // Detaching plain took nested out with it, but both kept their membership: putting plain back
    // brings the count to 2 without joining again. outside still does not count.
    root()->add_child(plain);
    EXPECT_EQ(tree().get_nodes_in_group("heroes").size(), 2u);
    outside->free();
}

TEST_F(NodeTree, CallByNameReturnsAndReportsFaults) {
    auto* p = add<Probe>(root(), "P");
    EXPECT_EQ(p->call("twice", {21}).toInt(), 42);
    EXPECT_TRUE(p->has_method("twice"));
    EXPECT_FALSE(p->has_method("thrice"));
    EXPECT_FALSE(p->call("thrice").isValid());
    // Arguments are converted to the parameter type where possible. This string is no int, so the
    // call is refused and an invalid QVariant comes back, as for an unknown method.
    EXPECT_FALSE(p->call("twice", {"not a number"}).isValid());
    EXPECT_EQ(take_errors().size(), 2);
}

TEST_F(NodeTree, QueueFreeDuringGroupCallAndIteration) {
    // QPointers let the test see that a node has gone without touching freed memory.
    std::vector<QPointer<Probe>> probes;
    for (int i = 0; i < 5; ++i) {
        auto* p = add<Probe>(root(), "P");
        p->add_to_group("all");
        probes.emplace_back(p);
    }
    // Queued nodes stay in the tree and in their group until the frame ends, so the group call
    // below still reaches all five.
    for (auto& p : probes) p->queue_free();
    probes[0]->queue_free();  // twice is harmless
    tree().call_group("all", "hit");
    for (auto& p : probes) {
        ASSERT_TRUE(p);  // still there until the end of the frame
        EXPECT_EQ(p->hits, 1);
    }
    advance(1.0 / 60);
    for (auto& p : probes) EXPECT_FALSE(p);
    EXPECT_TRUE(tree().get_nodes_in_group("all").empty());
    EXPECT_EQ(root()->get_child_count(), 0);
}

TEST_F(NodeTree, FreeingAParentDuringProcessingSkipsItsChildren) {
    struct Killer : Node {
        Node* victim = nullptr;
        int runs = 0;
        void _process(double) override {
            ++runs;
            if (victim) victim->free();
            // Cleared at once so that later frames do not use the freed pointer.
            victim = nullptr;
        }
    };
    struct Counter : Node {
        int runs = 0;
        void _process(double) override { ++runs; }
    };
    auto* killer = add<Killer>(root(), "Killer");
    auto* box = add<Node>(root(), "Box");
    QPointer<Counter> c = add<Counter>(box, "C");
    // Killer precedes Box in the tree, so Box and its child die before the child's turn in that
    // same frame. Processing must not then visit the freed child.
    killer->victim = box;
    killer->set_process(true);
    c->set_process(true);
    advance(1.0 / 60);
    EXPECT_FALSE(c);
    EXPECT_EQ(killer->runs, 1);
    advance(0.1);
    // One frame before, plus 0.1 s at 60 frames a second: 1 + 6 = 7.
    EXPECT_EQ(killer->runs, 7);
}

TEST_F(NodeTree, HookupConnectsOnceAndBindsArguments) {
    auto* src = add<Probe>(root(), "Src");
    auto* dst = add<Probe>(root(), "Dst");
    EXPECT_TRUE(engine::hookup(src, "pinged", dst, "hit_with", {QStringLiteral("bound")}));
    // A repeated hookup succeeds but adds no second connection; otherwise one emit would give 10
    // hits instead of 5.
    EXPECT_TRUE(engine::hookup(src, "pinged", dst, "hit_with", {QStringLiteral("bound")}));
    EXPECT_TRUE(engine::is_hooked(src, "pinged", dst, "hit_with"));
    emit src->pinged(5);
    EXPECT_EQ(dst->hits, 5);  // connected once
    // Bound values follow the signal's own arguments: pinged(5) arrives as hit_with(5, "bound").
    EXPECT_EQ(dst->last_args, (QVariantList{5, "bound"}));
    EXPECT_TRUE(engine::unhookup(src, "pinged", dst, "hit_with"));
    EXPECT_FALSE(engine::is_hooked(src, "pinged", dst, "hit_with"));
    emit src->pinged(5);
    EXPECT_EQ(dst->hits, 5);
    EXPECT_FALSE(engine::unhookup(src, "pinged", dst, "hit_with"));  // nothing to undo: silent
    EXPECT_TRUE(take_errors().isEmpty());

    EXPECT_FALSE(engine::hookup(src, "no_such_signal", dst, "hit"));
    EXPECT_FALSE(engine::hookup(src, "pinged", dst, "no_such_method"));
    const QStringList errors = take_errors();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0], "Error connecting Src.no_such_signal->Dst.hit");

    // A freed target ends the connection quietly.
    engine::hookup(src, "pinged", dst, "hit_with", {QStringLiteral("x")});
    dst->free();
    emit src->pinged(1);
    EXPECT_TRUE(take_errors().isEmpty());
}

}  // namespace

#include "NodeTreeTest.moc"

// A delivery asks after every node of its order whether a handler freed it; a handler may free a
// few nodes or a whole screen, and more may go after the first question.
TEST_F(NodeTree, ADeleteWatchKnowsEveryNodeFreedWhileItIsOpen) {
    for (const int count : {1, 16, 17, 200}) {
        std::vector<Node*> doomed, kept;
        for (int i = 0; i < count + 3; ++i) kept.push_back(new Node);
        for (int i = 0; i < count; ++i) doomed.push_back(new Node);
        // Opened after the nodes are made and before any is deleted. No node is created while it
        // is open, so a freed address cannot be reused and each pointer still stands for one node.
        const engine::DeleteWatch watch;
        // Leaves the last one alive. With a count of 1 this loop does nothing, so the first
        // question put to the watch concerns a living node.
        for (int i = 0; i < count - 1; ++i) delete doomed[size_t(i)];
        for (int i = 0; i < count - 1; ++i) EXPECT_TRUE(watch.deleted(doomed[size_t(i)])) << count;
        // One more freed after the watch was asked.
        EXPECT_FALSE(watch.deleted(doomed.back())) << count;
        delete doomed.back();
        EXPECT_TRUE(watch.deleted(doomed.back())) << count;
        for (Node* n : kept) EXPECT_FALSE(watch.deleted(n)) << count;
        for (Node* n : kept) delete n;
    }
}
