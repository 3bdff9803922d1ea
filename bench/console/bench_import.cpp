// Storing a large question import: QuestionImport sends the rows in chunks, each one
// transaction under ids it chose, so that 取消 can take back exactly its rows. Beside it
// the bare cost of the same rows as one batch insert (one request, no ids, no way back),
// and the cost of taking a whole import back.
//
//   bench_import [--rows N] [--runs N]
//
// Prints one Markdown row per figure: the median over the runs and the rows per second.

#include "bankcatalog.h"
#include "common.h"
#include "datapipe.h"
#include "kitset.h"
#include "questionimport.h"
#include "servicefixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QStandardItemModel>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace Console;

namespace {

int argValue(const QStringList& args, const QString& name, int fallback)
{
    const int at = int(args.indexOf(name));
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

// A sheet as the import dialog gives it: field names as header labels.
void fillSheet(QStandardItemModel* sheet, int rows)
{
    const QStringList fields{"quesType", "descript", "option1", "option2", "option3", "option4", "quesKey", "score"};
    sheet->setHorizontalHeaderLabels(fields);
    for (int i = 1; i <= rows; ++i) {
        QList<QStandardItem*> row;
        for (const QString& text :
             {QStringLiteral("单选题"), QStringLiteral("第%1题：下列哪一项是正确的安全操作？").arg(i),
              QStringLiteral("断电后再检修"), QStringLiteral("带电作业"), QStringLiteral("不戴安全帽"),
              QStringLiteral("独自进入受限空间"), QStringLiteral("A"), QStringLiteral("2")})
            row << new QStandardItem(text);
        sheet->appendRow(row);
    }
}

double medianMs(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.isEmpty() ? 0 : samples.at(samples.size() / 2);
}

void printRow(const char* what, int rows, double ms)
{
    std::printf("| %s | %d | %.0f | %.0f |\n", what, rows, ms, ms > 0 ? rows * 1000.0 / ms : 0.0);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argValue(app.arguments(), QStringLiteral("--rows"), 10000);
    const int runs = argValue(app.arguments(), QStringLiteral("--runs"), 3);
    ServiceFixture service;
    if (!service.start()) {
        std::fprintf(stderr, "the service did not start\n");
        return 1;
    }
    QStandardItemModel sheet;
    fillSheet(&sheet, rows);

    QList<double> checking, chunked, bare, takenBack;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        const QString first = Common::createUuid();
        BankCatalog::createBank(first, QStringLiteral("分块%1").arg(run), BankCatalog::rootId);
        clock.start();
        QuestionImport import(&sheet);
        checking << clock.nsecsElapsed() / 1e6;
        clock.restart();
        if (!import.insertInto(first)) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(import.report()));
            return 1;
        }
        chunked << clock.nsecsElapsed() / 1e6;

        // The same rows, checked the same way, as the single request the import used to send.
        const QString second = Common::createUuid();
        BankCatalog::createBank(second, QStringLiteral("整批%1").arg(run), BankCatalog::rootId);
        QJsonArray same;
        for (const QJsonValue& row : KitSet::itemModeToJson(&sheet)) {
            QJsonObject object = row.toObject();
            object.insert(QStringLiteral("quesType"), QStringLiteral("1"));
            same.append(object);
        }
        clock.restart();
        if (DataPipe::execBatInsert(KitSet::bankTable(second), same) != rows) {
            std::fprintf(stderr, "batch insert failed\n");
            return 1;
        }
        bare << clock.nsecsElapsed() / 1e6;

        // Cancelled just before the last chunk: every chunk sent so far is taken back.
        const QString third = Common::createUuid();
        BankCatalog::createBank(third, QStringLiteral("取消%1").arg(run), BankCatalog::rootId);
        QuestionImport cancelled(&sheet);
        const int lastChunkAt = (rows - 1) / 500 * 500;
        qint64 sentBy = 0;
        clock.restart();
        cancelled.insertInto(third, [&](int done) {
            if (done < lastChunkAt)
                return true;
            sentBy = clock.nsecsElapsed();
            return false;
        });
        takenBack << (clock.nsecsElapsed() - sentBy) / 1e6;
        if (DataPipe::execScalar(QStringLiteral("select count(*) from %1").arg(KitSet::bankTable(third))).toInt()
            != 0) {
            std::fprintf(stderr, "a cancelled import left rows behind\n");
            return 1;
        }
    }
    std::printf("| what | rows | median ms (%d runs) | rows/s |\n|---|---:|---:|---:|\n", runs);
    printRow("checking the sheet's rows (before storing)", rows, medianMs(checking));
    printRow("storing in chunks of 500 under chosen ids", rows, medianMs(chunked));
    printRow("bare: the same rows as one batch insert", rows, medianMs(bare));
    printRow("taking back a cancelled import (rows stored before the cancel)", (rows - 1) / 500 * 500,
             medianMs(takenBack));
    return 0;
}
