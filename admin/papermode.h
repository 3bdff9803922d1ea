#pragma once

#include <QMainWindow>

namespace Ui {
class PaperMode;
}

// The paper templates and their fixed papers.
class PaperMode : public QMainWindow
{
    Q_OBJECT
public:
    explicit PaperMode(QWidget* parent = nullptr);
    ~PaperMode() override;

private:
    Ui::PaperMode* ui;
};
