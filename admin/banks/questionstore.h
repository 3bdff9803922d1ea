#pragma once

#include "tableheader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QStandardItemModel;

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
    // from code_questionType are not listed.
    static int loadPage(const QString& storeId, int pageSize, int page, QStandardItemModel* model);
    // Every question of the bank laid out by sheetColumns(), type by name.
    static int loadForExport(const QString& storeId, QStandardItemModel* model);

    static QString deleteStatement(const QString& storeId, int quesId);
    static QString copyQuestionStatement(const QString& targetId, const QString& sourceId, int quesId);

    // values: descript, option1…option6, quesKey, score, filepath, analytic.
    // Rows affected; below 1 is failure.
    static int insertQuestion(const QString& storeId, QList<QVariant> values, const QString& typeCode);
    static int updateQuestion(const QString& storeId, const QString& quesId, QList<QVariant> values);
};
