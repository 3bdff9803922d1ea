/*
 * Filters the question list by an optional type name, compared in one column, and an optional
 * search text, found in any column; a row must pass both to be shown.
 */
#include "questionfilter.h"

namespace Console {

QuestionFilter::QuestionFilter(int typeColumn, QObject* parent)
    : CustomSortFilterProxy(parent)
    , m_typeColumn(typeColumn)
{
}

void QuestionFilter::setTypeName(const QString& name)
{
    m_typeName = name;
    // Refilters at once, as setSearchText does too, so the view follows every change of either
    // value.
    invalidateFilter();
}

void QuestionFilter::setSearchText(const QString& text)
{
    m_searchText = text;
    invalidateFilter();
}

bool QuestionFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* model = sourceModel();
    // The type is checked first, and only in the type column. The search then passes a row when
    // any one column contains the text, so "ab" matches "xABy".
    if (!m_typeName.isEmpty()
        && model->index(sourceRow, m_typeColumn, sourceParent).data().toString() != m_typeName)
        return false;
    if (m_searchText.isEmpty())
        return true;
    for (int column = 0; column < model->columnCount(sourceParent); ++column) {
        if (model->index(sourceRow, column, sourceParent).data().toString().contains(m_searchText, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace Console
