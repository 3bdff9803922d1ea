#include "examissue.h"
#include "ui_examissue.h"

#include "common.h"
#include "datapipe.h"
#include "kitset.h"
#include "modeselectdlg.h"
#include "prompt.h"
#include "templatecatalog.h"

#include <QCheckBox>
#include <QDate>
#include <QPushButton>
#include <QStandardItemModel>

namespace {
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
    ui->txtExamName->setText(QString(m_modeName).replace(QStringLiteral("试卷"), QStringLiteral("考试")));
    const QDate today = QDate::currentDate();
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
    m_editing = true;
    ui->btnSelectPaper->show();
    QStandardItemModel model;
    const QStringList fields{"examId", "modeId", "storeId", "examName", "modeName", "startDate",
                             "endDate", "timeSpan", "trainMode", "paperGiveType", "option", "notice"};
    DataPipe::execQuery(QStringLiteral("select a.*,b.modeName from exam_list a inner join mode_list b"
                                       " on a.modeid=b.modeid where a.examId='%1'")
                            .arg(KitSet::sqlText(examId)),
                        fields, &model);
    if (model.rowCount() < 1)
        return;
    const auto value = [&model, &fields](const char* field) {
        return model.index(0, fields.indexOf(QLatin1String(field))).data().toString();
    };
    m_examId = value("examId");
    m_modeId = value("modeId");
    m_storeId = value("storeId");
    ui->txtExamName->setText(value("examName"));
    ui->txtModeName->setText(value("modeName"));
    ui->dtStart->setDateTime(QDateTime::fromString(value("startDate"), kDateFormat));
    ui->dtEnd->setDateTime(QDateTime::fromString(value("endDate"), kDateFormat));
    ui->spnSpan->setValue(value("timeSpan").toInt());
    if (value("trainMode") == "1")
        ui->rdbTrainMode->setChecked(true);
    if (value("paperGiveType") == "1")
        ui->rdbChoose->setChecked(true);
    setOptionFromString(value("option"));
    ui->textEdit->setPlainText(value("notice"));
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
    const QStringList parts = text.split('|');
    if (parts.size() <= 5)
        return;
    const QList<QCheckBox*> boxes{ui->chkSeeGrade, ui->chkSeePaper, ui->chkDisrupt, ui->chkScanCard, ui->chkSingleMode};
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(parts[i] == "1");
    ui->spnMinTime->setValue(parts[5].toInt());
}

void ExamIssue::on_txtExamName_textChanged(const QString& text)
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!text.isEmpty());
}

void ExamIssue::on_btnSelectPaper_clicked()
{
    ModeSelectDlg dialog(QString(), this);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedItems().isEmpty())
        return;
    const QStringList parts = dialog.selectedItems().first().split('|');
    m_modeId = parts.value(0);
    ui->txtModeName->setText(parts.value(1));
    m_storeId = parts.value(2);
}

void ExamIssue::on_buttonBox_accepted()
{
    const QString name = ui->txtExamName->text();
    if (name.isEmpty())
        return;
    const QString start = ui->dtStart->dateTime().toString(kDateFormat);
    const QString end = ui->dtEnd->dateTime().toString(kDateFormat);
    // Text comparison of the stored dates would never list such an exam at a terminal.
    if (end <= start) {
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("考试结束时间必须晚于开始时间。"));
        return;
    }
    // A terminal could not start such an exam: there would be no paper to draw.
    if (ui->rdbChoose->isChecked()) {
        const int papers = TemplateCatalog::fixedPaperCount(m_modeId);
        if (papers < 0) {
            Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("无法读取试卷的固化试卷，考试信息未保存。"));
            return;
        }
        if (papers == 0) {
            Prompt::warning(this, QStringLiteral("提示"),
                            QStringLiteral("所用试卷还没有固化试卷，不能“从固化试卷抽取”。请先在试卷管理中固化试卷，"
                                           "或改用“智能随机组卷”。"));
            return;
        }
    }
    const QString span = QString::number(ui->spnSpan->value());
    const QString giveType = ui->rdbChoose->isChecked() ? "1" : "0";
    const QString trainMode = ui->rdbTrainMode->isChecked() ? "1" : "0";
    const QString option = getOptionString();
    const QString notice = ui->textEdit->toPlainText();
    int changed = 0;
    if (!m_editing) {
        m_examId = Common::createUuid();
        changed = DataPipe::execCommand(
            QStringLiteral("insert into exam_list(examId,examName,startDate,endDate,timeSpan,modeId,storeid,"
                           "paperGiveType,trainMode,option,notice) values('%1','%2','%3','%4','%5','%6','%7','%8',"
                           "'%9','%10','%11')")
                .arg(KitSet::sqlText(m_examId), KitSet::sqlText(name), start, end, span,
                     KitSet::sqlText(m_modeId), KitSet::sqlText(m_storeId), giveType, trainMode,
                     KitSet::sqlText(option), KitSet::sqlText(notice)));
    } else {
        changed = DataPipe::execCommand(
            QStringLiteral("update exam_list  set modeid='%1',storeId='%2', examName='%3',startDate='%4',"
                           "endDate='%5',timeSpan=%6,paperGiveType='%7',trainMode='%8',option='%9',notice='%10'"
                           " where examid='%11'")
                .arg(KitSet::sqlText(m_modeId), KitSet::sqlText(m_storeId), KitSet::sqlText(name), start, end,
                     span, giveType, trainMode, KitSet::sqlText(option), KitSet::sqlText(notice),
                     KitSet::sqlText(m_examId)));
    }
    if (changed < 1) {
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("考试信息保存失败。"));
        if (!m_editing)
            m_examId.clear();
        return;
    }
    if (m_editing)
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("考试信息修改成功! "));
    else
        Prompt::information(this, QStringLiteral("提示"),
                            QStringLiteral("考试发布成功! 请到考务管理模块添加考试人员，进行考务安排。"));
    accept();
}

void ExamIssue::on_buttonBox_rejected()
{
    reject();
}
