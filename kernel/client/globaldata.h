#pragma once

#include "kernel_global.h"

#include <QString>

// Process-wide state of a client program: the service address every request goes to
// and the operator logged in to the console.
namespace GlobalData {
KERNEL_EXPORT extern QString g_serverip;
KERNEL_EXPORT extern QString g_userId;
}
