/*
 * Marks kernel symbols exported when building the library and imported by its users.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(KERNEL_LIBRARY)
#define KERNEL_EXPORT Q_DECL_EXPORT
#else
#define KERNEL_EXPORT Q_DECL_IMPORT
#endif
