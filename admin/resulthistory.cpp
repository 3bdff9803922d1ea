/*
 * Builds the window from its generated Ui form, which it owns and deletes.
 */
#include "resulthistory.h"
#include "ui_resulthistory.h"

ResultHistory::ResultHistory(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ResultHistory)
{
    ui->setupUi(this);
}

ResultHistory::~ResultHistory()
{
    delete ui;
}
