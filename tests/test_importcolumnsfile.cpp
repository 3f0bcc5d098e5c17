// "Importaciones.dat": the columns of the spreadsheets imported before, written
// and read as their lines say; damage (another word, a count that is no
// number, a column past the count, names that are not one per column, a file
// that is garbage from its first byte) kept read-only and never written over;
// another program's change never written over.
#include <QTest>

#include "store/importcolumnsfile.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using velmora::testing::cp1252;
using velmora::testing::TempAppFolder;

namespace {

// Checks how lists of column choices travel between ImportColumnsRecord values and the bytes on
// disk. The helpers spell out the expected text by hand, while named() and unnamed() hold the same
// two records as values, so a save is compared byte for byte and a read value for value. Each test
// works in a TempAppFolder of its own. Most damage rows put a broken record after a whole one,
// which shows both that the whole one is kept and which line is reported. The last test puts other
// bytes on disk between two saves.
const QString kImportaciones = QStringLiteral("Importaciones.dat");

// The count is the text's length in characters, inner line breaks included: the four names of
// named() give 5+2+5+2+5+2+6 = 27. An empty text still takes two lines, " 0 " and a blank one, and
// the line numbers of the damage rows depend on that.
QString block(const QString& text) { return QStringLiteral(" %1 \r\n%2\r\n").arg(text.size()).arg(text); }
QString lines(const QStringList& values) { return values.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

// A record of these lines: the Boolean, the count, the names, the nine fields.
QString columnsText(const QString& header, const QString& count, const QString& names, const QStringList& fields) {
    return lines({"~~", "COLUMNAS", header, count}) + block(names) + lines(fields);
}

// Columns are stored counted from 1 and a field without a column as an empty line, so "1", "3",
// "2", "" here are 0, 2, 1, -1 in named().
const QStringList kFields{"1", "3", "2", "", "4", "", "", "", ""};

ImportColumnsRecord named() {
    ImportColumnsRecord r;
    r.headerRow = true;
    r.columnCount = 4;
    r.names = QStringList{"perro", "madre", "padre", "nacido"};
    r.fields = {0, 2, 1, -1, 3, -1, -1, -1, -1};
    return r;
}

ImportColumnsRecord unnamed() {
    ImportColumnsRecord r;
    r.headerRow = false;
    r.columnCount = 5;
    r.fields = {1, 2, 3, -1, -1, 0, -1, -1, -1};
    return r;
}

QString bothTexts() {
    return columnsText("True", "4", "perro\r\nmadre\r\npadre\r\nnacido", kFields) +
           columnsText("False", "5", "", {"2", "3", "4", "", "", "1", "", "", ""});
}

}  // namespace

Q_DECLARE_METATYPE(velmora::ImportColumnsRecord)

class TestImportColumnsFile : public QObject {
    Q_OBJECT
private slots:
    void writtenAsItsLinesSay() {
        TempAppFolder app;
        ImportColumnsFile file(app.folder());
        QVERIFY(file.read().ok());
        QVERIFY(app.dataFiles().isEmpty());  // reading a missing file makes none
        QVERIFY(file.save({named(), unnamed()}).ok());
        QCOMPARE(app.readFile(kImportaciones), cp1252(bothTexts()));
        ImportColumnsFile again(app.folder());
        QVERIFY(again.read().ok());
        // The parentheses keep the commas of the braced list from splitting it into several macro
        // arguments.
        QCOMPARE(again.records(), (QList<ImportColumnsRecord>{named(), unnamed()}));
    }

    void damageIsKeptAndTold_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("line");
        const QString one = columnsText("True", "4", "perro\r\nmadre\r\npadre\r\nnacido", kFields);  // 18 lines
        QTest::newRow("another word") << cp1252(one + lines({"~~", "CACHORRO", "True"})) << 1 << 20;
        QTest::newRow("a Boolean of another word") << cp1252(one + lines({"~~", "COLUMNAS", "Si"})) << 1 << 21;
        QTest::newRow("no columns") << cp1252(one + columnsText("False", "0", "", kFields)) << 1 << 22;
        QTest::newRow("a count that is no number") << cp1252(one + columnsText("False", "cuatro", "", kFields)) << 1
                                                   << 22;
        QTest::newRow("more names than columns") << cp1252(one + columnsText("True", "2", "a\r\nb\r\nc", kFields))
                                                 << 1 << 26;
        QTest::newRow("names without a header row") << cp1252(one + columnsText("False", "1", "a", kFields)) << 1
                                                    << 24;
        QTest::newRow("a column past the count")
            << cp1252(one + columnsText("False", "2", "", {"1", "3", "", "", "", "", "", "", ""})) << 1 << 26;
        QTest::newRow("a column of zero")
            << cp1252(one + columnsText("False", "2", "", {"0", "", "", "", "", "", "", "", ""})) << 1 << 25;
        QTest::newRow("cut short") << cp1252(one + lines({"~~", "COLUMNAS", "True", "1"})) << 1 << 23;
        // The length is given because the bytes hold zeros, at which a plain C string would end.
        QTest::newRow("garbage from the first byte") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << 0 << 1;
        QTest::newRow("a record without its marker") << cp1252(one.mid(4)) << 0 << 1;
    }
    void damageIsKeptAndTold() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kept);
        QFETCH(int, line);
        TempAppFolder app;
        app.writeFile(kImportaciones, bytes);
        ImportColumnsFile file(app.folder());
        const IoResult read = file.read();
        QCOMPARE(read.code, kept == 0 ? IoResult::NoRecord : IoResult::Damaged);
        QCOMPARE(read.line, line);
        QCOMPARE(file.records().size(), kept);
        QVERIFY(file.isReadOnly());
        QVERIFY(userMessage(file.problem()).contains(kImportaciones));
        QCOMPARE(file.save({unnamed()}).code, IoResult::ReadOnly);
        QCOMPARE(app.readFile(kImportaciones), bytes);
    }

    void anotherProgramsChangeIsNeverWrittenOver() {
        TempAppFolder app;
        ImportColumnsFile file(app.folder());
        QVERIFY(file.save({named()}).ok());
        const QByteArray theirs = cp1252(bothTexts());
        app.writeFile(kImportaciones, theirs);
        QCOMPARE(file.save({}).code, IoResult::ChangedOutside);
        QCOMPARE(app.readFile(kImportaciones), theirs);
        // The refused save leaves the list in memory as it was, not emptied as the call asked.
        QCOMPARE(file.records(), QList<ImportColumnsRecord>{named()});
        QVERIFY(file.read().ok());
        QCOMPARE(file.records(), (QList<ImportColumnsRecord>{named(), unnamed()}));
    }
};

QTEST_GUILESS_MAIN(TestImportColumnsFile)
#include "test_importcolumnsfile.moc"
