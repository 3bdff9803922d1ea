#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// Plays many clients from one thread: each connection sends a request frame, waits
// for the whole reply frame, records the round trip and sends the next, until the
// total number of requests is reached.
class LoadClient : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        qint64 requests = 0;
        qint64 errors = 0;
        double seconds = 0;
        QList<double> latenciesMs;  // sorted
        double percentile(double p) const;
        double rate() const { return seconds > 0 ? requests / seconds : 0; }
    };

    // frameFor(connection, sequence) gives the complete frame to send.
    using FrameMaker = std::function<QByteArray(int connection, qint64 sequence)>;

    static Result run(const QHostAddress& address, quint16 port, int connections, qint64 totalRequests,
                      const FrameMaker& frameFor, int timeoutMs = 120000);
};
