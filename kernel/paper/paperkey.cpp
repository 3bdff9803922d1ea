/*
 * Drops blank options, where white space alone counts as blank, and renames key letters to match.
 * paperKey first maps each bank position to its paper letter, then rewrites the key through that
 * map.
 */
#include "paperkey.h"

namespace {

bool filled(const QString& option)
{
    return !option.trimmed().isEmpty();
}

} // namespace

QStringList PaperKey::paperOptions(const QStringList& bankOptions)
{
    QStringList kept;
    for (const QString& option : bankOptions) {
        if (filled(option))
            kept << option;
    }
    return kept;
}

QString PaperKey::paperKey(const QString& bankKey, const QStringList& bankOptions)
{
    // renamed[i]: the paper's letter of the bank's option i, or a space for a gap.
    QString renamed;
    for (const QString& option : bankOptions) {
        // Letters handed out so far are the positions minus the gaps: options x, empty, y give the
        // map "A B".
        const int kept = static_cast<int>(renamed.size()) - static_cast<int>(renamed.count(QLatin1Char(' ')));
        renamed.append(filled(option) ? QChar(u'A' + kept) : QLatin1Char(' '));
    }
    QString key;
    for (const QChar c : bankKey) {
        const int index = c.unicode() - u'A';
        // Characters outside A up to the option count pass through, and letters of gaps are
        // dropped; with that map, key "C" becomes "B".
        if (index < 0 || index >= renamed.size())
            key.append(c);
        else if (renamed.at(index) != QLatin1Char(' '))
            key.append(renamed.at(index));
    }
    return key;
}
