// One exam end to end through the real programs: exam-service as a process of its own
// on a database made by exam-dbinit; the console's windows in this process, driven with
// clicks and keys; the terminal's windows in e2e-terminal processes, the first of which
// is killed with SIGKILL in the middle of the exam. The steps run in order; after a
// failed step the rest are skipped. Pictures of each step go to E2E_SHOTS.
#include "../admin/modaldriver.h"
#include "consoleappearance.h"
#include "consolestartup.h"
#include "datapipe.h"
#include "e2estage.h"
#include "examaddexamnee.h"
#include "examarrange.h"
#include "examissue.h"
#include "globaldata.h"
#include "kitset.h"
#include "logindialog.h"
#include "mainwindow.h"
#include "papermarkingview.h"
#include "papermode.h"
#include "questionpanel.h"
#include "resultmanage.h"
#include "serveraddressfile.h"
#include "subjecteditor.h"
#include "tcpclient.h"
#include "tfmhome.h"
#include "tfmperson.h"
#include "tfmstore.h"
#include "tfmsubject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWindow>

#include <csignal>
#include <memory>

#include <sys/prctl.h>

using namespace Console;

using namespace E2E;

namespace {

const QString kBankName = QStringLiteral("安全生产考核题库");
const QString kTemplateName = QStringLiteral("安全生产考核试卷");
// The open question's reference answer, shown to the marker.
const QString kReference = QStringLiteral("拔出保险销，一手握住喷管对准火焰根部，另一手压下压把。");

// Reads one value straight from the database and returns it as text; every database check below
// goes through it.
QString scalar(const QString& sql)
{
    return DataPipe::execScalar(sql).toString();
}

// Processes started here die with the test, even when it aborts.
void dieWithTheTest(QProcess& process)
{
    // The modifier runs in the child between fork and exec. PR_SET_PDEATHSIG makes the kernel send
    // the child SIGKILL when its parent thread dies.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// First visible top-level widget of type T, or null; used for windows that open on their own
// rather than as a console page.
template <typename T>
T* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<T*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}

void clickItem(QTreeWidget* tree, const QString& text)
{
    // Finds the first item with exactly this text anywhere in the tree, scrolls to it, and waits
    // until its centre lies in the viewport. It then clicks that point and checks the item became
    // current.
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    tree->scrollToItem(found.first());
    // A page just shown is laid out on the next pass of the event loop.
    QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualItemRect(found.first()).center()));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
    QCOMPARE(tree->currentItem(), found.first());
}

// The row whose first column holds text, clicked.
void clickRow(QTableView* view, const QString& text)
{
    // Only column 0 is compared, with exact text, and the first matching row wins. If no row
    // matches, QFAIL fails the running test.
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        if (index.data().toString() == text) {
            view->scrollTo(index);
            QTRY_VERIFY(view->viewport()->rect().contains(view->visualRect(index).center()));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            QCOMPARE(view->currentIndex().row(), row);
            return;
        }
    }
    QFAIL(qPrintable("no row " + text));
}

// A combo box stepped with the arrow keys until it shows text.
void chooseByKeys(QComboBox* box, const QString& text)
{
    // The focus is set first so the key events reach the box. findText gives -1 for absent text;
    // that is checked first so the loop cannot run forever. Down or Up is then sent one step at a
    // time until the index matches.
    box->setFocus();
    const int wanted = box->findText(text);
    QVERIFY2(wanted >= 0, qPrintable(text));
    while (box->currentIndex() != wanted)
        QTest::keyClick(box, box->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
}

} // namespace

// Slots run in declaration order, each one step of a single exam. Later steps build on the state
// earlier ones left, which is why init skips everything after the first failure.
class TestE2E : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void firstRunCreatesTheAdministrator();
    void operatorLogsIn();
    void bankWithEveryQuestionType();
    void templateOverTheBank();
    void examPublished();
    void examineeRegisteredAndEnrolled();
    void terminalSavesAndIsKilled();
    void terminalContinuesAndHandsIn();
    void consoleMarksTheOpenQuestion();
    void terminalShowsTheResult();

private:
    bool serviceListening(int timeoutMs);
    QWidget* currentPage() const;
    template <typename Page>
    Page* navigate(const char* action);
    // Runs one visit of e2e-terminal (a test function of it) in the terminal's folder.
    QProcess* startTerminal(const QString& visit);
    bool finishedCleanly(QProcess* process, int timeoutMs);
    // Looks the exam up by name on every call, so it reflects the current database.
    QString examId() const { return scalar(QStringLiteral("select examId from exam_list where examName='%1'").arg(kExamName)); }

    // Holds the service, console and terminal folders, the private TMPDIR, and the pictures when
    // E2E_SHOTS is unset. It is removed when the test object goes.
    QTemporaryDir m_root;
    QString m_serviceDir;
    QString m_consoleDir;
    QString m_terminalDir;
    QProcess m_service;
    // Owned here and deleted in cleanupTestCase; cleanup kills any still running after each step.
    QList<QProcess*> m_terminals;
    // The console window made by operatorLogsIn, used by every later console step.
    std::unique_ptr<MainWindow> m_console;
    // Made in initTestCase, cleared in init before each step, deleted in cleanupTestCase.
    ShowingPrompt* m_prompt = nullptr;
    bool m_failed = false;
};

void TestE2E::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // ZEVANO_BIN_DIR must hold all three programs; each is checked before anything is made.
    const QDir bin(qEnvironmentVariable("ZEVANO_BIN_DIR"));
    for (const char* program : {"exam-service", "exam-dbinit", "e2e-terminal"})
        QVERIFY2(QFile::exists(bin.filePath(program)), program);
    QVERIFY(m_root.isValid());
    // Pictures go where E2E_SHOTS says, or with the test's other files; the terminal
    // processes inherit the setting.
    if (qEnvironmentVariableIsEmpty("E2E_SHOTS"))
        qputenv("E2E_SHOTS", m_root.filePath("shots").toLocal8Bit());
    // exam-service serves the folder it is in: a folder of its own with the program,
    // its libraries and a database made by exam-dbinit without the demo set.
    m_serviceDir = m_root.filePath("service");
    m_consoleDir = m_root.filePath("console");
    m_terminalDir = m_root.filePath("terminal");
    for (const QString& dir : {m_serviceDir, m_consoleDir, m_terminalDir})
        QVERIFY(QDir().mkpath(dir));
    QStringList files{"exam-service"};
    // Library files matching these patterns, versioned names included, are copied beside the
    // program; LD_LIBRARY_PATH below points at that folder.
    files += bin.entryList({"libkernel.so*", "libuikit.so*"}, QDir::Files | QDir::System);
    for (const QString& name : files)
        QVERIFY2(QFile::copy(bin.filePath(name), QDir(m_serviceDir).filePath(name)), qPrintable(name));
    // The owner's execute permission is set explicitly so the copied program can be started.
    QFile::setPermissions(QDir(m_serviceDir).filePath("exam-service"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess dbinit;
    // exam-dbinit gets the database path inside the service folder.
    dbinit.start(bin.filePath("exam-dbinit"), {QDir(m_serviceDir).filePath("data/zevanoexam.db")});
    QVERIFY(dbinit.waitForFinished(30000));
    QCOMPARE(dbinit.exitCode(), 0);

    // Another test of the real service may still be finishing on the port.
    QVERIFY2(QTest::qWaitFor([this] { return !serviceListening(100); }, 120000), "another exam service holds port 1103");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The service runs without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LD_LIBRARY_PATH", m_serviceDir);
    // A temporary folder of the test's own: the service's one-copy-per-machine key is made
    // from a file there, which a service run by anything else on the machine would hold.
    const QString temporaryFolder = m_root.filePath("tmp");
    QVERIFY(QDir().mkpath(temporaryFolder));
    env.insert("TMPDIR", temporaryFolder);
    m_service.setProcessEnvironment(env);
    m_service.setWorkingDirectory(m_serviceDir);
    dieWithTheTest(m_service);
    m_service.start(QDir(m_serviceDir).filePath("exam-service"), {});
    QVERIFY(m_service.waitForStarted(5000));
    // waitForStarted only shows that the program launched; the test goes on once the port accepts
    // connections, and otherwise shows the service's stderr.
    QVERIFY2(serviceListening(15000), m_service.readAllStandardError().constData());

    // Console and terminal find the service through ./ip.ini in their folders.
    for (const QString& dir : {m_consoleDir, m_terminalDir}) {
        QFile ini(QDir(dir).filePath("ip.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("127.0.0.1");  // the address alone: a line end would be part of it
    }
    // The console runs in this process, so the current folder moves to its folder. From here on,
    // relative paths resolve there.
    QVERIFY(QDir::setCurrent(m_consoleDir));
    GlobalData::g_serverip = ServerAddressFile::read(KitSet::getLocalIp());
    QCOMPARE(GlobalData::g_serverip, QString("127.0.0.1"));
    TcpClient::setServicePort(TcpClient::Port);
    m_prompt = new ShowingPrompt;
}

void TestE2E::init()
{
    // Each step builds on the one before, so everything after a failure is skipped.
    if (m_failed)
        QSKIP("an earlier step failed");
    // Clearing makes asked() and last() refer only to the current step's prompts.
    m_prompt->clear();
}

void TestE2E::cleanup()
{
    // Records the failure for init, then kills any terminal still running so a failed step leaves
    // none behind.
    if (QTest::currentTestFailed())
        m_failed = true;
    for (QProcess* terminal : m_terminals) {
        if (terminal->state() != QProcess::NotRunning) {
            terminal->kill();
            terminal->waitForFinished(5000);
        }
    }
}

void TestE2E::cleanupTestCase()
{
    // The console is dropped before the prompt helper it may still use is deleted.
    m_console.reset();
    delete m_prompt;
    m_prompt = nullptr;
    DataPipe::resetConnection();
    qDeleteAll(m_terminals);
    m_terminals.clear();
    if (m_service.state() != QProcess::NotRunning) {
        m_service.kill();
        m_service.waitForFinished(5000);
    }
    // Leaves the console folder before m_root removes it.
    QDir::setCurrent(QDir::tempPath());
}

bool TestE2E::serviceListening(int timeoutMs)
{
    // Each poll opens a fresh socket to the local port and waits 100 ms for the connection.
    // qWaitFor repeats until one succeeds or timeoutMs runs out, handling events between tries.
    // With timeoutMs 100 this is roughly one probe.
    return QTest::qWaitFor([] {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, TcpClient::Port);
        return probe.waitForConnected(100);
    }, timeoutMs);
}

QWidget* TestE2E::currentPage() const
{
    // The console shows one page at a time in centerArea's layout. With exactly one item, that
    // widget is the page; otherwise the result is null.
    QLayout* area = m_console->findChild<QWidget*>("centerArea")->layout();
    return area->count() == 1 ? area->itemAt(0)->widget() : nullptr;
}

template <typename Page>
Page* TestE2E::navigate(const char* action)
{
    // Triggers the main window's action by object name. The cast yields null if another page type
    // came up, and callers check that.
    clickAction(m_console.get(), action);
    return qobject_cast<Page*>(currentPage());
}

QProcess* TestE2E::startTerminal(const QString& visit)
{
    // The visit name is the only argument, and QTest in e2e-terminal runs that slot. The process
    // inherits this one's environment, E2E_SHOTS included.
    auto* process = new QProcess;
    m_terminals.append(process);
    process->setWorkingDirectory(m_terminalDir);
    dieWithTheTest(*process);
    process->start(QDir(qEnvironmentVariable("ZEVANO_BIN_DIR")).filePath("e2e-terminal"), {visit});
    return process;
}

bool TestE2E::finishedCleanly(QProcess* process, int timeoutMs)
{
    // Clean means the process ended in time, normally, with exit code 0. Otherwise its output goes
    // out as a warning so its own failures show in this log.
    const bool finished = process->waitForFinished(timeoutMs);
    const bool clean = finished && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    if (!clean)
        qWarning().noquote() << "e2e-terminal:\n" << process->readAllStandardOutput() << process->readAllStandardError();
    return clean;
}

void TestE2E::firstRunCreatesTheAdministrator()
{
    QVERIFY(ConsoleStartup::reachService());
    // No operator yet: the console opens without a login.
    QVERIFY(ConsoleStartup::logIn());
    QVERIFY(GlobalData::g_userId.isEmpty());
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* home = window.findChild<TFmHome*>();
    QVERIFY(home);
    // Ok with the text admin answers the password prompt; the last prompt must report success.
    m_prompt->push(QMessageBox::Ok, "admin");
    click(home->findChild<QPushButton*>("btnSetpwd"));
    QCOMPARE(m_prompt->asked().value(0).title, QString("设置密码"));
    QCOMPARE(m_prompt->last().text, QString("密码设置成功。"));
}

void TestE2E::operatorLogsIn()
{
    // The next start asks for the administrator just created.
    ModalAnswer<LoginDialog> login([](LoginDialog* dialog) {
        QCOMPARE(dialog->findChild<QComboBox*>("comboBox")->currentText(), QString("超级管理员"));
        QTest::keyClicks(dialog->findChild<QLineEdit*>("pwdLineEdit"), "admin");
        shoot("01-console-login", dialog);
        click(dialog->findChild<QPushButton*>("loginBtn"));
    });
    QVERIFY(ConsoleStartup::logIn());
    QVERIFY(login.given());
    QCOMPARE(GlobalData::g_userId, QString("admin"));
    m_console = std::make_unique<MainWindow>();
    m_console->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_console.get()));
    QCOMPARE(m_console->findChild<QLabel*>("labCurrentUser")->text(), QString("当前用户：admin"));
}

void TestE2E::bankWithEveryQuestionType()
{
    auto* store = navigate<TFmStore>("actStore");
    QVERIFY(store);
    auto* list = store->findChild<QListWidget*>("listWidget");
    clickAction(store, "actionCreat");
    // The database was made without the demo set, so the new bank is the only entry.
    QCOMPARE(list->count(), 1);
    QListWidgetItem* bank = list->item(0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(bank).center());
    clickAction(store, "actionRename");
    // The name is edited in place, in an editor over the entry.
    QLineEdit* editor = nullptr;
    // The in-place editor appears only after an event loop pass, so it is polled.
    QTRY_VERIFY((editor = list->viewport()->findChild<QLineEdit*>()));
    type(editor, kBankName);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(bank->text(), kBankName);
    // A double click opens the bank's question window as a top-level window.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(bank).center());
    TFmSubject* subject = nullptr;
    QTRY_VERIFY((subject = shownWindow<TFmSubject>()));
    QCOMPARE(subject->windowTitle(), kBankName);

    // One editor session adds the five questions one after the other.
    ModalAnswer<SubjectEditor> questions([this](SubjectEditor* dialog) {
        auto* zone = dialog->findChild<QFrame*>("frmAnswerZone");
        const auto write = [&](const QString& typeName, const QString& text, double score) {
            chooseByKeys(dialog->findChild<QComboBox*>("cmbQuestyp"), typeName);
            type(dialog->findChild<QTextEdit*>("textEdit"), text);
            type(dialog->findChild<QDoubleSpinBox*>("spnCore"), QString::number(score));
            // The typed score is read back, so text the spin box rejected fails here.
            QCOMPARE(dialog->findChild<QDoubleSpinBox*>("spnCore")->value(), score);
        };
        const auto options = [&](const QStringList& texts) {
            const QList<QLineEdit*> edits = zone->findChildren<QLineEdit*>();
            for (int i = 0; i < texts.size(); ++i)
                type(edits.value(i), texts.at(i));
        };
        const auto save = [&] {
            click(dialog->findChild<QPushButton*>("btnSave"));
            QCOMPARE(m_prompt->last().text, QString("保存成功。"));
        };
        write("单选题", "火警电话是多少？", 2);
        options({"110", "119", "120"});
        // The second option is ticked, stored below as key B.
        click(zone->findChildren<QRadioButton*>().value(1));
        save();
        write("多选题", "下列属于常用灭火器的有哪些？", 3);
        options({"干粉灭火器", "二氧化碳灭火器", "泡沫灭火器", "消防水带"});
        // The first three options, stored as ABC.
        for (int i : {0, 1, 2})
            click(zone->findChildren<QCheckBox*>().value(i));
        save();
        write("判断题", "发现火情应立即拨打火警电话报警。", 1);
        click(zone->findChildren<QRadioButton*>().value(0));
        save();
        write("填空题", "燃烧的三要素是可燃物、（　　）和着火源。", 2);
        options({kBlank});
        save();
        write("问答题", "简述手提式灭火器的使用方法。", 10);
        type(zone->findChild<QPlainTextEdit*>(), kReference);
        shoot("02-question-editor", dialog);
        save();
        dialog->close();
    });
    clickAction(subject, "actionAdd");
    QVERIFY(questions.given());
    auto* table = subject->findChild<QTableView*>("tableView");
    QTRY_COMPARE(table->model()->rowCount(), 5);
    // The bank's id, kept in the entry's UserRole, names its own question table.
    const QString storeId = bank->data(Qt::UserRole).toString();
    // Questions in id order give type:key:score. The single choice with its second option ticked
    // yields 1:B:2, and the open question keeps its reference text as its key.
    QCOMPARE(scalar(QString("select group_concat(questype||':'||queskey||':'||score, ' ') from "
                            "(select * from store_%1 order by quesid)").arg(storeId)),
             QString("1:B:2 2:ABC:3 3:对:1 4:%1:2 6:%2:10").arg(kBlank, kReference));
    subject->close();
}

void TestE2E::templateOverTheBank()
{
    auto* page = navigate<PaperMode>("actPage");
    QVERIFY(page);
    clickItem(page->findChild<QTreeWidget*>("treeWidget"), kBankName);
    clickAction(page, "actionAdd");
    auto* name = page->findChild<QLineEdit*>("txtModeName");
    // The proposed name is the bank name with a suffix; it is replaced by typing.
    QCOMPARE(name->text(), kBankName + "试卷(2)");
    type(name, kTemplateName);
    // One question of each type, each worth its own points.
    QCOMPARE(page->findChild<QLineEdit*>("txtTotalScore")->text(), QString("18"));
    click(page->findChild<QPushButton*>("btnSave"));
    QCOMPARE(m_prompt->last().text, QString("保存成功"));
    QTRY_COMPARE(page->findChild<QTreeWidget*>("treeWidget")->currentItem()->text(0), kTemplateName);
    QCOMPARE(scalar(QString("select totalScore from mode_list where modeName='%1'").arg(kTemplateName)).toDouble(), 18.0);
    shoot("03-paper-template", m_console.get());
}

void TestE2E::examPublished()
{
    // The template page left current by the previous step is reused.
    auto* page = qobject_cast<PaperMode*>(currentPage());
    QVERIFY(page);
    ModalAnswer<ExamIssue> issue([](ExamIssue* dialog) {
        QCOMPARE(dialog->findChild<QLineEdit*>("txtModeName")->text(), kTemplateName);
        type(dialog->findChild<QLineEdit*>("txtExamName"), kExamName);
        type(dialog->findChild<QTextEdit*>("textEdit"), QStringLiteral("独立作答，答题中途可随时保存。"));
        shoot("04-publish-exam", dialog);
        click(dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok));
    });
    clickAction(page, "actionPublish");
    QVERIFY(issue.given());
    QCOMPARE(m_prompt->last().text, QString("考试发布成功! 请到考务管理模块添加考试人员，进行考务安排。"));
    // Only the length of the new exam's id is checked: 12 characters.
    QCOMPARE(examId().size(), 12);
}

void TestE2E::examineeRegisteredAndEnrolled()
{
    auto* person = navigate<TFmPerson>("actPerson");
    QVERIFY(person);
    click(person->findChild<QRadioButton*>("rdbAddMode"));
    const QList<QPair<const char*, QString>> fields{{"txtId", kExamineeId}, {"txtName", kExamineeName},
                                                    {"txtGengder", "男"}, {"txtGroup", "安全部"},
                                                    {"txtPwd", kExamineePassword}};
    for (const auto& field : fields)
        type(person->findChild<QLineEdit*>(field.first), field.second);
    click(person->findChild<QPushButton*>("btnSave"));
    QCOMPARE(person->findChild<QLineEdit*>("txtMsg")->text(), QString("人员新增成功。"));

    auto* desk = navigate<ExamArrange>("actExam");
    QVERIFY(desk);
    clickItem(desk->findChild<QTreeWidget*>("treeWidget"), kExamName);
    ModalAnswer<ExamAddExamnee> enrol([](ExamAddExamnee* dialog) {
        clickRow(dialog->findChild<QTableView*>("tableView"), kExamineeId);
        click(dialog->findChild<QPushButton*>("btnAdd"));
        // The one candidate moved into the exam, so the dialog's list is empty.
        QCOMPARE(dialog->findChild<QTableView*>("tableView")->model()->rowCount(), 0);
        dialog->close();
    });
    clickAction(desk, "actionAdd");
    QVERIFY(enrol.given());
    auto* table = desk->findChild<QTableView*>("tableView");
    QTRY_COMPARE(table->model()->rowCount(), 1);
    QCOMPARE(table->model()->index(0, 0).data().toString(), kExamineeId);
    // At enrolment the pair reads 0/1; the values are joined into one string.
    QCOMPARE(scalar(QString("select onlineState||'/'||retryTimes from exam_examnee where examId='%1' and examneeId='%2'")
                        .arg(examId(), kExamineeId)),
             QString("0/1"));
    shoot("05-enrolled", m_console.get());
}

void TestE2E::terminalSavesAndIsKilled()
{
    QProcess* terminal = startTerminal("sitAndSave");
    QVERIFY(terminal->waitForStarted(5000));
    QByteArray output;
    // readAllStandardOutput returns only what came since the last read, so output is accumulated.
    // The wait also ends if the terminal exits, and the check then fails showing its output and
    // errors.
    const bool saved = QTest::qWaitFor([&] {
        output += terminal->readAllStandardOutput();
        return output.contains(kSavedMarker) || terminal->state() == QProcess::NotRunning;
    }, 120000);
    QVERIFY2(saved && output.contains(kSavedMarker), (output + terminal->readAllStandardError()).constData());

    // Pulled out in the middle of the exam.
    QCOMPARE(::kill(pid_t(terminal->processId()), SIGKILL), 0);
    QVERIFY(terminal->waitForFinished(5000));
    QCOMPARE(terminal->exitStatus(), QProcess::CrashExit);

    const QString id = examId();
    // After the kill the record reads 1/0, where enrolment left 0/1.
    QCOMPARE(scalar(QString("select onlineState||'/'||retryTimes from exam_examnee where examId='%1' and examneeId='%2'")
                        .arg(id, kExamineeId)),
             QString("1/0"));
    // The saved paper is read relative to the current folder. Each child element of its root
    // carries an answer attribute in paper order, and all five must equal what the terminal
    // entered.
    const QDomDocument paper = DataPipe::cryptReadXml(QString("./exampaper/%1/%2/paper_%2.ep").arg(id, kExamineeId));
    QStringList answers;
    for (QDomElement item = paper.documentElement().firstChildElement(); !item.isNull(); item = item.nextSiblingElement())
        answers << item.attribute("answer");
    QCOMPARE(answers, (QStringList{kSingle, kMultiple, kVerdict, kBlank, kEssay}));
}

void TestE2E::terminalContinuesAndHandsIn()
{
    QVERIFY(finishedCleanly(startTerminal("continueAndHandIn"), 120000));
    // After handing in, onlineState is 9 and the total holds only the automatic score.
    QCOMPARE(scalar(QString("select onlineState from exam_examnee where examId='%1' and examneeId='%2'").arg(examId(), kExamineeId)),
             QString("9"));
    QCOMPARE(scalar(QString("select totalScore from mark_list where examId='%1' and examneeId='%2'").arg(examId(), kExamineeId)).toDouble(),
             double(kAutoScore));
}

void TestE2E::consoleMarksTheOpenQuestion()
{
    auto* results = navigate<ResultManage>("actGrade");
    QVERIFY(results);
    clickItem(results->findChild<QTreeWidget*>("treeWidget"), kExamName);
    auto* table = results->findChild<QTableView*>("tableView");
    QTRY_COMPARE(table->model()->rowCount(), 1);
    clickRow(table, kExamineeId);

    ModalAnswer<PaperMarkingView> marking([](PaperMarkingView* view) {
        QDoubleSpinBox* points = nullptr;
        // The panel whose Judgeframe is shown is the one marked by hand; if several are, the last
        // one wins.
        for (auto* panel : view->findChildren<QuestionPanel*>()) {
            if (!panel->findChild<QFrame*>("Judgeframe")->isHidden())
                points = panel->findChild<QDoubleSpinBox*>("doubleSpinBox");
        }
        QVERIFY(points);
        // Before marking, the label shows only the automatic score.
        QCOMPARE(view->findChild<QLabel*>("labMark")->text(), QString::number(kAutoScore));
        type(points, QString::number(kEssayPoints));
        // Return commits the typed points, and the label then shows the sum.
        QTest::keyClick(points, Qt::Key_Return);
        QTRY_COMPARE(view->findChild<QLabel*>("labMark")->text(), QString::number(kAutoScore + kEssayPoints));
        shoot("10-marking", view);
        click(view->findChild<QPushButton*>("btnSave"));
        view->close();
    });
    clickAction(results, "actionMarking");
    QVERIFY(marking.given());
    QCOMPARE(scalar(QString("select totalScore from mark_list where examId='%1' and examneeId='%2'").arg(examId(), kExamineeId)).toDouble(),
             double(kAutoScore + kEssayPoints));
    // The list is read again once the marking window is closed.
    bool shown = false;
    // The total's column is not fixed here, so any column holding the new total is enough.
    for (int column = 0; column < table->model()->columnCount(); ++column)
        shown |= table->model()->index(0, column).data().toDouble() == kAutoScore + kEssayPoints;
    QVERIFY(shown);
    shoot("11-result-list", m_console.get());
}

void TestE2E::terminalShowsTheResult()
{
    // The visit checks the result itself; only its clean exit matters here.
    QVERIFY(finishedCleanly(startTerminal("seeTheResult"), 120000));
}

int main(int argc, char* argv[])
{
    prepareDesktop();
    QApplication app(argc, argv);
    WindowManager windowManager;
    // The console's appearance is applied to the application before the test runs.
    ConsoleAppearance::apply(app);
    TestE2E test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_e2e.moc"
