/*
 * Drives a fixed number of requests through many TCP connections and times each one. Each
 * connection keeps at most one request in flight. Sending starts only when every connection has
 * connected or failed, and each reply sends that connection's next frame until the total has been
 * issued. Replies are split from the stream by their big-endian length prefix. The run ends when
 * all requests are counted or the timeout fires, and the latencies are then sorted for
 * percentiles.
 */
#include "loadclient.h"

#include "loopbackpeers.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <memory>

double LoadClient::Result::percentile(double p) const
{
    if (latenciesMs.isEmpty())
        return 0;
    // The index is the floor of p percent of the count, clamped to the last: 200 samples give
    // index 198 for p 99 and 199 for p 100.
    const int index = std::min<int>(int(latenciesMs.size()) - 1, int(p / 100.0 * latenciesMs.size()));
    return latenciesMs.at(index);
}

namespace {
struct Conn
{
    QTcpSocket socket;
    QByteArray buffer;
    QElapsedTimer sent;
    qint64 sequence = 0;
};
} // namespace

LoadClient::Result LoadClient::run(const QHostAddress& address, quint16 port, int connections,
                                   qint64 totalRequests, const FrameMaker& frameFor, int timeoutMs)
{
    Result result;
    QEventLoop loop;
    std::vector<std::unique_ptr<Conn>> conns;
    qint64 issued = 0;
    qint64 done = 0;
    QElapsedTimer clock;

    auto sendNext = [&](int i) {
        Conn& c = *conns[i];
        if (issued >= totalRequests)
            return;
        ++issued;
        c.sent.start();
        c.socket.write(frameFor(i, c.sequence++));
    };
    auto finishOne = [&](int i, bool ok) {
        ++done;
        if (ok)
            result.latenciesMs.append(conns[i]->sent.nsecsElapsed() / 1e6);
        else
            ++result.errors;
        if (done >= totalRequests)
            loop.quit();
        else
            sendNext(i);
    };

    int connected = 0;
    for (int i = 0; i < connections; ++i) {
        conns.push_back(std::make_unique<Conn>());
        Conn* c = conns.back().get();
        QObject::connect(&c->socket, &QTcpSocket::connected, &loop, [&, i] {
            if (++connected == connections) {
                clock.start();
                for (int k = 0; k < connections; ++k)
                    sendNext(k);
            }
        });
        QObject::connect(&c->socket, &QTcpSocket::readyRead, &loop, [&, i, c] {
            c->buffer.append(c->socket.readAll());
            while (c->buffer.size() >= 4) {
                const qint32 length = qFromBigEndian<qint32>(c->buffer.constData());
                if (c->buffer.size() < length)
                    break;
                // The length field is taken as the whole frame's size, prefix included, so
                // removing length bytes drops exactly one reply.
                c->buffer.remove(0, length);
                finishOne(i, true);
            }
        });
        QObject::connect(&c->socket, &QTcpSocket::errorOccurred, &loop, [&, i](QAbstractSocket::SocketError) {
            ++result.errors;
            // A failed connection counts toward the start barrier, so one refused socket does not
            // hold back the others.
            if (connected < connections && ++connected == connections) {
                clock.start();
                for (int k = 0; k < connections; ++k)
                    sendNext(k);
            }
        });
        // Each connection a machine of its own, as in a hall.
        if (address.isLoopback())
            c->socket.bind(loopbackPeer(i));
        c->socket.connectToHost(address, port);
    }
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Seconds run from the moment all connections were ready, not from the first connect attempt.
    result.seconds = clock.isValid() ? clock.nsecsElapsed() / 1e9 : 0;
    result.requests = result.latenciesMs.size();
    std::sort(result.latenciesMs.begin(), result.latenciesMs.end());
    return result;
}
