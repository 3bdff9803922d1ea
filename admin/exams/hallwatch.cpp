#include "hallwatch.h"

#include "common.h"

#include <QDateTime>
#include <QTime>

namespace Console {

namespace {

// The row's fields in the order of HallSeat::fields().
enum Field {
    ExamineeId,
    Name,
    OnlineState,
    ClientIp,
    LoginTime,
    UsedTime,
    ExtraMinutes,
    SaveStatus,
    LastSaveTime,
    AnsweredCount,
    TimeSpan,
    Now,
    QuestionCount
};

// -1 for null and for what is no count.
int countOrUnknown(const QString& text)
{
    bool ok = false;
    const int count = text.toInt(&ok);
    return ok && count >= 0 ? count : -1;
}

// The latest moment at or before now (seconds since the epoch) whose time of day the
// save status names, in seconds since the epoch; -1 when there is none. Most rows have
// no such status: the clock is only turned into a local time for those that do.
qint64 lastSave(const QString& status, qint64 now)
{
    const QTime time = QTime::fromString(status.left(8), QStringLiteral("HH:mm:ss"));
    if (!time.isValid() || now < 0)
        return -1;
    const QDateTime nowAt = QDateTime::fromSecsSinceEpoch(now);
    QDateTime at(nowAt.date(), time);
    return (at > nowAt ? at.addDays(-1) : at).toSecsSinceEpoch();
}

// Writes the decimal digits of value (not negative) ending before end, at least
// minDigits of them; returns where they start.
char* digitsBefore(char* end, int value, int minDigits)
{
    char* p = end;
    do {
        *--p = char('0' + value % 10);
        value /= 10;
    } while (value > 0 || end - p < minDigits);
    return p;
}

} // namespace

qint64 HallStamps::seconds(const QString& text)
{
    const auto known = m_read.constFind(text);
    if (known != m_read.constEnd())
        return *known;
    const QDateTime stamp = Common::readStamp(text);
    const qint64 seconds = stamp.isValid() ? stamp.toSecsSinceEpoch() : -1;
    m_read.insert(text, seconds);
    return seconds;
}

QStringList HallSeat::fields()
{
    return {QStringLiteral("examneeId"),     QStringLiteral("name"),       QStringLiteral("onlineState"),
            QStringLiteral("clientIp"),      QStringLiteral("loginTime"),  QStringLiteral("usedTime"),
            QStringLiteral("extraMinutes"),  QStringLiteral("saveStatus"), QStringLiteral("lastSaveTime"),
            QStringLiteral("answeredCount"), QStringLiteral("timeSpan"),   QStringLiteral("now"),
            QStringLiteral("questionCount")};
}

HallSeat HallSeat::fromRow(const QStringList& row, HallStamps& stamps)
{
    HallSeat seat;
    seat.examneeId = row.value(ExamineeId);
    seat.name = row.value(Name);
    seat.clientIp = row.value(ClientIp);
    seat.loginTime = row.value(LoginTime);
    seat.extraMinutes = qMax(0, row.value(ExtraMinutes).toInt());
    const int allowed = (qMax(0, row.value(TimeSpan).toInt()) + seat.extraMinutes) * 60;
    const QString code = row.value(OnlineState);
    if (code == QLatin1String("0")) {
        seat.leftSeconds = allowed;
        return seat;
    }
    seat.answeredCount = countOrUnknown(row.value(AnsweredCount));
    seat.questionCount = countOrUnknown(row.value(QuestionCount));
    seat.usedSeconds = qMax(0, row.value(UsedTime).toInt());
    seat.leftSeconds = qMax(0, allowed - seat.usedSeconds);
    if (code == QLatin1String("9")) {
        seat.state = State::HandedIn;
        return seat;
    }
    if (code != QLatin1String("1")) {
        seat.state = State::Abnormal;
        seat.alert = Alert::Lost;
        return seat;
    }
    seat.state = State::InExam;
    const qint64 now = stamps.seconds(row.value(Now));
    const qint64 start = stamps.seconds(seat.loginTime);
    // The save time is cleared when an attempt starts; a save status older than the
    // attempt's start belongs to an earlier attempt.
    qint64 last = stamps.seconds(row.value(LastSaveTime));
    if (last < 0) {
        last = lastSave(row.value(SaveStatus), now);
        if (last < 0 || (start >= 0 && last < start))
            last = start;
    }
    seat.saveAgeSeconds = last >= 0 && now >= 0 ? int(qMax<qint64>(0, now - last)) : 0;
    if (last < 0 || seat.saveAgeSeconds >= kLostSeconds) {
        seat.state = State::Abnormal;
        seat.alert = Alert::Lost;
    } else if (seat.saveAgeSeconds >= kLateSeconds) {
        seat.alert = Alert::Late;
    }
    return seat;
}

QString HallSeat::answeredText() const
{
    if (answeredCount < 0)
        return QString();
    char text[24];
    char* const end = text + sizeof text;
    char* p = end;
    if (questionCount > 0) {
        p = digitsBefore(p, questionCount, 1);
        *--p = '/';
    }
    p = digitsBefore(p, answeredCount, 1);
    return QString::fromLatin1(p, end - p);
}

QString HallSeat::stateName(State state)
{
    switch (state) {
    case State::NotStarted:
        return QStringLiteral("未开始");
    case State::InExam:
        return QStringLiteral("考试中");
    case State::HandedIn:
        return QStringLiteral("已交卷");
    case State::Abnormal:
        break;
    }
    return QStringLiteral("异常");
}

QColor HallSeat::alertColor(Alert alert)
{
    switch (alert) {
    case Alert::Late:
        return QColor(0xff, 0xc1, 0x07);
    case Alert::Lost:
        return QColor(0xef, 0x53, 0x50);
    case Alert::Quiet:
        break;
    }
    return QColor();
}

QString HallSeat::clock(int seconds)
{
    // Written from the end into one buffer: the monitor writes three of these and a count
    // for each of thousands of rows at every refresh.
    seconds = qMax(0, seconds);
    char text[24];
    char* const end = text + sizeof text;
    char* p = digitsBefore(end, seconds % 60, 2);
    *--p = ':';
    p = digitsBefore(p, seconds / 60 % 60, 2);
    *--p = ':';
    p = digitsBefore(p, seconds / 3600, 2);
    return QString::fromLatin1(p, end - p);
}

} // namespace Console
