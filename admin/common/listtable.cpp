/*
 * Static helpers that give a QTableView and its QSortFilterProxyModel the console's list
 * behaviour. setUp puts the proxy under the view, makes rows read-only and sorts on header clicks;
 * fillDetached, filter and sortAsNumbers shape what the proxy shows; setColumnWidths and
 * applyWidths size the columns and lay the view out at once; selectedIds and confirmSelection read
 * the selection.
 */
#include "listtable.h"

#include "prompt.h"
#include "rownumberheader.h"
#include "tableheader.h"
#include "textcelldelegate.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>

namespace Console {

void ListTable::setReadOnlyRows(QTableView* view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    styleHeader(view);
}

void ListTable::numberRows(QTableView* view)
{
    view->setVerticalHeader(new RowNumberHeader(view));
}

void ListTable::styleHeader(QTableView* view)
{
    view->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section {background-color: #fcfcfc;}"));
}

void ListTable::paintTextCells(QTableView* view)
{
    view->setItemDelegate(new TextCellDelegate(view));
}

void ListTable::setUp(QTableView* view, QSortFilterProxyModel* proxy)
{
    view->setModel(proxy);
    setReadOnlyRows(view);
    view->horizontalHeader()->setSectionsClickable(true);
    // Column -1 makes the filter match text in any column.
    proxy->setFilterKeyColumn(-1);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // One order flag for the whole table, as the header's own indicator would keep one per column.
    auto ascending = std::make_shared<bool>(false);
    // With the view as context, the connection ends when the view is destroyed.
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, view, [proxy, ascending](int column) {
        *ascending = !*ascending;
        proxy->sort(column, *ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
}

void ListTable::fillDetached(QSortFilterProxyModel* proxy, const std::function<void()>& fill)
{
    QAbstractItemModel* source = proxy->sourceModel();
    // With the proxy detached, fill changes the source without the proxy or the view reacting to
    // each row; the previous source, even a null one, is put back afterwards.
    proxy->setSourceModel(nullptr);
    fill();
    proxy->setSourceModel(source);
}

void ListTable::filter(QSortFilterProxyModel* proxy, const QString& text)
{
    const QRegularExpression expression(text, QRegularExpression::CaseInsensitiveOption);
    // An equal expression is not set again, so the same text asked for twice filters the list only
    // once.
    if (proxy->filterRegularExpression() != expression)
        proxy->setFilterRegularExpression(expression);
}

void ListTable::sortAsNumbers(QStandardItemModel* model, const QList<int>& columns)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column : columns) {
            QStandardItem* item = model->item(row, column);
            bool numeric = false;
            // Missing items and text that is not a number leave Qt::UserRole unchanged; e.g.
            // "85.5" stores 85.5 and "缺考" stores nothing.
            const double number = item ? item->text().toDouble(&numeric) : 0;
            if (numeric)
                item->setData(number, Qt::UserRole);
        }
    }
}

void ListTable::applyWidths(QTableView* view, const TableHeader& header)
{
    // A given width never clips the column's title (a larger font needs more).
    QList<int> widths;
    for (int i = 0; i < header.length(); ++i)
        widths.append(header.width(i) > 0 ? qMax(header.width(i), view->horizontalHeader()->sectionSizeHint(i)) : -1);
    setColumnWidths(view, widths);
}

void ListTable::setColumnWidths(QTableView* view, const QList<int>& widths)
{
    {
        // Told of each width, the view would repaint itself on a timer once it has been
        // painted with them all; it is laid out below instead.
        const QSignalBlocker quiet(view->horizontalHeader());
        for (int i = 0; i < widths.size(); ++i) {
            // Each listed column is shown or hidden again, so a column hidden earlier reappears
            // once its width is nonzero; columns past the end of widths are left untouched.
            view->setColumnHidden(i, widths.at(i) == 0);
            if (widths.at(i) > 0)
                view->setColumnWidth(i, widths.at(i));
        }
    }
    // The rows and scroll bars now, so that the list is first painted at its final size.
    view->doItemsLayout();
    // Delivers the view's pending layout request now rather than when the event loop next runs.
    QCoreApplication::sendPostedEvents(view, QEvent::LayoutRequest);
}

QStringList ListTable::selectedIds(const QTableView* view, int column)
{
    QStringList ids;
    // One index per fully selected row, taken from the given column.
    for (const QModelIndex& row : view->selectionModel()->selectedRows(column))
        ids << row.data().toString();
    return ids;
}

bool ListTable::confirmSelection(QWidget* parent, const QTableView* view)
{
    // Only fully selected rows count, which with whole-row selection means any selected row.
    if (!view->selectionModel()->selectedRows().isEmpty())
        return true;
    tellNothingSelected(parent);
    return false;
}

void ListTable::tellNothingSelected(QWidget* parent)
{
    Prompt::information(parent, QStringLiteral("提示"), QStringLiteral("当前未选择任何记录。"));
}

} // namespace Console
