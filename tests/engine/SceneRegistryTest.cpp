/*
 * Builds nodes from scene descriptions through the static SceneRegistry interface and checks what
 * comes out: properties, children, nested and extended scenes, error lines and cached parses. The
 * fixture points the registry at the test descriptions before a test and owns the nodes that
 * build() returns. Faults show up as text lines, which tests collect with take_errors() after the
 * call that caused them. Two tests skip node building: one loads descriptions from several
 * threads, the other hands raw JSON to the parser.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <thread>

#include "SceneRegistryFixtures.h"
#include "engine/SceneRegistry.h"
#include "support/World.h"

using engine::Node;
using engine::SceneDescription;
using engine::SceneRegistry;
using fixtures::Widget;
using testing_support::World;

namespace {

// Ties the registry's description folder and the built nodes to the life of one test.
class SceneRegistryTest : public World {
protected:
    // World is set up first and torn down last, so the registry setting and the nodes live inside
    // its lifetime.
    void SetUp() override {
        World::SetUp();
        SceneRegistry::set_description_dir(fixtures::test_scene_dir());
    }
    // The nodes go before World does. The description folder is set through a static call, so it
    // would carry over into later tests of the same process if it were not reset here.
    void TearDown() override {
        for (Node* n : built_) delete n;
        SceneRegistry::set_description_dir(QString());
        World::TearDown();
    }
    // Builds the scene at a path and returns it as T, or null when the build fails or the root is
    // not a T. The fixture keeps ownership, so a test must not delete the result.
    template <class T = Node>
    T* build(const QString& path) {
        Node* n = SceneRegistry::instance(path);
        // Stored before the cast: a root of the wrong class gives the caller null but is still
        // deleted in TearDown.
        if (n) built_.push_back(n);
        return qobject_cast<T*>(n);
    }
    std::vector<Node*> built_;
};

TEST_F(SceneRegistryTest, InstanceBuildsClassPropertiesAndChildrenFromTheDescription) {
    auto* w = build<Widget>("Test/Widget");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->get_name(), QStringLiteral("Widget"));
    EXPECT_EQ(w->get_scene_file_path(), QStringLiteral("Test/Widget"));
    EXPECT_TRUE(w->is_in_group("Card"));
    EXPECT_EQ(w->title, QStringLiteral("Trapdoor"));
    EXPECT_EQ(w->hp, 3);
    // 2^53 + 1 is 9007199254740993, the first positive whole number a double cannot hold; it would
    // come back as 9007199254740992.
    EXPECT_EQ(w->big, (qint64(1) << 53) + 1);  // no detour through double
    EXPECT_EQ(w->weight, 2.5);
    EXPECT_EQ(w->get_position(), QPointF(10, 20.5));
    EXPECT_EQ(w->get_modulate(), QColor(255, 128, 0));
    EXPECT_EQ(w->tint, QColor::fromRgbF(0, 0.5f, 1, 0.25f));
    EXPECT_EQ(w->area, QRectF(1, 2, 30, 40));
    EXPECT_EQ(w->tags, (QStringList{"dark", "wet"}));
    EXPECT_EQ(w->kind, Widget::Kind::Trap);
    // A QVariant property has no fixed type to convert to, so this checks the type the loader
    // picks: the whole number 7 arrives as a 64-bit integer, not a double.
    EXPECT_EQ(w->counter.typeId(), QMetaType::LongLong);
    EXPECT_EQ(w->counter.toLongLong(), 7);
    // Comparing the text form covers the nested list, the keys and the number kinds at once: 1
    // must not turn into 1.0.
    EXPECT_EQ(w->record.to_text(), QStringLiteral("{\"a\": [1, 2.5], \"b\": 1}"));

    ASSERT_EQ(w->get_child_count(), 3);
    EXPECT_EQ(w->get_child(0)->get_name(), QStringLiteral("Art"));
    EXPECT_EQ(w->get_child(1)->get_name(), QStringLiteral("Lock"));
    EXPECT_EQ(w->get_child(2)->get_name(), QStringLiteral("Notes"));
    // The path lookups below go by name, while the checks above pin the child order.
    auto* art = qobject_cast<engine::CanvasItem*>(w->get_node("Art"));
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->get_z_index(), 2);
    // A child described inline carries no scene path; only the root of a scene does, as Lock shows
    // below.
    EXPECT_TRUE(art->get_scene_file_path().isEmpty());
    auto* shadow = qobject_cast<engine::CanvasItem*>(w->get_node("Art/Shadow"));
    ASSERT_NE(shadow, nullptr);
    EXPECT_FALSE(shadow->is_visible());
    // The nested scene is its own scene: its path, its description, then the outer overrides.
    auto* lock = qobject_cast<Widget*>(w->get_node("Lock"));
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->get_scene_file_path(), QStringLiteral("Test/Lock"));
    EXPECT_EQ(lock->title, QStringLiteral("Lock"));
    EXPECT_EQ(lock->hp, 9);
    // The class name is compared because a qobject_cast to Node would also accept any subclass.
    EXPECT_EQ(QLatin1String(w->get_node("Notes")->metaObject()->className()), QLatin1String("engine::Node"));
}

// An extended scene keeps what it does not set, as weight shows, and its own values win over the
// base. An added child goes after the inherited ones, so Extra sits at index 3 of 4.
TEST_F(SceneRegistryTest, ExtendedSceneAppliesTheBaseFirst) {
    auto* d = build<Widget>("Test/Derived");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->get_scene_file_path(), QStringLiteral("Test/Derived"));
    EXPECT_EQ(d->title, QStringLiteral("Deep trapdoor"));
    EXPECT_EQ(d->hp, 5);
    EXPECT_EQ(d->weight, 2.5);  // from the base
    ASSERT_EQ(d->get_child_count(), 4);
    // Art is still a single child: a description that names an inherited child changes it in place
    // instead of adding a second one.
    EXPECT_EQ(qobject_cast<engine::CanvasItem*>(d->get_node("Art"))->get_z_index(), 4);
    EXPECT_EQ(d->get_child(3)->get_name(), QStringLiteral("Extra"));
    EXPECT_EQ(qobject_cast<Widget*>(d->get_child(3))->title, QStringLiteral("extra"));
}

// A path registered to a class needs no description file. The node then has no children but still
// carries its scene path.
TEST_F(SceneRegistryTest, ScenesWithoutDescriptionAreTheirClass) {
    auto* c = build<fixtures::Chest>("Test/Chest");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->get_child_count(), 0);
    EXPECT_EQ(c->get_scene_file_path(), QStringLiteral("Test/Chest"));
}

// Each case must give a null node and exactly one error line, however deep in the nesting the
// fault lies.
TEST_F(SceneRegistryTest, FaultsThatStopTheBuildGiveOneLineAndNull) {
    struct Case {
        const char* path;
        const char* fault;
    } cases[] = {
        {"Test/NoSuchScene", "unknown scene"},
        {"Test/CycleA", "cycle of nested scenes: Test/CycleA -> Test/CycleB -> Test/CycleA"},
        {"Test/BaseLoopA", "cycle of base scenes: Test/BaseLoopA -> Test/BaseLoopB -> Test/BaseLoopA"},
        {"Test/BadJson", "BadJson.json: JSON error"},
        {"Test/BadStructure", "\"children\" must be a list"},
        {"Test/ListTop", "the top level must be an object"},
        {"Test/UnknownChildType", "child Ghost: unknown class \"NoSuchClass\""},
        {"Test/MissingNested", "in Test/NoSuchScene: unknown scene"},
        {"Test/UnknownType", "unknown class \"NoSuchRootClass\""},
        {"../etc/passwd", "not a resource path"},
        {"", "not a resource path"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(build(c.path), nullptr) << c.path;
        // Taking the errors also empties the list, which is why the count can be 1 again for the
        // next case.
        const QStringList errors = take_errors();
        // An assertion, since the lines below index errors[0].
        ASSERT_EQ(errors.size(), 1) << c.path << ": " << errors.join(" | ").toStdString();
        // The line starts with the path that was asked for, even when the fault is in a nested
        // scene: building Test/MissingNested reports "Scene Test/MissingNested: " and then names
        // Test/NoSuchScene.
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Scene %1: ").arg(c.path))) << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(QLatin1String(c.fault))) << errors[0].toStdString();
    }
}

// A value of the wrong type or an unknown property costs one line and is skipped; the field keeps
// its default, so hp stays 0 and kind stays Plain.
TEST_F(SceneRegistryTest, BadPropertiesAreReportedAndTheRestLoads) {
    auto* w = build<Widget>("Test/BadProperty");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title, QStringLiteral("still loads"));
    EXPECT_EQ(w->hp, 0);
    EXPECT_EQ(w->kind, Widget::Kind::Plain);
    ASSERT_NE(w->get_node("Kid"), nullptr);
    QStringList errors = take_errors();
    // Sorting frees the test from the order in which properties are applied. The sort is
    // case-sensitive, so "Kid" comes before "fixtures" and "property"; the wanted lines below
    // follow that order.
    errors.sort();
    ASSERT_EQ(errors.size(), 4) << errors.join('\n').toStdString();
    const char* want[] = {
        "Scene Test/BadProperty: Kid: property \"weight\" of fixtures::Widget takes double, not a list of 1",
        "Scene Test/BadProperty: fixtures::Widget has no property \"no_such_thing\"",
        "Scene Test/BadProperty: property \"hp\" of fixtures::Widget takes int, not the string \"three\"",
        "Scene Test/BadProperty: property \"kind\" of fixtures::Widget takes fixtures::Widget::Kind, not the string \"Dragon\"",
    };
    for (int i = 0; i < 4; ++i) EXPECT_EQ(errors[i].toStdString(), want[i]);
}

// Eight threads load the same five paths twenty times each, and every result must match the first
// one for its path, down to the description pointer.
TEST_F(SceneRegistryTest, DescriptionsParseOnWorkerThreadsAndAreCached) {
    const QStringList paths = {"Test/Widget", "Test/Derived", "Test/Lock", "Test/BadJson", "Test/NoSuchScene"};
    // Starts from an empty cache so that the first parses happen while the threads compete.
    SceneRegistry::clear_cache();
    // Sized before the threads start: each thread appends only to its own inner vector, so the
    // test needs no lock, and the outer vector must not grow meanwhile.
    std::vector<std::vector<SceneRegistry::DescriptionResult>> seen(8);
    {
        // The jthreads join when this block ends, so the results are read only after the last
        // write.
        std::vector<std::jthread> workers;
        for (auto& out : seen)
            workers.emplace_back([&paths, &out] {
                for (int round = 0; round < 20; ++round)
                    for (const QString& p : paths) out.push_back(SceneRegistry::load_description(p));
            });
    }
    for (const auto& out : seen) {
        ASSERT_EQ(out.size(), size_t(20 * paths.size()));
        for (size_t i = 0; i < out.size(); ++i) {
            // Results come in rounds of five, so i % 5 gives the path: result 7 is the second
            // round's Test/Lock and is compared with entry 2 of the first thread.
            const auto& first = seen[0][i % size_t(paths.size())];
            EXPECT_EQ(out[i].description, first.description) << "one parse, shared";
            EXPECT_EQ(out[i].error, first.error);
        }
    }
    EXPECT_NE(seen[0][0].description, nullptr);
    EXPECT_EQ(seen[0][0].description->children.size(), 3u);
    // Index 3 is Test/BadJson and index 4 is Test/NoSuchScene; reordering the paths shifts these
    // checks.
    EXPECT_FALSE(seen[0][3].error.isEmpty());
    EXPECT_EQ(seen[0][4].description, nullptr);
    EXPECT_TRUE(seen[0][4].error.isEmpty());  // no file is not a fault: the class may stand alone
    // Reading a file prints its own line from the worker only when it fails; none did here.
    EXPECT_TRUE(errors().isEmpty());
}

// A refused text gives null and a message. The scene name passed in matters too: "extends": "Self"
// is refused because the scene being parsed is itself called Self.
TEST_F(SceneRegistryTest, ParserRefusesMalformedShapes) {
    const char* cases[] = {
        "",
        "nul",
        "{\"children\": [{\"type\": \"Widget\"}]}",
        "{\"children\": [{\"name\": \"A\"}, {\"name\": \"A\"}]}",
        "{\"children\": [{\"name\": \"a/b\"}]}",
        "{\"children\": [{\"name\": \"..\"}]}",
        "{\"children\": [{\"name\": \"A\", \"type\": \"X\", \"scene\": \"Y\"}]}",
        "{\"children\": [{\"name\": \"A\", \"colour\": 1}]}",
        "{\"children\": [7]}",
        "{\"properties\": [1]}",
        "{\"groups\": \"Card\"}",
        "{\"groups\": [\"\"]}",
        "{\"extends\": 3}",
        "{\"extends\": \"Self\"}",
        "{\"propertiez\": {}}",
    };
    for (const char* c : cases) {
        QString error;
        EXPECT_EQ(SceneDescription::parse("Self", QByteArray(c), &error), nullptr) << c;
        EXPECT_FALSE(error.isEmpty()) << c;
    }
    // Every bracket opened here is closed again, so the text is valid JSON and only its depth,
    // past MAX_DEPTH, can be the reason to refuse it.
    QString deep = "{\"children\": [";
    for (int i = 0; i < SceneDescription::MAX_DEPTH + 2; ++i) deep += "{\"name\": \"n\", \"children\": [";
    for (int i = 0; i < SceneDescription::MAX_DEPTH + 2; ++i) deep += "]}";
    deep += "]}";
    QString error;
    EXPECT_EQ(SceneDescription::parse("Deep", deep.toUtf8(), &error), nullptr);
    EXPECT_TRUE(error.contains("deeper")) << error.toStdString();
}

TEST_F(SceneRegistryTest, RegisteredPathsAndClassesAreCounted) {
    const QStringList paths = SceneRegistry::registered_paths();
    // Checks that the paths are contained rather than equal to the whole list, which leaves room
    // for scenes registered elsewhere in the executable.
    for (const char* p : {"Test/Widget", "Test/Chest", "Test/Plain"}) EXPECT_TRUE(paths.contains(p)) << p;
    EXPECT_EQ(SceneRegistry::class_of_path("Test/Plain"), &Widget::staticMetaObject);
    // A class is found by its short name as well as by its qualified one, as the next line shows.
    // Stranger has a meta-object too but was not registered, so it gives null.
    EXPECT_EQ(SceneRegistry::find_class("Widget"), &Widget::staticMetaObject);
    EXPECT_EQ(SceneRegistry::find_class("engine::CanvasItem"), &engine::CanvasItem::staticMetaObject);
    EXPECT_EQ(SceneRegistry::find_class("Stranger"), nullptr);
    EXPECT_TRUE(SceneRegistry::registration_problems().isEmpty())
        << SceneRegistry::registration_problems().join('\n').toStdString();
}

}  // namespace
