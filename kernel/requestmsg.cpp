#include "requestmsg.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

QByteArray RequestMsg::serialize() const
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out << operate << cmd << params << data;
    return payload;
}

namespace {

// Values a request may carry as params: scalars and texts. Containers and the
// many other types QVariant can hold are refused, so a few hostile bytes can neither
// make the decoder reserve gigabytes nor reach an image or region decoder.
bool isParamType(quint32 typeId)
{
    switch (typeId) {
    case QMetaType::UnknownType:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool readParams(QDataStream& in, const QByteArray& payload, QList<QVariant>* params)
{
    quint32 count = 0;
    in >> count;
    // Every value takes at least its type id and null flag: a count the remaining
    // bytes cannot hold is a lie.
    const qint64 remaining = payload.size() - in.device()->pos();
    if (in.status() != QDataStream::Ok || qint64(count) * 5 > remaining)
        return false;
    params->reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const QByteArray peek = in.device()->peek(4);
        if (peek.size() < 4 || !isParamType(qFromBigEndian<quint32>(peek.constData())))
            return false;
        QVariant value;
        in >> value;
        if (in.status() != QDataStream::Ok)
            return false;
        params->append(value);
    }
    return true;
}

} // namespace

bool RequestMsg::deserialize(const QByteArray& payload, RequestMsg* msg)
{
    *msg = RequestMsg();
    QDataStream in(payload);
    in >> msg->operate;
    if (in.status() == QDataStream::Ok)
        in >> msg->cmd;
    if (in.status() != QDataStream::Ok || !readParams(in, payload, &msg->params))
        return false;
    in >> msg->data;
    return in.status() == QDataStream::Ok && in.atEnd();
}

namespace Frame {

QByteArray prependSize(const QByteArray& payload)
{
    QByteArray frame;
    frame.reserve(payload.size() + HeaderSize);
    const qint32 length = qint32(payload.size() + HeaderSize);
    char header[HeaderSize];
    qToBigEndian(length, header);
    frame.append(header, HeaderSize);
    frame.append(payload);
    return frame;
}

void Reader::append(const QByteArray& bytes)
{
    if (m_error)
        return;
    m_buffer.append(bytes);
    parse();
}

void Reader::parse()
{
    while (!m_error && m_buffer.size() - m_offset >= HeaderSize) {
        const qint64 length = qFromBigEndian<qint32>(m_buffer.constData() + m_offset);
        if (length < HeaderSize || length > MaxFrameSize) {
            m_error = true;
            m_buffer.clear();
            m_offset = 0;
            return;
        }
        if (m_buffer.size() - m_offset < length)
            break;
        m_frames.append(m_buffer.mid(m_offset + HeaderSize, length - HeaderSize));
        m_offset += length;
    }
    // Drop consumed bytes once they dominate, so a long-lived connection does not
    // copy its whole history on every append.
    if (m_offset > 0 && m_offset * 2 >= m_buffer.size()) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
}

bool Reader::hasFrame() const { return !m_frames.isEmpty(); }

QByteArray Reader::takeFrame() { return m_frames.isEmpty() ? QByteArray() : m_frames.takeFirst(); }

bool Reader::isPartial() const { return m_buffer.size() > m_offset; }

void Reader::clear()
{
    m_buffer.clear();
    m_offset = 0;
    m_frames.clear();
    m_error = false;
}

} // namespace Frame
