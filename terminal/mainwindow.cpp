/*
 * The home screen after login shows the examinee's record, one card per exam, the practice banks
 * and past results, each read from the service. Each bind method rebuilds its part from a fresh
 * read. Refresh runs all four again, and wakeup runs the exams and results again before showing
 * the window. Starting an exam or a practice hides the window through hidden(). A list that could
 * not be read is shown in red as unread, not as empty.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "examinfowidget.h"
#include "examineerecord.h"
#include "paperaccess.h"
#include "papercolours.h"
#include "paperpaths.h"
#include "paperviewfrm.h"
#include "prompt.h"
#include "servicetrouble.h"
#include "testoptiondlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>

namespace Terminal {

namespace {

// This item type is given to every text cell built here; it lies above QTableWidgetItem::UserType
// (1000).
constexpr int kTextItem = 1002;
const QString kHeaderStyle = QStringLiteral("QHeaderView::section {background-color: #fcfcfc;}");

// Both tables get the same setup: whole rows are selected and no cell can be edited.
void prepareTable(QTableWidget* table)
{
    table->horizontalHeader()->setStyleSheet(kHeaderStyle);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QTableWidgetItem* textItem(const QString& text)
{
    return new QTableWidgetItem(text, kTextItem);
}

// What to do about a list that could not be read.
const QString kPressRefresh = QStringLiteral("请点击右侧的“刷新”重试");

// In place of an empty list when the list could not be read: one row across the table's
// columns from firstColumn that says so, as high as its text needs.
void showUnread(QTableWidget* table, int firstColumn, const QString& notDone)
{
    const QString text = ServiceTrouble::message(notDone, kPressRefresh);
    // There is only one row; the span below merges its columns so the message reads across them.
    table->setRowCount(1);
    QTableWidgetItem* item = textItem(text);
    item->setForeground(PaperColours::trouble());
    table->setItem(0, firstColumn, item);
    table->setSpan(0, firstColumn, 1, table->columnCount() - firstColumn);
    // The wrap width is the sum of the spanned columns less the 8-pixel margin. Columns of 300 and
    // 200 give 500, so the text wraps at 492.
    int width = 0;
    for (int column = firstColumn; column < table->columnCount(); ++column)
        width += table->columnWidth(column);
    constexpr int kMargin = 8;
    const QRect lines =
        table->fontMetrics().boundingRect(QRect(0, 0, qMax(1, width - kMargin), 0), Qt::TextWordWrap, text);
    // The row is never lower than the default row height, so a one-line message keeps a normal
    // row.
    table->setRowHeight(0, qMax(table->verticalHeader()->defaultSectionSize(), lines.height() + kMargin));
}

// The table emptied for rows of a fresh reading: no span and no height left from a line
// that said the list was unread.
void startRows(QTableWidget* table, int columns, int rows)
{
    // clear() drops the items and header items. Spans and row heights also need clearSpans and a
    // row count of 0 before the new rows.
    table->clear();
    table->clearSpans();
    table->setRowCount(0);
    table->setColumnCount(columns);
    table->setRowCount(rows);
}

} // namespace

// bindExamneeInfo runs first because bindExamInfo hands m_examneeName to every card.
MainWindow::MainWindow(const QString& examneeId, QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , m_examneeId(examneeId)
    , m_examModel(new QStandardItemModel(this))
{
    ui->setupUi(this);
    // The refresh button reports through triggered(), which needs an action behind it.
    auto* refresh = new QAction(QIcon(QStringLiteral(":/res/reset16.ico")), QStringLiteral("刷新"), this);
    refresh->setToolTip(QStringLiteral("刷新数据"));
    ui->toolButton->setDefaultAction(refresh);
    prepareTable(ui->testView);
    prepareTable(ui->markView);

    bindExamneeInfo();
    bindExamInfo();
    bindTestInfo();
    bindResultInfo();
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::bindExamneeInfo()
{
    // readPerson fills a temporary model whose columns 0 to 5 go to the id, name, gender, card,
    // unit and post labels. With several rows the last one wins. With none, the labels and name
    // keep their earlier values.
    QStandardItemModel model;
    ExamineeRecord(m_examneeId).readPerson(&model);
    for (int row = 0; row < model.rowCount(); ++row) {
        m_examneeName = model.item(row, 1)->text();
        ui->labId->setText(model.item(row, 0)->text());
        ui->labName->setText(m_examneeName);
        ui->labGender->setText(model.item(row, 2)->text());
        ui->labCardId->setText(model.item(row, 3)->text());
        ui->labUnit->setText(model.item(row, 4)->text());
        ui->labPost->setText(model.item(row, 5)->text());
    }
}

void MainWindow::bindExamInfo()
{
    m_examModel->clear();
    // A negative result means the read failed; m_examsRead then turns the notice in showGreeting
    // red.
    m_examsRead = ExamineeRecord(m_examneeId).readExams(m_examModel) >= 0;

    // The old cards are removed before new ones are added, so a refresh does not duplicate them.
    clearExamCards();
    for (int row = 0; row < m_examModel->rowCount(); ++row) {
        QList<QStandardItem*> items;
        for (int column = 0; column < m_examModel->columnCount(); ++column)
            items.append(m_examModel->item(row, column));
        auto* card = new ExamInfoWidget(m_examneeId, m_examneeName, this);
        card->bindExamInfo(items);
        // A card's startExam hides this window, and its periodChanged counts the exams that can be
        // sat again.
        connect(card, &ExamInfoWidget::startExam, this, &MainWindow::hidden);
        connect(card, &ExamInfoWidget::periodChanged, this, &MainWindow::showGreeting);
        ui->examLayout->addWidget(card);
    }
    // The stretch keeps the cards packed at the top. It is itself a layout item, which
    // clearExamCards removes next time.
    ui->examLayout->addStretch();
    showGreeting();
}

void MainWindow::showGreeting()
{
    // Exams outside their validity period are listed but not counted: they cannot be sat.
    int exams = 0;
    // The loop walks every layout item. The trailing stretch has no widget, and qobject_cast on
    // null gives null, so it is skipped.
    for (int i = 0; i < ui->examLayout->count(); ++i) {
        if (auto* card = qobject_cast<ExamInfoWidget*>(ui->examLayout->itemAt(i)->widget()); card && card->canSit())
            ++exams;
    }
    // In red while the list is unread; otherwise in the colours of the bar around it.
    PaperColours::showTrouble(ui->labNotice, !m_examsRead);
    if (!m_examsRead) {
        ui->labNotice->setText(
            ServiceTrouble::message(QStringLiteral("考试列表未能读取"), kPressRefresh));
        return;
    }
    // With two cards of which only one canSit, the greeting says 1.
    ui->labNotice->setText(exams == 0
                               ? QStringLiteral("%1,欢迎您。您当前没有考试，放松一下吧。").arg(m_examneeName)
                               : QStringLiteral("%1， 欢迎使用考试系统，您当前有 %2 场考试，请准备开始考试吧！")
                                     .arg(m_examneeName)
                                     .arg(exams));
}

void MainWindow::clearExamCards()
{
    // takeAt(0) empties the layout from the front until it returns null.
    while (QLayoutItem* item = ui->examLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // A card may be the sender of the signal that led here; it goes after it returns.
            widget->hide();
            // setParent(nullptr) takes the card out of this window at once, while deleteLater puts
            // off its destruction.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

void MainWindow::bindTestInfo()
{
    QStandardItemModel model;
    const bool read = ExamineeRecord(m_examneeId).readPracticeBanks(&model) >= 0;

    QTableWidget* table = ui->testView;
    // The table has three columns: a hidden store id, the bank name and a start button.
    startRows(table, 3, model.rowCount());
    table->setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("试题库")));
    table->setHorizontalHeaderItem(2, new QTableWidgetItem(QStringLiteral("操作")));
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString storeId = model.item(row, 0)->text();
        const QString storeName = model.item(row, 1)->text();
        table->setItem(row, 0, textItem(storeId));
        table->setItem(row, 1, textItem(storeName));
        auto* button = new QPushButton(QStringLiteral("开始练习"), table);
        // The lambda copies the id and name, because the local model is gone by the time a button
        // is clicked.
        connect(button, &QPushButton::clicked, this, [this, storeId, storeName] { openPractice(storeId, storeName); });
        table->setCellWidget(row, 2, button);
    }
    table->hideColumn(0);
    table->verticalHeader()->hide();
    table->setColumnWidth(1, 300);
    // Column 0 is hidden, so the notice starts at column 1.
    if (!read)
        showUnread(table, 1, QStringLiteral("练习题库未能读取"));
}

void MainWindow::openPractice(const QString& storeId, const QString& storeName)
{
    TestOptionDlg dialog(storeId, storeName, this);
    // The dialog runs modally, and a practice it starts hides this window the same way an exam
    // card does.
    connect(&dialog, &TestOptionDlg::startExam, this, &MainWindow::hidden);
    dialog.exec();
}

void MainWindow::bindResultInfo()
{
    QStandardItemModel model;
    const bool read = ExamineeRecord(m_examneeId).readResults(&model) >= 0;

    QTableWidget* table = ui->markView;
    // The table has six columns, with 0 and 1 hidden. Model columns 1 and 3 build the path of the
    // handed-in paper, and columns 5 and 6 the access rule, where column 6 counts as set unless
    // its text is "0".
    startRows(table, 6, model.rowCount());
    table->setHorizontalHeaderItem(2, new QTableWidgetItem(QStringLiteral("考试名称")));
    table->setHorizontalHeaderItem(3, new QTableWidgetItem(QStringLiteral("考试日期")));
    table->setHorizontalHeaderItem(4, new QTableWidgetItem(QStringLiteral("得分")));
    table->setHorizontalHeaderItem(5, new QTableWidgetItem(QStringLiteral("操作")));
    for (int row = 0; row < model.rowCount(); ++row) {
        // Only model columns 0 to 4 become text cells; the button takes column 5.
        for (int column = 0; column < 5; ++column)
            table->setItem(row, column, textItem(model.item(row, column)->text()));
        table->item(row, 4)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QString path = PaperPaths::handedIn(model.item(row, 1)->text(), m_examneeId, model.item(row, 3)->text());
        const PaperAccess access(model.item(row, 5)->text(), model.item(row, 6)->text() != QLatin1String("0"));
        auto* button = new QPushButton(QStringLiteral("查看试卷"), table);
        // A paper that may not be opened still gets a button, disabled and with a tooltip instead
        // of a handler.
        if (access.mayOpen())
            connect(button, &QPushButton::clicked, this, [this, path, access] { openPaper(path, access); });
        else {
            button->setEnabled(false);
            button->setToolTip(QStringLiteral("本场考试不提供试卷查看。"));
        }
        table->setCellWidget(row, 5, button);
    }
    table->hideColumn(0);
    table->hideColumn(1);
    table->verticalHeader()->hide();
    table->setColumnWidth(2, 300);
    table->setColumnWidth(3, 200);
    // Columns 0 and 1 are hidden, so the notice starts at column 2.
    if (!read)
        showUnread(table, 2, QStringLiteral("成绩未能读取"));
}

void MainWindow::openPaper(const QString& path, const PaperAccess& access)
{
    // Not an empty window for a paper that was not read.
    const QDomDocument paper = access.read(path);
    // A document with no child nodes is taken as unread.
    if (!paper.hasChildNodes()) {
        Prompt::warning(this, QStringLiteral("提示"),
                        ServiceTrouble::failure(QStringLiteral("试卷未能读取"), QStringLiteral("试卷未能读取。")));
        return;
    }
    // The view is parented to this window, so it is destroyed with it at the latest.
    auto* view = new PaperViewFrm(this);
    view->bindPaper(paper);
    view->showMaximized();
}

void MainWindow::hidden()
{
    hide();
}

// Exams and results are read again, since an attempt just ended may have changed them, and then
// the window is shown.
void MainWindow::wakeup()
{
    bindExamInfo();
    bindResultInfo();
    showMaximized();
}

// The action argument is unused: the button has only the refresh action.
void MainWindow::on_toolButton_triggered(QAction*)
{
    // The record too: it may not have been read when the home screen opened.
    bindExamneeInfo();
    bindExamInfo();
    bindTestInfo();
    bindResultInfo();
}

void MainWindow::on_btnEditPwd_clicked()
{
    const QString password = Prompt::getText(this, QStringLiteral("更改密码"), QStringLiteral("请输入您的新密码，并请牢记。"),
                                             QStringLiteral(""));
    // Only a null text stops here; an empty typed text still goes to changePassword.
    if (password.isNull())
        return;
    if (!ExamineeRecord(m_examneeId).changePassword(password))
        Prompt::warning(this, QStringLiteral("提示"),
                        ServiceTrouble::failure(QStringLiteral("密码未能修改"), QStringLiteral("密码修改失败!")));
    else
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("密码修改成功。"));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The base handler decides acceptance first, and quit() follows only an accepted close.
    QMainWindow::closeEvent(event);
    // Also while hidden behind a paper: closing the home screen ends the program.
    if (event->isAccepted())
        QCoreApplication::quit();
}

} // namespace Terminal
