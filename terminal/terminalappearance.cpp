#include "terminalappearance.h"

#include "chinesefont.h"
#include "flatbarstyle.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace Terminal {

void TerminalAppearance::apply(QTranslator& translator)
{
    if (translator.load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
    QApplication::setStyle(new FlatBarStyle);
    ChineseFont::applyToApplication(12);
    // Every window of the terminal shows it; read once, not by each window made.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/res/zevanoexamclient.png")));
}

} // namespace Terminal
