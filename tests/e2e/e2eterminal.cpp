// The examinee's side of the scripted exam: the terminal's own windows in a process of
// their own, so that the exam can be cut off with SIGKILL. tst_e2e starts it in a
// working folder holding ./ip.ini, with the name of one visit to the terminal.
#include "e2estage.h"
#include "examinfowidget.h"
#include "exampaperform.h"
#include "globaldata.h"
#include "kitset.h"
#include "logindialog.h"
#include "mainwindow.h"
#include "paperviewfrm.h"
#include "questionpanel.h"
#include "serveraddressfile.h"
#include "terminalappearance.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTranslator>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

using namespace Terminal;

using namespace E2E;

namespace {

// Scans the top-level widgets and returns the first visible ExamPaperForm, or null when none is
// shown; the exam form is looked for there and not among m_home's children.
ExamPaperForm* shownForm()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<ExamPaperForm*>(widget); form && form->isVisible())
            return form;
    }
    return nullptr;
}

// The panels in paper order, with the index entries that lead to them.
QList<QuestionPanel*> panels(ExamPaperForm* form)
{
    // The panels come from the scroll area's content widget. answer and checkAnswers pair the i-th
    // panel with the i-th index entry, so this list and entries() must come in the same order.
    return form->findChild<QScrollArea*>("scrollArea")->widget()->findChildren<QuestionPanel*>();
}

QList<QTreeWidgetItem*> entries(ExamPaperForm* form)
{
    // Only the children of top-level items are gathered, group after group; the top-level items
    // themselves are never entries.
    QList<QTreeWidgetItem*> list;
    auto* tree = form->findChild<QTreeWidget*>("treeWidget");
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
            list.append(tree->topLevelItem(i)->child(j));
    }
    return list;
}

QAbstractButton* option(QuestionPanel* panel, const QString& tipOrText)
{
    // Matches either the status tip or the visible text, so one helper finds a button by its
    // letter or by its caption. The first match in child order wins; null comes back when nothing
    // matches.
    for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
        if (button->statusTip() == tipOrText || button->text() == tipOrText)
            return button;
    }
    return nullptr;
}

// The kinds in the order the paper holds them; checkAnswers compares the kinds it meets against
// exactly this order.
enum class Kind { Single, Multiple, Verdict, Blank, Essay };

// Decides by the widgets the panel holds: a plain text edit means an essay, a line edit a blank,
// any check box a multiple choice. Among the remaining radio-button panels, one with a button
// matching kVerdict is the verdict question and the rest are single choice.
Kind kindOf(QuestionPanel* panel)
{
    if (panel->findChild<QPlainTextEdit*>())
        return Kind::Essay;
    if (panel->findChild<QLineEdit*>())
        return Kind::Blank;
    if (!panel->findChildren<QCheckBox*>().isEmpty())
        return Kind::Multiple;
    return option(panel, kVerdict) ? Kind::Verdict : Kind::Single;
}

} // namespace

// main hands argv to QTest::qExec, so tst_e2e runs one private slot, one visit, by naming it. Each
// visit logs in afresh.
class E2ETerminal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void sitAndSave();
    void continueAndHandIn();
    void seeTheResult();

private:
    // Login as a person does it; the home window is left in m_home.
    void logIn();
    // The card's button, confirmed; the exam form comes up full screen.
    ExamPaperForm* startFromCard(const QString& buttonText);
    void answer(ExamPaperForm* form);
    void checkAnswers(ExamPaperForm* form);

    // Lives for the whole run; it is cleared before the answers for the prompts of the next click
    // are pushed.
    ShowingPrompt m_prompt;
    // Owns the home window made by logIn; cleanup resets it after every visit.
    std::unique_ptr<MainWindow> m_home;
};

// The process runs in the terminal's folder, so the read finds the ip.ini written by tst_e2e. The
// comparison stops the visit before any login if no address was read.
void E2ETerminal::initTestCase()
{
    // As the terminal does at start: the service's address from ./ip.ini.
    GlobalData::g_serverip = ServerAddressFile::read(KitSet::getLocalIp());
    QCOMPARE(GlobalData::g_serverip, QString("127.0.0.1"));
}

void E2ETerminal::cleanup()
{
    // The exam and paper windows are top-level and not owned by m_home, so they are removed
    // separately. deleteLater defers that to the event loop.
    m_home.reset();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<ExamPaperForm*>(widget) || qobject_cast<PaperViewFrm*>(widget))
            widget->deleteLater();
    }
}

void E2ETerminal::logIn()
{
    LoginDialog login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    auto* id = login.findChild<QLineEdit*>("idLineEdit");
    QTest::keyClicks(id, kExamineeId);
    // Tab moves the focus on to the password field, as a person would before typing there.
    QTest::keyClick(id, Qt::Key_Tab);
    QTest::keyClicks(login.findChild<QLineEdit*>("pwdLineEdit"), kExamineePassword);
    click(login.findChild<QPushButton*>("loginBtn"));
    // Acceptance can come only after more events, so the result is polled rather than read once.
    QTRY_COMPARE(login.result(), int(QDialog::Accepted));
    QCOMPARE(login.loginedExamnneId(), kExamineeId);

    // The home window is built from the id the dialog reports, just compared with kExamineeId.
    m_home = std::make_unique<MainWindow>(login.loginedExamnneId());
    m_home->setWindowState(Qt::WindowMaximized);
    m_home->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_home.get()));
    QCOMPARE(m_home->findChild<QLabel*>("labName")->text(), kExamineeName);
}

// Returns null rather than failing a check, and the caller's QVERIFY reports it. Null results when
// there is not exactly one card, the card names another exam, the button caption differs from
// buttonText, or the form is not full screen. Callers pass one caption for a first start and
// another for a continued exam.
ExamPaperForm* E2ETerminal::startFromCard(const QString& buttonText)
{
    const QList<ExamInfoWidget*> cards = m_home->findChild<QGroupBox*>("groupBox")->findChildren<ExamInfoWidget*>();
    if (cards.size() != 1 || cards.first()->findChild<QLabel*>("labExamName")->text() != kExamName)
        return nullptr;
    auto* button = cards.first()->findChild<QPushButton*>("btnOk");
    if (button->text() != buttonText)
        return nullptr;
    // The answer is pushed before the click because the confirmation is modal and opens inside
    // mouseClick. Clearing first keeps answers left over from an earlier prompt from being used.
    m_prompt.clear();
    m_prompt.push(QMessageBox::Yes);  // 确定开始考试吗？
    QTest::mouseClick(button, Qt::LeftButton);
    ExamPaperForm* form = shownForm();
    if (!form || !form->isFullScreen() || !QTest::qWaitForWindowExposed(form))
        return nullptr;
    return form;
}

// For each panel, its index entry is clicked at its visual centre and checked as current. The
// panel is then answered by kind with the shared constants, which checkAnswers and tst_e2e later
// expect in the saved paper.
void E2ETerminal::answer(ExamPaperForm* form)
{
    auto* tree = form->findChild<QTreeWidget*>("treeWidget");
    const QList<QuestionPanel*> list = panels(form);
    const QList<QTreeWidgetItem*> index = entries(form);
    // Five: one question of each kind, as the console's template holds.
    QCOMPARE(list.size(), 5);
    QCOMPARE(index.size(), 5);
    for (int i = 0; i < list.size(); ++i) {
        // The index entry brings the question into view, then it is answered.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(index.at(i)).center());
        QCOMPARE(tree->currentItem(), index.at(i));
        QuestionPanel* panel = list.at(i);
        switch (kindOf(panel)) {
        case Kind::Single:
            click(option(panel, kSingle));
            break;
        case Kind::Multiple:
            // kMultiple is a string of option letters; each letter's button is found by status tip
            // or text and clicked.
            for (const QChar letter : kMultiple)
                click(option(panel, letter));
            break;
        case Kind::Verdict:
            click(option(panel, kVerdict));
            break;
        case Kind::Blank:
            type(panel->findChild<QLineEdit*>(), kBlank);
            break;
        case Kind::Essay:
            type(panel->findChild<QPlainTextEdit*>(), kEssay);
            break;
        }
    }
}

// Runs after the restart, so it shows that the answers saved before the kill were loaded back into
// the widgets. The size of seen serves both as the running index into the entries and as the
// record of kinds met.
void E2ETerminal::checkAnswers(ExamPaperForm* form)
{
    auto* tree = form->findChild<QTreeWidget*>("treeWidget");
    const QList<QTreeWidgetItem*> index = entries(form);
    QList<Kind> seen;
    for (QuestionPanel* panel : panels(form)) {
        // Looked at as a person does: picked in the index, which brings it into view.
        tree->setCurrentItem(index.value(seen.size()));
        const Kind kind = kindOf(panel);
        seen.append(kind);
        switch (kind) {
        case Kind::Single:
            QVERIFY(option(panel, kSingle)->isChecked());
            break;
        case Kind::Multiple:
            for (QAbstractButton* box : panel->findChildren<QCheckBox*>())
                QCOMPARE(box->isChecked(), kMultiple.contains(box->statusTip()));
            break;
        case Kind::Verdict:
            QVERIFY(option(panel, kVerdict)->isChecked());
            break;
        case Kind::Blank:
            QCOMPARE(panel->findChild<QLineEdit*>()->text(), kBlank);
            break;
        case Kind::Essay:
            QCOMPARE(panel->findChild<QPlainTextEdit*>()->toPlainText(), kEssay);
            break;
        }
    }
    // The kinds must come out in paper order, Single through Essay.
    QCOMPARE(seen, (QList<Kind>{Kind::Single, Kind::Multiple, Kind::Verdict, Kind::Blank, Kind::Essay}));
}

void E2ETerminal::sitAndSave()
{
    logIn();
    shoot("06-terminal-home", m_home.get());
    ExamPaperForm* form = startFromCard(QStringLiteral("开始考试"));
    QVERIFY(form);
    // Index 1 is the prompt shown after the start confirmation answered above.
    QCOMPARE(m_prompt.asked().value(1).title, QString("考试须知"));
    answer(form);
    click(form->findChild<QPushButton*>("btnSave"));
    // The status label is checked straight after the click, so the save must be finished by the
    // time the click returns.
    QVERIFY(form->findChild<QLabel*>("labMsg")->text().contains(QStringLiteral("已保存")));
    shoot("07-exam-saved", form);

    // Saved: tst_e2e kills this process now, in the middle of the exam.
    std::fputs(kSavedMarker.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    // This loop never returns and keeps the windows alive until SIGKILL, so this visit never
    // reaches cleanup or ends by itself.
    QEventLoop().exec();
}

void E2ETerminal::continueAndHandIn()
{
    logIn();
    ExamPaperForm* form = startFromCard(QStringLiteral("继续考试"));
    QVERIFY(form);
    checkAnswers(form);
    shoot("08-exam-continued", form);

    // The form may be deleted after handing in, so a QPointer tracks it; the wait below passes
    // whether the form is gone or only hidden.
    QPointer<ExamPaperForm> guard(form);
    m_prompt.clear();
    m_prompt.shootNext("09-hand-in");
    // Yes answers the hand-in confirmation and Ok answers the score message, in the order they
    // appear.
    m_prompt.push(QMessageBox::Yes);
    m_prompt.push(QMessageBox::Ok);
    click(form->findChild<QPushButton*>("btnCommit"));
    QTRY_VERIFY(guard.isNull() || !guard->isVisible());
    QCOMPARE(m_prompt.asked().value(0).text, QString("您确定现在交卷吗？"));
    QCOMPARE(m_prompt.asked().value(1).title, QString("考试完成"));
    // The score shown here leaves out the essay, which the console marks later; tst_e2e then
    // expects kAutoScore plus kEssayPoints.
    QCOMPARE(m_prompt.asked().value(1).text, QStringLiteral("您本次考试得分为：%1").arg(kAutoScore));
    // Handing in brings the home window back.
    QTRY_VERIFY(m_home->isVisible());
}

void E2ETerminal::seeTheResult()
{
    logIn();
    auto* tabs = m_home->findChild<QTabWidget*>("tabWidget");
    auto* marks = m_home->findChild<QTableWidget*>("markView");
    // The tab holding markView is the table's parent widget, and it is clicked at the centre of
    // its tab rectangle.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(marks->parentWidget())).center());
    QTRY_VERIFY(marks->isVisible());
    QCOMPARE(marks->rowCount(), 1);
    QCOMPARE(marks->item(0, 2)->text(), kExamName);
    // Column 2 holds the exam name and column 4 the total, which must now include the essay points
    // given in the console.
    QCOMPARE(marks->item(0, 4)->text().toDouble(), double(kAutoScore + kEssayPoints));
    shoot("12-terminal-result", m_home.get());
}

int main(int argc, char* argv[])
{
    prepareDesktop();
    QApplication app(argc, argv);
    WindowManager windowManager;
    QApplication::setApplicationName(QStringLiteral("exam-terminal"));
    // The terminal's own start-up.
    QTranslator translator;
    TerminalAppearance::apply(translator);
    // Test mode redirects standard paths away from the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    E2ETerminal terminal;
    // Because argv carries the visit name, only that slot runs, together with initTestCase and
    // cleanup.
    return QTest::qExec(&terminal, argc, argv);
}

#include "e2eterminal.moc"
