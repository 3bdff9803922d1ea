/*
 * Sets up a practice run over one bank. loadData shows the bank's size and presets time and
 * amount, and it disables OK when the size can't be read. OK builds a practice entity with the
 * main window's examinee, makes the paper form and shows it full screen. Then it emits startExam
 * and accepts. The form's commit wakes the main window.
 */
#include "testoptiondlg.h"
#include "ui_testoptiondlg.h"

#include "examinfoentity.h"
#include "examineerecord.h"
#include "exampaperform.h"
#include "kitset.h"
#include "mainwindow.h"
#include "papercolours.h"
#include "prompt.h"
#include "servicetrouble.h"

namespace Terminal {

TestOptionDlg::TestOptionDlg(const QString& storeId, const QString& storeName, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::TestOptionDlg)
    , m_storeId(storeId)
    , m_storeName(storeName)
    , m_mainWindow(qobject_cast<MainWindow*>(parent))
{
    ui->setupUi(this);
    loadData();
}

TestOptionDlg::~TestOptionDlg()
{
    delete ui;
}

void TestOptionDlg::loadData()
{
    // The time defaults to 30 minutes.
    ui->timelenBox->setValue(30);
    const int count = ExamineeRecord::bankSize(m_storeId);
    // A negative size means the bank could not be read.
    if (count < 0) {
        // No practice over a bank whose size is unknown: the run could not be given anyway.
        ui->labCount->setText(QStringLiteral("未能读取"));
        PaperColours::showTrouble(ui->labCount, true);
        ui->btnOk->setEnabled(false);
        ui->btnOk->setToolTip(ServiceTrouble::failure(QStringLiteral("题库未能读取"),
                                                      QStringLiteral("题库未能读取，请联系监考老师。")));
        return;
    }
    ui->labCount->setText(QString::number(count));
    // A bank larger than the box's maximum preselects that maximum.
    ui->amountBox->setValue(qBound(ui->amountBox->minimum(), count, ui->amountBox->maximum()));
}

void TestOptionDlg::on_btnOk_clicked()
{
    const QString examneeId = m_mainWindow ? m_mainWindow->examneeId() : QString();
    const QString examneeName = m_mainWindow ? m_mainWindow->examneeName() : QString();
    const ExamInfoEntity info =
        ExamInfoEntity::practice(m_storeId, m_storeName, examneeId, examneeName, ui->timelenBox->value());

    auto* form = new ExamPaperForm;
    // On failure the form is deleted and the dialog stays open for another try.
    if (!form->setExamPaper(info, ui->amountBox->value())) {
        delete form;
        Prompt::warning(this, QStringLiteral("提示"),
                        ServiceTrouble::failure(QStringLiteral("试卷未能发放"), QStringLiteral("抱歉，试卷发放失败。")));
        return;
    }
    if (m_mainWindow)
        connect(form, &ExamPaperForm::commit, m_mainWindow.data(), &MainWindow::wakeup);
    // The form is shown before the dialog closes, so the form is already on screen when the dialog
    // goes away.
    form->showFullScreen();
    emit startExam();
    accept();
}

void TestOptionDlg::on_btnCancel_clicked()
{
    reject();
}

} // namespace Terminal
