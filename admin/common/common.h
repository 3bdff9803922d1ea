#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class QAction;
class QDateTime;
class QComboBox;
class QToolBar;
class QTreeWidget;

namespace Console {

// Helpers the console's pages share: new identifiers, and combo boxes, trees and
// dictionaries filled from code tables (first field the code, second the name).
class Common
{
public:
    Common() = default;

    // The look of the pages' context menus.
    static const QString contextMenuStyle;

    // Replaces actions on the toolbar by one button that drops them down as a menu, where
    // the first of them stood, so a page's toolbar fits a 1024-pixel screen.
    static void gatherIntoMenu(QToolBar* bar, const QString& text, const QList<QAction*>& actions);

    // A new 12-character record id (KitSet::newId).
    static QString createUuid();

    // The service's default cap on one uploaded file; larger files are not sent.
    static constexpr qint64 uploadLimit = 64 * 1024 * 1024;
    // What the operator is told about a file not sent for its size, or refused by the
    // service (over its upload cap, or its disk reserve would be used).
    static QString uploadTooLarge(const QString& fileName);
    static QString uploadRefused(const QString& fileName);

    // One entry per row: text the second field, item data the first.
    static void bindComboBox(const QString& sql, const QStringList& fields, QComboBox* box);
    // A top item "全部" (type 0) with one child per row (type 1): text the second
    // field, Qt::UserRole the first; the whole tree expanded.
    static void bindTreeWidget(const QString& sql, const QStringList& fields, QTreeWidget* tree);
    static void bindQuestypeBox(QComboBox* box);
    static void bindQuestypeTree(QTreeWidget* tree);
    // A time as the service writes it ("yyyy-MM-dd HH:mm:ss", the datetime of SQLite), read
    // as QDateTime::fromString reads it with that format: local time, invalid for any other
    // text. Lists read thousands of these; the usual text is read without a format parser.
    static QDateTime readStamp(const QString& text);
    // keyField -> valueField of every row; a repeated key keeps the later row.
    static QMap<QString, QString> createMap(const QString& sql, const QString& keyField, const QString& valueField);

private:
    static void fillTree(const QString& sql, const QStringList& fields, QTreeWidget* tree, const QString& topText);
};

} // namespace Console
