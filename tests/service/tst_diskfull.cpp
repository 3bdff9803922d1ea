// A save that meets a full disk fails with the failure value and leaves the previous
// working copy readable.
#include "servicefixture.h"

#include <QtTest>

#include <sys/mount.h>

class TestDiskFull : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void saveOnAFullDiskKeepsThePreviousCopy();

private:
    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
    ServiceFixture m_service;
};

void TestDiskFull::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_mountPoint.isValid());
    if (::mount("tmpfs", QFile::encodeName(m_mountPoint.path()).constData(), "tmpfs", 0, "size=1m") != 0)
        QSKIP("cannot mount a small tmpfs here (needs root)");
    m_mounted = true;
    QVERIFY(m_service.start(false, m_mountPoint.path()));
}

void TestDiskFull::cleanupTestCase()
{
    m_service.stop();
    if (m_mounted)
        ::umount(QFile::encodeName(m_mountPoint.path()).constData());
}

void TestDiskFull::saveOnAFullDiskKeepsThePreviousCopy()
{
    const QString path = "./exampaper/E1/1001/paper_1001.ep";
    QDomDocument paper;
    QVERIFY(paper.setContent(QByteArray("<paper stamp=\"2024-06-24 09:00:00\"><q id=\"1\" answer=\"B\"><t>题</t></q></paper>")));
    QVERIFY(DataPipe::cryptWriteXml(paper, path));

    // Fill what is left of the disk.
    QByteArray filler(64 * 1024, 'f');
    int chunks = 0;
    while (DataPipe::writeFile(QString("./attach/filler%1.bin").arg(chunks), filler) && chunks < 64)
        ++chunks;
    QVERIFY2(chunks < 64, "the disk never filled up");

    QDomElement q = paper.documentElement().firstChildElement();
    q.setAttribute("answer", "C");
    q.appendChild(paper.createTextNode(QString(200000, QChar(0x9898))));
    QVERIFY(!DataPipe::cryptWriteXml(paper, path));

    const QDomDocument kept = DataPipe::cryptReadXml(path);
    QCOMPARE(kept.documentElement().firstChildElement().attribute("answer"), QString("B"));
    // Room again: the next save goes through.
    for (int i = 0; i < chunks; ++i)
        QVERIFY(DataPipe::deleteFile(QString("./attach/filler%1.bin").arg(i)));
    QVERIFY(DataPipe::cryptWriteXml(paper, path));
    QCOMPARE(DataPipe::cryptReadXml(path).documentElement().firstChildElement().attribute("answer"), QString("C"));
}

QTEST_GUILESS_MAIN(TestDiskFull)
#include "tst_diskfull.moc"
