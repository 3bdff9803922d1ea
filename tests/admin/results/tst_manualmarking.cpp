#include "answeredpaper.h"
#include "customsortfilterproxy.h"
#include "datapipe.h"
#include "globaldata.h"
#include "papermarkingview.h"
#include "questionpanel.h"
#include "resultseed.h"
#include "resultsql.h"
#include "servicefixture.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// Manual marking: points set by hand reach the paper file and the result row.
class TestManualMarking : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadsThePaperOfTheRow();
    void raisedFillInPointsReachRowAndFile();
    void aTotalOfZeroIsSavedToo();
    void nextSavesAndMovesButNotBeyondTheEnds();
    void rowWithoutPaperShowsNothing();
    void panelOffersPointsOnlyForJudgedTypes_data();
    void panelOffersPointsOnlyForJudgedTypes();

private:
    // The exam's result rows in examinee order, as the result page hands them over.
    void loadResults();
    QDoubleSpinBox* pointsOf(PaperMarkingView& view, double score) const;
    // single, calking, apply and totalScore of the examinee's row; empty texts for nulls.
    QStringList resultRow(const QString& examneeId) const;

    ServiceFixture m_service;
    QString m_examId;
    QStandardItemModel m_model;
    CustomSortFilterProxy m_proxy;
};

const QString kStamp1 = QStringLiteral("2026-06-24 09:00:00");
const QString kStamp2 = QStringLiteral("2026-06-24 09:30:00");

void TestManualMarking::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_proxy.setSourceModel(&m_model);
}

void TestManualMarking::init()
{
    QVERIFY(m_service.start(true));
    m_examId = ResultSeed::demoExamId();
    // 1001: one single choice right, fill-in half right (2 of 4), open unanswered: 10 points.
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1001", "张三", kStamp1,
                                                 {"B", "A", "AB", "对", "助燃物|错", ""})));
    // 1002: all choices right, fill-in right: 14 points.
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1002", "李四", kStamp2,
                                                 {"B", "C", "AB", "对", "助燃物|着火源", ""})));
    loadResults();
}

void TestManualMarking::cleanup()
{
    m_service.stop();
}

void TestManualMarking::loadResults()
{
    TableHeader header;
    for (const char* field : {"examneeId", "name", "groupName", "timestamp", "totalScore", "paperFile"})
        header.AddColumn(field, field);
    ResultSql::loadAll(m_examId, header, &m_model);
    m_proxy.sort(0, Qt::AscendingOrder);
}

QDoubleSpinBox* TestManualMarking::pointsOf(PaperMarkingView& view, double score) const
{
    for (auto* panel : view.findChildren<QuestionPanel*>()) {
        auto* spin = panel->findChild<QDoubleSpinBox*>("doubleSpinBox");
        if (!panel->findChild<QFrame*>("Judgeframe")->isHidden() && spin->maximum() == score)
            return spin;
    }
    return nullptr;
}

QStringList TestManualMarking::resultRow(const QString& examneeId) const
{
    const QJsonArray rows = KitSet::byteArrayToJsonAraay(
        DataPipe::execQuery("select single,calking,apply,totalScore from mark_list where examneeId=?", {examneeId}));
    if (rows.size() != 1)
        return {};
    const QJsonObject row = rows.first().toObject();
    QStringList values;
    for (const char* column : {"single", "calking", "apply", "totalScore"}) {
        const QJsonValue value = row.value(column);
        values << (value.isNull() || value.isUndefined() ? QString() : QString::number(value.toDouble()));
    }
    return values;
}

void TestManualMarking::loadsThePaperOfTheRow()
{
    PaperMarkingView view;
    view.setModle(&m_proxy, m_proxy.index(0, 0), m_examId);
    QCOMPARE(view.windowTitle(), QString("试卷评分"));
    QCOMPARE(view.findChild<QLabel*>("labExamneeId")->text(), QString("1001"));
    QCOMPARE(view.findChild<QLabel*>("labExamneeName")->text(), QString("张三"));
    QCOMPARE(view.findChild<QLabel*>("labExamName")->text(), QString("2026年度安全知识考试"));
    QCOMPARE(view.findChild<QLabel*>("labMark")->text(), QString("10"));
    QVERIFY(!view.findChild<QPushButton*>("btnSave")->isEnabled());

    // Sections by question type, one entry per question, numbered through the paper.
    auto* tree = view.findChild<QTreeWidget*>("treeWidget");
    QCOMPARE(tree->topLevelItemCount(), 5);
    QCOMPARE(tree->topLevelItem(0)->text(0), QString("一、单选题 (共2题)"));
    QCOMPARE(tree->topLevelItem(0)->type(), 1001);
    QCOMPARE(tree->topLevelItem(0)->childCount(), 2);
    QCOMPARE(tree->topLevelItem(4)->child(0)->text(0), QString("第6题"));
    QCOMPARE(tree->topLevelItem(4)->child(0)->type(), 1002);
    QCOMPARE(tree->topLevelItem(4)->child(0)->data(0, Qt::UserRole).toInt(), 5);
    QCOMPARE(view.findChildren<QuestionPanel*>().size(), 6);

    const QList<QLabel*> labels = view.findChild<QWidget*>("scrollAreaWidgetContents")->findChildren<QLabel*>(
        QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(!labels.isEmpty());
    QCOMPARE(labels.first()->text(), QString("第 一 部分：基础知识 （24分）"));

    const QString shown = view.findChildren<QuestionPanel*>().first()->findChild<QTextBrowser*>()->toPlainText();
    QVERIFY2(shown.contains("1、火警电话是？110119120") && shown.contains("B、119") && shown.contains("正确答案：B")
                 && shown.contains("考生答案:B") && shown.contains("(2分 得2分)"),
             qPrintable(shown));
}

void TestManualMarking::raisedFillInPointsReachRowAndFile()
{
    PaperMarkingView view;
    view.setModle(&m_proxy, m_proxy.index(0, 0), m_examId);
    QDoubleSpinBox* fillIn = pointsOf(view, 4);
    QVERIFY(fillIn);
    QCOMPARE(fillIn->value(), 2.0);
    fillIn->setValue(4);
    QCOMPARE(view.findChild<QLabel*>("labMark")->text(), QString("12"));
    auto* save = view.findChild<QPushButton*>("btnSave");
    QVERIFY(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!save->isEnabled());

    // calking carries the fill-in points; multiple choice and true/false count only in the total.
    QCOMPARE(resultRow("1001"), (QStringList{"2", "4", "0", "12"}));
    QCOMPARE(resultRow("1002").value(1), QString());

    const QDomDocument stored = DataPipe::cryptReadXml(AnsweredPaper::path(m_examId, "1001", kStamp1));
    QCOMPARE(stored.documentElement().attribute("mark"), QString("12"));
    QDomElement q = stored.documentElement().firstChildElement("q");
    while (!q.isNull() && q.attribute("type") != "4")
        q = q.nextSiblingElement("q");
    QCOMPARE(q.attribute("mark"), QString("4"));
}

void TestManualMarking::aTotalOfZeroIsSavedToo()
{
    QVERIFY(ResultSeed::handIn(ResultSeed::paper(m_examId, "1003", "王五", kStamp1,
                                                 {"A", "A", "C", "错", "助燃物|错", ""})));
    loadResults();
    PaperMarkingView view;
    view.setModle(&m_proxy, m_proxy.index(2, 0), m_examId);
    QCOMPARE(view.findChild<QLabel*>("labMark")->text(), QString("2"));
    pointsOf(view, 4)->setValue(0);
    QCOMPARE(view.findChild<QLabel*>("labMark")->text(), QString("0"));
    QTest::mouseClick(view.findChild<QPushButton*>("btnSave"), Qt::LeftButton);

    QCOMPARE(resultRow("1003"), (QStringList{"0", "0", "0", "0"}));
    const QDomDocument stored = DataPipe::cryptReadXml(AnsweredPaper::path(m_examId, "1003", kStamp1));
    QCOMPARE(stored.documentElement().attribute("mark"), QString("0"));
}

void TestManualMarking::nextSavesAndMovesButNotBeyondTheEnds()
{
    PaperMarkingView view;
    view.setModle(&m_proxy, m_proxy.index(0, 0), m_examId);
    auto* examnee = view.findChild<QLabel*>("labExamneeId");
    auto* save = view.findChild<QPushButton*>("btnSave");

    pointsOf(view, 10)->setValue(5);
    QTest::mouseClick(view.findChild<QPushButton*>("btnPrev"), Qt::LeftButton);
    QCOMPARE(examnee->text(), QString("1001"));
    QVERIFY2(save->isEnabled(), "Prev on the first row must not save");
    QCOMPARE(resultRow("1001").value(2), QString());

    QTest::mouseClick(view.findChild<QPushButton*>("btnNext"), Qt::LeftButton);
    QCOMPARE(examnee->text(), QString("1002"));
    QCOMPARE(resultRow("1001"), (QStringList{"2", "2", "5", "15"}));

    pointsOf(view, 10)->setValue(10);
    QTest::mouseClick(view.findChild<QPushButton*>("btnNext"), Qt::LeftButton);
    QCOMPARE(examnee->text(), QString("1002"));
    QVERIFY2(save->isEnabled(), "Next on the last row must not save");
    QCOMPARE(resultRow("1002").value(3), QString("14"));

    QTest::mouseClick(view.findChild<QPushButton*>("btnPrev"), Qt::LeftButton);
    QCOMPARE(examnee->text(), QString("1001"));
    QCOMPARE(resultRow("1002").value(3), QString("24"));
}

void TestManualMarking::rowWithoutPaperShowsNothing()
{
    QVERIFY(ResultSeed::addResult(m_examId, "1004", kStamp1, 50));
    loadResults();
    PaperMarkingView view;
    view.setModle(&m_proxy, m_proxy.index(3, 0), m_examId);
    QCOMPARE(view.findChild<QTreeWidget*>("treeWidget")->topLevelItemCount(), 0);
    QVERIFY(view.findChildren<QuestionPanel*>().isEmpty());
    QVERIFY(view.findChild<QLabel*>("labExamneeId")->text().isEmpty());
}

void TestManualMarking::panelOffersPointsOnlyForJudgedTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("judged");
    QTest::newRow("single") << "1" << false;
    QTest::newRow("multiple") << "2" << false;
    QTest::newRow("true/false") << "3" << false;
    QTest::newRow("fill-in") << "4" << true;
    QTest::newRow("open") << "6" << true;
}

void TestManualMarking::panelOffersPointsOnlyForJudgedTypes()
{
    QFETCH(QString, type);
    QFETCH(bool, judged);
    QDomDocument doc;
    QDomElement q = doc.createElement("q");
    q.setAttribute("type", type);
    q.setAttribute("score", "6");
    q.setAttribute("mark", "1.5");
    q.appendChild(doc.createElement("text")).appendChild(doc.createTextNode("题目"));
    doc.appendChild(q);

    QuestionPanel panel;
    QSignalSpy changed(&panel, &QuestionPanel::markChanged);
    panel.bindSubject(q, 3);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(!panel.findChild<QFrame*>("Judgeframe")->isHidden(), judged);
    auto* spin = panel.findChild<QDoubleSpinBox*>("doubleSpinBox");
    QCOMPARE(spin->maximum(), 6.0);
    QCOMPARE(spin->value(), 1.5);

    // The full-points button gives the question's whole score.
    QTest::mouseClick(panel.findChild<QToolButton*>("btnOk"), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(q.attribute("mark"), QString("6"));
}

QTEST_MAIN(TestManualMarking)
#include "tst_manualmarking.moc"
