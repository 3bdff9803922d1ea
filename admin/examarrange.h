#pragma once

#include <QMainWindow>

namespace Ui {
class ExamArrange;
}

// The published exams and their enrolled examinees.
class ExamArrange : public QMainWindow
{
    Q_OBJECT
public:
    explicit ExamArrange(QWidget* parent = nullptr);
    ~ExamArrange() override;

private:
    Ui::ExamArrange* ui;
};
