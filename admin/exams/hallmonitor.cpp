/*
 * A dialog that reads one exam's hall through ExamRoster::readHall on a timer. Each reply row
 * becomes a HallSeat, and the seats are shown with counts per state and alert colours. Each
 * refresh replaces m_seats whole and then selects again the rows whose ids were selected before,
 * so a selection survives the timer. The hand-in, retake and extra-time buttons pass the selected
 * ids to RosterActions and refresh at once when it reports a change. A failed read keeps the last
 * table and shows when it was read.
 */
#include "hallmonitor.h"
#include "ui_hallmonitor.h"

#include "examroster.h"
#include "kitset.h"
#include "listtable.h"
#include "prompt.h"
#include "rosteractions.h"
#include "screenfit.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QSet>
#include <QTime>

#include <iterator>

namespace Console {

HallMonitor::HallMonitor(const QString& examId, const QString& examName, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::HallMonitor)
    , m_examId(examId)
{
    ui->setupUi(this);
    ScreenFit::fit(this);
    setWindowTitle(QStringLiteral("考场监控 - %1").arg(examName));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    ui->labExam->setText(examName);
    m_model.setHeaderLabels({QStringLiteral("考号"), QStringLiteral("姓名"), QStringLiteral("状态"),
                             QStringLiteral("终端IP"), QStringLiteral("开始时间"), QStringLiteral("已用时间"),
                             QStringLiteral("剩余时间"), QStringLiteral("加时(分钟)"), QStringLiteral("距上次保存"),
                             QStringLiteral("已答")});
    ListTable::numberRows(ui->tableView);
    ui->tableView->setModel(&m_model);
    ui->tableView->horizontalHeader()->setStretchLastSection(true);
    ListTable::styleHeader(ui->tableView);
    ListTable::paintTextCells(ui->tableView);
    ui->tableView->verticalHeader()->setDefaultSectionSize(24);
    // There are nine widths for ten columns; the last column, the answered count, takes the rest
    // of the width through setStretchLastSection.
    const int widths[] = {110, 100, 70, 120, 180, 90, 90, 80, 90};
    for (int column = 0; column < int(std::size(widths)); ++column)
        ui->tableView->setColumnWidth(column, widths[column]);
    connect(&m_timer, &QTimer::timeout, this, &HallMonitor::refresh);
    m_timer.start(kRefreshMs);
    // One read now, so the table is filled before the first timer tick.
    refresh();
}

HallMonitor::~HallMonitor()
{
    delete ui;
}

void HallMonitor::refresh()
{
    QByteArray reply;
    if (!ExamRoster(m_examId).readHall(&reply)) {
        ui->labRefresh->setText(QStringLiteral("服务未响应，显示的是 %1 的数据").arg(m_refreshedAt));
        return;
    }
    // The selection is read before m_seats is rebuilt, so showSeats can restore it by id.
    const QStringList selected = ListTable::selectedIds(ui->tableView);
    m_seats.clear();
    // One HallStamps is passed to fromRow for every row of this reply.
    HallStamps stamps;
    for (const QStringList& row : KitSet::replyTexts(reply, HallSeat::fields()))
        m_seats.append(HallSeat::fromRow(row, stamps));
    m_refreshedAt = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    // The interval is shown in whole seconds, with any remainder of kRefreshMs dropped.
    ui->labRefresh->setText(QStringLiteral("每 %1 秒刷新，上次刷新 %2").arg(kRefreshMs / 1000).arg(m_refreshedAt));
    showSeats(selected);
}

void HallMonitor::showSeats(const QStringList& selected)
{
    // One counter per state, indexed by the state's value, feeds the four labels below.
    int counts[4] = {0, 0, 0, 0};
    QList<QStringList> rows;
    QList<QColor> colours;
    rows.reserve(m_seats.size());
    colours.reserve(m_seats.size());
    for (const HallSeat& seat : std::as_const(m_seats)) {
        ++counts[int(seat.state)];
        const bool started = seat.state != HallSeat::State::NotStarted;
        // A cell stays blank where its value means nothing: login and used time before the start,
        // time left once handed in, extra time of zero, and a negative save age.
        rows.append({seat.examneeId, seat.name, HallSeat::stateName(seat.state), seat.clientIp,
                     started ? seat.loginTime : QString(), started ? HallSeat::clock(seat.usedSeconds) : QString(),
                     seat.state == HallSeat::State::HandedIn ? QString() : HallSeat::clock(seat.leftSeconds),
                     seat.extraMinutes > 0 ? QString::number(seat.extraMinutes) : QString(),
                     seat.saveAgeSeconds >= 0 ? HallSeat::clock(seat.saveAgeSeconds) : QString(), seat.answeredText()});
        colours.append(HallSeat::alertColor(seat.alert));
    }
    // The rows are shown in one step, and the selection made again in one.
    m_model.setRows(rows, colours);
    const QSet<QString> chosen(selected.cbegin(), selected.cend());
    QItemSelection selection;
    // Rows are matched by the examinee id in column 0, and each match is selected across its full
    // width.
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (chosen.contains(m_model.text(row, 0)))
            selection.select(m_model.index(row, 0), m_model.index(row, m_model.columnCount() - 1));
    }
    if (!selection.isEmpty())
        ui->tableView->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    using State = HallSeat::State;
    ui->labNotStarted->setText(QStringLiteral("未开始：%1").arg(counts[int(State::NotStarted)]));
    ui->labInExam->setText(QStringLiteral("考试中：%1").arg(counts[int(State::InExam)]));
    ui->labHandedIn->setText(QStringLiteral("已交卷：%1").arg(counts[int(State::HandedIn)]));
    ui->labAbnormal->setText(QStringLiteral("异常：%1").arg(counts[int(State::Abnormal)]));
}

void HallMonitor::on_btnHandIn_clicked()
{
    if (!ListTable::confirmSelection(this, ui->tableView))
        return;
    // A stalled terminal counts as abnormal but its attempt still runs: it may be handed in.
    QStringList running;
    const QStringList selected = ListTable::selectedIds(ui->tableView);
    for (const HallSeat& seat : std::as_const(m_seats)) {
        // Selected seats with a negative save age are left out, so only those showing a save time
        // are sent.
        if (selected.contains(seat.examneeId) && seat.saveAgeSeconds >= 0)
            running << seat.examneeId;
    }
    if (RosterActions::handIn(this, m_examId, running))
        refresh();
}

void HallMonitor::on_btnRetake_clicked()
{
    if (!ListTable::confirmSelection(this, ui->tableView))
        return;
    // The selected ids are passed as they are, and the table is read again only when the action
    // returns true.
    if (RosterActions::retake(this, m_examId, ListTable::selectedIds(ui->tableView)))
        refresh();
}

void HallMonitor::on_btnExtraTime_clicked()
{
    if (!ListTable::confirmSelection(this, ui->tableView))
        return;
    if (RosterActions::extraTime(this, m_examId, ListTable::selectedIds(ui->tableView)))
        refresh();
}

void HallMonitor::on_btnRefresh_clicked()
{
    refresh();
}

} // namespace Console
