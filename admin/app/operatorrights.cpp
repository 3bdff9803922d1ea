/*
 * Turns a stored role and rights text into a bit set with one bit per Right, and builds the full
 * rights text that the store matches against.
 */
#include "operatorrights.h"

#include <QStringList>

namespace Console {

const QString OperatorRights::administratorRole = QStringLiteral("9");

OperatorRights OperatorRights::all()
{
    OperatorRights rights;
    rights.m_flags = allFlags;
    return rights;
}

OperatorRights OperatorRights::fromStored(const QString& roleId, const QString& auth)
{
    if (roleId == administratorRole)
        return all();
    OperatorRights rights;
    const QStringList flags = auth.split(QLatin1Char('|'));
    // Flags beyond RightCount are ignored. "1|0|1" grants Examinees and Templates only.
    for (int i = 0; i < RightCount && i < flags.size(); ++i) {
        if (flags.at(i) == QLatin1String("1"))
            rights.m_flags |= 1u << i;
    }
    return rights;
}

QString OperatorRights::fullText()
{
    QStringList flags;
    for (int i = 0; i < RightCount; ++i)
        flags.append(QStringLiteral("1"));
    return flags.join(QLatin1Char('|'));
}

} // namespace Console
