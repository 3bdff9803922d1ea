#pragma once

#include "hallwatch.h"
#include "replytablemodel.h"

#include <QDialog>
#include <QList>
#include <QTimer>

namespace Console {

namespace Ui {
class HallMonitor;
}

// The exam hall while an exam runs: one row per enrolled examinee with its state, time
// and last save with the questions answered, counts by state, refreshed every few
// seconds with one query, and the office's actions on the selected examinees.
class HallMonitor : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 5000;

    HallMonitor(const QString& examId, const QString& examName, QWidget* parent = nullptr);
    ~HallMonitor() override;

    const QList<HallSeat>& seats() const { return m_seats; }

public slots:
    void refresh();

private slots:
    void on_btnHandIn_clicked();
    void on_btnRetake_clicked();
    void on_btnExtraTime_clicked();
    void on_btnRefresh_clicked();

private:
    void showSeats(const QStringList& selected);

    Ui::HallMonitor* ui;
    QString m_examId;
    ReplyTableModel m_model;
    QList<HallSeat> m_seats;
    QTimer m_timer;
    QString m_refreshedAt;
};

} // namespace Console
