/*
 * Fills a checkable list from TemplateCatalog::loadChoices for the template id the dialog was
 * opened with, narrows what is shown as the operator types, and on OK joins each ticked row into
 * an id|name|bank|total entry that selectedItems returns. The list is loaded once, from the
 * constructor, and m_selected is rebuilt on every OK press, including one the single-paper check
 * turns back.
 */
#include "modeselectdlg.h"
#include "ui_modeselectdlg.h"

#include "prompt.h"
#include "templatecatalog.h"

#include <QListWidgetItem>
#include <QStandardItemModel>

namespace Console {

ModeSelectDlg::ModeSelectDlg(QString modeId, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ModeSelectDlg)
    , m_modeId(std::move(modeId))
{
    ui->setupUi(this);
    loadData();
}

ModeSelectDlg::~ModeSelectDlg()
{
    delete ui;
}

void ModeSelectDlg::loadData()
{
    // A mixed template takes ordinary templates only, each once, and never itself.
    QStandardItemModel model;
    TemplateCatalog::loadChoices(m_modeId, &model);
    ui->listWidget->clear();
    for (int row = 0; row < model.rowCount(); ++row) {
        // Column 2 of the choice model is the shown text; columns 0, 1 and 3 ride along in three
        // user roles, and on_btnOK_clicked joins them back as column 0, the text, column 1, column
        // 3.
        auto* item = new QListWidgetItem(model.index(row, 2).data().toString(), ui->listWidget);
        item->setData(Qt::UserRole, model.index(row, 0).data().toString());
        item->setData(Qt::UserRole + 1, model.index(row, 1).data().toString());
        item->setData(Qt::UserRole + 2, model.index(row, 3).data().toString());
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
}

QList<QString> ModeSelectDlg::selectedItems()
{
    return m_selected;
}

void ModeSelectDlg::on_lineEdit_textChanged(const QString& text)
{
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem* item = ui->listWidget->item(i);
        // Plain case-sensitive substring test: an empty filter shows every item. Hidden items keep
        // their ticks and still count when OK is pressed.
        item->setHidden(!item->text().contains(text, Qt::CaseSensitive));
    }
}

void ModeSelectDlg::on_btnOK_clicked()
{
    m_selected.clear();
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        const QListWidgetItem* item = ui->listWidget->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        m_selected.append(QStringList{item->data(Qt::UserRole).toString(), item->text(),
                                      item->data(Qt::UserRole + 1).toString(), item->data(Qt::UserRole + 2).toString()}
                              .join(QStringLiteral("|")));
    }
    // An empty template id means one paper is being picked for an exam, so a second tick is
    // refused and the dialog stays open.
    if (m_modeId.isEmpty() && m_selected.size() > 1) {
        Prompt::warning(this, QStringLiteral("注意"), QStringLiteral("只能选择一个试卷."));
        return;
    }
    accept();
}

void ModeSelectDlg::on_btnCancel_clicked()
{
    reject();
}

} // namespace Console
