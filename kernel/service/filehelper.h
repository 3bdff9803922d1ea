#pragma once

#include "kernel_global.h"
#include "servicedir.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>

// The service's file store. Paths given to the methods are absolute, already mapped
// and resolved (ServiceDir::map) by the service: the client's own paths never reach the
// file system unchecked. Without a service directory it serves plain local files (no
// paper key, no reserve).
class KERNEL_EXPORT FileHelper
{
public:
    FileHelper() = default;
    explicit FileHelper(const ServiceDir& dir);

    // Puts the file from in place of to in one step (an existing to is replaced whole)
    // and waits until the change is on the disk.
    static bool replaceFile(const QString& from, const QString& to);
    // Syncs the names in folder (files made, renamed or removed in it) to the disk.
    static bool syncFolder(const QString& folder);
    // Makes folder and the folders above it that are missing, each new folder's name
    // synced into its parent: a file acknowledged in a new folder is found after a power
    // cut, also on file systems that do not journal the folder with the file's own sync.
    static bool makeFolders(const QString& folder);

    // True when bytes more on path's disk leave the upload reserve of the directory's
    // limits free.
    bool leavesReserve(const QString& path, qint64 bytes) const;

    // "1" once the whole content is on the disk in place of the old file (written,
    // synced and renamed without an error), else "0" with the old file kept.
    QByteArray writeFile(const QString& path, const QByteArray& data) const;
    // The content, empty when there is no such file.
    QByteArray readFile(const QString& path) const;
    // "1" when the file was removed, "0" otherwise (also for folders).
    QByteArray deleteFile(const QString& path) const;
    // JSON array of {"fileName","size"} for the files of a folder, by name; files in
    // the making are left out.
    QByteArray getFileList(const QString& dir) const;
    // "1" when dst now holds a copy of src on the disk (dst is replaced as by writeFile),
    // else "0".
    QByteArray copyFile(const QString& src, const QString& dst) const;

    // Enciphered XML documents (papers). Reading a missing, plain, truncated or
    // tampered file gives the null document.
    QDomDocument cryptReadXml(const QString& path) const;
    bool cryptWriteXml(const QDomDocument& doc, const QString& path) const;
    // Stores XML text enciphered as it stands, after checking that it is one
    // well-formed document with a root element; false (nothing written) otherwise.
    bool cryptWriteXmlText(const QByteArray& xml, const QString& path) const;
    static bool isWellFormedDocument(const QByteArray& xml);

    // Authenticated encryption with the directory's paper key (created on first use as
    // data/paper.key, mode 0600). Empty results on failure.
    QByteArray encrypt(const QByteArray& plain) const;
    QByteArray decrypt(const QByteArray& cipher) const;

private:
    ServiceDir m_dir;
};
