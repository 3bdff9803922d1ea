/*
 * Times pages and actions and compares each with the requests it sends to the service. start
 * launches the service, fills its database with OfficeData on the server thread, then creates the
 * RequestRecorder on the service's port. measure records one warm-up run's requests, then
 * alternates timed runs of the page with timed replays of those requests. measureLocal instead
 * pairs each run with a function the caller gives. Both pass their medians to add, and print
 * writes the collected rows as a table. useOffscreenScreen must run before QApplication is
 * constructed.
 */
#include "pagebench.h"

#include "datapump.h"
#include "globaldata.h"
#include "officedata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTextStream>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>

namespace {

// Sorts a copy, so the caller's order is kept. For an even count it returns the upper middle
// value, so 1, 2, 3, 4 gives 3; no values give 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Lets the page lay itself out and paint, as it would before anyone sees it.
void settle()
{
    // Three rounds, so events posted while earlier ones are handled are also delivered before the
    // clock is read.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void dispose(QWidget* widget)
{
    delete widget;
    // Destroys objects the page scheduled with deleteLater now, so their teardown is not counted
    // in the next run. Deleting a null page does nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
}

} // namespace

void PageBench::useOffscreenScreen(const QTemporaryDir& work)
{
    // The offscreen platform says so for every window shown.
    static const QtMessageHandler standard = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.startsWith(QLatin1String("This plugin does not support")))
            standard(type, context, message);
    });
    // A platform chosen in the environment is left as it is, and only the message filter applies.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    QFile screens(work.filePath(QStringLiteral("screens.json")));
    if (!screens.open(QIODevice::WriteOnly))
        return;
    // Describes one virtual screen of Screen's size at 96 dpi and device ratio 1, so pages lay out
    // at a fixed size.
    screens.write(QStringLiteral(R"({"screens": [{"name": "office", "x": 0, "y": 0, "width": %1, "height": %2,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                      .arg(Screen.width())
                      .arg(Screen.height())
                      .toUtf8());
    screens.close();
    // Qt reads these variables when QApplication is constructed, which is why this function must
    // run first.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    qputenv("QT_LOGGING_RULES", "default.debug=false");
}

PageBench::PageBench(const QStringList& args)
{
    const int runsAt = args.indexOf(QStringLiteral("--runs"));
    // Index 0 is the program name, so only a later --runs counts. A missing or non-numeric value
    // reads as 0 and becomes 1 run.
    if (runsAt > 0)
        m_runs = qMax(1, args.value(runsAt + 1).toInt());
    const int onlyAt = args.indexOf(QStringLiteral("--only"));
    // A missing value gives an empty text, and every name contains it, so all measurements run.
    if (onlyAt > 0)
        m_only = args.value(onlyAt + 1);
}

bool PageBench::start()
{
    if (!m_service.start()) {
        std::fprintf(stderr, "the service did not start\n");
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    bool written = false;
    QString error;
    m_service.onServerThread([&] { written = OfficeData::write(DataPump::database(), &error); });
    if (!written) {
        std::fprintf(stderr, "generating the data set failed: %s\n", qPrintable(error));
        return false;
    }
    std::fprintf(stderr, "data set generated in %.1f s\n", clock.elapsed() / 1000.0);
    // admin is the first sys_user row that OfficeData writes.
    GlobalData::g_userId = QStringLiteral("admin");
    m_recorder = std::make_unique<RequestRecorder>(m_service.port());
    return true;
}

void PageBench::measure(const QString& name, const std::function<QWidget*()>& prepare,
                        const std::function<QWidget*(QWidget*)>& act)
{
    if (!name.contains(m_only))
        return;
    QList<QByteArray> requests;
    const auto once = [&](bool record) {
        // prepare is optional here; without it, act receives null.
        QWidget* page = prepare ? prepare() : nullptr;
        settle();
        if (record)
            m_recorder->startRecording();
        QElapsedTimer clock;
        clock.start();
        QWidget* opened = act(page);
        settle();
        const double ms = clock.nsecsElapsed() / 1e6;
        if (record)
            requests = m_recorder->stopRecording();
        // A page that act returned in place of the prepared one is disposed separately. If act
        // returns the prepared page, it is disposed only once.
        if (opened != page)
            dispose(opened);
        dispose(page);
        return ms;
    };
    // Warm-up run: its time is discarded, and it only captures the requests replayed below.
    once(true);
    // Each run beside its requests' run: both see the machine as it is at that moment.
    QList<double> times;
    QList<double> alone;
    for (int run = 0; run < m_runs; ++run) {
        times.append(once(false));
        alone.append(RequestRecorder::replay(requests));
    }
    // count is the number of requests recorded in the warm-up run.
    add({name, median(times), median(alone), int(requests.size()), QString()});
}

void PageBench::measureLocal(const QString& name, const std::function<QWidget*()>& prepare,
                             const std::function<QWidget*(QWidget*)>& act, const QString& reference,
                             const std::function<void()>& bare)
{
    if (!name.contains(m_only))
        return;
    QList<double> times;
    QList<double> alone;
    // Runs m_runs + 1 times, and run 0 is the warm-up that gets dropped. prepare is called without
    // a check here, so it must be given.
    for (int run = 0; run <= m_runs; ++run) {
        QWidget* page = prepare();
        settle();
        QElapsedTimer clock;
        clock.start();
        QWidget* opened = act(page);
        settle();
        const double ms = clock.nsecsElapsed() / 1e6;
        if (opened != page)
            dispose(opened);
        dispose(page);
        if (run == 0)  // warms up
            continue;
        times.append(ms);
        // bare is timed only after the page is disposed, so the two timings do not overlap.
        clock.restart();
        bare();
        alone.append(clock.nsecsElapsed() / 1e6);
    }
    // A row with count 0 and a reference text was compared against bare, not against recorded
    // requests.
    add({name, median(times), median(alone), 0, reference});
}

void PageBench::add(const Row& row)
{
    m_rows.append(row);
    std::fprintf(stderr, "%-58s %9.1f ms %9.1f ms %5d\n", qPrintable(row.page), row.time, row.requests, row.count);
}

void PageBench::print(bool rowsOnly) const
{
    QTextStream out(stdout);
    if (!rowsOnly)
        out << "| page or action | page | its requests alone | requests | ratio |\n|---|---:|---:|---:|---:|\n";
    for (const Row& row : m_rows) {
        const QString alone = QString::number(row.requests, 'f', 1) + QStringLiteral(" ms")
                              + (row.reference.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(row.reference));
        // The ratio is the page time over the alone time, so 120 ms against 40 ms prints 3.0×.
        // Rows with neither requests nor a reference print a dash.
        out << "| " << row.page << " | " << QString::number(row.time, 'f', 1) << " ms | " << alone << " | "
            << row.count << " | "
            << (row.count > 0 || !row.reference.isEmpty() ? QString::number(row.time / row.requests, 'f', 1) + QStringLiteral("×")
                                 : QStringLiteral("–"))
            << " |\n";
    }
}

QWidget* PageBench::shown(QWidget* page)
{
    page->resize(Screen);
    page->show();
    return page;
}

QObject* PageBench::child(QWidget* page, const char* className, const char* name)
{
    // Searches all descendants with that object name and returns the first whose class inherits
    // className. If none matches, qFatal aborts the program.
    for (QObject* found : page->findChildren<QObject*>(QString::fromLatin1(name))) {
        if (found->inherits(className))
            return found;
    }
    qFatal("%s has no %s %s", page->metaObject()->className(), className, name);
    return nullptr;
}

QLineEdit* PageBench::searchBox(QWidget* page)
{
    // Prefers a txtSearch line edit; otherwise a lineEdit child must exist.
    if (auto* box = page->findChild<QLineEdit*>(QStringLiteral("txtSearch")))
        return box;
    return child<QLineEdit>(page, "lineEdit");
}

QWidget* PageBench::select(QWidget* page, const QString& id)
{
    auto* tree = child<QTreeWidget>(page, "treeWidget");
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // The iterator also visits nested items. An item matches by its UserRole data or its first
        // column's text, and the first match becomes the current item.
        if ((*it)->data(0, Qt::UserRole).toString() == id || (*it)->text(0) == id) {
            tree->setCurrentItem(*it);
            return page;
        }
    }
    qFatal("no tree item %s", qPrintable(id));
    return page;
}
