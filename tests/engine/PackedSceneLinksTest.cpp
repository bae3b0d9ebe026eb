// Packing part of a subtree, node pointers kept as paths, and a folder of files flushed together:
// what saving a run is built on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>

#include "engine/CanvasItem.h"
#include "engine/PackedScene.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "support/World.h"

using engine::Node;
using engine::PackedScene;
using testing_support::World;

namespace links_fixtures {

class Pointer : public engine::Node {
    Q_OBJECT
    Q_PROPERTY(int hp MEMBER hp)
    Q_PROPERTY(engine::Node* target READ get_target WRITE set_target)
    Q_PROPERTY(engine::CanvasItem* item READ get_item WRITE set_item)

public:
    int hp = 0;
    engine::Node* get_target() const { return target_; }
    void set_target(engine::Node* n) { target_ = n; }
    engine::CanvasItem* get_item() const { return item_; }
    void set_item(engine::CanvasItem* n) { item_ = n; }

private:
    QPointer<engine::Node> target_;
    QPointer<engine::CanvasItem> item_;
};

GLOAM_REGISTER_CLASS(Pointer, "hp", "target", "item");

// A helper node of a class no save knows, built and held by its owner as the popups do.
class Unlisted : public engine::Node {
    Q_OBJECT
};

class Builder : public engine::Node {
    Q_OBJECT

public:
    Builder() {
        inner = new Unlisted;
        inner->set_name(QStringLiteral("Inner"));
        add_child(inner);
    }
    Unlisted* inner = nullptr;
};

GLOAM_REGISTER_CLASS(Builder);

}  // namespace links_fixtures

namespace {

using links_fixtures::Builder;
using links_fixtures::Pointer;

class PackedSceneLinks : public World {};

TEST_F(PackedSceneLinks, AFilterLeavesSubtreesOut) {
    auto* top = add<Pointer>(root(), "Top");
    auto* kept = add<Pointer>(top, "Kept");
    add<Pointer>(kept, "KeptChild");
    auto* dropped = add<Pointer>(top, "Dropped");
    add<Pointer>(dropped, "Below");
    add<Pointer>(top, "Last")->hp = 4;
    const auto holds = [dropped](const Node* n) { return n != dropped; };
    std::unique_ptr<Node> back(PackedScene::unpack_cbor(PackedScene::pack_cbor(top, holds)));
    ASSERT_TRUE(back);
    QStringList names;
    for (Node* c : back->get_children()) names << c->get_name();
    EXPECT_EQ(names, QStringList({"Kept", "Last"}));
    EXPECT_TRUE(back->get_node_or_null("Kept/KeptChild"));
    EXPECT_EQ(qobject_cast<Pointer*>(back->get_node("Last"))->hp, 4);
    // The value form agrees with the bytes.
    EXPECT_EQ(PackedScene::pack(top, holds).to_cbor(), PackedScene::pack_cbor(top, holds));
}

// A rebuilt node keeps the helpers it made itself even when their class is not registered:
// freeing them left the owner's pointers dangling, and what it then wrote landed in other nodes.
TEST_F(PackedSceneLinks, ChildrenANodeBuiltItselfSurviveEvenOfAnUnregisteredClass) {
    auto* top = add<Builder>(root(), "Top");
    auto* deep = add<Pointer>(top->inner, "Deep");
    deep->hp = 7;
    Node* back = PackedScene::unpack_cbor(PackedScene::pack_cbor(top));
    ASSERT_TRUE(back);
    auto* rebuilt = qobject_cast<Builder*>(back);
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(back->get_child_count(), 1);
    EXPECT_EQ(back->get_node_or_null("Inner"), rebuilt->inner);
    // What is packed below the kept helper is still rebuilt into it.
    auto* deep2 = qobject_cast<Pointer*>(back->get_node_or_null("Inner/Deep"));
    ASSERT_TRUE(deep2);
    EXPECT_EQ(deep2->hp, 7);
    EXPECT_TRUE(take_errors().isEmpty());
    back->free();
}

TEST_F(PackedSceneLinks, PointersComeBackThroughTheirPaths) {
    auto* holder = add<Pointer>(root(), "Holder");
    auto* sprite = add<engine::CanvasItem>(root(), "Sprite");
    auto* plain = add<Node>(root(), "Plain");
    auto* a = add<Pointer>(holder, "A");
    a->set_target(plain);
    a->set_item(sprite);
    auto* b = add<Pointer>(holder, "B");  // both null
    b->hp = 1;
    std::vector<PackedScene::Link> links;
    Node* back = PackedScene::unpack_cbor(PackedScene::pack_cbor(holder), &links);
    ASSERT_TRUE(back);
    auto* a2 = qobject_cast<Pointer*>(back->get_node("A"));
    EXPECT_EQ(a2->get_target(), nullptr);  // nothing is pointed at before the caller says where
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].path, QStringLiteral("/root/Plain"));
    EXPECT_EQ(PackedScene::resolve_links(links, holder), 2);
    EXPECT_EQ(a2->get_target(), plain);
    EXPECT_EQ(a2->get_item(), sprite);
    EXPECT_EQ(qobject_cast<Pointer*>(back->get_node("B"))->get_target(), nullptr);

    // Wrong class, a missing node, a relative path, a refused node: reported and left empty.
    a2->set_target(nullptr);
    a2->set_item(nullptr);
    std::vector<PackedScene::Link> bad = {{a2, "item", "/root/Plain"},
                                          {a2, "target", "/root/Nowhere"},
                                          {a2, "target", "Plain"},
                                          {a2, "target", "/root/Sprite"}};
    EXPECT_EQ(PackedScene::resolve_links(bad, holder, [sprite](const Node* n) { return n != sprite; }), 0);
    EXPECT_EQ(a2->get_target(), nullptr);
    EXPECT_EQ(a2->get_item(), nullptr);
    EXPECT_EQ(take_errors().size(), 4);
    back->free();
}

TEST_F(PackedSceneLinks, WriteFilesMakesFoldersAndReportsFailures) {
    const QString dir = QDir(user_dir()).filePath("Fresh");
    ASSERT_EQ(engine::Storage::write_files(dir, {{"a/b/one.pack", "1"}, {"two.pack", "22"}}),
              engine::Storage::Error::Ok);
    QByteArray bytes;
    ASSERT_EQ(engine::Storage::read_file(dir + "/a/b/one.pack", &bytes), engine::Storage::Error::Ok);
    EXPECT_EQ(bytes, "1");
    // A file where a folder must go.
    EXPECT_NE(engine::Storage::write_files(dir, {{"two.pack/three.pack", "3"}}), engine::Storage::Error::Ok);
    EXPECT_EQ(take_errors().size(), 1);
}

}  // namespace

#include "PackedSceneLinksTest.moc"
