#pragma once

#include <QDialog>

namespace Console {

namespace Ui {
class TFmPersonBatEdit;
}

// Asks which column ("部门" or "密码") of many examinees to set, and to what.
class TFmPersonBatEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TFmPersonBatEdit(QWidget* parent = nullptr);
    ~TFmPersonBatEdit() override;

    QString itemColumn() const;
    QString itemValue() const;

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();

private:
    Ui::TFmPersonBatEdit* ui;
};

} // namespace Console
