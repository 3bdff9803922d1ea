#pragma once

// The real request server on its own thread, like ServiceFixture, but one that can be
// stopped and started again on the same database, files and port: a service restarted
// while an examinee is in the middle of a paper.

#include "datapipe.h"
#include "datapump.h"
#include "globaldata.h"
#include "requestserver.h"
#include "schema.h"
#include "tcpclient.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QThread>

class RestartableService
{
public:
    RestartableService() = default;
    ~RestartableService()
    {
        stop();
    }
    RestartableService(const RestartableService&) = delete;
    RestartableService& operator=(const RestartableService&) = delete;

    // A fresh database with the demo data, served on an ephemeral loopback port.
    bool create()
    {
        if (!m_dir.isValid() || !Schema::createDatabase(m_dir.path() + "/data/zevanoexam.db", true))
            return false;
        DataPump::setServiceDir(m_dir.path());
        if (!start())
            return false;
        GlobalData::g_serverip = QStringLiteral("127.0.0.1");
        TcpClient::setServicePort(m_port);
        DataPipe::resetConnection();
        return true;
    }

    // Serves again on the port it had; the client's open connection is left as it is,
    // so the client finds out by itself that the service went away.
    bool start()
    {
        m_thread = new QThread;
        m_context = new QObject;
        m_context->moveToThread(m_thread);
        m_thread->start();
        bool ok = false;
        QMetaObject::invokeMethod(m_context, [this, &ok] {
            if (!DataPump::createSqliteConnection())
                return;
            m_server = new RequestServer;
            ok = m_server->listen(QHostAddress::LocalHost, m_port);
            m_port = m_server->serverPort();
        }, Qt::BlockingQueuedConnection);
        return ok;
    }

    void stop()
    {
        if (!m_thread)
            return;
        QMetaObject::invokeMethod(m_context, [this] {
            delete m_server;
            m_server = nullptr;
            DataPump::closeConnection();
        }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        delete m_context;
        delete m_thread;
        m_context = nullptr;
        m_thread = nullptr;
    }

    QString serviceDir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QThread* m_thread = nullptr;
    QObject* m_context = nullptr;
    RequestServer* m_server = nullptr;
    quint16 m_port = 0;
};
