#pragma once

#include <QString>

class QLineEdit;
class QToolBar;

namespace Console {

// The quick search of a page's tool bar: a label and a 200 pixel search line.
class SearchBar
{
public:
    enum Placement {
        RightEnd,     // after a stretch; the line is named txtSearch and 200 pixels wide
        AfterButtons  // right after the tool buttons; named lineEdit, at most 200 pixels
    };

    // Appends the label and the line to toolBar; returns the line.
    static QLineEdit* addTo(QToolBar* toolBar, Placement placement = RightEnd,
                            const QString& label = QStringLiteral("快速检索："));
};

} // namespace Console
