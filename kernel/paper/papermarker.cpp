/*
 * Marks each question of a paper by a rule picked from its type's first character. markPaper runs
 * questionMark over the root's question elements, writes each mark, then writes the rounded total
 * on the root.
 */
#include "papermarker.h"

#include "paperdoc.h"

#include <QSet>
#include <QStringList>

#include <cmath>

namespace {

// Hundredths keep shares like a third of a blank readable and sums free of binary noise.
double rounded(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// The terminal writes chosen letters in screen order, which need not be the key's order.
QSet<QChar> letters(const QString& text)
{
    QSet<QChar> set;
    for (const QChar c : text) {
        if (!c.isSpace())
            set.insert(c);
    }
    return set;
}

double multipleChoice(double score, const QString& key, const QString& answer)
{
    const QSet<QChar> chosen = letters(answer);
    const QSet<QChar> right = letters(key);
    // An answer of spaces alone, or an empty key, scores 0, so an empty set never earns half.
    if (chosen.isEmpty() || right.isEmpty())
        return 0;
    if (chosen == right)
        return score;
    // Key AC: answer A is a subset with no wrong letter and earns half; answer AB earns 0.
    return right.contains(chosen) ? score / 2 : 0;
}

double fillIn(double score, const QString& key, const QString& answer)
{
    const QStringList blanks = key.split(QLatin1Char('|'));
    const QStringList given = answer.split(QLatin1Char('|'));
    int right = 0;
    // Blanks match by position after trimming; extra given blanks are ignored and missing ones
    // count as wrong. Key "a|b|c" with "a||c" at 6 points gives 6 * 2 / 3 = 4.
    for (int i = 0; i < blanks.size() && i < given.size(); ++i) {
        if (!given.at(i).trimmed().isEmpty() && given.at(i).trimmed() == blanks.at(i).trimmed())
            ++right;
    }
    return score * right / blanks.size();
}

} // namespace

double PaperMarker::questionMark(const QString& type, double score, const QString& key, const QString& answer)
{
    // A zero, negative or NaN score, or no answer at all, gives 0 before any rule runs.
    if (!(score > 0) || answer.isEmpty())
        return 0;
    const QChar rule = type.isEmpty() ? QChar() : type.at(0);
    double mark = 0;
    switch (rule.unicode()) {
    case u'1':
    case u'3':
        mark = answer == key ? score : 0;
        break;
    case u'2':
        mark = multipleChoice(score, key, answer);
        break;
    case u'4':
        mark = fillIn(score, key, answer);
        break;
    default:
        break;
    }
    // Clamping keeps the rounded mark between 0 and the question's points.
    return qBound(0.0, rounded(mark), score);
}

double PaperMarker::markPaper(QDomDocument& doc)
{
    QDomElement root = doc.documentElement();
    double total = 0;
    for (QDomElement q = root.firstChildElement(PaperDoc::kQuestion); !q.isNull();
         q = q.nextSiblingElement(PaperDoc::kQuestion)) {
        const double mark = questionMark(q.attribute(PaperDoc::kType), q.attribute(PaperDoc::kScore).toDouble(),
                                         q.attribute(PaperDoc::kKey), q.attribute(PaperDoc::kAnswer));
        q.setAttribute(PaperDoc::kMark, PaperDoc::number(mark));
        total += mark;
    }
    // Rounding the sum again clears the binary noise left by adding rounded marks.
    total = rounded(total);
    // Without a root there is no question either, and the total stays 0.
    if (!root.isNull())
        root.setAttribute(PaperDoc::kMark, PaperDoc::number(total));
    return total;
}
