#pragma once

// A test of the console's windows runs with the console's letters, style and language,
// offscreen on the smallest screen the console is made for (1024 × 768): what fits on a
// screen, and so what a layout test sees, depends on them.
#include "consoleappearance.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

namespace ConsoleTest {
// Points the offscreen platform at a 1024 × 768 screen described in folder.
inline void useSmallestScreen(const QTemporaryDir& folder)
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    QFile screens(folder.filePath(QStringLiteral("screens.json")));
    if (!screens.open(QIODevice::WriteOnly))
        return;
    screens.write(R"({"screens": [{"name": "1024x768", "x": 0, "y": 0, "width": 1024, "height": 768,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
}
} // namespace ConsoleTest

#define CONSOLE_TEST_MAIN(TestObject)                                                                                  \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        QTemporaryDir screenFolder;                                                                                    \
        ConsoleTest::useSmallestScreen(screenFolder);                                                                  \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        Console::ConsoleAppearance::apply(app);                                                                        \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
