#pragma once

#include "tableheader.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Console {

class ReplyTableModel;

// The register of examinees and their groups as the examinee page changes it.
class ExamineeRegister
{
public:
    // The eleven columns of a record, in table and form order.
    static TableHeader columns();

    // Every registered examinee's texts in place of model's rows, one column per field of
    // header; -1 when the service did not answer.
    static int loadAll(const TableHeader& header, ReplyTableModel* model);
    // Rows from an import (objects keyed by field); ids already registered are skipped.
    // Rows inserted, -1 on failure.
    static int insertRows(const QJsonArray& rows);
    // values: the eleven fields in column order. Rows affected, below 1 on failure.
    static int insert(const QList<QVariant>& values);
    // Finds the record by the id among values.
    static int update(const QList<QVariant>& values);
    static int remove(const QStringList& examineeIds);
    // Sets one column of the records to value.
    static int setColumn(const QString& field, const QString& value, const QStringList& examineeIds);

    // The photo stored at "./photo/<examneeId>.png"; empty when there is none.
    static QByteArray readPhoto(const QString& examineeId);
    static bool writePhoto(const QString& examineeId, const QByteArray& bytes);
    static bool deletePhoto(const QString& examineeId);

    static int addGroup(const QString& name, const QString& parentId);
    static int deleteGroup(const QString& groupId);
    // Renames the group and moves its members, who belong to it by name.
    static int renameGroup(const QString& groupId, const QString& oldName, const QString& newName);
    // Makes a top-level group of every group name in the records that has none yet;
    // returns how many were made.
    static int extractGroups();
};

} // namespace Console
