#pragma once

#include <QMap>
#include <QString>
#include <QStyledItemDelegate>

namespace Console {

// Shows a code column by its names (code -> text); codes not in the dictionary are
// shown as they are. The column cannot be edited.
class TColumnDictionaryDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TColumnDictionaryDelegate(const QMap<QString, QString>& dictionary, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QString displayText(const QVariant& value, const QLocale& locale) const override;

private:
    QMap<QString, QString> m_dictionary;
};

} // namespace Console
