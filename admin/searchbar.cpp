/*
 * Puts a quick-search line at the right end of a tool bar and returns it for the caller to
 * connect.
 */
#include "searchbar.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

QLineEdit* SearchBar::addTo(QToolBar* toolBar)
{
    // The expanding spacer takes the free width and pushes the label and line after it to the
    // right; all three widgets are parented to the tool bar.
    auto* stretch = new QWidget(toolBar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(stretch);
    toolBar->addWidget(new QLabel(QStringLiteral("快速检索："), toolBar));
    auto* search = new QLineEdit(toolBar);
    search->setObjectName(QStringLiteral("txtSearch"));
    search->setFixedWidth(200);
    toolBar->addWidget(search);
    return search;
}
