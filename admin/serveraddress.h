#pragma once

#include <QString>

// The service's address as the console keeps it: the first line of ./ip.ini in the
// working directory, else this machine's own address.
class ServerAddress
{
public:
    // The stored address; the file's first line is taken as it stands (UTF-8).
    static QString load();
    // Writes the whole file anew: the address as UTF-8, no line end. A file that
    // cannot be written only costs the next start this address, so it is just logged.
    static void store(const QString& address);
};
