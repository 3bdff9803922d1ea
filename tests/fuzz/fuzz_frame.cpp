// Bytes as a client might send them: split into arbitrary segments, framed, decoded.
#include "requestmsg.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the segment size, so the reader sees headers and payloads
    // cut at every place.
    const size_t segment = 1 + data[0] % 64;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    Frame::Reader reader;
    for (qsizetype offset = 0; offset < stream.size() && !reader.hasError(); offset += qsizetype(segment)) {
        reader.append(stream.mid(offset, qsizetype(segment)));
        while (reader.hasFrame()) {
            RequestMsg msg;
            if (RequestMsg::deserialize(reader.takeFrame(), &msg))
                (void)msg.serialize();
        }
    }
    return 0;
}
