/*
 * Builds the database a benchmark exam runs against and copies the service program beside it.
 * create() first has Schema lay out the empty database. It then fills that database in one
 * transaction on its own named connection: a question bank table, a paper template whose per-type
 * counts match the bank's mix, an exam open from a day before now to a day after, and the
 * examinees enrolled in it. The id, name and password helpers are what the simulated terminals
 * also use to log in, so both sides agree on the credentials for index i.
 */
#include "examsetup.h"

#include "schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

const QString ExamSetup::BankId = QStringLiteral("b0a1c2d3e4f5");
const QString ExamSetup::ModeId = QStringLiteral("m0a1c2d3e4f5");
const QString ExamSetup::ExamId = QStringLiteral("e0a1c2d3e4f5");
const QString ExamSetup::ExamName = QStringLiteral("安全生产知识统考");

// Zero-padded to five digits: index 42 gives T00042; from 100000 on the id grows past five digits.
QString ExamSetup::examneeId(int i) { return QString("T%1").arg(i, 5, 10, QLatin1Char('0')); }
QString ExamSetup::examneeName(int i) { return QString("考生%1").arg(i); }
QString ExamSetup::password(int i) { return QString("pw%1").arg(i); }

bool ExamSetup::create(const QString& serviceDir, int examinees, QString* error)
{
    const QString path = serviceDir + "/data/zevanoexam.db";
    if (!Schema::createDatabase(path, false, error))
        return false;
    // Set false by the first failing statement. Later exec calls then do nothing and the loops
    // stop, so the transaction rolls back instead of committing part of the data.
    bool ok = true;
    {
        // A named connection, so the application's default connection is untouched. removeDatabase
        // below is only valid once db and its queries are gone, hence the inner scope.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "exam-setup");
        db.setDatabaseName(path);
        if (!db.open()) {
            *error = db.lastError().text();
            return false;
        }
        QSqlQuery q(db);
        auto exec = [&](const QString& sql) {
            if (ok && !q.exec(sql)) {
                ok = false;
                *error = q.lastError().text() + ": " + sql;
            }
        };
        db.transaction();
        exec(QString("insert into store_list(storeId,storeName,parentId,type,flag) values('%1','统考题库','root',0,0)").arg(BankId));
        // The bank table is named after BankId, the same id the store_list row above carries.
        exec(QString("create table store_%1(quesId INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,descript varchar(2000),content varChar(4000),"
                     "option1 varchar(200),option2 varchar(200),option3 varchar(200),option4 varchar(200),option5 varchar(200),"
                     "option6 varchar(200),quesType varchar(1),categoryId varchar(10),`categoryName` varchar(200),easyLevel varchar(2),"
                     "filePath varchar(200),quesKey varchar(200),analytic varchar(500),`score` decimal,`repeatFlag` varchar(20),"
                     "`storeId` varchar(36))").arg(BankId));
        QSqlQuery insert(db);
        insert.prepare(QString("insert into store_%1(descript,option1,option2,option3,option4,quesType,quesKey,score,storeId)"
                               " values(?,?,?,?,?,?,?,1,?)").arg(BankId));
        // Question i takes the type and the key at position i % 10, so types and keys stay paired.
        // Of every ten questions, four are type 1, two type 2, two type 3, one type 4 and one type
        // 6: 4000, 2000, 2000, 1000 and 1000 of the 10000.
        const char* types = "1111223346";
        const char* keys[] = {"B", "B", "B", "B", "AC", "AC", "对", "错", "甲|乙", "略"};
        for (int i = 0; ok && i < BankQuestions; ++i) {
            const QString type = QString(QLatin1Char(types[i % 10]));
            // Only types 1 and 2 get option texts; the others bind null strings for option1 to
            // option4.
            const bool choice = type == "1" || type == "2";
            // Binding order must follow the placeholders: descript, four options, quesType,
            // quesKey, storeId, with score fixed at 1 in the SQL.
            insert.addBindValue(QString("第%1题：关于安全生产管理的知识要点，下列说法中正确的是哪一项？请仔细阅读题干后作答。").arg(i + 1));
            for (const char* letter : {"A", "B", "C", "D"})
                insert.addBindValue(choice ? QString("选项%1：安全生产责任制的第%2条内容").arg(letter).arg(i) : QString());
            insert.addBindValue(type);
            insert.addBindValue(QString::fromUtf8(keys[i % 10]));
            insert.addBindValue(BankId);
            if (!insert.exec()) {
                ok = false;
                *error = insert.lastError().text();
            }
        }
        // 100 questions: 40 single, 20 multiple, 20 true/false, 10 fill-in, 10 open.
        exec(QString("insert into mode_list(modeId,modeName,storeId,totalScore) values('%1','统考试卷','%2',170)").arg(ModeId, BankId));
        // Each row gives type, questions available (acount), questions drawn (amount), score each
        // and their product: 40×1 + 20×2 + 20×1 + 10×2 + 10×5 = 170, the totalScore given to
        // mode_list.
        exec(QString("insert into mode_param(modeId,quesType,acount,amount,score,sumscore) values"
                     "('%1','1',4000,40,1,40),('%1','2',2000,20,2,40),('%1','3',2000,20,1,20),('%1','4',1000,10,2,20),"
                     "('%1','6',1000,10,5,50)").arg(ModeId));
        // The window runs from yesterday to tomorrow at this moment, so the exam is open whenever
        // the run starts.
        const QDateTime now = QDateTime::currentDateTime();
        exec(QString("insert into exam_list(examId,examName,startDate,endDate,timeSpan,modeId,storeId,paperGiveType,trainMode,option,notice)"
                     " values('%1','%2','%3','%4',60,'%5','%6','0','0','1|1|0|0|0|0','')")
                 .arg(ExamId, ExamName, now.addDays(-1).toString("yyyy-MM-dd HH:mm:ss"),
                      now.addDays(1).toString("yyyy-MM-dd HH:mm:ss"), ModeId, BankId));
        QSqlQuery person(db);
        person.prepare("insert into examnee_info(examneeId,name,gender,groupname,pwd) values(?,?,'男','考场一',?)");
        QSqlQuery enrol(db);
        // retryTimes starts at 1, which the terminals' exam-list query requires to be above 0 for
        // the exam to appear.
        enrol.prepare("insert into exam_examnee(examneeId,examId,usedTime,retryTimes,onlineState) values(?,?,0,1,'0')");
        for (int i = 0; ok && i < examinees; ++i) {
            person.addBindValue(examneeId(i));
            person.addBindValue(examneeName(i));
            person.addBindValue(password(i));
            enrol.addBindValue(examneeId(i));
            enrol.addBindValue(ExamId);
            // A failing insert here stops the loop and rolls back, but leaves *error unchanged.
            ok = person.exec() && enrol.exec();
        }
        ok ? db.commit() : db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase("exam-setup");
    return ok;
}

bool ExamSetup::installService(const QString& binDir, const QString& serviceDir)
{
    const QDir bin(binDir);
    QStringList files{"exam-service"};
    // The kernel and uikit shared libraries, under any versioned names the patterns match, go
    // along so the service finds them in its own directory.
    files += bin.entryList({"libkernel.so*", "libuikit.so*"}, QDir::Files | QDir::System);
    for (const QString& name : files) {
        // Removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(serviceDir + "/" + name);
        if (!QFile::copy(bin.filePath(name), serviceDir + "/" + name))
            return false;
    }
    // Only the owner may read, write and run the copied service.
    return QFile::setPermissions(serviceDir + "/exam-service",
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
