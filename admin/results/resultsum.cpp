/*
 * Shows the result summary form built by setupUi; the window owns ui and deletes it when
 * destroyed.
 */
#include "resultsum.h"
#include "ui_resultsum.h"

namespace Console {

ResultSum::ResultSum(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ResultSum)
{
    ui->setupUi(this);
}

ResultSum::~ResultSum()
{
    delete ui;
}

} // namespace Console
