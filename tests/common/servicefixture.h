#pragma once

// Runs the service's real request server on its own thread, serving a fresh database
// in a temporary service directory on an ephemeral loopback port, and points the
// process's DataPipe at it. Tests then talk to it over real sockets.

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

#include <memory>

class ServiceFixture
{
public:
    ServiceFixture() = default;
    ~ServiceFixture() { stop(); }
    ServiceFixture(const ServiceFixture&) = delete;
    ServiceFixture& operator=(const ServiceFixture&) = delete;

    // Creates the database (with the demo data set when asked) and starts serving, from
    // a fresh temporary directory or from the (empty, existing) directory given.
    bool start(bool demo = false, const QString& dir = QString())
    {
        stop();
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid())
            return false;
        m_given = dir;
        if (!Schema::createDatabase(serviceDir() + "/data/zevanoexam.db", demo))
            return false;
        DataPump::setServiceDir(serviceDir());
        m_port = 0;
        if (!serve())
            return false;
        GlobalData::g_serverip = QStringLiteral("127.0.0.1");
        TcpClient::setServicePort(m_port);
        DataPipe::resetConnection();
        return true;
    }

    // Stops serving but keeps the database, the files and the port; the client's open
    // connection is left as it is, so the client finds out by itself that the service
    // went away (a service restarted in the middle of an exam).
    void pause() { stopServing(); }
    // Serves again on the port it had.
    bool resume() { return serve(); }
    // Runs act while the service is away, then serves again; false when it could not.
    template <typename Act>
    bool whileAway(Act act)
    {
        pause();
        act();
        return resume();
    }

    void stop()
    {
        DataPipe::resetConnection();
        stopServing();
        m_dir.reset();
        m_given.clear();
    }

    // Runs fn on the service's database thread, where its connection lives.
    template <typename Fn>
    void onServerThread(Fn fn)
    {
        m_server->runOnDatabaseThread(fn);
    }

    // The running server, for what it counts of its connections.
    const RequestServer* server() const { return m_server; }
    QString serviceDir() const { return !m_given.isEmpty() ? m_given : m_dir ? m_dir->path() : QString(); }
    quint16 port() const { return m_port; }

private:
    bool serve()
    {
        m_thread = new QThread;
        m_context = new QObject;
        m_context->moveToThread(m_thread);
        m_thread->start();
        bool ok = false;
        QMetaObject::invokeMethod(m_context, [this, &ok] {
            m_server = new RequestServer;
            ok = m_server->isDatabaseOpen() && m_server->listen(QHostAddress::LocalHost, m_port);
            m_port = m_server->serverPort();
        }, Qt::BlockingQueuedConnection);
        return ok;
    }

    void stopServing()
    {
        if (!m_thread)
            return;
        QMetaObject::invokeMethod(m_context, [this] {
            delete m_server;
            m_server = nullptr;
        }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        delete m_context;
        delete m_thread;
        m_context = nullptr;
        m_thread = nullptr;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_given;
    QThread* m_thread = nullptr;
    QObject* m_context = nullptr;
    RequestServer* m_server = nullptr;
    quint16 m_port = 0;
};
