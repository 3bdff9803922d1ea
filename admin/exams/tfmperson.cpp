/*
 * Runs the examinee register window. A tree of groups filters a table of examinees through a sort
 * and filter proxy, and a form edits one examinee in add mode or edit mode. The source model is
 * filled by ExamineeRegister::loadAll. Form fields map to table columns by position, so
 * formFields() has to list them in the order of ExamineeRegister::columns(). Saves, photo changes,
 * group edits, import, batch edit and export each call ExamineeRegister or KitSet, then reload or
 * patch the model.
 */
#include "listtable.h"
#include "tfmperson.h"
#include "ui_tfmperson.h"

#include "common.h"
#include "customsortfilterproxy.h"
#include "examineegroups.h"
#include "examineeregister.h"
#include "kitset.h"
#include "prompt.h"
#include "searchbar.h"
#include "servicealert.h"
#include "tfmimport.h"
#include "tfmpersonbatedit.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>

namespace Console {

TFmPerson::TFmPerson(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::TFmPerson)
    , m_proxy(new CustomSortFilterProxy(this))
    , m_header(ExamineeRegister::columns())
{
    ui->setupUi(this);
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
    m_model.setHeaderLabels(m_header.headerList());
    m_proxy->setSourceModel(&m_model);
    // Column -1 makes the filter test every column, so a search matches any field, with case
    // ignored.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    ListTable::numberRows(ui->tableView);
    ui->tableView->setModel(m_proxy);
    ui->tableView->sortByColumn(0, Qt::AscendingOrder);
    ListTable::styleHeader(ui->tableView);
    // Header clicks go to sortByHeader, which alternates the sort indicator between ascending and
    // descending.
    connect(ui->tableView->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFmPerson::sortByHeader);
    connect(ui->tableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFmPerson::do_currrentRowChanged);
    connect(SearchBar::addTo(ui->toolBar), &QLineEdit::textChanged, this, &TFmPerson::filterRows);
    // Rows are loaded before the tree is built, because iniTree calls showGroup, which filters the
    // proxy over those rows.
    loadData();
    iniTree();
}

TFmPerson::~TFmPerson()
{
    delete ui;
}

QList<QLineEdit*> TFmPerson::formFields() const
{
    // Order matters: itemWidgetMap and on_btnSave_clicked treat a field's position in this list as
    // its table column.
    return {ui->txtId, ui->txtName, ui->txtGengder, ui->txtCardId, ui->txtGroup, ui->txtPost,
            ui->txtNation, ui->txtBirthday, ui->txtAddress, ui->txtPwd, ui->txtNotes};
}

void TFmPerson::loadData()
{
    ExamineeRegister::loadAll(m_header, &m_model);
}

void TFmPerson::iniTree()
{
    if (!ExamineeGroups::showIn(ui->treeView))
        return;
    // The group picked with the mouse or the keys; after a rebuild, the one kept current
    // with its name as it is now.
    connect(ui->treeView->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFmPerson::showGroup);
    // Applies the current group at once, since the connection above only reacts to later changes.
    showGroup(ui->treeView->currentIndex());
}

void TFmPerson::filterRows(const QString& text)
{
    ListTable::filter(m_proxy, text);
}

void TFmPerson::showGroup(const QModelIndex& index)
{
    ExamineeGroups::showPeopleOf(m_proxy, index);
}

void TFmPerson::sortByHeader(int column)
{
    // m_ascending holds the next order to use and flips on every click, whichever column was
    // clicked.
    ui->tableView->horizontalHeader()->setSortIndicator(column, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_ascending = !m_ascending;
}

void TFmPerson::on_treeView_clicked(const QModelIndex& index)
{
    // Also the current group again: after a search its people come back.
    showGroup(index);
    // In add mode, a clicked group fills in the new examinee's group; the root never does.
    if (ui->rdbAddMode->isChecked() && !ExamineeGroups::isRoot(index))
        ui->txtGroup->setText(index.data().toString());
}

void TFmPerson::on_treeView_pressed(const QModelIndex& index)
{
    // Only a right press on a valid item opens the menu. Delete and edit are disabled for an item
    // whose Qt::UserRole id is empty.
    if (QApplication::mouseButtons() != Qt::RightButton || !index.isValid())
        return;
    const bool hasId = !index.data(Qt::UserRole).toString().isEmpty();
    ui->actDelDepart->setEnabled(hasId);
    ui->actEditDepart->setEnabled(hasId);
    QMenu menu;
    menu.setStyleSheet(Common::contextMenuStyle);
    menu.addAction(ui->actExtract);
    menu.addSeparator();
    menu.addActions({ui->actAddDepart, ui->actDelDepart, ui->actEditDepart});
    menu.exec(QCursor::pos());
}

void TFmPerson::do_currrentRowChanged(const QModelIndex& current, const QModelIndex&)
{
    // Keeps the proxy row, which itemWidgetMap and the edit-mode save both use.
    m_currentRow = current.row();
    if (ui->rdbEditMode->isChecked())
        itemWidgetMap();
}

void TFmPerson::itemWidgetMap()
{
    // A row outside the proxy (-1 after a failed match, or past the filtered rows) leaves the form
    // unchanged.
    if (m_currentRow < 0 || m_currentRow >= m_proxy->rowCount())
        return;
    const QList<QLineEdit*> fields = formFields();
    for (int column = 0; column < fields.size(); ++column)
        fields[column]->setText(m_proxy->index(m_currentRow, column).data().toString());
    // The photo is fetched by the id just written into txtId; no bytes shows no photo.
    const QByteArray bytes = ExamineeRegister::readPhoto(ui->txtId->text());
    showPhoto(bytes.isEmpty() ? QPixmap() : KitSet::deserializePixmap(bytes));
}

void TFmPerson::resetWidget()
{
    // Group, post, nation and password are not cleared, so they stay filled in for the next new
    // examinee.
    for (QLineEdit* field : {ui->txtId, ui->txtName, ui->txtGengder, ui->txtCardId, ui->txtBirthday, ui->txtAddress,
                             ui->txtNotes})
        field->clear();
    showPhoto(QPixmap());
}

void TFmPerson::showPhoto(const QPixmap& photo)
{
    // Kept so that savePhoto can store the picture later.
    m_photo = photo;
    if (photo.isNull())
        ui->labPic->clear();
    else
        ui->labPic->setPixmap(photo);
}

void TFmPerson::on_rdbAddMode_clicked(bool checked)
{
    if (checked)
        resetWidget();
}

void TFmPerson::on_rdbEditMode_clicked(bool checked)
{
    if (checked)
        itemWidgetMap();
}

void TFmPerson::enableSaving()
{
    // Saving and both photo buttons need both id and name filled in.
    const bool complete = !ui->txtId->text().isEmpty() && !ui->txtName->text().isEmpty();
    for (QWidget* widget : {static_cast<QWidget*>(ui->btnSave), static_cast<QWidget*>(ui->btnOpenImage),
                            static_cast<QWidget*>(ui->btnDelImage)})
        widget->setEnabled(complete);
}

void TFmPerson::on_txtId_textChanged(const QString&)
{
    enableSaving();
}

void TFmPerson::on_txtName_textChanged(const QString&)
{
    enableSaving();
}

void TFmPerson::on_btnSave_clicked()
{
    // values go to the service and row to the model, both in formFields() order.
    QList<QVariant> values;
    QStringList row;
    for (const QLineEdit* field : formFields()) {
        values << field->text();
        row << field->text();
    }
    // Edit mode does not save the photo here; on_btnOpenImage_clicked stores it as soon as it is
    // chosen.
    if (ui->rdbEditMode->isChecked()) {
        if (ExamineeRegister::update(values) < 1) {
            ui->txtMsg->setText(QStringLiteral("人员信息修改失败。"));
            ServiceAlert::actionFailed(this, QStringLiteral("糟糕，人员信息修改失败了。"));
            return;
        }
        ui->txtMsg->setText(QStringLiteral("人员信息修改成功。"));
        // The proxy row is mapped to its source row, since sorting and filtering make the two
        // differ. An invalid index leaves the model unpatched.
        const QModelIndex current = m_proxy->mapToSource(m_proxy->index(m_currentRow, 0));
        if (current.isValid())
            m_model.setRow(current.row(), row);
        return;
    }
    if (ExamineeRegister::insert(values) < 1) {
        ui->txtMsg->setText(QStringLiteral("人员新增失败。"));
        ServiceAlert::actionFailed(this, QStringLiteral("糟糕，人员信息新增失败了。"));
        return;
    }
    // The examinee is stored before the photo, so a refused photo still leaves the examinee added.
    ui->txtMsg->setText(savePhoto() ? QStringLiteral("人员新增成功。") : QStringLiteral("人员新增成功，照片未保存。"));
    m_model.appendRow(row);
    resetWidget();
}

bool TFmPerson::savePhoto()
{
    // Having no photo is not an error.
    if (m_photo.isNull())
        return true;
    const QByteArray bytes = KitSet::serializePixmap(m_photo);
    const QString name = QStringLiteral("%1的照片").arg(ui->txtId->text());
    // Serialized bytes over Common::uploadLimit are refused before any upload is tried.
    if (bytes.size() > Common::uploadLimit) {
        Prompt::warning(this, QStringLiteral("提示"), Common::uploadTooLarge(name));
        return false;
    }
    if (!ExamineeRegister::writePhoto(ui->txtId->text(), bytes)) {
        Prompt::warning(this, QStringLiteral("提示"), Common::uploadRefused(name));
        return false;
    }
    return true;
}

void TFmPerson::on_btnOpenImage_clicked()
{
    const QString fileName = Prompt::getOpenFileName(this, QStringLiteral("打开图片文件"), QString(),
                                                     QStringLiteral("图片文件(*.jpg;*.png)"));
    if (fileName.isEmpty())
        return;
    const QPixmap picture(fileName);
    if (picture.isNull())
        return;
    ui->labPic->setScaledContents(true);
    // Scaled to the label's current size with the aspect ratio ignored, so the stored photo has
    // the label's dimensions.
    showPhoto(picture.scaled(ui->labPic->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // In add mode the photo waits for on_btnSave_clicked, because the examinee is not stored yet.
    if (ui->rdbEditMode->isChecked() && !ui->txtId->text().isEmpty())
        savePhoto();
}

void TFmPerson::on_btnDelImage_clicked()
{
    showPhoto(QPixmap());
    // A photo that was never stored is not missed; a service away is told.
    if (ui->rdbEditMode->isChecked() && !ui->txtId->text().isEmpty()
        && !ExamineeRegister::deletePhoto(ui->txtId->text()))
        ServiceAlert::tell(this);
}

void TFmPerson::on_actionDel_triggered()
{
    const QStringList ids = ListTable::selectedIds(ui->tableView);
    if (ids.isEmpty()) {
        ListTable::tellNothingSelected(this);
        return;
    }
    if (Prompt::question(this, QStringLiteral("提示"), QStringLiteral("确定要删除当前所选择的人员信息吗?")) == QMessageBox::No)
        return;
    // The table reloads even after a failure, so it matches what is stored.
    if (ExamineeRegister::remove(ids) < 1)
        ServiceAlert::actionFailed(this, QStringLiteral("人员信息未能删除。"));
    loadData();
}

void TFmPerson::on_actAddDepart_triggered()
{
    const QModelIndex parent = ui->treeView->currentIndex();
    if (!parent.isValid())
        return;
    const QString name = Prompt::getText(this, QStringLiteral("添加部门"),
                                         QStringLiteral("上级部门:") + parent.data().toString());
    if (name.isEmpty())
        return;
    // The new group's parent is the current item's Qt::UserRole id.
    if (ExamineeRegister::addGroup(name, parent.data(Qt::UserRole).toString()) < 1)
        ServiceAlert::actionFailed(this, QStringLiteral("部门未能添加。"));
    iniTree();
}

void TFmPerson::on_actDelDepart_triggered()
{
    const QModelIndex group = ui->treeView->currentIndex();
    if (!group.isValid())
        return;
    // Nothing is deleted when the answer is no or the root is chosen. Only a negative result is
    // reported, so deleting nothing stays silent. The tree is rebuilt in every case.
    if (Prompt::question(this, QStringLiteral("提示"), QStringLiteral("确定要删除当前部门吗?")) != QMessageBox::No
        && !ExamineeGroups::isRoot(group)
        && ExamineeRegister::deleteGroup(group.data(Qt::UserRole).toString()) < 0)
        ServiceAlert::actionFailed(this, QStringLiteral("部门未能删除。"));
    iniTree();
}

void TFmPerson::on_actEditDepart_triggered()
{
    const QModelIndex group = ui->treeView->currentIndex();
    if (!group.isValid())
        return;
    const QString oldName = group.data().toString();
    const QString newName = Prompt::getText(this, QStringLiteral("修改部门"), QStringLiteral("请输入部门名称："), oldName);
    if (newName.isEmpty())
        return;
    if (ExamineeRegister::renameGroup(group.data(Qt::UserRole).toString(), oldName, newName) < 1) {
        ServiceAlert::actionFailed(this, QStringLiteral("部门未能修改。"));
        return;
    }
    iniTree();
    // The shown id is kept before reloading, so the same examinee can be found again in the
    // refilled model.
    const QString shown = ui->txtId->text();
    loadData();
    // The form shows the examinee as now stored, so a save cannot write the old name back.
    if (ui->rdbEditMode->isChecked()) {
        // Matched by exact id in proxy column 0. When there is no match, m_currentRow becomes -1
        // and itemWidgetMap changes nothing.
        const QModelIndexList rows = m_proxy->match(m_proxy->index(0, 0), Qt::DisplayRole, shown, 1, Qt::MatchExactly);
        m_currentRow = rows.isEmpty() ? -1 : rows.first().row();
        itemWidgetMap();
    } else if (ui->txtGroup->text() == oldName) {
        ui->txtGroup->setText(newName);
    }
}

void TFmPerson::on_actExtract_triggered()
{
    // None made is no failure: every group in the records may have its entry already.
    const int made = ExamineeRegister::extractGroups();
    if (made < 0)
        ServiceAlert::actionFailed(this, QStringLiteral("部门未能提取。"));
    else if (made > 0)
        iniTree();
}

void TFmPerson::on_actionImport_triggered()
{
    TFmImport dialog(this);
    dialog.setHeader(m_header);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The import dialog hands over its rows as JSON bytes; an empty array imports nothing.
    const QJsonArray rows = KitSet::byteArrayToJsonAraay(dialog.getByteData());
    if (rows.isEmpty())
        return;
    const int inserted = ExamineeRegister::insertRows(rows);
    if (inserted < 0) {
        ServiceAlert::actionFailed(this, QStringLiteral("导入失败。"));
        return;
    }
    if (inserted > 0)
        loadData();
    // Skipped is the rows sent minus the rows inserted: 50 rows with 47 inserted reports 47
    // imported and 3 skipped.
    Prompt::information(this, QStringLiteral("提示"),
                        QStringLiteral("共导入 %1 条人员信息，跳过 %2 条（考号已存在或无效）。")
                            .arg(inserted)
                            .arg(rows.size() - inserted));
}

void TFmPerson::on_actionBatEdit_triggered()
{
    const QStringList ids = ListTable::selectedIds(ui->tableView);
    if (ids.isEmpty()) {
        ListTable::tellNothingSelected(this);
        return;
    }
    TFmPersonBatEdit dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog names the column by its header text, which is mapped here to the field name; an
    // unknown header does nothing.
    const int column = m_header.headerList().indexOf(dialog.itemColumn());
    if (column < 0)
        return;
    if (ExamineeRegister::setColumn(m_header.field(column), dialog.itemValue(), ids) < 1)
        ServiceAlert::actionFailed(this, QStringLiteral("批量修改失败，人员信息未作改动。"));
    loadData();
}

void TFmPerson::on_actionExport_triggered()
{
    const QString fileName = Prompt::getSaveFileName(this, QStringLiteral("导出人员名单"), QStringLiteral("./人员名单.xlsx"),
                                                     QStringLiteral("Excel文档(*.xlsx)"));
    if (fileName.isEmpty())
        return;
    // Exports the source model, so every examinee is written whatever the current filter or sort.
    if (KitSet::exportExcel(fileName, QStringLiteral("人员名单"), &m_model))
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("导出完成."));
    else
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("导出失败，请检查文件是否被占用。"));
}

} // namespace Console
