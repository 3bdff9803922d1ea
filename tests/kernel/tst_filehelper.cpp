/*
 * Tests the mapping of client paths into a service directory, and the file helper built on it,
 * against a temporary directory taken by its canonical path. ServiceDir::map gives an absolute
 * path inside the directory, or an empty string when it refuses a path. FileHelper reads, writes,
 * copies, lists and deletes files, and stores papers enciphered with a key kept at data/paper.key.
 * Most of its file operations answer with the bytes "1" or "0" rather than a bool. All tests share
 * the one directory, so a test that makes a link removes it before its checks.
 */
#include "filehelper.h"
#include "servicedir.h"

#include <QtTest>

class TestFileHelper : public QObject
{
    Q_OBJECT
private slots:
    // map answers with resolved paths, so the base is taken canonical; a temporary path reached
    // through a link would otherwise never compare equal. Test mode keeps any QStandardPaths
    // location the code uses away from the user's own.
    void initTestCase();
    void mapPath_data();
    void mapPath();
    void symlinkOutOfTheDirectoryIsRefused();
    void linksAreResolvedFully_data();
    void linksAreResolvedFully();
    void databaseAndKeyNamesAreRecognised_data();
    void databaseAndKeyNamesAreRecognised();
    void paperRoundTripsEnciphered();
    void badCipherFilesReadAsNull_data();
    void badCipherFilesReadAsNull();
    void keyFileIsPrivate();
    void onlyWellFormedTextIsStored_data();
    void onlyWellFormedTextIsStored();
    void writeReplacesWholeFilesOnly();
    void largeFilesAreStoredWhole_data();
    void largeFilesAreStoredWhole();
    void listingAndCopy();

private:
    QTemporaryDir m_dir;
    // Canonical path of m_dir; every expected mapped path is built on it.
    QString m_base;
    // Rooted at m_base; each FileHelper below is built from it, and so is the key location.
    ServiceDir m_service;
};

void TestFileHelper::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    m_base = QFileInfo(m_dir.path()).canonicalFilePath();
    m_service = ServiceDir(m_base);
    QDir(m_base).mkpath("data");
    QDir(m_base).mkpath("attach");
}

void TestFileHelper::mapPath_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("mapped");  // relative to the service directory; "-" = refused
    QTest::newRow("file in the directory") << "./logo.png" << "/logo.png";
    QTest::newRow("nested, missing folders") << "./exampaper/E1/1001/paper_1001.ep" << "/exampaper/E1/1001/paper_1001.ep";
    // An absolute client path is taken as relative to the directory, so it maps below it, not to
    // the system file.
    QTest::newRow("absolute path stays inside") << "/etc/passwd" << "/etc/passwd";
    QTest::newRow("folder") << "./attach" << "/attach";
    QTest::newRow("parent step") << "../secret" << "-";
    // Every "./" becomes "/", which turns ".." steps into harmless "." steps.
    QTest::newRow("parent steps after a folder") << "./attach/../../x" << "/attach/x";
    QTest::newRow("bare dot dot") << ".." << "-";
    // Rewriting each './' as '/' turns this into '..//..//x', and the row expects that rewritten
    // path to be refused.
    QTest::newRow("dot dot hidden by the ./ rule") << "..././..././x" << "-";
    // A path with neither a leading './' nor '/' is refused; glued onto the directory path without
    // a separator, it would name a sibling of the directory.
    QTest::newRow("no separator gives a sibling name") << "logo.png" << "-";
    QTest::newRow("paper key") << "./data/paper.key" << "-";
    // The rewrite turns '../' into '/', so this path ends in attach/data rather than at the key,
    // and is allowed.
    QTest::newRow("paper key through a detour") << "./attach/../data/paper.key" << "/attach/data/paper.key";
    // Doubled slashes collapse, so this is the key path itself and is refused.
    QTest::newRow("paper key by double slash") << ".//data//paper.key" << "-";
    // Names that begin with the key's name are refused too, as are names with the temporary-file
    // prefix on the next row.
    QTest::newRow("name beside the paper key") << "./data/paper.key.new" << "-";
    QTest::newRow("file in the making") << "./attach/.zevano-tmp-0123" << "-";
    // The length 13 keeps the NUL and what follows inside the QString. Such a path is refused
    // outright, not mapped as far as the NUL.
    QTest::newRow("NUL inside") << QString::fromUtf8("./logo.png\0/x", 13) << "-";
}

void TestFileHelper::mapPath()
{
    QFETCH(QString, client);
    QFETCH(QString, mapped);
    const QString result = m_service.map(client);
    if (mapped == "-")
        QVERIFY2(result.isEmpty(), qPrintable(result));
    else
        QCOMPARE(result, m_base + mapped);
}

// A link inside attach that points outside is refused both as itself and as a folder to reach
// through. It is removed at the end so later tests do not meet it.
void TestFileHelper::symlinkOutOfTheDirectoryIsRefused()
{
    QTemporaryDir outside;
    QVERIFY(QFile::link(outside.path(), m_base + "/attach/out"));
    QVERIFY(m_service.map("./attach/out/x.txt").isEmpty());
    QVERIFY(m_service.map("./attach/out").isEmpty());
    QFile::remove(m_base + "/attach/out");
}

// Relative targets are resolved from the links folder, so '../attach' is the directory's attach
// folder. Dangling links that stay inside map to where they point. Those pointing out, loops, and
// links onto the key or a temporary name are refused.
void TestFileHelper::linksAreResolvedFully_data()
{
    QTest::addColumn<QString>("link");    // below the directory
    QTest::addColumn<QString>("target");  // as stored in the link
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("mapped");  // relative to the directory; "-" = refused
    QTest::newRow("file link inside") << "links/a" << "../attach/a.bin" << "./links/a" << "/attach/a.bin";
    QTest::newRow("folder link inside") << "links/d" << "../attach" << "./links/d/new/x" << "/attach/new/x";
    QTest::newRow("dangling link inside") << "links/m" << "../attach/missing" << "./links/m" << "/attach/missing";
    QTest::newRow("absolute link inside") << "links/abs" << "@/attach/a.bin" << "./links/abs" << "/attach/a.bin";
    QTest::newRow("dangling link out") << "links/out" << "/nonexistent-zevano/x" << "./links/out" << "-";
    QTest::newRow("dangling link up and out") << "links/up" << "../../elsewhere" << "./links/up" << "-";
    // A link naming itself never resolves, and must be refused rather than followed without end.
    QTest::newRow("loop") << "links/loop" << "loop" << "./links/loop" << "-";
    QTest::newRow("link onto the key") << "links/k" << "../data/paper.key" << "./links/k" << "-";
    QTest::newRow("link beside the key") << "links/kn" << "../data/paper.key.new" << "./links/kn" << "-";
    QTest::newRow("link onto a temporary file") << "links/t" << "../attach/.zevano-tmp-1" << "./links/t" << "-";
}

void TestFileHelper::linksAreResolvedFully()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QString, client);
    QFETCH(QString, mapped);
    QDir(m_base).mkpath("links");
    // replace edits the fetched target, so an '@' row becomes an absolute link into m_base.
    QVERIFY(QFile::link(target.replace('@', m_base), m_base + '/' + link));
    const QString result = m_service.map(client);
    // The link goes before the checks, so a failing row does not leave it for the next row or
    // test.
    QFile::remove(m_base + '/' + link);
    if (mapped == "-")
        QVERIFY2(result.isEmpty(), qPrintable(result));
    else
        QCOMPARE(result, m_base + mapped);
}

void TestFileHelper::databaseAndKeyNamesAreRecognised_data()
{
    QTest::addColumn<QString>("path");  // relative to the directory
    QTest::addColumn<bool>("database");
    QTest::addColumn<bool>("databaseFile");
    QTest::addColumn<bool>("key");
    QTest::newRow("database") << "/data/zevanoexam.db" << true << true << false;
    QTest::newRow("log") << "/data/zevanoexam.db-wal" << false << true << false;
    QTest::newRow("restore in the making") << "/data/zevanoexam.db.restore" << false << true << false;
    QTest::newRow("key") << "/data/paper.key" << false << false << true;
    QTest::newRow("new key") << "/data/paper.key.new" << false << false << true;
    QTest::newRow("backup folder") << "/data_bak/zevanoexam.db" << false << false << false;
    QTest::newRow("other data file") << "/data/notes.txt" << false << false << false;
}

void TestFileHelper::databaseAndKeyNamesAreRecognised()
{
    QFETCH(QString, path);
    QFETCH(bool, database);
    QFETCH(bool, databaseFile);
    QFETCH(bool, key);
    QCOMPARE(m_service.isDatabase(m_base + path), database);
    QCOMPARE(m_service.isDatabaseFile(m_base + path), databaseFile);
    QCOMPARE(m_service.isKeyFile(m_base + path), key);
}

// The stored bytes must hide both attribute values and text, yet read back to the same document.
// toString(-1) compares without any indentation.
void TestFileHelper::paperRoundTripsEnciphered()
{
    QDomDocument doc;
    QVERIFY(doc.setContent(QString::fromUtf8(
        "<paper stamp=\"2024-06-24 09:00:00\" examname=\"安全考试\"><q id=\"1\" type=\"1\" key=\"B\"><t>题干 &lt;b&gt;</t>"
        "<o>甲</o><o>乙</o></q></paper>")));
    const QString path = m_base + "/exampaper/E1/1001/paper_1001.ep";
    const FileHelper files(m_service);
    QVERIFY(files.cryptWriteXml(doc, path));
    const QByteArray stored = files.readFile(path);
    QVERIFY(!stored.contains("examname"));
    QVERIFY(!stored.contains(QString::fromUtf8("安全").toUtf8()));
    const QDomDocument back = files.cryptReadXml(path);
    QCOMPARE(back.toString(-1), doc.toString(-1));
    // A fresh nonce per write: the same paper never gives the same bytes twice.
    QVERIFY(files.cryptWriteXml(doc, path));
    QVERIFY(files.readFile(path) != stored);
    // Writing a null document fails, and the paper written before stays readable.
    QVERIFY(!files.cryptWriteXml(QDomDocument(), path));
    QCOMPARE(files.cryptReadXml(path).toString(-1), doc.toString(-1));
}

// The tampered copy has one bit (0x40) flipped in the byte three from the end, and the truncated
// copy loses five bytes. Each must read as a null document, not as some other paper.
void TestFileHelper::badCipherFilesReadAsNull_data()
{
    QTest::addColumn<QByteArray>("content");
    QDomDocument doc;
    doc.setContent(QByteArray("<paper a=\"1\"><q/></paper>"));
    // Built on the same base, so encrypt here uses the key the test later reads with.
    const FileHelper files{ServiceDir(m_base)};
    const QByteArray good = files.encrypt(doc.toByteArray());
    QByteArray tampered = good;
    tampered[tampered.size() - 3] = char(tampered.at(tampered.size() - 3) ^ 0x40);
    QTest::newRow("plain xml") << doc.toByteArray();
    QTest::newRow("garbage") << QByteArray("ZEP1 but not really a cipher at all, just words");
    QTest::newRow("truncated") << good.left(good.size() - 5);
    QTest::newRow("tampered") << tampered;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("enciphered text that is not xml") << files.encrypt("<<< not xml");
}

void TestFileHelper::badCipherFilesReadAsNull()
{
    QFETCH(QByteArray, content);
    const QString path = m_base + "/exampaper/bad.ep";
    const FileHelper files(m_service);
    // writeFile stores the bytes as given and answers "1", so the null result comes from
    // cryptReadXml alone.
    QCOMPARE(files.writeFile(path, content), QByteArray("1"));
    QVERIFY(files.cryptReadXml(path).isNull());
}

// A FileHelper with no service directory enciphers nothing. One with a directory creates
// data/paper.key: 32 bytes, with no read or write rights for group or others.
void TestFileHelper::keyFileIsPrivate()
{
    QVERIFY(!FileHelper(m_service).encrypt("x").isEmpty());
    QVERIFY(FileHelper().encrypt("x").isEmpty());
    const QFileInfo key(m_base + "/data/paper.key");
    QVERIFY(key.exists());
    QCOMPARE(key.size(), 32);
    QCOMPARE(key.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
}

// A second write replaces the first, and writing onto a folder gives "0". A path below a.bin would
// need a folder where a file stands, so it fails too. Deleting a folder fails; deleting a file
// succeeds once, then reads as empty.
void TestFileHelper::writeReplacesWholeFilesOnly()
{
    const FileHelper files(m_service);
    const QString path = m_base + "/attach/a.bin";
    QCOMPARE(files.writeFile(path, "first"), QByteArray("1"));
    QCOMPARE(files.writeFile(path, "second"), QByteArray("1"));
    QCOMPARE(files.readFile(path), QByteArray("second"));
    QCOMPARE(files.writeFile(m_base + "/attach", "x"), QByteArray("0"));
    // The folders a file needs are made; none through a file standing where one would be.
    QCOMPARE(files.writeFile(m_base + "/exampaper/E1/1001/paper.ep", "p"), QByteArray("1"));
    QCOMPARE(files.readFile(m_base + "/exampaper/E1/1001/paper.ep"), QByteArray("p"));
    QCOMPARE(files.writeFile(path + "/below/x.bin", "x"), QByteArray("0"));
    // Only a.bin is visible in attach: the failed writes left no other file there.
    QCOMPARE(QDir(m_base + "/attach").entryList(QDir::Files), QStringList{"a.bin"});
    QCOMPARE(files.deleteFile(m_base + "/attach"), QByteArray("0"));
    QCOMPARE(files.deleteFile(path), QByteArray("1"));
    QCOMPARE(files.deleteFile(path), QByteArray("0"));
    QCOMPARE(files.readFile(path), QByteArray());
}

// Large files go to the disk a MiB at a time while they are written; sizes around
// that step, written and copied over a smaller file, come back byte for byte.
void TestFileHelper::largeFilesAreStoredWhole_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("a byte short of a MiB") << qint64((1 << 20) - 1);
    QTest::newRow("one MiB") << qint64(1 << 20);
    QTest::newRow("a byte over a MiB") << qint64((1 << 20) + 1);
    QTest::newRow("two and a half MiB") << qint64(5 << 19);
}

void TestFileHelper::largeFilesAreStoredWhole()
{
    QFETCH(qint64, size);
    const FileHelper files(m_service);
    // Each byte is the low byte of i*7 + i/4093. i*7 alone repeats every 256 bytes; the second
    // term shifts the pattern, so a misplaced block would differ. For example, i = 4093 gives
    // 28651 + 1 = 28652, low byte 0xEC.
    QByteArray content(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        content[i] = char(i * 7 + i / 4093);
    const QString written = m_base + "/large/written.bin";
    const QString copied = m_base + "/large/copied.bin";
    // copied starts as a small file, so copyFile must replace it whole and leave nothing of the
    // old content.
    QCOMPARE(files.writeFile(copied, "small"), QByteArray("1"));
    QCOMPARE(files.writeFile(written, content), QByteArray("1"));
    QCOMPARE(files.copyFile(written, copied), QByteArray("1"));
    QCOMPARE(files.readFile(written), content);
    QCOMPARE(files.readFile(copied), content);
    // Hidden is included, so a temporary file left behind by writing would show up; only the two
    // named files may remain.
    QCOMPARE(QDir(m_base + "/large").entryList(QDir::Files | QDir::Hidden), QStringList({"copied.bin", "written.bin"}));
}

void TestFileHelper::listingAndCopy()
{
    const FileHelper files(m_service);
    QCOMPARE(files.writeFile(m_base + "/list/b.txt", "bb"), QByteArray("1"));
    QCOMPARE(files.writeFile(m_base + QString::fromUtf8("/list/数据备份(1).bak"), "a"), QByteArray("1"));
    QDir(m_base).mkpath("list/sub");
    // The listing is a JSON array of regular files with their sizes in bytes; the sub folder is
    // left out. A missing folder gives "[]".
    QCOMPARE(files.getFileList(m_base + "/list"),
             QString::fromUtf8(R"([{"fileName":"b.txt","size":2},{"fileName":"数据备份(1).bak","size":1}])").toUtf8());
    QCOMPARE(files.getFileList(m_base + "/missing"), QByteArray("[]"));
    QCOMPARE(files.copyFile(m_base + "/list/b.txt", m_base + "/copy/c.txt"), QByteArray("1"));
    // Copying onto an existing file succeeds and replaces it.
    QCOMPARE(files.copyFile(m_base + "/list/b.txt", m_base + "/copy/c.txt"), QByteArray("1"));
    QCOMPARE(files.readFile(m_base + "/copy/c.txt"), QByteArray("bb"));
    QCOMPARE(files.copyFile(m_base + "/list/none", m_base + "/copy/d.txt"), QByteArray("0"));
}

// Each row first stores a <previous/> paper, so a refused text can be seen to leave the earlier
// paper in place.
void TestFileHelper::onlyWellFormedTextIsStored_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("stored");
    QTest::newRow("paper") << QByteArray("<?xml version=\"1.0\"?><paper stamp=\"x\"><q id=\"1\"/></paper>") << true;
    QTest::newRow("chinese text") << QString::fromUtf8("<p><q>题</q></p>").toUtf8() << true;
    // A declaration alone has no root element, so it is not stored.
    QTest::newRow("declaration only") << QByteArray("<?xml version=\"1.0\"?>") << false;
    QTest::newRow("two roots") << QByteArray("<a/><b/>") << false;
    QTest::newRow("unclosed") << QByteArray("<paper><q>") << false;
    QTest::newRow("text") << QByteArray("just words") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

// cryptWriteXmlText answers with a bool. When it refuses, the file still reads back as the
// previous paper.
void TestFileHelper::onlyWellFormedTextIsStored()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, stored);
    const QString path = m_base + "/exampaper/text.ep";
    const FileHelper files(m_service);
    QDomDocument previous;
    previous.setContent(QByteArray("<previous/>"));
    QVERIFY(files.cryptWriteXml(previous, path));
    QCOMPARE(files.cryptWriteXmlText(xml, path), stored);
    const QDomDocument back = files.cryptReadXml(path);
    if (stored) {
        QDomDocument expected;
        QVERIFY(expected.setContent(xml));
        QCOMPARE(back.toString(-1), expected.toString(-1));
    } else {
        QCOMPARE(back.documentElement().tagName(), QString("previous"));
    }
}

QTEST_GUILESS_MAIN(TestFileHelper)
#include "tst_filehelper.moc"
