#pragma once

#include "kernel_global.h"

#include <QDomElement>
#include <QList>
#include <QString>
#include <QVariant>

// Writes the result row of a marked attempt through the service: mark_list for an
// exam, exam_mark (keyed by the bank) for a practice run. A row is keyed by exam,
// examinee and the paper's stamp, so marking one attempt again updates its row.
class KERNEL_EXPORT ResultRecorder
{
public:
    // True when the paper belongs to an examinee's attempt (exam, examinee and stamp set).
    static bool isAttempt(const QDomElement& root);
    // The statement and its bind values that record the result of this attempt; false
    // when the paper is no attempt.
    static bool statement(const QDomElement& root, double total, QString* sql, QList<QVariant>* values);
    // False when the paper carries no examinee data (preview, fixed paper) or the
    // service did not store the row.
    static bool record(const QDomElement& root, double total);
};
