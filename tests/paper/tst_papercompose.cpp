/*
 * Exercises DataPump::createPaper, which draws questions from a bank table by a template, returns
 * the paper as XML and writes it enciphered to the path it is given. The three-value form builds a
 * preview or fixed paper; the eight-value form, with a count, builds an examinee's exam attempt
 * (count -1) or practice (count above 0); the seven-value form has no count and picks one of a
 * template's stored fixed papers. initTestCase creates the database, two bank tables and the
 * templates. Rows that tests add stay in the database, so later tests see what mixedTemplate,
 * stampsOfAttemptsDiffer and fixedPaper insert. The helpers read a paper as the root's direct
 * children in order.
 */
#include "datapump.h"
#include "filehelper.h"
#include "schema.h"

#include <QtTest>
#include <QSqlError>
#include <QSqlQuery>

// Composition on the service side, against a real database and file store in a
// temporary service directory.
class TestPaperCompose : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void ordinaryTemplate();
    void defaultTemplateTakesTheWholeBank();
    void optionsAndTexts();
    void mixedTemplate();
    void examPaperCarriesTheAttempt();
    void practice();
    void stampsOfAttemptsDiffer_data();
    void stampsOfAttemptsDiffer();
    void fixedPaper();
    void nothingToDraw_data();
    void nothingToDraw();
    void unstorablePaperIsNoPaper();

private:
    bool exec(const QString& sql, const QVariantList& values = {});
    QString mapped(const QString& clientPath) const;
    QDomDocument composeExam(const QString& examneeId, int count);

    QTemporaryDir m_dir;
    QString m_base;
};

namespace {

// kEmptyBank gets a table with no rows; kMode is the template with per-type parameters.
const QString kBank = "b1bank000001";
const QString kEmptyBank = "b2bank000002";
const QString kMode = "m1mode000001";

// One bank question: its type code, text, up to six options, key and points.
struct Row
{
    QString type;
    QString text;
    QStringList options;
    QString key;
    double score;
};

// Only the root's direct children, in document order; anything nested below them is not a paper
// item.
QList<QDomElement> items(const QDomDocument& doc)
{
    QList<QDomElement> list;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        list << e;
    return list;
}

QMap<QString, int> countByType(const QDomDocument& doc)
{
    QMap<QString, int> counts;
    for (const QDomElement& e : items(doc))
        ++counts[e.attribute("type")];
    return counts;
}

// The types in paper order with repeats collapsed: one entry per section.
QStringList sections(const QDomDocument& doc)
{
    QStringList runs;
    for (const QDomElement& e : items(doc)) {
        if (runs.isEmpty() || runs.last() != e.attribute("type"))
            runs << e.attribute("type");
    }
    return runs;
}

// Ids of questions only, skipping part headings, whose tag is not q.
QStringList questionIds(const QDomDocument& doc)
{
    QStringList ids;
    for (const QDomElement& e : items(doc)) {
        if (e.tagName() == "q")
            ids << e.attribute("id");
    }
    return ids;
}

// The questions without the root's attempt data, to compare two papers' contents.
QString questionsText(const QDomDocument& doc)
{
    QString text;
    QTextStream out(&text);
    // Indent -1 writes each element with no added whitespace, so equal contents give equal text.
    for (const QDomElement& e : items(doc))
        e.save(out, -1);
    return text;
}

} // namespace

// Prepares sql with positional values, logs the error if it fails, and returns whether the query
// ran.
bool TestPaperCompose::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(DataPump::database());
    query.prepare(sql);
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        qWarning() << sql << query.lastError().text();
    return query.isActive();
}

// Turns a client path such as ./exampaper/... into the file path under the temporary service
// directory.
QString TestPaperCompose::mapped(const QString& clientPath) const
{
    return ServiceDir(m_base).map(clientPath);
}

// An exam paper for template kMode over kBank in exam E1, stored under that exam and examinee;
// count -1 gives mode exam and a positive count mode practice, as examPaperCarriesTheAttempt and
// practice show.
QDomDocument TestPaperCompose::composeExam(const QString& examneeId, int count)
{
    return DataPump::createPaper(kMode, kBank, "E1", "期中考试", examneeId, "张三", count,
                                 mapped(QString("./exampaper/E1/%1/paper_%1.ep").arg(examneeId)));
}

void TestPaperCompose::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // The canonical path serves both as the service directory and as the base for mapped paths, so
    // both name the directory in the same form.
    m_base = QFileInfo(m_dir.path()).canonicalFilePath();
    QVERIFY(Schema::createDatabase(m_base + "/data/zevanoexam.db", false));
    DataPump::setServiceDir(m_base);
    QVERIFY(DataPump::createSqliteConnection());

    // The bank table layout; each bank gets its own table named store_<id>.
    const QString table =
        "create table store_%1(quesId INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,descript varchar(2000),"
        "content varChar(4000),option1 varchar(200),option2 varchar(200),option3 varchar(200),option4 varchar(200),"
        "option5 varchar(200),option6 varchar(200),quesType varchar(1),categoryId varchar(10),`categoryName` varchar(200),"
        "easyLevel varchar(2),filePath varchar(200),quesKey varchar(200),analytic varchar(500),`score` decimal,"
        "`repeatFlag` varchar(20),`storeId` varchar(36))";
    QVERIFY(exec(table.arg(kBank)));
    QVERIFY(exec(table.arg(kEmptyBank)));

    // Inserted out of type order: the paper groups them.
    QList<Row> rows;
    rows << Row{"4", "填空一", {}, "a|b", 3} << Row{"2", "多选一", {"甲", "乙", "丙", "丁"}, "AC", 4}
         << Row{"6", "问答一", {}, "要点", 10} << Row{"3", "判断一", {"多余"}, "对", 1};
    for (int i = 1; i <= 4; ++i)
        rows << Row{"1", QString("单选%1").arg(i), {"甲", "乙", "丙", "丁"}, "B", 2};
    // An empty option in the middle, and text that is HTML with a quote and an ampersand.
    rows << Row{"1", "<b>O'Neil</b> &amp; <img src=\"attach/p.png\"/>", {"甲", "", "丙", "丁"}, "C", 2};
    rows << Row{"2", "多选二", {"x", " ", "y"}, "AC", 4} << Row{"2", "多选三", {"x", "y"}, "AB", 4};
    for (int i = 2; i <= 4; ++i)
        rows << Row{"3", QString("判断%1").arg(i), {}, i % 2 ? "对" : "错", 1};
    rows << Row{"4", "填空二", {}, "c", 3};
    // The bank now holds 15 questions: five of type 1, three of type 2, four of type 3, two of
    // type 4 and one of type 6.
    for (const Row& r : rows) {
        // Missing options bind as empty strings, and only the type 6 question names a file.
        QVariantList values{r.text};
        for (int i = 0; i < 6; ++i)
            values << r.options.value(i);
        values << r.type << r.key << r.score << (r.type == "6" ? "notes.docx" : "") << kBank;
        QVERIFY(exec(QString("insert into store_%1(descript,option1,option2,option3,option4,option5,option6,"
                             "quesType,quesKey,score,filePath,storeId) values(?,?,?,?,?,?,?,?,?,?,?,?)").arg(kBank),
                     values));
    }

    QVERIFY(exec("insert into mode_list(modeId,modeName,storeId) values(?,?,?)", {kMode, "安全卷", kBank}));
    // A template whose id is the bank id is the bank's default template, which
    // defaultTemplateTakesTheWholeBank shows takes every question.
    QVERIFY(exec("insert into mode_list(modeId,modeName,storeId) values(?,?,?)", {kBank, "题库全卷", kBank}));
    // Type 3 asks for more than the bank holds; type 4 for none.
    QVERIFY(exec("insert into mode_param(modeId,quesType,acount,amount,score,sumscore) values"
                 "(?,'1',5,3,2.5,7.5),(?,'2',3,2,5,10),(?,'3',4,10,1,10),(?,'4',2,0,3,0),(?,'6',1,1,10,10)",
                 {kMode, kMode, kMode, kMode, kMode}));
}

void TestPaperCompose::cleanupTestCase()
{
    DataPump::closeConnection();
}

void TestPaperCompose::ordinaryTemplate()
{
    const QString path = mapped("./exampaper/m1mode000001/fixed1.ep");
    const QDomDocument doc = DataPump::createPaper(kMode, kBank, path);

    // amount is the count drawn per type: 3, then 2, then 10 of type 3 capped at the bank's 4, 0
    // of type 4 so that type is absent, and 1.
    const QMap<QString, int> expected{{"1", 3}, {"2", 2}, {"3", 4}, {"6", 1}};
    QCOMPARE(countByType(doc), expected);
    QCOMPARE(sections(doc), QStringList({"1", "2", "3", "6"}));
    // Each question carries the template's per-type score, not the bank's: type 1 gets 2.5
    // although the bank says 2.
    const QMap<QString, QString> points{{"1", "2.5"}, {"2", "5"}, {"3", "1"}, {"6", "10"}};
    for (const QDomElement& q : items(doc)) {
        QCOMPARE(q.tagName(), QString("q"));
        QCOMPARE(q.attribute("store"), kBank);
        QCOMPARE(q.attribute("score"), points.value(q.attribute("type")));
        for (const char* attribute : {"id", "key", "file"})
            QVERIFY2(q.hasAttribute(attribute), attribute);
        // A fresh paper carries no answer or mark yet.
        QVERIFY(!q.hasAttribute("answer"));
        QVERIFY(!q.hasAttribute("mark"));
        QVERIFY(!q.firstChildElement().text().isEmpty());
    }
    const QStringList ids = questionIds(doc);
    // No question is drawn twice.
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());

    // No examinee data on a fixed paper or preview.
    const QDomElement root = doc.documentElement();
    for (const char* attribute : {"stamp", "examid", "examneeid", "examneename", "mode"})
        QVERIFY2(!root.hasAttribute(attribute), attribute);

    // Stored enciphered, read back unchanged.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw file must not hold the question text in UTF-8.
    QVERIFY(!file.readAll().contains("单选"));
    QCOMPARE(FileHelper(ServiceDir(m_base)).cryptReadXml(path).toString(), doc.toString());

    // Questions are drawn at random, not taken from the top of the bank.
    QSet<QString> draws;
    // With five type 1 questions for three places, 20 random draws are expected to differ at least
    // once.
    for (int i = 0; i < 20; ++i)
        draws.insert(questionIds(DataPump::createPaper(kMode, kBank, QString())).join(','));
    QVERIFY(draws.size() > 1);
}

void TestPaperCompose::defaultTemplateTakesTheWholeBank()
{
    // The default template takes every question with the bank's own points: 5×2 + 3×4 + 4×1 + 2×3
    // + 10 = 42.
    const QDomDocument doc = DataPump::createPaper(kBank, kBank, QString());
    const QMap<QString, int> expected{{"1", 5}, {"2", 3}, {"3", 4}, {"4", 2}, {"6", 1}};
    QCOMPARE(countByType(doc), expected);
    QCOMPARE(sections(doc), QStringList({"1", "2", "3", "4", "6"}));
    double total = 0;
    for (const QDomElement& q : items(doc))
        total += q.attribute("score").toDouble();
    QCOMPARE(total, 5 * 2.0 + 3 * 4.0 + 4 * 1.0 + 2 * 3.0 + 10.0);
}

void TestPaperCompose::optionsAndTexts()
{
    const QDomDocument doc = DataPump::createPaper(kBank, kBank, QString());
    QHash<QString, QDomElement> byText;
    for (const QDomElement& q : items(doc))
        byText.insert(q.firstChildElement().text(), q);

    // A question's first child is its text; every later child is an option.
    auto options = [](const QDomElement& q) {
        QStringList list;
        for (QDomElement o = q.firstChildElement().nextSiblingElement(); !o.isNull(); o = o.nextSiblingElement())
            list << o.text();
        return list;
    };
    QCOMPARE(options(byText.value("单选1")), QStringList({"甲", "乙", "丙", "丁"}));
    QCOMPARE(byText.value("单选1").attribute("key"), QString("B"));

    // The text is kept as the bank holds it (HTML), options skip the empty ones and
    // the key follows its option's new letter.
    const QDomElement gap = byText.value("<b>O'Neil</b> &amp; <img src=\"attach/p.png\"/>");
    QVERIFY(!gap.isNull());
    QCOMPARE(options(gap), QStringList({"甲", "丙", "丁"}));
    // The key C pointed at 丙, which becomes B once the empty second option is dropped.
    QCOMPARE(gap.attribute("key"), QString("B"));
    // An option of one space is dropped too, so y moves from C to B and key AC becomes AB.
    QCOMPARE(options(byText.value("多选二")), QStringList({"x", "y"}));
    QCOMPARE(byText.value("多选二").attribute("key"), QString("AB"));
    QCOMPARE(byText.value("多选三").attribute("key"), QString("AB"));

    // Only choice questions carry options.
    QCOMPARE(byText.value("判断一").childNodes().count(), 1);
    // The open question keeps the bank's filePath as its file attribute.
    QCOMPARE(byText.value("问答一").attribute("file"), QString("notes.docx"));
}

void TestPaperCompose::mixedTemplate()
{
    // The store id _mixmode_ marks a mixed template, whose members are listed in mode_part.
    QVERIFY(exec("insert into mode_list(modeId,modeName,storeId) values('mx0000000001','组合卷','_mixmode_')"));
    // Members: kMode, a template id that exists nowhere, and the bank's default template.
    QVERIFY(exec("insert into mode_part(modeid,partid) values('mx0000000001',?),('mx0000000001','gone00000000'),"
                 "('mx0000000001',?)", {kMode, kBank}));

    const QDomDocument doc = DataPump::createPaper("mx0000000001", "_mixmode_", QString());
    const QList<QDomElement> list = items(doc);
    // A heading and 10 questions from kMode, nothing at all for the missing member, then a heading
    // and the bank's 15.
    QCOMPARE(list.size(), 1 + 10 + 1 + 15);

    // One heading per member that yields questions, titled and scored by its member.
    const QDomElement first = list.at(0);
    const QDomElement second = list.at(11);
    QCOMPARE(first.attribute("type"), QString("p"));
    QCOMPARE(first.firstChildElement().text(), QString("安全卷"));
    // The heading holds only its title child, so its whole text equals the title.
    QCOMPARE(first.text(), QString("安全卷"));
    QCOMPARE(first.childNodes().count(), 1);
    // A heading's score is its member's total: 3×2.5 + 2×5 + 4×1 + 1×10 = 31.5 here, and 42 for
    // the whole bank.
    QCOMPARE(first.attribute("score"), QString("31.5"));
    QCOMPARE(second.attribute("type"), QString("p"));
    QCOMPARE(second.firstChildElement().text(), QString("题库全卷"));
    QCOMPARE(second.attribute("score"), QString("42"));
    for (int i = 1; i < list.size(); ++i) {
        if (i != 11)
            QCOMPARE(list.at(i).tagName(), QString("q"));
    }
}

void TestPaperCompose::examPaperCarriesTheAttempt()
{
    const QString path = mapped("./exampaper/E1/1001/paper_1001.ep");
    const QDomDocument doc = composeExam("1001", -1);
    // 3 + 2 + 4 + 1 = 10 questions, as for the preview of kMode.
    QCOMPARE(questionIds(doc).size(), 10);

    const QDomElement root = doc.documentElement();
    // The stamp must parse as a time in yyyy-MM-dd HH:mm:ss form.
    QVERIFY(QDateTime::fromString(root.attribute("stamp"), "yyyy-MM-dd HH:mm:ss").isValid());
    QCOMPARE(root.attribute("examname"), QString("期中考试"));
    QCOMPARE(root.attribute("examneename"), QString("张三"));
    QCOMPARE(root.attribute("examid"), QString("E1"));
    QCOMPARE(root.attribute("examneeid"), QString("1001"));
    QCOMPARE(root.attribute("mode"), QString("exam"));
    QCOMPARE(FileHelper(ServiceDir(m_base)).cryptReadXml(path).toString(), doc.toString());
}

void TestPaperCompose::practice()
{
    // Practice from the bank's default template: six questions with the bank's own points, and the
    // exam id slot holds the bank id.
    const QDomDocument doc =
        DataPump::createPaper(kBank, kBank, kBank, "题库练习", "1002", "李四", 6,
                              mapped("./exampaper/b1bank000001/1002/paper_1002.ep"));
    QCOMPARE(questionIds(doc).size(), 6);
    QStringList runs = sections(doc);
    QStringList sorted = runs;
    sorted.sort();
    // Sections come in ascending type order even for a partial draw.
    QCOMPARE(runs, sorted);
    const QMap<QString, QString> ownPoints{{"1", "2"}, {"2", "4"}, {"3", "1"}, {"4", "3"}, {"6", "10"}};
    for (const QDomElement& q : items(doc))
        QCOMPARE(q.attribute("score"), ownPoints.value(q.attribute("type")));
    QCOMPARE(doc.documentElement().attribute("mode"), QString("practice"));
    QCOMPARE(doc.documentElement().attribute("examid"), kBank);

    // Asking for more than the bank holds gives what it holds.
    QCOMPARE(questionIds(DataPump::createPaper(kBank, kBank, kBank, "题库练习", "1002", "李四", 100, QString())).size(),
             15);
}

void TestPaperCompose::stampsOfAttemptsDiffer_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("results");
    // Exam results live in mark_list and practice results in exam_mark; each row names the table
    // its stamp check writes to.
    QTest::newRow("exam") << -1 << "insert into mark_list(examId,examneeId,timestamp,totalScore) values('E1',?,?,0)";
    QTest::newRow("practice") << 5 << "insert into exam_mark(examid,examneeId,timestamp,totalScore) values('E1',?,?,0)";
}

void TestPaperCompose::stampsOfAttemptsDiffer()
{
    QFETCH(int, count);
    QFETCH(QString, results);
    // Gives stamp-1 and stamp5, so the two rows do not share an examinee.
    const QString examnee = QString("stamp%1").arg(count);

    // Attempts started within one second: the working copy's stamp moves the next one on.
    const QString first = composeExam(examnee, count).documentElement().attribute("stamp");
    const QString second = composeExam(examnee, count).documentElement().attribute("stamp");
    // Stamps compare as text, which orders like time in this form.
    QVERIFY2(second > first, qPrintable(first + " / " + second));

    // A result row at or after now does the same.
    const QDateTime later = QDateTime::currentDateTime().addSecs(600);
    QVERIFY(exec(results, {examnee, later.toString("yyyy-MM-dd HH:mm:ss")}));
    // The new stamp is one second after the stored result's, which lies 600 s ahead of now.
    QCOMPARE(composeExam(examnee, count).documentElement().attribute("stamp"),
             later.addSecs(1).toString("yyyy-MM-dd HH:mm:ss"));
}

void TestPaperCompose::fixedPaper()
{
    // Two fixed papers on file and a third whose file is gone.
    QStringList stored;
    // Fixed papers are made by the three-value form at ./exampaper/<template>/<paper id>.ep, and
    // their random draws must differ.
    for (const QString id : {"P1", "P2"}) {
        const QDomDocument doc = DataPump::createPaper(kMode, kBank, mapped(QString("./exampaper/%1/%2.ep").arg(kMode, id)));
        QVERIFY(!doc.isNull());
        stored << questionsText(doc);
    }
    QVERIFY(stored.at(0) != stored.at(1));
    // P3 is listed but has no file, so it must never be picked.
    QVERIFY(exec("insert into mode_paper(paperId,paperName,modeId,storeId,score) values"
                 "('P1','安全卷',?,?,31),('P2','安全卷',?,?,31),('P3','安全卷',?,?,31)",
                 {kMode, kBank, kMode, kBank, kMode, kBank}));

    const QString path = mapped("./exampaper/E2/1003/paper_1003.ep");
    QSet<int> taken;
    for (int i = 0; i < 20; ++i) {
        // The seven-value form takes no bank and no count; it picks one listed paper for the
        // examinee and adds the attempt data to its root.
        const QDomDocument doc = DataPump::createPaper(kMode, QString(), "E2", "期末考试", "1003", "王五", path);
        QVERIFY(!doc.isNull());
        // questionsText ignores the root, whose new attempt attributes would otherwise never match
        // the stored paper.
        const int index = stored.indexOf(questionsText(doc));
        QVERIFY(index >= 0);
        taken.insert(index);
        const QDomElement root = doc.documentElement();
        QCOMPARE(root.attribute("examname"), QString("期末考试"));
        QCOMPARE(root.attribute("examneeid"), QString("1003"));
        QCOMPARE(root.attribute("mode"), QString("exam"));
        QVERIFY(!root.attribute("stamp").isEmpty());
        QCOMPARE(FileHelper(ServiceDir(m_base)).cryptReadXml(path).toString(), doc.toString());
    }
    // Over 20 draws both stored papers must turn up, and P3 never.
    QCOMPARE(taken.size(), 2);

    // A template without fixed papers gives none.
    const QString none = mapped("./exampaper/E2/1004/paper_1004.ep");
    // kBank's default template has no rows in mode_paper, so nothing is picked and no file is
    // written.
    QVERIFY(DataPump::createPaper(kBank, QString(), "E2", "期末考试", "1004", "赵六", none).isNull());
    QVERIFY(!QFileInfo::exists(none));
}

void TestPaperCompose::nothingToDraw_data()
{
    QTest::addColumn<QString>("modeId");
    QTest::addColumn<QString>("storeId");
    QTest::addColumn<int>("count");  // 0: the three-value form
    QTest::addColumn<QString>("setup");

    // m2mode000002 gets a mode_list row but no mode_param rows.
    QTest::newRow("template without parameters") << "m2mode000002" << kBank << 0
        << "insert into mode_list(modeId,modeName,storeId) values('m2mode000002','空卷','b1bank000001')";
    // m3mode000003 gets parameters asking for five type 1 questions, over the empty bank.
    QTest::newRow("template over an empty bank") << "m3mode000003" << kEmptyBank << -1
        << "insert into mode_param(modeId,quesType,acount,amount,score,sumscore) values('m3mode000003','1',0,5,2,10)";
    QTest::newRow("default template of an empty bank") << kEmptyBank << kEmptyBank << 0 << "";
    QTest::newRow("unknown template") << "nosuchmode00" << "nosuchbank00" << -1 << "";
    QTest::newRow("mixed template without members") << "mx0000000002" << "_mixmode_" << 0
        << "insert into mode_list(modeId,modeName,storeId) values('mx0000000002','空组合','_mixmode_')";
    QTest::newRow("practice of an empty bank") << kEmptyBank << kEmptyBank << 5 << "";
    // Would read the whole bank if it reached the table name.
    QTest::newRow("bank id carrying SQL") << "b1bank000001 --" << "b1bank000001 --" << 0 << "";
}

void TestPaperCompose::nothingToDraw()
{
    QFETCH(QString, modeId);
    QFETCH(QString, storeId);
    QFETCH(int, count);
    QFETCH(QString, setup);
    if (!setup.isEmpty())
        QVERIFY(exec(setup));

    const QString path = mapped("./exampaper/E9/1009/paper_1009.ep");
    // A count of 0 selects the three-value form; any other count selects the eight-value exam or
    // practice form.
    const QDomDocument doc = count == 0
        ? DataPump::createPaper(modeId, storeId, path)
        : DataPump::createPaper(modeId, storeId, "E9", "考试", "1009", "某人", count, path);
    QVERIFY(doc.isNull());
    // A failed draw leaves no file behind.
    QVERIFY(!QFileInfo::exists(path));
}

void TestPaperCompose::unstorablePaperIsNoPaper()
{
    // The working-copy path is taken by a folder, so the paper cannot be stored.
    const QString path = mapped("./exampaper/E1/1005/paper_1005.ep");
    // mkpath creates a folder at the file's own path, so writing the paper fails.
    QVERIFY(QDir().mkpath(path));
    // A paper that cannot be stored is returned as a null document.
    QVERIFY(composeExam("1005", -1).isNull());
}

QTEST_GUILESS_MAIN(TestPaperCompose)
#include "tst_papercompose.moc"
