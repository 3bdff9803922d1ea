/*
 * Words the service-unreachable message, and failure uses it only when the last request got no
 * answer.
 */
#include "servicetrouble.h"

#include "datapipe.h"

namespace Terminal {

QString ServiceTrouble::message(const QString& notDone, const QString& tryAgain)
{
    return QStringLiteral("无法连接考试服务，%1。%2，或请监考老师检查网络和考试服务。").arg(notDone, tryAgain);
}

QString ServiceTrouble::failure(const QString& notDone, const QString& otherwise)
{
    return DataPipe::lastRequestOk() ? otherwise : message(notDone);
}

} // namespace Terminal
