#pragma once

#include <QStyledItemDelegate>

namespace Console {

// Edits a column of counts with a spin box of 0 to 1000; a changed value goes back as
// text, an unchanged one is left as stored.
class TColumnSpinDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TColumnSpinDelegate(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

} // namespace Console
