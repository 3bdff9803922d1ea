/*
 * Declares a main window holding only a pointer to its generated Ui form, which the window
 * deletes.
 */
#pragma once

#include <QMainWindow>

namespace Ui {
class ResultManage;
}

// The results of one exam.
class ResultManage : public QMainWindow
{
    Q_OBJECT
public:
    explicit ResultManage(QWidget* parent = nullptr);
    ~ResultManage() override;

private:
    Ui::ResultManage* ui;
};
