#pragma once

#include <QList>
#include <QStringList>

#include <functional>

class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

class TableHeader;
class QWidget;

namespace Console {

// The look and behaviour the console's lists share.
class ListTable
{
public:
    // Whole rows, extended selection, no editing and the console's header style.
    static void setReadOnlyRows(QTableView* view);
    // Gives a list whose proxy numbers its rows from the top (CustomSortFilterProxy) a row
    // header measured from its first and last numbers (RowNumberHeader).
    static void numberRows(QTableView* view);
    // The lists' one header look.
    static void styleHeader(QTableView* view);
    // Cells of one line of text painted laying their text out once (TextCellDelegate).
    static void paintTextCells(QTableView* view);
    // setReadOnlyRows on a proxy over the list; a click on a column header sorts by it, the order flipping with every click. The proxy
    // filters over all columns without letter case.
    static void setUp(QTableView* view, QSortFilterProxyModel* proxy);
    // Runs fill (which refills the proxy's source model) with the proxy detached, then
    // attaches it again: the rows reach the proxy and its view at once, filtered and
    // sorted once, instead of each being placed and shown as it is added.
    static void fillDetached(QSortFilterProxyModel* proxy, const std::function<void()>& fill);
    // The search text as the proxy's filter expression; a list already filtered by it is
    // not filtered again (a pick that both changes and clicks the current group asks twice).
    static void filter(QSortFilterProxyModel* proxy, const QString& text);
    // Puts the number of each cell whose text is one into Qt::UserRole, which makes the
    // proxy sort them as numbers.
    static void sortAsNumbers(QStandardItemModel* model, const QList<int>& columns);
    // The header's widths, each widened to show its title whole; columns of width -1
    // keep the view's default. Call once the view's model has its rows: the view is laid
    // out with them at once, so that it is painted once, not again on its own timers.
    static void applyWidths(QTableView* view, const TableHeader& header);
    // Shows the view's first columns at these widths (0 hides a column, a negative width
    // shows it at the width it has) and lays the view out with them at once, so that it
    // is painted once.
    static void setColumnWidths(QTableView* view, const QList<int>& widths);
    // The texts in column of the selected rows (the ids a list shows first).
    static QStringList selectedIds(const QTableView* view, int column = 0);
    // False, after telling the operator "当前未选择任何记录。", when no row is selected.
    static bool confirmSelection(QWidget* parent, const QTableView* view);
    // The one answer to an action that needs rows when none is selected.
    static void tellNothingSelected(QWidget* parent);
};

} // namespace Console
