#pragma once

#include <QStyledItemDelegate>

namespace Console {

// Keeps a column of an editable table read-only: its editor opens disabled.
class TColumnReadOnlyIDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TColumnReadOnlyIDelegate(QObject* parent);

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
};

} // namespace Console
