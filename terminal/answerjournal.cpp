/*
 * Keeps a JSON copy of the running attempt's answers on the local disk. open() fixes the attempt
 * and deletes a journal left by a different paper stamp. Each answersChanged arms a single-shot
 * timer, and write() then pulls the answers through the callback and replaces the file whole.
 * flush() forces a pending write, and remove() deletes the file and disables further writes. The
 * static replay() copies a journal into a working copy when the stamp matches, the journal is
 * newer than the copy's savedat mark and the item count matches; markSaved() sets that mark.
 */
#include "answerjournal.h"

#include "paperdoc.h"
#include "terminallog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace Terminal {

namespace {

// Root attribute of the working copy: when it was last saved, in the terminal's clock
// (the journal is local to one terminal, so both times come from the same clock).
const QString kSavedAt = QStringLiteral("savedat");

QDateTime savedAt(const QDomDocument& paper)
{
    // A missing or unparsable attribute yields an invalid QDateTime, which replay treats as a copy
    // that was never saved.
    return QDateTime::fromString(paper.documentElement().attribute(kSavedAt), Qt::ISODateWithMs);
}

} // namespace

AnswerJournal::AnswerJournal(std::function<QStringList()> answers, QObject* parent)
    : QObject(parent)
    , m_answers(std::move(answers))
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(WriteDelayMs);
    // write() stops the timer itself, so a direct call through flush also cancels the pending
    // timeout.
    connect(&m_delay, &QTimer::timeout, this, &AnswerJournal::write);
}

void AnswerJournal::open(const QString& examId, const QString& examneeId, const QString& stamp)
{
    m_examId = examId;
    m_examneeId = examneeId;
    m_stamp = stamp;
    const Entry stored = read(examId, examneeId);
    // A missing or unreadable journal gives an empty examId and nothing is deleted. A journal with
    // the same stamp is kept so that replay can still use it.
    if (!stored.examId.isEmpty() && stored.stamp != stamp)
        QFile::remove(path(examId, examneeId));
}

// Both ids are hex-encoded UTF-8, for example exam "A1" and examinee "7" give
// ./journal/4131-37.json, relative to the current working directory.
QString AnswerJournal::path(const QString& examId, const QString& examneeId)
{
    // Ids typed by people never become path parts as they are.
    return QStringLiteral("./journal/%1-%2.json")
        .arg(QString::fromLatin1(examId.toUtf8().toHex()), QString::fromLatin1(examneeId.toUtf8().toHex()));
}

AnswerJournal::Entry AnswerJournal::read(const QString& examId, const QString& examneeId)
{
    Entry entry;
    QFile file(path(examId, examneeId));
    // No file means no entry, so the empty examId tells callers there is no journal.
    if (!file.open(QIODevice::ReadOnly))
        return entry;
    // Malformed JSON parses to an empty object, and the id check below rejects it for any
    // non-empty ids.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    // A journal names its attempt; one of another exam or examinee is not this one's.
    if (object.value(QStringLiteral("examId")).toString() != examId
        || object.value(QStringLiteral("examneeId")).toString() != examneeId)
        return entry;
    entry.examId = examId;
    entry.examneeId = examneeId;
    entry.stamp = object.value(QStringLiteral("stamp")).toString();
    entry.savedAt = QDateTime::fromString(object.value(QStringLiteral("savedAt")).toString(), Qt::ISODateWithMs);
    // Elements that are not strings become empty strings, so positions stay aligned with the
    // paper's items.
    for (const QJsonValue& answer : object.value(QStringLiteral("answers")).toArray())
        entry.answers.append(answer.toString());
    return entry;
}

bool AnswerJournal::replay(QDomDocument& workingCopy, const QString& examId, const QString& examneeId)
{
    const Entry entry = read(examId, examneeId);
    const QDomElement root = workingCopy.documentElement();
    // The journal must exist, carry the working copy's stamp and have a readable save time.
    if (entry.examId.isEmpty() || entry.stamp != root.attribute(PaperDoc::kStamp) || !entry.savedAt.isValid())
        return false;
    const QDateTime copySaved = savedAt(workingCopy);
    // When the times are equal the working copy wins, so a journal written at the same moment as
    // the save is not replayed.
    if (copySaved.isValid() && copySaved >= entry.savedAt)
        return false;
    QList<QDomElement> items;
    for (QDomElement item = root.firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
        items.append(item);
    // A different count means a different item layout; the journal is refused rather than having
    // its answers land on the wrong items.
    if (items.size() != entry.answers.size())
        return false;
    for (int i = 0; i < items.size(); ++i)
        items[i].setAttribute(PaperDoc::kAnswer, entry.answers.at(i));
    return true;
}

void AnswerJournal::markSaved(QDomDocument& workingCopy, const QDateTime& when)
{
    workingCopy.documentElement().setAttribute(kSavedAt, when.toString(Qt::ISODateWithMs));
}

void AnswerJournal::answersChanged()
{
    // An already running timer is not restarted, so steady typing writes about every 300 ms
    // instead of being postponed indefinitely. Nothing is armed before open() or after remove().
    if (!m_examId.isEmpty() && !m_delay.isActive())
        m_delay.start();
}

void AnswerJournal::flush()
{
    // With no pending change there is nothing new to write, so the disk is left alone.
    if (m_delay.isActive())
        write();
}

void AnswerJournal::remove()
{
    m_delay.stop();
    if (!m_examId.isEmpty())
        QFile::remove(path(m_examId, m_examneeId));
    // An empty examId turns later answersChanged and write calls into no-ops until the next
    // open().
    m_examId.clear();
}

void AnswerJournal::write()
{
    m_delay.stop();
    if (m_examId.isEmpty())
        return;
    const QString target = path(m_examId, m_examneeId);
    QJsonObject object;
    object.insert(QStringLiteral("examId"), m_examId);
    object.insert(QStringLiteral("examneeId"), m_examneeId);
    object.insert(QStringLiteral("stamp"), m_stamp);
    // Uses the terminal's local clock, the same clock markSaved is given for the working copy.
    object.insert(QStringLiteral("savedAt"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    object.insert(QStringLiteral("answers"), QJsonArray::fromStringList(m_answers()));
    // Creates the journal folder on first use.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile file(target);
    // QSaveFile replaces the target only on a successful commit, so a failed write leaves the
    // previous journal intact and is only logged.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(object).toJson(QJsonDocument::Compact)) < 0
        || !file.commit())
        qCWarning(lcTerminal) << "answer journal not written:" << target;
}

} // namespace Terminal
