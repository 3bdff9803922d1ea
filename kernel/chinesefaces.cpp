/*
 * Lists the Chinese font families in preference order and joins them into one quoted style-sheet
 * font-family value ending in sans-serif.
 */
#include "chinesefaces.h"

namespace ChineseFaces {

QStringList families()
{
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
            QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Microsoft YaHei")};
}

QString cssFamilies()
{
    return QLatin1Char('\'') + families().join(QLatin1String("','")) + QLatin1String("',sans-serif");
}

} // namespace ChineseFaces
