// Pedigrees brought in and taken out: the CSV reader (libcsv) on the shapes
// spreadsheets save and on broken files, encodings and delimiters found out,
// the column mapping, the GEDCOM reader (5.5.1 and 7.0, CONT and CONC, ANSEL)
// and writer, transliteration, the plan (four generations from name, sire
// and dam rows, agreement with the entries already there, the register,
// loops, names made one), the all-or-nothing write with its copy "antes de
// importar", and the round trip: export, import into an empty kennel, the
// same merged family tree and the same COI of every planned litter.
#include <QDir>
#include <QFile>
#include <QTest>
#include <optional>

#include "copies/restore.h"
#include "copies/snapshots.h"
#include "exchange/csvreader.h"
#include "exchange/gedcom.h"
#include "exchange/importplan.h"
#include "exchange/nameindex.h"
#include "exchange/pedigreeexport.h"
#include "exchange/textdecoding.h"
#include "exchange/transliteration.h"
#include "kinship/kinship.h"
#include "services/sharedlibrary.h"
#include "store/codec.h"
#include "store/litterfile.h"
#include "store/recordfile.h"
#include "tests/support/family.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

// Runs the import and export code end to end with Qt Test: raw bytes become a CsvTable or GEDCOM
// records, those become an ImportSource of dogs, buildImportPlan sets them against what a kennel
// folder holds, and writeImport changes the files. The helpers csv and csvSource cover the first
// steps, while rowsOf, entryNamed and treeLines turn results into plain values that QCOMPARE can
// compare and print. Tests that touch files work in a TempAppFolder of their own. The metatype
// declared here lets the data tables carry whole lists of rows as one column.
Q_DECLARE_METATYPE(QList<QStringList>)

namespace {

// Keeps only the cells and drops each row's line number, so a failed comparison shows whether the
// splitting or the line counting went wrong; the tests compare the lines in a second list.
QList<QStringList> rowsOf(const CsvTable& table) {
    QList<QStringList> rows;
    for (const CsvRow& row : table.rows) rows << row.fields;
    return rows;
}

// The encoding is worked out from the bytes themselves, so callers can pass UTF-8 or a Windows
// code page without saying which. The other options keep their defaults, so the reader is free to
// split lines without quotes by itself. A refusal is not checked here: it comes back in the table
// with no rows.
CsvTable csv(const QByteArray& bytes, char delimiter = ';') {
    CsvOptions options;
    options.codec = detectEncoding(bytes).codec;
    options.delimiter = delimiter;
    return readCsv(bytes, options);
}

ImportSource csvSource(const QByteArray& bytes) {
    // The delimiter is looked for in the first 4096 bytes only, but those are decoded with the
    // encoding found from the whole input. csv then detects the encoding again from the same
    // bytes, so both steps agree on it.
    const CsvTable table = csv(bytes, detectDelimiter(decodeBytes(bytes.left(4096), detectEncoding(bytes).codec)));
    // value(0) gives an empty row when the table has none, so a refused or empty input reaches
    // mappingFor as an empty header instead of reading past the end. The empty list means no
    // remembered choices, which leaves the columns to the guess.
    return dogsFromRows(table, mappingFor(table.rows.value(0).fields, {}));
}

// The cells of an entry as "padre(0)|madre(0)|padre(1)|...", first lines only.
QString cellsOf(const PedigreeEntry& e) {
    QStringList cells;
    for (int k = 0; k < kCellsPerSide; ++k) cells << e.padre[k].section(u'\r', 0, 0) << e.madre[k].section(u'\r', 0, 0);
    return cells.join(u'|');
}

// Searches plan.newEntries alone. A dog whose entry was already in the file, or of whom no
// ancestor is known, gives nullopt even though the plan knows about it, and several tests rely on
// that. The entry is returned as a copy, so it outlives the plan.
std::optional<PedigreeEntry> entryNamed(const ImportPlan& plan, const QString& key) {
    for (const PedigreeEntry& e : plan.newEntries)
        if (e.key == key) return e;
    return std::nullopt;
}

// Who the merged tree says each named dog's parents are, unnamed parents by their own parents.
QStringList treeLines(const KinshipPedigree& tree) {
    // A std::function, since the lambda has to call itself by name. It goes on only through
    // unnamed dogs: a named dog ends the text at once, so each line stays short however deep the
    // tree is. An unnamed sire whose own sire is ABUELO and whose dam is unknown reads
    // "(ABUELO/?)".
    std::function<QString(int, int)> who = [&](int id, int depth) -> QString {
        if (id < 0) return QStringLiteral("?");
        if (!tree.isUnnamed(id)) return tree.name(id);
        // Ends a long chain of unnamed ancestors, which would otherwise recurse as deep as the
        // chain goes and double the calls at each generation.
        if (depth > 30) return QStringLiteral("…");
        return QStringLiteral("(%1/%2)").arg(who(tree.sire(id), depth + 1), who(tree.dam(id), depth + 1));
    };
    QStringList lines;
    for (int id = 0; id < tree.individualCount(); ++id)
        if (!tree.isUnnamed(id)) {
            // Ids are not printed, because the same dog may get another id when the tree is built
            // from another file. Names and the shape of the unnamed ancestors are what two trees
            // can share.
            const QString line = QStringLiteral("%1 = %2 x %3").arg(tree.name(id), who(tree.sire(id), 0), who(tree.dam(id), 0));
            // Dogs with neither parent known get no line of their own; they still show up as
            // somebody's sire or dam. Two trees that differ only in a named dog without parents or
            // offspring therefore compare equal.
            if (tree.sire(id) >= 0 || tree.dam(id) >= 0) lines << line;
        }
    // The order of ids follows the order of reading, which an export and import may change, so the
    // lines are sorted before they are compared.
    lines.sort();
    return lines;
}

}  // namespace

// Qt Test calls the private slots one by one and runs a slot once for each row its partner with
// the suffix _data adds. The pairing goes by name, so the two need not stand together, as
// csvShapes shows. QFETCH finds a column by its name and type, so a change to an addColumn has to
// be made in the matching QFETCH too. The class has no fields, so tests pass nothing to each other
// through it.
class TestExchange : public QObject {
    Q_OBJECT
private slots:
    void csvShapes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<char>("delimiter");
        QTest::addColumn<QList<QStringList>>("rows");
        // Holds the line of the file on which each row starts, counted from 1. This is not the
        // row's position: quoted line breaks and blank lines make the two drift apart.
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("semicolons, CR LF") << QByteArray("a;b;c\r\nd;e;f\r\n") << ';'
                                           << QList<QStringList>{{"a", "b", "c"}, {"d", "e", "f"}} << QList<int>{1, 2};
        QTest::newRow("commas, LF, no last line end") << QByteArray("a,b\nc,d") << ','
                                                       << QList<QStringList>{{"a", "b"}, {"c", "d"}} << QList<int>{1, 2};
        QTest::newRow("tabs with blanks inside") << QByteArray("a b\tc\n") << '\t' << QList<QStringList>{{"a b", "c"}}
                                                 << QList<int>{1};
        // Inside quotes a doubled quote stands for one. At the end of the first field three quotes
        // follow each other: the first two are the quote after GRANDE and the third closes the
        // field, so the semicolon after REX stays in the text.
        QTest::newRow("quoted delimiter and doubled quote")
            << QByteArray("\"REX; \"\"EL GRANDE\"\"\";B\r\n") << ';' << QList<QStringList>{{"REX; \"EL GRANDE\"", "B"}}
            << QList<int>{1};
        QTest::newRow("quoted line break, next row's line")
            << QByteArray("\"A\r\nCH. ESP\";B\r\nC;D\r\n") << ';' << QList<QStringList>{{"A\r\nCH. ESP", "B"}, {"C", "D"}}
            << QList<int>{1, 3};
        QTest::newRow("blank lines are no rows") << QByteArray("a;b\r\n\r\n\r\nc;d\r\n") << ';'
                                                 << QList<QStringList>{{"a", "b"}, {"c", "d"}} << QList<int>{1, 4};
        QTest::newRow("empty fields kept") << QByteArray("a;;c\r\n") << ';' << QList<QStringList>{{"a", "", "c"}}
                                           << QList<int>{1};
        QTest::newRow("a lone CR in a file of LF lines ends a row")
            << QByteArray("a;b\nc;d\re;f\n") << ';' << QList<QStringList>{{"a", "b"}, {"c", "d"}, {"e", "f"}}
            << QList<int>{1, 2, 3};
        QTest::newRow("old Mac line ends") << QByteArray("a;b\rc;d\r") << ';' << QList<QStringList>{{"a", "b"}, {"c", "d"}}
                                           << QList<int>{1, 2};
        // Left in place, the mark would become part of the first column name, and "Nombre" would
        // no longer be recognised as the name column.
        QTest::newRow("BOM dropped") << QByteArray("\xEF\xBB\xBFNombre;Padre\r\n") << ';'
                                     << QList<QStringList>{{"Nombre", "Padre"}} << QList<int>{1};
    }

    // Read as UTF-8, each field is what QString::fromUtf8 makes of its bytes
    // (a byte-order mark at its start dropped, bytes that are no UTF-8 made U+FFFD).
    void utf8FieldsDecodeAsQtDoes() {
        // Some fields end in the middle of a UTF-8 sequence and one can never be valid, so the
        // number of U+FFFD made from each has to agree with Qt's. The literal with the byte-order
        // mark is cut in two because a hex escape takes every hex digit that follows, and B is
        // one.
        const QByteArray fields[] = {"A\xC3", "\xEF\xBB\xBF" "B", "\xE2\x82", "NI\xC3\x91O", "\xF0\x9F\x90\x95", "\xC0\xAF"};
        // A cut sequence stands right before a delimiter here. Decoding has to work field by
        // field, so that broken bytes at the end of one field cannot affect the semicolon or the
        // field after it.
        const QByteArray bytes = fields[0] + ';' + fields[1] + ';' + fields[2] + ";" + fields[3] + ";" + fields[4] + ";" + fields[5] + "\r\n";
        QStringList expected;
        for (const QByteArray& field : fields) expected << QString::fromUtf8(field);
        // Both ways of splitting have to meet the same expectation: first the reader's own for
        // lines without quotes, then libcsv for all. Codec and delimiter are left alone, so the
        // test also rests on the defaults being UTF-8 and the semicolon.
        for (const bool own : {true, false}) {
            CsvOptions options;
            options.splitPlainLines = own;
            const CsvTable table = readCsv(bytes, options);
            QCOMPARE(table.rows.size(), 1);
            QCOMPARE(table.rows[0].fields, expected);
        }
    }

    // A line without quotes is split by the reader itself, every other by
    // libcsv: both give the same rows, lines and problems.
    void plainLinesSplitAsLibcsvSplitsThem_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<char>("delimiter");
        QTest::addColumn<QByteArray>("codec");
        QTest::newRow("blanks around fields") << QByteArray("  a ;\tb\t; c  \r\n d ;e\r\n") << ';' << QByteArray("UTF-8");
        QTest::newRow("tab delimiter, blanks and empty fields") << QByteArray(" a\t b \t\tc \n\t\n") << '\t' << QByteArray("UTF-8");
        QTest::newRow("a line of blanks, a line of one delimiter") << QByteArray("a;b\r\n  \t \r\n;\r\n \r\n") << ';'
                                                                  << QByteArray("UTF-8");
        QTest::newRow("lone CRs, no last line end") << QByteArray("a;b\rc;d\r\re") << ';' << QByteArray("UTF-8");
        // Makes the reader change from its own splitting to libcsv and back within one file. One
        // quoted field holds a line break, so the lines after it must still be counted right, and
        // the last line opens a quote that nothing closes.
        QTest::newRow("quotes on some lines") << QByteArray("a;b\r\n\"c;d\";e\r\nf;\"g\r\nh\";i\r\nj;k\r\n\"l") << ';'
                                              << QByteArray("UTF-8");
        QTest::newRow("a quote inside a field") << QByteArray("a\"b;c\r\nd;e\r\n") << ';' << QByteArray("UTF-8");
        QTest::newRow("UTF-8 letters, byte-order marks, bytes no UTF-8")
            << QByteArray("NI\xC3\x91O ; \xEF\xBB\xBF" "ALBA;\xEF\xBB\xBF\r\nA\xC3;B\xE2\x82; \xFF \r\n") << ';' << QByteArray("UTF-8");
        QTest::newRow("Windows-1252") << QByteArray("NI\xD1O; CAMPE\xD3N \r\n\xA0;\x85\r\n") << ';' << QByteArray("windows-1252");
        QTest::newRow("Windows-1251") << QByteArray("\xC1\xE0\xF0;\xEE\xED\r\n") << ';' << QByteArray("windows-1251");
        // The length is given because a QByteArray made from a bare literal would stop at the NUL.
        // The nine bytes include it and the final line end.
        QTest::newRow("a NUL byte, commas") << QByteArray("a\0b, c ,\n", 9) << ',' << QByteArray("UTF-8");
    }
    void plainLinesSplitAsLibcsvSplitsThem() {
        QFETCH(QByteArray, bytes);
        QFETCH(char, delimiter);
        QFETCH(QByteArray, codec);
        CsvOptions options;
        options.codec = codec;
        options.delimiter = delimiter;
        const CsvTable own = readCsv(bytes, options);
        // Only this switch differs between the two reads, so any difference in the result comes
        // from who splits the plain lines.
        options.splitPlainLines = false;
        const CsvTable libcsv = readCsv(bytes, options);
        // Two refused or empty tables would be equal as well; this keeps the comparisons below
        // from passing with nothing read.
        QVERIFY(!libcsv.rows.isEmpty());
        QCOMPARE(rowsOf(own), rowsOf(libcsv));
        QList<int> ownLines, libcsvLines;
        for (const CsvRow& row : own.rows) ownLines << row.line;
        for (const CsvRow& row : libcsv.rows) libcsvLines << row.line;
        QCOMPARE(ownLines, libcsvLines);
        QCOMPARE(own.problems, libcsv.problems);
    }
    void csvShapes() {
        QFETCH(QByteArray, bytes);
        QFETCH(char, delimiter);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QList<int>, lines);
        const CsvTable table = csv(bytes, delimiter);
        // Looked at first, so that a refusal is reported with its own message and not as a
        // puzzling difference between empty and expected rows.
        QVERIFY2(table.refusal.isEmpty(), qPrintable(table.refusal));
        QCOMPARE(rowsOf(table), rows);
        QList<int> got;
        for (const CsvRow& row : table.rows) got << row.line;
        QCOMPARE(got, lines);
    }

    void csvUnclosedQuoteIsTold() {
        const CsvTable table = csv("a;b\r\n\"c;d\r\ne;f\r\n");
        QCOMPARE(table.rows.size(), 2);
        QCOMPARE(table.problems.size(), 1);
        QCOMPARE(table.problems[0].line, 2);
        QVERIFY(table.problems[0].why.contains(QStringLiteral("comillas")));
    }

    void csvWithoutLibcsvIsRefusedInSpanish() {
        // Makes libcsv count as not available until the end of this test. The input has no quotes
        // and the reader could split it by itself, yet the file has to be refused: otherwise the
        // same spreadsheet would be read or refused depending on whether a quote turns up in it.
        ScopedLibraryRefusal refuse({QStringLiteral("libcsv")});
        const CsvTable table = csv("a;b\r\n");
        QVERIFY(table.rows.isEmpty());
#ifdef Q_OS_WIN  // there the library comes with the program
        QVERIFY2(table.refusal.contains(QStringLiteral("«libcsv.dll»")), qPrintable(table.refusal));
#else
        QVERIFY2(table.refusal.contains(QStringLiteral("libcsv3")), qPrintable(table.refusal));
#endif
    }

    void csvTooManyRowsIsRefused() {
        QByteArray bytes;
        bytes.reserve((kMaxImportedDogs + 2) * 4);
        // The loop runs from 0 to kMaxImportedDogs + 1 inclusive and so adds kMaxImportedDogs + 2
        // rows of four bytes, which is what was reserved. That is one row more than a header and
        // the greatest permitted number of dogs. The refusal has to leave no rows at all, so a
        // shortened list is never taken for the whole file.
        for (int i = 0; i <= kMaxImportedDogs + 1; ++i) bytes += "a;b\n";
        const CsvTable table = csv(bytes);
        QVERIFY(table.rows.isEmpty());
        QVERIFY(table.refusal.contains(QStringLiteral("250.000")));
    }

    void previewReadsOnlyTheFirstRows() {
        QByteArray bytes;
        for (int i = 0; i < 1000; ++i) bytes += "a;b\n";
        CsvOptions options;
        // Reaching maxRows is not an error, unlike passing the import limit: the first 20 of the
        // 1000 rows are kept, and truncated tells the caller that the file goes on.
        options.maxRows = 20;
        const CsvTable table = readCsv(bytes, options);
        QCOMPARE(table.rows.size(), 20);
        QVERIFY(table.truncated);
    }

    void delimiters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<char>("delimiter");
        QTest::newRow("semicolon, commas in names") << "Nombre;Padre;Madre\nREX, EL;A;B\nLUNA;C;D\n" << ';';
        QTest::newRow("comma") << "name,sire,dam\nrex,a,b\n" << ',';
        QTest::newRow("tab") << "name\tsire\tdam\nrex; a\tb\tc\n" << '\t';
        // Counted blindly, the three commas (two in the first line, one in the second) would beat
        // the two semicolons. Only what stands outside quotes may count, which leaves semicolons
        // alone.
        QTest::newRow("quoted commas do not count") << "\"A,B,C\";D\n\"E,F\";G\n" << ';';
    }
    void delimiters() {
        QFETCH(QString, text);
        QFETCH(char, delimiter);
        QCOMPARE(detectDelimiter(text), delimiter);
    }

    void encodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("codec");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBFNI\xC3\x91O") << QByteArray("UTF-8") << QStringLiteral("NIÑO");
        QTest::newRow("UTF-8 without BOM") << QByteArray("NI\xC3\x91O") << QByteArray("UTF-8") << QStringLiteral("NIÑO");
        // The literal is cut before A because A is a hex digit and would be drawn into the escape.
        // The bytes for Ñ and Ó are followed by plain letters, which no valid UTF-8 allows, so
        // UTF-8 is ruled out.
        QTest::newRow("Windows-1252") << QByteArray("NI\xD1O;CAMPE\xD3N DE ESPA\xD1" "A;FARA\xD3N\r\n")
                                      << QByteArray("windows-1252") << QStringLiteral("NIÑO;CAMPEÓN DE ESPAÑA;FARAÓN\r\n");
        // Plain ASCII reads the same in all these encodings; UTF-8 is the fixed answer, so that
        // the result does not depend on a guess.
        QTest::newRow("plain ASCII") << QByteArray("REX;A") << QByteArray("UTF-8") << QStringLiteral("REX;A");
        // A single byte above ASCII is all there is to go by. The same byte is a letter in
        // Windows-1251 too, so a short list must not tip over to Cyrillic on such thin evidence.
        QTest::newRow("short Spanish list in Windows-1252") << QByteArray("Perro,Madre\r\nNI\xD1O,LUNA\r\n")
                                                            << QByteArray("windows-1252") << QStringLiteral("Perro,Madre\r\nNIÑO,LUNA\r\n");
        QTest::newRow("Cyrillic in Windows-1251")
            << QByteArray("\xC1\xE0\xF0\xEE\xED;\xCB\xE0\xE9\xEA\xE0;\xD1\xEE\xE1\xE0\xEA\xE0 \xEF\xEE\xF0\xEE\xE4\xFB\r\n")
            << QByteArray("windows-1251") << QStringLiteral("Барон;Лайка;Собака породы\r\n");
    }
    void encodings() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, codec);
        QFETCH(QString, text);
        const DetectedEncoding found = detectEncoding(bytes);
        QCOMPARE(found.codec, codec);
        QCOMPARE(decodeBytes(bytes, found.codec), text);
    }

    void binaryIsNoText() {
        QString why;
        // The length keeps the two NUL bytes that the literal would otherwise lose. The bytes are
        // the start of a ZIP archive, which is what a workbook saved as .xlsx is, a likely wrong
        // choice in a window that asks for a text file.
        QVERIFY(looksBinary(QByteArray("PK\x03\x04\x00\x00", 6), "UTF-8", &why));
        QVERIFY(why.contains(QStringLiteral("no es un archivo de texto")));
        QVERIFY(!looksBinary("Nombre;Padre\r\nREX;A\r\n", "UTF-8", &why));
    }

    void mapping_data() {
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QList<int>>("columns");  // name, sire, dam, sex, birth, registration, colour, titles, breeder
        QTest::addColumn<bool>("headerRow");
        QTest::newRow("Spanish") << QStringList{"Nombre", "Padre", "Madre", "Sexo", "Fecha de nacimiento", "N.º de registro",
                                                "Color", "Títulos", "Criador"}
                                 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8} << true;
        // The position in the list is the field and the value is the column: the name is in column
        // 2, the sire in 0, the dam in 1. A field without a column has -1, as the sex has here.
        QTest::newRow("English, other order") << QStringList{"Sire", "Dam", "Name", "DOB", "Reg. No."}
                                              << QList<int>{2, 0, 1, -1, 3, 4, -1, -1, -1} << true;
        // Without a single known column name the first row is taken for a dog, so headerRow is
        // false and REX is not lost. The M in the fourth column is not guessed to be the sex; only
        // name, sire and dam are given by position.
        QTest::newRow("no known name: the first three") << QStringList{"REX", "ALBA", "LUNA", "M"}
                                                        << QList<int>{0, 1, 2, -1, -1, -1, -1, -1, -1} << false;
    }
    void mapping() {
        QFETCH(QStringList, header);
        QFETCH(QList<int>, columns);
        QFETCH(bool, headerRow);
        const ColumnMapping m = guessMapping(header);
        QCOMPARE(QList<int>(m.column.begin(), m.column.end()), columns);
        QCOMPARE(m.headerRow, headerRow);
    }

    // A choice is found again for the same column names (as the guess
    // compares them) or, for a first row that names no column, for as many
    // columns; the newest choice wins, and the oldest go past the limit.
    void mappingIsRememberedForTheSameColumns() {
        const QStringList header{"Perro", "Progenitor 1", "Progenitor 2"};
        ColumnMapping chosen = guessMapping(header);
        chosen[ImportField::Sire] = 1;
        chosen[ImportField::Dam] = 2;
        // Makes sure the choice differs from the guess. If the two were equal, the comparisons
        // below would pass even with nothing remembered.
        QVERIFY(!(guessMapping(header) == chosen));
        QList<ImportColumnsRecord> kept = rememberMapping({}, header, chosen);
        QCOMPARE(kept.size(), 1);
        // Names are kept in small letters without blanks or punctuation, which is why
        // "progenitor-1" and "Progenitor 1" find the same record.
        QCOMPARE(kept[0].names, (QStringList{"perro", "progenitor1", "progenitor2"}));
        QCOMPARE(mappingFor(header, kept), chosen);
        QCOMPARE(mappingFor({"PERRO", "progenitor-1", "Progenitor 2"}, kept), chosen);
        // Other columns are not given that choice.
        QCOMPARE(mappingFor({"Perro", "Otro"}, kept), guessMapping({"Perro", "Otro"}));
        QCOMPARE(mappingFor({"Perro", "Progenitor 1", "Progenitor 2", "Sexo"}, kept),
                 guessMapping({"Perro", "Progenitor 1", "Progenitor 2", "Sexo"}));

        // Without names: any first row of as many columns that the guess takes for a dog.
        ColumnMapping bare = guessMapping({"REX", "ALBO", "LUNA"});
        // The three columns are given in an order the guess never picks for a first row without
        // names, so a match further down can only come from the remembered record.
        bare[ImportField::Name] = 2;
        bare[ImportField::Sire] = 0;
        bare[ImportField::Dam] = 1;
        kept = rememberMapping(kept, {"REX", "ALBO", "LUNA"}, bare);
        QCOMPARE(kept.size(), 2);
        // A first row that holds a dog must not be kept as column names, or the choice would only
        // be found for a file starting with the same dog. The empty list marks a record that is
        // matched by its number of columns.
        QVERIFY(kept[1].names.isEmpty());
        QCOMPARE(mappingFor({"NUBE", "KAI", "LAIKA"}, kept), bare);
        QCOMPARE(mappingFor({"NUBE", "KAI"}, kept), guessMapping({"NUBE", "KAI"}));
        QCOMPARE(mappingFor(header, kept), chosen);

        // The same columns again: one record, the newest, last.
        chosen[ImportField::Breeder] = 0;
        // The record for this header stood first and the one without names second. Remembering the
        // header again takes its old record out and adds the new one at the end; headerRow at
        // index 1 shows that the two have changed places.
        kept = rememberMapping(kept, header, chosen);
        QCOMPARE(kept.size(), 2);
        QCOMPARE(mappingFor(header, kept), chosen);
        QVERIFY(kept[1].headerRow);
        // Each turn uses another second column name and so adds a record of its own. After
        // kMostRememberedColumns of them both earlier records have been pushed out, and the header
        // falls back to the guess.
        for (int i = 0; i < kMostRememberedColumns; ++i)
            kept = rememberMapping(kept, {"Perro", QString::number(i)}, guessMapping({"Perro", QString::number(i)}));
        QCOMPARE(kept.size(), kMostRememberedColumns);
        QCOMPARE(mappingFor(header, kept), guessMapping(header));
    }

    // The whole file made into dogs as it is read gives the dogs, problems and
    // notes the table of its rows gives.
    void wholeFileReadAsItsTable_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("withNames");  // false: no column is mapped to the name
        QByteArray book = "Nombre;Padre;Madre;Sexo;Fecha de nacimiento;Registro;Color;Títulos;Criador\r\n";
        // Row i names dog (7i + 3) % 100 as sire and (11i + 5) % 100 as dam. Row 0 points forward
        // to 3 and 5, row 99 back to 96 and 94, so dogs are met both before and after their own
        // rows. No i gives itself as a parent, so no problem of that kind gets mixed in. The extra
        // blanks and the change of capitals have to lead to the same dog.
        for (int i = 0; i < 100; ++i)  // parents named before their rows and after, in other spellings
            book += QStringLiteral("Perro  %1;PERRO %2;perro %3 ;%4;%5/3/2020;R%1;negro ;CH;del valle\r\n")
                        .arg(i)
                        .arg((i * 7 + 3) % 100)
                        .arg((i * 11 + 5) % 100)
                        .arg(i % 3 == 0 ? "M" : i % 3 == 1 ? "hembra" : "?")
                        .arg(1 + i % 28)
                        .toUtf8();
        QTest::newRow("more rows than are made at once") << book << true;
        QTest::newRow("repeated, contradicting, unnamed")
            << QByteArray("Nombre;Padre;Madre;Sexo\r\nREX;ALBO;LUNA;M\r\n;ALBO;LUNA;H\r\nREX;ALBO;LUNA;M\r\nrex;OTRO;LUNA;M\r\n"
                          "ALBO;;;\r\n-;A;B\r\n   \r\n")
            << true;
        // Brings together the cases where the line number and the row part ways: breaks inside
        // quoted names, a dog given as both its own parents, and a quote left open that takes in
        // the last row.
        QTest::newRow("line breaks in names, own parents, unclosed quotes")
            << QByteArray("Nombre;Padre;Madre\r\n\"A\r\nB\";C;D\r\nE;\"F\r\nG\";E\r\nH;h;H\r\nI;\"J;K\r\nL;M;N\r\n")
            << true;
        QTest::newRow("no header row") << QByteArray("REX;A;B\r\nA;C;D\r\nČERNÝ;REX;A\r\n") << true;
        QTest::newRow("no name column") << QByteArray("Nombre;Padre\r\nREX;A\r\n") << false;
        QByteArray tooMany;
        for (int i = 0; i <= kMaxImportedDogs + 1; ++i) tooMany += "a;b\n";
        QTest::newRow("too many rows") << tooMany << true;
    }
    void wholeFileReadAsItsTable() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, withNames);
        CsvOptions options;
        options.codec = detectEncoding(bytes).codec;
        options.delimiter = ';';
        const CsvTable table = readCsv(bytes, options);
        ColumnMapping mapping = guessMapping(table.rows.value(0).fields);
        // The value -1 takes the column away from the name, as a user could in the mapping, so
        // both ways of reading have to answer in the same way to a file with no names to read.
        if (!withNames) mapping[ImportField::Name] = -1;
        // The slow but simple way: the whole table first, then its dogs. It is the yardstick for
        // readCsvDogs, which makes the dogs while reading and has to give equal dogs, problems,
        // notes and refusal.
        const ImportSource fromTable = dogsFromRows(table, mapping);
        QStringList firstRow;
        const ImportSource whole = readCsvDogs(bytes, options, mapping, {}, &firstRow);
        // Keeps the comparisons from passing on two empty results: there have to be dogs, or a
        // refusal that says why there are none.
        QVERIFY(!fromTable.dogs.isEmpty() || !fromTable.refusal.isEmpty());
        QCOMPARE(whole.dogs, fromTable.dogs);
        QCOMPARE(whole.problems, fromTable.problems);
        QCOMPARE(whole.notes, fromTable.notes);
        QCOMPARE(whole.refusal, fromTable.refusal);
        // For the file with too many rows the table is empty, so readCsvDogs has to leave firstRow
        // empty as well, although it had already seen that row when it gave up.
        QCOMPARE(firstRow, table.rows.value(0).fields);
    }

    // The names a dog is looked up by: found for what they were given, never
    // for another text, as the index grows past the size it began with.
    void nameIndexFindsWhatItWasGiven() {
        QStringList names;
        for (int i = 0; i < 5000; ++i)
            names << QStringLiteral("PERRO %1%2").arg(i).arg(i % 7 == 0 ? QStringLiteral(" DEL RÍO") : QString());
        NameIndex own(4);
        // This index is given a function that returns the name for an id, while the other has only
        // the text passed to insert. The function returns views into names, so that list must be
        // complete and stay unchanged while the index is in use. Both start at 4 and receive 5000
        // names, which forces them to grow many times.
        NameIndex kept(4, [&](int id) { return QStringView(names[id]); });
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(own.insert(names[i], i), i);
            QCOMPARE(kept.insert(names[i], i), i);
        }
        for (NameIndex* index : {&own, &kept}) {
            QCOMPARE(index->size(), names.size());
            for (int i = 0; i < names.size(); ++i) {
                QCOMPARE(index->find(names[i]), i);
                // Inserting a name again returns the id it already has and ignores the new one. A
                // caller can tell from the answer whether a dog is new: it is when the id returned
                // is the one it offered.
                QCOMPARE(index->insert(names[i], 99999), i);  // already there
            }
            // The index compares texts exactly: "PERRO 1" is in it, but neither the same name with
            // a blank after it nor the one in small letters is found. Bringing names to one
            // spelling is the caller's task, before insert and find alike.
            for (const QString& other : {QStringLiteral("PERRO"), QStringLiteral("PERRO 1 "), QString(), QStringLiteral("perro 1")})
                QCOMPARE(index->find(other), -1);
        }
    }

    void ancestorKeyIsTheAncestorName_data() {
        QTest::addColumn<QString>("text");
        // Besides blanks, line breaks and accents, the list has letters whose capitals are
        // awkward: the capital of ß is two letters, and those of ÿ and µ lie outside Latin-1. A
        // shortcut for simple letters has to give way to the full conversion there.
        for (const char* text : {"REX", "rex", "REX  DEL VALLE", " REX", "REX ", "FARAÓN", "faraón", "ČERNÝ", "černý", "-", "",
                                 "REX\r\nCH. ESP", "\nREX", "REX\u00A0VALLE", "REX\tVALLE", "ÿ", "ß", "µ", "Ǆ", "ǅ", "\x01REX"})
            QTest::newRow(text) << QString::fromUtf8(text);
    }
    void ancestorKeyIsTheAncestorName() {
        QFETCH(QString, text);
        QString scratch;
        bool lineBreak = false;
        // ancestorKey has to give the same text as ancestorName, since a dog found by one is
        // stored under the other. The key is copied with toString at once, before scratch can be
        // used for another name. The flag is checked on its own, as it reports on the original
        // text and not on the key, where the line break may be gone.
        QCOMPARE(ancestorKey(text, scratch, &lineBreak).toString(), ancestorName(text));
        QCOMPARE(lineBreak, text.contains(u'\r') || text.contains(u'\n'));
        // A text that passes inPlainCapitals can be used as it is, without conversion, so a wrong
        // yes would file a dog under a second name. The dash is left out because it marks an
        // unknown ancestor and is no name.
        if (inPlainCapitals(text) && text != u"-") QCOMPARE(ancestorName(text), text);  // its own name
    }

    void rowsBecomeDogs() {
        const ImportSource s = csvSource("Nombre;Padre;Madre;Sexo\r\n"
                                         "REX;ALBO;LUNA;M\r\n"
                                         ";ALBO;LUNA;H\r\n"
                                         "REX;ALBO;LUNA;M\r\n"
                                         "rex;OTRO;LUNA;M\r\n"
                                         "ALBO;;;\r\n");
        QCOMPARE(s.dogs.size(), 3);  // REX, ALBO, LUNA (and OTRO, named only in a row not read)
        QCOMPARE(s.dogs[0].name, QStringLiteral("REX"));
        // A parent is an index into the same dogs list and not a name, so the list must not be
        // reordered once the parents are set.
        QCOMPARE(s.dogs[s.dogs[0].sire].name, QStringLiteral("ALBO"));
        QCOMPARE(s.dogs[0].sex, DogSex::Male);
        QList<int> problemLines;
        for (const ReadProblem& p : s.problems) problemLines << p.line;
        QCOMPARE(problemLines, (QList<int>{3, 5}));  // no name; REX again with another sire
        QCOMPARE(s.notes.size(), 1);                  // the repeated row
        QCOMPARE(s.notes[0].line, 4);
    }

    void transliteration_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("kept letters") << QStringLiteral("Ñandú Müller ß Çà") << QStringLiteral("Ñandú Müller ß Çà");
        // Letters the kennel's files can hold keep their accents, like the ý of Cerný; the others
        // become the nearest plain letter, such as C for Č, L for Ł and o for ő. Conversion goes
        // letter by letter, so one foreign letter does not cost a name all its accents.
        QTest::newRow("Central European") << QStringLiteral("Černý Łoś Győző") << QStringLiteral("Cerný Los Gyozo");
        QTest::newRow("Cyrillic") << QStringLiteral("Барон") << QStringLiteral("Baron");
        // The accent comes as a character of its own after the e. It has to be joined with it into
        // é before anything is judged unstorable, or the name would lose an accent the files can
        // hold.
        QTest::newRow("decomposed accent") << QStringLiteral("Jose\u0301") << QStringLiteral("José");
    }
    void transliteration() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        // Said separately, so that a machine without the library fails here and not with a strange
        // spelling of the Cyrillic name.
        QVERIFY(transliteratorAvailable());
        QCOMPARE(toStorable(text), stored);
        QVERIFY(isStorable(toStorable(text)));
    }

    void transliterationWithoutIcuDropsAccents() {
        ScopedLibraryRefusal refuse({QStringLiteral("ICU")});
        // The transliterator already loaded stays; a new run of the program would get this:
        QVERIFY(isStorable(toStorable(QStringLiteral("Černý"))));
    }

    void ansel_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // ANSEL puts an accent before its letter, Unicode after it. The decoder has to hold the
        // mark back until the letter arrives and then join the two.
        QTest::newRow("acute before the letter") << QByteArray("Jos\xE2" "e") << QStringLiteral("José");
        QTest::newRow("tilde on N") << QByteArray("\xE4NI\xE4NO") << QStringLiteral("ÑIÑO");
        QTest::newRow("umlaut and caron") << QByteArray("M\xE8uller \xE9" "Cern\xE2y") << QStringLiteral("Müller Černý");
        QTest::newRow("spacing letters") << QByteArray("\xA1" "od\xB2 \xC7 \xA5") << QStringLiteral("Łodø ß Æ");
        // Both marks wait for the same letter, and the result has to be the single composed
        // character; a letter followed by loose marks would not compare equal.
        QTest::newRow("two marks on one letter") << QByteArray("\xE3\xF2" "a") << QStringLiteral("ậ");
    }
    void ansel() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeAnsel(bytes), text);
    }

    void gedcom_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("dogs");  // name sex birth refn = sire x dam
        QTest::addColumn<int>("problems");
        const QByteArray families = "0 @I1@ INDI\n1 NAME Rex /del Valle/\n1 SEX M\n1 BIRT\n2 DATE 7 MAR 1983\n1 REFN LOE-1\n"
                                    "0 @I2@ INDI\n1 NAME Alba\n1 SEX F\n"
                                    "0 @I3@ INDI\n1 NAME Luna\n"
                                    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n0 TRLR\n";
        // The fields are joined by single blanks even when they are empty, so a dog without birth
        // date and registration shows three blanks before the equals sign. The slashes around the
        // surname are gone, and names are in the capitals the kennel stores.
        const QStringList expected{"REX DEL VALLE M 07/03/1983 LOE-1 = ? x ?", "ALBA F   = ? x ?",
                                   "LUNA ?   = REX DEL VALLE x ALBA"};
        QTest::newRow("5.5.1 UTF-8") << QByteArray("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n") + families << expected << 0;
        // Version 7.0 has no CHAR line, so the encoding has to be known without one. The same
        // records with other line ends must give the same dogs.
        QTest::newRow("7.0 with BOM and CR LF")
            << QByteArray("\xEF\xBB\xBF" "0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n") + QByteArray(families).replace("\n", "\r\n")
            << expected << 0;
        // CONC joins without adding a blank. Of the two blanks after the tag one separates and the
        // other belongs to the value, so "Rex del" and " Valle" make "Rex del Valle"; dropping
        // both would give "delValle".
        QTest::newRow("CONC and CONT") << QByteArray("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Rex del\n2 CONC  Valle\n"
                                                     "1 TITL CH\n2 CONT ESP\n0 TRLR\n")
                                       << QStringList{"REX DEL VALLE ?   = ? x ?"} << 0;
        QTest::newRow("ANSEL declared") << QByteArray("0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME Fara\xE2on\n0 TRLR\n")
                                        << QStringList{"FARAÓN ?   = ? x ?"} << 0;
        // The four problems are the line that is no GEDCOM, the jump from level 1 to 3, the
        // husband @I9@ who is nowhere in the file, and the second family that claims B. What the
        // first family said of B stands, so A remains the dam and is not made the sire as well. A
        // has no SEX line; being a wife makes her female.
        QTest::newRow("faults told, the rest read")
            << QByteArray("0 HEAD\n1 CHAR UTF-8\nbroken line\n0 @I1@ INDI\n1 NAME A\n3 NAME JUMP\n0 @I2@ INDI\n1 NAME B\n"
                          "0 @F1@ FAM\n1 HUSB @I9@\n1 WIFE @I1@\n1 CHIL @I2@\n0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n0 TRLR\n")
            << QStringList{"A F   = ? x ?", "B ?   = ? x A"} << 4;
        // A tag counts only where it belongs, and small letters do as well as capitals. The date
        // under NAME is no birth date, the one under the family's BIRT is nobody's, and the CHIL
        // inside a NOTE record gives Alba no parents. The husband written with doubled @ signs is
        // still found as @I1@.
        QTest::newRow("only what records and their lines say")
            << QByteArray("0 HEAD\n1 CHAR UTF-8\n0 @I1@ indi\n1 name Rex\n2 DATE 1 JAN 1990\n1 NOTE about\n2 CONT more\n"
                          "1 birt\n2 date 7 MAR 1983\n1 sex m\n0 @I2@ INDI\n1 NAME Alba\n1 SEX F\n0 @I3@ INDI\n1 NAME Luna\n"
                          "0 @F1@ FAM\n1 HUSB @@I1@@\n1 WIFE @I2@\n1 BIRT\n2 DATE 1 JAN 2000\n1 CHIL @I3@\n"
                          "0 @N1@ NOTE\n1 CHIL @I2@\n0 TRLR\n")
            << QStringList{"REX M 07/03/1983  = ? x ?", "ALBA F   = ? x ?", "LUNA ?   = REX x ALBA"} << 0;
    }
    void gedcom() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, dogs);
        QFETCH(int, problems);
        const ImportSource s = readGedcom(bytes);
        QVERIFY2(s.ok(), qPrintable(s.refusal));
        QStringList got;
        // Each dog becomes one line of text, so a failure shows the whole dog. Names go through
        // storedName because the expected lines use the stored spelling, and a negative parent,
        // which stands for unknown, must be caught before it is used as an index.
        for (const ImportedDog& d : s.dogs) {
            const QString sex = d.sex == DogSex::Male ? "M" : d.sex == DogSex::Female ? "F" : "?";
            got << QStringLiteral("%1 %2 %3 %4 = %5 x %6")
                       .arg(storedName(d.name), sex, d.birthDate, d.registration,
                            d.sire < 0 ? "?" : storedName(s.dogs[d.sire].name), d.dam < 0 ? "?" : storedName(s.dogs[d.dam].name));
        }
        QCOMPARE(got, dogs);
        QCOMPARE(s.problems.size(), problems);
    }

    // What the import window says of a genealogy file: its version and character set.
    void gedcomHeaderRead_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("charset");
        const QByteArray head = "0 HEAD\r\n1 SOUR PRUEBA\r\n1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n"
                                "0 @I1@ INDI\r\n1 NAME Rex\r\n0 TRLR\r\n";
        QTest::newRow("5.5.1, UTF-8") << head << "5.5.1" << "UTF-8";
        QTest::newRow("5.5.1, UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + head << "5.5.1" << "UTF-8";
        // The character set reported is the one the file declares.
        QTest::newRow("5.5.1, ANSEL") << QByteArray(head).replace("CHAR UTF-8", "CHAR ANSEL") << "5.5.1" << "ANSEL";
        QTest::newRow("7.0 with BOM") << QByteArray("\xEF\xBB\xBF" "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n0 TRLR\n")
                                      << "7.0" << "";
        const QString text = QString::fromLatin1(head);
        QByteArray utf16("\xFF\xFE");
        // Writes each character as its low byte followed by zero, the little-endian order that the
        // mark FF FE announces. This is enough because the header is plain ASCII. The expected
        // character set remains UTF-8: the header is reported as it stands, even where the mark
        // shows the bytes are something else.
        for (const QChar c : text) utf16 += char(c.unicode()), utf16 += '\0';
        QTest::newRow("UTF-16 with BOM") << utf16 << "5.5.1" << "UTF-8";
    }
    void gedcomHeaderRead() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, version);
        QFETCH(QString, charset);
        const GedcomHeader header = gedcomHeader(bytes);
        QCOMPARE(header.version, version);
        QCOMPARE(header.charset, charset);
    }

    void gedcomRefusals_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        QTest::newRow("not GEDCOM") << QByteArray("Nombre;Padre\n") << "0 HEAD";
        // The text before the first NUL is 7 + 13 + 12 + 7 = 39 bytes long, so a length of 40
        // makes the array end with that NUL. Without a length the literal would stop before it,
        // and nothing would be left to refuse.
        QTest::newRow("NUL bytes") << QByteArray("0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME \0\0\n", 40) << "bytes nulos";
    }
    void gedcomRefusals() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        const ImportSource s = readGedcom(bytes);
        QVERIFY(!s.ok());
        QVERIFY2(s.refusal.contains(said), qPrintable(s.refusal));
    }

    void gedcomWriterReadsBack() {
        QList<ImportedDog> dogs(4);
        // Doubled when written, and never split between two lines.
        dogs[0].name = QStringLiteral("REX ") + QString(114, u'X') + QStringLiteral("@@@@ CASA");
        dogs[0].sex = DogSex::Male;
        dogs[0].birthDate = QStringLiteral("07/03/83");
        dogs[1].name = QStringLiteral("ALBA");
        dogs[1].sex = DogSex::Female;
        // With its 28 opening letters the name has 328, more than one line of 255 can carry, so it
        // has to be continued on further lines and joined again without gaining or losing a blank.
        dogs[2].name = QStringLiteral("LUNA DE UN NOMBRE MUY LARGO ") + QString(300, u'X');
        dogs[2].sire = 0;
        dogs[2].dam = 1;
        dogs[2].titles = QStringLiteral("CH. ESP");
        // Has no name but is still a dog: it must be written as an individual and read back at the
        // same index, or the parents that other dogs point to would shift.
        dogs[3].sire = 0;  // unnamed, with a known sire
        const QByteArray bytes = writeGedcom(dogs, QStringLiteral("Criadero"));
        // Splitting at LF leaves any CR in the line, so that is counted as well. The limit is in
        // bytes and not letters, which matters for accented names in UTF-8.
        for (const QByteArray& line : bytes.split('\n')) QVERIFY(line.size() <= 255);
        const ImportSource back = readGedcom(bytes);
        QVERIFY(back.problems.isEmpty());
        QCOMPARE(back.dogs.size(), 4);
        QCOMPARE(back.dogs[0].name, dogs[0].name);
        // The register's two-digit year is written out in full, since GEDCOM dates carry a whole
        // year; 83 comes back as 1983.
        QCOMPARE(back.dogs[0].birthDate, QStringLiteral("07/03/1983"));
        QCOMPARE(back.dogs[2].name, dogs[2].name);
        QCOMPARE(back.dogs[2].titles, QStringLiteral("CH. ESP"));
        QCOMPARE(back.dogs[2].sire, 0);
        QCOMPARE(back.dogs[2].dam, 1);
        QVERIFY(back.dogs[3].name.isEmpty());
        QCOMPARE(back.dogs[3].sire, 0);
    }

    // Name, sire and dam rows reach four generations: every cell where the
    // file names somebody, "-" elsewhere.
    void fourGenerationsFromRows() {
        QByteArray rows = "Nombre;Padre;Madre\r\n";
        // X's line: X <- S1/D1, S1 <- S2/D2, S2 <- S3/D3, S3 <- S4/D4, S4 <- S5/-
        rows += "X;S1;D1\r\nS1;S2;D2\r\nS2;S3;D3\r\nS3;S4;D4\r\nS4;S5;\r\nD1;;DD1\r\n";
        const ImportSource s = csvSource(rows);
        TempAppFolder app;
        DogTable dogs(app.folder());
        QVERIFY(dogs.load().ok());
        const ImportPlan plan = buildImportPlan(s, readPedigreeFile(app.folder(), QString(), true), dogs, false);
        QVERIFY2(plan.ok(), qPrintable(plan.refusal));
        const std::optional<PedigreeEntry> x = entryNamed(plan, "X");
        QVERIFY(x);
        QStringList padre(x->padre.begin(), x->padre.end()), madre(x->madre.begin(), x->madre.end());
        // The parents of the dog in cell k stand in cells 2k + 1 (sire) and 2k + 2 (dam), and 1 +
        // 2 + 4 + 8 = 15 cells make four generations. S1 in cell 0 has S2 and D2 in 1 and 2; S2
        // has S3 and D3 in 3 and 4; S3 has S4 and D4 in 7 and 8. Nobody names the parents of D2,
        // so cells 5 and 6 hold dashes.
        QCOMPARE(padre, (QStringList{"S1", "S2", "D2", "S3", "D3", "-", "-", "S4", "D4", "-", "-", "-", "-", "-", "-"}));
        // D1 is known only by its dam, so cell 1 is a dash and DD1 stays in cell 2. Moving it up
        // into the gap would turn a dam into a sire.
        QCOMPARE(madre, (QStringList{"D1", "-", "DD1", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}));
        // S5 (fifth generation of X) is in S1's fourth.
        QCOMPARE(entryNamed(plan, "S1")->padre[7], QStringLiteral("S5"));
        // Dogs of whom nothing is known get no entry: S5, D2, D3, D4, DD1.
        QCOMPARE(plan.withoutAncestry, 5);
        QVERIFY(!entryNamed(plan, "S5"));
    }

    void entriesAlreadyThere_data() {
        QTest::addColumn<QString>("present");   // "S:A/B" family written as the present file
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("outcome");  // unchanged, completes, knows less, contradicts, new
        QTest::addColumn<bool>("takeImportedByDefault");
        // The small letter and the blank after it disappear when the name is brought to its stored
        // form, so this is no disagreement and the user is asked nothing.
        QTest::newRow("same dogs, other spelling") << "S:A/B" << QByteArray("S;a ;B\r\n") << "unchanged" << false;
        // The only case in which the imported entry is taken without asking: it adds the dam and
        // takes nothing away. Where the import knows less or says otherwise, the present entry
        // stays unless the user decides against it.
        QTest::newRow("the file completes") << "S:A/-" << QByteArray("S;A;B\r\n") << "completes" << true;
        QTest::newRow("the file knows less") << "S:A/B" << QByteArray("S;A;\r\n") << "knows less" << false;
        QTest::newRow("another sire") << "S:A/B" << QByteArray("S;C;B\r\n") << "contradicts" << false;
    }
    void entriesAlreadyThere() {
        QFETCH(QString, present);
        QFETCH(QByteArray, rows);
        QFETCH(QString, outcome);
        QFETCH(bool, takeImportedByDefault);
        TempAppFolder app;
        app.writeFile("Pedigree.dat", *encodeText(pedigreeText(familyFrom(present))));
        DogTable dogs(app.folder());
        QVERIFY(dogs.load().ok());
        const ImportPlan plan =
            buildImportPlan(csvSource("Nombre;Padre;Madre\r\n" + rows), readPedigreeFile(app.folder(), QString(), true), dogs, false);
        // Holds for all four outcomes: a dog that already has an entry must not be among the new
        // ones, or writing would add a second entry under the same key.
        QVERIFY(!entryNamed(plan, "S"));
        if (outcome == u"unchanged") {
            QCOMPARE(plan.unchanged, QStringList{"S"});
            QVERIFY(plan.disagreements.isEmpty());
            return;
        }
        QCOMPARE(plan.disagreements.size(), 1);
        const EntryDisagreement& d = plan.disagreements[0];
        const auto kind = outcome == u"completes"    ? EntryDisagreement::Completes
                          : outcome == u"knows less" ? EntryDisagreement::KnowsLess
                                                     : EntryDisagreement::Contradicts;
        QCOMPARE(d.kind, kind);
        QCOMPARE(d.takeImportedByDefault, takeImportedByDefault);
        // The disagreement carries both entries whole, so the user can be shown the two side by
        // side and either can be written later.
        QCOMPARE(d.present.padre[0], QStringLiteral("A"));
        QCOMPARE(d.imported.key, QStringLiteral("S"));
    }

    // Two names the files hold apart may be one dog spelt two ways (told), or
    // become one name (one dog, told); others are two dogs, nothing said.
    void namesSpeltAlike_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("told");  // "alike", "one" or ""
        QTest::newRow("an accent") << "MORÓN" << "MORON" << "alike";
        QTest::newRow("a caron the files hold") << "ŠARIK" << "SARIK" << "alike";
        QTest::newRow("an apostrophe") << "D'ARTAGNAN" << "DARTAGNAN" << "alike";
        // Taken apart into its plain characters, the fraction is 1, a slash and 2; without the
        // slash it reads like 12. The trade mark sign in the next row comes apart into TM in the
        // same way, while Æ and Œ further down are letters that Unicode does not take apart.
        QTest::newRow("a fraction") << "½ LUNA" << "12 LUNA" << "alike";
        QTest::newRow("a sign of two letters") << "™ REX" << "TM REX" << "alike";
        QTest::newRow("a letter of its own") << "ÆON" << "AEON" << "";
        QTest::newRow("a ligature") << "ŒUF" << "OEUF" << "";
        QTest::newRow("other letters") << "REX" << "REY" << "";
        // The files can hold Š but not Č. ČERNÝ therefore has to be stored as CERNÝ, which the
        // other row already uses, and from then on nothing can tell the two apart.
        QTest::newRow("a letter the files lack") << "ČERNÝ" << "CERNÝ" << "one";
    }
    void namesSpeltAlike() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, told);
        // Both dogs have the same parents, so becoming one causes no contradiction and only the
        // names decide the outcome.
        const ImportSource s = csvSource(QStringLiteral("Nombre;Padre;Madre\r\n%1;X;Y\r\n%2;X;Y\r\n").arg(first, second).toUtf8());
        TempAppFolder app;
        DogTable dogs(app.folder());
        QVERIFY(dogs.load().ok());
        const ImportPlan plan = buildImportPlan(s, readPedigreeFile(app.folder(), QString(), true), dogs, false);
        QString notes;
        for (const ReadProblem& n : plan.notes) notes += n.why + u'\n';
        QCOMPARE(notes.contains(QStringLiteral("parecen el mismo perro")), told == u"alike");
        QCOMPARE(notes.contains(QStringLiteral("quedan con el mismo nombre")), told == u"one");
        // Names that merely look alike stay two entries: the user is told, and nothing is joined
        // on a suspicion. X and Y have no known ancestors and so add no entry to the count.
        QCOMPARE(plan.newEntries.size(), told == u"one" ? 1 : 2);
    }

    void namesChangedAndLoopsCut() {
        // Alba is written with small letters but is not among the changes expected below: going to
        // capitals alone is not worth telling. A and B name each other as sire, which would make
        // each its own ancestor, so a link has to be dropped and reported.
        const ImportSource s = csvSource("Nombre;Padre;Madre\r\n"
                                         "Černý;Łoś;Alba\r\n"
                                         "A;B;\r\nB;A;\r\n"
                                         "UN PERRO CON UN NOMBRE DE MÁS DE TREINTA LETRAS;X;Y\r\n"
                                         "MORÓN;X;Y\r\nMORON;X;Y\r\n");
        TempAppFolder app;
        DogTable dogs(app.folder());
        QVERIFY(dogs.load().ok());
        const PedigreeRead read = readPedigreeFile(app.folder(), QString(), true);
        // The last argument is the user's consent to shorten names. Without it a name that is too
        // long is only listed in longNames.
        const ImportPlan plan = buildImportPlan(s, read, dogs, false);
        QStringList changes;
        for (const NameChange& c : plan.nameChanges) changes << c.from + u'>' + c.to;
        QCOMPARE(changes, (QStringList{QStringLiteral("Černý>CERNÝ"), QStringLiteral("Łoś>LOS")}));
        QCOMPARE(entryNamed(plan, QStringLiteral("CERNÝ"))->padre[0], QStringLiteral("LOS"));
        QCOMPARE(plan.longNames, QStringList{QStringLiteral("UN PERRO CON UN NOMBRE DE MÁS DE TREINTA LETRAS")});
        QString notes;
        for (const ReadProblem& n : plan.notes) notes += n.why + u'\n';
        QVERIFY2(notes.contains(QStringLiteral("sería su propio antepasado")), qPrintable(notes));
        QVERIFY2(notes.contains(QStringLiteral("«MORÓN» y «MORON» parecen el mismo perro")), qPrintable(notes));
        // Agreeing to shorten: the name is cut to 30 letters everywhere, and listed.
        const ImportPlan shortened = buildImportPlan(s, read, dogs, true);
        QVERIFY(shortened.longNames.isEmpty());
        // The first 30 letters end with the blank after MÁS, which is dropped, so the stored name
        // has 29. The entry has to be found under the shortened key, since other dogs' cells would
        // name it that way too.
        QVERIFY(entryNamed(shortened, QStringLiteral("UN PERRO CON UN NOMBRE DE MÁS")));
        QCOMPARE(shortened.nameChanges.last().why, QStringLiteral("acortado a 30 letras"));
    }

    void registerCandidates() {
        TempAppFolder app;
        RecordWriter writer;
        // Fills all places but one, so that a single candidate fits and two do not.
        for (int i = 0; i < MAX_DOGS - 1; ++i) {
            DogRecord dog;
            dog.name = QStringLiteral("PERRO %1").arg(i);
            DogTable::writeRecord(writer, dog);
        }
        app.writeFile("Perros.dat", *encodeText(writer.text()));
        DogTable dogs(app.folder());
        QVERIFY(dogs.load().ok());
        const ImportSource s = csvSource("Nombre;Padre;Madre;Sexo;Fecha de nacimiento;Registro;Criador\r\n"
                                         "rex;alba;luna;M;7/3/1983;LOE-12345678;del valle\r\n"
                                         "niebla;;;;;;\r\nPERRO 3;;;M;;;\r\n");
        const ImportPlan plan = buildImportPlan(s, readPedigreeFile(app.folder(), QString(), true), dogs, false);
        QCOMPARE(plan.roomInRegister, 1);
        QCOMPARE(plan.alreadyRegistered, 1);
        // REX and NIEBLA have rows of their own and are not registered yet. PERRO 3 already is,
        // and ALBA and LUNA are only named as parents, so none of these is offered.
        QCOMPARE(plan.registerCandidates.size(), 2);
        const RegisterCandidate& rex = plan.registerCandidates[0];
        QCOMPARE(rex.record.name, QStringLiteral("REX"));
        QVERIFY(rex.record.isMale);
        QCOMPARE(rex.record.birthDate, QStringLiteral("07/03/83"));
        QCOMPARE(rex.record.breeder, QStringLiteral("DEL VALLE"));
        QVERIFY(rex.record.tattoo.isEmpty());  // 12 letters: not cut unless agreed
        QVERIFY(!rex.changes.isEmpty());
        QVERIFY(rex.why.isEmpty());
        // A filled why means the dog cannot be registered as it stands. The register needs to know
        // male or female, and the row for niebla does not say.
        QCOMPARE(plan.registerCandidates[1].why, QStringLiteral("no se sabe si es macho o hembra"));
        // Two would pass the 100 dogs: refused, nothing written.
        ImportChoices choices;
        // The numbers are positions in plan.registerCandidates, so they hold only for the plan
        // they were chosen from.
        choices.register_ = {0, 1};
        ImportPlan two = plan;
        // Takes away the other obstacle, so that the refusal can only come from the lack of room.
        // importTexts makes the new contents without writing them, which is why this can be
        // checked without looking at the files.
        two.registerCandidates[1].why.clear();
        QVERIFY(importTexts(two, choices, {}, {}).refusal.contains(QStringLiteral("sitio para 1")));
    }

    // A spreadsheet's birth date, in the forms spreadsheets and databases
    // save, goes into the register as it stores dates (dd/mm/yy); a text
    // that is no date is told and left out.
    void sheetDatesForTheRegister_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("told");
        QTest::newRow("day/month/year") << "7/3/1983" << "07/03/83" << false;
        QTest::newRow("two-digit year") << "07/03/83" << "07/03/83" << false;
        QTest::newRow("ISO") << "1983-03-07" << "07/03/83" << false;
        QTest::newRow("ISO with a time") << "2015-02-03 00:00:00" << "03/02/15" << false;
        QTest::newRow("ISO with T") << "2015-02-03T00:00" << "03/02/15" << false;
        QTest::newRow("year/month/day") << "2015/02/03" << "03/02/15" << false;
        QTest::newRow("dots, day first") << "02.03.2018" << "02/03/18" << false;
        QTest::newRow("dashes, day first") << "2-3-2018" << "02/03/18" << false;
        // The form is right but February has no 30th. It must not roll over into March: the date
        // is left empty and the user is told.
        QTest::newRow("no such day") << "2015-02-30" << "" << true;
        QTest::newRow("words") << "primavera de 2015" << "" << true;
        // An empty cell is simply an unknown date, so unlike a text that is no date it gives no
        // message.
        QTest::newRow("empty") << "" << "" << false;
    }
    void sheetDatesForTheRegister() {
        QFETCH(QString, cell);
        QFETCH(QString, stored);
        QFETCH(bool, told);
        TempAppFolder app;
        DogTable dogs(app.folder());
        QVERIFY(dogs.load().ok());
        const ImportSource s = csvSource(QStringLiteral("Nombre;Padre;Madre;Sexo;Fecha de nacimiento\r\nREX;ALBA;LUNA;M;%1\r\n")
                                             .arg(cell)
                                             .toUtf8());
        const ImportPlan plan = buildImportPlan(s, readPedigreeFile(app.folder(), QString(), true), dogs, false);
        QCOMPARE(plan.registerCandidates.size(), 1);
        const RegisterCandidate& rex = plan.registerCandidates[0];
        QCOMPARE(rex.record.birthDate, stored);
        // All the changes are joined because others may be listed with them; only the message
        // about the date matters here.
        QCOMPARE(rex.changes.join(u' ').contains(QStringLiteral("no es una fecha")), told);
    }

    // Writing: the copy "antes de importar" first, then both files at once;
    // restoring the copy undoes the import.
    void writeAndUndo() {
        TempAppFolder app;
        const QByteArray pedigreeBefore = *encodeText(pedigreeText(familyFrom("S:A/B")));
        app.writeFile("Pedigree.dat", pedigreeBefore);
        // Perros.dat exists but is empty, so the import has to fill it and the restore has to
        // bring it back to no bytes at all.
        app.writeFile("Perros.dat", QByteArray());
        DogTable dogs(app.folder());
        QVERIFY(dogs.load().ok());
        // S is already there with sire A, and the file says C, which makes the one disagreement.
        // HIJO is new and has S as its sire, so the result is right only if both changes are
        // written together.
        const ImportSource s = csvSource("Nombre;Padre;Madre;Sexo\r\nS;C;B;M\r\nHIJO;S;LUNA;M\r\n");
        const ImportPlan plan = buildImportPlan(s, readPedigreeFile(app.folder(), QString(), true), dogs, false);
        QCOMPARE(plan.disagreements.size(), 1);
        ImportChoices choices;
        // One answer for each disagreement, in the same order as plan.disagreements; here the
        // imported S replaces the present one.
        choices.takeImported = {true};
        choices.register_ = {0, 1};
        // A fixed time makes the name of the copy predictable: 10:30:00 on 5 January 2027 gives
        // the date in front and 103000 at the end.
        const QDateTime when(QDate(2027, 1, 5), QTime(10, 30, 0));
        const ImportResult result = writeImport(app.folder(), plan, choices, dogs, when);
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(result.entriesAdded, 1);
        QCOMPARE(result.entriesReplaced, 1);
        QCOMPARE(result.dogsAdded, 2);
        QCOMPARE(QFileInfo(result.beforeFolder).fileName(), QStringLiteral("2027-01-05-antes-de-importar-103000"));
        // The files are read again from disk, so this checks what was written and not what the
        // plan intended.
        const KinshipPedigree tree = KinshipPedigree::fromFile(app.folder());
        QCOMPARE(tree.name(tree.sire(tree.find("S"))), QStringLiteral("C"));
        QCOMPARE(tree.name(tree.sire(tree.find("HIJO"))), QStringLiteral("S"));
        DogTable after(app.folder());
        QVERIFY(after.load().ok());
        QCOMPARE(after.dogCount(), 2);
        // The working data of the write must be gone once it succeeds, or it could later be taken
        // for an interrupted one.
        QVERIFY(!app.dataFiles().contains(QStringLiteral(".velmora-restauracion")));
        // The copy is listed to be restored as "antes de importar".
        const QList<SnapshotInfo> copies = listSnapshots(app.dataFolder());
        QCOMPARE(copies.size(), 1);
        QVERIFY(copies[0].beforeImport);
        QVERIFY(copies[0].label().contains(QStringLiteral("deshacer la importación")));
        const RestoreResult undone = restoreBackup(app.dataFolder(), copies[0].path, [] { return QDateTime::currentDateTime(); });
        QVERIFY2(undone.ok(), qPrintable(undone.message));
        // Compared byte by byte: undoing has to give back the very file, not merely one with the
        // same meaning.
        QCOMPARE(app.readFile("Pedigree.dat"), pedigreeBefore);
        QCOMPARE(app.readFile("Perros.dat"), QByteArray());
    }

    void anotherProgramsChangeIsNotWrittenOver() {
        TempAppFolder app;
        app.writeFile("Pedigree.dat", *encodeText(pedigreeText(familyFrom("S:A/B"))));
        DogTable dogs(app.folder());
        QVERIFY(dogs.load().ok());
        const ImportPlan plan =
            buildImportPlan(csvSource("Nombre;Padre;Madre\r\nX;Y;Z\r\n"), readPedigreeFile(app.folder(), QString(), true), dogs, false);
        const QByteArray changed = *encodeText(pedigreeText(familyFrom("S:A/C")));
        // The change comes after the plan was made from S:A/B. writeImport has to compare the file
        // with what the plan was built on before it writes; otherwise the dam C entered meanwhile
        // would be lost without a word.
        app.writeFile("Pedigree.dat", changed);
        const ImportResult result = writeImport(app.folder(), plan, {}, dogs, QDateTime::currentDateTime());
        QVERIFY(!result.ok);
        QVERIFY(result.message.contains(QStringLiteral("No se importó nada")));
        QCOMPARE(app.readFile("Pedigree.dat"), changed);
    }

    void damagedPedigreeFileIsRefused() {
        TempAppFolder app;
        // The file ends inside its first entry. Adding to it could bury or lose what is left, so
        // already the plan is refused and the bytes have to stay as they are.
        app.writeFile("Pedigree.dat", "~~\r\nS\r\n 5 \r\nAB");
        DogTable dogs(app.folder());
        QVERIFY(dogs.load().ok());
        const ImportPlan plan =
            buildImportPlan(csvSource("Nombre;Padre;Madre\r\nX;Y;Z\r\n"), readPedigreeFile(app.folder(), QString(), true), dogs, false);
        QVERIFY(!plan.ok());
        QCOMPARE(app.readFile("Pedigree.dat"), QByteArray("~~\r\nS\r\n 5 \r\nAB"));
    }

    // Export, import into an empty kennel: the same merged family tree and the
    // same COI for every planned litter, from GEDCOM and from the spreadsheet.
    void roundTrip_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("GEDCOM") << "gedcom";
        QTest::newRow("CSV") << "csv";
    }
    void roundTrip() {
        QFETCH(QString, format);
        TempAppFolder original;
        // Entries that together reach six generations, one disagreeing with
        // another (the first entry in file order wins), titles under a name.
        const Family family = familyFrom(
            "G1:F1/F2, G2:F1/F3, H1:G1/G2, H2:G1/F4, J1:H1/H2, J2:H1/F5, K1:J1/J2, K2:J1/F6, L1:K1/K2, L2:K2/K1");
        // Only some dogs get an entry of their own. J1, for one, is known just from the cells of
        // others, so the tree has to be pieced together from overlapping entries before it can be
        // exported.
        QString text = pedigreeText(family, {"L1", "L2", "K1", "H2"});
        PedigreeEntry titled = entryOf("J2", family);
        // The titles stand in the same cell, on a line below the name. Whoever reads the cell must
        // take only the first line as the name, or H1 would become two dogs.
        titled.padre[0] = QStringLiteral("H1\r\nCH. ESP");
        text += pedigreeEntryText(titled);
        original.writeFile("Pedigree.dat", *encodeText(text));
        RecordWriter litters;
        for (const auto& [sire, dam] : QList<std::pair<QString, QString>>{{"L1", "L2"}, {"K1", "K2"}, {"J1", "H2"}}) {
            litters.writeMarker();
            litters.writeValue(sire);
            litters.writeValue(dam);
            litters.writeValue("PLAN");
        }
        original.writeFile("Criasplanificadas.dat", *encodeText(litters.text()));
        DogTable dogs(original.folder());
        QVERIFY(dogs.load().ok());
        const PedigreeRead read = readPedigreeFile(original.folder(), QString(), true);
        const KinshipPedigree before = KinshipPedigree::fromRead(read);
        const QList<ImportedDog> exported = familyOf(read, before, dogs);

        ImportSource source;
        if (format == u"gedcom") {
            source = readGedcom(gedcomExport(exported, "Criadero"));
        } else {
            const CsvExport sheet = csvExport(exported, dogs);
            // Every dog in this family has a name, so the spreadsheet loses nobody and can be held
            // to the same standard as GEDCOM.
            QCOMPARE(sheet.unnamedLeftOut, 0);
            source = csvSource(sheet.bytes);
        }
        QVERIFY2(source.ok() && source.problems.isEmpty(), qPrintable(source.refusal));
        TempAppFolder empty;
        DogTable none(empty.folder());
        QVERIFY(none.load().ok());
        const ImportPlan plan = buildImportPlan(source, readPedigreeFile(empty.folder(), QString(), true), none, false);
        QVERIFY(plan.disagreements.isEmpty());
        // The empty choices are enough: new entries are written without being picked, and an empty
        // kennel leaves nothing to disagree about. Dogs for the register would have to be chosen.
        const ImportResult written = writeImport(empty.folder(), plan, {}, none, QDateTime::currentDateTime());
        QVERIFY2(written.ok, qPrintable(written.message));
        const KinshipPedigree after = KinshipPedigree::fromFile(empty.folder());
        QCOMPARE(treeLines(after), treeLines(before));
        // The planned litters are not part of the export, so both trees are asked about the ones
        // in the original folder. The litters name their dogs, so the imported tree must have kept
        // the names exactly.
        LitterFile planned(plannedLitterLayout(), original.folder());
        QVERIFY(planned.load().ok());
        // Several depths are tried because a fault far back would not show in the first four
        // generations, and one close by could be hard to make out in the total alone.
        for (const int g : {4, 8, 12, kAllGenerations}) {
            const PlannedLittersKinship a = analysePlannedLitters(before, planned, g);
            const PlannedLittersKinship b = analysePlannedLitters(after, planned, g);
            QCOMPARE(a.litters.size(), 3);
            for (int i = 0; i < 3; ++i) QCOMPARE(b.litters[i].coi, a.litters[i].coi);
        }
        // Guards against comparing zeros with zeros. L1 and L2 have the same two parents, K1 and
        // K2, which alone gives 2 × (1/2)³ = 0.25, well above 0.1; the ancestors these share only
        // add to it.
        QVERIFY(analysePlannedLitters(after, planned, kAllGenerations).litters[0].coi > 0.1);
        // Titles travel with the dog.
        QVERIFY(QString::fromUtf8(empty.readFile("Pedigree.dat")).contains(QStringLiteral("H1\r\nCH. ESP")));
    }

    // An unknown cell with named ancestors behind it is a nameless individual:
    // GEDCOM carries it (an individual without NAME), a spreadsheet cannot.
    void unnamedAncestors() {
        TempAppFolder app;
        PedigreeEntry e;
        e.key = QStringLiteral("X");
        e.padre.fill(QStringLiteral("-"));
        e.madre.fill(QStringLiteral("-"));
        // Cell 0, the sire, stays a dash while his own sire in cell 1 is known. The dash therefore
        // hides a real dog who links X to ABUELO.
        e.padre[1] = QStringLiteral("ABUELO");
        e.madre[0] = QStringLiteral("MADRE");
        app.writeFile("Pedigree.dat", *encodeText(pedigreeEntryText(e)));
        DogTable dogs(app.folder());
        QVERIFY(dogs.load().ok());
        const PedigreeRead read = readPedigreeFile(app.folder(), QString(), true);
        const KinshipPedigree before = KinshipPedigree::fromRead(read);
        const QList<ImportedDog> exported = familyOf(read, before, dogs);
        // A spreadsheet row refers to dogs by name, so the nameless sire cannot be written. He is
        // counted, so that the user can be told what the sheet lacks.
        QCOMPARE(csvExport(exported, dogs).unnamedLeftOut, 1);
        const ImportSource back = readGedcom(gedcomExport(exported, QString()));
        TempAppFolder empty;
        DogTable none(empty.folder());
        QVERIFY(none.load().ok());
        const ImportPlan plan = buildImportPlan(back, readPedigreeFile(empty.folder(), QString(), true), none, false);
        // The nameless sire comes back as a dash and not as an empty or invented name, and ABUELO
        // keeps his place behind him; had the link been lost, cell 1 would be a dash as well.
        QCOMPARE(entryNamed(plan, "X")->padre[0], QStringLiteral("-"));
        QCOMPARE(entryNamed(plan, "X")->padre[1], QStringLiteral("ABUELO"));
    }
};

// Starts the tests with a QCoreApplication, so they run without a display. The include after it
// brings in the code moc makes for Q_OBJECT, which is needed here because the class is declared in
// a .cpp file and not in a header.
QTEST_GUILESS_MAIN(TestExchange)
#include "test_exchange.moc"
