#pragma once

#include <QDomDocument>
#include <QSqlDatabase>
#include <QString>

class QSqlQuery;

// Draws the questions of a paper from the question banks of the service's database.
// The result holds the questions only (no examinee data); it is the null document
// when the template or bank yields no question.
class PaperComposer
{
public:
    explicit PaperComposer(const QSqlDatabase& db);

    // An ordinary template draws `amount` questions per row of mode_param at the row's
    // points; a bank's default template (modeId equal to its bank) takes the whole bank
    // with the questions' own points; a mixed template puts its members' papers one
    // after the other, each behind a part heading.
    QDomDocument composeTemplate(const QString& modeId, const QString& storeId);
    // count questions of the bank at random, with their own points.
    QDomDocument composePractice(const QString& storeId, int count);

private:
    struct Drawn
    {
        int count = 0;
        double score = 0;
    };

    Drawn appendTemplate(QDomElement& parent, const QString& modeId, const QString& storeId);
    Drawn appendOrdinary(QDomElement& parent, const QString& modeId, const QString& storeId);
    Drawn appendDefault(QDomElement& parent, const QString& storeId);
    void appendMixed(QDomElement& root, const QString& modeId);
    // One question element per row of the executed query; fixedScore < 0 keeps the
    // questions' own points.
    Drawn appendQuestions(QDomElement& parent, QSqlQuery& query, const QString& storeId, double fixedScore);
    QDomElement newPaper();
    // The paper, or the null document when it holds no question.
    QDomDocument finish(int count);

    QSqlDatabase m_db;
    QDomDocument m_doc;
};
