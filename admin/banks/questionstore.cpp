/*
 * Reads and writes one bank's questions by building SQL for the bank's table, named by
 * KitSet::bankTable, and sending it through DataPipe. Replies are unpacked into a
 * QStandardItemModel by KitSet::deserializeItemModel. The list and the export share one select
 * that shows the type by name, laid out by listColumns or by sheetColumns, which is the same
 * layout without its first column. Editor reads and writes follow editorFields, whose order is the
 * order of the bound values in insertQuestion, updateQuestion and load. showPlainText works on a
 * page loaded by loadPage, since it finds 题干 through listColumns.
 */
#include "questionstore.h"

#include "datapipe.h"
#include "kitset.h"
#include "questiontext.h"

#include <QStandardItemModel>

namespace Console {

namespace {
// The inner join on code_questiontype drops every question whose questype has no row there. The
// alias quesType matches the header field of the same name. %1 is the table; loadPage appends
// limit and offset as %2 and %3.
const QString kSelectWithTypeName = QStringLiteral(
    "select quesid,descript,option1,option2,option3,option4,option5,option6,quesKey,score,filePath,analytic,"
    "c.name as quesType from %1 a inner join code_questiontype as c on a.questype=c.code");

// Clears the model first, so a failed reply leaves no rows from an earlier load. Whether the
// service answered is read right after execQuery, so it belongs to this query; it chooses between
// the row count and -1.
int fill(const QString& sql, const TableHeader& header, QStandardItemModel* model)
{
    model->clear();
    const QByteArray reply = DataPipe::execQuery(sql);
    const bool answered = DataPipe::lastRequestOk();
    const int rows = KitSet::deserializeItemModel(reply, model, header.headerList(), header.fieldList());
    // The header titles stay even when nothing came back, so an empty page still shows its columns.
    if (model->columnCount() == 0)
        model->setHorizontalHeaderLabels(header.headerList());
    return answered ? rows : -1;
}
} // namespace

// 题号 must stay column 0, because sheetColumns drops exactly that column. The option loop gives
// 选项A/option1 through 选项F/option6, which makes 13 columns in all.
TableHeader QuestionStore::listColumns()
{
    TableHeader header;
    header.AddColumn(QStringLiteral("题号"), QStringLiteral("quesId"), 50);
    header.AddColumn(QStringLiteral("题型"), QStringLiteral("quesType"), 60);
    header.AddColumn(QStringLiteral("题干"), QStringLiteral("descript"), 400);
    const QString letters = QStringLiteral("ABCDEF");
    for (int i = 0; i < 6; ++i)
        header.AddColumn(QStringLiteral("选项") + letters.at(i), QStringLiteral("option%1").arg(i + 1));
    header.AddColumn(QStringLiteral("答案"), QStringLiteral("quesKey"));
    header.AddColumn(QStringLiteral("分数"), QStringLiteral("score"));
    header.AddColumn(QStringLiteral("附件"), QStringLiteral("filePath"));
    header.AddColumn(QStringLiteral("题目解析"), QStringLiteral("analytic"));
    return header;
}

// Starts at index 1, so of the 13 list columns the sheet keeps 12, beginning with 题型.
TableHeader QuestionStore::sheetColumns()
{
    const TableHeader list = listColumns();
    TableHeader header;
    for (int i = 1; i < list.length(); ++i)
        header.AddColumn(list.title(i), list.field(i));
    return header;
}

int QuestionStore::count(const QString& storeId)
{
    return DataPipe::execScalar(QStringLiteral("select count(*) from %1").arg(KitSet::bankTable(storeId))).toInt();
}

// page counts from 1: page 3 with pageSize 20 gives limit 20 offset 40, and page 1 gives offset 0.
int QuestionStore::loadPage(const QString& storeId, int pageSize, int page, QStandardItemModel* model)
{
    const QString sql = (kSelectWithTypeName + QStringLiteral(" limit %2 offset %3"))
                            .arg(KitSet::bankTable(storeId))
                            .arg(pageSize)
                            .arg((page - 1) * pageSize);
    return fill(sql, listColumns(), model);
}

int QuestionStore::loadForExport(const QString& storeId, QStandardItemModel* model)
{
    return fill(kSelectWithTypeName.arg(KitSet::bankTable(storeId)), sheetColumns(), model);
}

// One delete per id, all sent as one batch; an empty id list sends nothing and returns 0.
int QuestionStore::deleteQuestions(const QString& storeId, const QList<int>& quesIds)
{
    QStringList statements;
    for (int quesId : quesIds)
        statements << QStringLiteral("delete from %1 where quesId=%2").arg(KitSet::bankTable(storeId)).arg(quesId);
    return statements.isEmpty() ? 0 : DataPipe::execBatCommand(statements);
}

// Every target gets every question: 2 targets and 3 ids make 6 insert-selects in one batch.
int QuestionStore::copyQuestions(const QStringList& targetIds, const QString& sourceId, const QList<int>& quesIds)
{
    QStringList statements;
    for (const QString& targetId : targetIds) {
        for (int quesId : quesIds)
            statements << copyQuestionStatement(targetId, sourceId, quesId);
    }
    return statements.isEmpty() ? 0 : DataPipe::execBatCommand(statements);
}

// The column list names no quesid, so the target table gives the copy its own id. content and
// repeatFlag are copied as well, though the editor never writes them.
QString QuestionStore::copyQuestionStatement(const QString& targetId, const QString& sourceId, int quesId)
{
    return QStringLiteral("insert into %1(questype,descript,content,option1,option2,option3,option4,option5,"
                          "option6,queskey,score,filepath,analytic,repeatFlag) select questype,descript,content,"
                          "option1,option2,option3,option4,option5,option6,queskey,score,filepath,analytic,"
                          "repeatFlag from %2 where quesid=%3")
        .arg(KitSet::bankTable(targetId), KitSet::bankTable(sourceId))
        .arg(quesId);
}

// values must hold the eleven editorFields values in order; typeCode is appended last to fill
// questype, the twelfth placeholder.
int QuestionStore::insertQuestion(const QString& storeId, QList<QVariant> values, const QString& typeCode)
{
    values.append(typeCode);
    return DataPipe::execCommand(QStringLiteral("insert into %1(descript,option1,Option2,Option3,Option4,"
                                                "Option5,Option6,quesKey,score,filepath,analytic,questype) "
                                                "values(?,?,?,?,?,?,?,?,?,?,?,?)")
                                     .arg(KitSet::bankTable(storeId)),
                                 values);
}

// A field name outside editorFields returns -1 before any request is made, so only those names are
// pasted into the SQL. The id is bound last for the where placeholder. For example, fields
// {descript, score} give "set descript=?,score=?" bound to [text, score, id].
int QuestionStore::updateQuestion(const QString& storeId, const QString& quesId, const QStringList& fields,
                                  QList<QVariant> values)
{
    QStringList assignments;
    for (const QString& field : fields) {
        if (!editorFields().contains(field))
            return -1;
        assignments << field + QStringLiteral("=?");
    }
    values.append(quesId.toLongLong());
    return DataPipe::execCommand(QStringLiteral("update %1 set %2 where quesId=?")
                                     .arg(KitSet::bankTable(storeId), assignments.join(QLatin1Char(','))),
                                 values);
}

QStringList QuestionStore::editorFields()
{
    return {QStringLiteral("descript"), QStringLiteral("option1"), QStringLiteral("option2"),
            QStringLiteral("option3"),  QStringLiteral("option4"), QStringLiteral("option5"),
            QStringLiteral("option6"),  QStringLiteral("quesKey"), QStringLiteral("score"),
            QStringLiteral("filepath"), QStringLiteral("analytic")};
}

bool QuestionStore::load(const QString& storeId, const QString& quesId, QStringList* values, QString* typeCode)
{
    // quesType goes last, so columns 0 to 10 are the editor values and column 11 is the type code.
    const QStringList fields = editorFields() << QStringLiteral("quesType");
    QStandardItemModel row;
    const QByteArray reply = DataPipe::execQuery(QStringLiteral("select %1 from %2 where quesId=?")
                                                     .arg(fields.join(QLatin1Char(',')), KitSet::bankTable(storeId)),
                                                 {quesId.toLongLong()});
    // Anything but exactly one row, whether no answer or a question that is gone, returns false
    // and leaves values and typeCode untouched.
    if (KitSet::deserializeItemModel(reply, &row, fields) != 1)
        return false;
    values->clear();
    for (int column = 0; column < fields.size() - 1; ++column)
        values->append(row.index(0, column).data().toString());
    *typeCode = row.index(0, fields.size() - 1).data().toString();
    return true;
}

void QuestionStore::showPlainText(QStandardItemModel* page)
{
    // Column 2 of the list layout. Items that are missing are skipped; each item keeps its stored
    // text under storedTextRole while showing the plain form.
    const int column = listColumns().fieldList().indexOf(QStringLiteral("descript"));
    for (int row = 0; row < page->rowCount(); ++row) {
        if (QStandardItem* item = page->item(row, column)) {
            const QString stored = item->text();
            item->setData(stored, storedTextRole);
            item->setText(QuestionText::plain(stored));
        }
    }
}

} // namespace Console
