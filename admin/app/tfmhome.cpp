#include "tfmhome.h"
#include "ui_tfmhome.h"

#include "databackupdlg.h"
#include "datapipe.h"
#include "globaldata.h"
#include "kitset.h"
#include "operatorstore.h"
#include "prompt.h"
#include "servicealert.h"
#include "usermanagedlg.h"

namespace Console {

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
    applyRights();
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

void TFmHome::applyRights()
{
    // Operators and backups (a restore replaces every table, the operators' too) belong
    // to whoever manages the operators.
    const bool manager = OperatorStore::currentRights().has(OperatorRights::Operators);
    ui->btnSetUser->setEnabled(manager);
    ui->btnBackup->setEnabled(manager);
}

bool TFmHome::mayManage()
{
    applyRights();
    if (ui->btnSetUser->isEnabled())
        return true;
    if (!ServiceAlert::tell(this))
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("您没有用户管理权限。"));
    return false;
}

void TFmHome::on_btnSetpwd_clicked()
{
    const QString pwd = Prompt::getText(this, QStringLiteral("设置密码"), QStringLiteral("请输入密码并牢记。"));
    if (pwd.isNull())
        return;
    if (pwd.isEmpty()) {
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("密码不能为空。"));
        return;
    }
    // Without a logged-in operator this is the first run: the password creates the
    // built-in administrator.
    const bool done = GlobalData::g_userId.isEmpty() ? OperatorStore::createAdministrator(pwd)
                                                     : OperatorStore::setPassword(GlobalData::g_userId, pwd);
    if (done)
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("密码设置成功。"));
    else if (!ServiceAlert::tell(this))
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("抱歉，设置密码失败。"));
}

void TFmHome::on_btnSetUser_clicked()
{
    if (!mayManage())
        return;
    UserManageDlg dialog(this);
    dialog.exec();
    // The operator may have changed its own rights.
    applyRights();
}

void TFmHome::on_btnBackup_clicked()
{
    if (!mayManage())
        return;
    DataBackupDlg dialog(this);
    dialog.exec();
}

} // namespace Console
