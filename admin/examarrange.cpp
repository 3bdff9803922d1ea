/*
 * A main window that only sets up its designer form and frees it.
 */
#include "examarrange.h"
#include "ui_examarrange.h"

ExamArrange::ExamArrange(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::ExamArrange)
{
    ui->setupUi(this);
}

ExamArrange::~ExamArrange()
{
    delete ui;
}
