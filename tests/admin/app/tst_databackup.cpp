/*
 * Drives the console's data-backup dialog against a service that ServiceFixture starts for each
 * test. It clicks the dialog's buttons by object name and reads its table model to check backup
 * names, sizes, restores and deletions. ScriptedPrompt records every message box the dialog raises
 * and hands out pushed answers to its questions in order. BackgroundWriter is a second client with
 * its own thread and TCP connection that keeps inserting rows, so one backup is taken while writes
 * are landing. BackupFileName::next and DataBackupDlg::sizeText are checked on their own with
 * data-driven rows.
 */
#include "backupfilename.h"
#include "consoletestmain.h"
#include "databackupdlg.h"
#include "datapipe.h"
#include "requestmsg.h"
#include "scriptedprompt.h"
#include "servicefixture.h"
#include "tcpclient.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QThread>
#include <QtTest>

#include <atomic>

using namespace Console;

namespace {

// Another console: inserts numbered groups w1, w2, ... over its own connection until stopped.
class BackgroundWriter : public QThread
{
public:
    // The test thread sets this and run() reads it across threads. The loop checks it only between
    // requests, so a request already sent finishes before the thread ends.
    std::atomic<bool> stopping{false};
    // Counts only inserts the service confirmed. Each new id is "w" plus written + 1, so the ids
    // run w1, w2, … with no gaps, and the highest id equals this count.
    std::atomic<int> written{0};
    // Set when the connection or any request fails. The thread then returns at once, so the test's
    // polling loops wait on this as well as on written.
    std::atomic<bool> failed{false};

protected:
    void run() override
    {
        TcpClient client;
        // A failed connect is flagged rather than thrown, so the waiting test sees failed and
        // stops instead of polling until it times out.
        if (!client.connectServer(QStringLiteral("127.0.0.1"))) {
            failed = true;
            return;
        }
        while (!stopping) {
            RequestMsg msg;
            msg.operate = QStringLiteral("ExecCommand");
            msg.cmd = QStringLiteral("insert into examnee_group(groupid,groupname,parentid) values(?,'写入','root')");
            // After three confirmed writes, for example, the next parameter is "w4".
            msg.params = {QStringLiteral("w%1").arg(written + 1)};
            QByteArray reply;
            // Any reply other than "1", including a failed request, ends the writer. A write that
            // was not confirmed is therefore never counted.
            if (!client.request(msg, &reply) || reply != "1") {
                failed = true;
                return;
            }
            ++written;
        }
    }
};

} // namespace

// Backups of the live database, restores and their deletion.
class TestDataBackup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sizesReadAsKilobytesOrMegabytes_data();
    void sizesReadAsKilobytesOrMegabytes();
    void namesNeverRepeat_data();
    void namesNeverRepeat();
    void backupsListedUnderDistinctNames();
    void backupWhileAnotherClientWritesRestoresConsistently();
    void failedBackupIsReported();
    void restoreNeedsASelection();
    void restoreAnsweredNoChangesNothing();
    void brokenBackupIsRefused();
    void deletesTheSelectedBackups();
    void failedDeletionIsReported();

private:
    // Widgets are found by their object names in the dialog's form.
    static QTableView* table(DataBackupDlg& dialog) { return dialog.findChild<QTableView*>("tableView"); }
    static void click(DataBackupDlg& dialog, const char* button) { dialog.findChild<QPushButton*>(button)->click(); }
    static QStringList listed(DataBackupDlg& dialog);
    static void select(DataBackupDlg& dialog, const QStringList& names);
    // SQLite's integrity check answers "ok" for a sound database, so the tests compare against
    // that text.
    static QString integrity() { return DataPipe::execScalar("PRAGMA integrity_check").toString(); }

    // init starts this service and cleanup stops it, so each test begins with its own service.
    ServiceFixture m_service;
};

void TestDataBackup::initTestCase()
{
    // Redirects Qt's standard locations to test folders, so runs leave the user's real folders
    // alone.
    QStandardPaths::setTestModeEnabled(true);
}

void TestDataBackup::init()
{
    QVERIFY(m_service.start(true));
}

void TestDataBackup::cleanup()
{
    m_service.stop();
}

QStringList TestDataBackup::listed(DataBackupDlg& dialog)
{
    QStringList names;
    // Column 0 holds the backup file name.
    QAbstractItemModel* model = table(dialog)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

void TestDataBackup::select(DataBackupDlg& dialog, const QStringList& names)
{
    QTableView* view = table(dialog);
    // Clearing first leaves exactly the named rows selected. Names that are not in the table are
    // ignored.
    view->clearSelection();
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        // The Rows flag selects the whole row, as a click on the table would.
        if (names.contains(view->model()->index(row, 0).data().toString()))
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TestDataBackup::namesNeverRepeat_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    // Every row uses the clock 2024-06-24 09:05:00, so this name is the one wanted when it is
    // free.
    const QString first = "数据备份(2024-06-24-09-05-00).bak";
    // A backup from one second earlier does not collide, so the plain name is used.
    QTest::newRow("free") << QStringList{"数据备份(2024-06-24-09-04-59).bak"} << first;
    // When the plain name is taken, _2 is added. When _2 is taken too, _3 follows.
    QTest::newRow("taken") << QStringList{first} << "数据备份(2024-06-24-09-05-00)_2.bak";
    QTest::newRow("taken twice") << QStringList{first, "数据备份(2024-06-24-09-05-00)_2.bak"}
                                 << "数据备份(2024-06-24-09-05-00)_3.bak";
}

void TestDataBackup::namesNeverRepeat()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    QCOMPARE(BackupFileName::next(QDateTime(QDate(2024, 6, 24), QTime(9, 5, 0)), existing), expected);
}

void TestDataBackup::sizesReadAsKilobytesOrMegabytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("shown");

    // Below a megabyte the size is shown in KB with one decimal: 167936 / 1024 = 164.0 KB.
    QTest::newRow("empty") << qint64(0) << "0.0 KB";
    QTest::newRow("a page") << qint64(4096) << "4.0 KB";
    QTest::newRow("small database") << qint64(167936) << "164.0 KB";
    // 1048575 bytes is 1023.999 KB. That would round to 1024.0 KB, so it is shown as 1.0 MB
    // instead.
    QTest::newRow("just below a megabyte") << qint64(1048575) << "1.0 MB";
    QTest::newRow("a megabyte") << qint64(1048576) << "1.0 MB";
    // 57 × 1048576 + 524288 bytes is 57.5 MB.
    QTest::newRow("grown database") << qint64(57 * 1048576 + 524288) << "57.5 MB";
    // Three times 1024 MB is shown in GB, not MB.
    QTest::newRow("large") << qint64(3) * 1024 * 1048576 << "3.0 GB";
}

void TestDataBackup::sizesReadAsKilobytesOrMegabytes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, shown);
    QCOMPARE(DataBackupDlg::sizeText(bytes), shown);
}

void TestDataBackup::backupsListedUnderDistinctNames()
{
    ScriptedPrompt prompt;
    DataBackupDlg dialog;
    QCOMPARE(dialog.windowTitle(), QString("数据备份"));
    QAbstractItemModel* model = table(dialog)->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("备份文件"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("大小"));
    // A fresh service has no backups listed.
    QCOMPARE(model->rowCount(), 0);

    // Two backups in quick succession, most likely within one second.
    click(dialog, "btnExec");
    click(dialog, "btnExec");
    // A backup that succeeds raises no message box.
    QVERIFY(prompt.asked().isEmpty());
    const QStringList names = listed(dialog);
    QCOMPARE(names.size(), 2);
    QVERIFY(names.at(0) != names.at(1));
    // The pattern is the timestamp name, with an optional _N suffix.
    const QRegularExpression pattern(R"(^数据备份\(\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\)(_\d+)?\.bak$)");
    for (const QString& name : names) {
        QVERIFY2(pattern.match(name).hasMatch(), qPrintable(name));
        // Each listed backup must exist as a non-empty file in the service's data_bak folder.
        const QFileInfo file(m_service.serviceDir() + "/data_bak/" + name);
        QVERIFY(file.size() > 0);
        // Shown in KB or MB, the byte count kept beside.
        const QModelIndex size = model->index(names.indexOf(name), 1);
        // The size column keeps the raw byte count under UserRole and displays it through
        // sizeText.
        QCOMPARE(size.data(Qt::UserRole).toLongLong(), file.size());
        QCOMPARE(size.data().toString(), DataBackupDlg::sizeText(file.size()));
    }
}

void TestDataBackup::backupWhileAnotherClientWritesRestoresConsistently()
{
    ScriptedPrompt prompt;
    BackgroundWriter writer;
    writer.start();
    // QTRY_VERIFY runs the event loop while it polls, so the test waits for 20 writes or a
    // failure.
    QTRY_VERIFY(writer.written >= 20 || writer.failed);
    QVERIFY(!writer.failed);

    DataBackupDlg dialog;
    // Writes confirmed before the click must all be in the backup.
    const int before = writer.written;
    click(dialog, "btnExec");
    // One insert may still be in flight while the backup runs, so the backup may hold one row past
    // the count read after the click, but no more.
    const int after = writer.written + 1;
    QVERIFY(prompt.asked().isEmpty());
    // Twenty further writes after the backup make the restored data clearly older than the live
    // data.
    QTRY_VERIFY(writer.written >= after + 20 || writer.failed);
    writer.stopping = true;
    QVERIFY(writer.wait(10000));
    QVERIFY(!writer.failed);
    const int total = writer.written;
    QCOMPARE(integrity(), QString("ok"));
    // Before the restore, the live table holds every write the writer confirmed.
    QCOMPARE(DataPipe::execScalar("select count(*) from examnee_group where groupid like 'w%'").toInt(), total);

    QCOMPARE(listed(dialog).size(), 1);
    select(dialog, listed(dialog));
    // The pushed Yes answers the overwrite question that comes first.
    prompt.push(QMessageBox::Yes);
    click(dialog, "btnRestore");
    QCOMPARE(prompt.asked().at(0).kind, PromptRequest::Kind::Question);
    QCOMPARE(prompt.asked().at(0).title, QString("提示"));
    QCOMPARE(prompt.asked().at(0).text,
             QString("请谨慎操作：所有数据都将被覆盖且不可回滚！！！\r\n确定要使用当前备份还原数据库码?"));
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Information);
    QCOMPARE(prompt.last().text, QString("数据还原成功。"));

    // The service serves the restored snapshot at once: whole writes only, none missing
    // before the backup began, none made after it ended.
    QCOMPARE(integrity(), QString("ok"));
    const int restored = DataPipe::execScalar("select count(*) from examnee_group where groupid like 'w%'").toInt();
    const int highest = DataPipe::execScalar(
        "select max(cast(substr(groupid,2) as integer)) from examnee_group where groupid like 'w%'").toInt();
    // If the highest id equals the row count, the restored ids are exactly w1..wN. For example, 35
    // rows with a maximum of w35 means no write is half present or missing in between.
    QCOMPARE(highest, restored);
    // The restored count must lie between the writes confirmed before the backup and the writes
    // after it plus one in flight.
    QVERIFY2(restored >= before && restored <= after, qPrintable(QString("%1 not in %2..%3").arg(restored).arg(before).arg(after)));
    // Being below total shows the live rows were really replaced by the older snapshot.
    QVERIFY(restored < total);
    // The examnee_info table comes back with its four rows as well.
    QCOMPARE(DataPipe::execScalar("select count(*) from examnee_info").toInt(), 4);
}

void TestDataBackup::failedBackupIsReported()
{
    ScriptedPrompt prompt;
    // A file where the backup folder should be.
    QFile blocker(m_service.serviceDir() + "/data_bak");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    DataBackupDlg dialog;
    click(dialog, "btnExec");
    // The error is the only message box.
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Critical);
    QCOMPARE(prompt.last().title, QString("错误"));
    QCOMPARE(prompt.last().text, QString("抱歉，备份失败了！请重试"));
}

void TestDataBackup::restoreNeedsASelection()
{
    ScriptedPrompt prompt;
    DataBackupDlg dialog;
    click(dialog, "btnExec");
    // A backup exists, but no row is selected, so restore only asks for a selection.
    click(dialog, "btnRestore");
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Information);
    QCOMPARE(prompt.last().title, QString("提示"));
    QCOMPARE(prompt.last().text, QString("请选择用来还原的备份文件。"));
}

void TestDataBackup::restoreAnsweredNoChangesNothing()
{
    ScriptedPrompt prompt;
    DataBackupDlg dialog;
    click(dialog, "btnExec");
    // An examinee is removed after the backup. Answering No must keep 3 rows rather than bring
    // back 4.
    QCOMPARE(DataPipe::execCommand("delete from examnee_info where examneeId='1001'"), 1);
    select(dialog, listed(dialog));
    prompt.push(QMessageBox::No);
    click(dialog, "btnRestore");
    QCOMPARE(prompt.asked().size(), 1);
    // No is the default button, so pressing Enter does not overwrite the data.
    QCOMPARE(prompt.last().defaultButton, QMessageBox::No);
    QCOMPARE(DataPipe::execScalar("select count(*) from examnee_info").toInt(), 3);
}

void TestDataBackup::brokenBackupIsRefused()
{
    ScriptedPrompt prompt;
    // This file starts like an SQLite file, but its content is not a database. Restoring it must
    // fail and leave the live database sound and complete.
    QVERIFY(DataPipe::writeFile("./data_bak/损坏.bak", "SQLite format 3 but not really"));
    DataBackupDlg dialog;
    select(dialog, {"损坏.bak"});
    prompt.push(QMessageBox::Yes);
    click(dialog, "btnRestore");
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Critical);
    QCOMPARE(prompt.last().title, QString("提示"));
    QCOMPARE(prompt.last().text, QString("数据还原失败。"));
    QCOMPARE(integrity(), QString("ok"));
    QCOMPARE(DataPipe::execScalar("select count(*) from examnee_info").toInt(), 4);
}

void TestDataBackup::deletesTheSelectedBackups()
{
    ScriptedPrompt prompt;
    for (const QString& name : QStringList{"a.bak", "b.bak", "c.bak", "d.bak"})
        QVERIFY(DataPipe::writeFile("./data_bak/" + name, name.toUtf8()));
    DataBackupDlg dialog;
    // Delete with nothing selected only says so.
    click(dialog, "btnDelete");
    QCOMPARE(prompt.last().text, QString("当前未选择任何记录。"));

    select(dialog, {"a.bak", "b.bak", "d.bak"});
    // With No answered, all four files are still listed.
    prompt.push(QMessageBox::No);
    click(dialog, "btnDelete");
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Question);
    QCOMPARE(prompt.last().text, QString("确定要删除当前所选择的备份文件吗?"));
    QCOMPARE(prompt.last().defaultButton, QMessageBox::No);
    QCOMPARE(listed(dialog).size(), 4);

    prompt.push(QMessageBox::Yes);
    click(dialog, "btnDelete");
    // With Yes answered, a, b and d go from both the table and the folder, and c stays.
    QCOMPARE(listed(dialog), QStringList{"c.bak"});
    QCOMPARE(QDir(m_service.serviceDir() + "/data_bak").entryList(QDir::Files), QStringList{"c.bak"});
}

void TestDataBackup::failedDeletionIsReported()
{
    ScriptedPrompt prompt;
    for (const QString& name : QStringList{"a.bak", "b.bak"})
        QVERIFY(DataPipe::writeFile("./data_bak/" + name, name.toUtf8()));
    DataBackupDlg dialog;
    select(dialog, {"a.bak", "b.bak"});
    // Another console deleted one of them meanwhile.
    QVERIFY(DataPipe::deleteFile("./data_bak/a.bak"));
    prompt.push(QMessageBox::Yes);
    click(dialog, "btnDelete");
    QCOMPARE(prompt.last().kind, PromptRequest::Kind::Warning);
    // The warning names each file that could not be removed, one per line after the heading.
    QCOMPARE(prompt.last().text, QString("以下备份文件未能删除：\na.bak"));
    // The list is read again after deleting, so neither file is shown.
    QVERIFY(listed(dialog).isEmpty());
}

CONSOLE_TEST_MAIN(TestDataBackup)
#include "tst_databackup.moc"
