#include "tfmhome.h"
#include "ui_tfmhome.h"

#include "databackupdlg.h"
#include "datapipe.h"
#include "globaldata.h"
#include "kitset.h"
#include "prompt.h"
#include "usermanagedlg.h"

namespace {
constexpr int kRightColumnMinWidth = 416;
}

TFmHome::TFmHome(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::TFmHome)
{
    ui->setupUi(this);
    for (QWidget* transparent : {static_cast<QWidget*>(ui->labTitle), static_cast<QWidget*>(ui->labLogo)}) {
        transparent->setAttribute(Qt::WA_TranslucentBackground);
        transparent->setStyleSheet(transparent->styleSheet() + QStringLiteral("background:transparent"));
    }
    ui->labIp->setText(QStringLiteral("当前连接的服务器IP：") + GlobalData::g_serverip);
    fitColumns();
    loadLogo();
}

TFmHome::~TFmHome()
{
    delete ui;
}

void TFmHome::loadLogo()
{
    const QByteArray bytes = DataPipe::readFile(QStringLiteral("./logo.png"));
    if (!bytes.isEmpty())
        ui->labLogo->setPixmap(KitSet::deserializePixmap(bytes));
}

void TFmHome::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitColumns();
}

void TFmHome::fitColumns()
{
    // The right column is never narrower than the left one, nor than the calendar
    // and the three buttons need.
    const int half = (width() - ui->bodyLayout->spacing()) / 2;
    ui->rightColumn->setMinimumWidth(qMax(kRightColumnMinWidth, half));
}

void TFmHome::on_btnSetpwd_clicked()
{
    const QString pwd = Prompt::getText(this, QStringLiteral("设置密码"), QStringLiteral("请输入密码并牢记。"));
    if (pwd.isNull())
        return;
    // Without a logged-in operator this is the first run: the password creates the
    // built-in administrator.
    const int rows = GlobalData::g_userId.isEmpty()
        ? DataPipe::execCommand(QStringLiteral("insert into sys_user(userid,username,roleid,pwd) "
                                               "values('admin','超级管理员','9',?)"),
                                {pwd})
        : DataPipe::execCommand(QStringLiteral("update sys_user set pwd=? where userid='%1'")
                                    .arg(KitSet::sqlText(GlobalData::g_userId)),
                                {pwd});
    if (rows < 1)
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("抱歉，设置密码失败。"));
    else
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("密码设置成功。"));
}

void TFmHome::on_btnSetUser_clicked()
{
    UserManageDlg dialog(this);
    dialog.exec();
}

void TFmHome::on_btnBackup_clicked()
{
    DataBackupDlg dialog(this);
    dialog.exec();
}
