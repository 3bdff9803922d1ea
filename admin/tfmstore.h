#pragma once

#include <QMainWindow>

namespace Ui {
class TFmStore;
}

// The question banks and their folders.
class TFmStore : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFmStore(QWidget* parent = nullptr);
    ~TFmStore() override;

private:
    Ui::TFmStore* ui;
};
