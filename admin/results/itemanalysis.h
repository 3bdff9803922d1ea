#pragma once

#include <QDomDocument>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

namespace Console {

// Figures of one question over the papers that hold it.
struct ItemFigures
{
    QString store;          // bank of the question
    QString id;             // its id in the bank
    QString type;           // type code
    QString text;           // question text
    double fullMark = 0;    // points of the question (the highest, should papers differ)
    int papers = 0;         // papers holding the question
    double facility = 0;    // marks given / points possible
    // Correlation of the question's mark with the rest of the paper (the total without
    // it); undefined when either side has no spread.
    bool hasRestCorrelation = false;
    double restCorrelation = 0;
    // Mean mark of the upper 27 % of these papers by total minus that of the lower
    // 27 %, over the question's points; undefined with fewer than two papers.
    bool hasUpperLower = false;
    double upperLower = 0;
    // Choice questions: the share of papers choosing each option, A first.
    QVector<double> optionShares;
    int blanks = 0;         // papers without an answer to it

    bool tooHard() const { return facility < 0.2; }
    bool tooEasy() const { return facility > 0.95; }
    bool weakDiscrimination() const
    {
        return (hasRestCorrelation && restCorrelation < 0.2) || (hasUpperLower && upperLower < 0.2);
    }
};

// Totals of the papers: spread, centre and a histogram of ten equal bands from 0 to the
// full marks, the last band closed.
struct ScoreDistribution
{
    static const int kBands = 10;

    int papers = 0;
    double fullMarks = 0;   // the highest full marks of any paper
    double passLine = 0;    // 60 % of the full marks
    int passed = 0;         // totals at or above the pass line
    double mean = 0;
    double median = 0;
    double standardDeviation = 0;  // of the totals themselves (divided by their count)
    QVector<int> bands;

    double bandWidth() const { return fullMarks / kBands; }
};

// Item analysis of an exam's handed-in papers, fed one paper at a time. Papers may hold
// different questions (drawn at random); a question is known by its bank and id.
class ItemAnalysis
{
public:
    // Reads the marks, answers and points of every question of a marked paper.
    void addPaper(const QDomDocument& paper);

    int paperCount() const { return m_totals.size(); }
    // One entry per question, in the order the questions first appeared.
    QList<ItemFigures> items() const;
    ScoreDistribution distribution() const;

private:
    struct Occurrence
    {
        int paper;
        double mark;
        double score;
        QString answer;
    };
    struct Question
    {
        ItemFigures figures;
        int optionCount = 0;
        QList<Occurrence> occurrences;
    };

    ItemFigures figuresOf(const Question& question) const;

    QList<Question> m_questions;
    QHash<QString, int> m_index;  // "bank/id" -> position in m_questions
    QVector<double> m_totals;     // per paper, the sum of its question marks
    QVector<double> m_fullMarks;  // per paper, the sum of its question points
};

} // namespace Console
