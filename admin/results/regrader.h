#pragma once

#include "marktally.h"

#include <QDomDocument>
#include <QHash>
#include <QString>
#include <QStringList>

namespace Console {

// A question as its bank and the exam's template give it now: the key in the paper's
// letters and the points the template awards.
struct BankQuestion
{
    QString type;
    QString key;
    double score = 0;
};

// The questions an exam's papers are checked against, known by bank and id.
class RegradeRules
{
public:
    void add(const QString& store, const QString& id, const BankQuestion& question);
    // nullptr when the bank no longer holds the question.
    const BankQuestion* find(const QString& store, const QString& id) const;
    bool isEmpty() const { return m_questions.isEmpty(); }

private:
    QHash<QString, BankQuestion> m_questions;
};

// One handed-in paper marked again.
struct RegradeOutcome
{
    bool paperFound = false;
    QDomDocument paper;     // the paper with today's keys, points and marks
    double rowTotal = 0;    // as the result row has it
    double paperTotal = 0;  // the sum of the marks the stored paper carries
    MarkTally tally;        // of the paper marked again
    bool paperChanged = false;
    QStringList findings;   // what disagrees with the banks or the result row

    double newTotal() const { return tally.total; }
    bool totalChanged() const;
    // The paper or its row must be written for them to agree with the banks.
    bool needsUpdate() const { return paperChanged || totalChanged(); }
};

// Marks handed-in papers again against the banks as they are now, with the kernel's
// marker. Choice and true/false questions are always marked again. A fill-in mark set
// by hand stays while the question's key and points are unchanged. Open questions are
// marked by people only: their marks stay, within the question's points.
class Regrader
{
public:
    static RegradeOutcome regrade(const QDomDocument& stored, const RegradeRules& rules, double rowTotal);
};

} // namespace Console
