#pragma once

#include <QString>

// The statements of practice management. A bank is open to everybody by its flag,
// or to single examinees by enrolment rows whose exam id is the bank's id.
class PracticeSql
{
public:
    // One row per examinee added to the bank: examneeId, name, and over the
    // examinee's practice results acount, avgscore and recent (empty without any).
    static QString members(const QString& storeId);
    static QString setShared(const QString& storeId, bool shared);
    static QString removeMember(const QString& examneeId, const QString& storeId);
};
