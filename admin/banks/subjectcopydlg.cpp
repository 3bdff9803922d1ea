/*
 * Lists every bank of BankCatalog. The current bank goes to listWidget1, checked and not checkable
 * by the user; the others go to listWidget2 to be checked. 执行 collects the checked ids into
 * m_selected and accepts, and the caller then reads getSelectedItems and getDirection.
 */
#include "subjectcopydlg.h"
#include "ui_subjectcopydlg.h"

#include "bankcatalog.h"

#include <QListWidgetItem>

namespace Console {

subjectCopyDlg::subjectCopyDlg(const QString& storeId, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::subjectCopyDlg)
    , m_storeId(storeId)
{
    ui->setupUi(this);
    ui->btnExec->setIcon(QIcon::fromTheme(QStringLiteral("system-run")));
    loadData();
}

subjectCopyDlg::~subjectCopyDlg()
{
    delete ui;
}

void subjectCopyDlg::loadData()
{
    ui->listWidget1->clear();
    ui->listWidget2->clear();
    for (const auto& bank : BankCatalog::banks()) {
        // Banks are matched by id, bank.first; bank.second is the shown name.
        const bool own = bank.first == m_storeId;
        auto* item = new QListWidgetItem(bank.second, own ? ui->listWidget1 : ui->listWidget2);
        item->setData(Qt::UserRole, bank.first);
        if (own) {
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            item->setCheckState(Qt::Checked);
        } else {
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
}

void subjectCopyDlg::setOneDirectionOnly()
{
    ui->rdbOnetoMore->setChecked(true);
    ui->rdbMoretoOne->setVisible(false);
}

// 1 when rdbOnetoMore is checked, otherwise 0; setOneDirectionOnly fixes it at 1.
int subjectCopyDlg::getDirection() const
{
    return ui->rdbOnetoMore->isChecked() ? 1 : 0;
}

QList<QString> subjectCopyDlg::getSelectedItems() const
{
    return m_selected;
}

void subjectCopyDlg::on_btnExec_clicked()
{
    // Cleared first, so a second run does not repeat ids.
    m_selected.clear();
    for (int row = 0; row < ui->listWidget2->count(); ++row) {
        const QListWidgetItem* item = ui->listWidget2->item(row);
        if (item->checkState() == Qt::Checked)
            m_selected.append(item->data(Qt::UserRole).toString());
    }
    accept();
}

} // namespace Console
