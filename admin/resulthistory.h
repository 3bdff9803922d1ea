#pragma once

#include <QMainWindow>

namespace Ui {
class ResultHistory;
}

// The archived exams and their results.
class ResultHistory : public QMainWindow
{
    Q_OBJECT
public:
    explicit ResultHistory(QWidget* parent = nullptr);
    ~ResultHistory() override;

private:
    Ui::ResultHistory* ui;
};
