#include "hallwatch.h"

#include "common.h"

#include <QTime>

namespace Console {

namespace {

int number(const QJsonValue& value)
{
    return value.isString() ? value.toString().toInt() : value.toInt();
}

// -1 for null and for what is no count.
int countOrUnknown(const QJsonValue& value)
{
    bool ok = value.isDouble();
    const int count = value.isString() ? value.toString().toInt(&ok) : value.toInt();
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

HallSeat HallSeat::fromRow(const QJsonObject& row)
{
    HallSeat seat;
    seat.examneeId = row.value(QStringLiteral("examneeId")).toString();
    seat.name = row.value(QStringLiteral("name")).toString();
    seat.clientIp = row.value(QStringLiteral("clientIp")).toString();
    seat.loginTime = row.value(QStringLiteral("loginTime")).toString();
    seat.extraMinutes = qMax(0, number(row.value(QStringLiteral("extraMinutes"))));
    const int allowed = (qMax(0, number(row.value(QStringLiteral("timeSpan")))) + seat.extraMinutes) * 60;
    const QString code = row.value(QStringLiteral("onlineState")).toString();
    if (code == QLatin1String("0")) {
        seat.leftSeconds = allowed;
        return seat;
    }
    seat.answeredCount = countOrUnknown(row.value(QStringLiteral("answeredCount")));
    seat.questionCount = countOrUnknown(row.value(QStringLiteral("questionCount")));
    seat.usedSeconds = qMax(0, number(row.value(QStringLiteral("usedTime"))));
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
    const QDateTime now = Common::readStamp(row.value(QStringLiteral("now")).toString());
    const QDateTime start = Common::readStamp(seat.loginTime);
    // The save time is cleared when an attempt starts; a save status older than the
    // attempt's start belongs to an earlier attempt.
    QDateTime last = Common::readStamp(row.value(QStringLiteral("lastSaveTime")).toString());
    if (!last.isValid()) {
        last = lastSave(row.value(QStringLiteral("saveStatus")).toString(), now);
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
