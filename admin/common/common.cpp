/*
 * Fills combo boxes, trees and maps from query results, reads the service's time stamps and
 * regroups toolbar actions. bindComboBox and fillTree run DataPipe::execQuery and deserialize its
 * result into a temporary QStandardItemModel through KitSet, while createMap passes its two fields
 * straight to execQuery. Each then reads column 0 as the code or key and column 1 as the name or
 * value.
 */
#include "common.h"

#include "datapipe.h"
#include "kitset.h"

#include <QComboBox>
#include <QDateTime>
#include <QMenu>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <iterator>

namespace Console {

const QString Common::contextMenuStyle = QStringLiteral("background-color: rgb(218, 218, 218);");

namespace {

const QString kQuestypeSql = QStringLiteral("select * from code_questionType");
// The order of these fields makes the code column 0 and the name column 1.
const QStringList kCodeFields = {QStringLiteral("code"), QStringLiteral("name")};

// The number written by the digits text[from, from + count); -1 when one is no digit.
int digits(const QString& text, int from, int count)
{
    int value = 0;
    // The caller keeps from + count within the text; readStamp checks the length before calling.
    // At most four digits are read, so the value cannot overflow.
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        // Worked example: "12" gives 0 × 10 + 1 = 1, then 1 × 10 + 2 = 12.
        value = value * 10 + (c - u'0');
    }
    return value;
}

QString cellText(const QStandardItemModel& model, int row, int column)
{
    return model.index(row, column).data(Qt::DisplayRole).toString();
}

} // namespace

void Common::gatherIntoMenu(QToolBar* bar, const QString& text, const QList<QAction*>& actions)
{
    if (actions.isEmpty())
        return;
    auto* menu = new QMenu(bar);
    auto* button = new QToolButton(bar);
    button->setText(text);
    button->setIcon(actions.first()->icon());
    button->setToolButtonStyle(bar->toolButtonStyle());
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    // The button takes the first action's place before the actions are removed; if the actions
    // were removed first, there would be no place to insert it.
    bar->insertWidget(actions.first(), button);
    for (QAction* action : actions) {
        bar->removeAction(action);
        menu->addAction(action);
    }
}

QString Common::createUuid()
{
    return KitSet::newId();
}

QString Common::uploadTooLarge(const QString& fileName)
{
    // The limit is shown in MB: 64 × 1024 × 1024 / (1024 × 1024) = 64.
    return QStringLiteral("“%1”超过%2 MB，考试服务不接收，未上传。").arg(fileName).arg(uploadLimit / (1024 * 1024));
}

QString Common::uploadRefused(const QString& fileName)
{
    return QStringLiteral("“%1”上传失败：考试服务拒绝写入（文件超过上传上限或服务器磁盘空间不足）。").arg(fileName);
}

void Common::bindComboBox(const QString& sql, const QStringList& fields, QComboBox* box)
{
    // Clearing first means binding the box again does not duplicate its entries.
    box->clear();
    QStandardItemModel rows;
    KitSet::deserializeItemModel(DataPipe::execQuery(sql), &rows, fields);
    for (int r = 0; r < rows.rowCount(); ++r)
        box->addItem(cellText(rows, r, 1), cellText(rows, r, 0));
}

void Common::bindTreeWidget(const QString& sql, const QStringList& fields, QTreeWidget* tree)
{
    fillTree(sql, fields, tree, QStringLiteral("全部"));
}

void Common::bindQuestypeBox(QComboBox* box)
{
    bindComboBox(kQuestypeSql, kCodeFields, box);
}

void Common::bindQuestypeTree(QTreeWidget* tree)
{
    fillTree(kQuestypeSql, kCodeFields, tree, QStringLiteral("题型"));
}

QDateTime Common::readStamp(const QString& text)
{
    static const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // Length 19 with the separators at their fixed places; any other shape goes straight to the
    // parser below.
    if (text.size() == format.size() && text.at(4) == u'-' && text.at(7) == u'-' && text.at(10) == u' '
        && text.at(13) == u':' && text.at(16) == u':') {
        const int parts[] = {digits(text, 0, 4),  digits(text, 5, 2),  digits(text, 8, 2),
                             digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2)};
        const QDate date(parts[0], parts[1], parts[2]);
        const QTime time(parts[3], parts[4], parts[5]);
        // A -1 from digits marks a position that is not a digit. QDate and QTime reject values
        // such as month 13, 30 February or hour 24, which then fall through to fromString.
        if (*std::min_element(std::begin(parts), std::end(parts)) >= 0 && date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    // For text rejected above, this gives the same result the format would give, invalid included.
    return QDateTime::fromString(text, format);
}

QMap<QString, QString> Common::createMap(const QString& sql, const QString& keyField, const QString& valueField)
{
    QStandardItemModel rows;
    DataPipe::execQuery(sql, {keyField, valueField}, &rows);
    QMap<QString, QString> map;
    for (int r = 0; r < rows.rowCount(); ++r)
        map.insert(cellText(rows, r, 0), cellText(rows, r, 1));
    return map;
}

void Common::fillTree(const QString& sql, const QStringList& fields, QTreeWidget* tree, const QString& topText)
{
    QStandardItemModel rows;
    KitSet::deserializeItemModel(DataPipe::execQuery(sql), &rows, fields);
    tree->clear();
    // Type 0 for the top item and 1 for each child is what TFmSubject's type tree tests to tell a
    // question type from the top item.
    auto* top = new QTreeWidgetItem(tree, 0);
    top->setText(0, topText);
    for (int r = 0; r < rows.rowCount(); ++r) {
        auto* child = new QTreeWidgetItem(top, 1);
        child->setText(0, cellText(rows, r, 1));
        child->setData(0, Qt::UserRole, cellText(rows, r, 0));
    }
    tree->expandAll();
}

} // namespace Console
