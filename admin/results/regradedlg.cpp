/*
 * Dialog that marks an exam's handed-in papers again and shows what would change. check must run
 * first. It loads the bank rules, sweeps each paper through Regrader under a progress dialog, and
 * keeps the rows and their outcomes side by side, index for index. showOutcomes lists the papers
 * that need an update or have findings. on_btnApply_clicked passes the same two lists to
 * RegradeStore::apply.
 */
#include "regradedlg.h"
#include "ui_regradedlg.h"

#include "customsortfilterproxy.h"
#include "listtable.h"
#include "paperdoc.h"
#include "prompt.h"
#include "regradestore.h"
#include "servicealert.h"

#include <QStandardItemModel>

namespace Console {

namespace {
// Background for every cell of a row whose paper has findings.
const QBrush kFinding(QColor(255, 224, 224));
}

RegradeDlg::RegradeDlg(const QString& examId, const QString& examName, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::RegradeDlg)
    , m_model(new QStandardItemModel(this))
    , m_examId(examId)
{
    ui->setupUi(this);
    ui->labExamName->setText(QStringLiteral("考试名称：") + examName);
    // The table shows the model through a proxy, so sorting it never reorders m_model.
    auto* proxy = new CustomSortFilterProxy(this);
    proxy->setSourceModel(m_model);
    ListTable::setUp(ui->tableView, proxy);
}

RegradeDlg::~RegradeDlg()
{
    delete ui;
}

bool RegradeDlg::check()
{
    const RegradeRules rules = RegradeStore::rules(m_examId);
    const QList<HandedIn> rows = HandedInPapers::of(m_examId);
    QList<RegradeOutcome> outcomes;
    const bool done = HandedInPapers::sweep(this, QStringLiteral("正在重新评分……"), m_examId, rows,
                                            [&](int i, const QDomDocument& paper) {
                                                outcomes.append(Regrader::regrade(paper, rules, rows.at(i).totalScore));
                                            });
    if (!done)
        return false;
    // The lists are replaced only after a finished sweep, so a cancelled check leaves the earlier
    // results and table as they were.
    m_rows = rows;
    m_outcomes = outcomes;
    showOutcomes();
    return true;
}

void RegradeDlg::showOutcomes()
{
    // clear() also drops the header labels, so they are set again.
    m_model->clear();
    m_model->setHorizontalHeaderLabels({QStringLiteral("考号"), QStringLiteral("姓名"), QStringLiteral("时间戳"),
                                        QStringLiteral("原总分"), QStringLiteral("新总分"), QStringLiteral("变化"),
                                        QStringLiteral("核对结果")});
    int changedTotals = 0;
    int updates = 0;
    int findings = 0;
    for (int i = 0; i < m_outcomes.size(); ++i) {
        const RegradeOutcome& outcome = m_outcomes.at(i);
        const HandedIn& row = m_rows.at(i);
        // The bools add as 0 or 1.
        changedTotals += outcome.totalChanged();
        updates += outcome.needsUpdate();
        findings += !outcome.findings.isEmpty();
        // Papers that need no update and have no findings are counted in the summary but not
        // listed, so the table can hold fewer rows than were checked.
        if (!outcome.needsUpdate() && outcome.findings.isEmpty())
            continue;
        // A paper that was not found shows an empty new total.
        const QString newTotal = outcome.paperFound ? PaperDoc::number(outcome.newTotal()) : QString();
        // The change is new minus old: a row total of 80 and a new total of 85 show 5.
        const QString change = outcome.totalChanged() ? PaperDoc::number(outcome.newTotal() - outcome.rowTotal)
                                                      : QString();
        QList<QStandardItem*> cells;
        for (const QString& text : {row.examneeId, row.name, row.timestamp, PaperDoc::number(row.totalScore), newTotal,
                                    change, outcome.findings.join(QStringLiteral("；"))}) {
            auto* cell = new QStandardItem(text);
            if (!outcome.findings.isEmpty())
                cell->setBackground(kFinding);
            cells << cell;
        }
        m_model->appendRow(cells);
    }
    // Columns 3 to 5 hold the old total, the new total and the change, so they sort as numbers,
    // putting 9 before 10.
    ListTable::sortAsNumbers(m_model, {3, 4, 5});
    ui->tableView->resizeColumnsToContents();
    ui->labSummary->setText(QStringLiteral("共核对 %1 份试卷：%2 份总分将改变，%3 份需要更新，%4 份与题库或成绩记录不符（已标红）。")
                                .arg(m_outcomes.size())
                                .arg(changedTotals)
                                .arg(updates)
                                .arg(findings));
    // Apply stays disabled while nothing needs writing.
    ui->btnApply->setEnabled(updates > 0);
}

void RegradeDlg::on_btnApply_clicked()
{
    int updates = 0;
    // The count is taken again from the kept outcomes, as RegradeStore::apply counts them.
    for (const RegradeOutcome& outcome : m_outcomes)
        updates += outcome.needsUpdate();
    if (updates == 0)
        return;
    if (Prompt::question(this, QStringLiteral("询问"),
                         QStringLiteral("确认按题库现有的答案和分值更新 %1 份试卷及其成绩吗？").arg(updates))
        != QMessageBox::Yes)
        return;
    // The papers follow the marks saved before them: no 取消 half-way.
    StepProgress progress(this, QStringLiteral("正在保存重新评分的试卷……"), updates, StepProgress::Stop::NotOffered);
    // The progress runs to updates steps, and apply reports one step for each paper it tries to
    // write.
    const RegradeStore::Applied applied = RegradeStore::apply(m_examId, m_rows, m_outcomes, progress.check());
    // When the marks could not be saved, apply writes no paper. The generic message shows only
    // when ServiceAlert::tell returns false.
    if (!applied.rowsSaved) {
        if (!ServiceAlert::tell(this))
            Prompt::critical(this, QStringLiteral("错误"), QStringLiteral("成绩更新失败，没有做任何更改。"));
        return;
    }
    // Disabling Apply after success keeps the same outcomes from being written twice.
    ui->btnApply->setEnabled(false);
    ui->labSummary->setText(QStringLiteral("已更新 %1 份试卷的成绩。").arg(updates));
    // Marks saved but some paper files not written: those examinees are listed by examinee id.
    if (applied.papersNotWritten.isEmpty())
        Prompt::information(this, QStringLiteral("提示"), QStringLiteral("重新评分完成。"));
    else
        Prompt::warning(this, QStringLiteral("提示"),
                        QStringLiteral("成绩已更新，但以下考生的试卷未能保存：")
                            + applied.papersNotWritten.join(QStringLiteral("，")));
}

} // namespace Console
