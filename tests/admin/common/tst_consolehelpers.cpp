/*
 * Tests the helpers shared by the console pages using Qt Test. Covered are code tables bound into
 * combo boxes, trees and maps, stamp reading, and CustomSortFilterProxy's sorting, filtering and
 * row numbering. Also covered are ReplyTableModel and list-table painting, the column delegates'
 * editor round trips and pixels, prompt default buttons, refused empty document output, and
 * StepProgress holding input. Each slot builds its own models and widgets on the stack. Slots that
 * read tables start m_service first, and cleanup stops it after every slot. Paint checks render
 * into images or grab views and compare them pixel for pixel.
 */
#include "common.h"
#include "consoletestmain.h"
#include "customsortfilterproxy.h"
#include "datapipe.h"
#include "documentoutput.h"
#include "listtable.h"
#include "replytablemodel.h"
#include "rownumberheader.h"
#include "scriptedprompt.h"
#include "servicefixture.h"
#include "stepprogress.h"
#include "tableheader.h"
#include "tcolumncolordelegate.h"
#include "tcolumncomboboxdelegate.h"
#include "tcolumndictionarydelegate.h"
#include "tcolumnfloatspindelegate.h"
#include "tcolumnreadonlyidelegate.h"
#include "tcolumnspindelegate.h"
#include "textcelldelegate.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace Console;

namespace {

// Counts the paints a widget gets.
class PaintCounter : public QObject
{
public:
    // Installing itself as the widget's filter means every event the widget receives passes
    // through eventFilter first, so counting starts at construction and covers nothing before it.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    // Paint events seen since construction; the list test reads it after a settle so queued
    // repaints have been delivered and counted.
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False lets the widget still handle the event, so counting never suppresses a paint.
        return false;
    }
};

// Lets posted events, layouts and zero-time timers run, as the event loop would
// before anyone looks.
void settle()
{
    // One pass can post new work, such as a layout that schedules a repaint. Three rounds give
    // those follow-ups time to be delivered, but the count is fixed rather than looping until
    // idle.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

// The helpers every console page shares: code tables, the sorting proxy, the delegates.
class TestConsoleHelpers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs after every slot, including slots that never started the service, so no slot inherits a
    // running service from the one before.
    void cleanup();

    void createUuidGivesTwelveHexCharacters();
    void questionTypesFillBoxAndTree();
    void treesAndBoxesStartAfresh();
    void emptyOrUnreachableTablesGiveNoEntries();
    void mapKeepsTheLaterRowOfARepeatedKey();
    void stampsReadAsTheirFormatReadsThem_data();
    void stampsReadAsTheirFormatReadsThem();

    void proxySorts_data();
    void proxySorts();
    void replyRowsSortAsItemsDo_data();
    void replyRowsSortAsItemsDo();
    void proxyNumbersRowsAsShown();
    void proxyFiltersOverAllColumns();
    void rowHeaderIsAsWideAsTheNumbersNeed_data();
    void rowHeaderIsAsWideAsTheNumbersNeed();
    void listIsPaintedOnceWithItsRows_data();
    void listIsPaintedOnceWithItsRows();

    void comboDelegateRoundTrip_data();
    void comboDelegateRoundTrip();
    void spinDelegatesRoundTrip_data();
    void spinDelegatesRoundTrip();
    void editorsCoverTheCell();
    void readOnlyDelegateDisablesItsEditor();
    void dictionaryDelegateShowsNames();
    void colorDelegatePaintsTheFirstColumn();
    void textCellsPaintAsTheStyledDelegate_data();
    void textCellsPaintAsTheStyledDelegate();

    void questionsDefaultToTheSafeAnswer_data();
    void questionsDefaultToTheSafeAnswer();

    void nothingToWriteWritesNoFile_data();
    void nothingToWriteWritesNoFile();

    void longActionTakesNoInputOfItsWindow_data();
    void longActionTakesNoInputOfItsWindow();
    void longActionHoldsWhatItsDialogWouldBlock();
    void longActionStopsAtAClickOnItsDialog();

private:
    // Sets only the rect and State_Enabled; every other field stays default-constructed, so
    // delegates paint with default font and palette.
    static QStyleOptionViewItem cellOption(const QRect& rect = QRect(0, 0, 120, 30));
    // Paints into a transparent ARGB32 image of the rect's size. The painter's origin is the
    // image's corner, so callers pass rects at (0,0) to keep the whole cell inside the image; two
    // results compare equal only if every pixel matches.
    static QImage paintCell(const QStyledItemDelegate& delegate, const QStyleOptionViewItem& option,
                            const QModelIndex& index);

    // Shared by all slots; started by each slot that needs tables and stopped in cleanup.
    ServiceFixture m_service;
};

void TestConsoleHelpers::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestConsoleHelpers::cleanup()
{
    m_service.stop();
}

QStyleOptionViewItem TestConsoleHelpers::cellOption(const QRect& rect)
{
    QStyleOptionViewItem option;
    option.rect = rect;
    option.state = QStyle::State_Enabled;
    return option;
}

QImage TestConsoleHelpers::paintCell(const QStyledItemDelegate& delegate, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

void TestConsoleHelpers::createUuidGivesTwelveHexCharacters()
{
    // Two calls, so the test can check the format of each and that consecutive ids differ.
    const QString first = Common::createUuid();
    const QString second = Common::createUuid();
    // Anchored at both ends: exactly twelve lowercase hex digits, no dashes or braces.
    const QRegularExpression hex("^[0-9a-f]{12}$");
    QVERIFY2(hex.match(first).hasMatch(), qPrintable(first));
    QVERIFY2(hex.match(second).hasMatch(), qPrintable(second));
    QVERIFY(first != second);
}

void TestConsoleHelpers::questionTypesFillBoxAndTree()
{
    QVERIFY(m_service.start());
    QComboBox box;
    Common::bindQuestypeBox(&box);
    // Six question types are expected from the fixture's table.
    QCOMPARE(box.count(), 6);
    QCOMPARE(box.itemText(0), QString("单选题"));
    QCOMPARE(box.itemData(0).toString(), QString("1"));
    QCOMPARE(box.itemText(4), QString("问答题"));
    // The fifth entry carries code "6", so the box keeps the table's own codes as item data rather
    // than numbering entries by position.
    QCOMPARE(box.itemData(4).toString(), QString("6"));

    QTreeWidget tree;
    Common::bindQuestypeTree(&tree);
    QCOMPARE(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree.topLevelItem(0);
    QCOMPARE(top->text(0), QString("题型"));
    // The top node has item type 0 and its children type 1, so code can tell the group node from a
    // chosen type by type().
    QCOMPARE(top->type(), 0);
    QVERIFY(top->isExpanded());
    QCOMPARE(top->childCount(), 6);
    QCOMPARE(top->child(1)->text(0), QString("多选题"));
    // The code of each child sits in Qt::UserRole of column 0, as in the box's item data.
    QCOMPARE(top->child(1)->data(0, Qt::UserRole).toString(), QString("2"));
    QCOMPARE(top->child(1)->type(), 1);
}

void TestConsoleHelpers::treesAndBoxesStartAfresh()
{
    QVERIFY(m_service.start());
    QTreeWidget tree;
    Common::bindQuestypeTree(&tree);
    // Binding a second query into a tree that already holds question types must replace them: one
    // top node remains, and it has the online states' three children.
    Common::bindTreeWidget("select code,name from code_onlinestate", {"code", "name"}, &tree);
    QCOMPARE(tree.topLevelItemCount(), 1);
    QCOMPARE(tree.topLevelItem(0)->text(0), QString("全部"));
    QCOMPARE(tree.topLevelItem(0)->childCount(), 3);
    QCOMPARE(tree.topLevelItem(0)->child(2)->text(0), QString("已交卷"));
    // Codes need not be consecutive: the third state carries code "9".
    QCOMPARE(tree.topLevelItem(0)->child(2)->data(0, Qt::UserRole).toString(), QString("9"));

    QComboBox box;
    Common::bindQuestypeBox(&box);
    // Likewise the box ends with three entries, not six plus three.
    Common::bindComboBox("select code,name from code_onlinestate", {"code", "name"}, &box);
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.itemText(1), QString("考试中"));
}

void TestConsoleHelpers::emptyOrUnreachableTablesGiveNoEntries()
{
    QVERIFY(m_service.start());
    QComboBox box;
    QTreeWidget tree;
    Common::bindQuestypeBox(&box);
    // execCommand returns the number of rows affected, here all six question types.
    QCOMPARE(DataPipe::execCommand("delete from code_questionType"), 6);
    Common::bindQuestypeBox(&box);
    Common::bindQuestypeTree(&tree);
    // Rebinding from an empty table clears the box that held six entries.
    QCOMPARE(box.count(), 0);
    // The tree still gets its top node, just with no children.
    QCOMPARE(tree.topLevelItemCount(), 1);
    QCOMPARE(tree.topLevelItem(0)->text(0), QString("题型"));
    QCOMPARE(tree.topLevelItem(0)->childCount(), 0);

    // With the service stopped the queries cannot run, and each helper must fall back to an empty
    // result instead of failing.
    m_service.stop();
    Common::bindComboBox("select code,name from code_onlinestate", {"code", "name"}, &box);
    Common::bindTreeWidget("select code,name from code_onlinestate", {"code", "name"}, &tree);
    QCOMPARE(box.count(), 0);
    QCOMPARE(tree.topLevelItemCount(), 1);
    QCOMPARE(tree.topLevelItem(0)->childCount(), 0);
    // createMap gives an empty map when its query cannot run.
    QVERIFY(Common::createMap("select code,name from code_onlinestate", "code", "name").isEmpty());
}

void TestConsoleHelpers::mapKeepsTheLaterRowOfARepeatedKey()
{
    QVERIFY(m_service.start());
    // Keys and values come from the columns named in the call, so this map reads code to name.
    const QMap<QString, QString> states = Common::createMap("select code,name from code_onlinestate", "code", "name");
    QCOMPARE(states.value("1"), QString("考试中"));
    QCOMPARE(states.size(), 3);
    // The query aliases its columns as Code and Name while the call asks for code and name, so the
    // column lookup must ignore case. Both rows share key "k".
    const QMap<QString, QString> repeated = Common::createMap(
        "select 'k' as Code, 'first' as Name union all select 'k', 'second'", "code", "name");
    QCOMPARE(repeated.size(), 1);
    // The second row overwrites the first, as repeated inserts into a QMap do.
    QCOMPARE(repeated.value("k"), QString("second"));
}

void TestConsoleHelpers::stampsReadAsTheirFormatReadsThem_data()
{
    // Rows mix well-formed stamps with impossible dates, wrong separators, a signed year, missing
    // or fractional seconds and an empty string.
    QTest::addColumn<QString>("text");
    QTest::newRow("stamp") << "2026-12-13 08:05:09";
    QTest::newRow("end of a leap day") << "2028-02-29 23:59:59";
    QTest::newRow("no such day") << "2026-02-30 10:00:00";
    QTest::newRow("no such hour") << "2026-12-13 24:00:00";
    QTest::newRow("letter T") << "2026-12-13T08:05:09";
    QTest::newRow("sign in the year") << "+026-12-13 08:05:09";
    QTest::newRow("no seconds") << "2026-12-13 08:05";
    QTest::newRow("fraction") << "2026-12-13 08:05:09.5";
    QTest::newRow("empty") << "";
}

// Lists read the service's times without a format parser; they must read as it does.
void TestConsoleHelpers::stampsReadAsTheirFormatReadsThem()
{
    QFETCH(QString, text);
    // Qt's own parser with the service's format gives the reference, for invalid rows as well as
    // valid ones.
    const QDateTime expected = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
    const QDateTime read = Common::readStamp(text);
    // Validity is compared first, so a row where only one side parses fails with a clear message
    // before the values are compared.
    QCOMPARE(read.isValid(), expected.isValid());
    QCOMPARE(read, expected);
}

void TestConsoleHelpers::proxySorts_data()
{
    // values are loaded in this order into one column; expected is the order the proxy must show.
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("numericRole");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("expected");

    const QStringList numbers = {"9", "10", "2.5", "0.5"};
    // Without a numeric role the strings sort as text: "10" comes before "2.5" because '1' < '2'.
    QTest::newRow("text") << numbers << false << Qt::AscendingOrder << QStringList{"0.5", "10", "2.5", "9"};
    // With the role set they sort as numbers: 0.5, 2.5, 9, 10.
    QTest::newRow("numbers") << numbers << true << Qt::AscendingOrder << QStringList{"0.5", "2.5", "9", "10"};
    QTest::newRow("numbers descending") << numbers << true << Qt::DescendingOrder << QStringList{"10", "9", "2.5", "0.5"};
    // Text sorts by UTF-16 code units, with no locale collation: 'B' (0x42) precedes 'a' (0x61),
    // 'b' follows, and the Chinese character's unit is larger than all three.
    QTest::newRow("text by code units") << QStringList{"b", "张", "B", "a"} << false << Qt::AscendingOrder
                                        << QStringList{"B", "a", "b", "张"};
}

void TestConsoleHelpers::proxySorts()
{
    QFETCH(QStringList, values);
    QFETCH(bool, numericRole);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, expected);

    QStandardItemModel model;
    for (const QString& value : values) {
        auto* item = new QStandardItem(value);
        // The numeric role holds the same string as the display text; the proxy sorts numerically
        // only when this role is present, as the "text" and "numbers" rows show.
        if (numericRole)
            item->setData(value, Qt::UserRole);
        model.appendRow(item);
    }
    CustomSortFilterProxy proxy;
    proxy.setSourceModel(&model);
    // Column 0 is sorted in the row's order; the proxy leaves the source model's order as it was.
    proxy.sort(0, order);
    QStringList shown;
    // Reading through proxy indexes gives rows in sorted order, not source order.
    for (int row = 0; row < proxy.rowCount(); ++row)
        shown << proxy.index(row, 0).data().toString();
    QCOMPARE(shown, expected);
}

void TestConsoleHelpers::replyRowsSortAsItemsDo_data()
{
    // Reuses every row of proxySorts_data, so both kinds of model face the same cases.
    proxySorts_data();
    QTest::newRow("numbers with an empty cell")
        << QStringList{"10", "", "2"} << true << Qt::AscendingOrder << QStringList{"", "2", "10"};
}

// Lists held as reply texts sort like lists of items marked the same way, by the number
// worked out when the rows were filled.
void TestConsoleHelpers::replyRowsSortAsItemsDo()
{
    QFETCH(QStringList, values);
    QFETCH(bool, numericRole);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, expected);

    QStandardItemModel items;
    ReplyTableModel rows;
    // Two columns: the value under test and its original position as text.
    rows.setHeaderLabels({"分数", "序"});
    if (numericRole)
        rows.setNumberColumns({0});
    for (int i = 0; i < values.size(); ++i) {
        auto* item = new QStandardItem(values.at(i));
        if (numericRole)
            item->setData(values.at(i), Qt::UserRole);
        items.appendRow(item);
        // Each reply row pairs the value with its index, e.g. ("10", "0"), ("", "1"), ("2", "2")
        // for the empty-cell row.
        rows.appendRow({values.at(i), QString::number(i)});
    }
    bool number = false;
    // The first value parsed the same way the test expects the model to parse it, e.g. "9" gives
    // 9.0 and ok set true.
    const double first = values.first().toDouble(&number);
    // The number is exposed under Qt::UserRole only for numeric columns whose text parses.
    // Otherwise the role is an invalid QVariant, as for the "text" rows or an unparsable cell.
    QCOMPARE(rows.index(0, 0).data(Qt::UserRole), numericRole && number ? QVariant(first) : QVariant());
    // The same proxy code sorts both models and must give the same order, so reply rows and items
    // are interchangeable under the proxy.
    for (QAbstractItemModel* model :
         {static_cast<QAbstractItemModel*>(&items), static_cast<QAbstractItemModel*>(&rows)}) {
        CustomSortFilterProxy proxy;
        proxy.setSourceModel(model);
        proxy.sort(0, order);
        QStringList shown;
        for (int row = 0; row < proxy.rowCount(); ++row)
            shown << proxy.index(row, 0).data().toString();
        QCOMPARE(shown, expected);
    }
    // Setting number columns and rows leaves the header labels intact.
    QCOMPARE(rows.headerData(0, Qt::Horizontal).toString(), QString("分数"));
}

void TestConsoleHelpers::listIsPaintedOnceWithItsRows_data()
{
    // columnsShown false means titles arrive with the counted update; true means titles, some rows
    // and widths were already in place.
    QTest::addColumn<bool>("columnsShown");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("nameHidden");
    // 500 rows exceed the 400-pixel-high view; 3 rows fit in it.
    QTest::newRow("first rows, more than the view holds") << false << 500 << false;
    QTest::newRow("first rows, a few") << false << 3 << false;
    QTest::newRow("new rows under the same columns") << true << 500 << false;
    QTest::newRow("new rows, a column hidden") << true << 500 << true;
}

void TestConsoleHelpers::listIsPaintedOnceWithItsRows()
{
    QFETCH(bool, columnsShown);
    QFETCH(int, rows);
    QFETCH(bool, nameHidden);
    TableHeader header;
    header.AddColumn("考号", "examneeId", 110);
    header.AddColumn("姓名", "name", 100);
    header.AddColumn("考试名称", "examName", 200);
    // The last column is added without a width.
    header.AddColumn("考试总分", "totalScore");
    QList<QStringList> texts;
    for (int row = 0; row < rows; ++row)
        texts.append({QString::number(1000 + row), "考生", "安全知识考试", QString::number(row % 100)});
    ReplyTableModel model;
    CustomSortFilterProxy proxy;
    proxy.setSourceModel(&model);
    QTableView view;
    // Attaches the proxy to the view with the list's shared setup before any data exists.
    ListTable::setUp(&view, &proxy);
    // Pre-fills titles, the first ten rows and widths, so the counted update below only swaps in
    // new rows.
    if (columnsShown) {
        model.setHeaderLabels(header.headerList());
        model.setRows(texts.mid(0, 10));
        ListTable::applyWidths(&view, header);
    }
    // A fixed size makes the scroll-bar check below depend only on the row count.
    view.resize(800, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Lets the first show's paints finish before counting starts, so they are not counted.
    settle();

    // As a page fills its list: the titles with the first rows, then the widths.
    const PaintCounter paints(view.viewport());
    if (!columnsShown)
        model.setHeaderLabels(header.headerList());
    model.setRows(texts);
    if (nameHidden)
        ListTable::setColumnWidths(&view, {110, 0, 200, -1});
    else
        ListTable::applyWidths(&view, header);
    settle();
    // Titles, all rows and widths must together cost exactly one paint of the viewport, in every
    // row of data.
    QCOMPARE(paints.count, 1);
    // The third column takes the 200 given in both width paths.
    QCOMPARE(view.columnWidth(2), 200);
    QCOMPARE(view.isColumnHidden(1), nameHidden);
    // 100 only separates the 500-row cases, which need a scroll bar, from the 3-row case, which
    // does not.
    QCOMPARE(view.verticalScrollBar()->isVisible(), rows > 100);
}

void TestConsoleHelpers::proxyNumbersRowsAsShown()
{
    QStandardItemModel model;
    // Source vertical labels are x, y and z, so a header showing numbers proves the proxy replaces
    // them.
    model.setHorizontalHeaderLabels({"姓名", "分数"});
    model.setVerticalHeaderLabels({"x", "y", "z"});
    // Scores go in a second column with a numeric role so the proxy sorts them as numbers.
    for (const auto& [name, score] : {std::pair{"甲", "80"}, {"乙", "95"}, {"丙", "70"}}) {
        auto* scoreItem = new QStandardItem(score);
        scoreItem->setData(score, Qt::UserRole);
        model.appendRow({new QStandardItem(name), scoreItem});
    }
    CustomSortFilterProxy proxy;
    proxy.setSourceModel(&model);
    // Descending by score gives 95, 80, 70, so the first shown row is the one scored 95.
    proxy.sort(1, Qt::DescendingOrder);
    QCOMPARE(proxy.index(0, 0).data().toString(), QString("乙"));
    for (int row = 0; row < proxy.rowCount(); ++row)
        QCOMPARE(proxy.headerData(row, Qt::Vertical).toString(), QString::number(row + 1));
    QCOMPARE(proxy.headerData(1, Qt::Horizontal).toString(), QString("分数"));
    model.horizontalHeaderItem(1)->setToolTip("成绩");
    // Horizontal header data passes through from the source for roles beyond display, as the
    // tooltip shows.
    QCOMPARE(proxy.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QString("成绩"));
}

void TestConsoleHelpers::proxyFiltersOverAllColumns()
{
    QStandardItemModel model;
    model.appendRow({new QStandardItem("1001"), new QStandardItem("Zhang"), new QStandardItem("安全部")});
    model.appendRow({new QStandardItem("1002"), new QStandardItem("li"), new QStandardItem("生产部")});
    model.appendRow({new QStandardItem("1003"), new QStandardItem("wang"), new QStandardItem("安全部")});
    CustomSortFilterProxy proxy;
    proxy.setSourceModel(&model);
    // Key column -1 makes the filter test every column of a row, so department and name columns
    // are both searched.
    proxy.setFilterKeyColumn(-1);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.setFilterRegularExpression("安全");
    // Two rows hold the searched department text, in their third column.
    QCOMPARE(proxy.rowCount(), 2);
    proxy.setFilterRegularExpression("zhang|LI");
    // Case-insensitive matching lets "zhang" match "Zhang" and "LI" match "li".
    QCOMPARE(proxy.rowCount(), 2);
    // Row numbers follow the filtered rows: the second shown row is headed "2".
    QCOMPARE(proxy.headerData(1, Qt::Vertical).toString(), QString("2"));
}

void TestConsoleHelpers::rowHeaderIsAsWideAsTheNumbersNeed_data()
{
    QTest::addColumn<int>("rows");
    // Row counts cross digit-count boundaries: none, a single row, and numbers up to two, three
    // and five digits wide.
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("to 99") << 99;
    QTest::newRow("to 250") << 250;
    QTest::newRow("to 10000") << 10000;
}

// The row header measures its first and last numbers alone; it must come out as wide as
// a header that measures every number.
void TestConsoleHelpers::rowHeaderIsAsWideAsTheNumbersNeed()
{
    QFETCH(int, rows);
    ReplyTableModel model;
    model.setHeaderLabels({"考号"});
    QList<QStringList> texts;
    for (int row = 0; row < rows; ++row)
        texts.append({QString::number(row)});
    model.setRows(texts);
    CustomSortFilterProxy proxy;
    proxy.setSourceModel(&model);
    QTableView measured;
    // measured uses RowNumberHeader; every keeps Qt's default vertical header on the same proxy,
    // and the two size hints must agree.
    measured.setVerticalHeader(new RowNumberHeader(&measured));
    measured.setModel(&proxy);
    QTableView every;
    every.setModel(&proxy);
    QCOMPARE(measured.verticalHeader()->sizeHint().width(), every.verticalHeader()->sizeHint().width());
    // Replacing the header must keep sections clickable.
    QVERIFY(measured.verticalHeader()->sectionsClickable());
}

void TestConsoleHelpers::comboDelegateRoundTrip_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // Choosing the last of three items writes it back; typing into an editable box writes the
    // typed text; with no items an empty string is written.
    QTest::newRow("choose") << QStringList{"甲", "乙", "丙"} << false << QString() << "丙";
    QTest::newRow("typed") << QStringList{"甲", "乙"} << true << "自定义" << "自定义";
    QTest::newRow("no items") << QStringList{} << false << QString() << "";
}

void TestConsoleHelpers::comboDelegateRoundTrip()
{
    QFETCH(QStringList, items);
    QFETCH(bool, editable);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    QStandardItemModel model(1, 1);
    // The cell starts at a value found among the items, so loading the editor selects it.
    model.setItem(0, 0, new QStandardItem("乙"));
    const QModelIndex index = model.index(0, 0);
    QWidget host;
    TColumnComboBoxDelegate delegate(&host);
    delegate.setItem(items, editable);
    // The editor must be a combo box, or the cast gives null and the next check fails.
    auto* editor = qobject_cast<QComboBox*>(delegate.createEditor(&host, cellOption(), index));
    QVERIFY(editor);
    QCOMPARE(editor->count(), items.size());
    QCOMPARE(editor->isEditable(), editable);
    QVERIFY(!editor->hasFrame());
    delegate.setEditorData(editor, index);
    // With no items there is nothing to select, so the loaded text is not checked.
    if (!items.isEmpty())
        QCOMPARE(editor->currentText(), QString("乙"));
    // Editable boxes take free text; otherwise the last item is chosen by index.
    if (editable)
        editor->setEditText(typed);
    else if (!items.isEmpty())
        editor->setCurrentIndex(items.size() - 1);
    delegate.setModelData(editor, &model, index);
    // For "no items" the empty current text is committed, replacing the stored value.
    QCOMPARE(model.item(0, 0)->text(), expected);
}

void TestConsoleHelpers::spinDelegatesRoundTrip_data()
{
    QTest::addColumn<bool>("decimal");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("shown");
    QTest::addColumn<QString>("expected");

    // typed -1: the editor is committed as it was loaded, which leaves the stored text.
    QTest::newRow("decimal 2.5") << true << "1" << 2.5 << 1.0 << "2.50";
    QTest::newRow("decimal 100") << true << "1" << 100.0 << 1.0 << "100.00";
    QTest::newRow("decimal kept") << true << "3.5" << -1.0 << 3.5 << "3.5";
    QTest::newRow("decimal 150 kept") << true << "150" << -1.0 << 150.0 << "150";
    // The editor rounds 0.125 to 0.13 for display, yet an unchanged commit keeps "0.125".
    QTest::newRow("decimal 0.125 kept") << true << "0.125" << -1.0 << 0.13 << "0.125";
    // Text that is not a number loads as 0 and survives an unchanged commit.
    QTest::newRow("decimal not a number") << true << "abc" << -1.0 << 0.0 << "abc";
    // 5000 is clamped to the 999.99 maximum on loading but is not overwritten when committed
    // unchanged.
    QTest::newRow("decimal too large") << true << "5000" << -1.0 << 999.99 << "5000";
    QTest::newRow("integer 7") << false << "2" << 7.0 << 2.0 << "7";
    QTest::newRow("integer not a number") << false << "abc" << -1.0 << 0.0 << "abc";
    // The integer editor clamps to its maximum of 1000 the same way.
    QTest::newRow("integer too large") << false << "5000" << -1.0 << 1000.0 << "5000";
}

void TestConsoleHelpers::spinDelegatesRoundTrip()
{
    QFETCH(bool, decimal);
    QFETCH(QString, stored);
    QFETCH(double, typed);
    QFETCH(double, shown);
    QFETCH(QString, expected);

    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(stored));
    const QModelIndex index = model.index(0, 0);
    QWidget host;
    TColumnFloatSpinDelegate decimalDelegate(&host);
    TColumnSpinDelegate integerDelegate(&host);
    // Both delegates are reached through the base class, so the steps below use the same virtual
    // calls a view makes.
    QStyledItemDelegate& delegate = decimal ? static_cast<QStyledItemDelegate&>(decimalDelegate) : integerDelegate;
    QWidget* editor = delegate.createEditor(&host, cellOption(), index);
    delegate.setEditorData(editor, index);
    if (decimal) {
        auto* spin = qobject_cast<QDoubleSpinBox*>(editor);
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), 0.0);
        QCOMPARE(spin->maximum(), 999.99);
        QCOMPARE(spin->decimals(), 2);
        QVERIFY(!spin->hasFrame());
        // shown is the editor value right after loading, including clamping and rounding.
        QCOMPARE(spin->value(), shown);
        // A negative typed value means the editor is committed as loaded.
        if (typed >= 0)
            spin->setValue(typed);
    } else {
        auto* spin = qobject_cast<QSpinBox*>(editor);
        QVERIFY(spin);
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), 1000);
        QVERIFY(!spin->hasFrame());
        // The integer editor shows the whole-number part of shown.
        QCOMPARE(spin->value(), int(shown));
        if (typed >= 0)
            spin->setValue(int(typed));
    }
    delegate.setModelData(editor, &model, index);
    // Each row's expected text is what the commit left in the cell.
    QCOMPARE(model.item(0, 0)->text(), expected);
}

void TestConsoleHelpers::editorsCoverTheCell()
{
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem("1"));
    const QModelIndex index = model.index(0, 0);
    QWidget host;
    TColumnComboBoxDelegate combo(&host);
    TColumnFloatSpinDelegate decimal(&host);
    TColumnSpinDelegate integer(&host);
    // An offset rect, so the check also catches editors left at the origin.
    const QRect cell(15, 40, 90, 24);
    for (QStyledItemDelegate* delegate : {static_cast<QStyledItemDelegate*>(&combo),
                                          static_cast<QStyledItemDelegate*>(&decimal),
                                          static_cast<QStyledItemDelegate*>(&integer)}) {
        QWidget* editor = delegate->createEditor(&host, cellOption(cell), index);
        // Geometry is applied as a view does, after creation, with the same option.
        delegate->updateEditorGeometry(editor, cellOption(cell), index);
        // Each of the three editors must match the cell rect exactly.
        QCOMPARE(editor->geometry(), cell);
    }
}

void TestConsoleHelpers::readOnlyDelegateDisablesItsEditor()
{
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem("安全生产知识"));
    const QModelIndex index = model.index(0, 0);
    QWidget host;
    TColumnReadOnlyIDelegate delegate(&host);
    // The delegate still creates an editor, which must come back disabled and hold the cell's
    // text.
    QWidget* editor = delegate.createEditor(&host, cellOption(), index);
    QVERIFY(editor);
    delegate.setEditorData(editor, index);
    QVERIFY(!editor->isEnabled());
    auto* line = qobject_cast<QLineEdit*>(editor);
    QVERIFY(line);
    QCOMPARE(line->text(), QString("安全生产知识"));
    // Committing a disabled editor leaves the stored text as it was.
    delegate.setModelData(editor, &model, index);
    QCOMPARE(model.item(0, 0)->text(), QString("安全生产知识"));
}

void TestConsoleHelpers::dictionaryDelegateShowsNames()
{
    QStandardItemModel model(1, 2);
    model.setItem(0, 0, new QStandardItem("1"));
    model.setItem(0, 1, new QStandardItem("7"));
    QWidget host;
    // The delegate maps codes to names through the pairs given at construction.
    TColumnDictionaryDelegate delegate({{"1", "单选题"}, {"2", "多选题"}}, &host);
    QCOMPARE(delegate.displayText(QString("1"), QLocale()), QString("单选题"));
    // A code missing from the table is shown as the code itself.
    QCOMPARE(delegate.displayText(QString("7"), QLocale()), QString("7"));
    // No editor is created, so cells under this delegate cannot be edited through it.
    QVERIFY(!delegate.createEditor(&host, cellOption(), model.index(0, 0)));

    const QImage enabled = paintCell(delegate, cellOption(), model.index(0, 0));
    // A fully transparent image of the same size, used as the nothing-painted reference.
    QImage blank(enabled.size(), QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    QVERIFY(enabled != blank);
    QStyleOptionViewItem disabledOption = cellOption();
    disabledOption.state &= ~QStyle::State_Enabled;
    // With State_Enabled cleared, the delegate paints nothing at all.
    QCOMPARE(paintCell(delegate, disabledOption, model.index(0, 0)), blank);

    // The looked-up text is what is painted, centred: the same as painting the name itself.
    QStandardItemModel named(1, 1);
    named.setItem(0, 0, new QStandardItem("单选题"));
    // An empty table maps no codes, so it paints a cell's own text unchanged.
    TColumnDictionaryDelegate identity({}, &host);
    // Same pixels as painting the name directly, so the mapping changes only the text.
    QCOMPARE(enabled, paintCell(identity, cellOption(), named.index(0, 0)));
}

void TestConsoleHelpers::colorDelegatePaintsTheFirstColumn()
{
    QStandardItemModel model(1, 2);
    model.setItem(0, 0, new QStandardItem("甲"));
    model.setItem(0, 1, new QStandardItem("乙"));
    QWidget host;
    const QColor colour(200, 230, 255);
    // The colour given here is the one expected in column 0's cells.
    TColumnColorDelegate delegate(colour, &host);
    const QImage first = paintCell(delegate, cellOption(), model.index(0, 0));
    // Points near opposite corners of the 120x30 cell show the whole cell is filled, not just
    // behind the text.
    QCOMPARE(first.pixelColor(1, 1), colour);
    QCOMPARE(first.pixelColor(118, 28), colour);
    const QImage second = paintCell(delegate, cellOption(), model.index(0, 1));
    // A column-1 cell keeps its ordinary background.
    QVERIFY(second.pixelColor(1, 1) != colour);
}

void TestConsoleHelpers::textCellsPaintAsTheStyledDelegate_data()
{
    QTest::addColumn<int>("columnWidth");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<bool>("wordWrap");

    // Rows vary column width, wrapping, selection, enabled state and layout direction.
    QTest::newRow("wide columns") << 260 << false << true << Qt::LeftToRight << true;
    QTest::newRow("narrow columns, texts wrapped") << 45 << false << true << Qt::LeftToRight << true;
    QTest::newRow("narrow columns, texts elided") << 45 << false << true << Qt::LeftToRight << false;
    QTest::newRow("rows selected") << 120 << true << true << Qt::LeftToRight << true;
    QTest::newRow("disabled") << 120 << true << false << Qt::LeftToRight << false;
    QTest::newRow("right to left") << 70 << true << true << Qt::RightToLeft << false;
}

void TestConsoleHelpers::textCellsPaintAsTheStyledDelegate()
{
    QFETCH(int, columnWidth);
    QFETCH(bool, selected);
    QFETCH(bool, enabled);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(bool, wordWrap);

    // Texts short and long, aligned, coloured, on several lines, next to a check box.
    QStandardItemModel model(5, 3);
    // Nine texts fill rows 0 to 2 row by row: index i goes to row i/3, column i%3, e.g. i=4 lands
    // at (1,1).
    const QStringList texts = {"1001", "张三", "第1题：关于安全生产管理的知识要点，下列说法中正确的是哪一项？",
                               "", "Wide WWW text mixed 中文 iiii", "两行\n文字", "右对齐 12.5", "A", "考试中"};
    for (int i = 0; i < texts.size(); ++i)
        model.setItem(i / 3, i % 3, new QStandardItem(texts.at(i)));
    // Alignment, background, foreground, a check box, and a text with leading and trailing spaces
    // each take a different painting path.
    model.item(2, 0)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    model.item(2, 2)->setBackground(QColor(0xef, 0x53, 0x50));
    model.item(1, 1)->setForeground(QColor(0x20, 0x60, 0xc0));
    QStandardItem* iconItem = new QStandardItem(QIcon(), "图标");
    iconItem->setCheckable(true);
    model.setItem(3, 0, iconItem);
    model.setItem(4, 1, new QStandardItem("  leading and trailing  "));

    // Each shot builds a fresh view with identical settings, so the two images differ only in the
    // delegate.
    const auto shot = [&](bool textCells) {
        QTableView view;
        view.setLayoutDirection(direction);
        view.setAlternatingRowColors(true);
        view.setWordWrap(wordWrap);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setModel(&model);
        // The delegate is parented to the view and goes with it.
        if (textCells)
            view.setItemDelegate(new TextCellDelegate(&view));
        for (int column = 0; column < 3; ++column)
            view.setColumnWidth(column, columnWidth);
        // Width allows three columns plus room for the vertical header and frame.
        view.resize(3 * columnWidth + 60, 220);
        if (selected) {
            // Selects row 2 and makes (0,1) current, which with row selection also selects row 0.
            view.selectionModel()->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            view.selectionModel()->setCurrentIndex(model.index(0, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        view.setEnabled(enabled);
        // Grabbing renders the whole view, headers included, into an image.
        return view.grab().toImage();
    };
    const QImage styled = shot(false);
    QVERIFY(!styled.isNull());
    // TextCellDelegate must paint every pixel as QStyledItemDelegate does in every row.
    QCOMPARE(shot(true), styled);
}

void TestConsoleHelpers::questionsDefaultToTheSafeAnswer_data()
{
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<QMessageBox::StandardButton>("given");
    QTest::addColumn<QMessageBox::StandardButton>("expected");

    // With no default given, Yes/No defaults to No and Ok/Cancel to Cancel; a default that is
    // given is kept.
    QTest::newRow("yes/no") << QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No)
                            << QMessageBox::NoButton << QMessageBox::No;
    QTest::newRow("ok/cancel") << QMessageBox::StandardButtons(QMessageBox::Ok | QMessageBox::Cancel)
                               << QMessageBox::NoButton << QMessageBox::Cancel;
    QTest::newRow("default given") << QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No)
                                   << QMessageBox::Yes << QMessageBox::Yes;
}

void TestConsoleHelpers::questionsDefaultToTheSafeAnswer()
{
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(QMessageBox::StandardButton, given);
    QFETCH(QMessageBox::StandardButton, expected);
    // The scripted prompt records each question asked while it exists; last() is the most recent
    // record.
    ScriptedPrompt prompt;
    Prompt::question(nullptr, "提示", "确定要删除吗?", buttons, given);
    QCOMPARE(prompt.last().defaultButton, expected);
    if (given == QMessageBox::NoButton) {
        // Calling without the default argument must behave as passing NoButton.
        Prompt::question(nullptr, "提示", "确定要删除吗?", buttons);
        QCOMPARE(prompt.last().defaultButton, expected);
    }
}

// An output with no document in it is refused in every format, not saved as an empty file.
void TestConsoleHelpers::nothingToWriteWritesNoFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("documents");
    // Each of the three formats gets all three empty cases.
    for (const char* file : {"out.pdf", "out.doc", "out.html"}) {
        QTest::newRow(qPrintable(QString("%1, no document").arg(file))) << file << QStringList();
        // A list of one empty document still counts as nothing to write.
        QTest::newRow(qPrintable(QString("%1, an empty one").arg(file))) << file << QStringList{QString()};
        QTest::newRow(qPrintable(QString("%1, two empty ones").arg(file))) << file << QStringList{QString(), QString()};
    }
}

void TestConsoleHelpers::nothingToWriteWritesNoFile()
{
    QFETCH(QString, file);
    QFETCH(QStringList, documents);
    QTemporaryDir folder;
    QString error;
    // write must fail, set this error text, and leave the folder empty.
    QVERIFY(!DocumentOutput::write(DocumentParts::of(documents), folder.filePath(file), &error));
    QCOMPARE(error, QString("没有可写出的内容。"));
    QVERIFY(QDir(folder.path()).isEmpty());
}

void TestConsoleHelpers::longActionTakesNoInputOfItsWindow_data()
{
    QTest::addColumn<QString>("input");
    QTest::newRow("a click on a button") << "click";
    QTest::newRow("a key on the focused button") << "key";
    QTest::newRow("the window's shortcut") << "shortcut";
}

// Before its dialog shows, a long action lets events through for a moment: a second press
// of what started it would run a second action inside the first (twice the fixed papers,
// a bank copied twice).
void TestConsoleHelpers::longActionTakesNoInputOfItsWindow()
{
    QFETCH(QString, input);
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("固化试卷"), &window);
    auto* action = new QAction(&window);
    // Ctrl+G is added to the window, so it triggers while the window is active.
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    window.addAction(action);
    int started = 0;
    // The button and the shortcut both count as starting the action.
    connect(button, &QPushButton::clicked, &window, [&started] { ++started; });
    connect(action, &QAction::triggered, &window, [&started] { ++started; });
    window.show();
    // Activating the window and focusing the button make the key and shortcut inputs reach them.
    QApplication::setActiveWindow(&window);
    button->setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const auto give = [&] {
        if (input == QLatin1String("click"))
            QTest::mouseClick(button, Qt::LeftButton);
        else if (input == QLatin1String("key"))
            QTest::keyClick(button, Qt::Key_Space);
        else
            QTest::keyClick(button, Qt::Key_G, Qt::ControlModifier);
    };
    {
        StepProgress progress(&window, QStringLiteral("正在固化试卷……"), 2);
        // Comes while the first step lets events through, long before the dialog shows.
        QTimer::singleShot(0, &window, give);
        // step returns true when the action is not cancelled; while it runs the queued input is
        // delivered but must be held from the window.
        QVERIFY(progress.step(1));
        // Nothing started while the progress existed.
        QCOMPARE(started, 0);
    }
    // The progress has been destroyed at the end of the block, so the same input now reaches the
    // window.
    give();
    // A count of one shows the held input was dropped, not replayed once the hold ended.
    QCOMPARE(started, 1);
}

// Held is what the dialog's modality blocks once it shows: the action's window and the
// windows opened from it (the hall monitor over the exams page, whose question box would
// then be blocked under the dialog and freeze the console). A window of its own (a paper
// viewer) stays in use, and so does a question the action itself asks.
void TestConsoleHelpers::longActionHoldsWhatItsDialogWouldBlock()
{
    QWidget window;
    // The monitor is a dialog parented to the window, so it counts as opened from it and its input
    // is held.
    auto* monitor = new QDialog(&window);
    auto* monitorButton = new QPushButton(QStringLiteral("加时"), monitor);
    // The viewer has no parent, so it is a window of its own and stays usable.
    QWidget viewer;
    auto* viewerButton = new QPushButton(QStringLiteral("导出文档"), &viewer);
    int monitorPressed = 0;
    int viewerPressed = 0;
    connect(monitorButton, &QPushButton::clicked, monitor, [&monitorPressed] { ++monitorPressed; });
    connect(viewerButton, &QPushButton::clicked, &viewer, [&viewerPressed] { ++viewerPressed; });
    for (QWidget* shown : {&window, static_cast<QWidget*>(monitor), &viewer}) {
        shown->show();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
    }

    StepProgress progress(&window, QStringLiteral("正在代交卷……"), 2);
    // Both clicks are queued to arrive during the first step.
    QTimer::singleShot(0, &window, [&] {
        QTest::mouseClick(monitorButton, Qt::LeftButton);
        QTest::mouseClick(viewerButton, Qt::LeftButton);
    });
    QVERIFY(progress.step(1));
    QCOMPARE(monitorPressed, 0);
    QCOMPARE(viewerPressed, 1);

    // Asked while the progress still exists, with application modality, the question must still
    // take clicks.
    QMessageBox question(QMessageBox::Question, QStringLiteral("询问"), QStringLiteral("继续吗？"),
                         QMessageBox::Yes | QMessageBox::No, &window);
    question.setWindowModality(Qt::ApplicationModal);
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    QTest::mouseClick(question.button(QMessageBox::Yes), Qt::LeftButton);
    QCOMPARE(question.clickedButton(), question.button(QMessageBox::Yes));
}

// The window's input is held, its dialog's is not: 取消 is pressed like any button.
void TestConsoleHelpers::longActionStopsAtAClickOnItsDialog()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A million steps make the action last long enough for the dialog to show.
    const int count = 1000000;
    StepProgress progress(&window, QStringLiteral("正在固化试卷……"), count);
    // The progress dialog is a child of the window, which is how the test reaches its cancel
    // button.
    auto* dialog = window.findChild<QProgressDialog*>();
    QVERIFY(dialog);
    // A long action: the dialog shows once its steps tell it will last.
    int done = 0;
    // The comma operator makes each retry advance one step and then test visibility, so steps
    // continue until the dialog shows.
    QTRY_VERIFY((progress.step(++done), dialog->isVisible()));
    // The dialog's push button is its cancel button.
    auto* cancel = dialog->findChild<QPushButton*>();
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    // The step after the click returns false, so the action stops.
    QVERIFY(!progress.step(++done));
}

CONSOLE_TEST_MAIN(TestConsoleHelpers)
#include "tst_consolehelpers.moc"
