/*
 * Runs the service's main window: it creates the request server, starts it listening on every
 * interface at the default port, and reports the outcome in the tray tooltip and the window title,
 * each carrying the local address. The tray icon's context menu offers exit. Every exit path goes
 * through confirmExit, which quits the application only on an explicit Yes. Closing the window
 * only hides it, so the process and its server keep running until someone confirms an exit.
 */
#include "mainwindow.h"
#include "servicelog.h"
#include "ui_mainwindow.h"

#include "kitset.h"
#include "prompt.h"
#include "requestserver.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    // Read before the server starts because both the success title and the failure tooltip embed
    // the address.
    m_localIp = getLocalIp();
    m_trayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/res/server.png")), this);

    m_server = new RequestServer(this);
    // On failure the window title is left as the form set it; only the tooltip asks for a restart,
    // and the failure is logged.
    if (m_server->listen(QHostAddress::Any, RequestServer::DefaultPort)) {
        const QString title = QStringLiteral("Zevano考试服务(%1 运行中)").arg(m_localIp);
        m_trayIcon->setToolTip(title);
        setWindowTitle(title);
    } else {
        m_trayIcon->setToolTip(QStringLiteral("Zevano考试服务(%1 启动侦听失败,请重新运行服务。)").arg(m_localIp));
        qCDebug(lcService) << "listen on port" << RequestServer::DefaultPort << "failed";
    }

    createActions();
    createMenu();
    // Without a system tray the icon stays hidden, no activation handler is connected and no start
    // message is shown.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_trayIcon->setVisible(true);
        connect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::on_systemTrayActivated);
        m_trayIcon->showMessage(QStringLiteral("Zevano考试"), QStringLiteral("考试服务已启动。"),
                                QSystemTrayIcon::Information, 10000);
    }
    qCDebug(lcService).noquote() << m_trayIcon->toolTip();
}

MainWindow::~MainWindow()
{
    // Deleting a child QObject detaches it from its parent, so the window's own child cleanup does
    // not delete the icon a second time.
    delete m_trayIcon;
    m_trayIcon = nullptr;
    delete ui;
}

bool MainWindow::isListening() const { return m_server->isListening(); }

QString MainWindow::getLocalIp() { return KitSet::getLocalIp(); }

void MainWindow::createActions()
{
    m_showMainAction = new QAction(QStringLiteral("打开主窗口"), this);
    connect(m_showMainAction, &QAction::triggered, this, &MainWindow::on_showMainAction);
    m_exitAppAction = new QAction(QStringLiteral("退出考试服务"), this);
    connect(m_exitAppAction, &QAction::triggered, this, &MainWindow::on_exitAppAction);
}

void MainWindow::createMenu()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(m_exitAppAction);
}

void MainWindow::on_systemTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Only the context (right-click) activation opens the menu; clicks and double-clicks do
    // nothing.
    if (reason == QSystemTrayIcon::Context)
        m_trayMenu->popup(QCursor::pos());
}

void MainWindow::on_showMainAction() { show(); }

// A null parent centres the question on its own, since the window is usually hidden when the tray
// menu is used.
void MainWindow::on_exitAppAction() { confirmExit(nullptr); }

void MainWindow::on_actionexit_triggered() { confirmExit(this); }

void MainWindow::on_pushButton_clicked() { confirmExit(this); }

void MainWindow::confirmExit(QWidget* parent)
{
    const auto answer = Prompt::question(parent, QStringLiteral("请确认"),
                                         QStringLiteral("退出服务后考务端和考试终端将无法提交数据。\r\n确认退出吗？"),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    // The default button is NoButton, so any answer other than Yes, including dismissing the
    // dialog, keeps the service running.
    if (answer == QMessageBox::Yes)
        QApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    hide();
    // Ignoring the event stops Qt from closing the window, so closing the last window does not end
    // the service.
    event->ignore();
}
