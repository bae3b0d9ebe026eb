/*
 * Packs node trees into a Value, carries that through CBOR or text, unpacks it and compares the
 * result with the source node by node. The fixture's helpers share the work: one builds a sample
 * tree, one makes the trip through bytes, and one walks both trees together. Damaged input is
 * covered as well: an unusable field or node is skipped with a logged line, while something that
 * is not a pack yields null. The closing tests loop over whatever the scene registry holds, so a
 * newly registered class or scene is checked without a new test.
 */
#include <gtest/gtest.h>

#include <QMetaProperty>
#include <memory>

#include "SceneRegistryFixtures.h"
#include "engine/PackedScene.h"
#include "engine/SceneRegistry.h"
#include "engine/Storage.h"
#include "support/World.h"

using engine::Node;
using engine::PackedScene;
using engine::SceneRegistry;
using engine::Value;
using fixtures::Chest;
using fixtures::Widget;
using testing_support::World;

namespace {

// Holds the top node of a tree that is outside the world's tree. Nodes below belong to their
// parent, so one taken out with remove_child must be deleted by hand.
struct Freer {
    void operator()(Node* n) const { delete n; }
};
using Owned = std::unique_ptr<Node, Freer>;

class PackedSceneTest : public World {
protected:
    void SetUp() override {
        World::SetUp();
        // This setting is static and outlives the fixture, which is why TearDown resets it before
        // the base class is torn down.
        SceneRegistry::set_description_dir(fixtures::test_scene_dir());
    }
    void TearDown() override {
        SceneRegistry::set_description_dir(QString());
        World::TearDown();
    }

    // Through the bytes a save file holds, not just the in-memory value.
    static Owned round_trip(const Node* n) {
        const engine::ValueResult read = Value::from_cbor(PackedScene::pack(n).to_cbor());
        // EXPECT, not ASSERT, because ASSERT can only be used in a function returning void.
        // Callers check the returned pointer for null.
        EXPECT_TRUE(read.ok()) << read.error.toStdString();
        return Owned(PackedScene::unpack(read.value));
    }

    // Three levels, children out of name order, every kind of saved field.
    static Owned make_tree() {
        auto* root = new Chest;
        root->set_name("Game");
        root->add_to_group("Save");
        root->title = "The game";
        root->hp = -4;
        // 2^53 + 1 is the first whole number a double cannot hold. If the value passed through a
        // double anywhere, it would come back one lower.
        root->big = (qint64(1) << 53) + 1;
        root->weight = -1.25;
        root->opened = true;
        // Four different channel values, so swapped channels would show.
        root->tint = QColor::fromRgbF(0.1f, 0.2f, 0.3f, 0.4f);
        root->area = QRectF(1, 2, 3, 4);
        root->tags = {"b", "a"};
        root->kind = Widget::Kind::Boss;
        root->counter = QVariant(41);
        // Integer and string keys mixed, with 6 ahead of 1: the keys must keep both their type and
        // their insertion order, which the text comparison in the first test checks.
        root->record = Value::map({{6, 2}, {1, 9}, {"time", 12.5}});
        root->gold = 250;
        // Not a saved field, so it must not travel; the rebuilt chest is expected to have 0 here.
        root->unsaved = 99;
        root->set_position({5, 6});
        for (const char* name : {"LootDeck", "MapDeck", "Discard"}) {
            auto* deck = new engine::CanvasItem;
            deck->set_name(name);
            deck->set_z_index(3);
            root->add_child(deck);
            for (int i = 0; i < 3; ++i) {
                auto* card = new Widget;
                // Names run backwards: i = 0 makes Card3 and i = 2 makes Card1. Sorting children
                // by name on the way would therefore be noticed.
                card->set_name(QStringLiteral("Card%1").arg(3 - i));
                card->hp = i;
                // Card2 (i = 1) gets the double 1.5, the others 2^40, which does not fit in 32
                // bits. Both number types must survive in the same QVariant field.
                card->counter = i % 2 ? QVariant(1.5) : QVariant(qint64(1) << 40);
                deck->add_child(card);
            }
        }
        root->add_child(new Node);
        return Owned(root);
    }

    // Compares what packing promises to keep: class, name, scene path, groups, saved fields,
    // children in order.
    static void expect_same(const Node* a, const Node* b, const QString& where) {
        // A failed ASSERT leaves only this call, not the calling test. Here it keeps the lines
        // below from dereferencing null.
        ASSERT_NE(b, nullptr) << where.toStdString();
        EXPECT_STREQ(a->metaObject()->className(), b->metaObject()->className()) << where.toStdString();
        EXPECT_EQ(a->get_name(), b->get_name()) << where.toStdString();
        EXPECT_EQ(a->get_scene_file_path(), b->get_scene_file_path()) << where.toStdString();
        EXPECT_EQ(a->get_groups(), b->get_groups()) << where.toStdString();
        // The field list comes from a's class alone. Fields that are not saved are left out, so a
        // difference in them is not a failure.
        for (const QString& f : SceneRegistry::saved_fields(a->metaObject())) {
            const QByteArray name = f.toUtf8();
            const QVariant va = a->property(name.constData()), vb = b->property(name.constData());
            // A QVariant-typed property gets its integers back as qint64: what counts is that they
            // stay integers, which the Value comparison below checks.
            if (a->metaObject()->property(a->metaObject()->indexOfProperty(name.constData())).typeId() !=
                QMetaType::QVariant) {
                EXPECT_EQ(va.metaType(), vb.metaType()) << where.toStdString() << "." << name.constData();
            }
            EXPECT_TRUE(Value::from_variant(va) == Value::from_variant(vb))
                << where.toStdString() << "." << name.constData() << ": "
                << Value::from_variant(va).to_text().toStdString() << " vs "
                << Value::from_variant(vb).to_text().toStdString();
        }
        // Must stop on a mismatch, because the loop below uses a's count to index b's children.
        ASSERT_EQ(a->get_child_count(), b->get_child_count()) << where.toStdString();
        for (int i = 0; i < a->get_child_count(); ++i)
            expect_same(a->get_child(i), b->get_child(i), where + "/" + a->get_child(i)->get_name());
    }
};

TEST_F(PackedSceneTest, SubtreeOfThreeLevelsComesBackEqual) {
    const Owned tree = make_tree();
    const Owned back = round_trip(tree.get());
    ASSERT_NE(back, nullptr);
    expect_same(tree.get(), back.get(), "Game");
    // Packing the copy again must give an equal Value, which also catches anything in the pack
    // that expect_same does not look at.
    EXPECT_TRUE(PackedScene::pack(back.get()) == PackedScene::pack(tree.get()));
    auto* chest = qobject_cast<Chest*>(back.get());
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->unsaved, 0);  // not a saved field
    EXPECT_EQ(chest->gold, 250);
    EXPECT_EQ(chest->big, (qint64(1) << 53) + 1);
    EXPECT_EQ(chest->weight, -1.25);
    // Counters stay whole numbers: the game tells an int from a double.
    EXPECT_EQ(chest->counter.typeId(), QMetaType::LongLong);
    EXPECT_EQ(chest->counter.toLongLong(), 41);
    EXPECT_EQ(qobject_cast<Widget*>(back->get_node("MapDeck/Card2"))->counter.typeId(), QMetaType::Double);
    EXPECT_EQ(chest->record.to_text(), QStringLiteral("{6: 2, 1: 9, \"time\": 12.5}"));
    EXPECT_EQ(back->get_node("LootDeck")->get_child(0)->get_name(), QStringLiteral("Card3"));
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(PackedSceneTest, TextFormCarriesTheSamePack) {
    const Owned tree = make_tree();
    const Value packed = PackedScene::pack(tree.get());
    const engine::ValueResult read = Value::from_text(packed.to_text());
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    // Equality is checked on the Value before unpacking, so a fault in the text form is not
    // mistaken for one in unpack.
    EXPECT_TRUE(read.value == packed);
    const Owned back(PackedScene::unpack(read.value));
    expect_same(tree.get(), back.get(), "Game");
}

TEST_F(PackedSceneTest, SceneNodeComesBackFromItsSceneWithThePackedChildrenOnly) {
    Owned w(SceneRegistry::instance("Test/Widget"));
    ASSERT_NE(w, nullptr);
    auto* widget = qobject_cast<Widget*>(w.get());
    widget->hp = 77;
    Node* art = w->get_node("Art");
    // Art is part of the scene, so rebuilding from the scene creates it again. Unpacking has to
    // drop it because the pack does not list it.
    w->remove_child(art);  // dropped during play
    delete art;
    auto* extra = new Widget;
    extra->set_name("Extra");
    extra->title = "made in code";
    w->add_child(extra);
    // Puts the added child ahead of those from the scene, so the order must come from the pack and
    // not from the scene.
    w->move_child(extra, 0);
    // Lock is a scene inside the scene. Its changed hp and its own scene path both have to come
    // back.
    qobject_cast<Widget*>(w->get_node("Lock"))->hp = 12;

    const Owned back = round_trip(w.get());
    ASSERT_NE(back, nullptr);
    expect_same(w.get(), back.get(), "Widget");
    auto* b = qobject_cast<Widget*>(back.get());
    EXPECT_EQ(b->hp, 77);
    EXPECT_EQ(back->get_node_or_null("Art"), nullptr);
    EXPECT_EQ(back->get_child(0)->get_name(), QStringLiteral("Extra"));
    EXPECT_EQ(qobject_cast<Widget*>(back->get_node("Lock"))->hp, 12);
    EXPECT_EQ(back->get_node("Lock")->get_scene_file_path(), QStringLiteral("Test/Lock"));
    // Position is a saved field of CanvasItem; modulate came from the description and comes back
    // with the scene although Widget does not save it.
    EXPECT_EQ(b->get_modulate(), QColor(255, 128, 0));
}

TEST_F(PackedSceneTest, UnknownClassAndStaleFieldAreReportedAndSkipped) {
    Owned tree = make_tree();
    auto* stranger = new fixtures::Stranger;
    stranger->set_name("Visitor");
    stranger->add_child(new Widget);
    tree->get_node("MapDeck")->add_child(stranger);
    // Placed between Card3 and Card2, so the test can see that the siblings on either side close
    // up around the skipped node.
    tree->get_node("MapDeck")->move_child(stranger, 1);
    Value packed = PackedScene::pack(tree.get());

    // A field saved by an older build whose property has since gone, and one of the wrong kind.
    Value root = packed.value("root");
    Value fields = root.value("fields");
    fields.insert("gone", 5);
    fields.insert("hp", "not a number");
    // The edits are put back from the inside out: fields into root, then root into the pack.
    root.insert("fields", fields);
    packed.insert("root", root);

    const Owned back(PackedScene::unpack(packed));
    ASSERT_NE(back, nullptr);
    QStringList lines = take_errors();
    // Sorted so that the order of reporting does not matter. "Game: field" comes before "Game:
    // fixtures", and the capital G puts both ahead of "class".
    lines.sort();
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0].toStdString(), "Packed scene: Game: field \"hp\" of fixtures::Chest takes int, not a stored string; skipped");
    EXPECT_EQ(lines[1].toStdString(), "Packed scene: Game: fixtures::Chest has no property \"gone\" any more; skipped");
    EXPECT_EQ(lines[2].toStdString(), "Packed scene: class fixtures::Stranger is not registered; skipped Game/MapDeck/Visitor and its children");
    // The rest loaded: the siblings around the skipped node, in order, and the other fields.
    Node* deck = back->get_node("MapDeck");
    ASSERT_EQ(deck->get_child_count(), 3);
    EXPECT_EQ(deck->get_child(0)->get_name(), QStringLiteral("Card3"));
    EXPECT_EQ(deck->get_child(1)->get_name(), QStringLiteral("Card2"));
    EXPECT_EQ(qobject_cast<Chest*>(back.get())->gold, 250);
    // The default, not the packed -4: the string replaced that value, and a field of the wrong
    // kind is left untouched.
    EXPECT_EQ(qobject_cast<Chest*>(back.get())->hp, 0);
}

TEST_F(PackedSceneTest, NotAPackIsRefused) {
    // In turn: an empty value, a bare number, another format name, version 2, version 1.0 as a
    // double instead of an integer, a root that is a list, and a root whose class is a number.
    const Value cases[] = {
        Value(),
        Value(3),
        Value::map({{"format", "something else"}, {"version", 1}}),
        Value::map({{"format", "gloamhold.packed"}, {"version", 2}, {"root", Value::map()}}),
        Value::map({{"format", "gloamhold.packed"}, {"version", 1.0}, {"root", Value::map()}}),
        Value::map({{"format", "gloamhold.packed"}, {"version", 1}, {"root", Value::list()}}),
        Value::map({{"format", "gloamhold.packed"}, {"version", 1}, {"root", Value::map({{"class", 1}})}}),
    };
    for (const Value& v : cases) {
        EXPECT_EQ(PackedScene::unpack(v), nullptr) << v.to_text().toStdString();
        // Draining inside the loop makes this one line per case, not a running total.
        EXPECT_EQ(take_errors().size(), 1) << v.to_text().toStdString();
    }
}

// Every registered class: each saved field it lists is a property of that class.
TEST_F(PackedSceneTest, EverySavedFieldOfEveryRegisteredClassIsAProperty) {
    const QStringList classes = SceneRegistry::registered_classes();
    // A lower bound, so that an empty registry cannot pass by giving the loop nothing to do.
    EXPECT_GE(classes.size(), 6);
    for (const QString& name : classes) {
        const QMetaObject* meta = SceneRegistry::find_class(name);
        ASSERT_NE(meta, nullptr) << name.toStdString();
        for (const QString& field : SceneRegistry::own_saved_fields(meta)) {
            const int idx = meta->indexOfProperty(field.toUtf8().constData());
            // EXPECT lets the loop go on, so one run names every bad field. indexOfProperty gives
            // -1 for an unknown name, hence the check before the property is used.
            EXPECT_GE(idx, 0) << name.toStdString() << " lists saved field \"" << field.toStdString()
                              << "\", which is not a property";
            if (idx >= 0) {
                // Unpacking has to set the field, so a read-only property could be saved but never
                // restored.
                EXPECT_TRUE(meta->property(idx).isWritable()) << name.toStdString() << "." << field.toStdString();
            }
        }
    }
    EXPECT_TRUE(SceneRegistry::registration_problems().isEmpty());
}

TEST_F(PackedSceneTest, EveryRegisteredSceneBuildsPacksAndUnpacks) {
    for (const QString& path : SceneRegistry::registered_paths()) {
        Owned n(SceneRegistry::instance(path));
        // Has to stop here on null, since the node is packed and walked next.
        ASSERT_NE(n, nullptr) << path.toStdString();
        const Owned back = round_trip(n.get());
        expect_same(n.get(), back.get(), path);
    }
    EXPECT_TRUE(errors().isEmpty());
}

}  // namespace
