/*
 * Loads the step from a textsize.ini beside the working copy, but only when the stored stamp
 * matches this attempt's, clamped to 0..kLargestStep; every change writes the stamp and the step
 * back.
 */
#include "papertextsize.h"

#include <QFileInfo>
#include <QSettings>

namespace Terminal {

namespace {

const QString kStampKey = QStringLiteral("stamp");
const QString kStepKey = QStringLiteral("textStep");

} // namespace

PaperTextSize::PaperTextSize(const QString& workingCopy, const QString& stamp)
    : m_file(QFileInfo(workingCopy).absolutePath() + QStringLiteral("/textsize.ini"))
    , m_stamp(stamp)
{
    const QSettings settings(m_file, QSettings::IniFormat);
    if (settings.value(kStampKey).toString() == m_stamp)
        m_step = qBound(0, settings.value(kStepKey).toInt(), kLargestStep);
}

bool PaperTextSize::grow()
{
    if (!canGrow())
        return false;
    ++m_step;
    store();
    return true;
}

bool PaperTextSize::shrink()
{
    if (!canShrink())
        return false;
    --m_step;
    store();
    return true;
}

void PaperTextSize::store() const
{
    // A default-constructed object has no file, so its size changes live in memory only.
    if (m_file.isEmpty())
        return;
    QSettings settings(m_file, QSettings::IniFormat);
    settings.setValue(kStampKey, m_stamp);
    settings.setValue(kStepKey, m_step);
}

} // namespace Terminal
