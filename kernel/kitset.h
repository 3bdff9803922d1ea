#pragma once

#include "kernel_global.h"
#include "tableheader.h"

#include <QByteArray>
#include <QDomDocument>
#include <QJsonArray>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QStandardItem;
class QStandardItemModel;

// Stateless helpers shared by the client programs: text, JSON and model conversions,
// pictures, spreadsheets and paper counts.
class KERNEL_EXPORT KitSet
{
public:
    // --- text ---------------------------------------------------------------
    // The one quoting helper for values put into SQL text between single quotes
    // ('%1'): doubles every single quote, so O'Neil stays one value.
    static QString sqlText(const QString& value);
    // First IPv4 address of this machine that is not loopback, else "127.0.0.1".
    static QString getLocalIp();
    // Field n (0-based) of a "|"-separated text such as an exam's option string;
    // empty when the text has fewer fields.
    static QString getMidStr(const QString& text, int n);
    // True when field n of a "|"-separated text is "1".
    static bool getPosition(const QString& text, int n);
    // Chinese numeral for a positive number: 1 -> 一, 10 -> 十, 12 -> 十二, 21 -> 二十一.
    static QString getUpperNum(int number);
    // count distinct integers drawn at random from [min, max], in random order;
    // fewer when the range holds fewer.
    static QList<int> genRandomNum(int count, int min, int max);
    // A new record id (banks, folders, templates, papers, exams): the first 12 of the
    // lower-case hexadecimal digits of a fresh UUID.
    static QString newId();

    // --- question banks -----------------------------------------------------
    // The question table of a bank, "store_<id>". The id becomes part of the table name,
    // where it can be neither bound nor quoted, so only a plain id (letters, digits, '_')
    // names a table; any other gives an empty name, and a statement built with it fails
    // at the service instead of running text it was not meant to run.
    static QString bankTable(const QString& storeId);
    // The one statement that creates a bank's question table.
    static QString createBankTableStatement(const QString& storeId);

    // --- JSON and models ----------------------------------------------------
    // The rows of a JSON array text; empty when the text is not a JSON array.
    static QJsonArray byteArrayToJsonAraay(const QByteArray& bytes);
    // Fills model from a query result (a JSON array of row objects). Without fields
    // the columns follow the first row's members; with fields one column per field
    // in that order, valued from the member of that name regardless of letter case.
    // Returns the number of rows; a reply that is not a JSON array leaves the model empty.
    static int deserializeItemModel(const QByteArray& bytes, QStandardItemModel* model);
    static int deserializeItemModel(const QByteArray& bytes, QStandardItemModel* model,
                                    const QStringList& fields);
    static int deserializeItemModel(const QByteArray& bytes, QStandardItemModel* model,
                                    const QStringList& headers, const QStringList& fields);
    // The reply's rows as texts, one per field in that order, read as the models above
    // read them, without a model: for thousands of rows a page keeps as texts. A reply
    // that is not a JSON array gives no rows.
    static QList<QStringList> replyTexts(const QByteArray& bytes, const QStringList& fields);
    // The same texts row after row in one list, fields.size() per row: for a list that
    // holds its cells without a list per row.
    static QStringList replyCells(const QByteArray& bytes, const QStringList& fields);
    // The model's rows as a JSON array text of objects keyed by fields (one per column,
    // in column order); empty cells are left out of their row object.
    static QByteArray serializeItemModel(const QStandardItemModel* model, const QStringList& fields);
    // The model's rows as JSON objects keyed by the model's horizontal header labels.
    static QJsonArray itemModeToJson(const QStandardItemModel* model);
    // Adds below root, recursively from the rows whose parentField is "root", one item per
    // row showing nameField, with idField in Qt::UserRole. Rows in a cycle are left out.
    static void buildItemTreeMode(const QJsonArray& rows, QStandardItem* root,
                                  const QString& parentField, const QString& idField,
                                  const QString& nameField);

    // --- pictures -----------------------------------------------------------
    static QByteArray serializePixmap(const QPixmap& pixmap);   // PNG bytes
    static QPixmap deserializePixmap(const QByteArray& bytes);  // null pixmap on bad bytes

    // --- spreadsheets -------------------------------------------------------
    // Reads sheet sheetIndex of an .xlsx workbook by the import rules of the console's
    // import dialog: columns whose header title equals a column title, in the header's
    // order, field names as header labels. Returns a new model owned by the caller,
    // empty (no rows) when the file or sheet cannot be read or holds no data.
    static QStandardItemModel* importExcel(const QString& file, int sheetIndex, const TableHeader& header);
    // Writes the model with its headers as the first row into a one-sheet workbook
    // named title. False when the file cannot be written.
    static bool exportExcel(const QString& fileName, const QString& title, const QAbstractItemModel* model);

    // --- papers -------------------------------------------------------------
    static QString getQuesTypeName(const QString& typeCode);
    static QString getQuesTypeCode(const QString& typeName);
    // Element children of the paper's root with that store and type.
    static int getQuestionCount(const QDomDocument& doc, const QString& store, const QString& type);
    // Elements named tagName anywhere in the document whose attribute equals value.
    static int getNodeCountByAttribute(const QDomDocument& doc, const QString& tagName,
                                       const QString& attribute, const QString& value);
};
