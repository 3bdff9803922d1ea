#pragma once

#include <QHostAddress>

// Distinct loopback source addresses (127.1.0.1, 127.1.0.2, …) for simulated machines, so
// that a hall played from one host is not taken for one host flooding the service.
// Attackers use 127.2.0.x, apart from the hall.
inline QHostAddress loopbackPeer(int index)
{
    return QHostAddress(quint32((127u << 24) | (1u << 16) | (quint32(index / 250) << 8) | quint32(index % 250 + 1)));
}

inline QHostAddress attackerPeer(int index)
{
    return QHostAddress(quint32((127u << 24) | (2u << 16) | quint32(index + 1)));
}
