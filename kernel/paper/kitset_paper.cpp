#include "kitset.h"

#include "paperdoc.h"

#include <QList>
#include <QPair>

namespace {

// The rows of code_questionType. Only the database creator writes that table, and the
// question editor picks its answer zone by these exact names, so the names are fixed.
const QList<QPair<QString, QString>>& questionTypes()
{
    static const QList<QPair<QString, QString>> types = {
        {QStringLiteral("1"), QStringLiteral("单选题")}, {QStringLiteral("2"), QStringLiteral("多选题")},
        {QStringLiteral("3"), QStringLiteral("判断题")}, {QStringLiteral("4"), QStringLiteral("填空题")},
        {QStringLiteral("6"), QStringLiteral("问答题")}, {QStringLiteral("8"), QStringLiteral("综合题")},
    };
    return types;
}

} // namespace

QString KitSet::getQuesTypeName(const QString& typeCode)
{
    for (const auto& type : questionTypes()) {
        if (type.first == typeCode)
            return type.second;
    }
    return QString();
}

QString KitSet::getQuesTypeCode(const QString& typeName)
{
    // Spreadsheets also carry the short names ("单选") and codes typed by hand.
    const QString name = typeName.trimmed();
    for (const auto& type : questionTypes()) {
        if (name == type.second || name == type.first || name + QStringLiteral("题") == type.second)
            return type.first;
    }
    return QString();
}

int KitSet::getQuestionCount(const QDomDocument& doc, const QString& store, const QString& type)
{
    int count = 0;
    for (QDomElement item = doc.documentElement().firstChildElement(); !item.isNull();
         item = item.nextSiblingElement()) {
        if (item.attribute(PaperDoc::kStore) == store && item.attribute(PaperDoc::kType) == type)
            ++count;
    }
    return count;
}

int KitSet::getNodeCountByAttribute(const QDomDocument& doc, const QString& tagName,
                                    const QString& attribute, const QString& value)
{
    const QDomNodeList nodes = doc.elementsByTagName(tagName);
    int count = 0;
    for (int i = 0; i < nodes.count(); ++i) {
        if (nodes.at(i).toElement().attribute(attribute) == value)
            ++count;
    }
    return count;
}
