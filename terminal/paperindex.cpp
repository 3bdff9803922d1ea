/*
 * Builds loose tree entries for a paper's index, typed by EntryType so that a view can tell
 * sections from questions through QTreeWidgetItem::type().
 */
#include "paperindex.h"

#include <QIcon>
#include <QTreeWidgetItem>

namespace Terminal {

namespace {

// Read once for every paper shown.
const QIcon& iconOf(PaperIndex::EntryType type)
{
    // Function statics load each icon on first use and share it across every entry afterwards.
    static const QIcon section(QStringLiteral(":/res/questype2.png"));
    static const QIcon question(QStringLiteral(":/res/question.png"));
    return type == PaperIndex::SectionEntry ? section : question;
}

} // namespace

QTreeWidgetItem* PaperIndex::section(const QString& caption)
{
    auto* entry = new QTreeWidgetItem(SectionEntry);
    entry->setIcon(0, iconOf(SectionEntry));
    entry->setText(0, caption);
    return entry;
}

QTreeWidgetItem* PaperIndex::question(QTreeWidgetItem* section, const QString& text, int value)
{
    // The parent constructor appends the entry to section's children, so questions appear in the
    // order they were made.
    auto* entry = new QTreeWidgetItem(section, QuestionEntry);
    entry->setIcon(0, iconOf(QuestionEntry));
    entry->setText(0, text);
    entry->setData(0, Qt::UserRole, value);
    return entry;
}

} // namespace Terminal
