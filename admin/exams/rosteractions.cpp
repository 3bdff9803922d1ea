/*
 * Carries out the roster actions. Each one asks or confirms through Prompt, calls ExamRoster for
 * the exam and reports a negative result from the service as a failed action through ServiceAlert.
 */
#include "rosteractions.h"

#include "datapipe.h"
#include "examroster.h"
#include "prompt.h"
#include "servicealert.h"
#include "stepprogress.h"

namespace Console {

namespace RosterActions {

bool handIn(QWidget* parent, const QString& examId, const QStringList& inExam)
{
    if (Prompt::question(parent, QStringLiteral("询问"),
                         QStringLiteral("只有在考试中的考生才可以代交卷，必须保证考生的试卷已经保存，否则将没有成绩。\n\r"
                                        "确定要替选择的考生代交卷吗？"))
        == QMessageBox::No)
        return false;
    // A hall's examinees one after another; each is handed in whole or left sitting, so a
    // stop between two leaves nothing half-done.
    StepProgress progress(parent, QStringLiteral("正在代交卷……"), int(inExam.size()));
    // progress.check() lets the progress dialog stop the run between examinees. A negative result
    // means the service failed. Otherwise it is the number handed in, which is fewer than inExam
    // after a cancel.
    const int handedIn = ExamRoster(examId).handInOnBehalf(inExam, progress.check());
    if (handedIn < 0)
        ServiceAlert::actionFailed(parent, QStringLiteral("代交卷失败，请重试。"));
    else if (progress.wasCancelled())
        Prompt::information(parent, QStringLiteral("提示"),
                            QStringLiteral("代交卷已停止：共完成 %1 个考生代交卷，其余考生仍在考试中。").arg(handedIn));
    else
        Prompt::information(parent, QStringLiteral("提示"), QStringLiteral("共完成 %1 个考生代交卷。").arg(handedIn));
    // True whenever the office confirmed, failed or not, because examinees may have been handed in
    // before a failure or a stop.
    return true;
}

bool retake(QWidget* parent, const QString& examId, const QStringList& examineeIds)
{
    const int changed = ExamRoster(examId).retake(examineeIds);
    if (changed < 0)
        ServiceAlert::actionFailed(parent, QStringLiteral("重考设置失败，请重试。"));
    // Zero changed is neither a failure nor a change, so the function returns false without a
    // message.
    return changed > 0;
}

bool extraTime(QWidget* parent, const QString& examId, const QStringList& examineeIds)
{
    bool ok = false;
    // Default 10 minutes, range 0 to 600, step 5. ok stays false when the dialog is cancelled, and
    // then nothing is recorded.
    const int minutes = Prompt::getInt(parent, QStringLiteral("考试加时"),
                                       QStringLiteral("为选中考生增加的考试时间（分钟，0 为不加时）："), 10, 0, 600, 5, &ok);
    if (!ok)
        return false;
    if (ExamRoster(examId).setExtraTime(examineeIds, minutes) < 0) {
        ServiceAlert::actionFailed(parent, QStringLiteral("加时失败，请重试。"));
        return false;
    }
    return true;
}

} // namespace RosterActions

} // namespace Console
