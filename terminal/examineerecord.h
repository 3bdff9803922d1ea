#pragma once

#include <QString>
#include <QVariant>

class QStandardItemModel;

namespace Terminal {

// The examinee's rows as the terminal's home screen and log-in read them: the personal
// record, the exams open to the examinee, the banks open for practice, the results the
// examinee may see, and the password.
class ExamineeRecord
{
public:
    explicit ExamineeRecord(const QString& examneeId);

    // The stored password; -1 when the examinee does not exist or the service did not answer.
    QVariant storedPassword() const;
    // Fields examneeId, name, gender, cardId, groupName, post; at most one row.
    int readPerson(QStandardItemModel* model) const;
    // One row per exam with attempts left or an attempt running, by start date, in the
    // field order of ExamInfoEntity::fromExamRow, then the service's clock ("now").
    int readExams(QStandardItemModel* model) const;
    // Fields storeId, storeName: banks open to everybody or to this examinee.
    int readPracticeBanks(QStandardItemModel* model) const;
    // Fields examneeId, examId, examName, timestamp, totalScore, option, attemptsOpen:
    // results of exams that show scores; attemptsOpen is 1 while another attempt of the
    // exam can still be sat or continued.
    int readResults(QStandardItemModel* model) const;
    // False when the row was not changed.
    bool changePassword(const QString& password) const;

    // Questions in a bank; -1 when the service did not answer.
    static int bankSize(const QString& storeId);

private:
    QString m_examneeId;
};

} // namespace Terminal
