#include "queryrows.h"

#include "jsonnumber.h"

#include <QByteArrayView>

#include <cctype>

namespace Console {

namespace {

// The text of a query reply, read in place: '[', row objects of "name":value members
// separated by commas, ']'. Values are strings, numbers, true, false or null, the only
// ones the service writes.
class ReplyText
{
public:
    explicit ReplyText(const QByteArray& bytes)
        : m_at(bytes.constData())
        , m_end(bytes.constData() + bytes.size())
    { }

    bool take(char c)
    {
        skipSpace();
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }

    bool atEnd()
    {
        skipSpace();
        return m_at == m_end;
    }

    // A string's bytes between its quotes, escapes still in place.
    bool string(QByteArrayView* raw, bool* escaped)
    {
        if (!take('"'))
            return false;
        const char* start = m_at;
        *escaped = false;
        while (m_at != m_end && *m_at != '"') {
            if (*m_at == '\\') {
                *escaped = true;
                if (++m_at == m_end)
                    return false;
            }
            ++m_at;
        }
        if (m_at == m_end)
            return false;
        *raw = QByteArrayView(start, m_at - start);
        ++m_at;
        return true;
    }

    // A value as the lists show it: numbers whole where they are whole, true and false as
    // 1 and 0, null as empty text. False on anything else.
    bool value(QString* text)
    {
        skipSpace();
        if (m_at == m_end)
            return false;
        if (*m_at == '"') {
            QByteArrayView raw;
            bool escaped = false;
            if (!string(&raw, &escaped))
                return false;
            return unescape(raw, escaped, text);
        }
        if (takeWord("true")) {
            *text = QStringLiteral("1");
            return true;
        }
        if (takeWord("false")) {
            *text = QStringLiteral("0");
            return true;
        }
        if (takeWord("null")) {
            text->clear();
            return true;
        }
        const char* start = m_at;
        while (m_at != m_end
               && (std::isdigit(uchar(*m_at)) || *m_at == '-' || *m_at == '+' || *m_at == '.' || *m_at == 'e'
                   || *m_at == 'E'))
            ++m_at;
        bool ok = false;
        const QVariant number = jsonNumber(QByteArrayView(start, m_at - start).toDouble(&ok));
        if (!ok)
            return false;
        *text =
            number.typeId() == QMetaType::LongLong ? number.toString() : QString::number(number.toDouble(), 'g', 15);
        return true;
    }

    static bool unescape(QByteArrayView raw, bool escaped, QString* text)
    {
        if (!escaped) {
            *text = QString::fromUtf8(raw);
            return true;
        }
        text->clear();
        qsizetype plain = 0;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw.at(i) != '\\')
                continue;
            text->append(QString::fromUtf8(raw.sliced(plain, i - plain)));
            const char c = raw.at(++i);
            switch (c) {
            case 'b':
                text->append(QLatin1Char('\b'));
                break;
            case 'f':
                text->append(QLatin1Char('\f'));
                break;
            case 'n':
                text->append(QLatin1Char('\n'));
                break;
            case 'r':
                text->append(QLatin1Char('\r'));
                break;
            case 't':
                text->append(QLatin1Char('\t'));
                break;
            case 'u': {
                bool ok = false;
                const ushort unit = i + 4 < raw.size() ? raw.sliced(i + 1, 4).toUShort(&ok, 16) : 0;
                if (!ok)
                    return false;
                text->append(QChar(unit));
                i += 4;
                break;
            }
            default:
                text->append(QLatin1Char(c));
            }
            plain = i + 1;
        }
        text->append(QString::fromUtf8(raw.sliced(plain)));
        return true;
    }

private:
    bool takeWord(QByteArrayView word)
    {
        if (!QByteArrayView(m_at, m_end - m_at).startsWith(word))
            return false;
        m_at += word.size();
        return true;
    }

    void skipSpace()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    const char* m_at;
    const char* m_end;
};

// The field a column fills: the field of its name, else one of its name in another
// letter case (which a column of the field's own name overrides).
struct Target
{
    qsizetype field = -1;
    bool exact = false;
};

Target targetOf(const QString& column, const QStringList& fields)
{
    const qsizetype exact = fields.indexOf(column);
    if (exact >= 0)
        return {exact, true};
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return {i, false};
    }
    return {};
}

// Appends every row's cells in the fields' order to rows. Every row of a reply names its
// columns alike, so a column's field is found in the first row and later rows only check
// that the name at that place is the same. False when the reply is no array of such rows.
bool readRows(const QByteArray& reply, const QStringList& fields, QList<QStringList>* rows)
{
    ReplyText text(reply);
    if (!text.take('['))
        return false;
    if (text.take(']'))
        return text.atEnd();
    QList<QByteArrayView> names;
    QList<Target> targets;
    QStringList cells;
    QList<bool> exactlyNamed;
    do {
        if (!text.take('{'))
            return false;
        cells = QStringList(fields.size());
        exactlyNamed.fill(false, fields.size());
        if (!text.take('}')) {
            qsizetype member = 0;
            do {
                QByteArrayView name;
                bool escaped = false;
                if (!text.string(&name, &escaped) || !text.take(':'))
                    return false;
                if (member >= names.size() || names.at(member) != name) {
                    QString column;
                    if (!ReplyText::unescape(name, escaped, &column))
                        return false;
                    if (member == names.size()) {
                        names.append(name);
                        targets.append(targetOf(column, fields));
                    } else {
                        // A row naming its columns otherwise than the first: looked up by name.
                        names[member] = QByteArrayView();
                        targets[member] = targetOf(column, fields);
                    }
                }
                QString value;
                if (!text.value(&value))
                    return false;
                const Target target = targets.at(member);
                if (target.field >= 0 && (target.exact || !exactlyNamed.at(target.field))) {
                    cells[target.field] = value;
                    exactlyNamed[target.field] = target.exact;
                }
                ++member;
            } while (text.take(','));
            if (!text.take('}'))
                return false;
        }
        rows->append(cells);
    } while (text.take(','));
    return text.take(']') && text.atEnd();
}

} // namespace

QList<QStringList> QueryRows::texts(const QByteArray& reply, const QStringList& fields)
{
    QList<QStringList> rows;
    if (!readRows(reply, fields, &rows))
        rows.clear();
    return rows;
}

} // namespace Console
