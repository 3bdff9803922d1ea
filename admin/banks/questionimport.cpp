#include "questionimport.h"

#include "datapipe.h"
#include "kitset.h"
#include "questiontext.h"

#include <QJsonObject>
#include <QStandardItemModel>
#include <QStringList>

namespace Console {

namespace {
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
    const int skipped = m_unknownType + m_emptyText + m_badScore + m_badBlanks + notWritten;
    if (skipped == 0)
        return text + QStringLiteral("。");
    QStringList reasons;
    if (notWritten > 0)
        reasons << QStringLiteral("服务端未能写入%1行").arg(notWritten);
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
