/*
 * Declares a plain main window whose only member is the generated Ui form it owns.
 */
#pragma once

#include <QMainWindow>

namespace Ui {
class ResultLog;
}

// One examinee's result record.
class ResultLog : public QMainWindow
{
    Q_OBJECT
public:
    explicit ResultLog(QWidget* parent = nullptr);
    ~ResultLog() override;

private:
    Ui::ResultLog* ui;
};
