/*
 * Tells the operator about a failed action: a critical box about the unreachable service whenever
 * DataPipe's last request failed, otherwise a warning with the caller's own text.
 */
#include "servicealert.h"

#include "datapipe.h"
#include "prompt.h"

namespace Console {

const QString ServiceAlert::message = QStringLiteral("无法连接考试服务，请确认考试服务正在运行，然后再试一次。");
const QString ServiceAlert::statusText = QStringLiteral("无法连接考试服务：显示的数据可能不完整，所做的修改未能保存。");

bool ServiceAlert::unreachable()
{
    return !DataPipe::lastRequestOk();
}

bool ServiceAlert::tell(QWidget* parent)
{
    if (!unreachable())
        return false;
    Prompt::critical(parent, QStringLiteral("连接失败"), message);
    return true;
}

void ServiceAlert::actionFailed(QWidget* parent, const QString& failure)
{
    // Only one box is shown per failure.
    if (!tell(parent))
        Prompt::warning(parent, QStringLiteral("提示"), failure);
}

} // namespace Console
