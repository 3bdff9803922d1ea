#include "terminalappearance.h"

#include "chinesefont.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Terminal {

void TerminalAppearance::apply(QTranslator& translator)
{
    if (translator.load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
    ChineseFont::applyToApplication(12);
}

} // namespace Terminal
