#pragma once

#include "examinfoentity.h"

#include <QPointer>
#include <QWidget>

class QStandardItem;

namespace Ui {
class ExamInfoWidget;
}

class MainWindow;

// One exam of the examinee's list as a card, with the button that starts it or
// continues the running attempt.
class ExamInfoWidget : public QWidget
{
    Q_OBJECT
public:
    ExamInfoWidget(const QString& examneeId, const QString& examneeName, QWidget* parent = nullptr);
    ~ExamInfoWidget() override;

    void bindExamInfo(const QList<QStandardItem*>& row);
    const ExamInfoEntity& examInfo() const { return m_info; }
    static QString getStatusName(const QString& code);

signals:
    void startExam();

private slots:
    void on_btnOk_clicked();

private:
    Ui::ExamInfoWidget* ui;
    ExamInfoEntity m_info;
    QString m_examneeId;
    QString m_examneeName;
    // Taken before the card is put into the main window's layout, which reparents it.
    QPointer<MainWindow> m_mainWindow;
};

