/*
 * Drives the service's MainWindow inside the test process. It checks that the window listens on
 * port 1103 as soon as it is built and shows its address in both the title and the tray tooltip.
 * It also checks that closing only hides the window, that the exit button asks first with No as
 * the default answer, and that a port already taken is reported. Each test builds its own window,
 * so the listener lasts only as long as that test's window. ScriptedPrompt takes the queued
 * answers and records each question asked.
 */
#include "mainwindow.h"
#include "scriptedprompt.h"
#include "servicefixture.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

class TestServiceWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listensAndNamesItsAddress();
    void closingOnlyHides();
    void exitAsksFirst();
    void busyPortIsReportedInTheToolTip();
};

void TestServiceWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestServiceWindow::listensAndNamesItsAddress()
{
    MainWindow window;
    QVERIFY(window.isListening());
    const QString title = QString::fromUtf8("Zevano考试服务(%1 运行中)").arg(window.localAddress());
    QCOMPARE(window.windowTitle(), title);
    QCOMPARE(window.trayIcon()->toolTip(), title);
    QCOMPARE(window.trayIcon()->icon().isNull(), false);
    // The window starts hidden even though it is already listening.
    QVERIFY(!window.isVisible());

    QTcpSocket client;
    // The port is fixed at 1103, so any client can reach the listener without asking the window
    // for it.
    client.connectToHost(QHostAddress::LocalHost, 1103);
    QVERIFY(client.waitForConnected(2000));
}

void TestServiceWindow::closingOnlyHides()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.close();
    QVERIFY(!window.isVisible());
    QVERIFY(window.isListening());
}

void TestServiceWindow::exitAsksFirst()
{
    ScriptedPrompt prompt;
    MainWindow window;
    auto* button = window.findChild<QPushButton*>("pushButton");
    QVERIFY(button);
    QCOMPARE(button->text(), QString::fromUtf8("退出考试服务"));

    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    // The No answer is queued before the click, so the single question is answered No; the window
    // keeps listening and aboutToQuit is never emitted.
    prompt.push(QMessageBox::No);
    button->click();
    QCOMPARE(prompt.asked().size(), 1);
    QCOMPARE(prompt.last().title, QString::fromUtf8("请确认"));
    QCOMPARE(prompt.last().text, QString::fromUtf8("退出服务后考务端和考试终端将无法提交数据。\r\n确认退出吗？"));
    QCOMPARE(prompt.last().buttons, QMessageBox::Yes | QMessageBox::No);
    // Stopping the service ends every running exam's saving: Enter must not do it.
    QCOMPARE(prompt.last().defaultButton, QMessageBox::No);
    QVERIFY(window.isListening());
    QCOMPARE(quitting.count(), 0);
}

void TestServiceWindow::busyPortIsReportedInTheToolTip()
{
    QTcpServer squatter;
    // The squatter takes port 1103 on every address before the window exists, so the window's own
    // listen fails. The title then lacks the address part, while the tooltip carries the failure.
    QVERIFY(squatter.listen(QHostAddress::Any, 1103));
    MainWindow window;
    QVERIFY(!window.isListening());
    QCOMPARE(window.trayIcon()->toolTip(),
             QString::fromUtf8("Zevano考试服务(%1 启动侦听失败,请重新运行服务。)").arg(window.localAddress()));
    QCOMPARE(window.windowTitle(), QString::fromUtf8("Zevano考试服务"));
}

QTEST_MAIN(TestServiceWindow)
#include "tst_servicewindow.moc"
