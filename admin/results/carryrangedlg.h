#pragma once

#include "archivecarry.h"

#include <QDialog>

namespace Console {

namespace Ui {
class CarryRangeDlg;
}

// Asks how old the data must be to be carried into the archive tables.
class CarryRangeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CarryRangeDlg(QWidget* parent = nullptr);
    ~CarryRangeDlg() override;

    ArchiveCarry::Range range() const;

private:
    Ui::CarryRangeDlg* ui;
};

} // namespace Console
