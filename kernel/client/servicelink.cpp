/*
 * A process-wide singleton that emits reachableChanged only when a report differs from the state
 * already held.
 */
#include "servicelink.h"

ServiceLink* ServiceLink::instance()
{
    static ServiceLink link;
    return &link;
}

void ServiceLink::report(bool replied)
{
    if (replied == m_reachable)
        return;
    m_reachable = replied;
    emit reachableChanged(replied);
}
