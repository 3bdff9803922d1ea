/*
 * Creates the window's widgets from the generated form; the destructor deletes them.
 */
#include "practisemanage.h"
#include "ui_practisemanage.h"

PractiseManage::PractiseManage(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::PractiseManage)
{
    ui->setupUi(this);
}

PractiseManage::~PractiseManage()
{
    delete ui;
}
