// Each reader of the data files against the reference reader written from the
// file rules, on every seed of the fuzz corpus and on a few files made here:
// the same records, damage on the same line. The fuzz targets go on from there.
#include <QDir>
#include <QFile>
#include <QTest>

#include "store/codec.h"
#include "tests/support/referencereaders.h"
#include "tests/support/writeactions.h"

using namespace velmora;
using namespace velmora::testing;

// Runs two parsers over one decoded text and fails when outcomeDifference() returns anything but
// an empty string. The texts come from three places: corpus files on disk, the expected bytes that
// the write actions carry, and short damaged texts written inline next to the line where the
// damage must be told. A reader's name picks both sides, the program's through fileReader() and
// the reference through referenceRead(), so the two must know the same names. The tests share no
// state and need no order among themselves.
class TestReferenceReaders : public QObject {
    Q_OBJECT
private slots:
    void corpusReadsAlike_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("file");
        for (const FileReader& reader : fileReaders()) {
            // The corpus folder is looked up by the reader's full name first and then by the part
            // before the first hyphen, so "import-columns" falls back to "import". A name without
            // a hyphen falls back to itself, and a folder that does not exist lists no files.
            QDir corpus(QStringLiteral(VELMORA_CORPUS "/") + reader.name);
            if (!corpus.exists()) corpus.setPath(QStringLiteral(VELMORA_CORPUS "/") + reader.name.section(u'-', 0, 0));
            const QStringList files = corpus.entryList(QDir::Files);
            // Without this check a reader whose folder is missing or empty would add no rows and
            // go untested without a word.
            QVERIFY2(!files.isEmpty(), qPrintable(reader.name));
            for (const QString& file : files)
                QTest::addRow("%s, %s", qPrintable(reader.name), qPrintable(file)) << reader.name << corpus.filePath(file);
        }
    }
    void corpusReadsAlike() {
        QFETCH(QString, reader);
        QFETCH(QString, file);
        QFile in(file);
        // Opened without QIODevice::Text, so CR LF reaches the readers as it is in the file.
        // Translated line ends would change where lines and counted blocks end.
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QString text = decodeText(in.readAll());
        const ReadOutcome program = fileReader(reader).read(text);
        // Both sides get the same decoded string, so a difference found here comes from reading
        // the lines and not from decoding the bytes.
        const QString difference = outcomeDifference(program, referenceRead(reader, text));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // The expected files of every write action: no damage, the same records.
    void expectedFilesReadAlike() {
        for (const WriteAction& action : writeActions()) {
            for (const ExpectedFile& expected : action.expected) {
                const QString text = decodeText(expected.bytes);
                const ReadOutcome reference = referenceRead(action.readerName, text);
                QVERIFY2(reference.ok, qPrintable(action.name));
                // The reference is held against the records listed with the action before the
                // program is held against the reference. Two readers that agree on a wrong result
                // would therefore still fail.
                QCOMPARE(reference.records, expected.records);
                QCOMPARE(outcomeDifference(readWithReader(action, expected.bytes), reference), QString());
            }
        }
    }

    // The reference reader finds damage where the rules put it.
    void referenceDamageLines_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::newRow("dogs: cut after the name") << "dogs" << "~~\r\nREX\r\n" << 3;
        QTest::newRow("dogs: Boolean in Spanish") << "dogs" << "~~\r\nREX\r\nVerdadero\r\n" << 3;
        QTest::newRow("dogs: count not a number")
            << "dogs" << "~~\r\nREX\r\nTrue\r\nT\r\nD\r\nB\r\nO\r\nA\r\nuno\r\n" << 9;
        // A count that reaches past the end is told on the line of the count, here 9, and not
        // where the text runs out.
        QTest::newRow("dogs: count past the end")
            << "dogs" << "~~\r\nREX\r\nTrue\r\nT\r\nD\r\nB\r\nO\r\nA\r\n 99 \r\nAB\r\n" << 9;
        // Lines end in CR LF, in a block's text too: a lone LF there ends no line.
        QTest::newRow("dogs: a lone LF inside a block")
            << "dogs" << "~~\r\nREX\r\nTrue\r\nT\r\nD\r\nB\r\nO\r\nA\r\n 0 \r\n\r\n 1 \r\n\nX\r\n-\r\n" << 13;
        QTest::newRow("pedigree: a lone LF inside a block")
            << "pedigree" << "~~\r\nK\r\n 3 \r\na\nb\r\n 1 \r\nAB\r\n" << 5;
        QTest::newRow("dogs: a count with leading zeros")
            << "dogs" << "~~\r\nREX\r\nTrue\r\nT\r\nD\r\nB\r\nO\r\nA\r\n 00000000000000000001 \r\nA\r\nx\r\n" << 11;
        // A block's text takes its lines even when the file ends in it.
        QTest::newRow("pedigree: the file ends in a text")
            << "pedigree" << "~~\r\nK\r\n 2 \r\nab" << 5;
        QTest::newRow("pedigree: the file ends in an empty text")
            << "pedigree" << "~~\r\nK\r\n 0 \r\n" << 5;
        QTest::newRow("litters: cut short") << "planned-litters" << "x\r\n~~\r\nA\r\n" << 4;
        QTest::newRow("pedigree: text longer than its count") << "pedigree" << "~~\r\nK\r\n 1 \r\nAB\r\n" << 3;
        QTest::newRow("pedigree: no key") << "pedigree" << "~~" << 2;
        QTest::newRow("kennel: cut after the breeder") << "kennel" << "~~\r\nLOS ÁLAMOS\r\nMARÍA\r\n" << 4;
        QTest::newRow("kennel: count past the end") << "kennel" << "~~\r\nA\r\nB\r\n 9 \r\nCALLE\r\n" << 4;
        QTest::newRow("kennel: no logo line")
            << "kennel" << "~~\r\nA\r\nB\r\n 0 \r\n\r\nT\r\nP\r\nE\r\nW\r\n" << 10;
        QTest::newRow("health: cut after the kind") << "health" << "~~\r\nREX\r\nHD\r\n" << 4;
        QTest::newRow("health: the note's count past the end")
            << "health" << "~~\r\nREX\r\nHD\r\n\r\nFCI\r\n\r\n\r\nA\r\n01/01/2020\r\n\r\n\r\n-\r\n 5 \r\nab\r\n" << 13;
        QTest::newRow("health: no record, text after blank lines") << "health" << "\r\n \r\nnotas\r\n" << 3;
        QTest::newRow("health: a lone LF is no line end") << "health" << "\n\nhola" << 1;
        QTest::newRow("seasons: an unknown kind") << "seasons" << "x\r\n~~\r\nVACUNA\r\n" << 3;
        QTest::newRow("seasons: no kind") << "seasons" << "~~" << 2;
        // 2027 has no 29 February, so a well-formed date still fails on the calendar.
        QTest::newRow("seasons: 29 February of a common year")
            << "seasons" << "~~\r\nPROGESTERONA\r\nA\r\n29/02/2027\r\n5\r\n" << 4;
        QTest::newRow("seasons: a level of four digits")
            << "seasons" << "~~\r\nPROGESTERONA\r\nA\r\n28/02/2027\r\n1000\r\n" << 5;
        QTest::newRow("seasons: a result not in the list")
            << "seasons" << "~~\r\nDIAGNOSTICO\r\nA\r\n28/02/2027\r\nOTRO\r\nQUIZA\r\n 0 \r\n\r\n" << 6;
        QTest::newRow("seasons: text and no record") << "seasons" << "\r\n \r\nCELO\r\n" << 3;
        QTest::newRow("puppies: an unknown kind") << "puppies" << "x\r\n~~\r\nCELO\r\n" << 3;
        QTest::newRow("puppies: zero grams") << "puppies" << "~~\r\nPESO\r\nA\r\n1\r\n02/03/2026\r\n08:00\r\n0\r\n" << 7;
        QTest::newRow("puppies: an hour of 24")
            << "puppies" << "~~\r\nPESO\r\nA\r\n1\r\n02/03/2026\r\n24:00\r\n400\r\n" << 6;
        QTest::newRow("puppies: weeks that do not rise") << "puppies" << "~~\r\nCALENDARIO\r\n2 2\r\n\r\n8\r\n" << 3;
        QTest::newRow("puppies: an amount of one decimal")
            << "puppies"
            << "~~\r\nPROPIETARIO\r\nA\r\n1\r\nAna\r\n\r\n\r\n 0 \r\n\r\n\r\n10.5\r\n" << 11;
        QTest::newRow("import-columns: another word") << "import-columns" << "x\r\n~~\r\nCOLUMNA\r\n" << 3;
        QTest::newRow("import-columns: a count of four digits")
            << "import-columns" << "~~\r\nCOLUMNAS\r\nTrue\r\n1000\r\n" << 4;
        QTest::newRow("import-columns: fewer names than columns")
            << "import-columns" << "~~\r\nCOLUMNAS\r\nTrue\r\n3\r\n 3 \r\na\r\nb\r\n" << 7;
        QTest::newRow("import-columns: a column past the count")
            << "import-columns" << "~~\r\nCOLUMNAS\r\nFalse\r\n2\r\n 0 \r\n\r\n\r\n3\r\n" << 8;
        QTest::newRow("rules: cut after the word") << "rules" << "~~\r\nClub\r\nCOI\r\n" << 4;
        QTest::newRow("rules: a Boolean in Spanish") << "rules" << "~~\r\nClub\r\nCOI\r\nVerdadero\r\n5\r\n8\r\n 0 \r\n\r\n" << 4;
        QTest::newRow("rules: the note's count past the end")
            << "rules" << "~~\r\nClub\r\nREGLAMENTO\r\nTrue\r\n\r\n\r\n 40 \r\nnotas\r\n" << 7;
        QTest::newRow("rules: text and no record") << "rules" << "\r\nEdad minima: 18 meses\r\n" << 2;
    }
    void referenceDamageLines() {
        QFETCH(QString, reader);
        QFETCH(QString, text);
        QFETCH(int, line);
        const ReadOutcome reference = referenceRead(reader, text);
        // A failed QVERIFY leaves the function, so the damage line is compared only for an outcome
        // that did fail. The program's reader is then held to the same outcome.
        QVERIFY(!reference.ok);
        QCOMPARE(reference.damageLine, line);
        QCOMPARE(outcomeDifference(fileReader(reader).read(text), reference), QString());
    }
};

// These tests open no window, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestReferenceReaders)
#include "test_referencereaders.moc"
