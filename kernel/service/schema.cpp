/*
 * Holds the examination database's definition as SQL text and runs it. createDatabase makes a new
 * SQLite file by running createStatements, and demoStatements when asked, inside one transaction.
 * createStatements is the fixed tables, view, indexes and code rows, followed by
 * upgradeStatements. upgradeDatabase and upgradeStatements bring an existing older file up to date
 * by adding the columns of kAddedColumns and the indexes of kUpgrades. kTables already defines the
 * kAddedColumns columns, so a new file and an upgraded one end with the same exam_examnee columns.
 * requiredTables names the tables of kTables and has to be kept in step with it.
 */
#include "schema.h"

#include "filehelper.h"
#include "kitset.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Runs in this order on an empty database: tables first, then the view and indexes over them, then
// the code rows. The two unique indexes allow one row per exam, examinee and timestamp, so a
// second insert of the same attempt fails instead of adding a duplicate result. The demo bank uses
// five of the question type codes, and online state '0' is the state every demo enrolment starts
// in.
const char* const kTables[] = {
    // Operators of the console.
    "create table sys_user(userId varchar(50) not null primary key, username varchar(100),"
    " pwd varchar(100), roleId varchar(10), auth varchar(500))",
    "create table examnee_info(examneeId varchar(50) not null primary key, name varchar(100),"
    " gender varchar(10), cardid varchar(30), groupname varchar(200), post varchar(100),"
    " nation varchar(50), birthday varchar(30), address varchar(300), pwd varchar(100),"
    " notes varchar(500), role varchar(20))",
    "create table examnee_group(groupid varchar(36) not null primary key, groupname varchar(200),"
    " parentid varchar(36) not null default 'root')",
    "create table store_list(storeId varchar(36) not null primary key, storeName varchar(200),"
    " parentId varchar(36) not null default 'root', type integer not null default 0,"
    " flag integer not null default 0, pwd varchar(100))",
    "create table mode_list(modeId varchar(36) not null primary key, modeName varchar(200),"
    " storeId varchar(36), totalScore decimal default 0)",
    "create table mode_param(modeId varchar(36) not null, quesType varchar(1), acount integer default 0,"
    " amount integer default 0, score decimal default 0, sumscore decimal default 0)",
    "create table mode_part(modeid varchar(36) not null, partid varchar(36) not null)",
    "create table mode_paper(paperId varchar(36) not null primary key, paperName varchar(200),"
    " modeId varchar(36), storeId varchar(36), score decimal default 0)",
    "create table exam_list(examId varchar(36) not null primary key, examName varchar(200),"
    " startDate varchar(19), endDate varchar(19), timeSpan integer default 0, modeId varchar(36),"
    " storeId varchar(36), paperGiveType varchar(1) default '0', trainMode varchar(1) default '0',"
    " option varchar(50), notice text)",
    "create table exam_examnee(examneeId varchar(50) not null, examId varchar(36) not null,"
    " usedTime integer default 0, retryTimes integer default 1, onlineState varchar(1) default '0',"
    " loginTime varchar(19), leaveTime varchar(19), clientIp varchar(64), roomName varchar(100),"
    " extraMinutes integer, lastSaveTime varchar(19), answeredCount integer, primary key(examneeId, examId))",
    // One result row per handed-in attempt; marking an attempt again updates its row.
    "create table mark_list(id integer not null primary key autoincrement, examId varchar(36),"
    " examneeId varchar(50), name varchar(100), examName varchar(200), timestamp varchar(19),"
    " totalScore decimal default 0, flag varchar(10), single decimal, calking decimal, apply decimal)",
    "create table exam_history(examId varchar(36), examName varchar(200), startDate varchar(19),"
    " endDate varchar(19), timeSpan integer default 0, modeId varchar(36), storeId varchar(36),"
    " paperGiveType varchar(1), trainMode varchar(1), option varchar(50), notice text)",
    "create table mark_history(id integer, examId varchar(36), examneeId varchar(50), name varchar(100),"
    " examName varchar(200), timestamp varchar(19), totalScore decimal default 0, flag varchar(10),"
    " single decimal, calking decimal, apply decimal)",
    "create table exam_mark(id integer not null primary key autoincrement, examid varchar(36),"
    " examneeId varchar(50), totalScore decimal default 0, timestamp varchar(19))",
    "create table code_questionType(code varchar(2) not null primary key, name varchar(50))",
    "create table code_onlinestate(code varchar(2) not null primary key, name varchar(50))",
    // Banks opened for practice to single examinees are enrolment rows whose examId is a bank id.
    "create view test_examnee as select e.examId as storeid, e.examneeId as examneeId,"
    " e.retryTimes as retryTimes from exam_examnee e join store_list s on s.storeId = e.examId"
    " where s.type = 0",
    "create unique index ux_mark_attempt on mark_list(examId, examneeId, timestamp)",
    "create unique index ux_exam_mark_attempt on exam_mark(examid, examneeId, timestamp)",
    "create index ix_mark_examnee on mark_list(examneeId)",
    "create index ix_exam_examnee_exam on exam_examnee(examId)",
    "create index ix_mode_param_mode on mode_param(modeId)",
    "create index ix_mode_part_mode on mode_part(modeid)",
    "create index ix_mode_paper_mode on mode_paper(modeId)",
    "create index ix_mode_list_store on mode_list(storeId)",
    "create index ix_store_list_parent on store_list(parentId)",
    "create index ix_examnee_group on examnee_info(groupname)",
    "insert into code_questionType(code,name) values('1','单选题'),('2','多选题'),('3','判断题'),"
    "('4','填空题'),('6','问答题'),('8','综合题')",
    "insert into code_onlinestate(code,name) values('0','未考试'),('1','考试中'),('9','已交卷')",
};

// Indexes newer than some databases in use: the service adds them when it opens one.
const char* const kUpgrades[] = {
    // Per-exam statistics group and count results by exam without reading the table.
    "create index if not exists ix_mark_exam_score on mark_list(examId, examName, totalScore)",
};

// Columns added after databases were first made: {table, column, definition}. A database
// made before them gets them when the service opens it.
const char* const kAddedColumns[][3] = {
    // Minutes added to one examinee's time span (an accommodation); null for none.
    {"exam_examnee", "extraMinutes", "integer"},
    // The attempt's last save of the paper by the service's clock ("yyyy-MM-dd HH:mm:ss")
    // and the questions answered in it; null before the attempt's first save.
    {"exam_examnee", "lastSaveTime", "varchar(19)"},
    {"exam_examnee", "answeredCount", "integer"},
};

} // namespace

// The upgrade statements come after the tables because they index tables that kTables creates.
// Their "if not exists" makes them harmless here and lets the service run the same list on any
// database it opens.
QStringList Schema::createStatements()
{
    QStringList list;
    for (const char* s : kTables)
        list.append(QString::fromUtf8(s));
    return list + upgradeStatements();
}

// Each kUpgrades entry in order; every entry has to be safe to run on a database that already has
// what it creates.
QStringList Schema::upgradeStatements()
{
    QStringList list;
    for (const char* s : kUpgrades)
        list.append(QString::fromUtf8(s));
    return list;
}

// The sixteen tables of kTables, without the test_examnee view. A table added to kTables has to be
// added here as well for the service to require it.
QStringList Schema::requiredTables()
{
    return {QStringLiteral("sys_user"),        QStringLiteral("examnee_info"), QStringLiteral("examnee_group"),
            QStringLiteral("store_list"),      QStringLiteral("mode_list"),    QStringLiteral("mode_param"),
            QStringLiteral("mode_part"),       QStringLiteral("mode_paper"),   QStringLiteral("exam_list"),
            QStringLiteral("exam_examnee"),    QStringLiteral("mark_list"),    QStringLiteral("exam_history"),
            QStringLiteral("mark_history"),    QStringLiteral("exam_mark"),    QStringLiteral("code_questionType"),
            QStringLiteral("code_onlinestate")};
}

bool Schema::upgradeDatabase(QSqlDatabase db, QString* errorText)
{
    QSqlQuery query(db);
    for (const auto& added : kAddedColumns) {
        // Table and column names are spliced into the alter table text below, since SQL cannot
        // bind identifiers; they come only from kAddedColumns.
        const QString table = QString::fromLatin1(added[0]);
        const QString column = QString::fromLatin1(added[1]);
        // The names compare without regard to case, as SQLite column names do, so a column present
        // as extraminutes is not added a second time. A table that does not exist gives a count of
        // 0; the alter table below then fails and reports it.
        query.prepare(QStringLiteral("select count(*) from pragma_table_info(?) where lower(name)=lower(?)"));
        query.addBindValue(table);
        query.addBindValue(column);
        // count(*) always yields one row, so a missing row means the query itself failed.
        if (!query.exec() || !query.next()) {
            if (errorText)
                *errorText = query.lastError().text();
            return false;
        }
        const bool present = query.value(0).toInt() > 0;
        // Releases the select before the same query object runs the alter table statement.
        query.finish();
        // ADD COLUMN keeps every row; the new column is null in them.
        if (!present
            && !query.exec(QStringLiteral("alter table %1 add column %2 %3").arg(table, column, QString::fromLatin1(added[2])))) {
            if (errorText)
                *errorText = query.lastError().text();
            return false;
        }
    }
    return true;
}

// Returns statements only. createDatabase runs them after the tables, in the same transaction.
// Every id is made fresh on each call, so two demo sets never share ids.
QStringList Schema::demoStatements()
{
    const QString folder = KitSet::newId();
    const QString bank = KitSet::newId();
    const QString mode = KitSet::newId();
    const QString exam = KitSet::newId();
    const QDateTime now = QDateTime::currentDateTime();
    // The exam window follows the clock. Run on day D, it opens at 00:00:00 of D-1 and closes at
    // 23:59:59 of D+30, so the exam is open when the demo is made. Both values are 19 characters,
    // as exam_list's varchar(19) columns hold.
    const QString start = now.addDays(-1).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    const QString end = now.addDays(30).toString(QStringLiteral("yyyy-MM-dd 23:59:59"));

    // The questions live in a table of their own, named by KitSet from the bank id. The statement
    // that creates it is added to the list below, before any insert into it.
    const QString table = KitSet::bankTable(bank);

    QStringList s;
    // Type 1 is the folder under 'root' and type 0 is the bank inside it; type 0 is what the
    // test_examnee view treats as a bank.
    s << QStringLiteral(
             "insert into store_list(storeId,storeName,parentId,type,flag,pwd) values('%1','演示题库','root',1,0,'')")
             .arg(folder)
      << QStringLiteral(
             "insert into store_list(storeId,storeName,parentId,type,flag,pwd) values('%1','安全生产知识','%2',0,1,'')")
             .arg(bank, folder)
      << KitSet::createBankTableStatement(bank);
    // One demo question. type is a code_questionType code and o holds the four options, empty for
    // non-choice types. key is the answer: letters for choice questions, several blanks joined by
    // '|'. score is its points.
    struct Q { const char* type; const char* text; const char* o[4]; const char* key; int score; const char* analytic; };
    // Ten questions of types 1, 2, 3, 4 and 6, with scores adding up to 35.
    const Q questions[] = {
        {"1", "发现火灾时，应首先拨打的报警电话是？", {"110", "119", "120", "122"}, "B", 2, "火警电话为119。"},
        {"1", "灭火器压力表指针在哪个区域表示压力正常？", {"红色区域", "黄色区域", "绿色区域", "任意区域"}, "C", 2, ""},
        {"1", "安全帽的主要作用是？", {"防晒", "防止头部受到冲击伤害", "装饰", "保暖"}, "B", 2, ""},
        {"2", "下列属于个人防护用品的有？", {"安全帽", "防护眼镜", "绝缘手套", "办公桌"}, "ABC", 4, "办公桌不是防护用品。"},
        {"2", "电气火灾可以使用的灭火器有？", {"二氧化碳灭火器", "干粉灭火器", "清水灭火器", "泡沫灭火器"}, "AB", 4, ""},
        {"3", "进入施工现场必须正确佩戴安全帽。", {"", "", "", ""}, "对", 2, ""},
        {"3", "可以用湿手触摸电源开关。", {"", "", "", ""}, "错", 2, ""},
        {"4", "我国的安全生产方针是安全第一、____为主、综合治理。", {"", "", "", ""}, "预防", 3, ""},
        {"4", "燃烧的三要素是可燃物、____和____。", {"", "", "", ""}, "助燃物|着火源", 4, ""},
        {"6", "简述发生触电事故时的现场处置步骤。", {"", "", "", ""}, "先切断电源，再进行救护，并及时拨打120。", 10, ""},
    };
    // The first arg call fills %1..%9 in order: %1 is the bank id, which lands in the last column,
    // storeId, and %2..%9 are the texts. The second arg call then fills %10 with the score, as %10
    // is the only placeholder left. After the loop, the bank's default template is keyed by the
    // bank id itself, with totalScore 35. Its mode_param rows average each type with
    // sum(score)*1.0/count(*): the fill-in questions of 3 and 4 points give 3.5, not the integer
    // 3.
    for (const Q& q : questions) {
        s << (QStringLiteral("insert into ") + table
              + QStringLiteral("(descript,option1,option2,option3,option4,quesType,quesKey,analytic,score,storeId)"
                               " values('%2','%3','%4','%5','%6','%7','%8','%9',%10,'%1')"))
                 .arg(bank, QString::fromUtf8(q.text), QString::fromUtf8(q.o[0]), QString::fromUtf8(q.o[1]),
                      QString::fromUtf8(q.o[2]), QString::fromUtf8(q.o[3]), QString::fromUtf8(q.type),
                      QString::fromUtf8(q.key), QString::fromUtf8(q.analytic))
                 .arg(q.score);
    }
    // The bank's default template: every question with its own score.
    s << QStringLiteral("insert into mode_list(modeId,modeName,storeId,totalScore) select '%1','安全生产知识',"
                        "'%1',sum(score) from %2")
             .arg(bank, table)
      << QStringLiteral("insert into mode_param(modeId,quesType,acount,amount,score,sumscore) select '%1',questype,"
                        "count(*) as acount,count(*) as amount,sum(score)*1.0/count(*) as score,sum(score) from %2 "
                        "group by questype")
             .arg(bank, table)
      << QStringLiteral(
             "insert into mode_list(modeId,modeName,storeId,totalScore) values('%1','安全知识测验卷','%2',20)")
             .arg(mode, bank)
      << QStringLiteral(
             "insert into mode_param(modeId,quesType,acount,amount,score,sumscore) values"
             "('%1','1',3,2,2,4),('%1','2',2,1,4,4),('%1','3',2,2,2,4),('%1','4',2,1,4,4),('%1','6',1,1,4,4)")
             .arg(mode)
      << QStringLiteral("insert into "
                        "exam_list(examId,examName,startDate,endDate,timeSpan,modeId,storeId,paperGiveType,trainMode,"
                        "option,notice)"
                        " values('%1','2026年度安全知识考试','%2','%3',30,'%4','%5','0','0','1|1|0|0|0|0',"
                        "'请独立完成答题，交卷后可查看成绩。')")
             .arg(exam, start, end, mode, bank)
      << QStringLiteral(
             "insert into examnee_group(groupid,groupname,parentid) values(lower(hex(randomblob(6))),'安全部','root')")
      << QStringLiteral(
             "insert into examnee_group(groupid,groupname,parentid) values(lower(hex(randomblob(6))),'生产部','root')");
    // In the ordinary template inserted above, acount equals the bank's count of each type (3, 2,
    // 2, 2, 1), and amount times score gives each sumscore of 4, which add up to its totalScore of
    // 20. The examinees below name their group by text, matching the two groups above, whose ids
    // are 12 lowercase hex digits from randomblob(6). Each examinee is enrolled in the demo exam
    // with retryTimes 2 and online state '0'.
    const char* const people[][4] = {
        {"1001", "张三", "男", "安全部"}, {"1002", "李四", "女", "安全部"},
        {"1003", "王五", "男", "生产部"}, {"1004", "赵六", "女", "生产部"},
    };
    for (const auto& p : people) {
        s << QStringLiteral(
                 "insert into examnee_info(examneeId,name,gender,groupname,pwd) values('%1','%2','%3','%4','123456')")
                 .arg(QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QString::fromUtf8(p[2]),
                      QString::fromUtf8(p[3]))
          << QStringLiteral(
                 "insert into exam_examnee(examneeId,examId,usedTime,retryTimes,onlineState) values('%1','%2',0,2,'0')")
                 .arg(QString::fromUtf8(p[0]), exam);
    }
    s << QStringLiteral(
        "insert into sys_user(userid,username,roleid,pwd,auth) values('admin','超级管理员','9','admin','')");
    return s;
}

// An existing file is refused before anything is opened. On a failure after that, only the file
// this call made is removed.
bool Schema::createDatabase(const QString& path, bool demo, QString* errorText)
{
    auto fail = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("%1 already exists").arg(path));
    const QString folder = QFileInfo(path).absolutePath();
    if (!FileHelper::makeFolders(folder))
        return fail(QStringLiteral("cannot create the folder of %1").arg(path));

    // The connection name is unique to this call, so it cannot clash with another connection or
    // with a creation running at the same time. The inner block ends db's lifetime before
    // removeDatabase, which Qt needs to drop the connection without a warning.
    const QString connection = QStringLiteral("schema-%1").arg(KitSet::newId());
    bool ok = true;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            ok = false;
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            // The journal mode is set before the transaction starts, since SQLite cannot switch to
            // WAL inside one; its result is not checked.
            q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            // All statements run in one transaction. The first failing statement stops the loop
            // and is named in the error together with its SQL, and the rollback leaves no partial
            // schema behind.
            db.transaction();
            QStringList all = createStatements();
            if (demo)
                all += demoStatements();
            for (const QString& sql : all) {
                if (!q.exec(sql)) {
                    ok = false;
                    error = QStringLiteral("%1: %2").arg(q.lastError().text(), sql);
                    break;
                }
            }
            ok ? db.commit() : db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok) {
        // Removes the file the failed attempt created, so that a retry does not stop at the
        // already-exists check.
        QFile::remove(path);
        return fail(error);
    }
    // SQLite syncs the file, not its name in the folder.
    if (!FileHelper::syncFolder(folder))
        return fail(QStringLiteral("cannot sync the folder of %1").arg(path));
    return true;
}
