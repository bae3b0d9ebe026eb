// Builds the engine, opens the window and runs the game's frame loop.
#include <QApplication>
#include <QScreen>

#include "core/Global.h"
#include "core/Version.h"
#include "engine/Canvas.h"
#include "engine/DemoScene.h"
#include "engine/GameView.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneTree.h"

int main(int argc, char** argv) {
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gloamhold"));
    QApplication::setOrganizationName(QStringLiteral("Gloamhold"));
    engine::Log::capture_qt_messages();
    engine::Random::rules().randomize();
    engine::Random::cosmetic().randomize();

    engine::SceneTree tree(engine::SceneTree::ClockMode::Real);
    // The canvas owns the scene and must outlive the view.
    engine::Canvas canvas(&tree);
    if (QCoreApplication::arguments().contains(QStringLiteral("--demo")))
        engine::DemoScene::build(tree.root());
    engine::GameView view(&tree, canvas.scene());
    view.setWindowTitle(
        QStringLiteral("%1 v%2").arg(QLatin1String(core::GAME_TITLE), QLatin1String(core::VERSION)));
    // Open at the design size, or the largest 16:9 size the screen holds.
    QSize size(engine::GameView::DESIGN_WIDTH, engine::GameView::DESIGN_HEIGHT);
    if (QScreen* screen = view.screen())
        size = size.scaled(screen->availableSize() * 0.9, Qt::KeepAspectRatio);
    view.resize(size);
    view.show();
    if (!QCoreApplication::arguments().contains(QStringLiteral("--demo")))
        core::Global::install(tree.root(), &view);
    tree.start_real_time();
    return QApplication::exec();
}
