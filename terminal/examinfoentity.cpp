/*
 * Builds ExamInfoEntity values, either from one row of the exam list or for a practice run over a
 * bank, and answers questions about the exam's option text through KitSet. Rows are read by fixed
 * column index, and missing cells read as empty text. A short row therefore yields defaults rather
 * than failing. The option accessors parse the option text again on every call.
 */
#include "examinfoentity.h"

#include "kitset.h"

#include <QStandardItem>

namespace Terminal {

namespace {

QString textAt(const QList<QStandardItem*>& row, int column)
{
    // A column past the row's end, or a null item, gives empty text, which toInt then turns into
    // 0.
    return column < row.size() && row.at(column) ? row.at(column)->text() : QString();
}

// Texts that are no number count as 0.
int toInt(const QString& text)
{
    // A failed conversion returns 0, for example for "" or "abc".
    return text.toInt(nullptr, 10);
}

} // namespace

ExamInfoEntity ExamInfoEntity::fromExamRow(const QList<QStandardItem*>& row, const QString& examneeId,
                                           const QString& examneeName)
{
    ExamInfoEntity info;
    info.examId = textAt(row, 0);
    info.examName = textAt(row, 1);
    info.modeId = textAt(row, 2);
    info.storeId = textAt(row, 3);
    info.startDate = textAt(row, 4);
    info.endDate = textAt(row, 5);
    info.timeSpan = toInt(textAt(row, 6));
    info.totalScore = textAt(row, 7).toDouble();
    info.trainMode = textAt(row, 8);
    info.paperGiveType = textAt(row, 9);
    info.option = textAt(row, 10);
    info.notice = textAt(row, 11);
    info.onlineState = textAt(row, 12);
    info.retryTimes = toInt(textAt(row, 13));
    info.listedAt = textAt(row, 14);
    // A negative value is clamped, so -5 becomes 0 and allowedMinutes never falls below timeSpan.
    info.extraMinutes = qMax(0, toInt(textAt(row, 15)));
    info.examneeId = examneeId;
    info.examneeName = examneeName;
    return info;
}

ExamInfoEntity ExamInfoEntity::practice(const QString& storeId, const QString& storeName, const QString& examneeId,
                                        const QString& examneeName, int minutes)
{
    ExamInfoEntity info;
    // The exam and mode ids are both the store id. startDate, endDate, onlineState and listedAt
    // stay empty, so isRunning is false and a new paper is always made.
    info.examId = storeId;
    info.examName = storeName + QStringLiteral("练习");
    info.modeId = storeId;
    info.storeId = storeId;
    info.examneeId = examneeId;
    info.examneeName = examneeName;
    info.trainMode = QStringLiteral("1");
    info.timeSpan = minutes;
    // In the header's field order: the score and the paper are shown, the options are not
    // shuffled, and field 5 gives 0 minimum minutes.
    info.option = QStringLiteral("1|1|0|0|0|0");
    return info;
}

bool ExamInfoEntity::isRunning() const
{
    return onlineState == QLatin1String("1");
}

bool ExamInfoEntity::showsScore() const
{
    return KitSet::getMidStr(option, 0) == QLatin1String("1");
}

bool ExamInfoEntity::showsPaper() const
{
    return KitSet::getPosition(option, 1);
}

bool ExamInfoEntity::shufflesOptions() const
{
    return KitSet::getPosition(option, 2);
}

int ExamInfoEntity::allowedMinutes() const
{
    // For example, a time span of 90 with 15 extra minutes gives 105.
    return timeSpan + extraMinutes;
}

int ExamInfoEntity::minimumMinutes() const
{
    return toInt(KitSet::getMidStr(option, 5));
}

bool ExamInfoEntity::handInAllowed(int usedSeconds) const
{
    // For example, a minimum of 30 minutes allows the hand-in from 1800 used seconds on.
    return usedSeconds >= minimumMinutes() * 60;
}

} // namespace Terminal
