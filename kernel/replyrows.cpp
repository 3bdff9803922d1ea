#include "replyrows.h"

#include "jsonnumber.h"

#include <QByteArrayView>

#include <cstring>

namespace {

// Length of the well-formed UTF-8 sequence at s (Unicode's table of well-formed byte
// sequences: no overlong forms, surrogates or code points beyond U+10FFFF), 0 when it
// is not one.
int utf8Length(const uchar* s, const uchar* end)
{
    const uchar lead = s[0];
    int length = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (end - s < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if (s[i] < (i == 1 ? low : 0x80) || s[i] > (i == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Scanner
{
public:
    explicit Scanner(const QByteArray& bytes)
        : m_p(bytes.constData())
        , m_end(bytes.constData() + bytes.size())
    {
    }

    bool take(char c)
    {
        skipSpace();
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    // The quoted text "raw" exactly as written, as a string already read was.
    bool takeQuoted(QByteArrayView raw)
    {
        skipSpace();
        if (m_end - m_p < raw.size() + 2 || m_p[0] != '"' || m_p[raw.size() + 1] != '"'
            || QByteArrayView(m_p + 1, raw.size()) != raw)
            return false;
        m_p += raw.size() + 2;
        return true;
    }

    bool atEnd()
    {
        skipSpace();
        return m_p == m_end;
    }

    // Where the next value starts.
    const char* next()
    {
        skipSpace();
        return m_p;
    }
    // The text read last, from start to here.
    QByteArrayView readSince(const char* start) const { return QByteArrayView(start, m_p - start); }

    // A value written exactly as token, a value already read, followed by what may follow
    // a value: it reads as that value did.
    bool takeSame(QByteArrayView token)
    {
        skipSpace();
        const qsizetype length = token.size();
        if (length == 0 || m_end - m_p <= length || std::memcmp(m_p, token.data(), size_t(length)) != 0)
            return false;
        const char after = m_p[length];
        if (after != ',' && after != '}' && after != ' ' && after != '\n' && after != '\r' && after != '\t')
            return false;
        m_p += length;
        return true;
    }

    // A string: its bytes between the quotes as written, and its text unless text is null.
    bool string(QByteArrayView* raw, QString* text)
    {
        skipSpace();
        if (m_p == m_end || *m_p != '"')
            return false;
        const char* start = ++m_p;
        bool ascii = true;
        bool escaped = false;
        for (;;) {
            if (m_p == m_end)
                return false;
            const auto c = uchar(*m_p);
            if (c == '"')
                break;
            if (c == '\\') {
                escaped = true;
                m_p += 2;  // the escape is read below; this only finds the end
                if (m_p > m_end)
                    return false;
            } else if (c < 0x20) {
                return false;
            } else if (c < 0x80) {
                ++m_p;
            } else {
                const int length = utf8Length(reinterpret_cast<const uchar*>(m_p), reinterpret_cast<const uchar*>(m_end));
                if (length == 0)
                    return false;
                ascii = false;
                m_p += length;
            }
        }
        *raw = QByteArrayView(start, m_p - start);
        ++m_p;
        if (!text)
            return true;
        if (escaped)
            return unescape(*raw, text);
        *text = ascii ? QString::fromLatin1(*raw) : QString::fromUtf8(*raw);
        return true;
    }

    bool value(QString* text)
    {
        skipSpace();
        if (m_p == m_end)
            return false;
        const char c = *m_p;
        if (c == '"') {
            QByteArrayView raw;
            return string(&raw, text);
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return number(text);
        if (literal("true")) {
            *text = QStringLiteral("1");
            return true;
        }
        if (literal("false")) {
            *text = QStringLiteral("0");
            return true;
        }
        if (literal("null")) {
            *text = QString();
            return true;
        }
        return false;
    }

private:
    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool literal(QByteArrayView word)
    {
        if (m_end - m_p < word.size() || QByteArrayView(m_p, word.size()) != word)
            return false;
        m_p += word.size();
        return true;
    }

    void digits()
    {
        while (m_p != m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
    }

    // A number as JSON writes it (no leading zeros, digits after a point and in an
    // exponent) that converts to a finite double.
    bool number(QString* text)
    {
        const char* start = m_p;
        if (*m_p == '-')
            ++m_p;
        if (m_p == m_end)
            return false;
        if (*m_p == '0')
            ++m_p;
        else if (*m_p >= '1' && *m_p <= '9')
            digits();
        else
            return false;
        // A whole number of up to 15 digits reads as it is written: exact in a double and
        // below the rule's limit for integers. Minus zero is left to the rule ("0").
        const qsizetype length = m_p - start;
        if ((m_p == m_end || (*m_p != '.' && *m_p != 'e' && *m_p != 'E')) && length <= (*start == '-' ? 16 : 15)
            && !(*start == '-' && start[1] == '0')) {
            *text = QString::fromLatin1(start, length);
            return true;
        }
        if (m_p != m_end && *m_p == '.') {
            const char* point = ++m_p;
            digits();
            if (m_p == point)
                return false;
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            const char* exponent = m_p;
            digits();
            if (m_p == exponent)
                return false;
        }
        bool ok = false;
        const double value = QByteArray::fromRawData(start, m_p - start).toDouble(&ok);
        if (!ok)
            return false;
        *text = jsonNumberText(value);
        return true;
    }

    static bool unescape(QByteArrayView raw, QString* text)
    {
        QString out;
        out.reserve(raw.size());
        qsizetype i = 0;
        while (i < raw.size()) {
            const qsizetype backslash = raw.indexOf('\\', i);
            const qsizetype plainEnd = backslash < 0 ? raw.size() : backslash;
            out += QString::fromUtf8(raw.sliced(i, plainEnd - i));
            if (backslash < 0)
                break;
            i = backslash + 1;
            if (i == raw.size())
                return false;
            const char escape = raw.at(i++);
            switch (escape) {
            case '"': case '\\': case '/':
                out += QLatin1Char(escape);
                break;
            case 'b': out += QChar(0x08); break;
            case 'f': out += QChar(0x0C); break;
            case 'n': out += QChar(0x0A); break;
            case 'r': out += QChar(0x0D); break;
            case 't': out += QChar(0x09); break;
            case 'u': {
                if (raw.size() - i < 4)
                    return false;
                char32_t code = 0;
                for (int k = 0; k < 4; ++k) {
                    const int digit = hexDigit(raw.at(i++));
                    if (digit < 0)
                        return false;
                    code = (code << 4) | char32_t(digit);
                }
                // Surrogate halves, paired or not, are left to QJsonDocument's rules.
                if (code >= 0xD800 && code <= 0xDFFF)
                    return false;
                out += QChar(char16_t(code));
                break;
            }
            default:
                return false;
            }
        }
        *text = out;
        return true;
    }

    const char* m_p;
    const char* m_end;
};

} // namespace

bool ReplyRows::read(const QByteArray& bytes)
{
    m_names.clear();
    m_cells.clear();
    m_rows = 0;
    Scanner in(bytes);
    QList<QByteArrayView> rawNames;
    // Each member's value in the row before, as written: lists repeat values down their
    // columns (states, groups, exams, the service's clock), read once and shared.
    QList<QByteArrayView> valuesAbove;
    bool ok = in.take('[');
    if (ok && !in.take(']')) {
        do {
            ok = in.take('{');
            qsizetype member = 0;
            // Every row names the same members in the same order as the first, written
            // alike; a member named twice is left to QJsonDocument's rules.
            while (ok) {
                QString text;
                if (m_rows == 0) {
                    QByteArrayView raw;
                    QString name;
                    ok = in.string(&raw, &name) && !m_names.contains(name);
                    rawNames.append(raw);
                    m_names.append(name);
                } else {
                    // Later rows name the members in the first row's words: compared as bytes.
                    ok = member < rawNames.size() && in.takeQuoted(rawNames.at(member));
                }
                ok = ok && in.take(':');
                if (ok && m_rows > 0 && in.takeSame(valuesAbove.at(member))) {
                    text = m_cells.at(m_cells.size() - m_names.size());
                } else if (ok) {
                    const char* start = in.next();
                    ok = in.value(&text);
                    if (m_rows == 0)
                        valuesAbove.append(in.readSince(start));
                    else
                        valuesAbove[member] = in.readSince(start);
                }
                if (!ok)
                    break;
                ++member;
                m_cells.append(std::move(text));
                if (in.take('}'))
                    break;
                ok = ok && in.take(',');
            }
            ok = ok && member == m_names.size() && member > 0;
            ++m_rows;
        } while (ok && in.take(','));
        ok = ok && in.take(']');
    }
    if (ok && in.atEnd())
        return true;
    m_names.clear();
    m_cells.clear();
    m_rows = 0;
    return false;
}
