/*
 * A dialog that fills an ExamSettings from its widgets and stores it through ExamCatalog, either
 * adding a new exam for a given template or updating one loaded by setExamInfo. The first
 * constructor presets the form for a new exam. The second needs a call to setExamInfo, which sets
 * m_editing; that switches saving to update and turns on the check for a shortened exam. On Ok,
 * the name, the time window and the supply of fixed papers are checked, and the dialog closes only
 * when the catalog reports a changed row.
 */
#include "examissue.h"
#include "ui_examissue.h"

#include "examcatalog.h"
#include "modeselectdlg.h"
#include "prompt.h"
#include "servicealert.h"
#include "templatecatalog.h"

#include <QCheckBox>
#include <QDate>
#include <QPushButton>

namespace Console {

namespace {
// This format both parses the stored dates and writes them back, so stored text stays fixed-width
// and year-first.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

ExamIssue::ExamIssue(QString modeId, QString storeId, QString modeName, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ExamIssue)
    , m_modeId(std::move(modeId))
    , m_storeId(std::move(storeId))
    , m_modeName(std::move(modeName))
{
    ui->setupUi(this);
    ui->txtModeName->setText(m_modeName);
    // The exam name is the template name with 试卷 turned into 考试, so 期末试卷 gives 期末考试; a name
    // without it is copied unchanged.
    ui->txtExamName->setText(QString(m_modeName).replace(QStringLiteral("试卷"), QStringLiteral("考试")));
    const QDate today = QDate::currentDate();
    // The window defaults to midnight today through midnight two days later, with 60 minutes
    // allowed.
    ui->dtStart->setDateTime(QDateTime(today, QTime(0, 0)));
    ui->dtEnd->setDateTime(QDateTime(today.addDays(2), QTime(0, 0)));
    ui->spnSpan->setValue(60);
    // A new exam always uses the template it was opened for.
    ui->chkSingleMode->hide();
    ui->btnSelectPaper->hide();
}

ExamIssue::ExamIssue(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ExamIssue)
{
    ui->setupUi(this);
    ui->chkSingleMode->hide();
}

ExamIssue::~ExamIssue()
{
    delete ui;
}

void ExamIssue::setExamInfo(const QString& examId)
{
    // This is set before the lookup, so if find fails the form keeps its contents but saving still
    // goes through update.
    m_editing = true;
    ui->btnSelectPaper->show();
    ExamSettings exam;
    if (!ExamCatalog::find(examId, &exam))
        return;
    m_examId = exam.examId;
    m_modeId = exam.modeId;
    m_storeId = exam.storeId;
    ui->txtExamName->setText(exam.examName);
    ui->txtModeName->setText(exam.modeName);
    ui->dtStart->setDateTime(QDateTime::fromString(exam.startDate, kDateFormat));
    ui->dtEnd->setDateTime(QDateTime::fromString(exam.endDate, kDateFormat));
    ui->spnSpan->setValue(exam.timeSpan);
    // Kept so that shorteningConfirmed can tell whether the span was reduced.
    m_storedTimeSpan = exam.timeSpan;
    if (exam.trainMode)
        ui->rdbTrainMode->setChecked(true);
    if (exam.drawsFixedPaper)
        ui->rdbChoose->setChecked(true);
    setOptionFromString(exam.option);
    ui->textEdit->setPlainText(exam.notice);
}

QString ExamIssue::getOptionString() const
{
    QString text;
    for (const QCheckBox* box : {ui->chkSeeGrade, ui->chkSeePaper, ui->chkDisrupt, ui->chkScanCard, ui->chkSingleMode})
        text += box->isChecked() ? QStringLiteral("1|") : QStringLiteral("0|");
    return text + QString::number(ui->spnMinTime->value());
}

void ExamIssue::setOptionFromString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('|'));
    // Fewer than six parts leaves the boxes and the minimum time as they were. With six or more,
    // parts 0 to 4 set the boxes in the order getOptionString writes them, and part 5 sets the
    // minutes.
    if (parts.size() <= 5)
        return;
    const QList<QCheckBox*> boxes{ui->chkSeeGrade, ui->chkSeePaper, ui->chkDisrupt, ui->chkScanCard, ui->chkSingleMode};
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(parts[i] == QLatin1String("1"));
    ui->spnMinTime->setValue(parts[5].toInt());
}

void ExamIssue::on_txtExamName_textChanged(const QString& text)
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
}

void ExamIssue::on_btnSelectPaper_clicked()
{
    ModeSelectDlg dialog(QString(), this);
    // Cancel or an empty selection keeps the current template.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedItems().isEmpty())
        return;
    // Only the first selected item is used, read as modeId|name|storeId; value() gives empty text
    // for any missing part.
    const QStringList parts = dialog.selectedItems().first().split(QLatin1Char('|'));
    m_modeId = parts.value(0);
    ui->txtModeName->setText(parts.value(1));
    m_storeId = parts.value(2);
}

void ExamIssue::on_buttonBox_accepted()
{
    const QString name = ui->txtExamName->text();
    if (name.isEmpty())
        return;
    // Both times use kDateFormat, so comparing the texts orders them as the times themselves.
    const QString start = ui->dtStart->dateTime().toString(kDateFormat);
    const QString end = ui->dtEnd->dateTime().toString(kDateFormat);
    // Text comparison of the stored dates would never list such an exam at a terminal.
    if (end <= start) {
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("考试结束时间必须晚于开始时间。"));
        return;
    }
    // A terminal could not start such an exam: there would be no paper to draw.
    if (ui->rdbChoose->isChecked()) {
        // A negative count means it could not be read, and zero means the template has no fixed
        // papers; in either case nothing is saved.
        const int papers = TemplateCatalog::fixedPaperCount(m_modeId);
        if (papers < 0) {
            ServiceAlert::actionFailed(this, QStringLiteral("无法读取试卷的固化试卷，考试信息未保存。"));
            return;
        }
        if (papers == 0) {
            Prompt::warning(this, QStringLiteral("提示"),
                            QStringLiteral("所用试卷还没有固化试卷，不能“从固化试卷抽取”。请先在试卷管理中固化试卷，"
                                           "或改用“智能随机组卷”。"));
            return;
        }
    }
    if (!shorteningConfirmed())
        return;
    ExamSettings exam;
    exam.examId = m_examId;
    exam.examName = name;
    exam.modeId = m_modeId;
    exam.storeId = m_storeId;
    exam.startDate = start;
    exam.endDate = end;
    exam.timeSpan = ui->spnSpan->value();
    exam.drawsFixedPaper = ui->rdbChoose->isChecked();
    exam.trainMode = ui->rdbTrainMode->isChecked();
    exam.option = getOptionString();
    exam.notice = ui->textEdit->toPlainText();
    // add writes the new id into exam, and it is kept only when a row was added.
    const int changed = m_editing ? ExamCatalog::update(exam) : ExamCatalog::add(&exam);
    if (!m_editing && changed > 0)
        m_examId = exam.examId;
    if (changed < 1) {
        ServiceAlert::actionFailed(this, QStringLiteral("考试信息保存失败。"));
        return;
    }
    if (m_editing)
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("考试信息修改成功! "));
    else
        Prompt::information(this, QStringLiteral("提示"),
                            QStringLiteral("考试发布成功! 请到考务管理模块添加考试人员，进行考务安排。"));
    accept();
}

bool ExamIssue::shorteningConfirmed()
{
    // The terminals of the examinees sitting the exam follow its length: a shorter one
    // ends their exams sooner, and at once where the new length is already used up.
    if (!m_editing || ui->spnSpan->value() >= m_storedTimeSpan)
        return true;
    // For example, a stored 60 lowered to 45 gets here. A negative count stops the save, zero
    // saves without asking, and otherwise the user must answer Yes.
    const int sitting = ExamCatalog::sittingCount(m_examId);
    if (sitting < 0) {
        ServiceAlert::actionFailed(this, QStringLiteral("无法确认是否有考生正在考试，考试信息未保存。"));
        return false;
    }
    return sitting == 0
           || Prompt::question(this, QStringLiteral("请确认"),
                               QStringLiteral("有 %1 名考生正在考试。缩短考试时量后，他们的考试随之缩短，"
                                              "时间已经用完的考生将立即交卷。\n确定保存吗？")
                                   .arg(sitting))
                  == QMessageBox::Yes;
}

void ExamIssue::on_buttonBox_rejected()
{
    reject();
}

} // namespace Console
