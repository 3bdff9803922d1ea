#include "questionimport.h"

#include "datapipe.h"
#include "kitset.h"

#include <QJsonObject>
#include <QStandardItemModel>
#include <QStringList>

QuestionImport::QuestionImport(const QStandardItemModel* fieldModel)
{
    const QJsonArray rows = KitSet::itemModeToJson(fieldModel);
    for (const QJsonValue& value : rows) {
        QJsonObject row;
        const QJsonObject sheetRow = value.toObject();
        for (auto it = sheetRow.constBegin(); it != sheetRow.constEnd(); ++it) {
            const QString text = it.value().toVariant().toString();
            if (!text.isEmpty() && it.key().compare(QStringLiteral("quesId"), Qt::CaseInsensitive) != 0)
                row.insert(it.key(), text);
        }
        if (row.isEmpty())
            continue;
        QString typeName;
        QString descript;
        for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
            if (it.key().compare(QStringLiteral("quesType"), Qt::CaseInsensitive) == 0)
                typeName = it.value().toString();
            else if (it.key().compare(QStringLiteral("descript"), Qt::CaseInsensitive) == 0)
                descript = it.value().toString();
        }
        const QString typeCode = KitSet::getQuesTypeCode(typeName);
        if (typeCode.isEmpty()) {
            ++m_unknownType;
            continue;
        }
        if (descript.trimmed().isEmpty()) {
            ++m_emptyText;
            continue;
        }
        for (const QString& key : row.keys()) {
            if (key.compare(QStringLiteral("quesType"), Qt::CaseInsensitive) == 0)
                row.remove(key);
        }
        row.insert(QStringLiteral("quesType"), typeCode);
        m_rows.append(row);
    }
}

bool QuestionImport::insertInto(const QString& storeId)
{
    m_imported = 0;
    m_failed = false;
    if (m_rows.isEmpty())
        return true;
    const int inserted = DataPipe::execBatInsert(KitSet::bankTable(storeId), m_rows);
    m_failed = inserted < 0;
    m_imported = qMax(0, inserted);
    return !m_failed;
}

QString QuestionImport::report() const
{
    if (m_failed)
        return QStringLiteral("数据导入失败，没有导入任何题目。");
    QString text = QStringLiteral("数据导入完成：导入%1题").arg(m_imported);
    const int notWritten = int(m_rows.size()) - m_imported;
    const int skipped = m_unknownType + m_emptyText + notWritten;
    if (skipped == 0)
        return text + QStringLiteral("。");
    QStringList reasons;
    if (notWritten > 0)
        reasons << QStringLiteral("服务端未能写入%1行").arg(notWritten);
    if (m_unknownType > 0)
        reasons << QStringLiteral("题型名称无法识别%1行").arg(m_unknownType);
    if (m_emptyText > 0)
        reasons << QStringLiteral("题干为空%1行").arg(m_emptyText);
    return text + QStringLiteral("，跳过%1行（%2）。").arg(skipped).arg(reasons.join(QStringLiteral("，")));
}
