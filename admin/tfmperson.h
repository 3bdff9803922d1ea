#pragma once

#include <QMainWindow>

namespace Ui {
class TFmPerson;
}

// The register of examinees and their groups.
class TFmPerson : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFmPerson(QWidget* parent = nullptr);
    ~TFmPerson() override;

private:
    Ui::TFmPerson* ui;
};
