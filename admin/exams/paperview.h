#pragma once

#include "documentoutput.h"

#include <QMainWindow>

class PreviewPages;

class QAction;
class QLabel;

namespace Console {

namespace Ui {
class PaperView;
}

// A paper shown as formatted text; the whole paper can be saved (Word, PDF, web page) or
// printed. A long
// paper (PreviewPages) is shown one page at a time, each rendered when shown, so no
// giant document is made and laid out to look at its first questions.
class PaperView : public QMainWindow
{
    Q_OBJECT
public:
    explicit PaperView(QWidget* parent = nullptr);
    ~PaperView() override;

    // A rendered paper, shown as one page.
    void setHtml(const QString& html);
    // A paper rendered a page at a time, as each is shown.
    void setPages(PreviewPages pages);

private slots:
    void on_action_word_triggered();
    void on_actionPrint_triggered();

private:
    void showPages(const DocumentParts& pages);
    void showPage(int page);

    Ui::PaperView* ui;
    DocumentParts m_pages;  // shown one at a time, saved and printed together
    int m_page = 0;
    QAction* m_previous;
    QAction* m_next;
    QLabel* m_pageLabel;
};

} // namespace Console
