#pragma once

#include <QMainWindow>
#include <QString>

class QAction;
class QStandardItemModel;

namespace Terminal {

class PaperAccess;

namespace Ui {
class MainWindow;
}

// The examinee's home screen: the examinee's record, the exams open now, the banks to
// practise on and the results the examinee may see. Hidden while a paper is answered.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(const QString& examneeId, QWidget* parent = nullptr);
    ~MainWindow() override;

    QString examneeId() const { return m_examneeId; }
    QString examneeName() const { return m_examneeName; }

    void bindExamneeInfo();
    void bindExamInfo();
    void bindTestInfo();
    void bindResultInfo();

public slots:
    void hidden();
    void wakeup();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_toolButton_triggered(QAction* action);
    void on_btnEditPwd_clicked();

private:
    void clearExamCards();
    void openPractice(const QString& storeId, const QString& storeName);
    void openPaper(const QString& path, const PaperAccess& access);
    void showGreeting();

    Ui::MainWindow* ui;
    QString m_examneeId;
    QString m_examneeName;
    QStandardItemModel* m_examModel;
    // Whether the service answered the last reading of the exams: an unread list is not
    // an empty one.
    bool m_examsRead = false;
};

} // namespace Terminal
