#pragma once

#include <QHeaderView>

namespace Console {

// The row header of a list numbered from 1 at the top (CustomSortFilterProxy): as wide
// as its first and last numbers need, measured alone, where a QHeaderView measures the
// number of every row up to 200 of them each time the rows change.
class RowNumberHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit RowNumberHeader(QWidget* parent = nullptr);

    QSize sizeHint() const override;
};

} // namespace Console
