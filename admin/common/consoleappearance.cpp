#include "consoleappearance.h"

#include "chinesefont.h"
#include "flatbarstyle.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Console {

void ConsoleAppearance::apply(QApplication& app)
{
    // Dates, numbers and the calendar in Chinese, whatever the machine's own locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qt_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    QApplication::setStyle(new FlatBarStyle);
    ChineseFont::applyToApplication(11);
}

} // namespace Console
