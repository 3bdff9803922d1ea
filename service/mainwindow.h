#pragma once

#include <QMainWindow>
#include <QSystemTrayIcon>

namespace Ui {
class MainWindow;
}
class QAction;
class QMenu;
class RequestServer;

// The service's hidden window and tray icon. It owns the request server; the window
// itself is only shown on request and closing it just hides it again.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    QString localAddress() const { return m_localIp; }
    bool isListening() const;
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }

    static QString getLocalIp();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_systemTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void on_showMainAction();
    void on_exitAppAction();
    void on_actionexit_triggered();
    void on_pushButton_clicked();

private:
    void createActions();
    void createMenu();
    void confirmExit(QWidget* parent);

    Ui::MainWindow* ui;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QAction* m_showMainAction = nullptr;
    QAction* m_exitAppAction = nullptr;
    QMenu* m_trayMenu = nullptr;
    QString m_localIp;
    RequestServer* m_server = nullptr;
};
