/*
 * Runs blocking request and reply over one QTcpSocket. request frames the serialized message with
 * its size, and exchange writes it and reads until Frame::Reader holds one whole reply frame. The
 * port is shared by the whole process through g_port. A connection lost before any reply byte
 * earns a single resend on a fresh connection. Stalls and malformed replies abort the socket, so
 * the next request starts clean.
 */
#include "tcpclient.h"

#include "globaldata.h"

#include <QTcpSocket>

namespace {
quint16 g_port = TcpClient::Port;
}

void TcpClient::setServicePort(quint16 port) { g_port = port; }
quint16 TcpClient::servicePort() { return g_port; }

TcpClient::TcpClient(QObject* parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
{
}

TcpClient::~TcpClient() = default;

bool TcpClient::connectServer()
{
    return connectServer(GlobalData::g_serverip);
}

bool TcpClient::connectServer(const QString& ip)
{
    // Any open connection is dropped first. m_ip keeps the address even when connecting fails, so
    // request retries that same address.
    disconnectServer();
    m_ip = ip.trimmed();
    if (m_ip.isEmpty())
        return false;
    m_socket->connectToHost(m_ip, g_port);
    if (!m_socket->waitForConnected(ConnectTimeoutMs)) {
        m_socket->abort();
        return false;
    }
    // Low delay disables Nagle batching, so small request frames leave at once instead of waiting.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
}

bool TcpClient::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void TcpClient::disconnectServer()
{
    m_socket->abort();
}

bool TcpClient::request(const RequestMsg& msg, QByteArray* reply)
{
    const QByteArray frame = Frame::prependSize(msg.serialize());
    // m_ip is empty only if nothing has been connected yet.
    if (m_ip.isEmpty())
        m_ip = GlobalData::g_serverip;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!isConnected() && !connectServer(m_ip))
            return false;
        switch (exchange(frame, reply)) {
        case Outcome::Replied:
            return true;
        case Outcome::Failed:
            return false;
        case Outcome::ConnectionLost:
            // The connection died before any reply byte: the service was restarted
            // or the network dropped it. Try once more on a fresh connection.
            m_socket->abort();
            break;
        }
    }
    return false;
}

TcpClient::Outcome TcpClient::exchange(const QByteArray& frame, QByteArray* reply)
{
    reply->clear();
    if (m_socket->write(frame) != frame.size())
        return Outcome::ConnectionLost;
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(ReplyStallTimeoutMs))
            return isConnected() ? (m_socket->abort(), Outcome::Failed) : Outcome::ConnectionLost;
    }

    Frame::Reader reader;
    bool anyByte = false;
    while (!reader.hasFrame()) {
        if (m_socket->bytesAvailable() > 0) {
            reader.append(m_socket->readAll());
            anyByte = true;
            if (reader.hasError()) {
                m_socket->abort();
                return Outcome::Failed;
            }
            continue;
        }
        if (!m_socket->waitForReadyRead(ReplyStallTimeoutMs)) {
            // Bytes that arrived just as the wait timed out are read before giving up.
            if (m_socket->bytesAvailable() > 0)
                continue;
            // Once any reply byte has arrived, the service has seen the request, so the outcome is
            // Failed and the request is not sent again.
            const bool lost = !isConnected() && !anyByte;
            // A late reply must never be taken for the answer to a later request.
            m_socket->abort();
            return lost ? Outcome::ConnectionLost : Outcome::Failed;
        }
    }
    *reply = reader.takeFrame();
    return Outcome::Replied;
}
