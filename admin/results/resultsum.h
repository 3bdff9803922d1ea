#pragma once

#include <QMainWindow>

namespace Console {

namespace Ui {
class ResultSum;
}

// The result summary page: its form only, no behaviour yet.
class ResultSum : public QMainWindow
{
    Q_OBJECT
public:
    explicit ResultSum(QWidget* parent = nullptr);
    ~ResultSum() override;

private:
    Ui::ResultSum* ui;
};

} // namespace Console
