#pragma once

#include <QDateTime>
#include <QDomDocument>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace Terminal {

// The answers of a running attempt, kept in the terminal's working folder as well, so
// that answers given while the service is away survive a crash of the terminal. Written
// whole (never half a file) shortly after every change; replayed when the same attempt
// (exam, examinee and the paper's stamp) is continued, if it is newer than the working
// copy the service holds; the next save sends the replayed answers; removed once the
// paper is handed in.
class AnswerJournal : public QObject
{
    Q_OBJECT
public:
    // Every change is on the disk well within a second.
    static constexpr int WriteDelayMs = 300;

    struct Entry
    {
        QString examId;
        QString examneeId;
        QString stamp;
        QDateTime savedAt;
        QStringList answers;  // one per item of the paper, in paper order
    };

    // answers gives the paper's current answers when a write is due.
    explicit AnswerJournal(std::function<QStringList()> answers, QObject* parent = nullptr);

    // Journals that attempt from now on; a journal left of another attempt is dropped.
    void open(const QString& examId, const QString& examneeId, const QString& stamp);

    static QString path(const QString& examId, const QString& examneeId);
    // The stored journal; an empty examId when there is none or it cannot be read.
    static Entry read(const QString& examId, const QString& examneeId);
    // Puts the journal's answers into the attempt's working copy when the journal belongs
    // to that paper and was written after the copy was saved. True when it did.
    static bool replay(QDomDocument& workingCopy, const QString& examId, const QString& examneeId);
    // The save time a working copy carries, compared with the journal's when replaying.
    static void markSaved(QDomDocument& workingCopy, const QDateTime& when);

public slots:
    void answersChanged();
    // Writes a pending change now.
    void flush();
    // The attempt is handed in: the journal goes, and nothing more is written.
    void remove();

private:
    void write();

    std::function<QStringList()> m_answers;
    QTimer m_delay;
    QString m_examId;
    QString m_examneeId;
    QString m_stamp;
};

} // namespace Terminal
