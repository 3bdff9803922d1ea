#pragma once

#include <QStyledItemDelegate>

namespace Console {

// Edits a column of scores with a spin box of 0 to 999.99 and two decimals; a changed
// value goes back as text with exactly two decimals, an unchanged one is left as stored.
class TColumnFloatSpinDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TColumnFloatSpinDelegate(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

} // namespace Console
