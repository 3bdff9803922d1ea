#include "chinesefont.h"

#include <QApplication>
#include <QFont>
#include <QStringList>

namespace ChineseFont {

void applyToApplication(int pointSize)
{
    QFont font = QApplication::font();
    // The first installed one is taken; the machine's default face is the last resort.
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                      QStringLiteral("WenQuanYi Micro Hei"), font.family()});
    font.setPointSize(pointSize);
    QApplication::setFont(font);
}

} // namespace ChineseFont
