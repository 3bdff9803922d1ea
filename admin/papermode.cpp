/*
 * Builds the window's widgets from its generated form and frees them on destruction.
 */
#include "papermode.h"
#include "ui_papermode.h"

PaperMode::PaperMode(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::PaperMode)
{
    ui->setupUi(this);
}

PaperMode::~PaperMode()
{
    delete ui;
}
