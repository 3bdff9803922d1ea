#pragma once

#include <QString>

// ./ip.ini in the working directory: the service's address as its first line, UTF-8.
class ServerAddressFile
{
public:
    static QString fileName();
    // The first line as written, line end included when somebody put one there;
    // fallback when the file is missing or unreadable.
    static QString read(const QString& fallback);
    // Replaces the whole file with address, no line end. A failed write is ignored:
    // the caller tries the address anyway.
    static void write(const QString& address);
};

