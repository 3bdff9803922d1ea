/*
 * Implements KitSet's stateless helpers: SQL text quoting and table naming, small text and number
 * conversions, random draws, pixmap bytes, and turning service replies into item models, text
 * lists and trees. A reply is read first by ReplyRows, and the requested fields are mapped onto
 * its columns by placeFields. When either step fails, the same bytes are parsed with QJsonDocument
 * and read member by member, with names matched regardless of letter case. replyTexts cuts
 * replyCells' flat list into rows. The deserializeItemModel overloads fill a model through one of
 * two fillModel helpers. serializeItemModel and itemModeToJson turn a model back into JSON.
 */
#include "kitset.h"

#include "jsonnumber.h"
#include "replyrows.h"

#include <QBuffer>
#include <QHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QUuid>

#include <algorithm>

QString KitSet::sqlText(const QString& value)
{
    // Only single quotes change; the caller still writes the surrounding quotes, so O'Neil becomes
    // O''Neil inside '%1'.
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return quoted;
}

QString KitSet::newId()
{
    // The Id128 form has 32 hex digits with no braces or dashes, so all 12 kept characters are
    // digits.
    return QUuid::createUuid().toString(QUuid::Id128).left(12);
}

QString KitSet::bankTable(const QString& storeId)
{
    // The pattern is anchored at both ends and needs at least one character, so an empty id, or
    // one holding a space, quote or dot, gives an empty name.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(storeId).hasMatch() ? QStringLiteral("store_") + storeId : QString();
}

QString KitSet::createBankTableStatement(const QString& storeId)
{
    return QStringLiteral("create table %1(quesId INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,descript varchar(2000),"
                          "content varChar(4000),option1 varchar(200),option2 varchar(200),option3 varchar(200),"
                          "option4 varchar(200),option5 varchar(200),option6 varchar(200),quesType varchar(1),"
                          "categoryId varchar(10),`categoryName` varchar(200),easyLevel varchar(2),"
                          "filePath varchar(200),quesKey varchar(200),analytic varchar(500),`score` decimal,"
                          "`repeatFlag` varchar(20),`storeId` varchar(36))")
        .arg(bankTable(storeId));
}

QString KitSet::getLocalIp()
{
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    // Addresses are taken in the order QNetworkInterface reports them, so with several adapters
    // the first qualifying one wins.
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            return address.toString();
    }
    return QStringLiteral("127.0.0.1");
}

QString KitSet::getMidStr(const QString& text, int n)
{
    if (n < 0)
        return QString();
    // split keeps empty fields, so in "1||0" field 1 is empty and field 2 is "0".
    const QStringList fields = text.split(QLatin1Char('|'));
    return n < fields.size() ? fields.at(n) : QString();
}

bool KitSet::getPosition(const QString& text, int n)
{
    return getMidStr(text, n) == QLatin1String("1");
}

QString KitSet::getUpperNum(int number)
{
    static const QStringList digits = {
        QStringLiteral("零"), QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四"),
        QStringLiteral("五"), QStringLiteral("六"), QStringLiteral("七"), QStringLiteral("八"), QStringLiteral("九")};
    // Negative numbers, and numbers of 1000 or more, fall back to plain decimal digits.
    if (number < 0)
        return QString::number(number);
    if (number < 10)
        return digits.at(number);
    if (number < 100) {
        const int tens = number / 10;
        const int ones = number % 10;
        // A leading one is dropped before 十: 10 gives 十 and 15 gives 十五, while 25 gives 二十五.
        QString text = (tens == 1 ? QString() : digits.at(tens)) + QStringLiteral("十");
        if (ones)
            text += digits.at(ones);
        return text;
    }
    if (number < 1000) {
        const int hundreds = number / 100;
        const int rest = number % 100;
        QString text = digits.at(hundreds) + QStringLiteral("百");
        if (rest == 0)
            return text;
        // A gap in the tens takes 零, so 105 gives 一百零五.
        if (rest < 10)
            return text + QStringLiteral("零") + digits.at(rest);
        // 110 reads 一百一十, not 一百十.
        return text + (rest < 20 ? QStringLiteral("一") + getUpperNum(rest) : getUpperNum(rest));
    }
    return QString::number(number);
}

QList<int> KitSet::genRandomNum(int count, int min, int max)
{
    QList<int> pool;
    // Every value of the range goes into the pool, which is what keeps the drawn values distinct;
    // min greater than max leaves the pool empty.
    for (int v = min; v <= max; ++v)
        pool.append(v);
    std::shuffle(pool.begin(), pool.end(), *QRandomGenerator::global());
    // A negative count trims to nothing, and a count at or above the pool size keeps the whole
    // shuffled range: count 5 from [1,3] gives three values.
    if (count < pool.size())
        pool.resize(qMax(0, count));
    return pool;
}

QJsonArray KitSet::byteArrayToJsonAraay(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // A top-level object or invalid text also yields an empty array, so callers cannot tell it
    // from a reply with no rows.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return QJsonArray();
    return doc.array();
}

namespace {

// Numbers go through jsonNumberText, true and false become 1 and 0, and null, missing, array and
// object values give empty text.
QString cellText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return jsonNumberText(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QString();
    }
}

// Member of row named field, compared without letter case as SQLite does.
QJsonValue memberOf(const QJsonObject& row, const QString& field)
{
    const auto exact = row.constFind(field);
    if (exact != row.constEnd())
        return exact.value();
    // Without an exact match, the first key equal but for letter case wins, in QJsonObject's
    // sorted key order.
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            return it.value();
    return QJsonValue();
}

// Member names of the first row object in the order they stand in the text; the
// reply lists them in the query's column order, which QJsonObject would sort.
QStringList firstRowKeys(const QByteArray& bytes)
{
    QStringList keys;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    auto skipSpace = [&] { while (i < n && QChar::isSpace(uchar(bytes[i]))) ++i; };
    // Reads one string token with its quotes, stepping over the character after each backslash so
    // an escaped quote does not end it; false when the text ends first.
    auto readString = [&](QByteArray* out) {
        if (i >= n || bytes[i] != '"')
            return false;
        const qsizetype start = i++;
        while (i < n && bytes[i] != '"')
            i += bytes[i] == '\\' ? 2 : 1;
        if (i >= n)
            return false;
        ++i;
        *out = bytes.mid(start, i - start);
        return true;
    };
    skipSpace();
    // Anything but an array whose first element is an object gives no keys.
    if (i >= n || bytes[i++] != '[')
        return keys;
    skipSpace();
    if (i >= n || bytes[i++] != '{')
        return keys;
    // depth counts brackets opened inside the first row's values; only at depth 0 does a comma
    // start a new key, and a closing brace there ends the row.
    int depth = 0;
    bool expectKey = true;
    while (i < n) {
        skipSpace();
        if (i >= n)
            break;
        const char c = bytes[i];
        if (depth == 0 && expectKey) {
            if (c == '}')
                break;
            QByteArray quoted;
            if (!readString(&quoted))
                break;
            // Parsing the quoted token as a one-element JSON array undoes its escapes, so the
            // token "a\tb" gives a, a tab and b.
            const QJsonDocument key = QJsonDocument::fromJson("[" + quoted + "]");
            keys.append(key.array().at(0).toString());
            expectKey = false;
            continue;
        }
        // A string value is skipped whole, so brackets or commas inside it are not counted;
        // [{"b":1,"a":{"x":2}}] gives b then a, since x lies at depth 1.
        if (c == '"') {
            QByteArray skipped;
            if (!readString(&skipped))
                break;
            continue;
        }
        if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']') {
            if (depth == 0)
                break;
            --depth;
        } else if (c == ',' && depth == 0)
            expectKey = true;
        ++i;
    }
    return keys;
}

int fillModel(const QJsonArray& rows, QStandardItemModel* model, const QStringList& fields)
{
    // The model gets one column per field even for an empty reply; a row value that is not an
    // object reads as an empty object, so all its cells are empty.
    model->setColumnCount(fields.size());
    model->setRowCount(0);
    for (const QJsonValue& rowValue : rows) {
        const QJsonObject row = rowValue.toObject();
        QList<QStandardItem*> items;
        items.reserve(fields.size());
        for (const QString& field : fields)
            items.append(new QStandardItem(cellText(memberOf(row, field))));
        model->appendRow(items);
    }
    return int(rows.size());
}

// The member each field takes its value from, as memberOf finds it, among a reply's
// member names: the one of that name, else the one named so but for letter case; -1
// for none. False when a field matches several members but for letter case: which of
// them memberOf meets first is QJsonObject's order, so such a reply takes that path.
bool placeFields(const QStringList& names, const QStringList& fields, QList<qsizetype>* places)
{
    for (const QString& field : fields) {
        // An exact name wins; otherwise the first name equal but for letter case is taken, after
        // checking that no later name also matches. Names ID,name with fields id,Name,x give
        // places 0,1,-1.
        qsizetype place = names.indexOf(field);
        for (qsizetype i = 0; place < 0 && i < names.size(); ++i) {
            if (names.at(i).compare(field, Qt::CaseInsensitive) != 0)
                continue;
            for (qsizetype j = i + 1; j < names.size(); ++j) {
                if (names.at(j).compare(field, Qt::CaseInsensitive) == 0)
                    return false;
            }
            place = i;
        }
        places->append(place);
    }
    return true;
}

int fillModel(const ReplyRows& reply, const QList<qsizetype>& places, QStandardItemModel* model)
{
    model->setColumnCount(places.size());
    model->setRowCount(0);
    // One list is reused for every row: appendRow gives the items to the model, and clear only
    // empties the list of pointers.
    QList<QStandardItem*> items;
    items.reserve(places.size());
    for (int row = 0; row < reply.rowCount(); ++row) {
        items.clear();
        for (const qsizetype place : places)
            items.append(new QStandardItem(place < 0 ? QString() : reply.cell(row, int(place))));
        model->appendRow(items);
    }
    return reply.rowCount();
}

} // namespace

// Replies are read in one pass by ReplyRows; what it does not take goes through
// QJsonDocument, with the same result.
int KitSet::deserializeItemModel(const QByteArray& bytes, QStandardItemModel* model)
{
    // clear also drops header labels and columns, so a reply with no rows leaves a model with no
    // columns.
    model->clear();
    ReplyRows reply;
    if (reply.read(bytes)) {
        if (reply.rowCount() == 0)
            return 0;
        QList<qsizetype> places;
        for (qsizetype column = 0; column < reply.names().size(); ++column)
            places.append(column);
        return fillModel(reply, places, model);
    }
    const QJsonArray rows = byteArrayToJsonAraay(bytes);
    if (rows.isEmpty())
        return 0;
    // Keys in text order keep the query's column order; the first row's sorted keys are used only
    // when that scan finds none.
    QStringList fields = firstRowKeys(bytes);
    if (fields.isEmpty())
        fields = rows.first().toObject().keys();
    return fillModel(rows, model, fields);
}

int KitSet::deserializeItemModel(const QByteArray& bytes, QStandardItemModel* model, const QStringList& fields)
{
    // Only rows are removed, so header labels already set on the model stay.
    model->removeRows(0, model->rowCount());
    ReplyRows reply;
    QList<qsizetype> places;
    if (reply.read(bytes) && placeFields(reply.names(), fields, &places))
        return fillModel(reply, places, model);
    // This path also serves a reply that ReplyRows read but whose names placeFields rejected; text
    // that is not a JSON array still sets the columns and returns 0.
    return fillModel(byteArrayToJsonAraay(bytes), model, fields);
}

QStringList KitSet::replyCells(const QByteArray& bytes, const QStringList& fields)
{
    QStringList cells;
    ReplyRows reply;
    QList<qsizetype> places;
    if (reply.read(bytes) && placeFields(reply.names(), fields, &places)) {
        // When every field maps to the reply column of the same index and the counts agree, the
        // reply's cells already have the requested layout and are taken as they are.
        bool inOrder = places.size() == reply.names().size();
        for (qsizetype i = 0; inOrder && i < places.size(); ++i)
            inOrder = places.at(i) == i;
        if (inOrder)
            return reply.takeCells();
        // Otherwise cells are copied row by row in field order, and a -1 place gives empty text.
        cells.reserve(qsizetype(reply.rowCount()) * places.size());
        for (int row = 0; row < reply.rowCount(); ++row) {
            for (qsizetype place : places)
                cells << (place < 0 ? QString() : reply.cell(row, int(place)));
        }
        return cells;
    }
    // Rows naming their members otherwise are read by name, as the models read them; a
    // row that is no object of plain values makes the reply unreadable.
    for (const QJsonValue& rowValue : byteArrayToJsonAraay(bytes)) {
        if (!rowValue.isObject())
            return {};
        const QJsonObject row = rowValue.toObject();
        for (const QJsonValue& value : row) {
            if (value.isArray() || value.isObject())
                return {};
        }
        for (const QString& field : fields)
            cells << cellText(memberOf(row, field));
    }
    return cells;
}

QList<QStringList> KitSet::replyTexts(const QByteArray& bytes, const QStringList& fields)
{
    QList<QStringList> rows;
    // No fields means no rows, which also keeps the division and the loop step below from being
    // zero.
    if (fields.isEmpty())
        return rows;
    QStringList cells = replyCells(bytes, fields);
    rows.reserve(cells.size() / fields.size());
    // replyCells gives fields.size() cells per row, so each slice is one row: fields a,b with
    // cells 1,x,2,y give rows [1,x] and [2,y].
    for (qsizetype start = 0; start < cells.size(); start += fields.size()) {
        QStringList texts;
        texts.reserve(fields.size());
        for (qsizetype i = start; i < start + fields.size(); ++i)
            texts << std::move(cells[i]);
        rows.append(std::move(texts));
    }
    return rows;
}

int KitSet::deserializeItemModel(const QByteArray& bytes, QStandardItemModel* model, const QStringList& headers,
                                 const QStringList& fields)
{
    const int rows = deserializeItemModel(bytes, model, fields);
    // Labels are set after filling, because filling sets the column count to the number of fields;
    // extra labels add columns.
    model->setHorizontalHeaderLabels(headers);
    return rows;
}

QByteArray KitSet::serializeItemModel(const QStandardItemModel* model, const QStringList& fields)
{
    QJsonArray rows;
    const int columns = qMin(model->columnCount(), int(fields.size()));
    for (int r = 0; r < model->rowCount(); ++r) {
        QJsonObject row;
        for (int c = 0; c < columns; ++c) {
            const QStandardItem* item = model->item(r, c);
            // Missing or empty cells are left out, so a row of empty cells becomes {}.
            if (item && !item->text().isEmpty())
                row.insert(fields.at(c), item->text());
        }
        rows.append(row);
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

QJsonArray KitSet::itemModeToJson(const QStandardItemModel* model)
{
    QStringList fields;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QStandardItem* header = model->horizontalHeaderItem(c);
        // A column without a header item is keyed by its 1-based number; when two columns share
        // one label they share one key, and the later nonempty cell replaces the earlier.
        fields.append(header ? header->text() : QString::number(c + 1));
    }
    return byteArrayToJsonAraay(serializeItemModel(model, fields));
}

void KitSet::buildItemTreeMode(const QJsonArray& rows, QStandardItem* root, const QString& parentField,
                               const QString& idField, const QString& nameField)
{
    // Rows are grouped by the text of their parent field, keeping input order within each group.
    QHash<QString, QList<QJsonObject>> children;
    for (const QJsonValue& value : rows) {
        const QJsonObject row = value.toObject();
        children[cellText(memberOf(row, parentField))].append(row);
    }
    // Walk down from 'root'; a row whose ancestry never reaches 'root' (a cycle or a
    // missing parent) is never visited, so the walk always ends.
    QSet<QString> placed;
    struct Step { QString parentId; QStandardItem* parentItem; };
    // The walk is breadth-first from the id text "root": each step taken from the front appends
    // the children of its id under its item, then queues them.
    QList<Step> pending{{QStringLiteral("root"), root}};
    while (!pending.isEmpty()) {
        const Step step = pending.takeFirst();
        for (const QJsonObject& row : children.value(step.parentId)) {
            const QString id = cellText(memberOf(row, idField));
            // An id already placed is skipped, so a duplicated id keeps only its first place. Rows
            // 1 under root and 2 under 1 give root, 1, 2.
            if (placed.contains(id))
                continue;
            placed.insert(id);
            auto* item = new QStandardItem(cellText(memberOf(row, nameField)));
            item->setData(id, Qt::UserRole);
            item->setEditable(false);
            step.parentItem->appendRow(item);
            pending.append({id, item});
        }
    }
}

QByteArray KitSet::serializePixmap(const QPixmap& pixmap)
{
    QByteArray bytes;
    // A null pixmap gives empty bytes, which deserializePixmap turns back into a null pixmap.
    if (pixmap.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return bytes;
}

QPixmap KitSet::deserializePixmap(const QByteArray& bytes)
{
    QPixmap pixmap;
    // Empty bytes skip decoding; otherwise loadFromData picks the format from the data, and a
    // failure leaves the pixmap null.
    if (!bytes.isEmpty())
        pixmap.loadFromData(bytes);
    return pixmap;
}
