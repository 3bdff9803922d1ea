#pragma once

// Programs a test starts as real processes (the exam service, mostly): started without a
// screen, killed and reaped at the end of each test, even when it failed half-way.
#include "tcpclient.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

class ServiceProcesses
{
public:
    ~ServiceProcesses() { killAll(); }

    // env is the caller's environment for the program; it runs offscreen, with a temporary
    // folder shared by the programs this object starts and by nothing else. The service
    // allows one copy per machine through a key made from a file in the temporary folder:
    // without a folder of the test's own, a service that anything else on the machine runs
    // would answer the test's "already running".
    QProcess* start(const QString& program, const QStringList& args, const QString& workingDir,
                    QProcessEnvironment env)
    {
        auto* process = new QProcess;
        m_processes.append(process);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", m_temporaryFolder.path());
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(workingDir);
        process->start(program, args);
        process->waitForStarted(5000);
        return process;
    }

    QProcess* last() const { return m_processes.isEmpty() ? nullptr : m_processes.last(); }

    void killAll()
    {
        for (QProcess* p : m_processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
        m_processes.clear();
    }

    // True once something accepts connections on the service port.
    static bool waitListening(int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, TcpClient::Port);
            if (probe.waitForConnected(200))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

private:
    QTemporaryDir m_temporaryFolder;
    QList<QProcess*> m_processes;
};
