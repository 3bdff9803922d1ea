/*
 * Checks that Schema::createDatabase builds the service's SQLite file, with or without demo rows
 * and never over an existing file, and that DataPump::createSqliteConnection refuses a missing
 * file or one that is not a database. Each test calls createDatabase, then setServiceDir on the
 * temporary directory and createSqliteConnection, which opens data/zevanoexam.db beneath it.
 * cleanup runs after every test, closing the connection and then deleting the file, so each test
 * starts with no file.
 */
#include "datapump.h"
#include "schema.h"

#include <QSqlQuery>
#include <QtTest>

class TestSchema : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void freshDatabaseHasTablesAndCodesOnly();
    void demoDataCoversEveryQuestionTypeAndAnOpenExam();
    void existingFileIsNeverOverwritten();
    void serviceRefusesMissingOrForeignFiles();

private:
    QVariant scalar(const QString& sql);
    QTemporaryDir m_dir;
};

void TestSchema::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestSchema::cleanup()
{
    DataPump::closeConnection();
    QFile::remove(m_dir.filePath("data/zevanoexam.db"));
}

// Returns the first column of the first row, or an invalid QVariant when the query fails or has no
// rows, so a bad query shows up as a failed comparison.
QVariant TestSchema::scalar(const QString& sql)
{
    QSqlQuery query(DataPump::database());
    if (!query.exec(sql) || !query.next())
        return QVariant();
    return query.value(0);
}

void TestSchema::freshDatabaseHasTablesAndCodesOnly()
{
    QVERIFY(Schema::createDatabase(m_dir.filePath("data/zevanoexam.db"), false));
    DataPump::setServiceDir(m_dir.path());
    QVERIFY(DataPump::createSqliteConnection());
    QCOMPARE(scalar("PRAGMA journal_mode").toString(), QString("wal"));
    // A fresh file has no users, but its code tables are filled; type codes 5 and 7 do not exist.
    QCOMPARE(scalar("select count(*) from sys_user").toInt(), 0);
    QCOMPARE(scalar("select group_concat(code||name, ',') from (select * from code_questionType order by code)").toString(),
             QString::fromUtf8("1单选题,2多选题,3判断题,4填空题,6问答题,8综合题"));
    QCOMPARE(scalar("select name from code_onlinestate where code='1'").toString(), QString::fromUtf8("考试中"));
}

void TestSchema::demoDataCoversEveryQuestionTypeAndAnOpenExam()
{
    QVERIFY(Schema::createDatabase(m_dir.filePath("data/zevanoexam.db"), true));
    DataPump::setServiceDir(m_dir.path());
    QVERIFY(DataPump::createSqliteConnection());
    const QString bank = scalar("select storeId from store_list where type=0").toString();
    // The demo bank id has 12 characters and names its question table, store_<id>.
    QCOMPARE(bank.size(), 12);
    QCOMPARE(scalar(QString("select group_concat(t, '') from (select distinct quesType t from store_%1 order by t)").arg(bank)).toString(),
             QString("12346"));
    // Exactly one template has the bank's own id as its modeId.
    QCOMPARE(scalar("select count(*) from mode_list where modeId=storeId").toInt(), 1);
    const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
    // Dates are text in yyyy-MM-dd HH:mm:ss form, which sorts like time, so plain string
    // comparison finds the one exam open now.
    QCOMPARE(scalar(QString("select count(*) from exam_list where startDate<='%1' and endDate>'%1'").arg(now)).toInt(), 1);
    QCOMPARE(scalar("select count(*) from exam_examnee e join examnee_info i on i.examneeId=e.examneeId"
                    " where e.retryTimes>0 and i.pwd<>''").toInt(), 4);
    QCOMPARE(scalar("select count(*) from examnee_group").toInt(), 2);
}

void TestSchema::existingFileIsNeverOverwritten()
{
    const QString path = m_dir.filePath("data/zevanoexam.db");
    QVERIFY(Schema::createDatabase(path, false));
    QString error;
    QVERIFY(!Schema::createDatabase(path, true, &error));
    QVERIFY(error.contains("exists"));
    DataPump::setServiceDir(m_dir.path());
    QVERIFY(DataPump::createSqliteConnection());
    // The refused second call left the first, empty file as it was: no demo banks appear.
    QCOMPARE(scalar("select count(*) from store_list").toInt(), 0);
}

void TestSchema::serviceRefusesMissingOrForeignFiles()
{
    DataPump::setServiceDir(m_dir.path());
    QVERIFY(!DataPump::createSqliteConnection());
    // Without a file the connection fails and creates none.
    QVERIFY(!QFile::exists(m_dir.filePath("data/zevanoexam.db")));

    QDir().mkpath(m_dir.filePath("data"));
    QFile junk(m_dir.filePath("data/zevanoexam.db"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // 4096 bytes of 'j' are not a SQLite file, so opening must fail.
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    QVERIFY(!DataPump::createSqliteConnection());
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
