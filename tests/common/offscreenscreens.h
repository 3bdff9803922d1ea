#pragma once

// Screens for the offscreen platform, of the sizes a layout test needs: what fits on a
// screen depends on it. Called before the application is made.
#include <QFile>
#include <QList>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace OffscreenScreens {
// Points the offscreen platform at screens of these sizes, side by side from the first,
// described in folder; false when the description could not be written.
inline bool use(const QTemporaryDir& folder, const QList<QSize>& sizes)
{
    QStringList screens;
    int x = 0;
    for (const QSize& size : sizes) {
        screens << QStringLiteral(R"({"name": "%1x%2", "x": %3, "y": 0, "width": %1, "height": %2,
            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(x);
        x += size.width();
    }
    QFile config(folder.filePath(QStringLiteral("screens.json")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(QStringLiteral(R"({"screens": [%1]})").arg(screens.join(QLatin1Char(','))).toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    return true;
}
} // namespace OffscreenScreens
