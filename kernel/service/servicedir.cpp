/*
 * Maps the paths a client names into the served directory and classifies resolved paths. map
 * cleans the client path and checks it lexically against the directory. It then follows every
 * symbolic link with resolveLinks, which walks the path one name at a time with lstat and recurses
 * into each link's target under one shared hop count. The result is checked again against the
 * directory, resolved the same way. isDatabase, isDatabaseFile and isKeyFile also compare against
 * resolved names, and every temporary name carries one prefix that map refuses.
 */
#include "servicedir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As the kernel's own limit on links followed in one lookup.
constexpr int kMaxLinkHops = 40;
// Prefix of every name temporaryPathFor makes. map refuses such names, so a client cannot read or
// overwrite a file that is still being written.
const QString kTemporaryPrefix = QStringLiteral(".zevano-tmp-");

// The added separator keeps siblings out: with base /srv/a, /srv/a/x is inside but /srv/ab is not.
// A base of / contains every absolute path.
bool isInside(const QString& path, const QString& base)
{
    return path == base || path.startsWith(base == QLatin1String("/") ? base : base + QLatin1Char('/'));
}

QString joined(const QString& dir, const QString& name)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// Null for a link that cannot be read.
QString linkTarget(const QByteArray& link)
{
    // readlink does not end the text with a NUL and cuts it at the buffer's size. A result that
    // fills the buffer may therefore be cut, so it counts as unreadable, as do an error (-1) and
    // an empty target.
    char buffer[PATH_MAX];
    const ssize_t size = ::readlink(link.constData(), buffer, sizeof buffer);
    if (size <= 0 || size == ssize_t(sizeof buffer))
        return QString();
    return QFile::decodeName(QByteArray(buffer, size));
}

// path is absolute and clean. Null on a loop or an unreadable link.
QString resolveLinks(const QString& path, int* hops)
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString done = QStringLiteral("/");
    bool exists = true;
    // done is the resolved prefix so far. Take /srv/x as a link to ../y: for /srv/x/f, done is
    // /srv when x is reached. The target is joined as /srv/../y, cleaned to /y and resolved in
    // turn, and f is then appended to give /y/f.
    for (const QString& part : parts) {
        const QString next = joined(done, part);
        struct stat info;
        const QByteArray native = QFile::encodeName(next);
        if (!exists || ::lstat(native.constData(), &info) != 0) {
            // Below a missing name nothing can be a link (yet).
            exists = false;
            done = next;
            continue;
        }
        if (!S_ISLNK(info.st_mode)) {
            done = next;
            continue;
        }
        // hops is shared with the recursive calls, so a loop running through several links still
        // stops after 40 links in all.
        if (++*hops > kMaxLinkHops)
            return QString();
        const QString target = linkTarget(native);
        if (target.isNull())
            return QString();
        // done holds no links, so ".." steps in a relative target may be taken as written.
        done = resolveLinks(QDir::cleanPath(target.startsWith(QLatin1Char('/')) ? target : joined(done, target)), hops);
        if (done.isNull())
            return QString();
        // A dangling link leaves exists false, so the names after it are appended as written.
        exists = ::lstat(QFile::encodeName(done).constData(), &info) == 0;
    }
    return done;
}

} // namespace

ServiceDir::ServiceDir(const QString& dir)
    : ServiceDir(dir, Limits())
{
}

// An empty dir gives the empty value, for which databasePath, keyPath and map return empty. A
// relative dir is taken from the current directory.
ServiceDir::ServiceDir(const QString& dir, const Limits& limits)
    : m_path(dir.isEmpty() ? QString() : QDir::cleanPath(QDir(dir).absolutePath()))
    , m_limits(limits)
{
}

QString ServiceDir::databasePath() const
{
    return m_path.isEmpty() ? QString() : m_path + QStringLiteral("/data/zevanoexam.db");
}

QString ServiceDir::keyPath() const
{
    return m_path.isEmpty() ? QString() : m_path + QStringLiteral("/data/paper.key");
}

QString ServiceDir::resolve(const QString& absolutePath)
{
    int hops = 0;
    return resolveLinks(QDir::cleanPath(absolutePath), &hops);
}

QString ServiceDir::map(const QString& clientPath) const
{
    // The system's calls end a name at its first NUL, which would name another file.
    if (m_path.isEmpty() || clientPath.contains(QChar(0)))
        return QString();
    QString relative = clientPath;
    relative.replace(QStringLiteral("./"), QStringLiteral("/"));
    // "./attach/a.png" becomes "/attach/a.png" and is appended to the directory. A path such as
    // "/../etc" cleans to somewhere outside the directory and is refused here, before any file
    // system call.
    const QString mapped = QDir::cleanPath(m_path + relative);
    if (!isInside(mapped, m_path))
        return QString();
    // The directory itself is resolved too, so a directory reached through a link is compared with
    // its real location.
    const QString root = resolve(m_path);
    const QString resolved = resolve(mapped);
    if (root.isNull() || resolved.isNull() || !isInside(resolved, root) || isKeyFile(resolved)
        || isTemporaryFile(resolved))
        return QString();
    return resolved;
}

bool ServiceDir::isDataName(const QString& resolvedPath, const QString& prefix) const
{
    const QFileInfo file(resolvedPath);
    // The parent is compared with the resolved data folder, so zevanoexam.db-wal or paper.key.old
    // inside data/ match, while the same names elsewhere do not.
    return !m_path.isEmpty() && file.fileName().startsWith(prefix)
           && file.absolutePath() == resolve(m_path + QStringLiteral("/data"));
}

bool ServiceDir::isDatabase(const QString& resolvedPath) const
{
    return !resolvedPath.isEmpty() && resolvedPath == resolve(databasePath());
}

bool ServiceDir::isDatabaseFile(const QString& resolvedPath) const
{
    return isDataName(resolvedPath, QStringLiteral("zevanoexam.db"));
}

bool ServiceDir::isKeyFile(const QString& resolvedPath) const
{
    return isDataName(resolvedPath, QStringLiteral("paper.key"));
}

QString ServiceDir::temporaryPathFor(const QString& path)
{
    // Made in the folder of path, so the later rename into place stays on one file system.
    // QUuid::Id128 gives 32 hex digits with no braces.
    return QFileInfo(path).absolutePath() + QLatin1Char('/') + kTemporaryPrefix
           + QUuid::createUuid().toString(QUuid::Id128);
}

bool ServiceDir::isTemporaryFile(const QString& path)
{
    // Decided by the file name alone, in any folder.
    return QFileInfo(path).fileName().startsWith(kTemporaryPrefix);
}
