// A save that meets a full disk fails with the failure value and leaves the previous
// file readable, whatever its size. Uploads stop at the disk's reserve, paper saves
// and database commits do not.
#include "filehelper.h"
#include "servicefixture.h"

#include <QtTest>

#include <sys/mount.h>

// All tests share one service, started in initTestCase on a 1 MiB tmpfs mounted over a temporary
// directory. init resets the reserve limits before each test function, and freeDisk undoes the
// fills.
class TestDiskFull : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void saveOnAFullDiskKeepsThePreviousCopy();
    void smallSavesOnAFullDisk_data();
    void smallSavesOnAFullDisk();
    void defaultReserveKeepsASmallDiskForPapers();
    void uploadsStopAtTheConfiguredReserve();

private:
    // Replaces the running service's directory object with one rooted at the same mount point but
    // carrying the given reserve.
    void setLimits(qint64 reserveBytes, int reservePercent);
    // Each file gets its own name, built from chunkBytes and the running count, so fills of
    // different sizes never overwrite one another.
    int fillDisk(int chunkBytes, int limit);
    void freeDisk();

    QTemporaryDir m_mountPoint;
    // Set only once the mount succeeds, so cleanupTestCase unmounts only what was actually
    // mounted.
    bool m_mounted = false;
    ServiceFixture m_service;
};

void TestDiskFull::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_mountPoint.isValid());
    // size=1m caps the filesystem at 1 MiB, so at most 16 chunks of 64 KiB fit, well under the
    // loop's bound of 64. Mounting needs root; without it the whole case is skipped.
    if (::mount("tmpfs", QFile::encodeName(m_mountPoint.path()).constData(), "tmpfs", 0, "size=1m") != 0)
        QSKIP("cannot mount a small tmpfs here (needs root)");
    m_mounted = true;
    // The service's directory is the mount point, so every save goes to the small disk.
    QVERIFY(m_service.start(false, m_mountPoint.path()));
}

void TestDiskFull::cleanupTestCase()
{
    m_service.stop();
    // Unmounted before the temporary directory's destructor tries to remove it.
    if (m_mounted)
        ::umount(QFile::encodeName(m_mountPoint.path()).constData());
}

// Without a reserve, uploads may fill the disk to its last byte.
void TestDiskFull::init()
{
    // Tests that change the limits do not leak them into the next test.
    setLimits(0, 0);
}

void TestDiskFull::setLimits(qint64 reserveBytes, int reservePercent)
{
    ServiceDir::Limits limits;
    limits.reserveBytes = reserveBytes;
    limits.reservePercent = reservePercent;
    // The new limits apply to the running service without a restart.
    DataPump::setServiceDir(ServiceDir(m_mountPoint.path(), limits));
}

void TestDiskFull::saveOnAFullDiskKeepsThePreviousCopy()
{
    const QString path = "./exampaper/E1/1001/paper_1001.ep";
    QDomDocument paper;
    // The first version of the paper carries answer B.
    QVERIFY(paper.setContent(QByteArray("<paper stamp=\"2024-06-24 09:00:00\"><q id=\"1\" answer=\"B\"><t>题</t></q></paper>")));
    QVERIFY(DataPipe::cryptWriteXml(paper, path));

    // Fill what is left of the disk.
    QByteArray filler(64 * 1024, 'f');
    int chunks = 0;
    // Loops until a write fails. Reaching 64 chunks means the disk never refused a write.
    while (DataPipe::writeFile(QString("./attach/filler%1.bin").arg(chunks), filler) && chunks < 64)
        ++chunks;
    QVERIFY2(chunks < 64, "the disk never filled up");

    QDomElement q = paper.documentElement().firstChildElement();
    q.setAttribute("answer", "C");
    // Adds a text node of 200000 characters, far more than the space left, so this save must fail.
    q.appendChild(paper.createTextNode(QString(200000, QChar(0x9898))));
    QVERIFY(!DataPipe::cryptWriteXml(paper, path));

    // After the failed save, the file still decrypts to the earlier paper with answer B, not to a
    // truncated copy.
    const QDomDocument kept = DataPipe::cryptReadXml(path);
    QCOMPARE(kept.documentElement().firstChildElement().attribute("answer"), QString("B"));
    // Room again: the next save goes through.
    for (int i = 0; i < chunks; ++i)
        QVERIFY(DataPipe::deleteFile(QString("./attach/filler%1.bin").arg(i)));
    // With the fillers gone, the larger paper with answer C saves normally.
    QVERIFY(DataPipe::cryptWriteXml(paper, path));
    QCOMPARE(DataPipe::cryptReadXml(path).documentElement().firstChildElement().attribute("answer"), QString("C"));
}

// Fills what is left of the disk with files of chunkBytes, at most limit of them; the
// number written.
int TestDiskFull::fillDisk(int chunkBytes, int limit)
{
    const QByteArray filler(chunkBytes, 'f');
    int chunks = 0;
    // The limit is checked before the write, so no file is written beyond it.
    while (chunks < limit && DataPipe::writeFile(QString("./attach/fill/%1-%2.bin").arg(chunkBytes).arg(chunks), filler))
        ++chunks;
    return chunks;
}

void TestDiskFull::freeDisk()
{
    // The directory is listed on the local filesystem, but each file is deleted through the
    // service. Source files under ./attach are left in place.
    const QStringList fillers = QDir(m_mountPoint.path() + "/attach/fill").entryList(QDir::Files);
    for (const QString& name : fillers)
        QVERIFY(DataPipe::deleteFile("./attach/fill/" + name));
}

// Each row names a way of saving a small file to the same target while the disk is full.
void TestDiskFull::smallSavesOnAFullDisk_data()
{
    QTest::addColumn<QString>("operate");
    QTest::newRow("paper of 1.6 KB") << "WriteCryptFile";
    QTest::newRow("file of 4 KB") << "WriteFile";
    QTest::newRow("copy of 4 KB") << "CopyFile";
    // On the full disk the reserve check refuses the two above before they write: the
    // store's own write must fail cleanly as well.
    QTest::newRow("file of 4 KB past the reserve check") << "store";
}

void TestDiskFull::smallSavesOnAFullDisk()
{
    QFETCH(QString, operate);
    const QString target = "./exampaper/E1/1001/paper_1001.ep";
    const int attempts = 20;
    // Version i of the file: a paper for the paper save, bytes otherwise.
    auto version = [&](int i) {
        if (operate == "WriteCryptFile")
            return QByteArray("<paper v=\"") + QByteArray::number(i) + "\"><q>" + QByteArray(1500, 'a') + "</q></paper>";
        return QByteArray::number(i).leftJustified(4096, 'v');
    };
    // For papers, the expected bytes are rebuilt from the v attribute, because the file itself is
    // encrypted. An unreadable file gives an empty array.
    auto stored = [&]() {
        if (operate != "WriteCryptFile")
            return DataPipe::readFile(target);
        const QDomElement root = DataPipe::cryptReadXml(target).documentElement();
        return root.isNull() ? QByteArray() : version(root.attribute("v").toInt());
    };
    // CopyFile copies source i over the target. "store" calls FileHelper directly on the mapped
    // path. The other operations send the request raw. Each counts as a success only on the reply
    // "1".
    auto save = [&](int i) {
        if (operate == "CopyFile")
            return DataPipe::copyFile(QString("./attach/source%1").arg(i), target);
        if (operate == "store")
            return FileHelper().writeFile(DataPump::serviceDir().map(target), version(i)) == "1";
        QByteArray reply;
        const RequestMsg msg{operate, target, {}, version(i)};
        return DataPipe::client()->request(msg, &reply) && reply == "1";
    };
    // Every source is written while there is still room, so a copy later fails only for lack of
    // space at the target.
    for (int i = 0; i <= attempts; ++i)
        QVERIFY(DataPipe::writeFile(QString("./attach/source%1").arg(i), version(i)));
    QVERIFY(save(0));
    // The large chunks take most of the space and the 4 KiB chunks take the rest, leaving less
    // than one 4 KiB file free.
    fillDisk(64 * 1024, 64);
    fillDisk(4096, 64);

    int kept = 0;
    // kept follows the last acknowledged version. After each attempt, the target must hold exactly
    // that version: an unacknowledged save must leave the old content whole, and an acknowledged
    // one must be there in full.
    for (int i = 1; i <= attempts; ++i) {
        const bool acknowledged = save(i);
        if (acknowledged)
            kept = i;
        QCOMPARE(stored(), version(kept));
    }
    // Once the disk has room again, the last version must go through and be readable.
    freeDisk();
    QVERIFY(save(attempts));
    QCOMPARE(stored(), version(attempts));
}

void TestDiskFull::defaultReserveKeepsASmallDiskForPapers()
{
    // Written while init's zero reserve is in force, to serve as a copy source.
    QVERIFY(DataPipe::writeFile("./logo.png", "logo"));
    // A ServiceDir without limits gets the default reserve.
    DataPump::setServiceDir(ServiceDir(m_mountPoint.path()));
    // Far less than the 1 GiB of the default reserve is free here.
    QVERIFY(!DataPipe::writeFile("./attach/a.png", "a"));
    QVERIFY(!DataPipe::copyFile("./logo.png", "./attach/logo.png"));
    // Backups of the database count as uploads and are refused too.
    QVERIFY(!DataPipe::copyFile("./data/zevanoexam.db", "./data_bak/b.bak"));
    // A refused upload leaves no partial file behind.
    QVERIFY(!QFile::exists(m_mountPoint.path() + "/attach/a.png"));
    QDomDocument paper;
    QVERIFY(paper.setContent(QByteArray("<paper><q id=\"1\"/></paper>")));
    // Paper saves and database commits go ahead below the reserve.
    QVERIFY(DataPipe::cryptWriteXml(paper, "./exampaper/E1/1001/paper_1001.ep"));
    QCOMPARE(DataPipe::execCommand("insert into examnee_info(examneeId,name) values('1001','x')"), 1);
}

void TestDiskFull::uploadsStopAtTheConfiguredReserve()
{
    // Only a percentage reserve is set: half of the disk.
    setLimits(0, 50);
    const int chunks = fillDisk(32 * 1024, 64);
    // Some chunks fit, but the reserve stops the fill before the bound of 64 is reached.
    QVERIFY2(chunks > 0 && chunks < 64, qPrintable(QString::number(chunks)));
    const QStorageInfo disk(m_mountPoint.path());
    // Free space stays at least half the disk and exceeds half by less than one 32 KiB chunk; on 1
    // MiB, that is between 512 KiB and 544 KiB.
    QVERIFY(disk.bytesAvailable() >= disk.bytesTotal() / 2);
    QVERIFY(disk.bytesAvailable() < disk.bytesTotal() / 2 + 32 * 1024);
    QDomDocument paper;
    QVERIFY(paper.setContent("<paper><q>" + QByteArray(100 * 1024, 'p') + "</q></paper>"));
    // A 100 KiB paper is still saved, into the reserved half.
    QVERIFY(DataPipe::cryptWriteXml(paper, "./exampaper/E1/1001/paper_1001.ep"));
    freeDisk();
}

QTEST_GUILESS_MAIN(TestDiskFull)
#include "tst_diskfull.moc"
