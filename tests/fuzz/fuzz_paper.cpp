// A stored or sent paper: XML from anywhere is checked, parsed, marked and rendered.
#include "filehelper.h"
#include "kitset.h"
#include "paperengin.h"
#include "paperrender.h"
#include "papermarker.h"

#include <QDomDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool wellFormed = FileHelper::isWellFormedDocument(xml);
    // The preview reads the text itself, well-formed or not.
    const PreviewPages preview(xml, QStringLiteral("预览"));
    for (int page = 0; page < preview.count(); ++page)
        (void)preview.page(page);
    QDomDocument doc;
    if (!doc.setContent(xml))
        return 0;
    (void)wellFormed;
    PaperMarker::markPaper(doc);
    (void)PaperEngin::htmlViewRender(doc);
    (void)KitSet::getNodeCountByAttribute(doc, QStringLiteral("q"), QStringLiteral("type"), QStringLiteral("1"));
    (void)KitSet::getQuestionCount(doc, QStringLiteral("s"), QStringLiteral("2"));
    return 0;
}
