/*
 * Exports the marked symbols when UIKIT_LIBRARY is defined, and imports them otherwise.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(UIKIT_LIBRARY)
#define UIKIT_EXPORT Q_DECL_EXPORT
#else
#define UIKIT_EXPORT Q_DECL_IMPORT
#endif
