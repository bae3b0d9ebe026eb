// One offscreen application per test process, so fonts and text metrics are the real ones.
#include <gtest/gtest.h>

#include <QApplication>

#include "engine/Log.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                   : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    engine::Log::capture_qt_messages();
    return RUN_ALL_TESTS();
}
