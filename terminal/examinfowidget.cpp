/*
 * Shows one exam row as a card and decides whether its start button is enabled. bindExamInfo
 * parses the row, starts an elapsed timer and calls showPeriod. showPeriod estimates the service's
 * current time as listedAt plus the elapsed time, judges the validity period with ExamPeriod, and
 * arms a single-shot timer for the next boundary. When that timer fires, the period is judged
 * again, and periodChanged is emitted only if canSit flipped. The button opens an ExamPaperForm
 * that issues the paper, or shows why it could not.
 */
#include "examinfowidget.h"
#include "ui_examinfowidget.h"

#include "exampaperform.h"
#include "examperiod.h"
#include "mainwindow.h"
#include "prompt.h"
#include "servicetrouble.h"

#include <QDateTime>

namespace Terminal {

namespace {
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// Longer waits are re-armed when they end.
constexpr qint64 kLongestWaitMs = 24 * 3600 * 1000;
}

ExamInfoWidget::ExamInfoWidget(const QString& examneeId, const QString& examneeName, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::ExamInfoWidget)
    , m_examneeId(examneeId)
    , m_examneeName(examneeName)
    , m_mainWindow(qobject_cast<MainWindow*>(parent))
{
    ui->setupUi(this);
    // The form's background colour applies to this widget itself only with a styled background.
    setAttribute(Qt::WA_StyledBackground);
    ui->labPeriod->hide();
    m_periodTimer.setSingleShot(true);
    connect(&m_periodTimer, &QTimer::timeout, this, [this] {
        // The old value is kept so that a timeout that changes nothing stays silent.
        const bool could = m_canSit;
        showPeriod();
        if (could != m_canSit)
            emit periodChanged();
    });
}

ExamInfoWidget::~ExamInfoWidget()
{
    delete ui;
}

void ExamInfoWidget::bindExamInfo(const QList<QStandardItem*>& row)
{
    m_info = ExamInfoEntity::fromExamRow(row, m_examneeId, m_examneeName);
    ui->labExamName->setText(m_info.examName);
    const QString extra =
        m_info.extraMinutes > 0 ? QStringLiteral("（另加%1分钟）").arg(m_info.extraMinutes) : QString();
    ui->labTimeSpan->setText(
        QStringLiteral("时量:%1分钟%2  总分:%3")
            .arg(QString::number(m_info.timeSpan), extra, QString::number(m_info.totalScore, 'g', 15)));
    ui->labothInfo->setText(QStringLiteral("有效时间：%1 至 %2  考试机会:%3次  状态:%4")
                                .arg(m_info.startDate, m_info.endDate)
                                .arg(m_info.retryTimes)
                                .arg(getStatusName(m_info.onlineState)));
    // Only the button's text changes here; whether it is enabled is decided in showPeriod.
    if (m_info.isRunning())
        ui->btnOk->setText(QStringLiteral("继续考试"));
    // This is started before showPeriod, so serviceNow has its base from the first call on.
    m_sinceListed.start();
    showPeriod();
}

QString ExamInfoWidget::serviceNow() const
{
    const QDateTime listed = QDateTime::fromString(m_info.listedAt, kDateTimeFormat);
    // For example, 90 s elapsed since listing adds 90 s to listedAt. A listedAt not in
    // kDateTimeFormat gives empty text, and then no timer is armed.
    return listed.isValid() ? listed.addMSecs(m_sinceListed.elapsed()).toString(kDateTimeFormat) : QString();
}

void ExamInfoWidget::showPeriod()
{
    // A running attempt is continued whatever the period; the start of a new one checks
    // the service's clock again, which has the last word.
    const QString now = serviceNow();
    const ExamPeriod::Verdict verdict = m_info.isRunning() ? ExamPeriod::Verdict::Open
                                                           : ExamPeriod::judge(m_info.startDate, m_info.endDate, now);
    QString state;
    QDateTime next;
    switch (verdict) {
    case ExamPeriod::Verdict::NotStarted:
        state = QStringLiteral("尚未开始 (开始时间 %1)").arg(m_info.startDate);
        next = QDateTime::fromString(m_info.startDate, kDateTimeFormat);
        break;
    case ExamPeriod::Verdict::Ended:
        state = QStringLiteral("考试已结束");
        break;
    case ExamPeriod::Verdict::Open:
        if (!m_info.isRunning())
            next = QDateTime::fromString(m_info.endDate, kDateTimeFormat).addSecs(1);
        break;
    case ExamPeriod::Verdict::Unknown:
        break;
    }
    // Unknown still lets the examinee start, since starting a new attempt checks the period with
    // the service again.
    m_canSit = verdict == ExamPeriod::Verdict::Open || verdict == ExamPeriod::Verdict::Unknown;
    ui->btnOk->setEnabled(m_canSit);
    ui->labPeriod->setText(state);
    ui->labPeriod->setVisible(!state.isEmpty());

    m_periodTimer.stop();
    const QDateTime current = QDateTime::fromString(now, kDateTimeFormat);
    // A boundary already past is bounded to 0 and fires at once. Without a valid current time or
    // boundary, no timer runs.
    if (next.isValid() && current.isValid())
        m_periodTimer.start(int(qBound<qint64>(0, current.msecsTo(next), kLongestWaitMs)));
}

QString ExamInfoWidget::getStatusName(const QString& code)
{
    if (code == QLatin1String("0"))
        return QStringLiteral("未开始");
    if (code == QLatin1String("1"))
        return QStringLiteral("续考");
    if (code == QLatin1String("9"))
        return QStringLiteral("上次已完成");
    if (code == QLatin1String("6"))
        return QStringLiteral("已刷证待考");
    return QString();
}

void ExamInfoWidget::on_btnOk_clicked()
{
    if (Prompt::question(this, QStringLiteral("请确认"), QStringLiteral("确定开始考试吗？")) != QMessageBox::Yes)
        return;
    if (!m_info.notice.isEmpty())
        Prompt::information(this, QStringLiteral("考试须知"), m_info.notice);

    auto* form = new ExamPaperForm;
    // A count of -1 marks an exam, since setExamPaper treats only a count above 0 as practice.
    if (!form->setExamPaper(m_info, -1)) {
        // The reason is read before the form is deleted.
        const QString reason = form->issueError();
        delete form;
        Prompt::warning(this, QStringLiteral("提示"),
                        reason.isEmpty() ? ServiceTrouble::failure(QStringLiteral("试卷未能发放"),
                                                                   QStringLiteral("抱歉，试卷发放失败。"))
                                         : reason);
        return;
    }
    // Only a card whose parent was a MainWindow, still alive, wakes that window on hand-in.
    if (m_mainWindow)
        connect(form, &ExamPaperForm::commit, m_mainWindow.data(), &MainWindow::wakeup);
    form->showFullScreen();
    emit startExam();
}

} // namespace Terminal
