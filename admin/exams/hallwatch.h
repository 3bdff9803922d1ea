#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

namespace Console {

// The service's clock texts ("yyyy-MM-dd HH:mm:ss", its local time) as seconds since the
// epoch, each distinct text read once: a refresh reads three for each of thousands of
// rows, mostly the same few seconds, and reading a local time asks the C library for the
// zone's offset.
class HallStamps
{
public:
    // -1 when text is no stamp.
    qint64 seconds(const QString& text);

private:
    QHash<QString, qint64> m_read;
};

// One examinee's row of the exam-hall monitor, read from a row of ExamRoster::hallQuery:
// the state, the time used and left (with the extra minutes), how long ago the terminal
// last saved the paper and how many questions were answered then. The last save is the
// save time the terminal records (by the service's clock); for a row without it, the
// save status ("HH:mm:ss保存", taken as the latest such time not after the service's
// clock); before the first save of the attempt, its start.
struct HallSeat
{
    enum class State { NotStarted, InExam, HandedIn, Abnormal };
    // Quiet: nothing to see. Late: in the exam without a save for 2 minutes. Lost: for 5
    // minutes, or in an unknown state.
    enum class Alert { Quiet, Late, Lost };

    static constexpr int kLateSeconds = 2 * 60;
    static constexpr int kLostSeconds = 5 * 60;

    QString examneeId;
    QString name;
    QString clientIp;
    QString loginTime;
    State state = State::NotStarted;
    Alert alert = Alert::Quiet;
    int usedSeconds = 0;
    int leftSeconds = 0;
    int extraMinutes = 0;
    // Seconds since the last save, -1 when not in the exam.
    int saveAgeSeconds = -1;
    // Questions answered at the last save and on the paper; -1 when unknown.
    int answeredCount = -1;
    int questionCount = -1;

    // The fields fromRow reads, in the order it takes them.
    static QStringList fields();
    // row: the texts of fields(), as KitSet::replyTexts reads them, with the service's
    // clock; stamps: the reader of the refresh's rows.
    static HallSeat fromRow(const QStringList& row, HallStamps& stamps);

    // "answered/questions", or the answered count alone when the paper's is unknown;
    // empty before the attempt's first save.
    QString answeredText() const;

    // 未开始, 考试中, 已交卷, 异常.
    static QString stateName(State state);
    // Amber and red; invalid for a quiet row.
    static QColor alertColor(Alert alert);
    // "hh:mm:ss"; negative spans count as 0.
    static QString clock(int seconds);
};

} // namespace Console
