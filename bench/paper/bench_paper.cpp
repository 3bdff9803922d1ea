// Paper work on the service and at hand-in, each beside the bare SQL draw of the same
// questions, so the cost of building, marking and storing the document shows as a
// ratio measured in one run.
#include "datapump.h"
#include "filehelper.h"
#include "paperengin.h"
#include "schema.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Fixed ids tie together the bank table, its rows' storeId and the two templates. kTypes lists the
// five question-type codes stored as quesType, so kBankSize over five types gives 2,000 questions
// per type.
const QString kBank = QStringLiteral("bench0000001");
const QString kMode = QStringLiteral("benchmode001");
const QString kWideMode = QStringLiteral("benchmode200");
const char* const kTypes[] = {"1", "2", "3", "4", "6"};
constexpr int kBankSize = 10000;

// Set in main before the benchmarks run: the file the write benchmark produces and the read
// benchmark consumes, and the answered 200-question paper they and the marking benchmark share.
QString g_paperPath;
QDomDocument g_answered;

// Runs one setup statement and prints the failed SQL to stderr, so a broken schema stops the run
// with a reason.
bool exec(QSqlQuery& query, const QString& sql)
{
    if (query.exec(sql))
        return true;
    std::fprintf(stderr, "setup failed: %s\n", qPrintable(sql));
    return false;
}

// A bank of 10,000 questions, 2,000 per type, with texts of exam length; a template
// drawing 20 per type (100 questions) and one drawing 40 per type (200).
bool createBank()
{
    QSqlDatabase db = DataPump::database();
    QSqlQuery query(db);
    if (!exec(query, QStringLiteral(
                  "create table store_%1(quesId INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,descript varchar(2000),"
                  "content varChar(4000),option1 varchar(200),option2 varchar(200),option3 varchar(200),"
                  "option4 varchar(200),option5 varchar(200),option6 varchar(200),quesType varchar(1),"
                  "categoryId varchar(10),`categoryName` varchar(200),easyLevel varchar(2),filePath varchar(200),"
                  "quesKey varchar(200),analytic varchar(500),`score` decimal,`repeatFlag` varchar(20),"
                  "`storeId` varchar(36))").arg(kBank)))
        return false;
    // One transaction wraps the 10,000 inserts, so SQLite commits once instead of once per row.
    db.transaction();
    query.prepare(QStringLiteral("insert into store_%1(descript,option1,option2,option3,option4,quesType,quesKey,"
                                 "score,storeId) values(?,?,?,?,?,?,?,?,?)").arg(kBank));
    const QString text = QStringLiteral("在生产作业现场发现电气设备冒烟并伴有焦糊气味时，作业人员首先应当采取的正确处置措施是什么？第%1题");
    const QString keys[] = {QStringLiteral("B"), QStringLiteral("AC"), QStringLiteral("对"),
                            QStringLiteral("切断电源|报告"), QStringLiteral("先切断电源，再组织人员撤离并报告。")};
    for (int i = 0; i < kBankSize; ++i) {
        // Types cycle by row. Row 7 gets index 2, so it takes type code "3", empty options and the
        // third key; only indices 0 and 1, the choice types, get four option texts.
        const int type = i % 5;
        const bool choice = type < 2;
        query.addBindValue(text.arg(i));
        for (int o = 0; o < 4; ++o)
            query.addBindValue(choice ? QStringLiteral("立即切断设备电源并报告%1").arg(o) : QString());
        query.addBindValue(QString::fromLatin1(kTypes[type]));
        query.addBindValue(keys[type]);
        query.addBindValue(2);
        query.addBindValue(kBank);
        if (!query.exec())
            return false;
    }
    db.commit();
    QSqlQuery mode(db);
    mode.prepare(QStringLiteral("insert into mode_list(modeId,modeName,storeId) values(?,'卷',?)"));
    QSqlQuery param(db);
    // Per type the template offers acount 2000 and draws amount questions at 2 points each, so
    // sumscore is amount * 2: 40 for the 100-question template, 80 for the 200-question one.
    param.prepare(QStringLiteral("insert into mode_param(modeId,quesType,acount,amount,score,sumscore)"
                                 " values(?,?,2000,?,2,?)"));
    for (const QString& modeId : {kMode, kWideMode}) {
        const int amount = modeId == kMode ? 20 : 40;
        mode.addBindValue(modeId);
        mode.addBindValue(kBank);
        if (!mode.exec())
            return false;
        for (const char* type : kTypes) {
            param.addBindValue(modeId);
            param.addBindValue(QString::fromLatin1(type));
            param.addBindValue(amount);
            param.addBindValue(amount * 2);
            if (!param.exec())
                return false;
        }
    }
    return true;
}

// The template's draw as plain SQL: the rows the composer reads, without a document.
void BM_BareSqlDraw(benchmark::State& state)
{
    QSqlQuery query(DataPump::database());
    query.prepare(QStringLiteral("select quesId,quesType,descript,option1,option2,option3,option4,option5,option6,"
                                 "quesKey,score,filePath from store_%1 where quesId in (select quesId from store_%1"
                                 " where quesType=? order by random() limit 20) order by random()")
                      .arg(kBank));
    // The prepared statement is reused across types. Each exec binds a new type, the subquery
    // picks 20 random ids of it and the outer order shuffles them, so five types give 100 rows.
    for (auto _ : state) {
        int rows = 0;
        for (const char* type : kTypes) {
            query.addBindValue(QString::fromLatin1(type));
            query.exec();
            while (query.next()) {
                benchmark::DoNotOptimize(query.value(2).toString());
                ++rows;
            }
        }
        // Fewer than 100 rows means a type had under 20 questions or a query returned nothing, and
        // then the timing would not compare with the composer's.
        if (rows != 100)
            state.SkipWithError("the draw gave fewer rows");
    }
}

void BM_ComposePaper100(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DataPump::createPaper(kMode, kBank, QString()));
}

// What the terminal waits for on the service: composition, stamp, encipher, write.
void BM_ComposeAndStoreExamPaper100(benchmark::State& state)
{
    // The paper file lands under the service directory set in main, so every iteration targets the
    // same path.
    const QString path = DataPump::serviceDir().path() + QStringLiteral("/exampaper/E1/1001/paper_1001.ep");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            DataPump::createPaper(kMode, kBank, "E1", "考试", "1001", "张三", -1, path));
}

void BM_MarkPaper200(benchmark::State& state)
{
    // Marking works on a deep copy taken once outside the timed loop, so g_answered stays as main
    // built it for the write and read benchmarks.
    QDomDocument doc = g_answered.cloneNode(true).toDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(PaperEngin::paperMarking(doc));
}

void BM_EncipherAndWritePaper200(benchmark::State& state)
{
    for (auto _ : state) {
        if (!FileHelper(DataPump::serviceDir()).cryptWriteXml(g_answered, g_paperPath))
            state.SkipWithError("write failed");
    }
}

void BM_ReadAndDecipherPaper200(benchmark::State& state)
{
    // Reads the file the write benchmark left at g_paperPath, so it relies on that benchmark
    // running first. It skips with an error when nothing readable is there.
    for (auto _ : state) {
        if (FileHelper(DataPump::serviceDir()).cryptReadXml(g_paperPath).isNull())
            state.SkipWithError("read failed");
    }
}

// The benchmarks are registered in this order, and the read benchmark depends on it. Times are
// reported in microseconds.
BENCHMARK(BM_BareSqlDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposePaper100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeAndStoreExamPaper100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkPaper200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncipherAndWritePaper200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAndDecipherPaper200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The schema and data live in a temporary directory that is removed on exit. The service
    // directory points there, so the paths DataPump builds resolve inside it.
    if (!dir.isValid() || !Schema::createDatabase(dir.path() + "/data/zevanoexam.db", false))
        return 1;
    DataPump::setServiceDir(dir.path());
    if (!DataPump::createSqliteConnection() || !createBank())
        return 1;

    // An answered 200-question paper: every other answer right.
    g_answered = DataPump::createPaper(kWideMode, kBank, QString());
    int n = 0;
    // Even positions get A and odd ones their key: question 0 is answered A, question 1 with its
    // key. n ends as the question count printed below.
    for (QDomElement q = g_answered.documentElement().firstChildElement("q"); !q.isNull();
         q = q.nextSiblingElement("q"), ++n)
        q.setAttribute("answer", n % 2 ? q.attribute("key") : QStringLiteral("A"));
    g_paperPath = dir.path() + QStringLiteral("/exampaper/E1/1001/paper_1001(2024-06-24 09-00-00).ep");
    // toByteArray(-1) serializes without indentation or line breaks, so the byte count is the
    // compact XML size.
    std::printf("bank %d questions; answered paper %d questions, %lld bytes of XML\n", kBankSize, n,
                static_cast<long long>(g_answered.toByteArray(-1).size()));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DataPump::closeConnection();
    return 0;
}
