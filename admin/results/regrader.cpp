/*
 * Marks one stored paper again against the questions as the banks hold them now. RegradeRules maps
 * a bank and question id to its current key, type and points. regrade clones the paper and walks
 * its question elements in order, comparing each key and score with the bank. It works out each
 * new mark by type with PaperMarker and writes key, score and mark into the clone. The clone is
 * then tallied and rounded, and the outcome carries the findings in a fixed order with the flags
 * deciding whether paper or row must be written.
 */
#include "regrader.h"

#include "paperdoc.h"
#include "papermarker.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Console {

namespace {

// Marks and totals are kept to hundredths.
bool same(double a, double b)
{
    // Values within half a hundredth are equal: 2.004 matches 2, 2.006 does not.
    return qAbs(a - b) < 0.005;
}

double hundredths(double value)
{
    // For example 3.14159 becomes 3.14.
    return std::round(value * 100.0) / 100.0;
}

QString numbers(const QList<int>& questions)
{
    QStringList texts;
    for (const int number : questions)
        texts << QString::number(number);
    return texts.join(QStringLiteral("、"));
}

} // namespace

void RegradeRules::add(const QString& store, const QString& id, const BankQuestion& question)
{
    // The lookup key is the bank and the id joined by a slash.
    m_questions.insert(store + QLatin1Char('/') + id, question);
}

const BankQuestion* RegradeRules::find(const QString& store, const QString& id) const
{
    const auto found = m_questions.constFind(store + QLatin1Char('/') + id);
    // The pointer refers into the hash and stays valid only while no question is added.
    return found == m_questions.constEnd() ? nullptr : &*found;
}

bool RegradeOutcome::totalChanged() const
{
    // A paper that was not found never counts as a changed total.
    return paperFound && !same(newTotal(), rowTotal);
}

RegradeOutcome Regrader::regrade(const QDomDocument& stored, const RegradeRules& rules, double rowTotal)
{
    RegradeOutcome outcome;
    outcome.rowTotal = rowTotal;
    // With no paper, the outcome has only this finding and paperFound stays false, so needsUpdate
    // is false.
    if (stored.isNull() || stored.documentElement().isNull()) {
        outcome.findings << QStringLiteral("找不到试卷文件");
        return outcome;
    }
    outcome.paperFound = true;
    // The clone is edited below; paperTotal is taken from the untouched stored paper.
    outcome.paper = stored.cloneNode(true).toDocument();
    outcome.paperTotal = MarkTally::of(stored).total;

    QList<int> otherKey, otherScore, gone, altered;
    int number = 0;
    QDomElement root = outcome.paper.documentElement();
    for (QDomElement q = root.firstChildElement(PaperDoc::kQuestion); !q.isNull();
         q = q.nextSiblingElement(PaperDoc::kQuestion)) {
        // Questions are numbered from 1, counting only question elements.
        ++number;
        const QString type = q.attribute(PaperDoc::kType);
        const QString key = q.attribute(PaperDoc::kKey);
        const QString answer = q.attribute(PaperDoc::kAnswer);
        const double score = q.attribute(PaperDoc::kScore).toDouble();
        const double mark = q.attribute(PaperDoc::kMark).toDouble();
        const BankQuestion* now = rules.find(q.attribute(PaperDoc::kStore), q.attribute(PaperDoc::kId));
        if (!now) {
            // A question gone from its bank keeps its key, score and mark; it is only reported.
            gone << number;
            continue;
        }
        const bool keyKept = now->key == key;
        const bool scoreKept = same(now->score, score);
        if (!keyKept)
            otherKey << number;
        if (!scoreKept)
            otherScore << number;

        // What the marker gives the answer by the paper's own key tells a hand-set mark,
        // or, where no hand may mark, a paper altered afterwards.
        const bool markedByRule = same(mark, PaperMarker::questionMark(type, score, key, answer));
        double newMark = PaperMarker::questionMark(type, now->score, now->key, answer);
        switch (type.isEmpty() ? 0 : type.at(0).unicode()) {
        case u'1':
        case u'2':
        case u'3':
            // Choice and true/false questions always get the new mark; a stored mark differing
            // from the marker's result under the paper's own key is reported as altered.
            if (!markedByRule)
                altered << number;
            break;
        case u'4':
            // A hand mark is kept only while key and points are unchanged: with score 5, an
            // unchanged key and a stored 3 where the marker gives 0, the 3 stays.
            if (!markedByRule && keyKept && scoreKept)
                newMark = mark;
            break;
        default:
            // Open questions keep their mark within the bank's points: a mark of 8 under points
            // now 6 becomes 6.
            newMark = std::clamp(mark, 0.0, now->score);
            break;
        }
        if (!keyKept || !scoreKept || !same(newMark, mark))
            outcome.paperChanged = true;
        q.setAttribute(PaperDoc::kKey, now->key);
        q.setAttribute(PaperDoc::kScore, PaperDoc::number(now->score));
        q.setAttribute(PaperDoc::kMark, PaperDoc::number(newMark));
    }
    outcome.tally = MarkTally::of(outcome.paper);
    // Every sum is rounded to hundredths before it is compared or written.
    for (double* sum : {&outcome.tally.total, &outcome.tally.single, &outcome.tally.multiple, &outcome.tally.judge,
                        &outcome.tally.fillIn, &outcome.tally.open})
        *sum = hundredths(*sum);
    // The paper's own total differing from the new one also means the paper must be written.
    if (!same(root.attribute(PaperDoc::kMark).toDouble(), outcome.tally.total))
        outcome.paperChanged = true;
    root.setAttribute(PaperDoc::kMark, PaperDoc::number(outcome.tally.total));

    if (!otherKey.isEmpty())
        outcome.findings << QStringLiteral("第%1题答案与题库不同").arg(numbers(otherKey));
    if (!otherScore.isEmpty())
        outcome.findings << QStringLiteral("第%1题分值与题库不同").arg(numbers(otherScore));
    if (!gone.isEmpty())
        outcome.findings << QStringLiteral("第%1题已不在题库中").arg(numbers(gone));
    if (!altered.isEmpty())
        outcome.findings << QStringLiteral("第%1题得分与答案不符").arg(numbers(altered));
    // The result row is checked against the stored paper's total, not the new one.
    if (!same(rowTotal, outcome.paperTotal)) {
        outcome.findings << QStringLiteral("成绩记录%1分与试卷%2分不符")
                                .arg(PaperDoc::number(rowTotal), PaperDoc::number(outcome.paperTotal));
    }
    return outcome;
}

} // namespace Console
