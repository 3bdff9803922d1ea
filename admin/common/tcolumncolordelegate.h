#pragma once

#include <QColor>
#include <QStyledItemDelegate>

namespace Console {

// Paints the first column centred on a solid colour; other columns as usual.
class TColumnColorDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TColumnColorDelegate(const QColor& color, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QColor m_color;
    const int m_column = 0;
};

} // namespace Console
