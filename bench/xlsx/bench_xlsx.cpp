// Exports a question bank of Chinese text (default 10,000 rows x 12 columns) with
// KitSet::exportExcel, unzips the workbook with libzip alone, and imports it again with
// KitSet::importExcel. Prints rows per second and the peak resident memory of each
// phase (Linux: the peak is reset before each phase through /proc/self/clear_refs).
//
// usage: bench_xlsx [rows]

#include "kitset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTextStream>

#include <zip.h>

#include <cstdio>
#include <memory>

namespace {

// titles and fields are parallel arrays: index c gives both the header text and the field name of
// column c. The model's header labels and the import's TableHeader are both built from them, so
// they must stay in the same order.
const char* const titles[12] = {"题干", "选项A", "选项B", "选项C", "选项D", "选项E",
                                "选项F", "答案", "分值", "图片", "解析", "题型"};
const char* const fields[12] = {"descript", "option1", "option2", "option3", "option4", "option5",
                                "option6", "quesKey", "score", "filePath", "analytic", "quesType"};

// Distinct texts, as real questions are: a repeated text would be stored once and
// flatter the figures.
QString chineseText(quint32 seed, int length)
{
    static const QString pool = QStringLiteral(
        "学校教育考试题目答案选择判断填空计算分析理解应用数学语文英语物理化学生历史地理政治"
        "下列说法正确错误的是关于根据材料回答问题请从四个选项中选出最符合题意一项");
    // The multiplication spreads neighbouring seeds far apart, and the +1 keeps seed 0 from
    // starting at state 0.
    quint32 state = seed * 2654435761u + 1;
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i) {
        // This is a linear congruential step modulo 2^32, relying on unsigned wrap-around. Only
        // bits 16 and up pick the character, because the low bits of such a generator repeat with
        // short periods.
        state = state * 1664525u + 1013904223u;
        text.append(pool.at((state >> 16) % pool.size()));
    }
    return text;
}

QStandardItemModel* questionBank(int rows)
{
    auto* model = new QStandardItemModel(rows, 12);
    QStringList labels;
    for (const char* title : titles)
        labels.append(QString::fromUtf8(title));
    model->setHorizontalHeaderLabels(labels);
    for (int r = 0; r < rows; ++r) {
        // Each cell gets its own seed: the question stem uses r, options use r*16+1 to r*16+6, and
        // the analysis uses r*16+7. Row 0's stem reads "1. " followed by 60 characters.
        model->setItem(r, 0, new QStandardItem(QStringLiteral("%1. ").arg(r + 1) + chineseText(r, 60)));
        for (int c = 1; c <= 6; ++c)
            model->setItem(r, c, new QStandardItem(chineseText(r * 16 + c, 12)));
        // The answer cycles A, B, C, D with r % 4, and the score runs from 1 to 5 with r % 5.
        model->setItem(r, 7, new QStandardItem(QStringLiteral("ABCD").mid(r % 4, 1)));
        model->setItem(r, 8, new QStandardItem(QString::number(1 + r % 5)));
        model->setItem(r, 9, new QStandardItem(QStringLiteral("./attach/%1.png").arg(r)));
        model->setItem(r, 10, new QStandardItem(chineseText(r * 16 + 7, 40)));
        model->setItem(r, 11, new QStandardItem(QStringLiteral("单选题")));
    }
    return model;
}

// A "Vm...:" figure of /proc/self/status in MiB.
double statusMiB(const QByteArray& key)
{
    // Values in /proc/self/status are in kB. A line such as "VmHWM:   204800 kB" yields 200.0. The
    // function returns -1 when the file cannot be opened (off Linux) or the key is absent.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong() / 1024.0;
    return -1;
}

// Sets the resident high-water mark to the current size; returns that size.
double resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return statusMiB("VmRSS:");
}

// start is the resident size just after resetPeak. The peak is read twice: once to print it and
// once to show its growth over start.
QString memory(double start)
{
    return QStringLiteral("peak RSS %1 MiB (+%2 over the %3 MiB at start)")
        .arg(statusMiB("VmHWM:"), 0, 'f', 1)
        .arg(statusMiB("VmHWM:") - start, 0, 'f', 1)
        .arg(start, 0, 'f', 1);
}

// Inflates every entry and discards the bytes: the floor any reader pays.
qint64 unzipAll(const QString& file)
{
    // Returns -1 only when the archive cannot be opened. Entries that fail to open are skipped,
    // and a read error (n < 0) just ends that entry's loop, so the total can fall short without
    // notice.
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return -1;
    qint64 total = 0;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!entry)
            continue;
        zip_int64_t n;
        while ((n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
            total += n;
        zip_fclose(entry);
    }
    // The archive was opened read-only, so discarding closes it without writing anything back.
    zip_discard(archive);
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument parses to 0 and so gets the usage message.
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    if (rows < 2) {
        std::fprintf(stderr, "usage: bench_xlsx [rows >= 2]\n");
        return 2;
    }
    QTextStream out(stdout);
    // The temporary directory and the workbook inside it are removed when dir goes out of scope at
    // exit.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bank.xlsx"));

    const std::unique_ptr<QStandardItemModel> bank(questionBank(rows));
    out << "rows " << rows << " x 12 columns of Chinese text\n";

    // The peak is reset right before each timed phase, so each printed peak belongs to that phase
    // alone rather than to the model built above.
    double start = resetPeak();
    QElapsedTimer timer;
    timer.start();
    if (!KitSet::exportExcel(file, QStringLiteral("题目"), bank.get())) {
        out << "export failed\n";
        return 1;
    }
    // Seconds come from nanoseconds divided by 1e9. For example, 10000 rows in 0.5 s prints 20000
    // rows/s.
    const double exportSeconds = timer.nsecsElapsed() / 1e9;
    out << QStringLiteral("export  %1 s  %2 rows/s  %3  file %4 KiB\n")
               .arg(exportSeconds, 0, 'f', 3)
               .arg(rows / exportSeconds, 0, 'f', 0)
               .arg(memory(start))
               .arg(QFile(file).size() / 1024);

    start = resetPeak();
    timer.restart();
    const qint64 unpacked = unzipAll(file);
    const double unzipSeconds = timer.nsecsElapsed() / 1e9;
    out << QStringLiteral("unzip   %1 s  %2 rows/s  %3  unpacked %4 KiB\n")
               .arg(unzipSeconds, 0, 'f', 3)
               .arg(rows / unzipSeconds, 0, 'f', 0)
               .arg(memory(start))
               .arg(unpacked / 1024);

    // Maps each header text in the sheet to the field name the import gives that column.
    TableHeader header;
    for (int c = 0; c < 12; ++c)
        header.AddColumn(QString::fromUtf8(titles[c]), QString::fromUtf8(fields[c]));
    start = resetPeak();
    timer.restart();
    // Sheet index 0 is the one sheet the export wrote.
    const std::unique_ptr<QStandardItemModel> imported(KitSet::importExcel(file, 0, header));
    const double importSeconds = timer.nsecsElapsed() / 1e9;
    out << QStringLiteral("import  %1 s  %2 rows/s  %3  rows read %4\n")
               .arg(importSeconds, 0, 'f', 3)
               .arg(rows / importSeconds, 0, 'f', 0)
               .arg(memory(start))
               .arg(imported->rowCount());
    // The exit status is 0 only when the import read back exactly as many rows as were exported.
    return imported->rowCount() == rows ? 0 : 1;
}
