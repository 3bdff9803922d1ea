// Every console page and main action built offscreen from the console's own libraries
// against a real service on loopback holding a large office's data (OfficeData), each
// beside the time of its own requests sent alone over the wire; then the terminal's paper
// form (bench_paperform, a program of its own, as the terminal is).
//
//   bench_console [--runs N] [--only TEXT]
//
// Prints one Markdown row per page or action: the page's median time over N runs
// (3 by default), the median time of its requests alone, their count, and the ratio.

#include "consoleappearance.h"
#include "datapipe.h"
#include "kitset.h"
#include "officedata.h"
#include "pagebench.h"
#include "scriptedprompt.h"

#include "examaddexamnee.h"
#include "examarrange.h"
#include "hallmonitor.h"
#include "papermode.h"
#include "paperview.h"
#include "practisemanage.h"
#include "questionstore.h"
#include "resulthistory.h"
#include "resultlog.h"
#include "resultmanage.h"
#include "resulttotal.h"
#include "tfmhome.h"
#include "tfmimport.h"
#include "tfmperson.h"
#include "tfmstore.h"
#include "tfmsubject.h"
#include "usermanagedlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <cstdio>

using namespace Console;

namespace {

using B = PageBench;

QWidget* pressEntry(QWidget* page, const QString& name)
{
    auto* list = B::child<QListWidget>(page, "listWidget");
    emit list->itemPressed(list->findItems(name, Qt::MatchExactly).value(0));
    return page;
}

QWidget* preview(QWidget* page)
{
    B::child<QAction>(page, "actionPreview")->trigger();
    return B::openedWindow<PaperView>();
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir work;
    PageBench::useOffscreenScreen(work);
    QApplication app(argc, argv);
    // The pages as the console shows them: its locale, font and Qt's texts.
    ConsoleAppearance::apply(app);
    QDir::setCurrent(work.path());  // the import dialog keeps ./setting.ini
    const QStringList args = app.arguments();
    PageBench bench(args);
    if (!bench.start())
        return 1;
    ScriptedPrompt prompt;  // message boxes are acknowledged, questions answered No

    const QString bank = OfficeData::bankId(0);
    // The bank's item holds the same id as its default template: the template is taken by name.
    const QString wholeBank = QStringLiteral("[%1]默认试卷").arg(OfficeData::bankName(0));
    const QString bigExam = OfficeData::bigExamId();
    const auto page = [](auto make) { return [make](QWidget*) { return B::shown(make()); }; };

    bench.measure("home page", nullptr, page([] { return new TFmHome; }));
    bench.measure("operators dialog", nullptr, page([] { return new UserManageDlg; }));

    bench.measure("people page (10,000 in 50 groups)", nullptr, page([] { return new TFmPerson; }));
    bench.measure("people: quick search", [] { return B::shown(new TFmPerson); }, [](QWidget* p) {
        B::searchBox(p)->setText(QStringLiteral("考生123"));
        return p;
    });
    bench.measure("people: sort by name", [] { return B::shown(new TFmPerson); }, [](QWidget* p) {
        emit B::child<QTableView>(p, "tableView")->horizontalHeader()->sectionClicked(1);
        return p;
    });

    bench.measure("bank tree", nullptr, page([] { return new TFmStore; }));
    bench.measure("bank tree: press a bank (details)", [] { return B::shown(new TFmStore); },
                  [](QWidget* p) { return pressEntry(p, OfficeData::bankName(0)); });
    bench.measure("bank tree: press a folder", [] { return B::shown(new TFmStore); },
                  [](QWidget* p) { return pressEntry(p, QStringLiteral("资料夹")); });
    bench.measure("question list (10,000)", nullptr, page([bank] { return new TFmSubject(bank); }));

    bench.measure("templates page", nullptr, page([] { return new PaperMode; }));
    bench.measure("templates: select the whole-bank template", [] { return B::shown(new PaperMode); },
                  [wholeBank](QWidget* p) { return B::select(p, wholeBank); });
    bench.measure("templates: select a 100-question template", [] { return B::shown(new PaperMode); },
                  [](QWidget* p) { return B::select(p, OfficeData::paperModeId(0)); });
    bench.measure("preview of the whole-bank template (10,000 questions)",
                  [wholeBank] { return B::select(B::shown(new PaperMode), wholeBank); }, preview);
    bench.measure("preview of a 100-question template",
                  [] { return B::select(B::shown(new PaperMode), OfficeData::paperModeId(0)); }, preview);

    bench.measure("exams page (200 exams)", nullptr, page([] { return new ExamArrange; }));
    bench.measure("exams: select the exam with 2,000 enrolled", [] { return B::shown(new ExamArrange); },
                  [bigExam](QWidget* p) { return B::select(p, bigExam); });
    bench.measure("exams: quick search in 2,000", [bigExam] { return B::select(B::shown(new ExamArrange), bigExam); },
                  [](QWidget* p) {
                      B::searchBox(p)->setText(QStringLiteral("考生12"));
                      return p;
                  });
    // The big exam under way: everybody in it, saved a moment ago with some questions answered.
    DataPipe::execCommand(QStringLiteral("update exam_examnee set onlineState='1',usedTime=600,"
                                         "loginTime=datetime('now','localtime','-10 minutes'),"
                                         "lastSaveTime=datetime('now','localtime','-20 seconds'),"
                                         "answeredCount=abs(random()) % 80 where examId=?"),
                          {bigExam});
    bench.measure(
        "hall monitor: a refresh of 2,000 in the exam",
        [bigExam] { return B::shown(new HallMonitor(bigExam, QStringLiteral("大考"))); },
        [](QWidget* p) {
            static_cast<HallMonitor*>(p)->refresh();
            return p;
        });
    bench.measure("add examinees dialog (10,000)", nullptr, page([bigExam] { return new ExamAddExamnee(bigExam); }));

    bench.measure("practice page", nullptr, page([] { return new PractiseManage; }));
    bench.measure("practice: select a bank (2,000 added, 10,000 runs)", [] { return B::shown(new PractiseManage); },
                  [bank](QWidget* p) { return B::select(p, bank); });

    bench.measure("results page", nullptr, page([] { return new ResultManage; }));
    bench.measure("results: select an exam (10,000 rows, best of each)", [] { return B::shown(new ResultManage); },
                  [bigExam](QWidget* p) { return B::select(p, bigExam); });
    bench.measure("results: raw data (10,000 rows)",
                  [bigExam] { return B::select(B::shown(new ResultManage), bigExam); }, [](QWidget* p) {
                      B::child<QCheckBox>(p, "chkRawData")->setChecked(true);
                      return p;
                  });
    bench.measure("answer log page", nullptr, page([] { return new ResultLog; }));
    bench.measure("answer log: select an examinee", [] { return B::shown(new ResultLog); },
                  [](QWidget* p) { return B::select(p, OfficeData::examineeId(7)); });
    bench.measure("statistics page", nullptr, page([] { return new ResultTotal; }));
    bench.measure("archive page (100 exams)", nullptr, page([] { return new ResultHistory; }));
    bench.measure("archive: select an exam (500 results)", [] { return B::shown(new ResultHistory); },
                  [](QWidget* p) { return B::select(p, OfficeData::archivedExamId(3)); });

    // A workbook of 5,000 questions as the console exports them.
    const QString workbook = work.filePath(QStringLiteral("questions.xlsx"));
    {
        QStandardItemModel questions;
        QuestionStore::loadForExport(bank, &questions);
        questions.removeRows(5000, questions.rowCount() - 5000);
        KitSet::exportExcel(workbook, QStringLiteral("题目"), &questions);
    }
    bench.measureLocal(
        "import dialog preview, 5,000 rows",
        [] {
            auto* dialog = new TFmImport;
            dialog->setHeader(QuestionStore::sheetColumns());
            return B::shown(dialog);
        },
        [&prompt, workbook](QWidget* p) {
            prompt.push(QMessageBox::Ok, workbook);
            B::child<QPushButton>(p, "btnOpenFile")->click();
            return p;
        },
        QStringLiteral("bare KitSet::importExcel"),
        [workbook] { delete KitSet::importExcel(workbook, 0, QuestionStore::sheetColumns()); });

    bench.print(false);
    std::fflush(stdout);
    // The terminal's rows, from a service and data set of their own.
    QProcess terminal;
    terminal.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    terminal.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_paperform"),
                   {QStringLiteral("--runs"), QString::number(bench.runs()), QStringLiteral("--only"), bench.only(),
                    QStringLiteral("--rows")});
    if (!terminal.waitForFinished(-1) || terminal.exitCode() != 0) {
        std::fprintf(stderr, "bench_paperform did not run\n");
        return 1;
    }
    std::fputs(terminal.readAllStandardOutput().constData(), stdout);
    return 0;
}
