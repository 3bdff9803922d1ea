#pragma once

#include "stepprogress.h"
#include "tableheader.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

class QStandardItemModel;

namespace Console {

// The banks and folders of store_list and what belongs to a bank: its question table
// and its default paper template (same id as the bank). Every statement goes through
// DataPipe; names and passwords are quoted, so any text the operator types works.
class BankCatalog
{
public:
    static const QString rootId;

    // storeId, storeName, type, parentId, pwd of the entries of one folder.
    static TableHeader columns();
    static int loadFolder(const QString& folderId, QStandardItemModel* model);

    // The store_list row, the default template templateName and the question table, in one batch.
    static bool createBank(const QString& storeId, const QString& name, const QString& folderId,
                           const QString& templateName = QStringLiteral("[新题库]默认试卷"));
    static bool createFolder(const QString& storeId, const QString& name, const QString& folderId);
    // Renames the entry and the default template of a bank with it.
    static bool rename(const QString& storeId, const QString& name);
    static bool move(const QString& storeId, const QString& targetFolderId);
    static bool setPassword(const QString& storeId, const QString& password);
    static int childrenCount(const QString& storeId);
    static bool deleteFolder(const QString& storeId);
    // Names of the exams not yet archived that draw on one of the bank's templates;
    // false when the service did not answer.
    static bool examsUsing(const QString& storeId, QStringList* examNames);
    // The row, the templates with their parameters, part links and fixed papers (rows and
    // files), the practice enrolments and the table. Check examsUsing first.
    static bool deleteBank(const QString& storeId);

    // (id, name) of the folders an entry may move into: never the entry itself, the
    // folder it is in, or a folder below it (it would drop out of the tree).
    static QList<QPair<QString, QString>> moveTargets(const QString& storeId, const QString& currentFolderId);

    // "totalcount", "totalscore" and per type code, the values as the service returns them.
    static QMap<QString, QString> details(const QString& storeId);

    // Questions of all banks that name the attachment file (their 附件) or show it as a
    // picture; -1 when the service did not answer.
    static int attachmentUses(const QString& fileName);

    // (id, name) of every bank, in store_list order.
    static QList<QPair<QString, QString>> banks();

    // Copies every question of each pair's source (second) into its target (first) with
    // new ids, pair after pair. Each copy is one statement, so a target gets all of its
    // copy or nothing of it; step is asked before each pair with the pairs done and stops
    // the copying there. Returns the pairs copied; it stops at a pair the service refused.
    static int copyBanks(const QList<QPair<QString, QString>>& targetsAndSources, const StepCheck& step = StepCheck());

private:
    static QString copyBankStatement(const QString& targetId, const QString& sourceId);
    static QString templatesOf(const QString& storeId);
};

} // namespace Console
