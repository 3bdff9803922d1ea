/*
 * Runs the sys_user statements through DataPipe and turns their row counts into outcomes. Changes
 * that could strip the last full rights carry a guard, built from fullRightsCondition, inside the
 * statement itself. When no row changes, outcome queries again to tell a missing operator from a
 * refused change. Rights are read through rightsOf, which also reports whether the query
 * succeeded.
 */
#include "operatorstore.h"

#include "datapipe.h"
#include "globaldata.h"
#include "kitset.h"

#include <QStandardItemModel>

namespace Console {

namespace {

// Rows of operators holding every right; OperatorRights reads the same texts so.
QString fullRightsCondition()
{
    // Matches the administrator role, the exact full text, or the full text followed by further
    // flags, such as "1|1|1|1|1|1|0". fromStored also reads that last form as full, because it
    // ignores the extra flags.
    const QString full = KitSet::sqlText(OperatorRights::fullText());
    return QStringLiteral("(roleId='%1' or auth='%2' or auth like '%2|%')")
        .arg(KitSet::sqlText(OperatorRights::administratorRole), full);
}

// Gives count question marks joined by commas, such as "?,?,?" for 3.
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

QList<QVariant> variants(const QStringList& texts)
{
    QList<QVariant> values;
    for (const QString& text : texts)
        values.append(text);
    return values;
}

} // namespace

int OperatorStore::loadForLogin(QStandardItemModel* model)
{
    return DataPipe::execQuery(QStringLiteral("select userid,username,pwd,roleId from sys_user"),
                               {QStringLiteral("userId"), QStringLiteral("userName"), QStringLiteral("pwd"),
                                QStringLiteral("roleId")},
                               model);
}

int OperatorStore::loadAll(QStandardItemModel* model, const TableHeader& header)
{
    return DataPipe::execQuery(QStringLiteral("select * from sys_user"), header.headerList(), header.fieldList(),
                               model);
}

int OperatorStore::count()
{
    bool number = false;
    const int rows = DataPipe::execScalar(QStringLiteral("select count(*) from sys_user")).toInt(&number);
    // A reply that is not a number gives -1, so callers can tell "unknown" from zero operators.
    return number ? rows : -1;
}

OperatorRights OperatorStore::currentRights(bool* known)
{
    // No logged-in id means the console opened without a login. known is then true, because
    // nothing had to be read.
    if (GlobalData::g_userId.isEmpty()) {
        if (known)
            *known = true;
        return OperatorRights::all();
    }
    return rightsOf(GlobalData::g_userId, known);
}

OperatorRights OperatorStore::rightsOf(const QString& userId, bool* known)
{
    QStandardItemModel row;
    const int rows = DataPipe::execQuery(
        QStringLiteral("select roleId,auth from sys_user where userId='%1'").arg(KitSet::sqlText(userId)),
        {QStringLiteral("roleId"), QStringLiteral("auth")}, &row);
    if (known)
        *known = rows >= 0;
    if (rows < 1)
        return OperatorRights();
    return OperatorRights::fromStored(row.index(0, 0).data().toString(), row.index(0, 1).data().toString());
}

OperatorStore::Outcome OperatorStore::add(const QString& id, const QString& name, const QString& pwd,
                                          const QString& auth)
{
    // The id is looked up only after a failed insert, to tell a duplicate id from other failures.
    if (DataPipe::execCommand(QStringLiteral("insert into sys_user(userId,username,pwd,auth) values(?,?,?,?)"),
                              {id, name, pwd, auth})
        > 0)
        return Outcome::Done;
    if (!DataPipe::lastRequestOk())
        return Outcome::Unreachable;
    const QVariant same = DataPipe::execScalar(QStringLiteral("select count(*) from sys_user where userId=?"), {id});
    return same.toInt() > 0 ? Outcome::DuplicateId : Outcome::Failed;
}

OperatorStore::Outcome OperatorStore::update(const QString& id, const QString& name, const QString& pwd,
                                             const QString& auth)
{
    QString sql = QStringLiteral("update sys_user set username=?,pwd=?,auth=? where userId=? ");
    QList<QVariant> values{name, pwd, auth, id};
    // A full rights text needs no guard, because the row still holds every right after the change.
    if (!OperatorRights::fromStored(QString(), auth).isFull()) {
        // In the statement itself, so two consoles cannot both take away the last full rights.
        const QString full = fullRightsCondition();
        // The guard lets the update through when this row does not hold full rights now, or when
        // another row does. Otherwise no row changes, and outcome reports LastFullRights.
        sql += QStringLiteral("and (not %1 or exists(select 1 from sys_user where %1 and userId<>?))").arg(full);
        values.append(id);
    }
    return outcome(DataPipe::execCommand(sql, values), {id});
}

OperatorStore::Outcome OperatorStore::remove(const QStringList& ids)
{
    const QString full = fullRightsCondition();
    const QString in = placeholders(ids.size());
    // One statement: either every chosen operator goes or, when that would leave no one
    // with every right, none does.
    const QString sql = QStringLiteral("delete from sys_user where userId in (%1) and ("
                                       "exists(select 1 from sys_user where %2 and userId not in (%1)) or "
                                       "not exists(select 1 from sys_user where %2 and userId in (%1)))")
                            .arg(in, full);
    // The ids fill three in-lists in the statement, so the values repeat them three times in
    // order. Example: with A full and B not, removing {B} always passes, while removing {A} needs
    // another full row outside the set.
    const QList<QVariant> values = variants(ids) + variants(ids) + variants(ids);
    return outcome(DataPipe::execCommand(sql, values), ids);
}

OperatorStore::Outcome OperatorStore::outcome(int rows, const QStringList& ids)
{
    if (rows > 0)
        return Outcome::Done;
    // Checked before rows < 0, so a failed request is reported as Unreachable rather than Failed.
    if (!DataPipe::lastRequestOk())
        return Outcome::Unreachable;
    if (rows < 0)
        return Outcome::Failed;
    // Nothing changed: the operators are gone, or the last full rights were at stake.
    bool number = false;
    // Counts how many of the ids are still stored after a change that touched no row.
    const int present = DataPipe::execScalar(
                            QStringLiteral("select count(*) from sys_user where userId in (%1)").arg(placeholders(ids.size())),
                            variants(ids))
                            .toInt(&number);
    if (!DataPipe::lastRequestOk())
        return Outcome::Unreachable;
    if (!number)
        return Outcome::Failed;
    // With ids {x, y} and only y still stored, present is 1 and the result is LastFullRights.
    return present > 0 ? Outcome::LastFullRights : Outcome::NoSuchOperator;
}

bool OperatorStore::setPassword(const QString& userId, const QString& pwd)
{
    // True only when a row changed, so an unknown id also gives false.
    return DataPipe::execCommand(QStringLiteral("update sys_user set pwd=? where userid='%1'")
                                     .arg(KitSet::sqlText(userId)),
                                 {pwd})
        > 0;
}

bool OperatorStore::createAdministrator(const QString& pwd)
{
    // Inserts the fixed id admin with role 9, which fromStored treats as holding every right, so
    // no auth text is written.
    return DataPipe::execCommand(QStringLiteral("insert into sys_user(userid,username,roleid,pwd) "
                                                "values('admin','超级管理员','9',?)"),
                                 {pwd})
        > 0;
}

} // namespace Console
