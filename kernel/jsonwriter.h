/*
 * Appends JSON text to a byte buffer. Strings are escaped on their UTF-8 bytes, and QVariant
 * values are mapped by type to JSON literals.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cmath>
#include <cstdio>

// Writes JSON by hand where member order matters: a query's columns keep the order
// of its select list, which QJsonObject would sort away. Internal to the kernel.
namespace JsonWriter {

inline void appendJsonString(QByteArray& out, const QString& text)
{
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    // Escaping byte by byte works because multi-byte UTF-8 sequences contain only bytes of 0x80
    // and above. Those never match the quote, backslash or control cases and pass through
    // unchanged.
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out.append(buf);
            } else {
                out.append(ch);
            }
        }
    }
    out.append('"');
}

inline void appendJsonValue(QByteArray& out, const QVariant& value)
{
    if (value.isNull()) {
        out.append("null");
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out.append(QByteArray::number(value.toLongLong()));
        break;
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Seventeen significant digits reproduce any double exactly. NaN and infinity have no JSON
        // form and are written as null.
        if (std::isfinite(d))
            out.append(QByteArray::number(d, 'g', 17));
        else
            out.append("null");
        break;
    }
    case QMetaType::Bool:
        // Booleans are written as 1 and 0, not true and false.
        out.append(value.toBool() ? "1" : "0");
        break;
    case QMetaType::QByteArray:
        // Byte arrays are read as UTF-8 text and written as strings.
        appendJsonString(out, QString::fromUtf8(value.toByteArray()));
        break;
    default:
        appendJsonString(out, value.toString());
    }
}


} // namespace JsonWriter
