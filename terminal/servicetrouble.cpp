#include "servicetrouble.h"

#include "datapipe.h"

namespace Terminal {

QString ServiceTrouble::message(const QString& notDone, const QString& tryAgain)
{
    return QStringLiteral("无法连接考试服务，%1。%2，或请监考老师检查网络和考试服务。").arg(notDone, tryAgain);
}

QString ServiceTrouble::paperNotGiven()
{
    return DataPipe::lastRequestOk() ? QStringLiteral("抱歉，试卷发放失败。") : message(QStringLiteral("试卷未能发放"));
}

} // namespace Terminal
