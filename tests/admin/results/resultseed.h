#pragma once

// Results as the terminal leaves them: a paper with known questions, answered, marked
// by the kernel (which records the result row) and stored at its handed-in path.

#include "answeredpaper.h"
#include "datapipe.h"
#include "kitset.h"
#include "paperengin.h"

#include <QDomDocument>
#include <QStringList>
#include <QVariant>

using namespace Console;

namespace ResultSeed {

// The demo exam, open now.
inline QString demoExamId()
{
    return DataPipe::execScalar(QStringLiteral("select examId from exam_list")).toString();
}

inline QString demoBankId()
{
    return DataPipe::execScalar(QStringLiteral("select storeId from store_list where type=0")).toString();
}

// Questions in paper order: a part heading, then single choice (2 points, key B),
// single choice (2, C), multiple choice (4, AB), true/false (2, 对),
// fill-in with two blanks (4, 助燃物|着火源), open question (10).
inline QDomDocument paper(const QString& examId, const QString& examneeId, const QString& name,
                          const QString& stamp, const QStringList& answers)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("paper"));
    root.setAttribute(QStringLiteral("stamp"), stamp);
    root.setAttribute(QStringLiteral("examname"), QStringLiteral("2026年度安全知识考试"));
    root.setAttribute(QStringLiteral("examneename"), name);
    root.setAttribute(QStringLiteral("examid"), examId);
    root.setAttribute(QStringLiteral("examneeid"), examneeId);
    root.setAttribute(QStringLiteral("mode"), QStringLiteral("exam"));
    doc.appendChild(root);

    QDomElement part = doc.createElement(QStringLiteral("part"));
    part.setAttribute(QStringLiteral("type"), QStringLiteral("p"));
    part.setAttribute(QStringLiteral("score"), QStringLiteral("24"));
    QDomElement title = doc.createElement(QStringLiteral("title"));
    title.appendChild(doc.createTextNode(QStringLiteral("基础知识")));
    part.appendChild(title);
    root.appendChild(part);

    struct Q { const char* type; const char* score; const char* key; const char* text; QStringList options; };
    const QList<Q> questions = {
        {"1", "2", "B", "火警电话是？", {"110", "119", "120"}},
        {"1", "2", "C", "灭火器压力正常的区域是？", {"红色", "黄色", "绿色"}},
        {"2", "4", "AB", "个人防护用品有？", {"安全帽", "绝缘手套", "办公桌"}},
        {"3", "2", "对", "进入现场须戴安全帽。", {}},
        {"4", "4", "助燃物|着火源", "燃烧三要素是可燃物、____和____。", {}},
        {"6", "10", "先断电再救护", "简述触电处置步骤。", {}},
    };
    for (int i = 0; i < questions.size(); ++i) {
        const Q& q = questions.at(i);
        QDomElement element = doc.createElement(QStringLiteral("q"));
        element.setAttribute(QStringLiteral("id"), i + 1);
        element.setAttribute(QStringLiteral("store"), QStringLiteral("bank"));
        element.setAttribute(QStringLiteral("type"), QString::fromUtf8(q.type));
        element.setAttribute(QStringLiteral("score"), QString::fromUtf8(q.score));
        element.setAttribute(QStringLiteral("key"), QString::fromUtf8(q.key));
        element.setAttribute(QStringLiteral("answer"), answers.value(i));
        QDomElement text = doc.createElement(QStringLiteral("text"));
        text.appendChild(doc.createTextNode(QString::fromUtf8(q.text)));
        element.appendChild(text);
        for (const QString& option : q.options) {
            QDomElement child = doc.createElement(QStringLiteral("option"));
            child.appendChild(doc.createTextNode(option));
            element.appendChild(child);
        }
        root.appendChild(element);
    }
    return doc;
}

// Marks the paper (recording its result row) and stores it where the console finds it.
inline bool handIn(QDomDocument paper)
{
    bool recorded = false;
    PaperEngin::paperMarking(paper, &recorded);
    const QDomElement root = paper.documentElement();
    return recorded
           && DataPipe::cryptWriteXml(paper, AnsweredPaper::path(root.attribute(QStringLiteral("examid")),
                                                                 root.attribute(QStringLiteral("examneeid")),
                                                                 root.attribute(QStringLiteral("stamp"))));
}

// A result row without a paper, for lists and statistics.
inline bool addResult(const QString& examId, const QString& examneeId, const QString& stamp, double score)
{
    return DataPipe::execCommand(QStringLiteral("insert into mark_list(examId,examneeId,name,examName,timestamp,totalScore)"
                                                " values(?,?,(select name from examnee_info where examneeId=?),"
                                                "(select examName from exam_list where examId=?),?,?)"),
                                 {examId, examneeId, examneeId, examId, stamp, score})
           > 0;
}

} // namespace ResultSeed
