#include "chinesefont.h"

#include "chinesefaces.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace ChineseFont {

void applyToApplication(int pointSize)
{
    QFont font = QApplication::font();
    // The first installed one is taken; the machine's default face is the last resort.
    font.setFamilies(ChineseFaces::families() << font.family());
    font.setPointSize(pointSize);
    QApplication::setFont(font);
}

} // namespace ChineseFont
