/*
 * Times one extra client's saves against the service on blocking sockets, apart from the
 * event-loop terminals. Both request frames are built once in the constructor and resent
 * unchanged. run() issues them in turn on the calling thread. start() and stop() instead split
 * them over two threads, each with its own connection, which share only the running flag and the
 * count of acknowledged working-copy saves. Each thread writes only its own Times, and stop()
 * joins both threads before merging them.
 */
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
    // Reads until one whole frame is buffered, and gives up once 30 s pass without data, so the
    // result stays null.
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
    // Disables Nagle's algorithm so small request frames leave at once.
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
    // A probe still running is stopped first, since destroying a joinable std::thread terminates
    // the program.
    if (m_fileThread.joinable())
        stop();
}

bool SaveProbe::saveFile(QTcpSocket& socket, Times& times)
{
    double ms = 0;
    // Counts only when the reply is exactly "1"; a missing reply compares unequal and counts as a
    // failure.
    if (roundTrip(socket, m_paperFrame, &ms) != "1") {
        ++times.failures;
        return false;
    }
    times.fileMs.push_back(ms);
    return true;
}

bool SaveProbe::saveRow(QTcpSocket& socket, Times& times)
{
    double ms = 0;
    if (roundTrip(socket, m_rowFrame, &ms).toInt() < 1) {
        ++times.failures;
        return false;
    }
    times.rowMs.push_back(ms);
    return true;
}

std::thread SaveProbe::loop(const std::function<void(QTcpSocket&)>& step)
{
    return std::thread([this, step] {
        QTcpSocket socket;
        // If this first connection fails, the step still runs; the state check before each later
        // step tries again.
        connectToService(socket);
        while (m_running) {
            if (socket.state() != QAbstractSocket::ConnectedState) {
                socket.abort();
                connectToService(socket);
            }
            step(socket);
        }
    });
}

void SaveProbe::start(int pauseMs)
{
    m_running = true;
    m_filesSaved = 0;
    m_fileTimes = Times();
    m_rowTimes = Times();
    m_fileThread = loop([this, pauseMs](QTcpSocket& socket) {
        if (saveFile(socket, m_fileTimes))
            ++m_filesSaved;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    });
    // recorded holds the file-save count the last successful row covered. It changes only on
    // success, so a failed row is retried, and several file saves made meanwhile are covered by a
    // single row.
    m_rowThread = loop([this, recorded = 0](QTcpSocket& socket) mutable {
        const int saved = m_filesSaved;
        if (saved == recorded) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        if (saveRow(socket, m_rowTimes))
            recorded = saved;
    });
}

SaveProbe::Times SaveProbe::stop()
{
    m_running = false;
    m_fileThread.join();
    m_rowThread.join();
    Times times = m_fileTimes;
    // File times come from the file thread's record and row times from the row thread's; the
    // failures of both add up.
    times.rowMs = m_rowTimes.rowMs;
    times.failures += m_rowTimes.failures;
    return times;
}

SaveProbe::Times SaveProbe::run(int count)
{
    Times times;
    QTcpSocket socket;
    if (!connectToService(socket)) {
        ++times.failures;
        return times;
    }
    for (int i = 0; i < count; ++i) {
        // A row goes out only after its working copy was acknowledged.
        if (saveFile(socket, times))
            saveRow(socket, times);
    }
    return times;
}
