/*
 * Tests two things: per-examinee extra time on the ExamArrange desk, and HallMonitor's view of one
 * exam's enrolments, covering their states, clocks, alert colours, counts and the actions on
 * selected rows. A fresh service runs for each test, and ScriptedPrompt records every prompt and
 * gives queued answers. seedHall shapes six enrolments with times taken from the database's own
 * clock. rowTexts and rowColour then read a monitor row back by examinee id. Other tests write a
 * single row themselves, and one rewrites the database file into an older shape to check the
 * upgrade made on reopening.
 */
#include "consoletestmain.h"
#include "examarrange.h"
#include "examtestkit.h"
#include "hallmonitor.h"
#include "onscreen.h"
#include "scriptedprompt.h"
#include "servicealert.h"
#include "servicefixture.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include <limits>

using namespace Console;

using namespace ExamTestKit;

// Extra time per examinee and the exam-hall monitor.
class TestHallMonitor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void olderDatabaseGetsTheColumnsAndKeepsItsRows_data();
    void olderDatabaseGetsTheColumnsAndKeepsItsRows();
    void deskGivesAndTakesExtraTime();
    void monitorShowsStatesColoursAndCounts();
    void monitorActsOnTheSelection();
    void actionsTheServiceDidNotTakeAreTold_data();
    void actionsTheServiceDidNotTakeAreTold();
    void lastSaveIsTheSaveTimeBeforeTheStatus_data();
    void lastSaveIsTheSaveTimeBeforeTheStatus();
    void answeredCountOfThePaper_data();
    void answeredCountOfThePaper();
    void clockShowsHoursMinutesAndSeconds_data();
    void clockShowsHoursMinutesAndSeconds();
    void examNameIsShownAsTyped();
    void monitorFitsTheSmallestScreen();

private:
    void seedHall();
    QStringList rowTexts(HallMonitor* monitor, const QString& examineeId) const;
    QColor rowColour(HallMonitor* monitor, const QString& examineeId) const;
    void selectRows(QTableView* view, const QStringList& ids);

    ServiceFixture m_service;
    ScriptedPrompt* m_prompt = nullptr;
    QTemporaryDir m_work;
};

void TestHallMonitor::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Relative paths used by the code under test resolve inside a temporary directory, which
    // QTemporaryDir removes when the test object is destroyed.
    QVERIFY(m_work.isValid());
    QDir::setCurrent(m_work.path());
}

void TestHallMonitor::init()
{
    QVERIFY(m_service.start(true));
    m_prompt = new ScriptedPrompt;
}

void TestHallMonitor::cleanup()
{
    delete m_prompt;
    m_prompt = nullptr;
    m_service.stop();
}

void TestHallMonitor::olderDatabaseGetsTheColumnsAndKeepsItsRows_data()
{
    QTest::addColumn<QStringList>("missing");
    // Two older shapes: one lacking all three newer columns, and one lacking only the two save
    // columns.
    QTest::newRow("before extra time") << QStringList{"extraMinutes", "lastSaveTime", "answeredCount"};
    QTest::newRow("before the save columns") << QStringList{"lastSaveTime", "answeredCount"};
}

void TestHallMonitor::olderDatabaseGetsTheColumnsAndKeepsItsRows()
{
    QFETCH(QStringList, missing);
    const QString examId = demoExamId();
    // Values set before the columns are dropped show later that upgrading keeps existing rows.
    QVERIFY(DataPipe::execCommand("update exam_examnee set usedTime=77,roomName='08:00:00保存' where examneeId='1002'")
            == 1);
    auto columnCount = [](const QString& column) {
        return count(QString("select count(*) from pragma_table_info('exam_examnee') where name='%1'").arg(column));
    };
    // The database as an earlier version made it: the enrolments without the columns.
    m_service.pause();
    {
        // A separately named connection opens the paused service's file directly. The inner braces
        // end db before removeDatabase, as Qt requires no QSqlDatabase to remain in use when a
        // connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
        db.setDatabaseName(m_service.serviceDir() + "/data/zevanoexam.db");
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString& column : missing) {
            QVERIFY2(query.exec("alter table exam_examnee drop column " + column),
                     qPrintable(query.lastError().text()));
            QVERIFY(query.exec(
                QString("select count(*) from pragma_table_info('exam_examnee') where name='%1'").arg(column)));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toInt(), 0);
            // finish() ends the select before the next alter table runs on the same query.
            query.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("older");
    QVERIFY(m_service.resume());
    // DataPipe drops its old connection so later checks read the file the service reopened.
    DataPipe::resetConnection();

    // All four enrolments of the demo exam, with usedTime 77 and the room text, survive the
    // upgrade.
    QCOMPARE(count(QString("select count(*) from exam_examnee where examId='%1'").arg(examId)), 4);
    QCOMPARE(count("select usedTime from exam_examnee where examneeId='1002'"), 77);
    QCOMPARE(scalar("select roomName from exam_examnee where examneeId='1002'"), QString("08:00:00保存"));
    for (const QString& column : missing) {
        QCOMPARE(columnCount(column), 1);
        // Each restored column is null in all four rows.
        QCOMPARE(count(QString("select count(*) from exam_examnee where %1 is null").arg(column)), 4);
    }
    QCOMPARE(DataPipe::execCommand("update exam_examnee set extraMinutes=20,lastSaveTime='2026-06-24 08:00:00',"
                                   "answeredCount=3 where examneeId='1002'"),
             1);

    // Opened again, the upgraded database is left as it is.
    m_service.pause();
    // A second reopen must leave the upgraded columns and their values untouched.
    QVERIFY(m_service.resume());
    DataPipe::resetConnection();
    QCOMPARE(
        scalar("select extraMinutes||'|'||lastSaveTime||'|'||answeredCount from exam_examnee where examneeId='1002'"),
        QString("20|2026-06-24 08:00:00|3"));
    for (const QString& column : QStringList{"extraMinutes", "lastSaveTime", "answeredCount"})
        QCOMPARE(columnCount(column), 1);
}

// Selects exactly the rows whose column 0 holds one of ids; ids with no row are ignored.
void TestHallMonitor::selectRows(QTableView* view, const QStringList& ids)
{
    view->clearSelection();
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        if (ids.contains(view->model()->index(row, 0).data().toString()))
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TestHallMonitor::deskGivesAndTakesExtraTime()
{
    ExamArrange desk;
    auto* tree = desk.findChild<QTreeWidget*>("treeWidget");
    tree->setCurrentItem(findItem(tree, "2026年度安全知识考试"));
    auto* view = desk.findChild<QTableView*>("tableView");
    auto* extra = desk.findChild<QAction*>("actionExtraTime");
    // The action is enabled once an exam is current in the tree.
    QVERIFY(extra->isEnabled());
    QCOMPARE(view->model()->headerData(8, Qt::Horizontal).toString(), QString("加时(分钟)"));

    selectRows(view, {"1002", "1003"});
    // The queued answer carries the text typed into the input prompt.
    m_prompt->push(QMessageBox::Ok, "15");
    extra->trigger();
    QCOMPARE(m_prompt->last().title, QString("考试加时"));
    QCOMPARE(count("select count(*) from exam_examnee where extraMinutes=15 and examneeId in ('1002','1003')"), 2);
    // The other two of the four enrolments keep null.
    QCOMPARE(count("select count(*) from exam_examnee where extraMinutes is null"), 2);
    // Row 1 of the desk's table is 1002 and row 0 is 1001, which got no extra time.
    QCOMPARE(view->model()->index(1, 8).data().toString(), QString("15"));
    QCOMPARE(view->model()->index(0, 8).data().toString(), QString());

    // Cancelled, nothing changes; 0 takes the extra time away.
    selectRows(view, {"1002"});
    // Nothing is queued here, so the prompt is not accepted and extraMinutes stays 15.
    extra->trigger();
    QCOMPARE(count("select extraMinutes from exam_examnee where examneeId='1002'"), 15);
    m_prompt->push(QMessageBox::Ok, "0");
    extra->trigger();
    // An answer of 0 sets the column back to null rather than storing 0.
    QCOMPARE(scalar("select ifnull(extraMinutes,'none') from exam_examnee where examneeId='1002'"), QString("none"));
    QCOMPARE(count("select extraMinutes from exam_examnee where examneeId='1003'"), 15);
}

// Six examinees of the demo exam (30 minutes), times relative to the service's clock.
// An exam name that looks like markup is shown as the office typed it.
void TestHallMonitor::examNameIsShownAsTyped()
{
    const QString name = QStringLiteral("考核<u>一</u>");
    HallMonitor monitor(demoExamId(), name);
    auto* label = monitor.findChild<QLabel*>("labExam");
    // Polishing applies the style's font before the label's size is measured.
    label->ensurePolished();
    QCOMPARE(label->text(), name);
    // The size hint must cover the full string with its tags. A label rendering rich text would
    // drop the tags and could be narrower.
    QVERIFY(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(name));
}

void TestHallMonitor::seedHall()
{
    // now comes from the database's local time, so ages match the clock the monitor reads rather
    // than the test process's clock.
    const QDateTime now = QDateTime::fromString(scalar("select datetime('now','localtime')"), "yyyy-MM-dd HH:mm:ss");
    QVERIFY(now.isValid());
    auto stamp = [&now](int secondsAgo) { return now.addSecs(-secondsAgo).toString("yyyy-MM-dd HH:mm:ss"); };
    auto saved = [&now](int secondsAgo) { return now.addSecs(-secondsAgo).toString("HH:mm:ss") + "保存"; };
    const QString examId = demoExamId();
    // Trace of the seed: 1001 not started. 1002 has used 10 of 30 minutes with 15 extra and saved
    // 30 s ago. 1003 saved 180 s ago, late. 1004 saved 360 s ago, lost. 1005 handed in after 1700
    // s. 1006 logged in 60 s ago on its second try.
    QStringList seed{
        "insert into examnee_info(examneeId,name) values('1005','钱七'),('1006','孙八')",
        QString("insert into exam_examnee(examneeId,examId,retryTimes,onlineState) values('1005','%1',0,'9'),"
                "('1006','%1',1,'1')").arg(examId),
        QString("update exam_examnee set onlineState='1',loginTime='%1',usedTime=600,extraMinutes=15,roomName='%2',"
                "clientIp='10.0.0.12' where examneeId='1002'").arg(stamp(600), saved(30)),
        QString("update exam_examnee set onlineState='1',loginTime='%1',usedTime=540,roomName='%2' where examneeId='1003'")
            .arg(stamp(600), saved(180)),
        QString("update exam_examnee set onlineState='1',loginTime='%1',usedTime=1200,roomName='%2' where examneeId='1004'")
            .arg(stamp(1200), saved(360)),
        // Its save status is of an earlier attempt: the age runs from this attempt's start.
        QString("update exam_examnee set loginTime='%1',usedTime=60,roomName='%2' where examneeId='1006'")
            .arg(stamp(60), saved(480)),
        "update exam_examnee set usedTime=1700,loginTime='2026-01-01 08:00:00' where examneeId='1005'",
    };
    // Every statement must succeed: the count returned has to equal the number of statements.
    QCOMPARE(DataPipe::execBatCommand(seed), seed.size());
}

QStringList TestHallMonitor::rowTexts(HallMonitor* monitor, const QString& examineeId) const
{
    // Rows are found by the id in column 0, not by position. An absent id gives an empty list.
    const QAbstractItemModel* rows = monitor->findChild<QTableView*>("tableView")->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->index(row, 0).data().toString() != examineeId)
            continue;
        QStringList texts;
        for (int column = 0; column < rows->columnCount(); ++column)
            texts << rows->index(row, column).data().toString();
        return texts;
    }
    return {};
}

QColor TestHallMonitor::rowColour(HallMonitor* monitor, const QString& examineeId) const
{
    const QAbstractItemModel* rows = monitor->findChild<QTableView*>("tableView")->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->index(row, 0).data().toString() != examineeId)
            continue;
        // Only column 5 (the used time) is read for a background. A row with none gives an invalid
        // QColor.
        const QVariant background = rows->index(row, 5).data(Qt::BackgroundRole);
        return background.isValid() ? background.value<QBrush>().color() : QColor();
    }
    return QColor();
}

void TestHallMonitor::monitorShowsStatesColoursAndCounts()
{
    seedHall();
    HallMonitor monitor(demoExamId(), "2026年度安全知识考试");
    QCOMPARE(monitor.findChild<QTableView*>("tableView")->model()->rowCount(), 6);

    const QStringList late = rowTexts(&monitor, "1002");
    // Columns 0 to 3 are id, name, state text and client IP.
    QCOMPARE(late.mid(0, 4), (QStringList{"1002", "李四", "考试中", "10.0.0.12"}));
    QCOMPARE(late.at(5), QString("00:10:00"));
    QCOMPARE(late.at(6), QString("00:35:00"));  // 30 + 15 minutes, 10 used
    QCOMPARE(late.at(7), QString("15"));
    // 1002 saved 30 s ago. The upper bound leaves room for the seconds between seeding and
    // reading.
    QVERIFY2(late.at(8) >= "00:00:30" && late.at(8) < "00:02:00", qPrintable(late.at(8)));

    const struct
    {
        const char* id;
        const char* state;
        QColor colour;
    } expected[] = {
        {"1001", "未开始", QColor()},
        {"1002", "考试中", QColor()},
        {"1003", "考试中", HallSeat::alertColor(HallSeat::Alert::Late)},
        {"1004", "异常", HallSeat::alertColor(HallSeat::Alert::Lost)},
        {"1005", "已交卷", QColor()},
        {"1006", "考试中", QColor()},
    };
    for (const auto& seat : expected) {
        QCOMPARE(rowTexts(&monitor, seat.id).at(2), QString(seat.state));
        QCOMPARE(rowColour(&monitor, seat.id), seat.colour);
    }
    // Pins the exact alert colours, so the expected table above checks real colours.
    QCOMPARE(HallSeat::alertColor(HallSeat::Alert::Late), QColor(0xff, 0xc1, 0x07));
    QCOMPARE(HallSeat::alertColor(HallSeat::Alert::Lost), QColor(0xef, 0x53, 0x50));
    // A seat that never started has columns 4 and 5 empty and shows the exam's full 30 minutes
    // left.
    QCOMPARE(rowTexts(&monitor, "1001").mid(4, 2), (QStringList{"", ""}));
    QCOMPARE(rowTexts(&monitor, "1001").at(6), QString("00:30:00"));
    // 1700 seconds is 28 minutes 20 seconds.
    QCOMPARE(rowTexts(&monitor, "1005").at(5), QString("00:28:20"));
    QCOMPARE(rowTexts(&monitor, "1005").at(8), QString());

    QCOMPARE(monitor.findChild<QLabel*>("labNotStarted")->text(), QString("未开始：1"));
    // In exam are 1002, 1003 and 1006. 1004, with the oldest save, counts as abnormal instead.
    QCOMPARE(monitor.findChild<QLabel*>("labInExam")->text(), QString("考试中：3"));
    QCOMPARE(monitor.findChild<QLabel*>("labHandedIn")->text(), QString("已交卷：1"));
    QCOMPARE(monitor.findChild<QLabel*>("labAbnormal")->text(), QString("异常：1"));

    // The next refresh follows the database.
    QCOMPARE(DataPipe::execCommand("update exam_examnee set onlineState='9' where examneeId='1004'"), 1);
    // Setting 1004 to handed in moves it between the counts and removes its colour.
    monitor.refresh();
    QCOMPARE(rowTexts(&monitor, "1004").at(2), QString("已交卷"));
    QVERIFY(!rowColour(&monitor, "1004").isValid());
    QCOMPARE(monitor.findChild<QLabel*>("labHandedIn")->text(), QString("已交卷：2"));
    QCOMPARE(monitor.findChild<QLabel*>("labAbnormal")->text(), QString("异常：0"));
}

void TestHallMonitor::monitorActsOnTheSelection()
{
    seedHall();
    HallMonitor monitor(demoExamId(), "2026年度安全知识考试");
    auto* view = monitor.findChild<QTableView*>("tableView");

    monitor.findChild<QPushButton*>("btnExtraTime")->click();
    // With nothing selected the action only tells the invigilator so.
    QCOMPARE(m_prompt->last().text, QString("当前未选择任何记录。"));

    selectRows(view, {"1003", "1005"});
    m_prompt->push(QMessageBox::Ok, "20");
    monitor.findChild<QPushButton*>("btnExtraTime")->click();
    QCOMPARE(rowTexts(&monitor, "1003").at(7), QString("20"));
    // 1003 has used 9 minutes (540 s), so 30 + 20 - 9 leaves 00:41:00.
    QCOMPARE(rowTexts(&monitor, "1003").at(6), QString("00:41:00"));
    // The selection outlives the refresh.
    QCOMPARE(view->selectionModel()->selectedRows().size(), 2);

    selectRows(view, {"1005"});
    monitor.findChild<QPushButton*>("btnRetake")->click();
    QCOMPARE(rowTexts(&monitor, "1005").at(2), QString("未开始"));
    // A retake resets onlineState to 0 and raises retryTimes from 0 to 1.
    QCOMPARE(scalar("select onlineState||'/'||retryTimes from exam_examnee where examneeId='1005'"), QString("0/1"));

    // Without a saved paper nobody is handed in, and the running attempt stays.
    selectRows(view, {"1002"});
    m_prompt->push(QMessageBox::Yes);
    monitor.findChild<QPushButton*>("btnHandIn")->click();
    QCOMPARE(m_prompt->last().text, QString("共完成 0 个考生代交卷。"));
    QCOMPARE(rowTexts(&monitor, "1002").at(2), QString("考试中"));
}

void TestHallMonitor::actionsTheServiceDidNotTakeAreTold_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("examinee");
    QTest::newRow("extra time") << "btnExtraTime" << "1003";
    QTest::newRow("retake") << "btnRetake" << "1005";
    QTest::newRow("hand in") << "btnHandIn" << "1002";
}

// The service goes away while the invigilator decides: told, and the hall is as it was.
void TestHallMonitor::actionsTheServiceDidNotTakeAreTold()
{
    QFETCH(QString, button);
    QFETCH(QString, examinee);
    seedHall();
    HallMonitor monitor(demoExamId(), "2026年度安全知识考试");
    selectRows(monitor.findChild<QTableView*>("tableView"), {examinee});
    // A snapshot of every enrolment's state, tries and extra time, compared after the failed
    // action.
    const auto stored = [] {
        return scalar("select group_concat(examneeId||'|'||onlineState||'|'||retryTimes||'|'||ifnull(extraMinutes,'')) "
                      "from exam_examnee");
    };
    const QString before = stored();
    const QStringList shown = rowTexts(&monitor, examinee);

    if (button == "btnRetake") {
        // Retake asks nothing, so the service is away for the whole click.
        QVERIFY(m_service.whileAway([&monitor] { monitor.findChild<QPushButton*>("btnRetake")->click(); }));
    } else {
        const auto answer = button == "btnExtraTime" ? QMessageBox::Ok : QMessageBox::Yes;
        // The other two actions ask first. pushAndThen pauses the service after the answer is
        // given, so the loss falls between deciding and storing.
        m_prompt->pushAndThen(answer, "20", [this] { m_service.pause(); });
        monitor.findChild<QPushButton*>(button)->click();
        QVERIFY(m_service.resume());
    }
    QCOMPARE(m_prompt->last().text, ServiceAlert::message);
    QCOMPARE(stored(), before);
    QCOMPARE(rowTexts(&monitor, examinee).at(2), shown.at(2));
    // The shown state and extra time must also stay as they were, not only the stored rows.
    QCOMPARE(rowTexts(&monitor, examinee).at(7), shown.at(7));
}

void TestHallMonitor::monitorFitsTheSmallestScreen()
{
    seedHall();
    HallMonitor monitor(demoExamId(), "2026年度安全知识考试");
    monitor.show();
    // Waiting for exposure lets the window take its final geometry before it is checked.
    QVERIFY(QTest::qWaitForWindowExposed(&monitor));
    const QString outside = OnScreen::outside(monitor);
    // OnScreen::outside describes what lies off screen; an empty result means everything fits.
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
}

void TestHallMonitor::lastSaveIsTheSaveTimeBeforeTheStatus_data()
{
    QTest::addColumn<int>("saveAgo"); // seconds; -1: no save time
    QTest::addColumn<int>("statusAgo"); // seconds; -1: no save status
    QTest::addColumn<int>("age");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("alert");
    const int quiet = int(HallSeat::Alert::Quiet);
    const int late = int(HallSeat::Alert::Late);
    const int lost = int(HallSeat::Alert::Lost);
    // A save time, when present, decides the age even when the status text is newer: 400 s wins
    // over 20 s. The status is used only without one, and with neither the age runs from the login
    // 900 s ago.
    QTest::newRow("save time, older status") << 20 << 400 << 20 << "考试中" << quiet;
    QTest::newRow("save time, newer status") << 400 << 20 << 400 << "异常" << lost;
    QTest::newRow("save time late, no status") << 150 << -1 << 150 << "考试中" << late;
    QTest::newRow("no save time: the status") << -1 << 150 << 150 << "考试中" << late;
    // Across these rows and seedHall, 20 and 30 s are quiet, 150 and 180 s are late, and 360 s and
    // more are lost and shown as abnormal.
    QTest::newRow("neither: the start") << -1 << -1 << 900 << "异常" << lost;
}

void TestHallMonitor::lastSaveIsTheSaveTimeBeforeTheStatus()
{
    QFETCH(int, saveAgo);
    QFETCH(int, statusAgo);
    QFETCH(int, age);
    QFETCH(QString, state);
    QFETCH(int, alert);
    const QDateTime now = QDateTime::fromString(scalar("select datetime('now','localtime')"), "yyyy-MM-dd HH:mm:ss");
    QVERIFY(now.isValid());
    // Produces an SQL literal for a time that many seconds before now, or null for -1.
    auto ago = [&now](int seconds, const char* format, const QString& suffix) {
        return seconds < 0 ? QString("null") : "'" + now.addSecs(-seconds).toString(format) + suffix + "'";
    };
    QCOMPARE(
        DataPipe::execCommand(QString("update exam_examnee set onlineState='1',loginTime=%1,usedTime=300,"
                                      "lastSaveTime=%2,roomName=%3 where examneeId='1002'")
                                  .arg(ago(900, "yyyy-MM-dd HH:mm:ss", ""), ago(saveAgo, "yyyy-MM-dd HH:mm:ss", ""),
                                       ago(statusAgo, "HH:mm:ss", "保存"))),
        1);
    HallMonitor monitor(demoExamId(), "2026年度安全知识考试");
    const HallSeat* seat = nullptr;
    for (const HallSeat& each : monitor.seats()) {
        if (each.examneeId == "1002")
            seat = &each;
    }
    QVERIFY(seat);
    // The monitor reads its clock slightly later, so up to 5 extra seconds are allowed.
    QVERIFY2(seat->saveAgeSeconds >= age && seat->saveAgeSeconds < age + 5,
             qPrintable(QString::number(seat->saveAgeSeconds)));
    QCOMPARE(int(seat->alert), alert);
    QCOMPARE(rowTexts(&monitor, "1002").at(2), state);
}

void TestHallMonitor::answeredCountOfThePaper_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("answered");
    QTest::addColumn<QString>("shown");
    // The demo exam's template draws 7 questions.
    QTest::newRow("template, answered") << "template"
                                        << "3"
                                        << "3/7";
    QTest::newRow("template, none yet") << "template"
                                        << "0"
                                        << "0/7";
    QTest::newRow("template, not saved") << "template"
                                         << "null"
                                         << "";
    // Without a template's count, only the answered number is shown.
    QTest::newRow("whole bank") << "bank"
                                << "3"
                                << "3";
    // A mix of two copies of the template shows 7 + 7 = 14.
    QTest::newRow("mixed of templates") << "mixed"
                                        << "5"
                                        << "5/14";
    QTest::newRow("mixed with a whole bank") << "mixed with bank"
                                             << "5"
                                             << "5";
    QTest::newRow("fixed papers") << "fixed"
                                  << "3"
                                  << "3";
}

void TestHallMonitor::answeredCountOfThePaper()
{
    QFETCH(QString, paper);
    QFETCH(QString, answered);
    QFETCH(QString, shown);
    const QString examId = demoExamId();
    const QString mode = demoTemplateId();
    const QString bank = demoBankId();
    QStringList change;
    if (paper == "bank") {
        change << QString("update exam_list set modeId='%1' where examId='%2'").arg(bank, examId);
    } else if (paper.startsWith("mixed")) {
        // mix1 has two parts: the template twice for mixed, or the template and the whole bank for
        // the other mixed row.
        change << "insert into mode_list(modeId,modeName,storeId,totalScore) values('mix1','混合卷','_mixmode_',40)"
               << QString("insert into mode_part(modeid,partid) values('mix1','%1'),('mix1','%2')")
                      .arg(mode, paper == "mixed" ? mode : bank)
               << QString("update exam_list set modeId='mix1' where examId='%1'").arg(examId);
    } else if (paper == "fixed") {
        change << QString("update exam_list set paperGiveType='1' where examId='%1'").arg(examId);
    }
    change << QString("update exam_examnee set onlineState='1',loginTime=datetime('now','localtime','-60 seconds'),"
                      "lastSaveTime=datetime('now','localtime','-10 seconds'),answeredCount=%1 where examneeId='1002'")
                  .arg(answered)
           << "update exam_examnee set answeredCount=4 where examneeId='1001'";
    QCOMPARE(DataPipe::execBatCommand(change), change.size());

    HallMonitor monitor(examId, "2026年度安全知识考试");
    const QAbstractItemModel* rows = monitor.findChild<QTableView*>("tableView")->model();
    QCOMPARE(rows->headerData(9, Qt::Horizontal).toString(), QString("已答"));
    // value() with a marker makes a missing column fail as a clear mismatch rather than an empty
    // text.
    QCOMPARE(rowTexts(&monitor, "1002").value(9, "(no column)"), shown);
    // Not started again: what an earlier attempt answered is not shown.
    QCOMPARE(rowTexts(&monitor, "1001").value(9, "(no column)"), QString());
}

void TestHallMonitor::clockShowsHoursMinutesAndSeconds_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << 0 << "00:00:00";
    // Negative seconds show as zero.
    QTest::newRow("negative") << -5 << "00:00:00";
    QTest::newRow("seconds") << 59 << "00:00:59";
    QTest::newRow("minutes and seconds") << 10 * 60 + 7 << "00:10:07";
    QTest::newRow("hours") << 5 * 3600 + 61 << "05:01:01";
    QTest::newRow("two-digit hours") << 23 * 3600 + 59 * 60 + 59 << "23:59:59";
    // Hours are not wrapped at 24 and widen past two digits.
    QTest::newRow("hundred hours") << 100 * 3600 << "100:00:00";
    // 2147483647 s is 596523 h (2147482800 s) plus 847 s, which is 14 min 7 s.
    QTest::newRow("largest") << std::numeric_limits<int>::max() << "596523:14:07";
}

void TestHallMonitor::clockShowsHoursMinutesAndSeconds()
{
    QFETCH(int, seconds);
    QFETCH(QString, shown);
    QCOMPARE(HallSeat::clock(seconds), shown);
}

CONSOLE_TEST_MAIN(TestHallMonitor)
#include "tst_hallmonitor.moc"
