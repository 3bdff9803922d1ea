#include "paperrows.h"

#include "questionpanel.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>

namespace Terminal {

namespace {

// A question is estimated as high as its text's row and its answer rows. Before any
// has been laid out, a row is two lines high; a heading is a band of three lines.
constexpr int kLinesPerRow = 2;
constexpr int kHeadingLines = 3;

// The rows of a question: its text's and its answers'.
int rowsOf(const QuestionPanel* panel)
{
    return panel->answerRows() + 1;
}

} // namespace

// The height of a row of the questions shown, by question type and of them all: the
// sum of their heights over the sum of their rows.
struct PaperRows::Heights
{
    QHash<QString, QPair<int, int>> byType;
    QPair<int, int> all;
};

PaperRows::PaperRows(QScrollArea* area, QBoxLayout* layout, QObject* parent)
    : QObject(parent)
    , m_area(area)
    , m_layout(layout)
    , m_viewport(area->viewport())
    , m_paper(layout->parentWidget())
{
    m_viewport->installEventFilter(this);
    m_paper->installEventFilter(this);
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &PaperRows::fillView);
}

void PaperRows::add(QWidget* row)
{
    row->hide();
    m_layout->addWidget(row);
    m_rows.append(row);
}

void PaperRows::showFirst(int height)
{
    m_unshown = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout->addSpacerItem(m_unshown);
    const Heights none;
    int filled = 0;
    while (m_shown < m_rows.size() && filled < height) {
        filled += estimate(m_shown, none) + m_layout->spacing();
        showNext();
    }
    // A paper longer than its first screen scrolls: with its bar there from the first
    // layout, the rows are not laid out again at a narrower width when the bar appears.
    if (m_shown < m_rows.size())
        m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    updateSpace();
}

void PaperRows::reach(QWidget* row)
{
    const int index = m_rows.indexOf(row);
    if (index < m_shown)
        return;
    const QScopedValueRollback<bool> filling(m_filling, true);
    while (m_shown <= index)
        showNext();
    updateSpace();
    settle();
}

void PaperRows::fillView()
{
    if (m_filling || !m_unshown || m_shown == m_rows.size() || !m_area->isVisible())
        return;
    const QScopedValueRollback<bool> filling(m_filling, true);
    settle();
    const int reach = m_area->verticalScrollBar()->value() + m_viewport->height();
    while (m_shown < m_rows.size() && m_unshown->geometry().top() < reach) {
        const Heights heights = shownHeights();
        int gap = reach - m_unshown->geometry().top();
        while (m_shown < m_rows.size() && gap > 0) {
            gap -= estimate(m_shown, heights) + m_layout->spacing();
            showNext();
        }
        updateSpace();
        settle();
    }
    // The rows shown so far tell the heights of those not shown better.
    updateSpace();
}

bool PaperRows::eventFilter(QObject* watched, QEvent* event)
{
    // A new view height may bring rows into reach, a new text size changes every height.
    // Compared only: the widgets may be going away.
    if ((event->type() == QEvent::Resize && watched == m_viewport)
        || (event->type() == QEvent::FontChange && watched == m_paper))
        queueFill();
    return QObject::eventFilter(watched, event);
}

void PaperRows::queueFill()
{
    // Later: these come while the window is shown or laid out.
    if (m_fillQueued)
        return;
    m_fillQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fillQueued = false;
            fillView();
        },
        Qt::QueuedConnection);
}

void PaperRows::showNext()
{
    QWidget* row = m_rows.at(m_shown++);
    if (auto* panel = qobject_cast<QuestionPanel*>(row))
        panel->build();
    row->show();
}

PaperRows::Heights PaperRows::shownHeights() const
{
    Heights heights;
    for (int i = 0; i < m_shown; ++i) {
        auto* panel = qobject_cast<QuestionPanel*>(m_rows.at(i));
        if (!panel || panel->isHeading() || !panel->isVisible())
            continue;
        for (QPair<int, int>* sum : {&heights.byType[panel->questionType()], &heights.all}) {
            sum->first += panel->height();
            sum->second += rowsOf(panel);
        }
    }
    return heights;
}

int PaperRows::estimate(int row, const Heights& heights) const
{
    auto* panel = qobject_cast<QuestionPanel*>(m_rows.at(row));
    // A caption is a line of its own font; its size hint would lay its text out.
    if (!panel)
        return m_rows.at(row)->fontMetrics().lineSpacing();
    const int line = m_paper->fontMetrics().lineSpacing();
    if (panel->isHeading())
        return kHeadingLines * line;
    const QPair<int, int> sameType = heights.byType.value(panel->questionType());
    const QPair<int, int> sample = sameType.second > 0 ? sameType : heights.all;
    return sample.second > 0 ? sample.first * rowsOf(panel) / sample.second : kLinesPerRow * line * rowsOf(panel);
}

void PaperRows::updateSpace()
{
    const Heights heights = shownHeights();
    int height = 0;
    for (int i = m_shown; i < m_rows.size(); ++i)
        height += estimate(i, heights) + m_layout->spacing();
    if (height != m_unshown->sizeHint().height()) {
        m_unshown->changeSize(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_layout->invalidate();
    }
}

void PaperRows::settle()
{
    // The rows take the paper's width, which lays their texts out and fixes their
    // heights; the paper takes the rows' height; the rows take their places.
    m_layout->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_area, &request);
    m_layout->activate();
}

} // namespace Terminal
