/*
 * Sets up the designer layout of the system maintenance page and frees it when the page is
 * destroyed.
 */
#include "systemmaintain.h"
#include "ui_systemmaintain.h"

namespace Console {

SystemMaintain::SystemMaintain(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::SystemMaintain)
{
    ui->setupUi(this);
}

SystemMaintain::~SystemMaintain()
{
    delete ui;
}

} // namespace Console
