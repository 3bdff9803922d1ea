#pragma once

#include <QMainWindow>

namespace Console {

namespace Ui {
class SystemMaintain;
}

// The page of the action "系统维护": laid out, without behaviour of its own; operators
// and backups are handled from the home page.
class SystemMaintain : public QMainWindow
{
    Q_OBJECT
public:
    explicit SystemMaintain(QWidget* parent = nullptr);
    ~SystemMaintain() override;

private:
    Ui::SystemMaintain* ui;
};

} // namespace Console
