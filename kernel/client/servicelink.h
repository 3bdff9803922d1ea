#pragma once

#include "kernel_global.h"

#include <QObject>

// Whether the service answers the process's requests. DataPipe reports every request's
// fate here, so a window can show the state without each page checking for itself.
class KERNEL_EXPORT ServiceLink : public QObject
{
    Q_OBJECT
public:
    static ServiceLink* instance();

    // False from the first request that got no reply until one gets a reply again.
    bool isReachable() const { return m_reachable; }
    // Called by DataPipe after every request.
    void report(bool replied);

signals:
    void reachableChanged(bool reachable);

private:
    ServiceLink() = default;

    bool m_reachable = true;
};
