#pragma once

// Banks and questions put straight into the service's database, and the answers the
// bank tests give to the console's import dialog.

#include "bankcatalog.h"
#include "common.h"
#include "datapipe.h"
#include "kitset.h"
#include "modaldriver.h"
#include "scriptedprompt.h"
#include "tfmimport.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

using namespace Console;

namespace bank {

inline QString fixture(const QString& name)
{
    return qEnvironmentVariable("ZEVANO_SOURCE_DIR") + QStringLiteral("/tests/admin/banks/fixtures/") + name;
}

inline QString create(const QString& name, const QString& folder = BankCatalog::rootId)
{
    const QString id = Common::createUuid();
    return BankCatalog::createBank(id, name, folder) ? id : QString();
}

inline QString folder(const QString& name, const QString& parent = BankCatalog::rootId)
{
    const QString id = Common::createUuid();
    return BankCatalog::createFolder(id, name, parent) ? id : QString();
}

// option1..option6 from options; rows affected.
inline int addQuestion(const QString& storeId, const QString& type, const QString& descript, const QString& key,
                       const QStringList& options = {}, double score = 1)
{
    QList<QVariant> values{type, descript, key, score};
    for (int i = 0; i < 6; ++i)
        values << options.value(i);
    return DataPipe::execCommand(QStringLiteral("insert into store_%1(questype,descript,queskey,score,option1,"
                                                "option2,option3,option4,option5,option6) "
                                                "values(?,?,?,?,?,?,?,?,?,?)")
                                     .arg(storeId),
                                 values);
}

inline int count(const QString& sql)
{
    return DataPipe::execScalar(sql).toInt();
}

inline QVariant scalar(const QString& sql)
{
    return DataPipe::execScalar(sql);
}

// The questions of a bank as text rows, in id order: type, text, options, key, score.
inline QList<QStringList> questions(const QString& storeId)
{
    const QStringList fields{"questype", "descript", "option1", "option2", "option3", "option4", "option5",
                             "option6", "queskey", "score", "filepath", "analytic"};
    QStandardItemModel model;
    DataPipe::execQuery(QStringLiteral("select * from store_%1 order by quesid").arg(storeId), fields, &model);
    QList<QStringList> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < fields.size(); ++column)
            cells << model.index(row, column).data().toString();
        rows << cells;
    }
    return rows;
}

// An .xlsx file whose first row holds the titles and whose rows follow; empty on failure.
inline QString writeSheet(const QString& path, const QStringList& titles, const QList<QStringList>& rows)
{
    QStandardItemModel model;
    model.setHorizontalHeaderLabels(titles);
    for (const QStringList& row : rows) {
        QList<QStandardItem*> items;
        for (const QString& cell : row)
            items << new QStandardItem(cell);
        model.appendRow(items);
    }
    return KitSet::exportExcel(path, QStringLiteral("Sheet1"), &model) ? path : QString();
}

// While alive, the next import dialog opens file and takes its first sheet. The file
// prompt is answered from the script, so push nothing before triggering the import.
inline std::unique_ptr<ModalAnswer<TFmImport>> answerImport(ScriptedPrompt& prompt, const QString& file)
{
    prompt.push(QMessageBox::Ok, file);
    return std::make_unique<ModalAnswer<TFmImport>>([](TFmImport* dialog) {
        dialog->findChild<QPushButton*>("btnOpenFile")->click();
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
}

} // namespace bank
