#include "filehelper.h"

#include "jsonwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QXmlStreamReader>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const QByteArray kMagic = QByteArrayLiteral("ZEP1");
constexpr int kKeyBytes = crypto_secretbox_KEYBYTES;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Writes a fresh random key readable by the service's user only. Another process that
// created the key first wins; both then read the same file.
bool createKeyFile(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!FileHelper::makeFolders(folder))
        return false;
    unsigned char key[kKeyBytes];
    randombytes_buf(key, sizeof key);
    const QByteArray temp = encoded(ServiceDir::temporaryPathFor(path));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool written = ::write(fd, key, sizeof key) == ssize_t(sizeof key) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    sodium_memzero(key, sizeof key);
    const bool linked = written && ::link(temp.constData(), encoded(path).constData()) == 0;
    ::unlink(temp.constData());
    // Papers are enciphered with the key once it is read: its name must be on the disk first.
    return (linked || QFileInfo::exists(path)) && FileHelper::syncFolder(folder);
}

// The paper key at path, loaded once per path. The service enciphers on several
// threads at once.
QByteArray paperKey(const QString& path)
{
    if (path.isEmpty())
        return QByteArray();
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    static QString loadedFrom;
    static QByteArray key;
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

// Writes a new file's content. A large file goes to the disk a MiB at a time as it is
// written, each MiB there before the next is written: a paper's fsync then waits behind
// at most that much of an upload, not behind all of it.
class ContentWriter
{
public:
    explicit ContentWriter(int fd)
        : m_fd(fd)
    {
    }

    // False on any error, a full disk included.
    bool write(const char* data, qint64 size)
    {
        while (size > 0) {
            const qint64 room = m_writtenBack + WriteBackBytes - m_written;
            const ssize_t written = ::write(m_fd, data, size_t(qMin(size, room)));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= written;
            m_written += written;
            if (m_written - m_writtenBack == WriteBackBytes && !writeBack())
                return false;
        }
        return true;
    }

private:
    static constexpr qint64 WriteBackBytes = 1 << 20;

    // An error here is the file's error: the fsync after it would not report it again.
    bool writeBack()
    {
        if (::sync_file_range(m_fd, m_writtenBack, WriteBackBytes,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER)
            != 0)
            return false;
        m_writtenBack = m_written;
        return true;
    }

    int m_fd;
    qint64 m_written = 0;
    qint64 m_writtenBack = 0;
};

// Makes a new file beside path from what fill writes into it and puts it in place of
// path only when every byte is on the disk: written, synced and closed without an
// error. The file at path stays as it was otherwise. The new file is created, never
// opened through a link, under a name no client path reaches.
bool storeFile(const QString& path, const std::function<bool(ContentWriter&)>& fill)
{
    const QFileInfo target(path);
    if (path.isEmpty() || target.isDir() || !FileHelper::makeFolders(target.absolutePath()))
        return false;
    const QByteArray temp = encoded(ServiceDir::temporaryPathFor(path));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    struct stat old;
    ContentWriter writer(fd);
    bool ok = (::stat(encoded(path).constData(), &old) != 0 || ::fchmod(fd, old.st_mode & 07777) == 0) && fill(writer)
              && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && FileHelper::replaceFile(QFile::decodeName(temp), path))
        return true;
    ::unlink(temp.constData());
    return false;
}

QByteArray replyOf(bool ok)
{
    return ok ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

} // namespace

FileHelper::FileHelper(const ServiceDir& dir)
    : m_dir(dir)
{
}

bool FileHelper::replaceFile(const QString& from, const QString& to)
{
    // POSIX rename replaces an existing file in one step; the new name is on the disk
    // once its folder is.
    if (::rename(encoded(from).constData(), encoded(to).constData()) != 0)
        return false;
    return syncFolder(QFileInfo(to).absolutePath());
}

bool FileHelper::syncFolder(const QString& folder)
{
    // Some file systems refuse to sync a folder; they have nothing to do.
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

bool FileHelper::makeFolders(const QString& folder)
{
    QStringList missing;
    QString at = QFileInfo(folder).absoluteFilePath();
    while (!QFileInfo::exists(at)) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).absolutePath();
        if (parent == at)
            return false;
        at = parent;
    }
    if (!QFileInfo(at).isDir())
        return false;
    for (const QString& path : std::as_const(missing)) {
        if (::mkdir(encoded(path).constData(), 0777) != 0 && !(errno == EEXIST && QFileInfo(path).isDir()))
            return false;
        if (!syncFolder(QFileInfo(path).absolutePath()))
            return false;
    }
    return true;
}

bool FileHelper::leavesReserve(const QString& path, qint64 bytes) const
{
    QFileInfo folder(QFileInfo(path).absolutePath());
    while (!folder.isDir()) {
        if (folder.isRoot())
            return false;
        folder.setFile(folder.absolutePath());
    }
    struct statvfs disk;
    if (::statvfs(encoded(folder.absoluteFilePath()).constData(), &disk) != 0)
        return false;
    const ServiceDir::Limits& limits = m_dir.limits();
    const qint64 total = qint64(disk.f_blocks) * qint64(disk.f_frsize);
    const qint64 available = qint64(disk.f_bavail) * qint64(disk.f_frsize);
    const qint64 reserve = qMax(limits.reserveBytes, total / 100 * limits.reservePercent);
    return available - bytes >= reserve;
}

QByteArray FileHelper::writeFile(const QString& path, const QByteArray& data) const
{
    return replyOf(storeFile(path, [&data](ContentWriter& out) { return out.write(data.constData(), data.size()); }));
}

QByteArray FileHelper::readFile(const QString& path) const
{
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray FileHelper::deleteFile(const QString& path) const
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QByteArrayLiteral("0");
    return replyOf(QFile::remove(path));
}

QByteArray FileHelper::getFileList(const QString& dir) const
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

QByteArray FileHelper::copyFile(const QString& src, const QString& dst) const
{
    if (src.isEmpty() || dst.isEmpty() || !QFileInfo(src).isFile() || QFileInfo(dst).isDir())
        return QByteArrayLiteral("0");
    if (QDir::cleanPath(src) == QDir::cleanPath(dst))
        return QByteArrayLiteral("1");
    const int in = ::open(encoded(src).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return QByteArrayLiteral("0");
    const bool copied = storeFile(dst, [in](ContentWriter& out) {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(in, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return got == 0;
            if (!out.write(buffer, got))
                return false;
        }
    });
    ::close(in);
    return replyOf(copied);
}

QByteArray FileHelper::encrypt(const QByteArray& plain) const
{
    const QByteArray key = paperKey(m_dir.keyPath());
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

QByteArray FileHelper::decrypt(const QByteArray& cipher) const
{
    const qsizetype header = kMagic.size() + crypto_secretbox_NONCEBYTES;
    if (cipher.size() < header + qsizetype(crypto_secretbox_MACBYTES) || !cipher.startsWith(kMagic))
        return QByteArray();
    const QByteArray key = paperKey(m_dir.keyPath());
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

QDomDocument FileHelper::cryptReadXml(const QString& path) const
{
    const QByteArray plain = decrypt(readFile(path));
    QDomDocument doc;
    if (plain.isEmpty() || !doc.setContent(plain))
        return QDomDocument();
    return doc;
}

bool FileHelper::cryptWriteXml(const QDomDocument& doc, const QString& path) const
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

bool FileHelper::cryptWriteXmlText(const QByteArray& xml, const QString& path) const
{
    if (!isWellFormedDocument(xml))
        return false;
    const QByteArray cipher = encrypt(xml);
    return !cipher.isEmpty() && writeFile(path, cipher) == "1";
}
