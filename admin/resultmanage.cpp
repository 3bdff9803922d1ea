/*
 * Constructs the window's widgets through its generated form and deletes the form afterwards.
 */
#include "resultmanage.h"
#include "ui_resultmanage.h"

ResultManage::ResultManage(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ResultManage)
{
    ui->setupUi(this);
}

ResultManage::~ResultManage()
{
    delete ui;
}
