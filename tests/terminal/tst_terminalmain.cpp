// The examinee's home screen: record, exam cards, practice banks, results, password.
#include "datapipe.h"
#include "examinfowidget.h"
#include "exampaperform.h"
#include "mainwindow.h"
#include "paperviewfrm.h"
#include "scriptedprompt.h"
#include "servicefixture.h"
#include "terminaltestmain.h"
#include "testoptiondlg.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItem>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QUuid>
#include <QtTest>
#include <memory>

using namespace Terminal;

namespace {

// Returns the first value of the query as a string. The tests use it to read what a window should
// show and to check what a window wrote.
QString scalar(const QString& sql)
{
    return DataPipe::execScalar(sql).toString();
}

void exec(const QString& sql)
{
    // Fails the current test when the statement affects no row, and prints the SQL in the failure
    // message.
    QVERIFY2(DataPipe::execCommand(sql) >= 1, qPrintable(sql));
}

// Collects the exam cards in layout order and skips layout items that are not ExamInfoWidget, such
// as spacers. examsComeByStartDate relies on this order matching the display order.
QList<ExamInfoWidget*> cards(MainWindow& window)
{
    QList<ExamInfoWidget*> list;
    QLayout* layout = window.findChild<QGroupBox*>("groupBox")->layout();
    for (int i = 0; i < layout->count(); ++i) {
        if (auto* card = qobject_cast<ExamInfoWidget*>(layout->itemAt(i)->widget()))
            list.append(card);
    }
    return list;
}

// Precondition: the named label must exist under parent, because the result of findChild is used
// without a check.
QString labelText(QWidget* parent, const char* name)
{
    return parent->findChild<QLabel*>(name)->text();
}

// Returns the first visible top-level widget of type T, or null. Hidden windows are skipped, so a
// closed viewer counts as none.
template <typename T>
T* topLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// A bank of count single-choice questions, open for practice to everybody when flag is 1.
QString addBank(const QString& name, int count, int flag)
{
    // The first 12 hex digits of a new UUID, so each bank gets its own store_<id> table. The name
    // and id go into the SQL unescaped, so a name must not contain a quote.
    const QString id = QUuid::createUuid().toString(QUuid::Id128).left(12);
    DataPipe::execCommand(QString("insert into store_list(storeId,storeName,parentId,type,flag) values('%1','%2','root',0,%3)")
                              .arg(id, name)
                              .arg(flag));
    // Each bank has its own question table, named after its id.
    DataPipe::execCommand(QString("create table store_%1(quesId INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,descript varchar(2000),"
                                  "content varChar(4000),option1 varchar(200),option2 varchar(200),option3 varchar(200),"
                                  "option4 varchar(200),option5 varchar(200),option6 varchar(200),quesType varchar(1),"
                                  "categoryId varchar(10),`categoryName` varchar(200),easyLevel varchar(2),filePath varchar(200),"
                                  "quesKey varchar(200),analytic varchar(500),`score` decimal,`repeatFlag` varchar(20),"
                                  "`storeId` varchar(36))")
                              .arg(id));
    // The insert is skipped for an empty bank because the recursive query always yields at least
    // i=1.
    if (count > 0) {
        // The recursive query numbers the rows 1 to count. Each row becomes a type '1' question
        // with two options, key A and score 1. For count 3 this gives three questions and a total
        // of 3.
        DataPipe::execCommand(QString("insert into store_%1(descript,option1,option2,quesType,quesKey,score,storeId) "
                                      "with recursive n(i) as (select 1 union all select i+1 from n where i<%2) "
                                      "select '题'||i,'是','否','1','A',1,'%1' from n")
                                  .arg(id)
                                  .arg(count));
    }
    // The mode reuses the bank id. Its total score is the sum of the question scores, or 0 for an
    // empty bank because ifnull covers the null sum.
    DataPipe::execCommand(QString("insert into mode_list(modeId,modeName,storeId,totalScore) select '%1','%2','%1',"
                                  "ifnull(sum(score),0) from store_%1").arg(id, name));
    return id;
}

} // namespace

// Holds the same three helpers as the login tests, plus the fixture's exam id and practice bank
// id, which are read again after every start.
class TestTerminalMain : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheRecordAndTheOpenExam();
    void noEnrolmentMeansNoExam();
    void examListFollowsAttemptsAndState_data();
    void examListFollowsAttemptsAndState();
    void examsComeByStartDate();
    void examRowReadsNumbersAndOptions_data();
    void examRowReadsNumbersAndOptions();
    void resultsOnlyOfExamsThatShowThem();
    void resultPaperFollowsTheExamOptions_data();
    void resultPaperFollowsTheExamOptions();
    void cardShowsTheValidityPeriod_data();
    void cardShowsTheValidityPeriod();
    void cardOpensWhenThePeriodBegins();
    void cardShowsTheExtraMinutes_data();
    void cardShowsTheExtraMinutes();
    void practiceBanksOpenToTheExaminee();
    void practiceDialogOffersTheBank_data();
    void practiceDialogOffersTheBank();
    void practiceRunIsMarkedAndShown();
    void passwordChange();
    void refreshAndWakeup();
    void iconsTheFormsNameLoad();
    void longRecordAndNamesAreShownWhole();
    void unreadExamListIsNoEmptyOne();

private:
    // At 1024×768: the window's texts whole and its buttons on the screen.
    void wholeOnScreen(MainWindow& window);

    ServiceFixture m_service;
    QTemporaryDir m_workDir;
    ScriptedPrompt m_prompt;
    QString m_examId;
    QString m_bankId;
};

// The working directory is the temporary one, so the paper files written under ./exampaper go
// there.
void TestTerminalMain::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workDir.isValid());
    QVERIFY(QDir::setCurrent(m_workDir.path()));
}

// Every test starts the service, then reads the id of the exam it provides and of the type-0 bank.
// Each query takes the first row.
void TestTerminalMain::init()
{
    QVERIFY(m_service.start(true));
    m_examId = scalar("select examId from exam_list");
    m_bankId = scalar("select storeId from store_list where type=0");
    m_prompt.clear();
}

// Deletes the exam and paper-viewer windows a test left open, then stops the service so the next
// init starts it again. The windows are gathered into QPointer first; one deleted along with an
// earlier one reads as null, and deleting null does nothing.
void TestTerminalMain::cleanup()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<ExamPaperForm*>(widget) || qobject_cast<PaperViewFrm*>(widget))
            windows.append(widget);
    }
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    m_service.stop();
}

void TestTerminalMain::showsTheRecordAndTheOpenExam()
{
    // The card number and post are filled in so that every record label has a value to compare.
    exec("update examnee_info set cardid='430101199001011234',post='安全员' where examneeId='1001'");
    MainWindow window("1001");
    QCOMPARE(window.windowTitle(), QString::fromUtf8("Zevano网络考试系统--考试终端"));
    QCOMPARE(window.examneeName(), QString::fromUtf8("张三"));
    QCOMPARE(labelText(&window, "labId"), QString("1001"));
    QCOMPARE(labelText(&window, "labName"), QString::fromUtf8("张三"));
    QCOMPARE(labelText(&window, "labGender"), QString::fromUtf8("男"));
    QCOMPARE(labelText(&window, "labCardId"), QString("430101199001011234"));
    QCOMPARE(labelText(&window, "labUnit"), QString::fromUtf8("安全部"));
    QCOMPARE(labelText(&window, "labPost"), QString::fromUtf8("安全员"));
    QCOMPARE(labelText(&window, "labNotice"),
             QString::fromUtf8("张三， 欢迎使用考试系统，您当前有 1 场考试，请准备开始考试吧！"));

    const QList<ExamInfoWidget*> list = cards(window);
    QCOMPARE(list.size(), 1);
    ExamInfoWidget* card = list.first();
    QCOMPARE(labelText(card, "labExamName"), QString::fromUtf8("2026年度安全知识考试"));
    QCOMPARE(labelText(card, "labTimeSpan"), QString::fromUtf8("时量:30分钟  总分:20"));
    // The period shown on the card is rebuilt from the dates stored in exam_list, with two
    // attempts and the not-started state.
    QCOMPARE(labelText(card, "labothInfo"),
             QString::fromUtf8("有效时间：%1 至 %2  考试机会:2次  状态:未开始")
                 .arg(scalar("select startDate from exam_list"), scalar("select endDate from exam_list")));
    QCOMPARE(card->findChild<QPushButton*>("btnOk")->text(), QString::fromUtf8("开始考试"));
    QCOMPARE(card->examInfo().examneeName, QString::fromUtf8("张三"));
    QCOMPARE(card->examInfo().notice, QString::fromUtf8("请独立完成答题，交卷后可查看成绩。"));

    // Both tables share the same header section style.
    for (const char* table : {"testView", "markView"})
        QCOMPARE(window.findChild<QTableWidget*>(table)->horizontalHeader()->styleSheet(),
                 QString("QHeaderView::section {background-color: #fcfcfc;}"));
}

void TestTerminalMain::noEnrolmentMeansNoExam()
{
    // This examinee has no exam_examnee row, so no card appears and the notice takes its no-exam
    // form.
    exec("insert into examnee_info(examneeId,name,pwd) values('2001','孙七','1')");
    MainWindow window("2001");
    QVERIFY(cards(window).isEmpty());
    QCOMPARE(labelText(&window, "labNotice"), QString::fromUtf8("孙七,欢迎您。您当前没有考试，放松一下吧。"));
}

// Each row gives attempts left, the stored state code, whether a card appears, the button text and
// the state text. With no attempt left, only state "1" keeps the card, as "continue". The unknown
// code "2" gives an empty state text.
void TestTerminalMain::examListFollowsAttemptsAndState_data()
{
    QTest::addColumn<int>("retryTimes");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("stateText");
    QTest::newRow("enrolled") << 2 << "0" << true << "开始考试" << "未开始";
    QTest::newRow("interrupted, no attempt left") << 0 << "1" << true << "继续考试" << "续考";
    QTest::newRow("handed in, attempts left") << 1 << "9" << true << "开始考试" << "上次已完成";
    QTest::newRow("card swiped") << 1 << "6" << true << "开始考试" << "已刷证待考";
    QTest::newRow("unknown state") << 1 << "2" << true << "开始考试" << "";
    QTest::newRow("handed in, none left") << 0 << "9" << false << "" << "";
}

void TestTerminalMain::examListFollowsAttemptsAndState()
{
    QFETCH(int, retryTimes);
    QFETCH(QString, state);
    QFETCH(bool, listed);
    QFETCH(QString, button);
    QFETCH(QString, stateText);
    // The state goes in quoted, so it is stored as text.
    exec(QString("update exam_examnee set retryTimes=%1,onlineState='%2' where examneeId='1002'").arg(retryTimes).arg(state));
    MainWindow window("1002");
    const QList<ExamInfoWidget*> list = cards(window);
    QCOMPARE(list.size(), listed ? 1 : 0);
    if (!listed)
        return;
    QCOMPARE(list.first()->findChild<QPushButton*>("btnOk")->text(), button);
    QVERIFY(labelText(list.first(), "labothInfo").endsWith(QString::fromUtf8("考试机会:%1次  状态:%2").arg(retryTimes).arg(stateText)));
    // The static name lookup gives the same text as the card.
    QCOMPARE(ExamInfoWidget::getStatusName(state), stateText);
}

void TestTerminalMain::examsComeByStartDate()
{
    // "early1" copies the fixture exam's mode, store and end date, but starts one day earlier at
    // 08:00.
    exec(QString("insert into exam_list(examId,examName,startDate,endDate,timeSpan,modeId,storeId,paperGiveType,trainMode,option)"
                 " select 'early1','早场',date(startDate,'-1 day')||' 08:00:00',endDate,45,modeId,storeId,'0','0','1|1|0|0|0|0'"
                 " from exam_list where examId='%1'").arg(m_examId));
    // "nomode" points at a mode and store that do not exist.
    exec("insert into exam_list(examId,examName,startDate,endDate,timeSpan,modeId,storeId,paperGiveType,trainMode,option)"
         " values('nomode','无模板','2020-01-01 00:00:00','2099-01-01 00:00:00',10,'gone','gone','0','0','1|1|0|0|0|0')");
    exec("insert into exam_examnee(examneeId,examId,usedTime,retryTimes,onlineState) values"
         "('1003','early1',0,1,'0'),('1003','nomode',0,1,'0')");
    MainWindow window("1003");
    const QList<ExamInfoWidget*> list = cards(window);
    QCOMPARE(list.size(), 2);  // the exam without a template is left out
    // The earlier start date comes first.
    QCOMPARE(labelText(list.at(0), "labExamName"), QString::fromUtf8("早场"));
    QCOMPARE(labelText(list.at(1), "labExamName"), QString::fromUtf8("2026年度安全知识考试"));
    QVERIFY(labelText(&window, "labNotice").contains(QString::fromUtf8("您当前有 2 场考试")));
}

// Each row gives the raw texts for time span, total score, attempts and option string, and the
// values expected after parsing. flags holds three digits read from the first three option fields,
// and minimum is read from the sixth field.
void TestTerminalMain::examRowReadsNumbersAndOptions_data()
{
    QTest::addColumn<QString>("timeSpan");
    QTest::addColumn<QString>("totalScore");
    QTest::addColumn<QString>("retryTimes");
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("flags");  // score, paper, shuffle
    QTest::addColumn<int>("minimum");
    // Example: "1|0|1|0|0|15" gives the flags "101" and a minimum of 15 minutes. Text that is not
    // a number reads as 0. "010" and "08" read as the decimal values 10 and 8. A one-field option
    // string leaves the other flags 0 and the minimum 0.
    QTest::newRow("numbers") << "45" << "87.5" << "2" << "1|0|1|0|0|15" << 45 << 87.5 << 2 << "101" << 15;
    QTest::newRow("not numbers") << "abc" << "x" << "" << "0|1|0|1|1|soon" << 0 << 0.0 << 0 << "010" << 0;
    QTest::newRow("leading zero is decimal") << "010" << "0" << "08" << "1|1|0|0|0|08" << 10 << 0.0 << 8 << "110" << 8;
    QTest::newRow("short option text") << "30" << "20" << "1" << "1" << 30 << 20.0 << 1 << "100" << 0;
}

void TestTerminalMain::examRowReadsNumbersAndOptions()
{
    QFETCH(QString, timeSpan);
    QFETCH(QString, totalScore);
    QFETCH(QString, retryTimes);
    QFETCH(QString, option);
    QFETCH(int, minutes);
    QFETCH(double, points);
    QFETCH(int, attempts);
    QFETCH(QString, flags);
    QFETCH(int, minimum);
    // Fourteen columns in the order fromExamRow reads them. The time span is at index 6, the total
    // score at 7, the paperGiveType "1" at 9, the option string at 10 and the attempts at 13.
    const QStringList texts{"E", "考试", "M", "S", "2024-01-01 00:00:00", "2024-12-31 23:59:59", timeSpan, totalScore,
                            "0", "1", option, "须知", "0", retryTimes};
    QList<QStandardItem*> row;
    for (const QString& text : texts)
        row.append(new QStandardItem(text));
    const ExamInfoEntity info = ExamInfoEntity::fromExamRow(row, "1001", "张三");
    // info is read after the items are deleted, so the entity holds copies of the values.
    qDeleteAll(row);
    QCOMPARE(info.timeSpan, minutes);
    QCOMPARE(info.totalScore, points);
    QCOMPARE(info.retryTimes, attempts);
    QCOMPARE(info.paperGiveType, QString("1"));
    QCOMPARE(info.examneeName, QString::fromUtf8("张三"));
    QCOMPARE(QString("%1%2%3").arg(info.showsScore()).arg(info.showsPaper()).arg(info.shufflesOptions()), flags);
    QCOMPARE(info.minimumMinutes(), minimum);
}

void TestTerminalMain::resultsOnlyOfExamsThatShowThem()
{
    // This exam's first option field is 0, so its results stay hidden.
    exec("insert into exam_list(examId,examName,startDate,endDate,timeSpan,modeId,storeId,option)"
         " values('hidden1','不公布成绩','2020-01-01 00:00:00','2099-01-01 00:00:00',10,'m','s','0|1|0|0|0|0')");
    // Of the four results, only the first is listed. "hidden1" hides its results, "deleted1" has
    // no exam_list row, and the last row belongs to another examinee.
    exec(QString("insert into mark_list(examId,examneeId,name,examName,timestamp,totalScore) values"
                 "('%1','1001','张三','2026年度安全知识考试','2024-06-24 09:00:00',18.5),"
                 "('hidden1','1001','张三','不公布成绩','2024-06-25 09:00:00',12),"
                 "('deleted1','1001','张三','已删除的考试','2024-06-26 09:00:00',15),"
                 "('%1','1002','李四','2026年度安全知识考试','2024-06-24 09:00:00',10)").arg(m_examId));
    QDomDocument paper;
    QDomElement root = paper.createElement("paper");
    paper.appendChild(root);
    QDomElement q = paper.createElement("q");
    for (const auto& [name, value] : {std::pair{"type", "1"}, {"store", "s"}, {"score", "2"}, {"mark", "0.5"}})
        q.setAttribute(name, value);
    q.appendChild(paper.createElement("text"));
    root.appendChild(q);
    // The path joins the exam id, the examinee id and the time stamp, with colons written as
    // dashes. The question is worth 2 and was marked 0.5, so the viewer later shows 1.5 deducted.
    QVERIFY(DataPipe::cryptWriteXml(paper, QString("./exampaper/%1/1001/paper_1001(2024-06-24 09-00-00).ep").arg(m_examId)));

    MainWindow window("1001");
    auto* table = window.findChild<QTableWidget*>("markView");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->columnCount(), 6);
    QCOMPARE(table->item(0, 2)->text(), QString::fromUtf8("2026年度安全知识考试"));
    QCOMPARE(table->item(0, 3)->text(), QString("2024-06-24 09:00:00"));
    QCOMPARE(table->item(0, 4)->text(), QString("18.5"));
    QCOMPARE(table->item(0, 4)->type(), 1002);
    QVERIFY(table->item(0, 4)->textAlignment() & Qt::AlignRight);
    QCOMPARE(table->horizontalHeaderItem(5)->text(), QString::fromUtf8("操作"));
    // The first two columns are kept in the table but hidden.
    QVERIFY(table->isColumnHidden(0) && table->isColumnHidden(1));
    auto* view = qobject_cast<QPushButton*>(table->cellWidget(0, 5));
    QCOMPARE(view->text(), QString::fromUtf8("查看试卷"));

    // A paper the service could not give is told, not shown as an empty window.
    QVERIFY(m_service.whileAway([&] { view->click(); }));
    // No viewer opens, and a warning says the service cannot be reached.
    QVERIFY(!topLevel<PaperViewFrm>());
    QCOMPARE(m_prompt.last().kind, PromptRequest::Kind::Warning);
    QVERIFY2(m_prompt.last().text.startsWith(QString::fromUtf8("无法连接考试服务")), qPrintable(m_prompt.last().text));

    // The button finds the handed-in paper by the row's exam and time stamp.
    view->click();
    PaperViewFrm* viewer = topLevel<PaperViewFrm>();
    QVERIFY(viewer);
    QVERIFY(viewer->isMaximized());
    QCOMPARE(viewer->findChild<QTreeWidget*>("treeWidget")->topLevelItem(0)->child(0)->text(0),
             QString::fromUtf8("第1题(扣1.5分)"));
}

// Each row gives the option string, attempts, state, whether the view button works, and whether
// the correct answers appear. The second option field turns the paper view on or off. The answers
// show only with 0 attempts and a state other than "1".
void TestTerminalMain::resultPaperFollowsTheExamOptions_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("retryTimes");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("keys");
    QTest::newRow("papers not shown") << "1|0|0|0|0|0" << 0 << "9" << false << false;
    QTest::newRow("another attempt left") << "1|1|0|0|0|0" << 1 << "9" << true << false;
    QTest::newRow("another attempt running") << "1|1|0|0|0|0" << 0 << "1" << true << false;
    QTest::newRow("no attempt left") << "1|1|0|0|0|0" << 0 << "9" << true << true;
}

void TestTerminalMain::resultPaperFollowsTheExamOptions()
{
    QFETCH(QString, option);
    QFETCH(int, retryTimes);
    QFETCH(QString, state);
    QFETCH(bool, opens);
    QFETCH(bool, keys);
    // The fixture has one exam, so this update reaches it.
    exec(QString("update exam_list set option='%1'").arg(option));
    exec(QString("update exam_examnee set retryTimes=%1,onlineState='%2' where examneeId='1001'").arg(retryTimes).arg(state));
    exec(QString("insert into mark_list(examId,examneeId,name,examName,timestamp,totalScore) values"
                 "('%1','1001','张三','2026年度安全知识考试','2024-06-24 09:00:00',2)").arg(m_examId));
    QDomDocument paper;
    // The first question has key C, answer B and 0 of 2 marks, so it shows 2 deducted. The second
    // is a fill-in question with full marks.
    QVERIFY(paper.setContent(QString("<paper examname='卷' stamp='2024-06-24 09:00:00'>"
                                     "<q type='1' store='s' score='2' key='C' answer='B' mark='0'><text>问</text>"
                                     "<option>甲</option><option>乙</option><option>丙</option></q>"
                                     "<q type='4' store='s' score='2' key='预防' answer='预防' mark='2'><text>填</text></q>"
                                     "</paper>")));
    QVERIFY(DataPipe::cryptWriteXml(paper, QString("./exampaper/%1/1001/paper_1001(2024-06-24 09-00-00).ep").arg(m_examId)));

    MainWindow window("1001");
    auto* table = window.findChild<QTableWidget*>("markView");
    QCOMPARE(table->rowCount(), 1);
    auto* view = qobject_cast<QPushButton*>(table->cellWidget(0, 5));
    QVERIFY(view);
    QCOMPARE(view->isEnabled(), opens);
    view->click();
    PaperViewFrm* viewer = topLevel<PaperViewFrm>();
    // Clicking a disabled button does nothing, so no viewer appears when papers are not shown.
    QCOMPARE(viewer != nullptr, opens);
    if (!opens)
        return;
    // The marks are always there; the keys only when no attempt of the exam is left.
    const QString text = viewer->findChild<QTextBrowser*>("textBrowser")->toPlainText();
    QVERIFY(text.contains(QString::fromUtf8("考生答案：B")));
    QVERIFY(text.contains(QString::fromUtf8("0 / 2分（扣2分）")));
    QCOMPARE(text.contains(QString::fromUtf8("正确答案")), keys);
    // The options are listed with their letters in every case, so "C" and its text appear even
    // without the answer line.
    QVERIFY(text.contains(QString::fromUtf8("C、丙")));
    QCOMPARE(viewer->findChild<QTreeWidget*>("treeWidget")->topLevelItem(0)->child(0)->text(0),
             QString::fromUtf8("第1题(扣2分)"));
}

// change is an optional SQL assignment applied to exam_list. In shown, %1 stands for the start
// date and an empty text means no period line. startable is the expected state of the start
// button.
void TestTerminalMain::cardShowsTheValidityPeriod_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("shown");  // %1: the start date
    QTest::addColumn<bool>("startable");
    QTest::newRow("open") << "" << "0" << "" << true;
    QTest::newRow("not started") << "startDate=datetime('now','localtime','+1 hour')" << "0"
                                 << "尚未开始 (开始时间 %1)" << false;
    QTest::newRow("ended") << "endDate=datetime('now','localtime','-1 minute')" << "0" << "考试已结束" << false;
    // With the period over, an attempt still running (state "1") keeps the card open and hides the
    // period line.
    QTest::newRow("ended, attempt running") << "endDate=datetime('now','localtime','-1 minute')" << "1" << ""
                                            << true;
}

void TestTerminalMain::cardShowsTheValidityPeriod()
{
    QFETCH(QString, change);
    QFETCH(QString, state);
    QFETCH(QString, shown);
    QFETCH(bool, startable);
    if (!change.isEmpty())
        exec("update exam_list set " + change);
    exec(QString("update exam_examnee set onlineState='%1' where examneeId='1002'").arg(state));
    MainWindow window("1002");
    const QList<ExamInfoWidget*> list = cards(window);
    QCOMPARE(list.size(), 1);
    auto* period = list.first()->findChild<QLabel*>("labPeriod");
    QVERIFY(period);
    QCOMPARE(period->text(), shown.arg(scalar("select startDate from exam_list")));
    // isVisibleTo is used because the window is never shown.
    QCOMPARE(period->isVisibleTo(list.first()), !shown.isEmpty());
    auto* button = list.first()->findChild<QPushButton*>("btnOk");
    QCOMPARE(button->isEnabled(), startable);
    // A card that cannot be started is not counted in the notice, which takes its no-exam form.
    QCOMPARE(labelText(&window, "labNotice"),
             startable ? QString::fromUtf8("李四， 欢迎使用考试系统，您当前有 1 场考试，请准备开始考试吧！")
                       : QString::fromUtf8("李四,欢迎您。您当前没有考试，放松一下吧。"));
    button->click();
    // Only an enabled button raises the one prompt that starting an exam asks.
    QCOMPARE(m_prompt.asked().size(), startable ? 1 : 0);
}

void TestTerminalMain::cardOpensWhenThePeriodBegins()
{
    // The start lies two seconds ahead, so the button starts out disabled.
    exec("update exam_list set startDate=datetime('now','localtime','+2 seconds')");
    MainWindow window("1002");
    auto* button = cards(window).first()->findChild<QPushButton*>("btnOk");
    QVERIFY(!button->isEnabled());
    // The same window enables the button on its own within 10 seconds, clears the period line and
    // counts the exam in the notice.
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
    QVERIFY(cards(window).first()->findChild<QLabel*>("labPeriod")->text().isEmpty());
    QVERIFY(labelText(&window, "labNotice").contains(QString::fromUtf8("您当前有 1 场考试")));
}

void TestTerminalMain::cardShowsTheExtraMinutes_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("shown");
    // Only a positive number of extra minutes is added to the time text. A null, zero or negative
    // value leaves the text as it is.
    QTest::newRow("none") << "null"
                          << "时量:30分钟  总分:20";
    QTest::newRow("zero") << "0"
                          << "时量:30分钟  总分:20";
    QTest::newRow("fifteen") << "15"
                             << "时量:30分钟（另加15分钟）  总分:20";
    QTest::newRow("negative is none") << "-5"
                                      << "时量:30分钟  总分:20";
}

void TestTerminalMain::cardShowsTheExtraMinutes()
{
    QFETCH(QString, extra);
    QFETCH(QString, shown);
    // The value is inserted unquoted, so "null" is stored as SQL NULL.
    exec(QString("update exam_examnee set extraMinutes=%1 where examneeId='1002'").arg(extra));
    MainWindow window("1002");
    // The window is shown at a real size so the layout gives the label its final width.
    window.resize(1366, 768);
    window.show();
    const QList<ExamInfoWidget*> list = cards(window);
    QCOMPARE(list.size(), 1);
    auto* label = list.first()->findChild<QLabel*>("labTimeSpan");
    QCOMPARE(label->text(), QString::fromUtf8(shown.toUtf8()));
    // The whole text fits the card.
    QTRY_VERIFY(label->isVisible());
    QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(QString::number(label->width())));
}

void TestTerminalMain::practiceBanksOpenToTheExaminee()
{
    // The bank's flag is 0, and the enrolment uses its id as the exam id. That is how 1001 sees
    // it.
    const QString closed = addBank("封闭题库", 3, 0);
    exec(QString("insert into exam_examnee(examneeId,examId,usedTime,retryTimes,onlineState) values('1001','%1',0,1,'0')").arg(closed));

    MainWindow mine("1001");
    auto* table = mine.findChild<QTableWidget*>("testView");
    QCOMPARE(table->rowCount(), 2);
    QStringList names{table->item(0, 1)->text(), table->item(1, 1)->text()};
    QStringList expected{QString::fromUtf8("封闭题库"), QString::fromUtf8("安全生产知识")};
    // Both lists are sorted because the table's row order is not part of the check.
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);
    QVERIFY(table->isColumnHidden(0));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QString::fromUtf8("试题库"));
    QCOMPARE(qobject_cast<QPushButton*>(table->cellWidget(0, 2))->text(), QString::fromUtf8("开始练习"));

    MainWindow other("1002");
    // 1002 sees only the fixture's bank.
    QCOMPARE(other.findChild<QTableWidget*>("testView")->rowCount(), 1);
    QCOMPARE(other.findChild<QTableWidget*>("testView")->item(0, 0)->text(), m_bankId);
}

void TestTerminalMain::practiceDialogOffersTheBank_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("serviceAway");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("offered");
    // Example: 350 questions offer at most 200. An empty bank still offers 1. A small bank offers
    // its full count. With the service away, the count reads as unread, the amount is 1 and OK is
    // disabled.
    QTest::newRow("large bank") << 350 << false << "350" << 200;
    QTest::newRow("empty bank") << 0 << false << "0" << 1;
    QTest::newRow("small bank") << 12 << false << "12" << 12;
    // No "-1" questions, and no run that could not be given.
    QTest::newRow("service away") << 12 << true << "未能读取" << 1;
}

void TestTerminalMain::practiceDialogOffersTheBank()
{
    QFETCH(int, questions);
    QFETCH(bool, serviceAway);
    QFETCH(QString, shown);
    QFETCH(int, offered);
    const QString bank = addBank("练习库", questions, 1);
    std::unique_ptr<TestOptionDlg> dialog;
    // The dialog reads the question count in its constructor, so the "service away" row builds it
    // inside whileAway.
    const auto open = [&] { dialog = std::make_unique<TestOptionDlg>(bank, "练习库"); };
    if (serviceAway)
        QVERIFY(m_service.whileAway(open));
    else
        open();
    QCOMPARE(dialog->windowTitle(), QString::fromUtf8("练习设置"));
    QCOMPARE(labelText(dialog.get(), "labCount"), shown);
    QCOMPARE(dialog->findChild<QPushButton*>("btnOk")->isEnabled(), !serviceAway);
    QCOMPARE(dialog->findChild<QSpinBox*>("amountBox")->value(), offered);
    // The time defaults to 30 minutes, with a maximum of 300.
    QCOMPARE(dialog->findChild<QSpinBox*>("timelenBox")->value(), 30);
    QCOMPARE(dialog->findChild<QSpinBox*>("timelenBox")->maximum(), 300);
}

void TestTerminalMain::practiceRunIsMarkedAndShown()
{
    MainWindow window("1001");
    window.show();
    // Records the examinee's state, attempts and login time before the run, so the end of the test
    // can show the practice left them alone.
    const QString enrolment = scalar("select onlineState||retryTimes||ifnull(loginTime,'') from exam_examnee where examneeId='1001'");
    TestOptionDlg dialog(m_bankId, QString::fromUtf8("安全生产知识"), &window);
    QSignalSpy started(&dialog, &TestOptionDlg::startExam);
    // Hiding the main window on startExam matches the order of steps in the real flow, so the test
    // can see the window come back later.
    connect(&dialog, &TestOptionDlg::startExam, &window, &MainWindow::hidden);
    dialog.findChild<QSpinBox*>("amountBox")->setValue(4);
    dialog.show();
    // The service away when the run starts: told as such, nothing started.
    QVERIFY(m_service.whileAway([&] { dialog.findChild<QPushButton*>("btnOk")->click(); }));
    QCOMPARE(m_prompt.last().kind, PromptRequest::Kind::Warning);
    QVERIFY2(m_prompt.last().text.startsWith(QString::fromUtf8("无法连接考试服务")), qPrintable(m_prompt.last().text));
    QCOMPARE(started.count(), 0);
    // After this clear, the asked() indices used below count only prompts from the successful run.
    m_prompt.clear();

    dialog.findChild<QPushButton*>("btnOk")->click();
    QCOMPARE(started.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!window.isVisible());
    ExamPaperForm* form = topLevel<ExamPaperForm>();
    QVERIFY(form);
    QVERIFY(form->isFullScreen());
    QCOMPARE(labelText(form, "labExamName"), QString::fromUtf8("安全生产知识练习"));

    // Yes is queued as the answer to a question raised when the paper is handed in.
    m_prompt.push(QMessageBox::Yes);
    form->findChild<QPushButton*>("btnCommit")->click();
    QCOMPARE(m_prompt.asked().at(1).title, QString::fromUtf8("考试完成"));
    QVERIFY(m_prompt.asked().at(1).text.startsWith(QString::fromUtf8("您本次考试得分为：")));
    QVERIFY(topLevel<PaperViewFrm>());
    QVERIFY(window.isVisible());
    // The run is recorded in exam_mark under the bank id.
    QCOMPARE(scalar(QString("select count(*) from exam_mark where examid='%1' and examneeId='1001'").arg(m_bankId)), QString("1"));
    // A practice run is no attempt of any exam.
    QCOMPARE(scalar("select onlineState||retryTimes||ifnull(loginTime,'') from exam_examnee where examneeId='1001'"), enrolment);
}

void TestTerminalMain::passwordChange()
{
    MainWindow window("1001");
    auto* button = window.findChild<QPushButton*>("btnEditPwd");
    QCOMPARE(button->text(), QString::fromUtf8("修改密码"));

    // With no scripted answer queued, the password dialog counts as cancelled and the stored
    // password stays "123456".
    button->click();  // cancelled
    QCOMPARE(m_prompt.asked().size(), 1);
    QCOMPARE(m_prompt.last().kind, PromptRequest::Kind::Text);
    QCOMPARE(m_prompt.last().title, QString::fromUtf8("更改密码"));
    QCOMPARE(m_prompt.last().text, QString::fromUtf8("请输入您的新密码，并请牢记。"));
    QVERIFY(m_prompt.last().value.isEmpty());
    QCOMPARE(scalar("select pwd from examnee_info where examneeId='1001'"), QString("123456"));

    // The quote is stored as typed.
    m_prompt.push(QMessageBox::Ok, "n'ew");
    button->click();
    QCOMPARE(m_prompt.last().text, QString::fromUtf8("密码修改成功。"));
    QCOMPARE(scalar("select pwd from examnee_info where examneeId='1001'"), QString("n'ew"));

    m_prompt.push(QMessageBox::Ok, QStringLiteral(""));
    button->click();
    QCOMPARE(m_prompt.last().title, QString::fromUtf8("提示"));
    QCOMPARE(m_prompt.last().text, QString::fromUtf8("密码修改成功。"));
    QCOMPARE(scalar("select pwd from examnee_info where examneeId='1001'"), QString());
    // scalar gives an empty string for both NULL and '', so the count confirms an empty string was
    // stored.
    QCOMPARE(scalar("select count(*) from examnee_info where examneeId='1001' and pwd=''"), QString("1"));

    // The examinee's row went away: nothing was changed.
    QVERIFY(DataPipe::execCommand("update examnee_info set examneeId='1001x' where examneeId='1001'") == 1);
    m_prompt.push(QMessageBox::Ok, "x");
    button->click();
    QCOMPARE(m_prompt.last().kind, PromptRequest::Kind::Warning);
    QCOMPARE(m_prompt.last().text, QString::fromUtf8("密码修改失败!"));

    // The service went away: said so, not passed for a refused password.
    m_service.stop();
    m_prompt.push(QMessageBox::Ok, "y");
    button->click();
    QCOMPARE(m_prompt.last().kind, PromptRequest::Kind::Warning);
    QVERIFY2(m_prompt.last().text.startsWith(QString::fromUtf8("无法连接考试服务")), qPrintable(m_prompt.last().text));
}

void TestTerminalMain::refreshAndWakeup()
{
    MainWindow window("1004");
    QCOMPARE(cards(window).size(), 1);
    const int banks = window.findChild<QTableWidget*>("testView")->rowCount();
    // These data changes come after the window was built, so they appear only when the window
    // reads again.
    exec(QString("update exam_examnee set retryTimes=0,onlineState='9' where examneeId='1004'"));
    addBank("新题库", 2, 1);

    window.hidden();
    QVERIFY(!window.isVisible());
    // wakeup shows the window maximized and rebuilds the exam cards. The last attempt is used up,
    // so no card is left.
    window.wakeup();
    QVERIFY(window.isVisible());
    QVERIFY(window.isMaximized());
    QVERIFY(cards(window).isEmpty());
    QCOMPARE(window.findChild<QTableWidget*>("testView")->rowCount(), banks);  // practice list waits for a refresh

    auto* refresh = window.findChild<QToolButton*>("toolButton");
    QCOMPARE(refresh->toolTip(), QString::fromUtf8("刷新数据"));
    // The refresh button reads the practice banks again and picks up the new one.
    refresh->click();
    QCOMPARE(window.findChild<QTableWidget*>("testView")->rowCount(), banks + 1);
}

void TestTerminalMain::iconsTheFormsNameLoad()
{
    // Each resource must load as an image; the name is printed on failure.
    for (const char* name : {":/res/zevanoexamclient.png", ":/res/terminallogin.png", ":/res/reset16.ico",
                             ":/res/exam48.png", ":/res/arrow.gif", ":/res/questype2.png", ":/res/question.png",
                             ":/res/save162.png", ":/res/ok.gif"})
        QVERIFY2(!QImage(name).isNull(), name);
}

// The home screen opened while the service cannot be reached does not tell the examinee
// there is no exam; a refresh once it is back lists the exam.
void TestTerminalMain::unreadExamListIsNoEmptyOne()
{
    std::unique_ptr<MainWindow> window;
    // The window is built while the service cannot be reached, so its first read of data fails.
    QVERIFY(m_service.whileAway([&] { window = std::make_unique<MainWindow>("1001"); }));
    window->resize(1024, 768);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The line that says to press 刷新 leaves 刷新 on the screen.
    wholeOnScreen(*window);
    // Failures inside wholeOnScreen return only from that helper, so the test checks the failed
    // state and stops here.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(cards(*window).isEmpty());
    QVERIFY2(labelText(window.get(), "labNotice").startsWith(QString::fromUtf8("无法连接考试服务")),
             qPrintable(labelText(window.get(), "labNotice")));
    auto* notice = window->findChild<QLabel*>("labNotice");
    const QColor red(0xc0, 0x00, 0x00);
    QCOMPARE(notice->palette().color(QPalette::WindowText), red);
    // The practice banks and the results are no empty lists either: a line, whole, says
    // they were not read.
    const auto unreadLine = [](QTableWidget* table, int column) {
        // The check passes only when there is a single row whose cell at column starts with the
        // connection message, the cell spans to the last column, and the row is tall enough for
        // the text wrapped across those columns, less 8 pixels.
        const QTableWidgetItem* item = table->rowCount() == 1 ? table->item(0, column) : nullptr;
        if (!item || !item->text().startsWith(QString::fromUtf8("无法连接考试服务")))
            return false;
        int width = 0;
        for (int c = column; c < table->columnCount(); ++c)
            width += table->columnWidth(c);
        const QRect needed =
            table->fontMetrics().boundingRect(QRect(0, 0, width - 8, 0), Qt::TextWordWrap, item->text());
        return table->columnSpan(0, column) == table->columnCount() - column && table->rowHeight(0) >= needed.height();
    };
    auto* practice = window->findChild<QTableWidget*>("testView");
    auto* results = window->findChild<QTableWidget*>("markView");
    QVERIFY(unreadLine(practice, 1));
    QVERIFY(unreadLine(results, 2));

    // Opening the fixture bank to everyone gives exactly one practice row after the refresh.
    exec(QString("update store_list set flag=1 where storeId='%1'").arg(m_bankId));
    // The refresh is triggered through the button's action.
    window->findChild<QToolButton*>("toolButton")->defaultAction()->trigger();
    QVERIFY(notice->palette().color(QPalette::WindowText) != red);
    QCOMPARE(practice->rowCount(), 1);
    QVERIFY(!unreadLine(practice, 1));
    QVERIFY(!unreadLine(results, 2));
    // Once data is read, every row goes back to the default height, so the taller message row
    // leaves no trace.
    for (QTableWidget* table : {practice, results}) {
        for (int row = 0; row < table->rowCount(); ++row)
            QCOMPARE(table->rowHeight(row), table->verticalHeader()->defaultSectionSize());
    }
    QCOMPARE(cards(*window).size(), 1);
    QCOMPARE(labelText(window.get(), "labNotice"),
             QString::fromUtf8("张三， 欢迎使用考试系统，您当前有 1 场考试，请准备开始考试吧！"));
    QCOMPARE(labelText(window.get(), "labName"), QString::fromUtf8("张三"));
}

void TestTerminalMain::longRecordAndNamesAreShownWhole()
{
    exec("update examnee_info set name='欧阳长名字考生甲乙丙丁', cardid='430101199001011234', "
         "groupname='华东区域第三分公司安全生产监督管理部设备运行维护保障中心', "
         "post='高级安全生产管理工程师兼应急救援队副队长' where examneeId='1001'");
    exec("update exam_list set examName='2026年度华东区域第三分公司全体员工安全生产知识与应急处置能力年度考核（第一场）'");
    // The long name, unit, post and exam name must still fit at 1024 by 768.
    MainWindow window("1001");
    window.resize(1024, 768);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    wholeOnScreen(window);
}

void TestTerminalMain::wholeOnScreen(MainWindow& window)
{
    // The screen is taken as 1024 by 768 at the window's origin. The window's minimum width must
    // fit it, and the window must be that wide.
    const QRect screen(0, 0, 1024, 768);
    QVERIFY2(window.minimumSizeHint().width() <= screen.width(), qPrintable(QString::number(window.minimumSizeHint().width())));
    QCOMPARE(window.width(), screen.width());
    // Every text of the record, of the notice and of the exam cards whole, every button
    // inside the window.
    QList<QLabel*> labels;
    for (const char* name : {"labId", "labName", "labCardId", "labUnit", "labPost", "labNotice"})
        labels.append(window.findChild<QLabel*>(name));
    QList<QAbstractButton*> buttons{window.findChild<QPushButton*>("btnEditPwd"),
                                    window.findChild<QToolButton*>("toolButton")};
    for (ExamInfoWidget* card : cards(window)) {
        labels += card->findChildren<QLabel*>();
        buttons += card->findChild<QPushButton*>("btnOk");
    }
    // Hidden labels are skipped. A wrapping label must be as tall as its text needs at its width.
    // Any other label must be as wide as its size hint, or carry a tooltip. QTRY waits for the
    // layout to settle.
    for (QLabel* label : std::as_const(labels)) {
        if (label->isHidden())
            continue;
        const QByteArray name = label->objectName().toUtf8();
        if (label->wordWrap())
            QTRY_VERIFY2(label->height() >= label->heightForWidth(label->width()), name);
        else
            QTRY_VERIFY2(label->width() >= label->sizeHint().width() || !label->toolTip().isEmpty(), name);
        // Each label, mapped into window coordinates, must lie inside the screen rectangle.
        QVERIFY2(screen.contains(QRect(label->mapTo(&window, QPoint(0, 0)), label->size())), name);
    }
    // Every button checked must be visible and lie inside the screen rectangle.
    for (QAbstractButton* button : std::as_const(buttons)) {
        QVERIFY(button->isVisible());
        QVERIFY2(screen.contains(QRect(button->mapTo(&window, QPoint(0, 0)), button->size())),
                 qPrintable(button->objectName()));
    }
}

// The macro supplies main for the test class. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
TERMINAL_TEST_MAIN(TestTerminalMain)
#include "tst_terminalmain.moc"
