/*
 * Reads and changes the examinee records in examnee_info, their groups in examnee_group and their
 * photo files. Each call goes straight to DataPipe, and nothing is kept between calls. Statements
 * either bind values to ? placeholders or put text escaped by KitSet::sqlText between quotes, and
 * changes to many rows go out as one batch. Records belong to a group by its name, not its id, so
 * renameGroup rewrites both tables and extractGroups builds groups from the names the records
 * already carry.
 */
#include "examineeregister.h"

#include "consolelog.h"
#include "datapipe.h"
#include "kitset.h"
#include "replytablemodel.h"

namespace Console {

namespace {

QString photoPath(const QString& examineeId)
{
    // The id goes into the file name as given, so id 1001 gives ./photo/1001.png. The photo read,
    // write and delete methods all use this one path.
    return QStringLiteral("./photo/%1.png").arg(examineeId);
}

} // namespace

TableHeader ExamineeRegister::columns()
{
    // The second texts are the examnee_info columns that loadAll selects, so their order and
    // spelling decide both the query and the order of the cells.
    TableHeader header;
    header.AddColumn(QStringLiteral("考号"), QStringLiteral("examneeId"), 1);
    header.AddColumn(QStringLiteral("姓名"), QStringLiteral("name"), 1);
    header.AddColumn(QStringLiteral("性别"), QStringLiteral("gender"));
    header.AddColumn(QStringLiteral("身份证号"), QStringLiteral("cardId"));
    header.AddColumn(QStringLiteral("部门"), QStringLiteral("groupName"));
    header.AddColumn(QStringLiteral("岗位"), QStringLiteral("post"));
    header.AddColumn(QStringLiteral("民族"), QStringLiteral("nation"));
    header.AddColumn(QStringLiteral("出生日期"), QStringLiteral("birthday"));
    header.AddColumn(QStringLiteral("住址"), QStringLiteral("address"));
    header.AddColumn(QStringLiteral("密码"), QStringLiteral("pwd"));
    header.AddColumn(QStringLiteral("备注"), QStringLiteral("notes"));
    return header;
}

int ExamineeRegister::loadAll(const TableHeader& header, ReplyTableModel* model)
{
    // Only the columns shown: the reply then reads straight into the list's cells.
    return model->load(QStringLiteral("select %1 from examnee_info").arg(header.fieldList().join(QLatin1Char(','))),
                       header);
}

int ExamineeRegister::insertRows(const QJsonArray& rows)
{
    return DataPipe::execBatInsert(QStringLiteral("examnee_info"), rows);
}

int ExamineeRegister::insert(const QList<QVariant>& values)
{
    // values binds to the placeholders by position, so its order must follow the column list here,
    // which matches columns().
    return DataPipe::execCommand(QStringLiteral("insert into examnee_info(examneeId,name,gender,cardid,groupname,post,"
                                                "nation,birthday,address,pwd,notes) values(?,?,?,?,?,?,?,?,?,?,?) "),
                                 values);
}

int ExamineeRegister::update(const QList<QVariant>& values)
{
    // The where placeholder is bound to a copy of values[0] appended to the list, so eleven values
    // become twelve parameters and the record is looked up by the id being written.
    return DataPipe::execCommand(QStringLiteral("update examnee_info set examneeId=?,name=?,gender=?,cardid=?,groupname=?,"
                                                "post=?,nation=?,birthday=?,address=?,pwd=?,notes=? where examneeId=? "),
                                 QList<QVariant>(values) << values.value(0));
}

int ExamineeRegister::remove(const QStringList& examineeIds)
{
    QStringList batch;
    // One escaped delete per id, all sent together as a single batch.
    for (const QString& id : examineeIds)
        batch << QStringLiteral("delete from examnee_info where examneeId='%1'").arg(KitSet::sqlText(id));
    return DataPipe::execBatCommand(batch);
}

int ExamineeRegister::setColumn(const QString& field, const QString& value, const QStringList& examineeIds)
{
    QStringList batch;
    // field goes in as the column name while value and id are escaped and quoted, so every column
    // is written as a text literal.
    for (const QString& id : examineeIds)
        batch << QStringLiteral("update examnee_info set %1='%2' where examneeId='%3'")
                     .arg(field, KitSet::sqlText(value), KitSet::sqlText(id));
    qCDebug(lcConsoleSql) << batch;
    return DataPipe::execBatCommand(batch);
}

QByteArray ExamineeRegister::readPhoto(const QString& examineeId)
{
    return DataPipe::readFile(photoPath(examineeId));
}

bool ExamineeRegister::writePhoto(const QString& examineeId, const QByteArray& bytes)
{
    return DataPipe::writeFile(photoPath(examineeId), bytes);
}

bool ExamineeRegister::deletePhoto(const QString& examineeId)
{
    return DataPipe::deleteFile(photoPath(examineeId));
}

int ExamineeRegister::addGroup(const QString& name, const QString& parentId)
{
    // SQLite's randomblob(6) gives six random bytes, and hex and lower turn them into a
    // twelve-character lowercase id made by the service; name and parentId are bound.
    return DataPipe::execCommand(QStringLiteral("insert into examnee_group(groupid,groupname,parentid)"
                                                " values(lower(hex(randomblob(6))),?,?)"),
                                 {name, parentId});
}

int ExamineeRegister::deleteGroup(const QString& groupId)
{
    // Only the group row is deleted: records keep its name in groupname.
    return DataPipe::execCommand(QStringLiteral("delete from examnee_group where groupid='%1'").arg(KitSet::sqlText(groupId)));
}

int ExamineeRegister::renameGroup(const QString& groupId, const QString& oldName, const QString& newName)
{
    // Both updates go in one batch. The second finds members by oldName, so it must be the stored
    // name; renaming Sales to East rewrites every record whose groupname is Sales.
    return DataPipe::execBatCommand(QStringList{
        QStringLiteral("update examnee_group set groupname='%1' where groupid='%2'")
            .arg(KitSet::sqlText(newName), KitSet::sqlText(groupId)),
        QStringLiteral("update examnee_info set groupname='%1' where groupname='%2'")
            .arg(KitSet::sqlText(newName), KitSet::sqlText(oldName))});
}

int ExamineeRegister::extractGroups()
{
    // group by makes one group per distinct name, so three records in Sales give one new group
    // under 'root'. Empty names and names already in examnee_group are skipped.
    return DataPipe::execCommand(QStringLiteral("insert into examnee_group(groupid,groupname,parentid) select"
                                                " lower(hex(randomblob(6))),groupname,'root' from examnee_info where"
                                                " groupname<>'' and groupname not in(select groupname from examnee_group)"
                                                " group by groupname"));
}

} // namespace Console
