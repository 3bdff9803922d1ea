/*
 * Generates a large, repeatable exam office in the service's database. Every value is computed
 * from a row index, so each run writes the same counts and identifiers, and every timestamp is an
 * offset from one captured instant. OfficeData::write opens a transaction and passes one Writer
 * through the stages in a fixed order: people, folder, banks, exams, results, practice. The first
 * failed statement ends the chain and the whole transaction rolls back. The Writer holds the
 * shared error string. Exam and result rows build bank, template and examinee ids with the same
 * public id functions, so their references match the rows written earlier.
 */
#include "officedata.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantList>

#include <functional>

namespace {

// Read once when the program starts, so every date written in one run is measured from the same
// instant. The current exams therefore stay open around it.
const QDateTime kNow = QDateTime::currentDateTime();

// Fields are zero-padded and run from year to second, so the texts sort in the same order as the
// times they hold.
QString stamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString groupName(int group)
{
    // Numbers groups from one and pads them to two digits, so group 0 gives 01 and group 49 gives
    // 50. writePeople uses it both for the groups and for each examinee's group column, so every
    // examinee names a group that exists.
    return QStringLiteral("第%1部门").arg(group + 1, 2, 10, QLatin1Char('0'));
}

// Writes rows statement by statement inside the caller's transaction; a prepared
// statement bound column-wise runs once per row.
class Writer
{
public:
    // Every statement uses the same database handle and the same caller's error string. The error
    // string is written only when a statement fails.
    Writer(QSqlDatabase db, QString* error) : m_db(db), m_error(error) {}

    bool exec(const QString& sql)
    {
        QSqlQuery q(m_db);
        // fail runs only when exec returns false, and fail itself returns false, so the result is
        // exec's success with the error filled in on failure.
        return q.exec(sql) || fail(q, sql);
    }

    // rows rows of sql's placeholders, cell(row, column) giving each value.
    bool batch(const QString& sql, int columns, int rows, const std::function<QVariant(int, int)>& cell)
    {
        // Builds one list per column because execBatch binds whole columns. The i-th entries of
        // all the lists together form row i. The lists are filled row by row, so cell is called in
        // row order.
        QList<QVariantList> values(columns);
        for (QVariantList& column : values)
            column.reserve(rows);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column)
                values[column].append(cell(row, column));
        }
        QSqlQuery q(m_db);
        if (!q.prepare(sql))
            return fail(q, sql);
        // The lists are bound in column order, which has to match the order of the ? placeholders
        // in sql.
        for (const QVariantList& column : std::as_const(values))
            q.addBindValue(column);
        return q.execBatch() || fail(q, sql);
    }

private:
    // Stores the driver's message followed by a colon and the statement, then returns false so it
    // can end a || chain.
    bool fail(const QSqlQuery& q, const QString& sql)
    {
        *m_error = q.lastError().text() + QStringLiteral(": ") + sql;
        return false;
    }

    QSqlDatabase m_db;
    QString* m_error;
};

bool writePeople(Writer& w)
{
    // Group ids are g plus eleven zero-padded digits, so row 7 gives g00000000007. Every group is
    // written with the literal parent root.
    return w.batch(QStringLiteral("insert into examnee_group(groupid,groupname,parentid) values(?,?,'root')"), 2,
                   OfficeData::Groups,
                   [](int row, int column) -> QVariant {
                       return column == 0 ? QVariant(QStringLiteral("g%1").arg(row, 11, 10, QLatin1Char('0')))
                                          : QVariant(groupName(row));
                   })
           && w.batch(QStringLiteral("insert into examnee_info(examneeId,name,gender,cardid,groupname,post,nation,"
                                     "birthday,address,pwd,notes,role) values(?,?,?,?,?,?,?,?,?,?,?,?)"),
                      12, OfficeData::Examinees, [](int i, int column) -> QVariant {
                          switch (column) {
                          case 0: return OfficeData::examineeId(i);
                          case 1: return OfficeData::examineeName(i);
                          // Odd indexes get the first value and even indexes the second.
                          case 2: return i % 2 ? QStringLiteral("女") : QStringLiteral("男");
                          // The card number is a fixed ten-digit prefix followed by the index
                          // padded to eight digits, so each examinee's number is different.
                          case 3: return QStringLiteral("3201021990%1").arg(i, 8, 10, QLatin1Char('0'));
                          // Examinee i joins group i % Groups. With 50 groups, examinee 123 joins
                          // group 23 and each group gets 200 examinees.
                          case 4: return groupName(i % OfficeData::Groups);
                          case 5: return QStringLiteral("岗位%1").arg(i % 17);
                          case 6: return QStringLiteral("汉族");
                          case 7: return QStringLiteral("1990-01-01");
                          case 8: return QStringLiteral("江苏省南京市玄武区某某路%1号").arg(i);
                          case 9: return QStringLiteral("pw%1").arg(i);
                          case 10: return QString();
                          default: return QStringLiteral("考生");
                          }
                      })
           && w.batch(QStringLiteral("insert into sys_user(userId,username,pwd,roleId,auth) values(?,?,?,?,?)"), 5,
                      20, [](int i, int column) -> QVariant {
                          switch (column) {
                          // Row 0 is admin with role 9, and the other nineteen operators get role
                          // 1. PageBench::start sets the global user to admin, which this row
                          // supplies.
                          case 0: return i == 0 ? QStringLiteral("admin") : QStringLiteral("op%1").arg(i);
                          case 1: return QStringLiteral("操作员%1").arg(i);
                          case 2: return QStringLiteral("pw");
                          case 3: return i == 0 ? QStringLiteral("9") : QStringLiteral("1");
                          default: return QString();
                          }
                      });
}

bool writeBank(Writer& w, int bank)
{
    // Statements run in this order: the bank's store_list row, its own question table, the
    // questions, then the two templates. Both templates read the questions already inserted,
    // through sum and group by.
    const QString id = OfficeData::bankId(bank);
    // types and keys are indexed together by i % 10. Each block of ten questions therefore holds
    // four of type 1, two of type 2, two of type 3, one of type 4 and one of type 6, with the key
    // at the same position; index 4, for example, is type 2 with key AC.
    const char* types = "1111223346";
    const char* keys[] = {"B", "C", "A", "D", "AC", "BD", "对", "错", "甲|乙", "略"};
    // The question table is named store_ plus the bank id, e.g. store_b00000000000 for bank 0. The
    // whole-bank template's total is the sum of the scores, 14,000, and its per-type score is the
    // average. The 100-question template gives 40×1 + 20×2 + 20×1 + 10×2 + 10×5 = 170, the total
    // its mode_list row declares. Its acount values equal each type's count in the bank.
    return w.exec(QStringLiteral("insert into store_list(storeId,storeName,parentId,type,flag,pwd) "
                                 "values('%1','%2','root',0,0,'')")
                      .arg(id, OfficeData::bankName(bank)))
           && w.exec(QStringLiteral("create table store_%1(quesId INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,"
                                    "descript varchar(2000),content varChar(4000),option1 varchar(200),"
                                    "option2 varchar(200),option3 varchar(200),option4 varchar(200),"
                                    "option5 varchar(200),option6 varchar(200),quesType varchar(1),"
                                    "categoryId varchar(10),`categoryName` varchar(200),easyLevel varchar(2),"
                                    "filePath varchar(200),quesKey varchar(200),analytic varchar(500),"
                                    "`score` decimal,`repeatFlag` varchar(20),`storeId` varchar(36))")
                         .arg(id))
           && w.batch(QStringLiteral("insert into store_%1(descript,option1,option2,option3,option4,quesType,"
                                     "quesKey,analytic,score,storeId) values(?,?,?,?,?,?,?,?,?,?)")
                          .arg(id),
                      10, OfficeData::BankQuestions, [&](int i, int column) -> QVariant {
                          const QChar type = QLatin1Char(types[i % 10]);
                          // Types 1 and 2 get four option texts, lettered from the column: column
                          // 1 gives A and column 4 gives D. All other types leave the options
                          // empty.
                          const bool choice = type == QLatin1Char('1') || type == QLatin1Char('2');
                          switch (column) {
                          case 0:
                              return QStringLiteral("第%1题：关于安全生产管理的知识要点，下列说法中正确的是哪一项？"
                                                    "请仔细阅读题干后作答。")
                                  .arg(i + 1);
                          case 1: case 2: case 3: case 4:
                              return choice ? QStringLiteral("选项%1：安全生产责任制的第%2条内容")
                                                  .arg(QChar(u'A' + column - 1))
                                                  .arg(i)
                                            : QString();
                          case 5: return QString(type);
                          case 6: return QString::fromUtf8(keys[i % 10]);
                          // The cited clause runs from 1 to 120, cycling with the question index.
                          case 7: return QStringLiteral("依据安全生产法第%1条。").arg(i % 120 + 1);
                          // Open questions (type 6) score 5 and all others score 1. Per 10,000
                          // questions the bank totals 9,000 × 1 + 1,000 × 5 = 14,000.
                          case 8: return type == QLatin1Char('6') ? 5 : 1;
                          default: return id;
                          }
                      })
           // The default template: the whole bank, every question with its own score.
           && w.exec(QStringLiteral("insert into mode_list(modeId,modeName,storeId,totalScore) "
                                    "select '%1','[%2]默认试卷','%1',sum(score) from store_%1")
                         .arg(id, OfficeData::bankName(bank)))
           && w.exec(QStringLiteral("insert into mode_param(modeId,quesType,acount,amount,score,sumscore) "
                                    "select '%1',questype,count(*),count(*),sum(score)*1.0/count(*),sum(score) "
                                    "from store_%1 group by questype")
                         .arg(id))
           // 100 questions: 40 single, 20 multiple, 20 true/false, 10 fill-in, 10 open.
           && w.exec(QStringLiteral("insert into mode_list(modeId,modeName,storeId,totalScore) "
                                    "values('%1','%2统考试卷','%3',170)")
                         .arg(OfficeData::paperModeId(bank), OfficeData::bankName(bank), id))
           && w.exec(QStringLiteral("insert into mode_param(modeId,quesType,acount,amount,score,sumscore) values"
                                    "('%1','1',4000,40,1,40),('%1','2',2000,20,2,40),('%1','3',2000,20,1,20),"
                                    "('%1','4',1000,10,2,20),('%1','6',1000,10,5,50)")
                         .arg(OfficeData::paperModeId(bank)));
}

bool writeExams(Writer& w)
{
    // The first half runs now, the second half ended last month.
    const auto examCell = [](int exam, int column) -> QVariant {
        // Exams 0 to 99 are current: each starts a day before kNow and ends two days after it. The
        // others start 60 − exam % 20 days back and last one day; exam 137, for example, runs from
        // 43 to 42 days before kNow.
        const bool current = exam < OfficeData::Exams / 2;
        const QDateTime start = current ? kNow.addDays(-1) : kNow.addDays(-60 + exam % 20);
        switch (column) {
        case 0: return OfficeData::examId(exam);
        case 1: return OfficeData::examName(exam);
        case 2: return stamp(start);
        case 3: return stamp(current ? kNow.addDays(2) : start.addDays(1));
        case 4: return 60;
        // Exams cycle through the three banks, each using that bank's 100-question template. Exam
        // 0, the big exam, draws from the first bank.
        case 5: return OfficeData::paperModeId(exam % OfficeData::Banks);
        default: return OfficeData::bankId(exam % OfficeData::Banks);
        }
    };
    const int othersEnrolled = 20;
    // 2,000 rows for the big exam plus 20 for each of the other 199 exams, 5,980 enrolment rows in
    // all.
    const int enrolled = OfficeData::BigExamEnrolled + (OfficeData::Exams - 1) * othersEnrolled;
    const auto enrolment = [othersEnrolled](int row) -> QPair<int, int> {  // (exam, examinee)
        // Rows below BigExamEnrolled put examinees 0 to 1999 in exam 0. Each later block of 20
        // rows belongs to the next exam, whose examinees start at exam × 50. For example, row 2045
        // is 45 past the big exam, which gives exam 3 and examinee 155. The highest index is 199 ×
        // 50 + 19 = 9,969.
        if (row < OfficeData::BigExamEnrolled)
            return {0, row};
        row -= OfficeData::BigExamEnrolled;
        const int exam = 1 + row / othersEnrolled;
        return {exam, (exam * 50 + row % othersEnrolled) % OfficeData::Examinees};
    };
    return w.batch(QStringLiteral("insert into exam_list(examId,examName,startDate,endDate,timeSpan,modeId,storeId,"
                                  "paperGiveType,trainMode,option,notice) values(?,?,?,?,?,?,?,'0','0','1|1|0|0|0|0','')"),
                   7, OfficeData::Exams, examCell)
           && w.batch(QStringLiteral("insert into exam_examnee(examneeId,examId,usedTime,retryTimes,onlineState) "
                                     "values(?,?,0,1,'0')"),
                      2, enrolled, [&](int row, int column) -> QVariant {
                          const auto [exam, examinee] = enrolment(row);
                          return column == 0 ? OfficeData::examineeId(examinee) : OfficeData::examId(exam);
                      })
           && w.batch(QStringLiteral("insert into exam_history(examId,examName,startDate,endDate,timeSpan,modeId,"
                                     "storeId,paperGiveType,trainMode,option,notice) "
                                     "values(?,?,?,?,?,?,?,'0','0','1|1|0|0|0|0','')"),
                      7, OfficeData::ArchivedExams, [](int exam, int column) -> QVariant {
                          // Archived exam n starts two years before kNow plus n days and lasts one
                          // day. All archived exams use the first bank and its 100-question
                          // template. Their c prefix keeps their ids apart from current exams.
                          const QDateTime start = kNow.addYears(-2).addDays(exam);
                          switch (column) {
                          case 0: return OfficeData::archivedExamId(exam);
                          case 1: return QStringLiteral("往年考试%1").arg(exam + 1, 3, 10, QLatin1Char('0'));
                          case 2: return stamp(start);
                          case 3: return stamp(start.addDays(1));
                          case 4: return 60;
                          case 5: return OfficeData::paperModeId(0);
                          default: return OfficeData::bankId(0);
                          }
                      });
}

bool writeResults(Writer& w)
{
    // The big exam's 2,000 examinees sat it five times each; the rest spread over the others.
    const int bigExamResults = OfficeData::BigExamEnrolled * 5;
    // Result timestamps start thirty days back and step 13 seconds per row. The 100,000 rows
    // therefore span about 15 days and end about 15 days before kNow.
    const QDateTime first = kNow.addDays(-30);
    return w.batch(QStringLiteral("insert into mark_list(examId,examneeId,name,examName,timestamp,totalScore,flag) "
                                  "values(?,?,?,?,?,?,'1')"),
                   6, OfficeData::Results, [&](int row, int column) -> QVariant {
                       // The first 10,000 rows belong to the big exam with examinee row % 2000, so
                       // each of its 2,000 examinees gets five results. Later rows cycle through
                       // exams 1 to 199 and pick examinee row × 7 % 10,000.
                       const int exam = row < bigExamResults ? 0 : 1 + row % (OfficeData::Exams - 1);
                       const int examinee = row < bigExamResults ? row % OfficeData::BigExamEnrolled
                                                                 : (row * 7) % OfficeData::Examinees;
                       switch (column) {
                       case 0: return OfficeData::examId(exam);
                       case 1: return OfficeData::examineeId(examinee);
                       case 2: return OfficeData::examineeName(examinee);
                       case 3: return OfficeData::examName(exam);
                       case 4: return stamp(first.addSecs(row * 13));
                       // Scores run from 0 to 170, the 100-question paper's total. 37 and 171
                       // share no factor, so successive rows reach every score.
                       default: return (row * 37) % 171;
                       }
                   })
           && w.batch(QStringLiteral("insert into mark_history(id,examId,examneeId,name,examName,timestamp,"
                                     "totalScore,flag) values(?,?,?,?,?,?,?,'1')"),
                      7, OfficeData::ArchivedResults, [](int row, int column) -> QVariant {
                          // Rows cycle through the 100 archived exams, and the id is set
                          // explicitly as row + 1.
                          const int exam = row % OfficeData::ArchivedExams;
                          const int examinee = (row * 13) % OfficeData::Examinees;
                          switch (column) {
                          case 0: return row + 1;
                          case 1: return OfficeData::archivedExamId(exam);
                          case 2: return OfficeData::examineeId(examinee);
                          case 3: return OfficeData::examineeName(examinee);
                          case 4: return QStringLiteral("往年考试%1").arg(exam + 1, 3, 10, QLatin1Char('0'));
                          // Timestamps are one minute apart, starting two years before kNow.
                          case 5: return stamp(kNow.addYears(-2).addSecs(row * 60));
                          default: return (row * 29) % 171;
                          }
                      });
}

bool writePractice(Writer& w)
{
    // 2,000 examinees added to the first bank for practice, five runs each.
    const int practising = 2000;
    // Practice examinees start right after the big exam's 0 to 1999, so they are 2000 to 3999 and
    // share no enrolment with it.
    const int firstPractising = OfficeData::BigExamEnrolled;
    const QString bank = OfficeData::bankId(0);
    return w.batch(QStringLiteral("insert into exam_examnee(examneeId,examId,usedTime,retryTimes,onlineState) "
                                  "values(?,?,0,1,'0')"),
                   2, practising, [&](int row, int column) -> QVariant {
                       // These enrolments put the first bank's id in the examId column.
                       return column == 0 ? OfficeData::examineeId(firstPractising + row) : bank;
                   })
           && w.batch(QStringLiteral("insert into exam_mark(examid,examneeId,totalScore,timestamp) values(?,?,?,?)"),
                      4, OfficeData::PracticeRuns, [&](int row, int column) -> QVariant {
                          switch (column) {
                          case 0: return bank;
                          // row % practising gives each of the 2,000 examinees five of the 10,000
                          // runs. Scores run from 0 to 100, and timestamps start ten days back, 30
                          // seconds apart.
                          case 1: return OfficeData::examineeId(firstPractising + row % practising);
                          case 2: return (row * 11) % 101;
                          default: return stamp(kNow.addDays(-10).addSecs(row * 30));
                          }
                      });
}

} // namespace

// Ids are a one-letter prefix plus the index zero-padded to eleven digits, so bank 2 gives
// b00000000002. The prefixes b, a, e, c and f keep banks, templates, exams, archived exams and the
// folder apart.
QString OfficeData::bankId(int bank) { return QStringLiteral("b%1").arg(bank, 11, 10, QLatin1Char('0')); }
QString OfficeData::bankName(int bank) { return QStringLiteral("安全生产题库%1").arg(bank + 1); }
QString OfficeData::folderId() { return QStringLiteral("f00000000000"); }
QString OfficeData::paperModeId(int bank) { return QStringLiteral("a%1").arg(bank, 11, 10, QLatin1Char('0')); }
QString OfficeData::examId(int exam) { return QStringLiteral("e%1").arg(exam, 11, 10, QLatin1Char('0')); }
QString OfficeData::examName(int exam) { return QStringLiteral("安全生产考试%1").arg(exam + 1, 3, 10, QLatin1Char('0')); }
QString OfficeData::archivedExamId(int exam) { return QStringLiteral("c%1").arg(exam, 11, 10, QLatin1Char('0')); }
// Examinee ids are padded to only five digits, so 42 gives E00042. The width is a minimum, so
// indexes of 100,000 and above would come out longer.
QString OfficeData::examineeId(int i) { return QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0')); }
QString OfficeData::examineeName(int i) { return QStringLiteral("考生%1").arg(i); }

bool OfficeData::write(QSqlDatabase db, QString* error)
{
    Writer w(db, error);
    // Every stage runs in one transaction, so a failure part way through leaves none of the office
    // behind.
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    // The folder's store_list row has type 1, while the banks are written with type 0.
    bool ok = writePeople(w)
              && w.exec(QStringLiteral("insert into store_list(storeId,storeName,parentId,type,flag,pwd) "
                                       "values('%1','资料夹','root',1,0,'')")
                            .arg(folderId()));
    // Checking ok in the loop condition stops at the first bank that fails.
    for (int bank = 0; ok && bank < Banks; ++bank)
        ok = writeBank(w, bank);
    // && stops at the first failing stage, whose Writer call has already put its statement in
    // error.
    ok = ok && writeExams(w) && writeResults(w) && writePractice(w);
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}
