#include "terminalappearance.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

namespace Terminal {

void TerminalAppearance::apply(QTranslator& translator)
{
    if (translator.load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
    QFont font = QApplication::font();
    font.setPointSize(12);
    QApplication::setFont(font);
}

} // namespace Terminal
