#pragma once

#include "operatorrights.h"
#include "tableheader.h"

#include <QString>
#include <QStringList>

class QStandardItemModel;

namespace Console {

// The console's operators (sys_user): the statements that list, add, change and remove
// them, read their rights and set passwords. No change leaves the console without an
// operator who holds every right.
class OperatorStore
{
public:
    enum class Outcome { Done, Unreachable, Failed, DuplicateId, NoSuchOperator, LastFullRights };

    // userId, userName, pwd, roleId of every operator; -1 when the service did not answer.
    static int loadForLogin(QStandardItemModel* model);
    // Every operator in the columns of header; -1 when the service did not answer.
    static int loadAll(QStandardItemModel* model, const TableHeader& header);
    // How many operators exist; -1 when that is not known.
    static int count();

    // The rights of the operator logged in (GlobalData::g_userId). A console opened
    // without a login (there was no operator yet) holds every right. known turns false
    // when the rights could not be read; they are then none.
    static OperatorRights currentRights(bool* known = nullptr);
    static OperatorRights rightsOf(const QString& userId, bool* known = nullptr);

    static Outcome add(const QString& id, const QString& name, const QString& pwd, const QString& auth);
    // Changes the operator of that id.
    static Outcome update(const QString& id, const QString& name, const QString& pwd, const QString& auth);
    // All of them or none.
    static Outcome remove(const QStringList& ids);

    static bool setPassword(const QString& userId, const QString& pwd);
    // The built-in administrator "admin" with that password, on a first run.
    static bool createAdministrator(const QString& pwd);

private:
    // What a change of ids that touched rows rows came to.
    static Outcome outcome(int rows, const QStringList& ids);
};

} // namespace Console
