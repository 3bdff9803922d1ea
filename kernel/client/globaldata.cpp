#include "globaldata.h"

// Defined here rather than in each program so the service, which never sets them,
// links the kernel without defining client globals of its own.
namespace GlobalData {
QString g_serverip = QStringLiteral("127.0.0.1");
QString g_userId;
}
