/*
 * Declares, in the global namespace, a statistics window that holds only its generated form.
 */
#pragma once

#include <QMainWindow>

namespace Ui {
class ResultTotal;
}

// One statistics row per exam.
class ResultTotal : public QMainWindow
{
    Q_OBJECT
public:
    explicit ResultTotal(QWidget* parent = nullptr);
    ~ResultTotal() override;

private:
    Ui::ResultTotal* ui;
};
