#pragma once

#include "kernel_global.h"

#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <vector>

class QAbstractItemModel;
class QTextDocument;

// HTML of papers and result logs for QTextBrowser, which knows only part of CSS, and the
// result log also as a document of its own.
// Question texts are rich text by design and stay HTML; everything an examinee or an
// operator typed (answers, keys, options, names) is escaped.
class PaperRender
{
public:
    // The answered paper: title, examinee, total, and per question its answer, key and
    // points, lost points in red. Questions without a key attribute show no key.
    static QString answered(const QDomDocument& doc);
    static constexpr int QuestionsPerPage = 200;
    static constexpr int KeysPerPage = 500;
    // The ten personal fields (examneeId, name, groupName, post, gender, cardId,
    // birthday, nation, address, role) and one row per result (exam name, time stamp,
    // total score).
    static QString resultLog(const QStringList& fields, const QAbstractItemModel* model);
    // The same record written straight into doc in place of what it held, for the screen:
    // the same texts in the same order, nothing to parse, laid out once.
    static void resultLog(QTextDocument* doc, const QStringList& fields, const QAbstractItemModel* model);
};

// One item of a paper as the renders read it: a part heading or a question.
struct PaperItem
{
    QString type;
    QString text;         // the question's text (kept as HTML), or the heading's title
    QStringList options;  // the texts of the elements after the first
    double score = 0;
    double mark = 0;
    bool hasKey = false;
    QString key;
    QString answer;
};

// The clean paper for review or printing page by page: the questions QuestionsPerPage to a
// page, then the keys KeysPerPage to a page (a paper of one page has its keys on it). Each
// page is a document whole in itself (no table runs across pages) and is rendered when
// asked for, so looking at the first questions of a long paper renders only those.
// The paper is read from its text straight into what the pages show: a document tree of
// a whole bank's paper would cost more than the pages made from it.
class KERNEL_EXPORT PreviewPages
{
public:
    // paper: the paper's XML text; a text that is not one well-formed document has no pages.
    PreviewPages(const QByteArray& paper, const QString& title);

    // 0 for a text without a paper.
    int count() const;
    // The page at index (from 0); empty outside the pages.
    QString page(int index) const;

private:
    struct Question
    {
        QString lead;  // the part heading and caption just before the question
        PaperItem item;
    };

    QString body(int index) const;
    QString keys(int keyPage) const;

    QString m_header;
    QString m_trailingLead;
    std::vector<Question> m_questions;
    int m_count = 0;
    int m_questionPages = 0;
    int m_keyPages = 0;
};
