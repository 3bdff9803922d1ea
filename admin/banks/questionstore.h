#pragma once

#include "tableheader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QStandardItemModel;

namespace Console {

// The questions of one bank, its table store_<bank id>.
class QuestionStore
{
public:
    // 题号, 题型 (by name), 题干, 选项A…F, 答案, 分数, 附件, 题目解析: the question list.
    static TableHeader listColumns();
    // The spreadsheet layout of import and export: the list without 题号.
    static TableHeader sheetColumns();

    static int count(const QString& storeId);
    // One page of questions laid out by listColumns(); questions of a type missing
    // from code_questionType are not listed. These loads return the rows read, -1 when the
    // service did not answer.
    static int loadPage(const QString& storeId, int pageSize, int page, QStandardItemModel* model);
    // Every question of the bank laid out by sheetColumns(), type by name.
    static int loadForExport(const QString& storeId, QStandardItemModel* model);

    // Rows affected in one batch; below 1 when nothing was done.
    static int deleteQuestions(const QString& storeId, const QList<int>& quesIds);
    // Copies the questions into every target bank with new ids.
    static int copyQuestions(const QStringList& targetIds, const QString& sourceId, const QList<int>& quesIds);

    // The columns the question editor writes, in the order of its values: descript,
    // option1…option6, quesKey, score, filepath, analytic.
    static QStringList editorFields();
    // One question's stored texts by editorFields() and its type code; false when the
    // service did not answer or the question is gone.
    static bool load(const QString& storeId, const QString& quesId, QStringList* values, QString* typeCode);

    // values by editorFields(). Rows affected; below 1 is failure.
    static int insertQuestion(const QString& storeId, QList<QVariant> values, const QString& typeCode);
    // Writes only the given columns (names of editorFields()), so what was not changed
    // keeps its stored value.
    static int updateQuestion(const QString& storeId, const QString& quesId, const QStringList& fields,
                              QList<QVariant> values);

    // The role of a list row's 题干 item that holds the stored text; the item shows it plain.
    static const int storedTextRole = Qt::UserRole + 1;
    // Turns the 题干 column of a loaded page into plain text, the stored text kept in storedTextRole.
    static void showPlainText(QStandardItemModel* page);

private:
    static QString copyQuestionStatement(const QString& targetId, const QString& sourceId, int quesId);
};

} // namespace Console
