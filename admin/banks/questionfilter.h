#pragma once

#include "customsortfilterproxy.h"

#include <QString>

namespace Console {

// The question list's filter: the type chosen in the type tree and the quick search
// apply together. The search text is taken literally, case-insensitively, against the
// texts the list shows.
class QuestionFilter : public CustomSortFilterProxy
{
    Q_OBJECT
public:
    explicit QuestionFilter(int typeColumn, QObject* parent = nullptr);

    // Empty: every type.
    void setTypeName(const QString& name);
    QString typeName() const { return m_typeName; }
    void setSearchText(const QString& text);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_typeColumn;
    QString m_typeName;
    QString m_searchText;
};

} // namespace Console
