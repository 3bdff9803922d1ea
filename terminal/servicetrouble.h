#pragma once

#include <QString>

namespace Terminal {

// The one way the terminal tells an examinee that the service could not be reached:
// what was not done, and what to do about it.
class ServiceTrouble
{
public:
    // "无法连接考试服务，<notDone>。<tryAgain>，或请监考老师检查网络和考试服务。"
    static QString message(const QString& notDone, const QString& tryAgain = QStringLiteral("请稍后再试"));
    // What failed: the service away when the last request got no answer, else otherwise.
    static QString failure(const QString& notDone, const QString& otherwise);
};

} // namespace Terminal
