// Renders a scene offscreen to a PNG: `screenshot [--scene PATH] [--frames N] [--size WxH] OUT.png`.
// Without --scene (or with --scene demo) it shows the engine's demo scene; other paths are built by
// the scene registry.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

#include "engine/Canvas.h"
#include "engine/CanvasItem.h"
#include "engine/DemoScene.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneRegistry.h"
#include "engine/SceneTree.h"
#include "engine/Screenshot.h"

namespace {

// Builds the scene named by a resource path: "demo" is the engine's demo scene, anything else is
// built by the scene registry when it knows the path (registered in code or described in a file).
engine::Node* build_scene(const QString& path, engine::Node* parent) {
    if (path.isEmpty() || path == QLatin1String("demo")) return engine::DemoScene::build(parent);
    const bool known = engine::SceneRegistry::registered_paths().contains(path) ||
                       QFileInfo::exists(engine::SceneRegistry::description_file(path));
    if (!known) {
        engine::Log::error(
            QStringLiteral("Unknown scene '%1': no class registers it and it has no description").arg(path));
        return nullptr;
    }
    engine::Node* scene = engine::SceneRegistry::instance(path);  // logs its own fault
    if (scene) parent->add_child(scene);
    return scene;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    engine::Log::capture_qt_messages();
    QCommandLineParser args;
    args.addHelpOption();
    args.addPositionalArgument(QStringLiteral("out"), QStringLiteral("The PNG to write."));
    args.addOption(
        {QStringLiteral("scene"), QStringLiteral("Resource path of the scene."), QStringLiteral("path")});
    args.addOption({QStringLiteral("frames"), QStringLiteral("Frames to run first (60 a second)."),
                    QStringLiteral("n"), QStringLiteral("30")});
    args.addOption({QStringLiteral("size"), QStringLiteral("Picture size."), QStringLiteral("WxH"),
                    QStringLiteral("1920x1080")});
    args.process(app);
    if (args.positionalArguments().size() != 1) args.showHelp(2);

    engine::Random::rules().seed(1);
    engine::Random::cosmetic().seed(2);
    engine::SceneTree tree;
    engine::Canvas canvas(&tree);
    if (!build_scene(args.value(QStringLiteral("scene")), tree.root())) return 1;
    const int frames = std::max(0, args.value(QStringLiteral("frames")).toInt());
    for (int i = 0; i < frames; ++i) tree.step_frame();
    const QStringList wh = args.value(QStringLiteral("size")).split(QLatin1Char('x'));
    QSize size(engine::Canvas::WIDTH, engine::Canvas::HEIGHT);
    if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0) size = QSize(wh[0].toInt(), wh[1].toInt());
    const bool ok =
        engine::Screenshot::save(engine::Screenshot::of_canvas(canvas, size), args.positionalArguments()[0]);
    return ok ? 0 : 1;
}
