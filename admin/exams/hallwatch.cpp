#include "hallwatch.h"

#include "common.h"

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

// The latest moment at or before now whose time of day the save status names.
QDateTime lastSave(const QString& status, const QDateTime& now)
{
    const QTime time = QTime::fromString(status.left(8), QStringLiteral("HH:mm:ss"));
    if (!time.isValid())
        return QDateTime();
    QDateTime at(now.date(), time);
    return at > now ? at.addDays(-1) : at;
}

} // namespace

QStringList HallSeat::fields()
{
    return {QStringLiteral("examneeId"),     QStringLiteral("name"),       QStringLiteral("onlineState"),
            QStringLiteral("clientIp"),      QStringLiteral("loginTime"),  QStringLiteral("usedTime"),
            QStringLiteral("extraMinutes"),  QStringLiteral("saveStatus"), QStringLiteral("lastSaveTime"),
            QStringLiteral("answeredCount"), QStringLiteral("timeSpan"),   QStringLiteral("now"),
            QStringLiteral("questionCount")};
}

QString HallSeat::clockText(const QStringList& row)
{
    return row.value(Now);
}

HallSeat HallSeat::fromRow(const QStringList& row, const QDateTime& now)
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
    const QDateTime start = Common::readStamp(seat.loginTime);
    // The save time is cleared when an attempt starts; a save status older than the
    // attempt's start belongs to an earlier attempt.
    QDateTime last = Common::readStamp(row.value(LastSaveTime));
    if (!last.isValid()) {
        last = lastSave(row.value(SaveStatus), now);
        if (!last.isValid() || (start.isValid() && last < start))
            last = start;
    }
    seat.saveAgeSeconds = last.isValid() && now.isValid() ? int(qMax<qint64>(0, last.secsTo(now))) : 0;
    if (!last.isValid() || seat.saveAgeSeconds >= kLostSeconds) {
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
    return questionCount > 0 ? QString::number(answeredCount) + QLatin1Char('/') + QString::number(questionCount)
                             : QString::number(answeredCount);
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
    // Written digit by digit: the monitor writes three of these for each of thousands of
    // rows at every refresh, which formatting through QString::arg made its largest cost.
    seconds = qMax(0, seconds);
    const int hours = seconds / 3600;
    QString text = QString::number(hours);
    if (hours < 10)
        text.prepend(QLatin1Char('0'));
    for (const int part : {seconds / 60 % 60, seconds % 60}) {
        text += QLatin1Char(':');
        text += QLatin1Char(char('0' + part / 10));
        text += QLatin1Char(char('0' + part % 10));
    }
    return text;
}

} // namespace Console
