#pragma once

#include "kernel_global.h"

#include <QString>

// The vocabulary of the exam paper document, shared by the composer, the marker and
// the renders. Every program reads these names, so they never change.
namespace PaperDoc {

inline const QString kRoot = QStringLiteral("paper");
inline const QString kQuestion = QStringLiteral("q");
inline const QString kPart = QStringLiteral("part");
inline const QString kText = QStringLiteral("text");
inline const QString kOption = QStringLiteral("option");
inline const QString kTitle = QStringLiteral("title");

inline const QString kId = QStringLiteral("id");
inline const QString kStore = QStringLiteral("store");
inline const QString kType = QStringLiteral("type");
inline const QString kScore = QStringLiteral("score");
inline const QString kKey = QStringLiteral("key");
inline const QString kFile = QStringLiteral("file");
inline const QString kAnswer = QStringLiteral("answer");
inline const QString kMark = QStringLiteral("mark");

// Root attributes; the examinee's ones are missing on previews and fixed papers.
inline const QString kStamp = QStringLiteral("stamp");
inline const QString kExamName = QStringLiteral("examname");
inline const QString kExamneeName = QStringLiteral("examneename");
inline const QString kExamId = QStringLiteral("examid");
inline const QString kExamneeId = QStringLiteral("examneeid");
inline const QString kMode = QStringLiteral("mode");
inline const QString kModeExam = QStringLiteral("exam");
inline const QString kModePractice = QStringLiteral("practice");

// Value of `type` that makes an item a part heading.
inline const QString kPartType = QStringLiteral("p");

inline const QString kStampFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Shortest decimal text that reads back as the same double: 2 -> "2", 1.5 -> "1.5".
KERNEL_EXPORT QString number(double value);

} // namespace PaperDoc
