#pragma once

// A test of the console's windows runs with the console's letters, style and language,
// offscreen on the smallest screen the console is made for (1024 × 768): what fits on a
// screen, and so what a layout test sees, depends on them.
#include "consoleappearance.h"
#include "offscreenscreens.h"

#include <QApplication>
#include <QtTest>

#define CONSOLE_TEST_MAIN(TestObject)                                                                                  \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        QTemporaryDir screenFolder;                                                                                    \
        if (!OffscreenScreens::use(screenFolder, {QSize(1024, 768)}))                                                  \
            return 1;                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        Console::ConsoleAppearance::apply(app);                                                                        \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
