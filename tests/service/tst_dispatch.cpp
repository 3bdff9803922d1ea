// Every command of the protocol through DataPipe and a real server on loopback.
#include "datapipe.h"
#include "kitset.h"
#include "servicefixture.h"

#include <QStandardItemModel>
#include <QtTest>

// Every test function starts a fresh service in init and stops it in cleanup, so database rows and
// files never carry over between tests.
class TestDispatch : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void queryReplyKeepsColumnsTypesAndOrder();
    void queryWithAndWithoutBindValues();
    void queryIntoModelByFieldNames();
    void scalarValues_data();
    void scalarValues();
    void commandCountsAndFailures();
    void commandAnswersWhatItChanged_data();
    void commandAnswersWhatItChanged();
    void quotedValuesSurviveTheQuotingHelper();
    void uniqueKeysMakeDuplicatesFail();
    void batchCommandIsAllOrNothing();
    void batchInsertSkipsRefusedRowsAndIgnoresUnknownMembers();
    void batchInsertRefusesAnythingButATable_data();
    void batchInsertRefusesAnythingButATable();
    void fileCommands();
    void pathsOutsideTheServiceAreRefused_data();
    void pathsOutsideTheServiceAreRefused();
    void liveDatabaseIsProtected();
    void backupAndRestoreThroughCopyFile();
    void cryptFiles();
    void wrongArgumentCountsGiveEmptyReplies();
    void bankOpenedToOneExamineeIsListedForPractice();
    void unreachableServiceGivesFailureValues();

private:
    ServiceFixture m_service;
};

namespace {
// Sends one request through the shared client and returns the reply payload untouched. When the
// request itself fails, it returns a marker that no command replies with, so a transport failure
// is not mistaken for an empty reply.
QByteArray raw(const QString& operate, const QString& cmd, const QList<QVariant>& params = {},
               const QByteArray& data = QByteArray())
{
    const RequestMsg msg{operate, cmd, params, data};
    QByteArray reply;
    if (!DataPipe::client()->request(msg, &reply))
        return "<no reply>";
    return reply;
}
} // namespace

void TestDispatch::init()
{
    // Keeps QStandardPaths away from the user's real directories.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_service.start());
}

void TestDispatch::cleanup()
{
    m_service.stop();
}

void TestDispatch::queryReplyKeepsColumnsTypesAndOrder()
{
    QCOMPARE(DataPipe::execCommand("insert into mark_list(examId,examneeId,name,totalScore,flag) "
                                   "values('E1','1001','张三',87.5,null)"), 1);
    const QByteArray reply = DataPipe::execQuery("select name, totalScore, id, flag from mark_list");
    // Columns come back in select order, not sorted. Each keeps its type: the real 87.5, the
    // integer id 1 of the first row, and null as JSON null.
    QCOMPARE(QString::fromUtf8(reply), QString::fromUtf8(R"([{"name":"张三","totalScore":87.5,"id":1,"flag":null}])"));
    QCOMPARE(DataPipe::execQuery("select * from mark_list where 1=0"), QByteArray("[]"));
    // A failed query answers "[]", exactly like an empty result.
    QCOMPARE(DataPipe::execQuery("select * from no_such_table"), QByteArray("[]"));
}

void TestDispatch::queryWithAndWithoutBindValues()
{
    // Bind values fill the placeholders in order.
    QCOMPARE(DataPipe::execCommand("insert into examnee_info(examneeId,name,pwd) values(?,?,?)",
                                   {"1001", QString::fromUtf8("张三"), "pw"}), 1);
    // Without bind values the text runs as it stands: a "?" inside it is no placeholder.
    QCOMPARE(DataPipe::execQuery("select '?' as q"), QByteArray(R"([{"q":"?"}])"));
    // With a bind value, the "?" is a placeholder.
    QCOMPARE(DataPipe::execQuery("select name from examnee_info where examneeId=?", {"1001"}),
             QString::fromUtf8(R"([{"name":"张三"}])").toUtf8());
}

void TestDispatch::queryIntoModelByFieldNames()
{
    // Two examinees are inserted in one statement.
    DataPipe::execCommand("insert into examnee_info(examneeId,name,gender) values('1001','张三','男'),('1002','李四','女')");
    QStandardItemModel model;
    // Field names match result columns regardless of case. Model columns follow the field list, so
    // name comes first and examneeId second. gender is not listed and is dropped. The return value
    // is the row count.
    QCOMPARE(DataPipe::execQuery("select examneeid, NAME, gender from examnee_info order by examneeid",
                                 {"考号", "姓名"}, {"name", "examneeId"}, &model), 2);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.horizontalHeaderItem(1)->text(), QString::fromUtf8("姓名"));
    QCOMPARE(model.item(1, 0)->text(), QString::fromUtf8("李四"));
    // Row 1 is the second examinee in examneeid order.
    QCOMPARE(model.item(1, 1)->text(), QString("1002"));
}

void TestDispatch::scalarValues_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << "select 'abc'" << QByteArray(R"(["abc"])") << QVariant("abc");
    QTest::newRow("integer") << "select 3" << QByteArray("[3]") << QVariant(qint64(3));
    QTest::newRow("real") << "select 2.5" << QByteArray("[2.5]") << QVariant(2.5);
    QTest::newRow("null") << "select null" << QByteArray("[null]") << QVariant();
    // No row and a failed statement both give -1, which cannot be told apart from a real scalar of
    // -1.
    QTest::newRow("no row") << "select 1 where 0" << QByteArray("[-1]") << QVariant(-1);
    QTest::newRow("failed statement") << "select nonsense from nowhere" << QByteArray("[-1]") << QVariant(-1);
}

void TestDispatch::scalarValues()
{
    QFETCH(QString, sql);
    QFETCH(QByteArray, reply);
    QFETCH(QVariant, value);
    // The raw reply is a JSON array holding the one value.
    QCOMPARE(raw("ExecScalar", sql), reply);
    const QVariant got = DataPipe::execScalar(sql);
    // A null is checked with isNull. Other values are compared as text, so qint64 3 and an int 3
    // count as equal.
    QCOMPARE(got.isNull(), value.isNull());
    if (!value.isNull())
        QCOMPARE(got.toString(), value.toString());
}

void TestDispatch::commandCountsAndFailures()
{
    // The id is randomblob(6) in hex, 12 characters, which 843 checks.
    QCOMPARE(raw("ExecCommand", "insert into examnee_group(groupid,groupname,parentid) values(lower(hex(randomblob(6))),'a','root')"),
             QByteArray("1"));
    QCOMPARE(DataPipe::execCommand("update examnee_group set groupname='b'"), 1);
    QCOMPARE(DataPipe::execCommand("update examnee_group set groupname='c' where 0"), 0);
    // A failed command answers "-1", unlike a failed query's "[]".
    QCOMPARE(raw("ExecCommand", "update nowhere set x=1"), QByteArray("-1"));
    QCOMPARE(DataPipe::execScalar("select length(groupid) from examnee_group").toInt(), 12);
}

void TestDispatch::commandAnswersWhatItChanged_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QByteArray>("reply");
    // Each expected reply counts only the rows changed by the statement itself. Statements that
    // change nothing give 0, even though the last statement on the shared connection changed
    // three.
    QTest::newRow("create") << "create table if not exists m2(a)" << QByteArray("0");
    QTest::newRow("create existing") << "create table if not exists examnee_group(a)" << QByteArray("0");
    QTest::newRow("drop") << "drop table if exists m3" << QByteArray("0");
    QTest::newRow("index") << "create index ix_m on mark_list(name)" << QByteArray("0");
    QTest::newRow("update of no row") << "update mark_list set flag='x' where 0" << QByteArray("0");
    QTest::newRow("select") << "select * from mark_list" << QByteArray("0");
    // Two of the other client's three rows have an examneeId other than 3.
    QTest::newRow("update of two") << "update mark_list set flag='x' where examneeId<>'3'" << QByteArray("2");
    // The row ('E','1','t') already exists, so the conflict clause updates it and the reply is 1.
    QTest::newRow("upsert") << "insert into mark_list(examId,examneeId,timestamp) values('E','1','t')"
                               " on conflict(examId,examneeId,timestamp) do update set flag='y'" << QByteArray("1");
}

void TestDispatch::commandAnswersWhatItChanged()
{
    QFETCH(QString, sql);
    QFETCH(QByteArray, reply);
    // Another client's statement changed three rows last on the shared connection.
    TcpClient other;
    QByteArray otherReply;
    QVERIFY(other.request({"ExecCommand", "insert into mark_list(examId,examneeId,timestamp) values"
                                          "('E','1','t'),('E','2','t'),('E','3','t')", {}, {}}, &otherReply));
    // The other client's insert changed three rows, so any leftover count would show in the reply
    // below.
    QCOMPARE(otherReply, QByteArray("3"));
    QCOMPARE(raw("ExecCommand", sql), reply);
}

void TestDispatch::quotedValuesSurviveTheQuotingHelper()
{
    const QString name = QString::fromUtf8("张三's 题库");
    QCOMPARE(DataPipe::execCommand(QString("insert into store_list(storeId,storeName,parentId,type) values('s1','%1','root',0)")
                                       .arg(KitSet::sqlText(name))), 1);
    QCOMPARE(DataPipe::execScalar(QString("select storeId from store_list where storeName='%1'").arg(KitSet::sqlText(name))).toString(),
             QString("s1"));
}

void TestDispatch::uniqueKeysMakeDuplicatesFail()
{
    const QString admin = "insert into sys_user(userid,username,roleid,pwd) values('admin','超级管理员','9',?)";
    QCOMPARE(DataPipe::execCommand(admin, {"a"}), 1);
    // Accepts 0 or -1, since only a missing change is asserted.
    QVERIFY(DataPipe::execCommand(admin, {"b"}) < 1);
    QCOMPARE(DataPipe::execCommand("insert into exam_examnee(examneeId,examId) values('1001','E1')"), 1);
    // The pair examneeId and examId is unique. The same examinee in another exam, at 890, is
    // accepted.
    QVERIFY(DataPipe::execCommand("insert into exam_examnee(examneeId,examId) values('1001','E1')") < 1);
    QCOMPARE(DataPipe::execCommand("insert into exam_examnee(examneeId,examId) values('1001','E2')"), 1);
}

void TestDispatch::batchCommandIsAllOrNothing()
{
    // The reply counts the statements that ran.
    QCOMPARE(DataPipe::execBatCommand(QStringList{
                 "insert into examnee_info(examneeId,name) values('1','a')",
                 "insert into examnee_info(examneeId,name) values('2','b')"}), 2);
    // The second statement hits the unique examneeId, so the whole batch answers -1. The insert of
    // '3' is undone too, which 901 confirms.
    QCOMPARE(DataPipe::execBatCommand(QStringList{
                 "insert into examnee_info(examneeId,name) values('3','c')",
                 "insert into examnee_info(examneeId,name) values('1','duplicate')"}), -1);
    QCOMPARE(DataPipe::execScalar("select count(*) from examnee_info").toInt(), 2);
    // Creating and dropping a bank's table works inside the batch as well.
    QCOMPARE(DataPipe::execBatCommand(QStringList{"create table store_x(quesId integer primary key)",
                                                  "drop table IF EXISTS store_x"}), 2);
}

void TestDispatch::batchInsertSkipsRefusedRowsAndIgnoresUnknownMembers()
{
    // Row one names the group column in upper case. Row two has an unknown member, a numeric pwd,
    // and a member whose name carries SQL. Row three repeats examneeId 1001. Row four has no known
    // member at all.
    const QJsonArray rows = KitSet::byteArrayToJsonAraay(QString::fromUtf8(R"([
        {"examneeId":"1001","name":"张三","GROUPNAME":"安全部"},
        {"examneeId":"1002","name":"O'Neil","unknown":"x","pwd":123456,
         "name\") values('9','9'); drop table sys_user; --":"x"},
        {"examneeId":"1001","name":"重复"},
        {"nothing":"known"}])").toUtf8());
    // Only the first two rows are inserted. Unknown members are skipped, and the numeric pwd is
    // stored as the text "123456".
    QCOMPARE(DataPipe::execBatInsert("examnee_info", rows), 2);
    // sys_user still exists after the member name that carried SQL.
    QCOMPARE(DataPipe::execScalar("select count(*) from sqlite_master where name='sys_user'").toInt(), 1);
    QCOMPARE(DataPipe::execQuery("select examneeId,name,groupname,pwd from examnee_info order by examneeId"),
             QString::fromUtf8(R"([{"examneeId":"1001","name":"张三","groupname":"安全部","pwd":null},)"
                               R"({"examneeId":"1002","name":"O'Neil","groupname":null,"pwd":"123456"}])").toUtf8());
}

void TestDispatch::batchInsertRefusesAnythingButATable_data()
{
    QTest::addColumn<QString>("table");
    // Each row is something other than the plain name of an existing table: a statement, a quoted
    // name, a view, a missing table, or nothing.
    QTest::newRow("statement") << "examnee_info(examneeId) values('x'); drop table sys_user; --";
    QTest::newRow("quoted name") << "\"examnee_info\"";
    QTest::newRow("view") << "test_examnee";
    QTest::newRow("missing") << "nowhere";
    QTest::newRow("empty") << "";
}

void TestDispatch::batchInsertRefusesAnythingButATable()
{
    QFETCH(QString, table);
    const QJsonArray rows = KitSet::byteArrayToJsonAraay(R"([{"examneeId":"x"}])");
    QCOMPARE(DataPipe::execBatInsert(table, rows), -1);
    QCOMPARE(DataPipe::execScalar("select count(*) from sqlite_master where name='sys_user'").toInt(), 1);
    // At the protocol level, data that is not a JSON array, or no data at all, gets an empty reply
    // rather than -1.
    QCOMPARE(raw("ExecBatInsert", "examnee_info", {}, "{\"not\":\"an array\"}"), QByteArray());
    QCOMPARE(raw("ExecBatInsert", "examnee_info", {}, QByteArray()), QByteArray());
}

void TestDispatch::fileCommands()
{
    const QByteArray logo(5000, 'L');
    QVERIFY(DataPipe::writeFile("./logo.png", logo));
    // The file lands under the service directory.
    QVERIFY(QFile::exists(m_service.serviceDir() + "/logo.png"));
    QCOMPARE(DataPipe::readFile("./logo.png"), logo);
    // A missing file reads as empty.
    QCOMPARE(DataPipe::readFile("./missing.png"), QByteArray());
    QVERIFY(DataPipe::writeFile(QString::fromUtf8("./attach/图 1.png"), "p"));
    // The listing gives each file's name and size in bytes. Names with spaces and non-ASCII
    // characters come through.
    QCOMPARE(DataPipe::getFileList("./attach"), QString::fromUtf8(R"([{"fileName":"图 1.png","size":1}])").toUtf8());
    QVERIFY(DataPipe::copyFile("./logo.png", "./attach/logo2.png"));
    QCOMPARE(DataPipe::readFile("./attach/logo2.png"), logo);
    QVERIFY(DataPipe::deleteFile("./attach/logo2.png"));
    // Deleting a file that is already gone fails, and so does deleting a directory.
    QVERIFY(!DataPipe::deleteFile("./attach/logo2.png"));
    QVERIFY(!DataPipe::deleteFile("./attach"));
    // A listing outside the service directory comes back empty.
    QCOMPARE(DataPipe::getFileList("../"), QByteArray("[]"));

    QTemporaryDir local;
    // downFile creates the missing local subdirectory.
    QVERIFY(DataPipe::downFile("./logo.png", local.path() + "/sub/logo.png"));
    QFile down(local.path() + "/sub/logo.png");
    QVERIFY(down.open(QIODevice::ReadOnly));
    QCOMPARE(down.readAll(), logo);
    QVERIFY(!DataPipe::downFile("./missing.png", local.path() + "/m.png"));
    // sendFile uploads a local file to a path inside the service.
    QVERIFY(DataPipe::sendFile(local.path() + "/sub/logo.png", "./photo/1001.png"));
    QCOMPARE(DataPipe::readFile("./photo/1001.png"), logo);
}

void TestDispatch::pathsOutsideTheServiceAreRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("parent") << "../escape.txt";
    QTest::newRow("bare parent") << "..";
    // Without "./", the name must not be joined onto the directory name; 992 checks that no file
    // called <dirName>escape.txt appears.
    QTest::newRow("sibling by missing separator") << "escape.txt";
    QTest::newRow("paper key") << "./data/paper.key";
}

void TestDispatch::pathsOutsideTheServiceAreRefused()
{
    QFETCH(QString, path);
    // escape.txt is placed beside the service directory, in its parent, where "../escape.txt"
    // would reach it.
    const QString parent = QFileInfo(m_service.serviceDir()).absolutePath();
    const QString dirName = QFileInfo(m_service.serviceDir()).fileName();
    QFile outside(parent + "/escape.txt");
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write("keep");
    outside.close();

    // Every file operation on the path is refused, and the file outside keeps its content.
    QVERIFY(!DataPipe::writeFile(path, "overwritten"));
    QCOMPARE(DataPipe::readFile(path), QByteArray());
    QVERIFY(!DataPipe::deleteFile(path));
    QVERIFY(!DataPipe::copyFile("./data/zevanoexam.db", path));
    QVERIFY(QFile::exists(parent + "/escape.txt"));
    QVERIFY(!QFile::exists(parent + "/" + dirName + "escape.txt"));
    QFile::remove(parent + "/escape.txt");
}

void TestDispatch::liveDatabaseIsProtected()
{
    // The live database file and its write-ahead log may not be overwritten or deleted.
    const QString db = m_service.serviceDir() + "/data/zevanoexam.db";
    const qint64 size = QFileInfo(db).size();
    QVERIFY(!DataPipe::writeFile("./data/zevanoexam.db", "junk"));
    QVERIFY(!DataPipe::deleteFile("./data/zevanoexam.db"));
    QVERIFY(!DataPipe::deleteFile("./data/zevanoexam.db-wal"));
    QCOMPARE(QFileInfo(db).size(), size);
    QDomDocument doc;
    doc.setContent(QByteArray("<p a=\"1\"/>"));
    QVERIFY(!DataPipe::cryptWriteXml(doc, "./data/zevanoexam.db"));
    // The database still answers normally; a fresh service holds six question types.
    QCOMPARE(DataPipe::execScalar("select count(*) from code_questionType").toInt(), 6);
}

void TestDispatch::backupAndRestoreThroughCopyFile()
{
    DataPipe::execCommand("insert into examnee_info(examneeId,name) values('1001','before')");
    // The backup name holds non-ASCII characters and parentheses.
    const QString backup = QString::fromUtf8("./data_bak/数据备份(2024-06-24-09-05-00).bak");
    QVERIFY(DataPipe::copyFile("./data/zevanoexam.db", backup));
    // The backup holds what was committed, including what still sits in the log.
    DataPipe::execCommand("update examnee_info set name='after' where examneeId='1001'");
    QCOMPARE(DataPipe::execScalar("select name from examnee_info").toString(), QString("after"));

    // A missing source, or a file that is not a database, cannot replace the live database. The
    // data stays at "after".
    QVERIFY(!DataPipe::copyFile("./logo-missing.png", "./data/zevanoexam.db"));
    QVERIFY(DataPipe::writeFile("./data_bak/garbage.bak", QByteArray(8192, 'g')));
    QVERIFY(!DataPipe::copyFile("./data_bak/garbage.bak", "./data/zevanoexam.db"));
    QCOMPARE(DataPipe::execScalar("select name from examnee_info").toString(), QString("after"));

    // Restoring the backup brings back "before", and the service still accepts writes afterwards.
    QVERIFY(DataPipe::copyFile(backup, "./data/zevanoexam.db"));
    QCOMPARE(DataPipe::execScalar("select name from examnee_info").toString(), QString("before"));
    QCOMPARE(DataPipe::execCommand("insert into examnee_info(examneeId,name) values('1002','x')"), 1);
}

void TestDispatch::cryptFiles()
{
    QDomDocument doc;
    QVERIFY(doc.setContent(QString::fromUtf8("<paper stamp=\"2024-06-24 09:00:00\"><q id=\"1\">题</q></paper>")));
    const QString path = "./exampaper/E1/1001/paper_1001.ep";
    // The plain XML goes up, and the service stores it encrypted.
    QCOMPARE(raw("WriteCryptFile", path, {}, doc.toByteArray(1)), QByteArray("1"));
    // Broken or empty XML is answered "0". The stored paper stays as it was, which the read at
    // 1037 shows.
    QCOMPARE(raw("WriteCryptFile", path, {}, "<broken"), QByteArray("0"));
    QCOMPARE(raw("WriteCryptFile", path, {}, QByteArray()), QByteArray("0"));
    QCOMPARE(raw("ReadCryptFile", path), doc.toByteArray(1));
    const QDomDocument back = DataPipe::cryptReadXml(path);
    QCOMPARE(back.documentElement().attribute("stamp"), QString("2024-06-24 09:00:00"));
    QCOMPARE(back.documentElement().firstChildElement().text(), QString::fromUtf8("题"));

    QVERIFY(DataPipe::writeFile("./exampaper/garbage.ep", "not a cipher"));
    // A file that is not encrypted reads back as an empty reply and a null document; a missing
    // file gives a null document too.
    QCOMPARE(raw("ReadCryptFile", "./exampaper/garbage.ep"), QByteArray());
    QVERIFY(DataPipe::cryptReadXml("./exampaper/garbage.ep").isNull());
    QVERIFY(DataPipe::cryptReadXml("./exampaper/none.ep").isNull());
}

void TestDispatch::wrongArgumentCountsGiveEmptyReplies()
{
    // CopyFile takes exactly two parameters, and CreatePaper does not accept five. A batch needs
    // statements, and operation names are matched case-sensitively. Every wrong call, like an
    // unknown name, gets an empty reply.
    QCOMPARE(raw("CopyFile", QString(), {"./a"}), QByteArray());
    QCOMPARE(raw("CopyFile", QString(), {"./a", "./b", "./c"}), QByteArray());
    QCOMPARE(raw("CreatePaper", QString(), {"m", "s", "e", "n", "x"}), QByteArray());
    QCOMPARE(raw("ExecBatCommand", QString(), {}), QByteArray());
    QCOMPARE(raw("", QString()), QByteArray());
    QCOMPARE(raw("execquery", "select 1"), QByteArray());
    QCOMPARE(raw("Nonsense", "select 1"), QByteArray());
}

void TestDispatch::bankOpenedToOneExamineeIsListedForPractice()
{
    DataPipe::execCommand("insert into store_list(storeId,storeName,parentId,type,flag) values('b1','题库','root',0,0)");
    DataPipe::execCommand("insert into exam_list(examId,examName) values('e1','考试')");
    // Examinee 1001 is entered under both the bank b1 and the exam e1.
    DataPipe::execCommand("insert into exam_examnee(examneeId,examId,retryTimes) values('1001','b1',1),('1001','e1',1)");
    // Only the entry that names a bank in store_list appears in test_examnee; the one naming an
    // exam does not.
    QCOMPARE(DataPipe::execQuery("select storeid, examneeId from test_examnee"), QByteArray(R"([{"storeid":"b1","examneeId":"1001"}])"));
}

void TestDispatch::unreachableServiceGivesFailureValues()
{
    // With the service down, each DataPipe call returns its own failure value: an empty array, -1,
    // false or a null document. lastRequestOk reports the failure.
    m_service.stop();
    QCOMPARE(DataPipe::execQuery("select 1"), QByteArray());
    QCOMPARE(DataPipe::execCommand("delete from x"), -1);
    QCOMPARE(DataPipe::execScalar("select 1").toInt(), -1);
    QCOMPARE(DataPipe::execBatCommand(QStringList{"select 1"}), -1);
    QVERIFY(!DataPipe::writeFile("./a", "b"));
    QVERIFY(DataPipe::cryptReadXml("./a").isNull());
    QVERIFY(!DataPipe::lastRequestOk());
}

QTEST_GUILESS_MAIN(TestDispatch)
#include "tst_dispatch.moc"
