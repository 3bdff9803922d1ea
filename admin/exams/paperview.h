#pragma once

#include <QDomDocument>
#include <QMainWindow>
#include <QStringList>

class QAction;
class QLabel;

namespace Console {

namespace Ui {
class PaperView;
}

// A paper shown as formatted text; the whole paper can be saved (Word, PDF, web page) or
// printed. A long
// paper (the renderer's pages) is shown one page at a time, so no giant document is
// parsed and laid out to look at its first questions.
class PaperView : public QMainWindow
{
    Q_OBJECT
public:
    PaperView(QDomDocument doc, QWidget* parent = nullptr);
    ~PaperView() override;

    void setHtml(const QString& html);

private slots:
    void on_action_word_triggered();
    void on_actionPrint_triggered();

private:
    void showPage(int page);

    Ui::PaperView* ui;
    QDomDocument m_doc;
    QString m_html;
    QStringList m_pages;
    int m_page = 0;
    QAction* m_previous;
    QAction* m_next;
    QLabel* m_pageLabel;
};

} // namespace Console
