#include "questionimport.h"

#include "datapipe.h"
#include "kitset.h"
#include "questiontext.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QStandardItemModel>
#include <QStringList>

namespace Console {

namespace {
// Rows sent in one request: small enough for the progress to move and for one chunk's
// transaction to stay well below the service's statement time limit.
const int kChunkRows = 500;
// Tries of a chunk whose ids another operator's questions took meanwhile.
const int kChunkTries = 3;
// Rows checked between two looks at the progress (a row's text is laid out as the editor's).
const int kCheckedPerStep = 100;

// The value of a field of a sheet row, its name in any letter case.
QString fieldText(const QJsonObject& row, const QString& field)
{
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    }
    return QString();
}

void setValue(QJsonObject* row, const QString& field, const QString& text)
{
    for (const QString& key : row->keys()) {
        if (key.compare(field, Qt::CaseInsensitive) == 0)
            row->remove(key);
    }
    row->insert(field, text);
}

// A fill-in key the editor can show: no key, or at most six blanks, none empty, so no
// blank can have held the separator "|".
bool blanksFit(const QString& key)
{
    if (key.isEmpty())
        return true;
    const QStringList blanks = key.split(QLatin1Char('|'));
    return blanks.size() <= 6 && !blanks.contains(QString());
}
} // namespace

QuestionImport::QuestionImport(const QStandardItemModel* fieldModel, const StepCheck& step)
{
    const QJsonArray rows = KitSet::itemModeToJson(fieldModel);
    for (int checked = 0; checked < rows.size(); ++checked) {
        if (step && checked % kCheckedPerStep == 0 && !step(checked)) {
            m_rows = QJsonArray();
            m_outcome = Outcome::Cancelled;
            return;
        }
        const QJsonValue value = rows.at(checked);
        QJsonObject row;
        const QJsonObject sheetRow = value.toObject();
        for (auto it = sheetRow.constBegin(); it != sheetRow.constEnd(); ++it) {
            const QString text = it.value().toVariant().toString();
            if (!text.isEmpty() && it.key().compare(QStringLiteral("quesId"), Qt::CaseInsensitive) != 0)
                row.insert(it.key(), text);
        }
        if (row.isEmpty())
            continue;
        const QString typeName = fieldText(row, QStringLiteral("quesType"));
        const QString descript = fieldText(row, QStringLiteral("descript"));
        const QString typeCode = KitSet::getQuesTypeCode(typeName);
        if (typeCode.isEmpty()) {
            ++m_unknownType;
            continue;
        }
        if (descript.trimmed().isEmpty()) {
            ++m_emptyText;
            continue;
        }
        const QString score = fieldText(row, QStringLiteral("score"));
        bool numeric = true;
        if (!score.isEmpty())
            score.toDouble(&numeric);
        if (!numeric) {
            ++m_badScore;
            continue;
        }
        if (typeCode == QLatin1String("4") && !blanksFit(fieldText(row, QStringLiteral("quesKey")))) {
            ++m_badBlanks;
            continue;
        }
        setValue(&row, QStringLiteral("quesType"), typeCode);
        setValue(&row, QStringLiteral("descript"), QuestionText::fromImport(descript));
        m_rows.append(row);
    }
}

bool QuestionImport::insertInto(const QString& storeId, const StepCheck& step)
{
    m_imported = 0;
    if (m_outcome == Outcome::Cancelled)
        return false;
    m_outcome = Outcome::Stored;
    if (m_rows.isEmpty())
        return true;
    const QString table = KitSet::bankTable(storeId);
    const QList<QPair<QString, QString>> columns = columnsOf(table);
    if (columns.isEmpty()) {
        m_outcome = Outcome::Failed;
        return false;
    }
    QList<QPair<qint64, qint64>> stored;
    int done = 0;
    while (done < m_rows.size()) {
        if (step && !step(done)) {
            m_outcome = Outcome::Cancelled;
            break;
        }
        const int size = qMin(kChunkRows, int(m_rows.size()) - done);
        bool chunkStored = false;
        for (int attempt = 0; attempt < kChunkTries && !chunkStored; ++attempt) {
            const qint64 firstId = nextId(table);
            // A chunk runs as one transaction: it is stored whole under these ids or not
            // at all (an id taken meanwhile fails it, and it is tried again above it).
            chunkStored =
                firstId > 0
                && DataPipe::execBatCommand(QStringList{chunkStatement(table, columns, done, size, firstId)}) == 1;
            if (chunkStored)
                stored.append({firstId, firstId + size - 1});
        }
        if (!chunkStored) {
            m_outcome = Outcome::Failed;
            break;
        }
        done += size;
    }
    if (m_outcome == Outcome::Stored) {
        m_imported = done;
        return true;
    }
    if (!remove(table, stored)) {
        m_outcome = Outcome::LeftBehind;
        m_imported = done;
    }
    return false;
}

QList<QPair<QString, QString>> QuestionImport::columnsOf(const QString& table)
{
    QList<QPair<QString, QString>> columns;
    if (table.isEmpty())
        return columns;
    const QJsonArray rows =
        KitSet::byteArrayToJsonAraay(DataPipe::execQuery(QStringLiteral("pragma table_info(%1)").arg(table)));
    for (const QJsonValue& row : rows) {
        const QString name = row.toObject().value(QStringLiteral("name")).toString();
        if (!name.isEmpty())
            columns.append({name.toLower(), name});
    }
    return columns;
}

qint64 QuestionImport::nextId(const QString& table)
{
    // The bank counts ids on (AUTOINCREMENT): ids of deleted questions are never given again.
    const QVariant last =
        DataPipe::execScalar(QStringLiteral("select max(ifnull((select seq from sqlite_sequence where name='%1'),0),"
                                            "ifnull((select max(quesId) from %1),0))")
                                 .arg(table));
    bool numeric = false;
    const qint64 id = last.toLongLong(&numeric);
    return numeric && id >= 0 ? id + 1 : 0;
}

QString QuestionImport::chunkStatement(const QString& table, const QList<QPair<QString, QString>>& columns, int first,
                                       int size, qint64 firstId) const
{
    // Each row's fields by lower-case name, the bank's columns being matched in any letter case.
    QList<QHash<QString, QString>> rows;
    rows.reserve(size);
    QSet<QString> present;
    for (int i = 0; i < size; ++i) {
        const QJsonObject row = m_rows.at(first + i).toObject();
        QHash<QString, QString> fields;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            fields.insert(it.key().toLower(), it.value().toString());
            present.insert(it.key().toLower());
        }
        rows << fields;
    }
    // The sheet's fields that are columns of the bank; a row without one of them gets null
    // there, as a row that leaves a column out does.
    QStringList used;
    QStringList names{QStringLiteral("quesId")};
    for (const auto& column : columns) {
        if (column.first != QLatin1String("quesid") && present.contains(column.first)) {
            used << column.first;
            names << column.second;
        }
    }
    QStringList tuples;
    tuples.reserve(size);
    for (int i = 0; i < size; ++i) {
        QStringList values{QString::number(firstId + i)};
        for (const QString& column : used) {
            const auto value = rows.at(i).constFind(column);
            values << (value == rows.at(i).constEnd()
                           ? QStringLiteral("null")
                           : QLatin1Char('\'') + KitSet::sqlText(value.value()) + QLatin1Char('\''));
        }
        tuples << QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return QStringLiteral("insert into %1(%2) values%3")
        .arg(table, names.join(QLatin1Char(',')), tuples.join(QLatin1Char(',')));
}

bool QuestionImport::remove(const QString& table, const QList<QPair<qint64, qint64>>& stored)
{
    if (stored.isEmpty())
        return true;
    QStringList statements;
    for (const auto& range : stored)
        statements << QStringLiteral("delete from %1 where quesId between %2 and %3")
                          .arg(table)
                          .arg(range.first)
                          .arg(range.second);
    return DataPipe::execBatCommand(statements) == statements.size();
}

QString QuestionImport::report() const
{
    switch (m_outcome) {
    case Outcome::Cancelled:
        return QStringLiteral("导入已取消，题库未作改动。");
    case Outcome::Failed:
        return QStringLiteral("数据导入失败，没有导入任何题目。");
    case Outcome::LeftBehind:
        return QStringLiteral("导入已中止，但已写入的%1题未能撤销，请检查题库。").arg(m_imported);
    case Outcome::Stored:
        break;
    }
    QString text = QStringLiteral("数据导入完成：导入%1题").arg(m_imported);
    const int skipped = m_unknownType + m_emptyText + m_badScore + m_badBlanks;
    if (skipped == 0)
        return text + QStringLiteral("。");
    QStringList reasons;
    if (m_unknownType > 0)
        reasons << QStringLiteral("题型名称无法识别%1行").arg(m_unknownType);
    if (m_emptyText > 0)
        reasons << QStringLiteral("题干为空%1行").arg(m_emptyText);
    if (m_badScore > 0)
        reasons << QStringLiteral("分数不是数字%1行").arg(m_badScore);
    if (m_badBlanks > 0)
        reasons << QStringLiteral("填空题答案不能分成至多6个非空的空%1行").arg(m_badBlanks);
    return text + QStringLiteral("，跳过%1行（%2）。").arg(skipped).arg(reasons.join(QStringLiteral("，")));
}

} // namespace Console
