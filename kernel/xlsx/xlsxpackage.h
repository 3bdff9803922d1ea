#pragma once

#include <QList>
#include <QIODevice>
#include <QString>

#include <memory>

struct zip;
struct zip_file;

// One unpacked part, read as a stream. Once reading fails (a damaged entry, or more
// than the cap unpacked, whatever size the archive claims) it reports end of data and
// failed() tells the truncation apart from a short document.
class XlsxPartDevice : public QIODevice
{
public:
    XlsxPartDevice(zip_file* file, qint64 cap);
    ~XlsxPartDevice() override;

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_failed || m_finished; }
    bool failed() const { return m_failed; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void fail(const QString& why);

    zip_file* m_file;
    qint64 m_cap;
    qint64 m_unpacked = 0;
    bool m_finished = false;
    bool m_failed = false;
};

// The zip container of an .xlsx workbook: finds parts through their relationships and
// streams them one at a time, so that no part is ever held whole in memory. Parts that
// unpack to more than maxPartSize bytes are refused, which keeps a hostile or broken
// file (a zip bomb, a runaway shared-strings table) from exhausting memory.
// Internal to the kernel: the rest of the programs use XlsxWorkbook.
class XlsxPackage
{
public:
    static constexpr qint64 maxPartSize = 128ll * 1024 * 1024;

    XlsxPackage();
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    bool open(const QString& fileName);
    QString errorString() const;

    // The part as a stream, capped at maxPartSize; null (with errorString set) when missing.
    std::unique_ptr<XlsxPartDevice> openPart(const QString& partName);

    struct Relationship
    {
        QString id;
        QString type;    // full type URI; compare its end ("/worksheet"), as the
                         // transitional and the strict namespaces differ in front
        QString target;  // part name inside the package
    };
    // The internal relationships of partName ("" for the package's own), targets
    // resolved against the part's folder. Empty when the part has none.
    QList<Relationship> relationships(const QString& partName);

private:
    bool contains(const QString& partName) const;

    zip* m_archive = nullptr;
    QString m_error;
};
