#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

// One more terminal beside the simulated hall, on a thread and a connection of its own,
// saving a real paper as the terminal program does (the enciphered working copy, then
// the attempt's row) one save after the other. Its round trips are what an examinee's
// save costs while the hall is busy, free of the load generator's own queueing.
class SaveProbe
{
public:
    struct Times
    {
        std::vector<double> fileMs;  // WriteCryptFile of the working copy
        std::vector<double> rowMs;   // the row update that follows it
        int failures = 0;
    };

    SaveProbe(QByteArray paperXml, QString paperPath, QString rowSql);
    ~SaveProbe();

    // Saves back to back until stop(), pausing pauseMs between saves.
    void start(int pauseMs);
    Times stop();
    // count saves on the calling thread, back to back.
    Times run(int count);

    // A blocking client connection to the service, and one request on it: the reply
    // payload, or a null array when none came; *ms is the round trip.
    static bool connectToService(class QTcpSocket& socket);
    static QByteArray roundTrip(class QTcpSocket& socket, const QByteArray& frame, double* ms);

private:
    void save(class QTcpSocket& socket, Times& times);

    QByteArray m_paperFrame;
    QByteArray m_rowFrame;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    Times m_times;
};
