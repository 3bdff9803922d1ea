#pragma once

#include "kernel_global.h"

#include <QString>

// ./ip.ini in the working directory of the console and the terminal: the service's
// address as its first line, UTF-8.
class KERNEL_EXPORT ServerAddressFile
{
public:
    static QString fileName();
    // The first line as written, line end included when somebody put one there;
    // fallback when the file is missing or unreadable.
    static QString read(const QString& fallback);
    // Replaces the whole file with address, no line end. A failed write only costs the
    // next start this address, so it is logged and the caller tries the address anyway.
    static void write(const QString& address);
    // The address dialog's probe: stores address (so the next start offers what was
    // typed last, reachable or not), then tries it; a service that answers there
    // becomes GlobalData::g_serverip.
    static bool tryAddress(const QString& address);
};
