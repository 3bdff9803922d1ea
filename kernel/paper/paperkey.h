#pragma once

#include "kernel_global.h"

#include <QString>
#include <QStringList>

// A choice question's options and key as a paper carries them. A bank row has six
// option columns, some of them empty; a paper keeps only the filled ones and names
// them by position, so a key letter moves up behind every gap.
class KERNEL_EXPORT PaperKey
{
public:
    // The bank's options that reach the paper, in order.
    static QStringList paperOptions(const QStringList& bankOptions);
    // The bank's key with its letters renamed as on the paper; letters of empty
    // options go, other characters stay.
    static QString paperKey(const QString& bankKey, const QStringList& bankOptions);
};
