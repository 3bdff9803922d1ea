#pragma once

#include "tableheader.h"

#include <QMainWindow>

class QStandardItemModel;

namespace Console {

namespace Ui {
class ResultTotal;
}

class CustomSortFilterProxy;

// One statistics row per exam with results: attempts, passes (60 % of the exam's full
// marks), pass rate, average, best and worst score, full marks. Practice runs are left out.
class ResultTotal : public QMainWindow
{
    Q_OBJECT
public:
    explicit ResultTotal(QWidget* parent = nullptr);
    ~ResultTotal() override;

    void loadData();

private slots:
    void on_actionExport_triggered();

private:
    Ui::ResultTotal* ui;
    QStandardItemModel* m_model;
    CustomSortFilterProxy* m_proxy;
    TableHeader m_header;
};

} // namespace Console
