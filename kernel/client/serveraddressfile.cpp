/*
 * Keeps the service address in ./ip.ini, relative to the working directory. read returns the first
 * line, newline included, or the fallback. write truncates the file and only logs a failure.
 * tryAddress stores the address first and sets g_serverip only when a throwaway TcpClient
 * connects.
 */
#include "serveraddressfile.h"

#include "globaldata.h"
#include "kernellog.h"
#include "tcpclient.h"

#include <QFile>

QString ServerAddressFile::fileName()
{
    return QStringLiteral("./ip.ini");
}

QString ServerAddressFile::read(const QString& fallback)
{
    QFile file(fileName());
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fallback;
    return QString::fromUtf8(file.readLine());
}

void ServerAddressFile::write(const QString& address)
{
    QFile file(fileName());
    const QByteArray bytes = address.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qCWarning(lcClient).noquote() << "cannot store the service address in" << fileName() << file.errorString();
}

bool ServerAddressFile::tryAddress(const QString& address)
{
    write(address);
    TcpClient probe;
    if (!probe.connectServer(address))
        return false;
    GlobalData::g_serverip = address;
    return true;
}
