#include "examinfowidget.h"
#include "ui_examinfowidget.h"

#include "exampaperform.h"
#include "mainwindow.h"
#include "prompt.h"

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
}

ExamInfoWidget::~ExamInfoWidget()
{
    delete ui;
}

void ExamInfoWidget::bindExamInfo(const QList<QStandardItem*>& row)
{
    m_info = ExamInfoEntity::fromExamRow(row, m_examneeId, m_examneeName);
    ui->labExamName->setText(m_info.examName);
    ui->labTimeSpan->setText(
        QStringLiteral("时量:%1分钟  总分:%2").arg(m_info.timeSpan).arg(QString::number(m_info.totalScore, 'g', 15)));
    ui->labothInfo->setText(QStringLiteral("有效时间：%1 至 %2  考试机会:%3次  状态:%4")
                                .arg(m_info.startDate, m_info.endDate)
                                .arg(m_info.retryTimes)
                                .arg(getStatusName(m_info.onlineState)));
    if (m_info.isRunning())
        ui->btnOk->setText(QStringLiteral("继续考试"));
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
    if (!form->setExamPaper(m_info, -1)) {
        const QString reason = form->issueError();
        delete form;
        Prompt::warning(this, QStringLiteral("提示"), reason.isEmpty() ? QStringLiteral("抱歉，试卷发放失败。") : reason);
        return;
    }
    if (m_mainWindow)
        connect(form, &ExamPaperForm::commit, m_mainWindow.data(), &MainWindow::wakeup);
    form->showFullScreen();
    emit startExam();
}

