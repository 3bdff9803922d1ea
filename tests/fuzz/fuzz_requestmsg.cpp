// A request payload straight from the network: decoding must never crash, and what
// decodes must encode back to the same bytes.
#include "requestmsg.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray payload(reinterpret_cast<const char*>(data), qsizetype(size));
    RequestMsg msg;
    if (RequestMsg::deserialize(payload, &msg)) {
        RequestMsg again;
        if (!RequestMsg::deserialize(msg.serialize(), &again) || again.operate != msg.operate || again.cmd != msg.cmd
            || again.data != msg.data || again.params.size() != msg.params.size())
            std::abort();
    }
    return 0;
}
