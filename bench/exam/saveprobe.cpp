#include "saveprobe.h"

#include "requestmsg.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

namespace {

QByteArray frameOf(const QString& operate, const QString& cmd, const QByteArray& data = QByteArray())
{
    return Frame::prependSize(RequestMsg{operate, cmd, {}, data}.serialize());
}

} // namespace

QByteArray SaveProbe::roundTrip(QTcpSocket& socket, const QByteArray& frame, double* ms)
{
    QElapsedTimer timer;
    timer.start();
    socket.write(frame);
    Frame::Reader reader;
    while (!reader.hasFrame() && socket.waitForReadyRead(30000))
        reader.append(socket.readAll());
    *ms = timer.nsecsElapsed() / 1e6;
    return reader.hasFrame() ? reader.takeFrame() : QByteArray();
}

bool SaveProbe::connectToService(QTcpSocket& socket)
{
    socket.connectToHost(QHostAddress::LocalHost, 1103);
    if (!socket.waitForConnected(3000))
        return false;
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
}

SaveProbe::SaveProbe(QByteArray paperXml, QString paperPath, QString rowSql)
    : m_paperFrame(frameOf(QStringLiteral("WriteCryptFile"), paperPath, paperXml))
    , m_rowFrame(frameOf(QStringLiteral("ExecCommand"), rowSql))
{
}

SaveProbe::~SaveProbe()
{
    if (m_thread.joinable())
        stop();
}

void SaveProbe::save(QTcpSocket& socket, Times& times)
{
    double ms = 0;
    if (roundTrip(socket, m_paperFrame, &ms) != "1") {
        ++times.failures;
        return;
    }
    times.fileMs.push_back(ms);
    if (roundTrip(socket, m_rowFrame, &ms).toInt() < 1) {
        ++times.failures;
        return;
    }
    times.rowMs.push_back(ms);
}

void SaveProbe::start(int pauseMs)
{
    m_running = true;
    m_times = Times();
    m_thread = std::thread([this, pauseMs] {
        QTcpSocket socket;
        connectToService(socket);
        while (m_running) {
            // The service may have been killed and restarted meanwhile.
            if (socket.state() != QAbstractSocket::ConnectedState) {
                socket.abort();
                connectToService(socket);
            }
            save(socket, m_times);
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
    });
}

SaveProbe::Times SaveProbe::stop()
{
    m_running = false;
    m_thread.join();
    return m_times;
}

SaveProbe::Times SaveProbe::run(int count)
{
    Times times;
    QTcpSocket socket;
    if (!connectToService(socket)) {
        ++times.failures;
        return times;
    }
    for (int i = 0; i < count; ++i)
        save(socket, times);
    return times;
}
