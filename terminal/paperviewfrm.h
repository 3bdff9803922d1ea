#pragma once

#include <QDomDocument>
#include <QWidget>

class QTreeWidgetItem;

namespace Terminal {

namespace Ui {
class PaperViewFrm;
}

// A marked paper, read-only: the rendered paper beside an index of its questions
// that names the points lost on each.
class PaperViewFrm : public QWidget
{
    Q_OBJECT
public:
    explicit PaperViewFrm(QWidget* parent = nullptr);
    ~PaperViewFrm() override;

    void bindPaperByPath(const QString& path);
    void bindPaper(QDomDocument doc);

private slots:
    void on_btnCommit_clicked();

private:
    Ui::PaperViewFrm* ui;
};

} // namespace Terminal
