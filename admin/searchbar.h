#pragma once

class QLineEdit;
class QToolBar;

// The quick search at the right end of a page's tool bar.
class SearchBar
{
public:
    // Appends a stretch, the label "快速检索：" and a 200 pixel search line named
    // txtSearch; returns the line.
    static QLineEdit* addTo(QToolBar* toolBar);
};
