/*
 * Opens an .xlsx file as a zip archive through libzip and streams its parts. open checks the
 * file's first bytes and then opens the archive. openPart wraps one archive entry in an
 * XlsxPartDevice, which counts the unpacked bytes against a cap. relationships reads a part's
 * .rels part through such a device and turns each internal target into a part name. Each failure
 * leaves its text in m_error for errorString.
 */
#include "xlsxpackage.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>

#include <zip.h>

namespace {

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// A leading slash marks a target absolute; others are relative to the source part's folder.
QString resolveTarget(const QString& sourcePart, const QString& target)
{
    // Targets may be percent-encoded. From xl/workbook.xml, worksheets/sheet1.xml resolves to
    // xl/worksheets/sheet1.xml and /xl/styles.xml to xl/styles.xml. From xl/drawings/d.xml,
    // ../media/a.png becomes xl/media/a.png once cleanPath folds the "..".
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    if (decoded.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(decoded.mid(1));
    const int slash = int(sourcePart.lastIndexOf(QLatin1Char('/')));
    const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
    return QDir::cleanPath(folder + decoded);
}

QString relationshipsPartOf(const QString& partName)
{
    // For xl/workbook.xml this gives xl/_rels/workbook.xml.rels; for a part with no folder, such
    // as workbook.xml, it gives _rels/workbook.xml.rels.
    const int slash = int(partName.lastIndexOf(QLatin1Char('/')));
    return partName.left(slash + 1) + QStringLiteral("_rels/") + partName.mid(slash + 1)
           + QStringLiteral(".rels");
}

}  // namespace

XlsxPartDevice::XlsxPartDevice(zip_file* file, qint64 cap) : m_file(file), m_cap(cap)
{
    // The device is unbuffered, so each read goes straight to zip_fread with the caller's size.
    // The device owns the entry and closes it in the destructor.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

XlsxPartDevice::~XlsxPartDevice() { zip_fclose(m_file); }

qint64 XlsxPartDevice::readData(char* data, qint64 maxSize)
{
    if (m_failed)
        return -1;
    const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
    if (n < 0) {
        fail(QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(m_file))));
        return -1;
    }
    // The cap is checked after the bytes are counted, so a read that crosses it is discarded
    // whole. After that, every later read fails at once through m_failed.
    m_finished = n == 0;
    m_unpacked += n;
    if (m_unpacked > m_cap) {
        fail(QStringLiteral("part unpacks to more than %1 MiB").arg(m_cap >> 20));
        return -1;
    }
    return n;
}

void XlsxPartDevice::fail(const QString& why)
{
    m_failed = true;
    setErrorString(why);
}

XlsxPackage::XlsxPackage() = default;

XlsxPackage::~XlsxPackage()
{
    if (m_archive)
        zip_discard(m_archive);
}

bool XlsxPackage::open(const QString& fileName)
{
    QFile probe(fileName);
    if (!probe.open(QIODevice::ReadOnly)) {
        m_error = probe.errorString();
        return false;
    }
    // Password-protected workbooks (and old .xls files) are OLE compound files, not zips.
    static const QByteArray oleSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");
    // A file shorter than the signature reads fewer bytes and so never matches.
    if (probe.read(oleSignature.size()) == oleSignature) {
        m_error = QStringLiteral("the file is encrypted with a password or in the old .xls format");
        return false;
    }
    probe.close();

    int code = 0;
    m_archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
    if (!m_archive) {
        m_error = zipErrorText(code);
        return false;
    }
    return true;
}

QString XlsxPackage::errorString() const { return m_error; }

// Part names are case-insensitive in the package format, so lookups are too.
bool XlsxPackage::contains(const QString& partName) const
{
    return m_archive && zip_name_locate(m_archive, partName.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

std::unique_ptr<XlsxPartDevice> XlsxPackage::openPart(const QString& partName)
{
    // The lookup ignores letter case, as contains() does; without an open archive the part counts
    // as missing.
    const zip_int64_t index = m_archive ? zip_name_locate(m_archive, partName.toUtf8().constData(), ZIP_FL_NOCASE) : -1;
    if (index < 0) {
        m_error = QStringLiteral("part %1 is missing").arg(partName);
        return nullptr;
    }
    zip_file_t* file = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!file) {
        m_error = QStringLiteral("part %1: %2").arg(partName, QString::fromLocal8Bit(zip_strerror(m_archive)));
        return nullptr;
    }
    return std::make_unique<XlsxPartDevice>(file, maxPartSize);
}

QList<XlsxPackage::Relationship> XlsxPackage::relationships(const QString& partName)
{
    QList<Relationship> list;
    const QString relsPart = relationshipsPartOf(partName);
    if (!contains(relsPart))
        return list;
    std::unique_ptr<XlsxPartDevice> device = openPart(relsPart);
    if (!device)
        return list;
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // External targets (links outside the package) are skipped, so every listed target is a
        // part name.
        if (attributes.value(QLatin1String("TargetMode")) == u"External")
            continue;
        list.append({attributes.value(QLatin1String("Id")).toString(), attributes.value(QLatin1String("Type")).toString(),
                     resolveTarget(partName, attributes.value(QLatin1String("Target")).toString())});
    }
    // When the device failed (a damaged entry or the cap), its reason is reported in place of the
    // reader's; in either case the partial list is dropped.
    if (xml.hasError()) {
        m_error = QStringLiteral("%1: %2").arg(relsPart, device->failed() ? device->errorString() : xml.errorString());
        list.clear();
    }
    return list;
}
