#pragma once

#include <QDomDocument>
#include <QMainWindow>

namespace Ui {
class PaperView;
}

// A paper shown as formatted text, with an export of what is shown to a file.
class PaperView : public QMainWindow
{
    Q_OBJECT
public:
    PaperView(QDomDocument doc, QWidget* parent = nullptr);
    ~PaperView() override;

    void setHtml(const QString& html);

private slots:
    void on_action_word_triggered();

private:
    Ui::PaperView* ui;
    QDomDocument m_doc;
};
