#pragma once

#include "operatorrights.h"

#include <QList>
#include <QMainWindow>
#include <QPair>

class QAction;
class QLabel;

namespace Console {

namespace Ui {
class MainWindow;
}

// The console's shell: seven actions, a row of tabs per action, and one page at a
// time in the central area. Every navigation builds a fresh page and destroys the
// one it replaces. The operator's stored rights decide which actions open; the status
// bar says when the service cannot be reached.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    void LoadForm(QWidget* page);
    // Shows the tab row of an action group (1 to 6).
    void LoadMenuItem(int group);

private slots:
    void on_actHome_triggered();
    void on_actPerson_triggered();
    void on_actStore_triggered();
    void on_actPage_triggered();
    void on_actExam_triggered();
    void on_actGrade_triggered();
    void on_actionSystem_triggered();
    void on_tabWidget_tabBarClicked(int index);

    void showServiceState(bool reachable);

private:
    void clearTabs();
    QList<QPair<QAction*, OperatorRights::Right>> guardedActions() const;
    // Enables the actions the operator's rights allow; returns the rights.
    OperatorRights applyRights();
    bool mayOpen(OperatorRights::Right right);

    Ui::MainWindow* ui;
    QLabel* m_serviceState = nullptr;
    bool m_rightsKnown = false;
};

} // namespace Console
