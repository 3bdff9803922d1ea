#pragma once

#include "requestmsg.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpServer;
class QTcpSocket;

// One client connection: its own receive buffer and its own replies, in order.
// Nothing here waits: bytes are taken as they arrive and complete frames are served.
class ClientConnection : public QObject
{
    Q_OBJECT
public:
    // A frame still incomplete this long after its last byte is dropped with its connection.
    static constexpr int IncompleteFrameTimeoutMs = 2000;
    // Replies queued for a client that does not read them stop further requests
    // of that client until they drain; meanwhile its requests wait in the network.
    static constexpr qint64 MaxPendingReplyBytes = 64LL * 1024 * 1024;
    // Bytes taken from the network per connection before they are parsed.
    static constexpr qint64 ReadBufferBytes = 4LL * 1024 * 1024;
    // All connections together hold at most this much of unfinished frames; the
    // connection that would exceed it is closed (a flood of huge uploads cannot
    // exhaust memory).
    static constexpr qint64 MaxBufferedBytesTotal = 1024LL * 1024 * 1024;

    explicit ClientConnection(QTcpSocket* socket, QObject* parent = nullptr);

signals:
    void closed(ClientConnection* connection);

private slots:
    void on_readyRead();
    void onBytesWritten();
    void onSocketError(QAbstractSocket::SocketError error);
    void onStalled();

private:
    bool isPaused() const;
    void serveFrames();
    void sendData(const QByteArray& payload);
    void close();

    QTcpSocket* m_socket;
    Frame::Reader m_reader;
    QTimer m_stallTimer;
    bool m_closing = false;
    qint64 m_accounted = 0;  // this connection's share of the total of buffered bytes
};

// The listener on port 1103 and the set of live connections.
class RequestServer : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 1103;
    // Connections beyond this are closed at once, so a flood cannot exhaust descriptors.
    static constexpr int MaxConnections = 4000;

    explicit RequestServer(QObject* parent = nullptr);
    ~RequestServer() override;

    bool listen(const QHostAddress& address = QHostAddress::Any, quint16 port = DefaultPort);
    quint16 serverPort() const;
    bool isListening() const;
    int connectionCount() const { return m_connections; }

private slots:
    void on_newConnection();

private:
    QTcpServer* m_server;
    int m_connections = 0;
};
