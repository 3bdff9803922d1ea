#pragma once

#include <QString>

class QTreeWidgetItem;

namespace Terminal {

// The index beside a paper, in the paper form and in the marked paper: an entry for each
// run of questions of one type and, under it, one for each question. Entries are made
// apart from the tree and given to it whole: made inside the tree, every icon, text and
// number set on one would go through the view.
namespace PaperIndex {
enum EntryType { SectionEntry = 1001, QuestionEntry = 1002 };

// A section's entry, in no tree yet.
QTreeWidgetItem* section(const QString& caption);
// A question's entry under section; value is what the entry stands for (Qt::UserRole).
QTreeWidgetItem* question(QTreeWidgetItem* section, const QString& text, int value);
} // namespace PaperIndex

} // namespace Terminal
