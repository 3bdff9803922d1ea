#include "filehelper.h"

#include "datapump.h"
#include "jsonwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QUuid>
#include <QXmlStreamReader>

#include <sodium.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QByteArray kMagic = QByteArrayLiteral("ZEP1");
constexpr int kKeyBytes = crypto_secretbox_KEYBYTES;

QString keyPath()
{
    return DataPump::serviceDir() + QStringLiteral("/data/paper.key");
}

// Writes a fresh random key readable by the service's user only. Another process that
// created the key first wins; both then read the same file.
bool createKeyFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    unsigned char key[kKeyBytes];
    randombytes_buf(key, sizeof key);
    const QByteArray temp = QFile::encodeName(path + QStringLiteral(".new"));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, key, sizeof key) == ssize_t(sizeof key) && ::fsync(fd) == 0;
    ::close(fd);
    sodium_memzero(key, sizeof key);
    const bool linked = written && ::link(temp.constData(), QFile::encodeName(path).constData()) == 0;
    ::unlink(temp.constData());
    return linked || QFileInfo::exists(path);
}

// The paper key of the current service directory, loaded once per directory. The
// service enciphers on several threads at once.
QByteArray paperKey()
{
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    static QString loadedFrom;
    static QByteArray key;
    const QString path = keyPath();
    if (path == loadedFrom && key.size() == kKeyBytes)
        return key;
    if (sodium_init() < 0)
        return QByteArray();
    if (!QFileInfo::exists(path) && !createKeyFile(path))
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = file.read(kKeyBytes + 1);
    if (bytes.size() != kKeyBytes)
        return QByteArray();
    key = bytes;
    loadedFrom = path;
    return key;
}

bool isInside(const QString& path, const QString& base)
{
    return path == base || path.startsWith(base + QLatin1Char('/'));
}

// Canonical form of path with links resolved as far as the path exists.
QString resolveExisting(const QString& path)
{
    QString existing = path;
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return QString();
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + rest;
}

} // namespace

bool FileHelper::replaceFile(const QString& from, const QString& to)
{
    // POSIX rename replaces an existing file in one step.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

QString FileHelper::mapPath(const QString& serviceDir, const QString& clientPath)
{
    const QString base = QDir::cleanPath(serviceDir);
    QString relative = clientPath;
    relative.replace(QStringLiteral("./"), QStringLiteral("/"));
    const QString mapped = QDir::cleanPath(base + relative);
    if (!isInside(mapped, base))
        return QString();
    const QString canonicalBase = QFileInfo(base).canonicalFilePath();
    const QString resolved = resolveExisting(mapped);
    if (canonicalBase.isEmpty() || resolved.isEmpty() || !isInside(resolved, canonicalBase))
        return QString();
    if (mapped == base + QStringLiteral("/data/paper.key") || resolved == canonicalBase + QStringLiteral("/data/paper.key"))
        return QString();
    return mapped;
}

bool FileHelper::isDatabaseFile(const QString& mappedPath)
{
    const QString db = QDir::cleanPath(DataPump::databasePath());
    const QString path = QDir::cleanPath(mappedPath);
    return path == db || path == db + QStringLiteral("-wal") || path == db + QStringLiteral("-shm")
           || path == db + QStringLiteral("-journal");
}

QByteArray FileHelper::writeFile(const QString& path, const QByteArray& data)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return QByteArrayLiteral("0");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        file.cancelWriting();
        return QByteArrayLiteral("0");
    }
    return file.commit() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

QByteArray FileHelper::readFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray FileHelper::deleteFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QByteArrayLiteral("0");
    return QFile::remove(path) ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

QByteArray FileHelper::getFileList(const QString& dir)
{
    QByteArray out("[");
    if (!dir.isEmpty()) {
        const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        bool first = true;
        for (const QFileInfo& entry : entries) {
            out.append(first ? "{\"fileName\":" : ",{\"fileName\":");
            first = false;
            JsonWriter::appendJsonString(out, entry.fileName());
            out.append(",\"size\":");
            out.append(QByteArray::number(entry.size()));
            out.append('}');
        }
    }
    out.append(']');
    return out;
}

QByteArray FileHelper::copyFile(const QString& src, const QString& dst)
{
    if (src.isEmpty() || dst.isEmpty() || !QFileInfo(src).isFile() || QFileInfo(dst).isDir())
        return QByteArrayLiteral("0");
    if (QDir::cleanPath(src) == QDir::cleanPath(dst))
        return QByteArrayLiteral("1");
    QDir().mkpath(QFileInfo(dst).absolutePath());
    // Unique, because copies onto the same file may run at the same time.
    const QString temp = dst + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128);
    if (!QFile::copy(src, temp))
        return QByteArrayLiteral("0");
    if (!replaceFile(temp, dst)) {
        QFile::remove(temp);
        return QByteArrayLiteral("0");
    }
    return QByteArrayLiteral("1");
}

QByteArray FileHelper::encrypt(const QByteArray& plain)
{
    const QByteArray key = paperKey();
    if (key.isEmpty())
        return QByteArray();
    QByteArray out(kMagic.size() + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data() + kMagic.size());
    memcpy(out.data(), kMagic.constData(), kMagic.size());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()), plain.size(), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return out;
}

QByteArray FileHelper::decrypt(const QByteArray& cipher)
{
    const qsizetype header = kMagic.size() + crypto_secretbox_NONCEBYTES;
    if (cipher.size() < header + qsizetype(crypto_secretbox_MACBYTES) || !cipher.startsWith(kMagic))
        return QByteArray();
    const QByteArray key = paperKey();
    if (key.isEmpty())
        return QByteArray();
    const auto* nonce = reinterpret_cast<const unsigned char*>(cipher.constData() + kMagic.size());
    const qsizetype boxSize = cipher.size() - header;
    QByteArray plain(boxSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   reinterpret_cast<const unsigned char*>(cipher.constData() + header), boxSize,
                                   nonce, reinterpret_cast<const unsigned char*>(key.constData()))
        != 0)
        return QByteArray();
    return plain;
}

QDomDocument FileHelper::cryptReadXml(const QString& path)
{
    const QByteArray plain = decrypt(readFile(path));
    QDomDocument doc;
    if (plain.isEmpty() || !doc.setContent(plain))
        return QDomDocument();
    return doc;
}

bool FileHelper::cryptWriteXml(const QDomDocument& doc, const QString& path)
{
    // A document without a root would replace a paper by nothing.
    if (doc.documentElement().isNull())
        return false;
    const QByteArray cipher = encrypt(doc.toByteArray(-1));
    return !cipher.isEmpty() && writeFile(path, cipher) == "1";
}

bool FileHelper::isWellFormedDocument(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    bool root = false;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement)
            root = true;
    }
    return root && !reader.hasError();
}

bool FileHelper::cryptWriteXmlText(const QByteArray& xml, const QString& path)
{
    if (!isWellFormedDocument(xml))
        return false;
    const QByteArray cipher = encrypt(xml);
    return !cipher.isEmpty() && writeFile(path, cipher) == "1";
}
