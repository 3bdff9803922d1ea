#pragma once

#include "requestmsg.h"
#include "sqlpolicy.h"

#include <QHostAddress>
#include <QString>

// The rights an address gives. Connections from the exam office's networks (the
// service's --console option) get the console's rights; every other address the
// terminal's. Without any office network every address is the office's.
class ClientRoles
{
public:
    // Adds "192.168.1.0/24", "fd00::/8" or a single address; false for other text.
    static bool addConsoleNetwork(const QString& cidr);
    static void clearConsoleNetworks();
    static SqlPolicy::Role roleOf(const QHostAddress& peer);

    // The terminal's file requests: reading and writing enciphered papers at the
    // paper paths (exampaper/<exam>/<examinee>/paper_<examinee>[(<stamp>)].ep), composing
    // an examinee's paper there, reading attachments and photos. Database requests are
    // the authorizer's to judge.
    static bool terminalMayRequest(const RequestMsg& msg);
};
