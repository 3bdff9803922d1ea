/*
 * The console's main window. Each action first reads the operator's rights again, then shows its
 * group's tab row from kTabRows and loads a fresh page through LoadForm. Clicking a tab loads the
 * page that pageForTab builds for its text. applyRights enables the guarded actions and sets
 * m_rightsKnown to whether the read reached the service. showServiceState reads the rights again
 * when the service returns and they were not known. The status bar holds the operator id, the
 * service state label and a fixed caption.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "examarrange.h"
#include "globaldata.h"
#include "operatorstore.h"
#include "papermode.h"
#include "practisemanage.h"
#include "prompt.h"
#include "resulthistory.h"
#include "resultlog.h"
#include "resultmanage.h"
#include "resulttotal.h"
#include "servicealert.h"
#include "servicelink.h"
#include "systemmaintain.h"
#include "tfmhome.h"
#include "tfmperson.h"
#include "tfmstore.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QLayoutItem>
#include <QTabBar>

#include <functional>

namespace Console {

namespace {

// The tabs of the action groups 1 to 6.
const QList<QStringList> kTabRows = {
    {QStringLiteral("人员信息")},
    {QStringLiteral("题库管理")},
    {QStringLiteral("试卷管理")},
    {QStringLiteral("考试管理"), QStringLiteral("练习管理")},
    {QStringLiteral("成绩管理"), QStringLiteral("成绩统计"), QStringLiteral("成绩档案"), QStringLiteral("历史数据")},
    {QStringLiteral("系统维护")},
};

// The page a tab stands for; tabs whose page comes with their action give none.
QWidget* pageForTab(const QString& text)
{
    // Built once. Each entry makes a new page on every call, because LoadForm deletes the page it
    // replaces. A text missing here, such as 题库管理, gives nullptr, and the current page stays.
    static const QHash<QString, std::function<QWidget*()>> pages = {
        {QStringLiteral("人员信息"), [] { return new TFmPerson; }},
        {QStringLiteral("考试管理"), [] { return new ExamArrange; }},
        {QStringLiteral("练习管理"), [] { return new PractiseManage; }},
        {QStringLiteral("成绩管理"), [] { return new ResultManage; }},
        {QStringLiteral("成绩档案"), [] { return new ResultLog; }},
        {QStringLiteral("成绩统计"), [] { return new ResultTotal; }},
        {QStringLiteral("历史数据"), [] { return new ResultHistory; }},
        {QStringLiteral("单位信息"), [] { return new TFmHome; }},
    };
    const auto page = pages.constFind(text);
    return page == pages.constEnd() ? nullptr : (*page)();
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    setWindowState(Qt::WindowMaximized);
    // Hidden until an action shows its tab row; the home page has none.
    ui->tabWidget->hide();
    auto* userLabel = new QLabel(QStringLiteral("当前用户：") + GlobalData::g_userId);
    userLabel->setObjectName(QStringLiteral("labCurrentUser"));
    auto* caption = new QLabel(QStringLiteral("Zevano网络考试系统 · 考务端"));
    m_serviceState = new QLabel;
    m_serviceState->setObjectName(QStringLiteral("labServiceState"));
    m_serviceState->setStyleSheet(QStringLiteral("color: #c00000;"));
    for (QLabel* label : {userLabel, m_serviceState, caption})
        label->setContentsMargins(8, 0, 8, 0);
    statusBar()->addWidget(userLabel);
    statusBar()->addWidget(m_serviceState);
    statusBar()->addPermanentWidget(caption);
    // Connected before the first state is shown, so any later change also updates the label.
    connect(ServiceLink::instance(), &ServiceLink::reachableChanged, this, &MainWindow::showServiceState);
    LoadForm(new TFmHome);
    // Rights are applied before the first state is shown. If the read failed and the service is
    // reachable, showServiceState reads them once more.
    applyRights();
    showServiceState(ServiceLink::instance()->isReachable());
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::LoadForm(QWidget* page)
{
    // takeAt(0) returns null once the layout is empty, which ends the loop. Deleting the widget
    // destroys the previous page.
    while (QLayoutItem* item = ui->centralLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Pages are main windows of their own; inside the shell they are plain children.
    page->setParent(ui->centerArea, Qt::Widget);
    ui->centralLayout->addWidget(page);
}

void MainWindow::LoadMenuItem(int group)
{
    clearTabs();
    ui->tabWidget->setVisible(true);
    // QList::value gives an empty list for a group outside 1 to 6, which leaves an empty tab row
    // showing.
    for (const QString& text : kTabRows.value(group - 1))
        ui->tabWidget->addTab(new QWidget, text);
    // The tabs carry no content of their own, so the row is only as high as its bar.
    ui->tabWidget->setMaximumHeight(ui->tabWidget->tabBar()->sizeHint().height());
}

void MainWindow::showServiceState(bool reachable)
{
    // statusText shows only while the service is away; otherwise the label is empty and hidden.
    m_serviceState->setText(reachable ? QString() : ServiceAlert::statusText);
    m_serviceState->setVisible(!reachable);
    // Rights that could not be read while the service was away are read again.
    if (reachable && !m_rightsKnown)
        applyRights();
}

// Pairs each action with the right it needs. actHome is not listed, so applyRights never disables
// it.
QList<QPair<QAction*, OperatorRights::Right>> MainWindow::guardedActions() const
{
    return {{ui->actPerson, OperatorRights::Examinees}, {ui->actStore, OperatorRights::Banks},
            {ui->actPage, OperatorRights::Templates},   {ui->actExam, OperatorRights::Exams},
            {ui->actGrade, OperatorRights::Results},    {ui->actionSystem, OperatorRights::Operators}};
}

OperatorRights MainWindow::applyRights()
{
    // m_rightsKnown is set on every call, so a later failed read marks the rights as unknown
    // again.
    const OperatorRights rights = OperatorStore::currentRights(&m_rightsKnown);
    for (const auto& action : guardedActions())
        action.first->setEnabled(rights.has(action.second));
    return rights;
}

bool MainWindow::mayOpen(OperatorRights::Right right)
{
    // Read afresh: the rights may have changed since the actions were set.
    if (applyRights().has(right))
        return true;
    if (!ServiceAlert::tell(this))
        Prompt::warning(this, QStringLiteral("提示"), QStringLiteral("您没有打开此模块的权限。"));
    return false;
}

void MainWindow::clearTabs()
{
    // Each tab's placeholder is removed and then deleted, since removeTab alone leaves the widget
    // alive.
    while (ui->tabWidget->count() > 0) {
        QWidget* tab = ui->tabWidget->widget(0);
        ui->tabWidget->removeTab(0);
        delete tab;
    }
}

void MainWindow::on_actHome_triggered()
{
    // Home is never refused; it only refreshes which actions are enabled.
    applyRights();
    ui->tabWidget->hide();
    LoadForm(new TFmHome);
}

void MainWindow::on_actPerson_triggered()
{
    if (!mayOpen(OperatorRights::Examinees))
        return;
    // Group numbers follow kTabRows, so group 1 shows the single tab 人员信息.
    LoadMenuItem(1);
    LoadForm(new TFmPerson);
}

void MainWindow::on_actStore_triggered()
{
    if (!mayOpen(OperatorRights::Banks))
        return;
    LoadMenuItem(2);
    LoadForm(new TFmStore);
}

void MainWindow::on_actPage_triggered()
{
    if (!mayOpen(OperatorRights::Templates))
        return;
    LoadMenuItem(3);
    LoadForm(new PaperMode);
}

void MainWindow::on_actExam_triggered()
{
    if (!mayOpen(OperatorRights::Exams))
        return;
    LoadMenuItem(4);
    LoadForm(new ExamArrange);
}

void MainWindow::on_actGrade_triggered()
{
    if (!mayOpen(OperatorRights::Results))
        return;
    LoadMenuItem(5);
    LoadForm(new ResultManage);
}

void MainWindow::on_actionSystem_triggered()
{
    if (!mayOpen(OperatorRights::Operators))
        return;
    LoadMenuItem(6);
    LoadForm(new SystemMaintain);
}

void MainWindow::on_tabWidget_tabBarClicked(int index)
{
    // A click on the tab that is already current still rebuilds its page.
    if (QWidget* page = pageForTab(ui->tabWidget->tabText(index)))
        LoadForm(page);
}

} // namespace Console
