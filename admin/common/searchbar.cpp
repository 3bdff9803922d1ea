/*
 * Appends a quick search to a tool bar: an optional expanding spacer, a label and a line edit,
 * whose object name and width rule follow the placement.
 */
#include "searchbar.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

namespace Console {

QLineEdit* SearchBar::addTo(QToolBar* toolBar, Placement placement, const QString& label)
{
    if (placement == RightEnd) {
        // Expanding width takes up the spare room, pushing the label and line to the right end.
        auto* stretch = new QWidget(toolBar);
        stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        toolBar->addWidget(stretch);
    }
    toolBar->addWidget(new QLabel(label, toolBar));
    auto* search = new QLineEdit(toolBar);
    if (placement == RightEnd) {
        search->setObjectName(QStringLiteral("txtSearch"));
        search->setFixedWidth(200);
    } else {
        search->setObjectName(QStringLiteral("lineEdit"));
        search->setMaximumWidth(200);
    }
    toolBar->addWidget(search);
    return search;
}

} // namespace Console
