/*
 * Shows a code column through a lookup table: displayText swaps each code for its name, paint
 * draws it centred through the style, and createEditor offers no editor so the cell cannot be
 * edited.
 */
#include "tcolumndictionarydelegate.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace Console {

TColumnDictionaryDelegate::TColumnDictionaryDelegate(const QMap<QString, QString>& dictionary, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_dictionary(dictionary)
{
}

void TColumnDictionaryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    // A disabled cell is left unpainted, not even its background.
    if (!(option.state & QStyle::State_Enabled))
        return;
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    opt.displayAlignment = Qt::AlignCenter;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

QWidget* TColumnDictionaryDelegate::createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const
{
    return nullptr;
}

QString TColumnDictionaryDelegate::displayText(const QVariant& value, const QLocale&) const
{
    const QString code = value.toString();
    // A code missing from the map falls back to itself, for example "7" with no entry shows "7".
    return m_dictionary.value(code, code);
}

} // namespace Console
