#pragma once

// A test of the console's windows runs with the console's letters, style and language:
// what fits on a screen, and so what a layout test sees, depends on them.
#include "consoleappearance.h"

#include <QApplication>
#include <QtTest>

#define CONSOLE_TEST_MAIN(TestObject)                                                                                  \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        Console::ConsoleAppearance::apply(app);                                                                        \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
