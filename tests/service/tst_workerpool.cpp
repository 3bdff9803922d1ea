// How the service's worker threads are shared out: one client address never holds more
// than its share, whatever it sends, and what is queued runs before the pool goes.
#include "workerpool.h"

#include <QSemaphore>
#include <QtTest>

#include <atomic>

// Tests how WorkerPool caps the threads one client address may hold, and that destroying the pool
// still runs every queued job.
class TestWorkerPool : public QObject
{
    Q_OBJECT
private slots:
    void oneAddressLeavesThreadsToOthers_data();
    void oneAddressLeavesThreadsToOthers();
    void queuedJobsRunBeforeThePoolGoes();
};

// Each row gives the pool's thread count and the most threads one address may hold; for example,
// "file workers" has 8 threads with at most 4 for one address.
void TestWorkerPool::oneAddressLeavesThreadsToOthers_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("perAddress");
    QTest::newRow("file workers") << 8 << 4;
    QTest::newRow("readers") << 4 << 2;
    QTest::newRow("one each") << 2 << 1;
}

// Sends twice as many blocking jobs from one address as the pool has threads. The test then checks
// three things: only perAddress of them run at once, a job from a second address still gets a
// thread, and all of them finish once released.
void TestWorkerPool::oneAddressLeavesThreadsToOthers()
{
    QFETCH(int, threads);
    QFETCH(int, perAddress);
    const QHostAddress greedy("10.0.0.3");
    const QHostAddress other("10.0.0.4");
    QSemaphore release;
    QSemaphore otherDone;
    std::atomic<int> greedyRunning{0};
    std::atomic<int> greedyMost{0};
    std::atomic<int> greedyDone{0};
    {
        WorkerPool pool(threads, perAddress);
        // Jobs that hold their thread until released, like reads of a disk that does not answer.
        for (int i = 0; i < threads * 2; ++i) {
            pool.submit(greedy, [&] {
                const int now = ++greedyRunning;
                int most = greedyMost;
                // Raises greedyMost to the highest number of greedy jobs seen running together. On
                // failure compare_exchange_weak reloads most, so the loop stops once greedyMost is
                // at least now.
                while (now > most && !greedyMost.compare_exchange_weak(most, now)) {
                }
                release.acquire();
                --greedyRunning;
                ++greedyDone;
            });
        }
        // With 8 threads and 4 per address, this waits until 4 greedy jobs hold threads while 12
        // stay queued and 4 threads are idle.
        QTRY_COMPARE(greedyRunning.load(), perAddress);
        pool.submit(other, [&] { otherDone.release(); });
        QVERIFY(otherDone.tryAcquire(1, 30000));
        // The other address's job ran while every greedy job was still blocked, so it cannot have
        // waited for a greedy thread to free up.
        QCOMPARE(greedyDone.load(), 0);

        // One permit per greedy job, so the queued ones can also pass acquire() once they start.
        release.release(threads * 2);
        QTRY_COMPARE(greedyDone.load(), threads * 2);
    }
    // Read after the pool's scope ends, so the peak covers all threads * 2 greedy jobs.
    QCOMPARE(greedyMost.load(), perAddress);
}

// One job holds a thread while 50 more are queued from three addresses. The pool's scope ends
// right after the release, so 51 is reached only if destruction runs what was queued.
void TestWorkerPool::queuedJobsRunBeforeThePoolGoes()
{
    std::atomic<int> done{0};
    QSemaphore started;
    QSemaphore release;
    {
        WorkerPool pool(2, 2);
        pool.submit(QHostAddress("10.0.0.3"), [&] {
            started.release();
            release.acquire();
            ++done;
        });
        // The blocking job must be running before the others are queued, or they could start ahead
        // of it.
        QVERIFY(started.tryAcquire(1, 30000));
        for (int i = 0; i < 50; ++i)
            pool.submit(QHostAddress(QString("10.0.1.%1").arg(i % 3)), [&] { ++done; });
        release.release();
    }
    QCOMPARE(done.load(), 51);
}

QTEST_GUILESS_MAIN(TestWorkerPool)
#include "tst_workerpool.moc"
