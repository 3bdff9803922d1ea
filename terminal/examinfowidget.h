#pragma once

#include "examinfoentity.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QStandardItem;

namespace Terminal {

namespace Ui {
class ExamInfoWidget;
}

class MainWindow;

// One exam of the examinee's list as a card, with the button that starts it or
// continues the running attempt. Outside the exam's validity period (by the service's
// clock when listed, carried on by the terminal's) the card says so and cannot start a
// new attempt; it changes by itself when the period begins or ends.
class ExamInfoWidget : public QWidget
{
    Q_OBJECT
public:
    ExamInfoWidget(const QString& examneeId, const QString& examneeName, QWidget* parent = nullptr);
    ~ExamInfoWidget() override;

    void bindExamInfo(const QList<QStandardItem*>& row);
    const ExamInfoEntity& examInfo() const { return m_info; }
    static QString getStatusName(const QString& code);
    // An attempt can be started or continued now.
    bool canSit() const { return m_canSit; }

signals:
    void startExam();
    // The validity period began or ended while the card was shown.
    void periodChanged();

private slots:
    void on_btnOk_clicked();

private:
    QString serviceNow() const;
    void showPeriod();

    Ui::ExamInfoWidget* ui;
    ExamInfoEntity m_info;
    QString m_examneeId;
    QString m_examneeName;
    // Taken before the card is put into the main window's layout, which reparents it.
    QPointer<MainWindow> m_mainWindow;
    QElapsedTimer m_sinceListed;
    QTimer m_periodTimer;
    bool m_canSit = false;
};

} // namespace Terminal
