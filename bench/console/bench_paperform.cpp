// The terminal's paper form against a large office's data: opening an examinee's
// 100-question paper of an exam with 2,000 enrolled, and saving it; each beside its own
// requests alone (and opening beside the same requests for a new examinee). Run by
// bench_console; on its own: bench_paperform [--runs N] [--only TEXT] [--rows]

#include "attemptrecord.h"
#include "datapipe.h"
#include "examinfoentity.h"
#include "examperiod.h"
#include "exampaperform.h"
#include "officedata.h"
#include "kitset.h"
#include "pagebench.h"
#include "paperpaths.h"
#include "terminalappearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QTranslator>

using namespace Terminal;

namespace {

// The exam card's data for one examinee of the big exam, as the terminal's list gives it.
ExamInfoEntity bigExamFor(int examinee)
{
    ExamInfoEntity info;
    info.examId = OfficeData::bigExamId();
    info.examName = OfficeData::examName(0);
    info.modeId = OfficeData::paperModeId(0);
    info.storeId = OfficeData::bankId(0);
    info.examneeId = OfficeData::examineeId(examinee);
    info.examneeName = OfficeData::examineeName(examinee);
    info.trainMode = QStringLiteral("0");
    info.paperGiveType = QStringLiteral("0");
    info.totalScore = 170;
    info.timeSpan = 60;
    info.retryTimes = 1;
    info.onlineState = QStringLiteral("0");
    info.option = QStringLiteral("1|1|0|0|0|0");
    return info;
}

// Each run is another examinee's first attempt.
QWidget* openPaper(int* examinee)
{
    auto* form = new ExamPaperForm;
    if (!form->setExamPaper(bigExamFor((*examinee)++), -1))
        qFatal("the paper form did not open");
    form->showFullScreen();
    return form;
}

// What opening asks of the service for a new examinee, without the form: the period's
// check, the paper and the attempt's start. The paper's reply is taken as its text: reading
// it into a document is the form's work, not the request's.
void requestsOfANewAttempt(int* examinee)
{
    const ExamInfoEntity info = bigExamFor((*examinee)++);
    ExamPeriod::ofExam(info.examId);
    const QByteArray paper =
        DataPipe::createPaperText(info.modeId, info.storeId, info.examId, info.examName, info.examneeId,
                                  info.examneeName, -1, PaperPaths::workingCopy(info.examId, info.examneeId));
    if (paper.isEmpty()
        || !AttemptRecord(info.examId, info.examneeId).recordStart(QDateTime::currentDateTime(), KitSet::getLocalIp()))
        qFatal("the paper's requests failed");
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir work;
    PageBench::useOffscreenScreen(work);
    QApplication app(argc, argv);
    // The form as the terminal shows it: its font and Qt's texts.
    QTranslator translator;
    TerminalAppearance::apply(translator);
    QDir::setCurrent(work.path());
    const QStringList args = app.arguments();
    PageBench bench(args);
    if (!bench.start())
        return 1;

    int examinee = 0;
    bench.measure(QStringLiteral("terminal: open a 100-question paper"), nullptr,
                  [&examinee](QWidget*) { return openPaper(&examinee); });
    bench.measureLocal(QStringLiteral("terminal: open a 100-question paper (new examinee's requests)"),
                       [] { return nullptr; }, [&examinee](QWidget*) { return openPaper(&examinee); },
                       QStringLiteral("the same requests for a new examinee"),
                       [&examinee] { requestsOfANewAttempt(&examinee); });
    bench.measure(QStringLiteral("terminal: save the paper"), [&examinee] { return openPaper(&examinee); },
                  [](QWidget* form) {
                      PageBench::child<QAbstractButton>(form, "btnSave")->click();
                      return form;
                  });
    bench.print(args.contains(QStringLiteral("--rows")));
    return 0;
}
