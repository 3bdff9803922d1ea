#pragma once

#include <QMainWindow>

namespace Ui {
class PractiseManage;
}

// The question banks open for practice and who practises.
class PractiseManage : public QMainWindow
{
    Q_OBJECT
public:
    explicit PractiseManage(QWidget* parent = nullptr);
    ~PractiseManage() override;

private:
    Ui::PractiseManage* ui;
};
