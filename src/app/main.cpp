// Builds the engine, opens the window and runs the game's frame loop.
#include <QApplication>
#include <QScreen>

#include "core/Global.h"
#include "core/Version.h"
#include "engine/AudioServer.h"
#include "engine/Canvas.h"
#include "engine/DemoScene.h"
#include "engine/GameView.h"
#include "engine/InputDispatcher.h"
#include "engine/Log.h"
#include "engine/MouseCursors.h"
#include "engine/Picture.h"
#include "engine/Random.h"
#include "engine/SceneTree.h"
#include "engine/ViewInput.h"

namespace {

// The cursor art at file size; the cursors scale it to the window themselves.
QImage cursor_image(const QString& name) {
    const auto picture = engine::Picture::load(QStringLiteral("assets/art/ui/cursors/") + name);
    return picture->is_null() ? QImage() : picture->image(1.0);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Gloamhold"));
    QApplication::setOrganizationName(QStringLiteral("Gloamhold"));
    engine::Log::capture_qt_messages();
    engine::Random::rules().randomize();
    engine::Random::cosmetic().randomize();
    engine::AudioServer::get().use_device_backend();

    const bool demo = QCoreApplication::arguments().contains(QStringLiteral("--demo"));
    int code = 0;
    {
        engine::SceneTree tree(engine::SceneTree::ClockMode::Real);
        // The canvas owns the scene and must outlive the view.
        engine::Canvas canvas(&tree);
        engine::InputDispatcher input(&tree);
        if (demo) engine::DemoScene::build(tree.root());
        engine::GameView view(&tree, canvas.scene());
        view.setWindowTitle(
            QStringLiteral("%1 v%2").arg(QLatin1String(core::GAME_TITLE), QLatin1String(core::VERSION)));
        // Feeds the window's events to the dispatcher and keeps the cursors at the window's scale.
        engine::ViewInput view_input(&view, &input);
        engine::MouseCursors demo_cursors;
        if (demo) {
            demo_cursors.set_images(cursor_image(QStringLiteral("gauntlet01.svg")),
                                    cursor_image(QStringLiteral("gauntlet02.svg")),
                                    cursor_image(QStringLiteral("sword01.svg")));
            view_input.set_cursors(&demo_cursors);
        }
        // Open at the design size, or the largest 16:9 size the screen holds.
        QSize size(engine::GameView::DESIGN_WIDTH, engine::GameView::DESIGN_HEIGHT);
        if (QScreen* screen = view.screen())
            size = size.scaled(screen->availableSize() * 0.9, Qt::KeepAspectRatio);
        view.resize(size);
        view.show();
        // The game itself: the global object starts the program and owns the cursors.
        if (!demo) view_input.set_cursors(&core::Global::install(tree.root(), &view, &input)->cursors());
        tree.start_real_time();
        code = QApplication::exec();
        tree.stop_real_time();
    }
    // The tree, its coroutines and the window are gone; the sound device goes before Qt does.
    engine::AudioServer::get().use_null_backend();
    return code;
}
