#pragma once

// A test of the terminal's windows runs with the terminal's letters, style and Qt's texts
// in Chinese: what fits on a screen, and so what a layout test sees, depends on them.
#include "terminalappearance.h"

#include <QApplication>
#include <QTranslator>
#include <QtTest>

#define TERMINAL_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        QTranslator translator;                                                                                        \
        Terminal::TerminalAppearance::apply(translator);                                                               \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
