/*
 * Keeps the console's service address in ./ip.ini, falling back to this machine's own address when
 * the file is missing or cannot be opened.
 */
#include "serveraddress.h"

#include "kitset.h"

#include <QDebug>
#include <QFile>

namespace {
const QString kFileName = QStringLiteral("./ip.ini");
}

QString ServerAddress::load()
{
    QFile file(kFileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return KitSet::getLocalIp();
    // readLine keeps a line end if the file holds one, while store writes none.
    return QString::fromUtf8(file.readLine());
}

void ServerAddress::store(const QString& address)
{
    QFile file(kFileName);
    const QByteArray bytes = address.toUtf8();
    // Truncate empties any earlier address first; a short write is reported like a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qWarning().noquote() << "cannot store the service address in" << kFileName << file.errorString();
}
