#include "rownumberheader.h"

namespace Console {

RowNumberHeader::RowNumberHeader(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent)
{
    // As a table view's own row header: a click on a number selects its row.
    setSectionsClickable(true);
    setHighlightSections(true);
}

QSize RowNumberHeader::sizeHint() const
{
    // The last number has the most digits, and a font's digits share one width.
    if (count() == 0)
        return QHeaderView::sizeHint();
    return sectionSizeFromContents(0).expandedTo(sectionSizeFromContents(count() - 1));
}

} // namespace Console
