// The countdown driven tick by tick, and the fading tip.
#include "messagetips.h"
#include "terminaltestmain.h"
#include "zevanotimer.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace Terminal;

// Drives ZevanoTimer by calling tick() directly, one call per second of countdown, so each
// second's outcome is checked without waiting. Only startAndStopDriveTheTicker lets the timer's
// own ticker run, and the two tip tests wait in real time for MessageTips to fade.
class TestCountdown : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void oneMinuteCountsDownToTimeUp();
    void warnsOncePerMinuteNearTheEnd_data();
    void warnsOncePerMinuteNearTheEnd();
    void zeroMinutesEndsAtTheFirstTick();
    void continuedAttemptCountsFromWhatIsLeft();
    void newLengthKeepsTheTimeUsed();
    void startAndStopDriveTheTicker();
    void tipClosesItselfAfterFading();
    void tipKeepsAnOutOfRangeSpeed();
};

void TestCountdown::initTestCase()
{
    // Test mode sends QStandardPaths locations to test-only directories, so anything the code
    // under test writes there stays out of the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

// One minute is 60 seconds: the first tick leaves 59, already under a minute, so the warning comes
// at once. The 60th tick shows 00:00:00 with the timer still running, and only the 61st tick emits
// timeIsUp and stops it.
void TestCountdown::oneMinuteCountsDownToTimeUp()
{
    ZevanoTimer timer;
    timer.setTotalMinutes(1);
    QCOMPARE(timer.timeText(), QString("00:01:00"));
    QSignalSpy up(&timer, &ZevanoTimer::timeIsUp);
    QSignalSpy warning(&timer, &ZevanoTimer::warning);
    QSignalSpy beat(&timer, &ZevanoTimer::heartBeat);
    timer.start();

    timer.tick();
    QCOMPARE(timer.timeText(), QString("00:00:59"));
    QCOMPARE(warning.count(), 1);
    // The warning carries the whole minutes left: 59 seconds give 0.
    QCOMPARE(warning.first().first().toInt(), 0);
    QCOMPARE(beat.count(), 1);
    QCOMPARE(timer.barColor(), QColor(Qt::red));

    // Reaching zero is not yet time up; 60 seconds are counted as used and the timer keeps
    // running.
    for (int i = 0; i < 59; ++i)
        timer.tick();
    QCOMPARE(timer.timeText(), QString("00:00:00"));
    QCOMPARE(up.count(), 0);
    QVERIFY(timer.isRunning());
    QCOMPARE(timer.usedSeconds(), 60);

    timer.tick();
    QCOMPARE(up.count(), 1);
    QVERIFY(!timer.isRunning());
    // The minute value stays 0 after the first warning, so the ending tick adds no second warning.
    QCOMPARE(warning.count(), 1);
}

// Warnings carry whole minutes left and only come below the threshold. With 8 minutes and
// threshold 5, 300 seconds left is still 5 minutes, so the first warning is 4, at 299 seconds. A
// 3-minute exam is under the threshold from the first tick: 179 seconds give 2.
void TestCountdown::warnsOncePerMinuteNearTheEnd_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("warnMinutes");
    QTest::addColumn<QList<int>>("warnings");
    QTest::newRow("default threshold") << 8 << 5 << QList<int>{4, 3, 2, 1, 0};
    QTest::newRow("short exam") << 3 << 5 << QList<int>{2, 1, 0};
    QTest::newRow("threshold two") << 8 << 2 << QList<int>{1, 0};
}

void TestCountdown::warnsOncePerMinuteNearTheEnd()
{
    QFETCH(int, total);
    QFETCH(int, warnMinutes);
    QFETCH(QList<int>, warnings);
    ZevanoTimer timer;
    timer.setTotalMinutes(total);
    timer.setWarnMinutes(warnMinutes);
    QSignalSpy warning(&timer, &ZevanoTimer::warning);
    QSignalSpy up(&timer, &ZevanoTimer::timeIsUp);
    timer.start();

    QList<int> seen;
    // The tick after total * 60 is the one that emits timeIsUp, which the final count checks.
    for (int second = 0; second < total * 60 + 1; ++second) {
        timer.tick();
        // A new warning shows as the spy growing past the warnings already seen.
        if (warning.count() > seen.size()) {
            seen.append(warning.last().first().toInt());
            // A warning comes with the red colour, never before.
            QCOMPARE(timer.barColor(), QColor(Qt::red));
        } else if (seen.isEmpty()) {
            // Until the first warning the bar is green.
            QCOMPARE(timer.barColor(), QColor(Qt::green));
        }
    }
    QCOMPARE(seen, warnings);
    QCOMPARE(up.count(), 1);
}

// With zero minutes nothing is counted down: the first tick ends the attempt.
void TestCountdown::zeroMinutesEndsAtTheFirstTick()
{
    ZevanoTimer timer;
    timer.setTotalMinutes(0);
    QSignalSpy up(&timer, &ZevanoTimer::timeIsUp);
    timer.start();
    timer.tick();
    QCOMPARE(up.count(), 1);
    QVERIFY(!timer.isRunning());
    timer.grab();  // paints without a bar to divide by zero minutes
}

// 30 minutes with 310 seconds left gives 1800 - 310 = 1490 seconds used, that is 24:50. tick()
// counts down here without start() ever being called.
void TestCountdown::continuedAttemptCountsFromWhatIsLeft()
{
    ZevanoTimer timer;
    timer.setTotalMinutes(30);
    timer.setTimeLeft(5 * 60 + 10);
    QCOMPARE(timer.timeText(), QString("00:05:10"));
    QCOMPARE(timer.usedSeconds(), 24 * 60 + 50);
    timer.tick();
    QCOMPARE(timer.timeText(), QString("00:05:09"));

    // A time left above the exam's length is held at the length, 30:00. A negative one ends the
    // attempt at the next tick.
    timer.setTimeLeft(99 * 60);
    QCOMPARE(timer.timeText(), QString("00:30:00"));
    timer.setTimeLeft(-5);
    QSignalSpy up(&timer, &ZevanoTimer::timeIsUp);
    timer.tick();
    QCOMPARE(up.count(), 1);
}

// After 600 ticks of a 60-minute exam, 75 minutes leave 4500 - 600 = 3900 seconds, shown as
// 01:05:00, while the seconds used stay 600.
void TestCountdown::newLengthKeepsTheTimeUsed()
{
    ZevanoTimer timer;
    timer.setTotalMinutes(60);
    QSignalSpy up(&timer, &ZevanoTimer::timeIsUp);
    timer.start();
    for (int second = 0; second < 600; ++second)
        timer.tick();
    timer.changeTotalMinutes(75);
    QCOMPARE(timer.timeText(), QString("01:05:00"));
    QCOMPARE(timer.usedSeconds(), 600);
    QCOMPARE(timer.totalMinutes(), 75);

    // Taken back below the time used: nothing is left, and the next tick ends the attempt.
    timer.changeTotalMinutes(5);
    // 5 minutes are 300 seconds, fewer than the 600 used, so the display stops at zero rather than
    // going below it.
    QCOMPARE(timer.timeText(), QString("00:00:00"));
    QCOMPARE(up.count(), 0);
    timer.tick();
    QCOMPARE(up.count(), 1);
}

// Uses the real ticker: within 3 seconds one second has passed. After stop() no heartBeat arrives
// in 1.5 seconds, and the display stays where it stopped.
void TestCountdown::startAndStopDriveTheTicker()
{
    ZevanoTimer timer;
    timer.setTotalMinutes(2);
    timer.start();
    QTRY_COMPARE_WITH_TIMEOUT(timer.timeText(), QString("00:01:59"), 3000);
    timer.stop();
    QVERIFY(!timer.isRunning());
    const QString stopped = timer.timeText();
    QSignalSpy beat(&timer, &ZevanoTimer::heartBeat);
    QVERIFY(!beat.wait(1500));
    QCOMPARE(timer.timeText(), stopped);
}

// A tip built with only its text shows for 2500 ms at full opacity, frameless and letting mouse
// events through. The 8000 ms wait leaves room beyond the show time and the fade.
void TestCountdown::tipClosesItselfAfterFading()
{
    QPointer<MessageTips> tip = new MessageTips(QStringLiteral("保存成功。"));
    QCOMPARE(tip->getShowTime(), 2500);
    QCOMPARE(tip->getOpacityValue(), 1.0);
    QCOMPARE(tip->getBackgroundColor(), QColor(255, 127, 80));
    QVERIFY(tip->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(tip->testAttribute(Qt::WA_TransparentForMouseEvents));
    tip->show();
    QVERIFY(tip->isVisible());

    // Nobody closes it: 2500 ms shown, then twelve steps of 100 ms.
    QTRY_VERIFY_WITH_TIMEOUT(tip.isNull(), 8000);
}

void TestCountdown::tipKeepsAnOutOfRangeSpeed()
{
    QPointer<MessageTips> tip = new MessageTips(QStringLiteral("考试还剩不到 5 分钟，请抓紧时间交卷。"));
    // A speed of 1.5 is refused and the previous 0.1 kept, while the close time of 200 is taken; a
    // speed of 0.5 is accepted.
    tip->setCloseTimeSpeed(200, 1.5);
    QCOMPARE(tip->getCloseTime(), 200);
    QCOMPARE(tip->getCloseSpeed(), 0.1);
    tip->setCloseTimeSpeed(10, 0.5);
    QCOMPARE(tip->getCloseSpeed(), 0.5);

    // Fading from 1.0 by 0.5 closes at the step after the opacity reached 0.
    tip->setShowTime(0);
    tip->show();
    QTRY_VERIFY_WITH_TIMEOUT(tip.isNull(), 3000);
}

TERMINAL_TEST_MAIN(TestCountdown)
#include "tst_countdown.moc"
