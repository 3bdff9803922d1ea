#pragma once

#include "kernel_global.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>

// The service's file store. Paths given to the instance methods are already mapped
// to absolute paths below the service directory (mapPath); the client's own paths
// never reach the file system unchecked.
class KERNEL_EXPORT FileHelper
{
public:
    // Maps a client path ("./attach/a.png") to an absolute path below serviceDir:
    // every "./" becomes "/" and the result is appended to serviceDir. Returns an empty
    // string when the result lies outside serviceDir (".." steps, a missing separator,
    // symbolic links that lead out) or names the paper key.
    static QString mapPath(const QString& serviceDir, const QString& clientPath);
    // True for the live database file and its journal files, which clients may
    // copy (backup, restore) but never write or delete directly.
    static bool isDatabaseFile(const QString& mappedPath);

    // Atomically puts the file from in place of to (an existing to is replaced whole).
    static bool replaceFile(const QString& from, const QString& to);

    // "1" when the whole content was stored (atomically: never half a file), else "0".
    QByteArray writeFile(const QString& path, const QByteArray& data);
    // The content, empty when there is no such file.
    QByteArray readFile(const QString& path);
    // "1" when the file was removed, "0" otherwise (also for folders).
    QByteArray deleteFile(const QString& path);
    // JSON array of {"fileName","size"} for the files of a folder, by name.
    QByteArray getFileList(const QString& dir);
    // "1" when dst now holds a copy of src (dst is replaced), else "0".
    QByteArray copyFile(const QString& src, const QString& dst);

    // Enciphered XML documents (papers). Reading a missing, plain, truncated or
    // tampered file gives the null document.
    QDomDocument cryptReadXml(const QString& path);
    bool cryptWriteXml(const QDomDocument& doc, const QString& path);
    // Stores XML text enciphered as it stands, after checking that it is one
    // well-formed document with a root element; false (nothing written) otherwise.
    bool cryptWriteXmlText(const QByteArray& xml, const QString& path);
    static bool isWellFormedDocument(const QByteArray& xml);

    // Authenticated encryption with the service's paper key (created on first use as
    // <serviceDir>/data/paper.key, mode 0600). Empty results on failure.
    static QByteArray encrypt(const QByteArray& plain);
    static QByteArray decrypt(const QByteArray& cipher);
};
