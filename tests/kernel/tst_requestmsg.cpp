/*
 * Pins the bytes RequestMsg::serialize writes for given operate, cmd, params and data, checks that
 * deserialize restores all four and refuses malformed payloads, and checks Frame::Reader, which
 * cuts a byte stream into the payloads of size-prefixed frames. The expected bytes are written out
 * in hex, so any change to the wire layout fails goldenBytes. Frame::Reader is fed with append and
 * queried with hasFrame, takeFrame, isPartial and hasError, and after an error it gives no more
 * frames.
 */
#include "requestmsg.h"

#include <QtTest>

class TestRequestMsg : public QObject
{
    Q_OBJECT
private slots:
    void goldenBytes_data();
    void goldenBytes();
    void roundTrip();
    void malformedPayloadIsRefused_data();
    void malformedPayloadIsRefused();
    void frameReaderAssemblesSplitAndJoinedFrames();
    void frameReaderRefusesBadHeaders_data();
    void frameReaderRefusesBadHeaders();
};

static QByteArray hex(const char* text)
{
    // Spaces are stripped before decoding, so test rows can group the hex by field.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

void TestRequestMsg::goldenBytes_data()
{
    QTest::addColumn<QString>("operate");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("mixed params, null cmd and data")
        << "Op" << QString() << QVariantList{QString("x"), 5, 2.5, QVariant()} << QByteArray()
        << hex("00000004 004f0070 ffffffff 00000004 0000000a 00 00000002 0078 00000002 00 00000005"
               " 00000006 00 4004000000000000 00000000 01 ffffffff");
    // Empty operate, cmd and data must serialize differently from the null cmd and data of the row
    // above.
    QTest::newRow("empty strings and data are not null")
        << "" << "" << QVariantList{} << QByteArray("")
        << hex("00000000 00000000 00000000 00000000");
    QTest::newRow("chinese text and bytes")
        << "ReadFile" << QString::fromUtf8("./考") << QVariantList{} << QByteArray("\x01\x02", 2)
        << hex("00000010005200650061006400460069006c0065 00000006 002e002f8003 00000000 00000002 0102");
}

void TestRequestMsg::goldenBytes()
{
    QFETCH(QString, operate);
    QFETCH(QString, cmd);
    QFETCH(QVariantList, params);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, expected);

    RequestMsg msg;
    msg.operate = operate;
    msg.cmd = cmd;
    msg.params = params;
    msg.data = data;
    // Both sides are shown as spaced hex, so a mismatch points at the bytes that differ.
    QCOMPARE(msg.serialize().toHex(' '), expected.toHex(' '));
}

void TestRequestMsg::roundTrip()
{
    RequestMsg msg;
    msg.operate = "ExecQuery";
    msg.cmd = QString::fromUtf8("select * from examnee_info where name=?");
    // The params cover text outside ASCII, a value needing 64 bits, a double with no exact binary
    // form, a null value and a bool; the data runs far past 64 KiB.
    msg.params = {QString::fromUtf8("张三"), qint64(1) << 40, 0.1, QVariant(), true};
    msg.data = QByteArray(100000, 'z');

    RequestMsg back;
    QVERIFY(RequestMsg::deserialize(msg.serialize(), &back));
    QCOMPARE(back.operate, msg.operate);
    QCOMPARE(back.cmd, msg.cmd);
    QCOMPARE(back.params, msg.params);
    QCOMPARE(back.data, msg.data);
}

void TestRequestMsg::malformedPayloadIsRefused_data()
{
    QTest::addColumn<QByteArray>("payload");
    RequestMsg msg;
    msg.operate = "WriteFile";
    msg.cmd = "./a.txt";
    msg.data = QByteArray(64, 'a');
    const QByteArray whole = msg.serialize();
    QTest::newRow("empty") << QByteArray();
    // The cut and padded forms start from a valid payload, so only the damage can make them fail.
    QTest::newRow("cut in the data") << whole.left(whole.size() - 10);
    QTest::newRow("cut in the header of cmd") << whole.left(20);
    QTest::newRow("trailing bytes") << whole + QByteArray("xx");
    // A string length of 0x7fffffff must be refused when only two bytes follow it.
    QTest::newRow("string length beyond payload") << hex("7fffffff 0041");
    // A count of half a billion values in a few bytes must be refused, not reserved.
    QTest::newRow("params count beyond payload") << hex("00000004 004f0070 ffffffff 20000004 0000000a 00 00000002 0078 ffffffff");
    // Params holding a list or a picture value are refused.
    QTest::newRow("list inside params") << hex("00000000 00000000 00000001 00000009 00 00000000 ffffffff");
    QTest::newRow("picture inside params") << hex("00000000 00000000 00000001 00001001 00 00000000 ffffffff");
}

void TestRequestMsg::malformedPayloadIsRefused()
{
    QFETCH(QByteArray, payload);
    RequestMsg msg;
    QVERIFY(!RequestMsg::deserialize(payload, &msg));
}

void TestRequestMsg::frameReaderAssemblesSplitAndJoinedFrames()
{
    const QByteArray a = Frame::prependSize("first");
    const QByteArray b = Frame::prependSize(QByteArray());
    const QByteArray c = Frame::prependSize(QByteArray(70000, 'c'));
    QCOMPARE(b.toHex(), QByteArray("00000004"));
    // The size counts its own four header bytes: the empty frame reads 4 and "first" reads 5 + 4 =
    // 9.
    QCOMPARE(a.left(4).toHex(), QByteArray("00000009"));

    // The loop below feeds the first 20 bytes: a's 9, b's 4, then 7 of c, which are c's 4-byte
    // header plus 3 of its 70000 body bytes.
    const QByteArray stream = a + b + c;
    Frame::Reader reader;
    // One byte at a time, header bytes included, must neither lose nor invent frames.
    for (int i = 0; i < 20; ++i)
        reader.append(stream.mid(i, 1));
    QVERIFY(reader.hasFrame());
    QCOMPARE(reader.takeFrame(), QByteArray("first"));
    QVERIFY(reader.hasFrame());
    QCOMPARE(reader.takeFrame(), QByteArray());
    QVERIFY(!reader.hasFrame());
    // c's header has arrived but its body has not, so the reader holds a partial frame.
    QVERIFY(reader.isPartial());
    reader.append(stream.mid(20));
    QCOMPARE(reader.takeFrame(), QByteArray(70000, 'c'));
    // With c taken nothing is left over, so no partial frame remains.
    QVERIFY(!reader.isPartial());
    QVERIFY(!reader.hasError());
}

void TestRequestMsg::frameReaderRefusesBadHeaders_data()
{
    QTest::addColumn<QByteArray>("header");
    // A size below 4 cannot even cover its own header.
    QTest::newRow("shorter than its header") << hex("00000003");
    QTest::newRow("negative") << hex("ffffffff");
    // 0x10000001 is one byte over 256 MiB, which is 0x10000000.
    QTest::newRow("over 256 MiB") << hex("10000001");
    QTest::newRow("2 GiB") << hex("7fffffff");
}

void TestRequestMsg::frameReaderRefusesBadHeaders()
{
    QFETCH(QByteArray, header);
    Frame::Reader reader;
    reader.append(header + "abc");
    QVERIFY(reader.hasError());
    QVERIFY(!reader.hasFrame());
    // Once in error the reader stays so: a valid frame appended afterwards is not returned.
    reader.append(Frame::prependSize("after"));
    QVERIFY(!reader.hasFrame());
}

QTEST_GUILESS_MAIN(TestRequestMsg)
#include "tst_requestmsg.moc"
