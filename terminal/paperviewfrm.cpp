/*
 * Shows a marked paper read-only. bindPaper renders the whole document as HTML into the browser
 * and builds a tree index beside it. Consecutive items of one type form a numbered section, and
 * each question leaf stores its element's position among the root's children. A leaf names the
 * points lost whenever the item's score exceeds its mark.
 */
#include "paperviewfrm.h"
#include "ui_paperviewfrm.h"

#include "datapipe.h"
#include "kitset.h"
#include "paperdoc.h"
#include "paperengin.h"
#include "paperindex.h"

namespace Terminal {

PaperViewFrm::PaperViewFrm(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui::PaperViewFrm)
{
    ui->setupUi(this);
    // The window frees itself when closed, which the commit button does.
    setAttribute(Qt::WA_DeleteOnClose);
}

PaperViewFrm::~PaperViewFrm()
{
    delete ui;
}

void PaperViewFrm::bindPaperByPath(const QString& path)
{
    bindPaper(DataPipe::cryptReadXml(path));
}

void PaperViewFrm::bindPaper(QDomDocument doc)
{
    ui->treeWidget->clear();
    ui->textBrowser->clear();
    // An empty document leaves both views cleared.
    if (!doc.hasChildNodes())
        return;
    ui->textBrowser->setHtml(PaperEngin::htmlViewRender(doc));

    int section = 1;
    int question = 1;
    // Position counts every child element, skipped part items included, so it stays an index into
    // the root's children.
    int position = 0;
    QString previousType;
    QList<QTreeWidgetItem*> sections;
    for (QDomElement item = doc.documentElement().firstChildElement(); !item.isNull();
         item = item.nextSiblingElement(), ++position) {
        const QString type = item.attribute(PaperDoc::kType);
        if (type == PaperDoc::kPartType)
            continue;
        // Types 1, 1, 3 give two sections. A part item between two items of one type leaves
        // previousType unchanged, so the section goes on.
        if (type != previousType || sections.isEmpty()) {
            const int count = KitSet::getQuestionCount(doc, item.attribute(PaperDoc::kStore), type);
            sections.append(PaperIndex::section(QStringLiteral("%1、%2 (共%3题)")
                                                    .arg(KitSet::getUpperNum(section), KitSet::getQuesTypeName(type))
                                                    .arg(count)));
            previousType = type;
            ++section;
        }
        // A score of 5 with a mark of 2.5 gives "扣2.5分". The 'g' format with 15 digits drops
        // trailing zeros.
        const double lost = item.attribute(PaperDoc::kScore).toDouble()
                            - item.attribute(PaperDoc::kMark).toDouble();
        PaperIndex::question(sections.last(),
                             lost > 0 ? QStringLiteral("第%1题(扣%2分)").arg(question).arg(QString::number(lost, 'g', 15))
                                      : QStringLiteral("第%1题").arg(question),
                             position);
        ++question;
    }
    ui->treeWidget->addTopLevelItems(sections);
    ui->treeWidget->expandAll();
}

void PaperViewFrm::on_btnCommit_clicked()
{
    close();
}

} // namespace Terminal
