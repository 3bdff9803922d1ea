#pragma once

#include <QDomDocument>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

// HTML of papers and result logs for QTextBrowser, which knows only part of CSS.
// Question texts are rich text by design and stay HTML; everything an examinee or an
// operator typed (answers, keys, options, names) is escaped.
class PaperRender
{
public:
    // The answered paper: title, examinee, total, and per question its answer, key and
    // points, lost points in red. Questions without a key attribute show no key.
    static QString answered(const QDomDocument& doc);
    // The clean paper for review or printing, the keys at the end. A long paper is a
    // sequence of pages separated by PageBreak, each page whole in itself (no table runs
    // across a break), so a viewer may show one page at a time; the text as a whole is
    // still one document.
    static QString preview(const QDomDocument& doc, const QString& title);
    static constexpr char PageBreak[] = "<!--page-->";
    static constexpr int QuestionsPerPage = 200;
    static constexpr int KeysPerPage = 500;
    // The ten personal fields (examneeId, name, groupName, post, gender, cardId,
    // birthday, nation, address, role) and one row per result (exam name, time stamp,
    // total score).
    static QString resultLog(const QStringList& fields, const QAbstractItemModel* model);
};
