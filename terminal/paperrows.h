#pragma once

#include <QList>
#include <QObject>

class QBoxLayout;
class QScrollArea;
class QSpacerItem;
class QWidget;

namespace Terminal {

// The rows of a paper in its scroll area, section captions and question panels, shown
// in paper order as the view reaches them. A question's widgets are made when its row is
// first shown, so a long paper opens with its first screen only.
// The rows not shown yet are stood for by a space of their estimated height, so that
// the scroll bar spans the whole paper; the paper above the view never changes height.
class PaperRows : public QObject
{
    Q_OBJECT
public:
    // The rows go into layout, the layout of the paper inside area.
    PaperRows(QScrollArea* area, QBoxLayout* layout, QObject* parent = nullptr);

    // Appends a row, hidden until it is reached.
    void add(QWidget* row);
    // After the last row: closes the rows with the space of those not shown and shows
    // the rows that fill height from the top.
    void showFirst(int height);
    // Shows the rows through row and lays the paper out, so that row can be scrolled to.
    void reach(QWidget* row);
    // Shows the rows down to the bottom of the view. Called as the view moves, before it
    // is painted, so that it never shows the space of rows not made yet.
    void fillView();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Heights;

    void showNext();
    Heights shownHeights() const;
    int estimate(int row, const Heights& heights) const;
    void updateSpace();
    void settle();
    void queueFill();

    QScrollArea* m_area;
    QBoxLayout* m_layout;
    QWidget* m_viewport;
    QWidget* m_paper;
    QList<QWidget*> m_rows;
    int m_shown = 0;
    QSpacerItem* m_unshown = nullptr;
    bool m_filling = false;
    bool m_fillQueued = false;
};

} // namespace Terminal
