/*
 * Shows the examinee register form built by setupUi; ui is owned and deleted with the window.
 */
#include "tfmperson.h"
#include "ui_tfmperson.h"

TFmPerson::TFmPerson(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::TFmPerson)
{
    ui->setupUi(this);
}

TFmPerson::~TFmPerson()
{
    delete ui;
}
