// The line kinds of the data files: writing them, reading them back, and what
// a reader does with stray lines and with damage.
#include <QTest>

#include "store/codec.h"
#include "store/datafile.h"
#include "store/recordfile.h"

using namespace velmora;

// Pins down the text layer beneath the data files: turning bytes into characters, the line kinds
// that RecordWriter puts out, and what RecordReader makes of them. Text written by the writer goes
// straight into a reader, while the damage tests feed the reader text made by hand. The reader
// moves forward through its text, so its calls have to follow the order of the lines, and once it
// has met damage it stays at its end. The last tests look at a whole text at once, for the
// presence of a record and for its division into lines.
class TestRecordFile : public QObject {
    Q_OBJECT
private slots:
    void everyByteRoundTrips() {
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b) all[b] = char(b);
        const QString text = decodeText(all);
        QCOMPARE(text.size(), 256);
        // Windows-1252 assigns no character to these five bytes. They are read as the control
        // characters of the same number, so a file that contains them can be written back
        // unchanged.
        for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) QCOMPARE(text.at(b).unicode(), char16_t(b));
        QCOMPARE(text.at(0x80), QChar(0x20AC));  // €
        QCOMPARE(text.at(0xF1), QChar(u'ñ'));
        QCOMPARE(encodeText(text).value(), all);
    }

    // A character without a byte in the code page makes encodeText() give no value at all, so
    // nothing is replaced by a question mark on the way to a file.
    void unstorableCharactersAreRefused() {
        QVERIFY(isStorable(QStringLiteral("ÁÉÍÓÚÑ € ~ \" ,")));
        QVERIFY(!isStorable(QStringLiteral("perro 犬")));
        QVERIFY(!isStorable(QChar(0x0151)));  // ő
        QVERIFY(!encodeText(QStringLiteral("Ω")).has_value());
    }

    // "kind" picks the call made in writer(): 0 marker, 1 value, 2 boolean, 3 block. For a
    // boolean, any non-empty value stands for true.
    void writer_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("marker") << 0 << QString() << QStringLiteral("~~\r\n");
        // Values are written without quotes or escapes, and blanks at either end are part of the
        // value.
        QTest::newRow("value unchanged") << 1 << QStringLiteral(" CALLE 5, N \"3\" ~ ")
                                         << QStringLiteral(" CALLE 5, N \"3\" ~ \r\n");
        QTest::newRow("empty value") << 1 << QString() << QStringLiteral("\r\n");
        QTest::newRow("true") << 2 << QStringLiteral("1") << QStringLiteral("True\r\n");
        QTest::newRow("false") << 2 << QString() << QStringLiteral("False\r\n");
        // The count covers the break between the lines: 7 + 2 + 7 = 16.
        QTest::newRow("block of sixteen") << 3 << QStringLiteral("LINEA A\r\nLINEA B")
                                          << QStringLiteral(" 16 \r\nLINEA A\r\nLINEA B\r\n");
        QTest::newRow("empty block") << 3 << QString() << QStringLiteral(" 0 \r\n\r\n");
        // The count of 4 takes in the text's own break, and the writer's closing CR LF follows it.
        // Only the count tells the two breaks apart.
        QTest::newRow("block ending in a break") << 3 << QStringLiteral("AB\r\n")
                                                 << QStringLiteral(" 4 \r\nAB\r\n\r\n");
    }
    void writer() {
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        RecordWriter writer;
        switch (kind) {
            case 0: writer.writeMarker(); break;
            case 1: writer.writeValue(value); break;
            case 2: writer.writeBoolean(!value.isEmpty()); break;
            case 3: writer.writeBlock(value); break;
        }
        QCOMPARE(writer.text(), expected);
    }

    void blocksAndValuesReadBack_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("REX");
        QTest::newRow("empty") << QString();
        QTest::newRow("two lines") << QStringLiteral("A\r\nB");
        QTest::newRow("ends with a break") << QStringLiteral("A\r\n");
        QTest::newRow("only breaks") << QStringLiteral("\r\n\r\n");
        // A block is read by its count, so a line "~~" inside it is text and does not begin a
        // record.
        QTest::newRow("marker inside") << QStringLiteral("~~\r\n~~");
        QTest::newRow("accents") << QStringLiteral("ÑANDÚ € ‰");
    }
    void blocksAndValuesReadBack() {
        QFETCH(QString, text);
        RecordWriter writer;
        writer.writeBlock(text);
        // The value after the block shows that the reader stops exactly behind the block's closing
        // CR LF: one character more or less and "after" would come back changed.
        writer.writeValue(QStringLiteral("after"));
        RecordReader reader(writer.text());
        QCOMPARE(reader.readBlock(), text);
        QCOMPARE(reader.readValue(), QStringLiteral("after"));
        QVERIFY(reader.atEnd());
        QVERIFY(!reader.damaged());
    }

    // Blanks around the digits are ignored in any number, although the writer puts one on each
    // side.
    void countLineForms_data() {
        QTest::addColumn<QString>("countLine");
        QTest::newRow("blank digits blank") << QStringLiteral(" 3 ");
        QTest::newRow("bare digits") << QStringLiteral("3");
        QTest::newRow("many blanks") << QStringLiteral("   3    ");
    }
    void countLineForms() {
        QFETCH(QString, countLine);
        RecordReader reader(countLine + QStringLiteral("\r\nABC\r\nnext\r\n"));
        QCOMPARE(reader.readBlock(), QStringLiteral("ABC"));
        QCOMPARE(reader.readValue(), QStringLiteral("next"));
        QVERIFY(!reader.damaged());
    }

    // A last line without its CR LF is still a whole value, not damage.
    void lastLineWithoutCrLfIsTheRest() {
        RecordReader reader(QStringLiteral("A\r\nB"));
        QCOMPARE(reader.readValue(), QStringLiteral("A"));
        QCOMPARE(reader.readValue(), QStringLiteral("B"));
        QVERIFY(reader.atEnd());
        QVERIFY(!reader.damaged());
    }

    void damage_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reads");  // v value, b boolean, k block
        QTest::addColumn<int>("line");
        QTest::newRow("cut short") << QStringLiteral("A\r\n") << QStringLiteral("vv") << 2;
        QTest::newRow("count not a number") << QStringLiteral("x3\r\nABC\r\n") << QStringLiteral("k") << 1;
        QTest::newRow("empty count") << QStringLiteral("\r\nABC\r\n") << QStringLiteral("k") << 1;
        QTest::newRow("negative count") << QStringLiteral("-1\r\n\r\n") << QStringLiteral("k") << 1;
        // Nine characters are claimed and five are left, "ABC" and its CR LF. The damage is told
        // on the count line, 2, and not where the text runs out.
        QTest::newRow("count past the end") << QStringLiteral("v\r\n 9 \r\nABC\r\n") << QStringLiteral("vk") << 2;
        // Twenty digits do not fit in a 64-bit number, so this count has to be refused and not
        // wrapped round to a smaller one.
        QTest::newRow("huge count") << QStringLiteral("99999999999999999999\r\n") << QStringLiteral("k") << 1;
        // Only the exact words "True" and "False" that the writer uses are tried as good
        // elsewhere; another language or another case is damage.
        QTest::newRow("spanish boolean") << QStringLiteral("Verdadero\r\n") << QStringLiteral("b") << 1;
        QTest::newRow("lower-case boolean") << QStringLiteral("x\r\ntrue\r\n") << QStringLiteral("vb") << 2;
    }
    void damage() {
        QFETCH(QString, text);
        QFETCH(QString, reads);
        QFETCH(int, line);
        RecordReader reader(text);
        for (QChar kind : reads) {
            if (kind == u'v') reader.readValue();
            if (kind == u'b') reader.readBoolean();
            if (kind == u'k') reader.readBlock();
        }
        QVERIFY(reader.damaged());
        QCOMPARE(reader.damageLine(), line);
        // Damage also puts the reader at its end, so a loop that runs until atEnd() stops there.
        QVERIFY(reader.atEnd());
        QCOMPARE(reader.readValue(), QString());  // nothing more is read after damage
    }

    void blockCutAfterItsTextKeepsTheText() {
        // Only the writer's final CR LF is missing: the text itself is whole.
        RecordReader reader(QStringLiteral(" 3 \r\nABC"));
        // The three characters counted are all present, which sets this apart from the row "count
        // past the end", where the text itself falls short.
        QCOMPARE(reader.readBlock(), QStringLiteral("ABC"));
        QVERIFY(!reader.damaged());
        QVERIFY(reader.atEnd());
    }

    // A file of records that holds text but no record is damaged from its
    // start; blank lines alone are an empty file, and a file with a record
    // in it is read as it is (its stray lines skipped).
    void textButNoRecord_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");  // of the first text, when damaged; 0 when not
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("blank lines") << QStringLiteral("\r\n  \r\n\t\r\n") << 0;
        QTest::newRow("a stray CR and LF") << QStringLiteral("\r\n\n\r") << 0;
        QTest::newRow("the marker garbled") << QStringLiteral("x~\r\nCRIADERO\r\nJUAN\r\n 0 \r\n\r\n") << 1;
        QTest::newRow("garbage from the first byte") << QStringLiteral("\x01\x7f\xe9PK\x03") << 1;
        // Zero characters are not blanks: a text made up of them counts as text without a record.
        QTest::newRow("zeros") << QString(12, QChar(0)) << 1;
        // Lines end at CR LF only. With bare LFs the whole text is a single line, which is not
        // equal to "~~", so no record is found.
        QTest::newRow("a record with LF only") << QStringLiteral("~~\nREX\nTrue\n") << 1;
        QTest::newRow("a marker with blanks is no marker") << QStringLiteral(" ~~\r\nREX\r\n") << 1;
        // The line told is that of the first text, here the third, and not the start of the file.
        QTest::newRow("text after blank lines") << QStringLiteral("\r\n  \r\nhola\r\n") << 3;
        QTest::newRow("a record") << QStringLiteral("~~\r\nREX\r\n") << 0;
        QTest::newRow("a stray line before a record") << QStringLiteral("basura\r\n~~\r\nREX\r\n") << 0;
        QTest::newRow("a marker as the last line, without CR LF") << QStringLiteral("basura\r\n~~") << 0;
    }
    void textButNoRecord() {
        QFETCH(QString, text);
        QFETCH(int, line);
        const bool damaged = line > 0;
        // The plain question and the full result must agree on each row; the result adds the file
        // name and the line, and the message for the user has to name that line.
        QCOMPARE(holdsTextButNoRecord(text), damaged);
        const IoResult result = recordlessDamage(QStringLiteral("Criadero.dat"), text);
        QCOMPARE(result.code, damaged ? IoResult::NoRecord : IoResult::Ok);
        if (damaged) {
            QCOMPARE(result.fileName, QStringLiteral("Criadero.dat"));
            QCOMPARE(result.line, line);
            QVERIFY(result.isDamage());
            QVERIFY(userMessage(result).contains(QStringLiteral("línea %1").arg(line)));
        }
    }

    // A break ends a line and does not begin another: "A\r\n" is one line, "\r\n" is one empty
    // line, and an empty text has no line at all. This is the same division that readValue()
    // makes, so line numbers from either way agree.
    void splitLinesAsReadValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("one with break") << QStringLiteral("A\r\n") << QStringList{"A"};
        QTest::newRow("empty line") << QStringLiteral("\r\n") << QStringList{""};
        QTest::newRow("no final break") << QStringLiteral("A\r\nB") << QStringList{"A", "B"};
        QTest::newRow("bare LF stays inside") << QStringLiteral("A\nB\r\n") << QStringList{"A\nB"};
    }
    void splitLinesAsReadValue() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(splitLines(text), lines);
    }
};

// No GUI application is started, as nothing here needs a display.
QTEST_GUILESS_MAIN(TestRecordFile)
#include "test_recordfile.moc"
