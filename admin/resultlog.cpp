/*
 * Owns a generated Ui form: set up on construction, deleted on destruction.
 */
#include "resultlog.h"
#include "ui_resultlog.h"

ResultLog::ResultLog(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ResultLog)
{
    ui->setupUi(this);
}

ResultLog::~ResultLog()
{
    delete ui;
}
