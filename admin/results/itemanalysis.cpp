/*
 * Accumulates marked papers one at a time and derives per-question and whole-exam statistics.
 * addPaper records, for each question keyed by bank and id, one occurrence per paper with its
 * mark, points and answer, and stores that paper's total and full marks by paper index. figuresOf
 * computes facility, option shares, blanks, item-rest correlation and upper-lower discrimination
 * from those occurrences and the paper totals; distribution summarises the totals. Figures are
 * recomputed from the stored data on every call, so papers can still be added afterwards.
 */
#include "itemanalysis.h"

#include "paperdoc.h"

#include <algorithm>
#include <cmath>

namespace Console {

namespace {

// No spread below this: marks and totals are kept to hundredths.
const double kFlat = 1e-9;

// Type codes starting with 1 or 2 count as choice questions, the only ones given option shares.
bool isChoice(const QString& type)
{
    return type.startsWith(QLatin1Char('1')) || type.startsWith(QLatin1Char('2'));
}

// A fill-in answer keeps its separators when every blank is empty.
bool isBlank(const QString& answer)
{
    // An empty answer also counts as blank, as does " | | ".
    for (const QChar c : answer) {
        if (!c.isSpace() && c != QLatin1Char('|'))
            return false;
    }
    return true;
}

} // namespace

void ItemAnalysis::addPaper(const QDomDocument& paper)
{
    // The paper's index is the position its total is about to take in m_totals.
    const int index = m_totals.size();
    double total = 0;
    double fullMarks = 0;
    for (QDomElement q = paper.documentElement().firstChildElement(PaperDoc::kQuestion); !q.isNull();
         q = q.nextSiblingElement(PaperDoc::kQuestion)) {
        // For example bank "s1" with id "7" gives the key "s1/7".
        const QString key = q.attribute(PaperDoc::kStore) + QLatin1Char('/') + q.attribute(PaperDoc::kId);
        auto found = m_index.constFind(key);
        if (found == m_index.constEnd()) {
            Question question;
            question.figures.store = q.attribute(PaperDoc::kStore);
            question.figures.id = q.attribute(PaperDoc::kId);
            question.figures.type = q.attribute(PaperDoc::kType);
            // The first child element is taken as the stem; each later child is counted as an
            // option.
            question.figures.text = q.firstChildElement().text().simplified();
            found = m_index.insert(key, m_questions.size());
            m_questions.append(question);
        }
        Question& question = m_questions[*found];
        int options = 0;
        for (QDomElement option = q.firstChildElement().nextSiblingElement(); !option.isNull();
             option = option.nextSiblingElement())
            ++options;
        // The largest option count seen across papers is kept, so a paper listing fewer options
        // cannot shrink the tally.
        question.optionCount = std::max(question.optionCount, options);

        // mark is what was awarded, score the question's points; a missing attribute reads as 0.
        const double mark = q.attribute(PaperDoc::kMark).toDouble();
        const double score = q.attribute(PaperDoc::kScore).toDouble();
        question.occurrences.append({index, mark, score, q.attribute(PaperDoc::kAnswer)});
        total += mark;
        fullMarks += score;
    }
    m_totals.append(total);
    m_fullMarks.append(fullMarks);
}

QList<ItemFigures> ItemAnalysis::items() const
{
    QList<ItemFigures> all;
    all.reserve(m_questions.size());
    for (const Question& question : m_questions)
        all.append(figuresOf(question));
    return all;
}

ItemFigures ItemAnalysis::figuresOf(const Question& question) const
{
    ItemFigures figures = question.figures;
    const QList<Occurrence>& seen = question.occurrences;
    const int n = seen.size();
    figures.papers = n;
    // Only choice questions get option counters; others leave optionShares empty.
    QVector<int> chosen(isChoice(figures.type) ? question.optionCount : 0, 0);

    double marks = 0;
    double points = 0;
    for (const Occurrence& o : seen) {
        marks += o.mark;
        points += o.score;
        figures.fullMark = std::max(figures.fullMark, o.score);
        // Blank answers still add to marks and points but to no option.
        if (isBlank(o.answer)) {
            ++figures.blanks;
            continue;
        }
        // Letter 0 is A, 1 is B; an answer like "AC" adds to both A and C.
        for (int letter = 0; letter < chosen.size(); ++letter) {
            if (o.answer.contains(QChar(u'A' + letter)))
                ++chosen[letter];
        }
    }
    for (const int count : chosen)
        figures.optionShares.append(double(count) / n);
    // With no points anywhere, facility stays 0.
    if (points > 0)
        figures.facility = marks / points;

    // Item-rest correlation.
    double meanMark = marks / n;
    // The rest is the paper total minus this question's mark, so the item is not correlated with
    // itself.
    double meanRest = 0;
    for (const Occurrence& o : seen)
        meanRest += (m_totals.at(o.paper) - o.mark) / n;
    double sxy = 0, sxx = 0, syy = 0;
    for (const Occurrence& o : seen) {
        const double dx = o.mark - meanMark;
        const double dy = m_totals.at(o.paper) - o.mark - meanRest;
        sxy += dx * dy;
        sxx += dx * dx;
        syy += dy * dy;
    }
    // Pearson r needs spread on both sides; if every paper gets the same mark here, sxx is 0 and
    // no correlation is set.
    if (sxx > kFlat && syy > kFlat) {
        figures.hasRestCorrelation = true;
        figures.restCorrelation = sxy / std::sqrt(sxx * syy);
    }

    // Upper and lower 27 % by the papers' totals.
    if (n >= 2 && figures.fullMark > 0) {
        QList<Occurrence> ranked = seen;
        // Highest totals first; stable_sort keeps the input order among equal totals.
        std::stable_sort(ranked.begin(), ranked.end(), [this](const Occurrence& a, const Occurrence& b) {
            return m_totals.at(a.paper) > m_totals.at(b.paper);
        });
        // For example 10 papers give round(2.7) = 3 per group, and 2 papers give round(0.54) = 1.
        const int group = std::max(1, static_cast<int>(std::lround(0.27 * n)));
        double upper = 0, lower = 0;
        for (int i = 0; i < group; ++i) {
            upper += ranked.at(i).mark;
            lower += ranked.at(n - 1 - i).mark;
        }
        figures.hasUpperLower = true;
        // For example upper marks 3+3+2, lower 1+0+0, group 3, fullMark 4: (8-1)/3/4 ≈ 0.58.
        figures.upperLower = (upper - lower) / group / figures.fullMark;
    }
    return figures;
}

ScoreDistribution ItemAnalysis::distribution() const
{
    ScoreDistribution d;
    // Bands are zeroed first so even an empty analysis returns ten of them.
    d.bands.fill(0, ScoreDistribution::kBands);
    d.papers = m_totals.size();
    if (d.papers == 0)
        return d;
    // The largest full marks of any paper sets both the pass line and the band width.
    d.fullMarks = *std::max_element(m_fullMarks.cbegin(), m_fullMarks.cend());
    d.passLine = d.fullMarks * 0.6;

    QVector<double> sorted = m_totals;
    std::sort(sorted.begin(), sorted.end());
    const int n = sorted.size();
    // For example totals 4,6,8,10 give (6+8)/2 = 7; with three totals the middle one is taken.
    d.median = n % 2 ? sorted.at(n / 2) : (sorted.at(n / 2 - 1) + sorted.at(n / 2)) / 2;
    double sum = 0;
    for (const double total : sorted)
        sum += total;
    d.mean = sum / n;
    double squares = 0;
    for (const double total : sorted) {
        squares += (total - d.mean) * (total - d.mean);
        // kFlat absorbs rounding, so a total equal to the pass line passes.
        if (total >= d.passLine - kFlat)
            ++d.passed;
        // Multiplying first keeps band edges exact (6 of 12 points is band 5, not 4).
        const int band = d.fullMarks > 0 ? static_cast<int>(std::floor(total * ScoreDistribution::kBands / d.fullMarks)) : 0;
        // A full-mark total computes band 10 and is clamped into the last band, 9; zero full marks
        // puts every total in band 0.
        ++d.bands[std::clamp(band, 0, ScoreDistribution::kBands - 1)];
    }
    // Divides by n: totals 4 and 8 give mean 6, squares 8, sqrt(8/2) = 2.
    d.standardDeviation = std::sqrt(squares / n);
    return d;
}

} // namespace Console
