/*
 * Shows the question bank form built by setupUi; ui is owned and deleted with the window.
 */
#include "tfmstore.h"
#include "ui_tfmstore.h"

TFmStore::TFmStore(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::TFmStore)
{
    ui->setupUi(this);
}

TFmStore::~TFmStore()
{
    delete ui;
}
