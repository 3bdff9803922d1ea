#pragma once

#include <QString>
#include <QStringList>

class QStandardItemModel;

class TableHeader;

namespace Console {

class ReplyTableModel;

// The statements of practice management, run through DataPipe. A bank is open to
// everybody by its flag, or to single examinees by enrolment rows whose exam id is the
// bank's id.
class PracticeSql
{
public:
    // Banks and folders: storeId, storeName, parentId, type, flag.
    static int loadBanks(QStandardItemModel* model);
    // One row per examinee added to the bank or having practised with it: examneeId,
    // name, and over the examinee's practice results acount, avgscore and recent (empty
    // without any), one column per field of header.
    static int loadMembers(const QString& storeId, const TableHeader& header, ReplyTableModel* model);
    static bool setShared(const QString& storeId, bool shared);
    // Drops the examinees' enrolment in the bank in one batch.
    static bool removeMembers(const QString& storeId, const QStringList& examneeIds);
};

} // namespace Console
