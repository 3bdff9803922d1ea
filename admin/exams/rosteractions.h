#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace Console {

// The exam office's actions on selected examinees, with their questions and answers,
// shared by the arrangement desk and the hall monitor. Each returns false when the office
// declined or nothing could be changed, true when the examinees' rows may have changed.
namespace RosterActions {

// Marks and closes the running attempts of inExam after the office confirms.
bool handIn(QWidget* parent, const QString& examId, const QStringList& inExam);
// Back to "not started" with one more attempt.
bool retake(QWidget* parent, const QString& examId, const QStringList& examineeIds);
// Asks for the extra minutes (0 for none) and records them.
bool extraTime(QWidget* parent, const QString& examId, const QStringList& examineeIds);

} // namespace RosterActions

} // namespace Console
