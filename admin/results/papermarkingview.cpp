/*
 * Lets the operator mark one handed-in paper at a time. setModle stores the result list and row,
 * and setExamPaper reads that row's paper, fills the header labels and builds a section/question
 * tree plus one QuestionPanel per question. Each panel's markChanged calls sumMark, which
 * re-totals m_paper into m_tally, writes the total onto the paper root and enables Save. An
 * enabled Save button is the only record of unsaved points. saveMark runs from Save, before Next
 * or Prev move on, and from reject on close; any failure keeps the current paper in place.
 */
#include "papermarkingview.h"
#include "ui_papermarkingview.h"

#include "answeredpaper.h"
#include "customsortfilterproxy.h"
#include "kitset.h"
#include "prompt.h"
#include "questionpanel.h"
#include "resultsql.h"
#include "screenfit.h"
#include "servicealert.h"

#include <QLabel>
#include <QTreeWidgetItem>

namespace Console {

namespace {
// Tree item types; only question items carry a panel index and scroll the paper.
const int kSectionItem = 1001;
const int kQuestionItem = 1002;
}

PaperMarkingView::PaperMarkingView(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::PaperMarkingView)
    , m_sectionIcon(QStringLiteral(":/res/result_section.png"))
    , m_questionIcon(QStringLiteral(":/res/result_question.png"))
{
    ui->setupUi(this);
    ScreenFit::fit(this);
    // Names and titles are typed text, never markup.
    for (QLabel* label : {ui->labExamneeId, ui->labExamneeName, ui->labExamName, ui->labMark})
        label->setTextFormat(Qt::PlainText);
    ui->splitter->setStretchFactor(0, 0);
    ui->splitter->setStretchFactor(1, 1);
}

PaperMarkingView::~PaperMarkingView()
{
    delete ui;
}

void PaperMarkingView::setModle(CustomSortFilterProxy* model, QModelIndex index, QString examId)
{
    m_model = model;
    // An invalid index becomes -1, and setExamPaper then leaves the view empty.
    m_row = index.isValid() ? index.row() : -1;
    m_examId = examId;
    setExamPaper();
}

void PaperMarkingView::clearPaper()
{
    ui->treeWidget->clear();
    m_panels.clear();
    // Deleting the layout item alone would leave its widget alive on its parent, so the widget is
    // deleted explicitly. The stretch item has no widget, and deleting a null pointer does
    // nothing.
    while (QLayoutItem* item = ui->paperLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void PaperMarkingView::clearHeader()
{
    for (QLabel* label : {ui->labExamneeId, ui->labExamneeName, ui->labExamName, ui->labMark})
        label->clear();
}

void PaperMarkingView::addCaption(const QString& text, int pointSize)
{
    // Parented to the scroll contents so the caption scrolls with the panels.
    auto* caption = new QLabel(text, ui->scrollAreaWidgetContents);
    caption->setTextFormat(Qt::PlainText);
    QFont font = caption->font();
    font.setPointSize(pointSize);
    caption->setFont(font);
    ui->paperLayout->addWidget(caption);
}

void PaperMarkingView::setExamPaper()
{
    // Reset before loading, so a paper that fails to load cannot be saved with the previous
    // examinee's points.
    m_tally = MarkTally();
    ui->btnSave->setEnabled(false);
    clearPaper();
    // A row without a paper must not show the previous examinee.
    clearHeader();
    if (!m_model || m_row < 0 || m_row >= m_model->rowCount())
        return;

    // Both values are read through the proxy, so Next and Prev follow the list's current sort
    // order.
    m_examneeId = m_model->index(m_row, 0).data().toString();
    m_timestamp = m_model->index(m_row, 3).data().toString();
    m_paper = AnsweredPaper::read(m_examId, m_examneeId, m_timestamp);
    // An unreadable paper leaves the view empty with Save disabled.
    if (m_paper.isNull() || m_paper.documentElement().isNull())
        return;

    const QDomElement root = m_paper.documentElement();
    ui->labExamneeId->setText(m_examneeId);
    ui->labMark->setText(root.attribute(QStringLiteral("mark")));
    ui->labExamName->setText(root.attribute(QStringLiteral("examname")));
    ui->labExamneeName->setText(root.attribute(QStringLiteral("examneename")));

    int section = 1;
    int part = 1;
    int number = 1;
    QString previousType;
    QTreeWidgetItem* sectionItem = nullptr;
    for (QDomElement item = root.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
        const QString type = item.attribute(QStringLiteral("type"));
        // A "p" element is a part heading. It adds only a caption and leaves previousType alone,
        // so questions of the same type on both sides of it stay in one tree section.
        if (type == QLatin1String("p")) {
            addCaption(QStringLiteral("第 %1 部分：%2 （%3分）")
                           .arg(KitSet::getUpperNum(part), item.firstChildElement().text(),
                                item.attribute(QStringLiteral("score"))),
                       14);
            ++part;
            continue;
        }
        // A new section opens each time the type changes, so types 1, 1, 2, 1 give three sections.
        // The count covers every q element of that type in the whole paper.
        if (type != previousType || !sectionItem) {
            const int count = KitSet::getNodeCountByAttribute(m_paper, QStringLiteral("q"), QStringLiteral("type"), type);
            const QString caption = QStringLiteral("%1、%2 (共%3题)")
                                        .arg(KitSet::getUpperNum(section), KitSet::getQuesTypeName(type),
                                             QString::number(count));
            sectionItem = new QTreeWidgetItem(ui->treeWidget, QStringList(caption), kSectionItem);
            sectionItem->setIcon(0, m_sectionIcon);
            addCaption(caption, 12);
            previousType = type;
            ++section;
        }
        auto* questionItem = new QTreeWidgetItem(sectionItem, QStringList(QStringLiteral("第%1题").arg(number)),
                                                 kQuestionItem);
        questionItem->setIcon(0, m_questionIcon);
        // The panel's index in m_panels, which the tree handler uses to scroll to it.
        questionItem->setData(0, Qt::UserRole, m_panels.size());

        auto* panel = new QuestionPanel(ui->scrollAreaWidgetContents);
        panel->bindSubject(item, number);
        // Every mark change re-totals the whole paper instead of applying a difference.
        connect(panel, &QuestionPanel::markChanged, this, &PaperMarkingView::sumMark);
        m_panels.append(panel);
        ui->paperLayout->addWidget(panel);
        ++number;
    }
    // The stretch keeps the panels packed at the top. clearPaper removes it again with the other
    // layout items.
    ui->paperLayout->addStretch();
    ui->treeWidget->expandAll();
}

void PaperMarkingView::sumMark()
{
    m_tally = MarkTally::of(m_paper);
    m_paper.documentElement().setAttribute(QStringLiteral("mark"), QString::number(m_tally.total));
    // Shows up to six significant digits.
    ui->labMark->setText(QString::number(m_tally.total, 'g', 6));
    ui->btnSave->setEnabled(true);
}

bool PaperMarkingView::saveMark()
{
    // A paper whose every answer is wrong is a real result too, so a total of 0 is saved.
    if (!ui->btnSave->isEnabled())
        return true;
    // The result row is written first, then the paper file. If the row fails, the file is not
    // attempted; if the file fails, Save stays enabled and a retry writes both again.
    if (!ResultSql::saveMarks(m_examId, {m_examneeId, m_timestamp}, m_tally)
        || !AnsweredPaper::write(m_paper, m_examId, m_examneeId, m_timestamp)) {
        // The generic warning appears only when ServiceAlert::tell returns false.
        if (!ServiceAlert::tell(this))
            Prompt::warning(this, QStringLiteral("错误"), QStringLiteral("保存失败"));
        return false;
    }
    ui->btnSave->setEnabled(false);
    return true;
}

void PaperMarkingView::reject()
{
    if (ui->btnSave->isEnabled()) {
        const QMessageBox::StandardButton answer =
            Prompt::question(this, QStringLiteral("询问"), QStringLiteral("当前试卷的评分尚未保存，是否保存？"),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Cancel keeps the dialog open, Yes closes only after a successful save, and No closes and
        // discards the unsaved points.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !saveMark()))
            return;
    }
    QDialog::reject();
}

void PaperMarkingView::on_btnSave_clicked()
{
    saveMark();
}

void PaperMarkingView::on_btnNext_clicked()
{
    // The last row has no next row, so nothing happens there.
    if (!m_model || m_row < 0 || m_row >= m_model->rowCount() - 1)
        return;
    // A failed save keeps the operator on this paper so the points are not lost.
    if (!saveMark())
        return;
    ++m_row;
    setExamPaper();
}

void PaperMarkingView::on_btnPrev_clicked()
{
    if (!m_model || m_row <= 0)
        return;
    if (!saveMark())
        return;
    --m_row;
    setExamPaper();
}

void PaperMarkingView::on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    if (!current || current->type() != kQuestionItem)
        return;
    // The index is checked because the panel list is rebuilt whenever a paper loads.
    const int panel = current->data(0, Qt::UserRole).toInt();
    if (panel >= 0 && panel < m_panels.size())
        ui->scrollArea->ensureWidgetVisible(m_panels.at(panel), 50, 50);
}

} // namespace Console
