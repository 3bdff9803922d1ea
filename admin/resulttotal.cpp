/*
 * Shows the statistics form built by setupUi; ui is owned and deleted with the window.
 */
#include "resulttotal.h"
#include "ui_resulttotal.h"

ResultTotal::ResultTotal(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ResultTotal)
{
    ui->setupUi(this);
}

ResultTotal::~ResultTotal()
{
    delete ui;
}
