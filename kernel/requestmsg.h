#pragma once

#include "kernel_global.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// One request on the wire: four values written one after another with QDataStream
// (big-endian, Qt 6 stream format): operate, cmd, params, data.
struct KERNEL_EXPORT RequestMsg
{
    QString operate;
    QString cmd;
    QList<QVariant> params;
    QByteArray data;

    QByteArray serialize() const;
    // Reads the four fields in order. False when the payload is not exactly one
    // complete, well-formed record; such a request is never executed.
    static bool deserialize(const QByteArray& payload, RequestMsg* msg);
};

// Frames: a signed 32-bit big-endian length that counts its own four bytes, then the payload.
namespace Frame {
constexpr qint32 HeaderSize = 4;
constexpr qint64 MaxFrameSize = 256LL * 1024 * 1024;

KERNEL_EXPORT QByteArray prependSize(const QByteArray& payload);

// Incremental frame reader for one connection: feed bytes as they arrive and take
// complete payloads out in order. A header announcing fewer than 4 or more than
// MaxFrameSize bytes puts the reader in the error state for good.
class KERNEL_EXPORT Reader
{
public:
    void append(const QByteArray& bytes);
    bool hasFrame() const;
    QByteArray takeFrame();
    bool hasError() const { return m_error; }
    // True while part of a frame (or of a header) is waiting for more bytes.
    bool isPartial() const;
    qint64 bufferedBytes() const { return m_buffer.size() - m_offset; }
    void clear();

private:
    void parse();

    QByteArray m_buffer;
    qint64 m_offset = 0;
    QList<QByteArray> m_frames;
    bool m_error = false;
};
}
