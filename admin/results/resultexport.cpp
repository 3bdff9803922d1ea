/*
 * Asks the operator for a file name and writes the given model's rows as a table under the title
 * "<exam name>成绩清单", then reports success, failure or a stop. Names that DocumentOutput::writes
 * accepts go through its writer under a progress dialog. Any other name goes to
 * KitSet::exportExcel.
 */
#include "resultexport.h"

#include "documentoutput.h"
#include "kitset.h"
#include "prompt.h"

#include <QAbstractItemModel>

namespace Console {

void exportExamResults(QWidget* parent, const QString& examId, const QString& examName, const QAbstractItemModel* model)
{
    // Without an exam the model has no rows to write, so no file name is asked for.
    if (examId.isEmpty()) {
        Prompt::information(parent, QStringLiteral("提示"), QStringLiteral("请先选择考试。"));
        return;
    }
    const QString file = Prompt::getSaveFileName(parent, QStringLiteral("导出成绩"),
                                                 QStringLiteral("./") + examName + QStringLiteral("成绩清单.xlsx"),
                                                 QStringLiteral("Excel文档(*.xlsx);;PDF 文件(*.pdf)"));
    if (file.isEmpty())
        return;
    const QString title = examName + QStringLiteral("成绩清单");
    bool written = false;
    if (DocumentOutput::writes(file)) {
        const DocumentOutput::Written outcome = DocumentOutput::writeShowingProgress(
            parent, QStringLiteral("正在导出……"), DocumentOutput::table(title, model), file);
        // A stop returns before the success or failure message, so the operator sees only the
        // cancellation notice.
        if (outcome == DocumentOutput::Written::Stopped) {
            Prompt::information(parent, QStringLiteral("提示"), QStringLiteral("导出已取消，未写出文件。"));
            return;
        }
        written = outcome == DocumentOutput::Written::Yes;
    } else {
        written = KitSet::exportExcel(file, title, model);
    }
    if (written)
        Prompt::information(parent, QStringLiteral("提示"), QStringLiteral("导出完成."));
    else
        Prompt::warning(parent, QStringLiteral("提示"), QStringLiteral("导出失败."));
}

} // namespace Console
