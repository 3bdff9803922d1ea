#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// One more terminal beside the simulated hall, on a thread and a connection of its own,
// saving a real paper as the terminal program does (the enciphered working copy, then
// the attempt's row). Its round trips are what an examinee's save costs while the hall
// is busy, free of the load generator's own queueing. While the hall saves, the rows go
// on a second connection, each after the working copy it records: a row held up by the
// database would otherwise leave only a handful of working-copy saves to measure.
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

    // Saves the working copy every pauseMs until stop(); the row of the latest
    // acknowledged save follows on the second connection whenever the previous row is done.
    void start(int pauseMs);
    Times stop();
    // count saves on the calling thread, back to back, each working copy then its row.
    Times run(int count);

    // A blocking client connection to the service, and one request on it: the reply
    // payload, or a null array when none came; *ms is the round trip.
    static bool connectToService(class QTcpSocket& socket);
    static QByteArray roundTrip(class QTcpSocket& socket, const QByteArray& frame, double* ms);

private:
    bool saveFile(class QTcpSocket& socket, Times& times);
    bool saveRow(class QTcpSocket& socket, Times& times);
    // Runs step on a connection of its own until stop(), connecting again after the
    // service was killed and restarted.
    std::thread loop(const std::function<void(class QTcpSocket&)>& step);

    QByteArray m_paperFrame;
    QByteArray m_rowFrame;
    std::thread m_fileThread;
    std::thread m_rowThread;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_filesSaved{0};
    Times m_fileTimes;
    Times m_rowTimes;
};
