#include "paperviewfrm.h"
#include "ui_paperviewfrm.h"

#include "datapipe.h"
#include "kitset.h"
#include "paperdoc.h"
#include "paperengin.h"

namespace Terminal {

PaperViewFrm::PaperViewFrm(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui::PaperViewFrm)
{
    ui->setupUi(this);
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
    if (doc.toString().isEmpty())
        return;
    ui->textBrowser->setHtml(PaperEngin::htmlViewRender(doc));

    const QIcon sectionIcon(QStringLiteral(":/res/questype2.png"));
    const QIcon questionIcon(QStringLiteral(":/res/question.png"));
    int section = 1;
    int question = 1;
    int position = 0;
    QString previousType;
    QTreeWidgetItem* sectionItem = nullptr;
    for (QDomElement item = doc.documentElement().firstChildElement(); !item.isNull();
         item = item.nextSiblingElement(), ++position) {
        const QString type = item.attribute(PaperDoc::kType);
        if (type == PaperDoc::kPartType)
            continue;
        if (type != previousType || !sectionItem) {
            const int count = KitSet::getQuestionCount(doc, item.attribute(PaperDoc::kStore), type);
            sectionItem = new QTreeWidgetItem(ui->treeWidget, SectionItem);
            sectionItem->setIcon(0, sectionIcon);
            sectionItem->setText(0, QStringLiteral("%1、%2 (共%3题)")
                                        .arg(KitSet::getUpperNum(section), KitSet::getQuesTypeName(type))
                                        .arg(count));
            previousType = type;
            ++section;
        }
        const double lost = item.attribute(PaperDoc::kScore).toDouble()
                            - item.attribute(PaperDoc::kMark).toDouble();
        auto* questionItem = new QTreeWidgetItem(sectionItem, QuestionItem);
        questionItem->setIcon(0, questionIcon);
        questionItem->setText(0, lost > 0 ? QStringLiteral("第%1题(扣%2分)").arg(question).arg(QString::number(lost, 'g', 15))
                                          : QStringLiteral("第%1题").arg(question));
        questionItem->setData(0, Qt::UserRole, position);
        ++question;
    }
    ui->treeWidget->expandAll();
}

void PaperViewFrm::on_btnCommit_clicked()
{
    close();
}

} // namespace Terminal
