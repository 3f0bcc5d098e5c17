// "Pedigree.dat": the strict read and its image, saving by replace or append,
// damaged files that must never lose entries, the scan that assembles a
// litter's pedigree from its parents' entries, and files of any size.
#include <QDir>
#include <QTest>

#include "store/codec.h"
#include "store/pedigreefile.h"
#include "store/uppercase.h"
#include "store/recordfile.h"
#include "tests/support/faults.h"
#include "tests/support/outsideedit.h"
#include "tests/support/pedigreefixture.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using velmora::testing::changeBehind;
using velmora::testing::entryBytes;
using velmora::testing::kNoOutsideChange;
using velmora::testing::kOutsideChanges;
using velmora::testing::Outside;
using velmora::testing::outsideName;
using velmora::testing::named;
using velmora::testing::ScriptedFaults;
using velmora::testing::TempAppFolder;
using Op = FaultInjector::Op;

namespace {

// The count lines of a file read entry by entry from hand: lines 3, 5, ... of
// each 62-line entry whose cells are all one line long.
QStringList countLines(const QByteArray& bytes) {
    // The text after the final CR LF counts as one more, empty line, so two entries give 125 lines
    // and not 124.
    const QStringList lines = decodeText(bytes).split(QStringLiteral("\r\n"));
    QStringList counts;
    // Needing 61 more lines after i drops that empty last line and any incomplete entry. Within an
    // entry, line i is the marker, i + 1 the key and i + 2 the first count.
    for (int i = 0; i + 61 < lines.size(); i += 62)
        for (int b = 0; b < 30; ++b) counts << lines[i + 2 + 2 * b];
    return counts;
}

// Leaves all 30 cells empty, for tests that set a few cells themselves or look at what saving does
// with empty ones.
PedigreeEntry emptyEntry(const QString& key) {
    PedigreeEntry e;
    e.key = key;
    return e;
}

// The copy of a file holding REX and LAIKA, read as the pedigree window reads
// it for a dog or for a litter, wanting the entry that a save then stores:
// REX replaced, or TOBI appended.
PedigreeRead copyFor(const TempAppFolder& app, const QString& opener, const QString& operation) {
    // TOBI has no entry in the file, so a copy read for it makes the later save an append; REX has
    // one, which makes it a replace.
    const QString key = operation == "replace" ? QStringLiteral("REX") : QStringLiteral("TOBI");
    if (opener == "dog") return readPedigreeFile(app.folder(), key, false);
    // No entry exists under PADRE or MADRE, so nothing is assembled from parents. What the tests
    // need is the copy that the litter's window would save through.
    return readLitterPedigree(app.folder(), key, "PADRE", "MADRE").read;
}
// The copy is passed by reference because a successful save brings it up to date, and the tests
// compare it with the file afterwards.
IoResult save(PedigreeRead& copy, const QString& operation) {
    PedigreeEntry entry = named(operation == "replace" ? "REX" : "TOBI", "new");
    return savePedigreeEntry(copy, entry);
}

// Crosses two openers, two operations and the given kinds, four rows for each kind, so that both
// ways of reading and both ways of saving meet each outside change.
void addSaveRows(const QList<Outside>& kinds) {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("outside");
    for (const char* opener : {"dog", "litter"})
        for (const char* operation : {"replace", "append"})
            for (Outside what : kinds)
                QTest::addRow("%s, %s, %s", opener, operation, outsideName(what)) << opener << operation << int(what);
}

}  // namespace

// Tests build files from entryBytes(named(key, tag)): 62 lines holding the marker "~~", the key
// and 30 blocks of count and text, padre and madre in turn. The cells hold the tag followed by P0
// to P14 and M0 to M14. Counts are written with blanks as " 3 ", or bare as "3" when the second
// argument is false. A PedigreeRead is the copy a window keeps: read once, then handed to
// savePedigreeEntry, which checks it against the file and updates it.
class TestPedigreeFile : public QObject {
    Q_OBJECT
private slots:
    // ----- the strict read -----

    void missingFolderAndFileAreCreatedEmpty() {
        TempAppFolder app;
        const PedigreeRead read = readPedigreeFile(app.folder(), "REX", false);
        QVERIFY(read.result.ok());
        QVERIFY(read.image.isEmpty());
        QVERIFY(read.entryNames.isEmpty());
        // A key without an entry is no error: the result is ok and wanted stays unset, which is
        // what lets the next save append.
        QVERIFY(!read.wanted);
        QVERIFY(app.exists("Pedigree.dat"));
        QCOMPARE(app.readFile("Pedigree.dat"), QByteArray());
    }

    void emptyFileFirstSaveAppends() {
        TempAppFolder app;
        app.writeFile("Pedigree.dat", "");
        PedigreeRead read = readPedigreeFile(app.folder(), "REX", false);
        // An empty file must give no items at all. One empty item would stand for a line, and the
        // first append would then not start at the top of the file.
        QVERIFY(read.image.isEmpty());
        PedigreeEntry rex = named("REX", "");
        QVERIFY(savePedigreeEntry(read, rex).ok());
        // The expected bytes come from a fresh entry, since savePedigreeEntry may change the cells
        // of the one it is given.
        QCOMPARE(app.readFile("Pedigree.dat"), entryBytes(named("REX", "")));
    }

    void imageHoldsMarkerKeyCountsAndTexts() {
        const QString text =
            decodeText(entryBytes(named("REX", "r")) + entryBytes(named("LAIKA", "l"), false));
        const PedigreeRead read = parsePedigreeText(text, "LAIKA", false);
        QVERIFY(read.result.ok());
        QCOMPARE(read.entryNames, (QStringList{"REX", "LAIKA"}));
        // Every entry takes 62 image items, with the key right after the marker, so the second key
        // stands at 62 + 1.
        QCOMPARE(read.keyPositions, (QList<qsizetype>{1, 63}));
        QCOMPARE(read.image.size(), 124);
        QCOMPARE(read.image[0], "~~");
        QCOMPARE(read.image[1], "REX");
        // Cell k of the entry at c: padre count c+4k+1, text c+4k+2, madre count c+4k+3, text c+4k+4.
        for (int k = 0; k < kCellsPerSide; ++k) {
            // The image holds counts bare although REX was written with blanks: "rP0" gives "3"
            // and "rP10" gives "4". For k = 14 the last index is 1 + 56 + 4 = 61, the final item
            // of the entry.
            QCOMPARE(read.image[1 + 4 * k + 1], QString::number(QStringLiteral("rP%1").arg(k).size()));
            QCOMPARE(read.image[1 + 4 * k + 2], QStringLiteral("rP%1").arg(k));
            QCOMPARE(read.image[1 + 4 * k + 3], QString::number(QStringLiteral("rM%1").arg(k).size()));
            QCOMPARE(read.image[1 + 4 * k + 4], QStringLiteral("rM%1").arg(k));
        }
        QVERIFY(read.wanted);
        QCOMPARE(*read.wanted, named("LAIKA", "l"));
    }

    void emptyCellIsStoredAsDash() {
        TempAppFolder app;
        PedigreeRead read = readPedigreeFile(app.folder(), "REX", false);
        PedigreeEntry rex = emptyEntry("REX");
        // madre[14] is the last of the 30 blocks, so the one filled cell also shows that the 29
        // before it are written and in order.
        rex.madre[14] = "X";
        QVERIFY(savePedigreeEntry(read, rex).ok());
        // The caller's cells are changed too.
        QCOMPARE(rex.padre[0], "-");
        QCOMPARE(rex.madre[13], "-");
        QCOMPARE(rex.madre[14], "X");
        QByteArray expected = "~~\r\nREX\r\n";
        for (int b = 0; b < 29; ++b) expected += " 1 \r\n-\r\n";
        expected += " 1 \r\nX\r\n";
        QCOMPARE(app.readFile("Pedigree.dat"), expected);
        const PedigreeRead again = readPedigreeFile(app.folder(), "REX", false);
        QVERIFY(again.wanted);
        // The dash is ordinary text once stored: reading does not turn it back into an empty cell.
        QCOMPARE(again.wanted->padre[7], "-");
    }

    void twoLineCellCountsFour() {
        TempAppFolder app;
        PedigreeRead read = readPedigreeFile(app.folder(), "REX", false);
        PedigreeEntry rex = named("REX", "");
        // Its count is 4 because CR and LF count as characters along with A and B. The reader goes
        // by that count and not by line ends.
        rex.padre[0] = "A\r\nB";
        QVERIFY(savePedigreeEntry(read, rex).ok());
        PedigreeEntry laika = named("LAIKA", "");
        // The second entry goes through the same copy, so the append has to work after a cell that
        // spans two lines.
        QVERIFY(savePedigreeEntry(read, laika).ok());
        const QByteArray bytes = app.readFile("Pedigree.dat");
        QVERIFY(bytes.startsWith("~~\r\nREX\r\n 4 \r\nA\r\nB\r\n 2 \r\nM0\r\n"));
        const PedigreeRead back = readPedigreeFile(app.folder(), "LAIKA", false);
        QVERIFY(back.result.ok());
        QCOMPARE(back.entryNames, (QStringList{"REX", "LAIKA"}));
        // Both lines of the cell form one image item. The entry keeps its 62 items although it
        // takes 63 lines in the file.
        QCOMPARE(back.image[3], "A\r\nB");
        QCOMPARE(*back.wanted, named("LAIKA", ""));
        QCOMPARE(readPedigreeFile(app.folder(), "REX", false).wanted->padre[0], "A\r\nB");
    }

    void countsBareAfterReplaceBlankedAfterAppend() {
        TempAppFolder app;
        app.writeFile("Pedigree.dat", entryBytes(named("REX", "")) + entryBytes(named("LAIKA", "")));
        PedigreeRead read = readPedigreeFile(app.folder(), "REX", false);
        PedigreeEntry rex = named("REX", "new");
        QVERIFY(savePedigreeEntry(read, rex).ok());
        QByteArray bytes = app.readFile("Pedigree.dat");
        // A replace writes the whole file anew from the image, where counts are bare, so LAIKA's
        // counts lose their blanks although only REX was saved.
        QCOMPARE(bytes, entryBytes(named("REX", "new"), false) + entryBytes(named("LAIKA", ""), false));
        for (const QString& count : countLines(bytes)) QVERIFY2(!count.contains(u' '), qPrintable(count));

        read = readPedigreeFile(app.folder(), "TOBI", false);
        PedigreeEntry tobi = named("TOBI", "");
        QVERIFY(savePedigreeEntry(read, tobi).ok());
        bytes = app.readFile("Pedigree.dat");
        const QStringList counts = countLines(bytes);
        QCOMPARE(counts.size(), 90);
        // An append leaves the bytes before it alone: the 60 counts of the first two entries stay
        // bare and the 30 of the new one get blanks.
        for (int i = 0; i < 60; ++i) QVERIFY(!counts[i].startsWith(u' '));
        for (int i = 60; i < 90; ++i) QCOMPARE(counts[i], QStringLiteral(" %1 ").arg(counts[i].trimmed()));
        // Both forms read alike.
        const PedigreeRead back = readPedigreeFile(app.folder(), "TOBI", false);
        QCOMPARE(back.entryNames, (QStringList{"REX", "LAIKA", "TOBI"}));
        QCOMPARE(*back.wanted, named("TOBI", ""));
        QCOMPARE(*readPedigreeFile(app.folder(), "REX", false).wanted, named("REX", "new"));
    }

    // Keys are compared character by character, without folding case or trimming, so each of these
    // spellings is a different key.
    void keysAreExact_data() {
        QTest::addColumn<QString>("sought");
        QTest::newRow("mixed case") << "Rex";
        QTest::newRow("lower case") << "rex";
        QTest::newRow("blank after") << "REX ";
        QTest::newRow("blank before") << " REX";
    }
    void keysAreExact() {
        QFETCH(QString, sought);
        TempAppFolder app;
        const QByteArray stored = entryBytes(named("REX", ""));
        app.writeFile("Pedigree.dat", stored);
        PedigreeRead read = readPedigreeFile(app.folder(), sought, false);
        QVERIFY(!read.wanted);
        QVERIFY(readPedigreeFile(app.folder(), "REX", false).wanted);
        // Saving under the other spelling adds an entry of its own.
        PedigreeEntry other = named(sought, "o");
        QVERIFY(savePedigreeEntry(read, other).ok());
        // The stored entry keeps its blanked counts, which shows that the save appended and did
        // not rewrite the file.
        QCOMPARE(app.readFile("Pedigree.dat"), stored + entryBytes(named(sought, "o")));
    }

    void twoEntriesUnderOneKey() {
        TempAppFolder app;
        app.writeFile("Pedigree.dat", entryBytes(named("REX", "first")) + entryBytes(named("LAIKA", "")) +
                                          entryBytes(named("REX", "second")));
        PedigreeRead read = readPedigreeFile(app.folder(), "REX", false);
        QCOMPARE(read.wanted->padre[0], "secondP0");  // the later one wins
        PedigreeEntry rex = named("REX", "new");
        QVERIFY(savePedigreeEntry(read, rex).ok());
        // A replace writes the new cells into both REX entries, each in its own place, so they can
        // no longer disagree. LAIKA between them keeps its cells and its position.
        QCOMPARE(app.readFile("Pedigree.dat"), entryBytes(named("REX", "new"), false) +
                                                   entryBytes(named("LAIKA", ""), false) +
                                                   entryBytes(named("REX", "new"), false));
    }

    void deletedDogsEntryIsCarriedThrough() {
        TempAppFolder app;
        app.writeFile("Pedigree.dat", entryBytes(named("REX", "")) + entryBytes(named("BORRADO", "old")) +
                                          entryBytes(named("LAIKA", "")));
        // BORRADO is never asked for by any read here; it survives because each save works from
        // the complete image and not just from the wanted entry.
        PedigreeRead read = readPedigreeFile(app.folder(), "LAIKA", false);
        PedigreeEntry laika = named("LAIKA", "new");
        QVERIFY(savePedigreeEntry(read, laika).ok());
        read = readPedigreeFile(app.folder(), "TOBI", false);
        PedigreeEntry tobi = named("TOBI", "");
        QVERIFY(savePedigreeEntry(read, tobi).ok());
        read = readPedigreeFile(app.folder(), "REX", false);
        PedigreeEntry rex = named("REX", "new");
        QVERIFY(savePedigreeEntry(read, rex).ok());
        // The last save is a replace and rewrites everything, so even TOBI, appended with blanked
        // counts just before, ends up with bare ones.
        QCOMPARE(app.readFile("Pedigree.dat"),
                 entryBytes(named("REX", "new"), false) + entryBytes(named("BORRADO", "old"), false) +
                     entryBytes(named("LAIKA", "new"), false) + entryBytes(named("TOBI", ""), false));
    }

    void linesOutsideEntriesAreKeptByAReplace() {
        TempAppFolder app;
        const QByteArray rex = entryBytes(named("REX", ""));
        // Between the entries stand an empty line and a line that merely contains "~~". With the
        // marker checked, a line starts an entry only if it is exactly "~~".
        app.writeFile("Pedigree.dat", "linea suelta\r\n" + rex + "\r\notra ~~ linea\r\n" +
                                          entryBytes(named("LAIKA", "")) + "\r\n");
        PedigreeRead read = readPedigreeFile(app.folder(), "LAIKA", true);
        QVERIFY(read.result.ok());
        QCOMPARE(read.entryNames, (QStringList{"REX", "LAIKA"}));
        // A line outside the entries is an image item of its own, which is how a replace can write
        // it back where it stood.
        QCOMPARE(read.image[0], "linea suelta");
        PedigreeEntry laika = named("LAIKA", "new");
        QVERIFY(savePedigreeEntry(read, laika).ok());
        QCOMPARE(app.readFile("Pedigree.dat"), "linea suelta\r\n" + entryBytes(named("REX", ""), false) +
                                                   "\r\notra ~~ linea\r\n" +
                                                   entryBytes(named("LAIKA", "new"), false) + "\r\n");
    }

    void uncheckedMarkerLineIsTakenWhateverItHolds() {
        TempAppFolder app;
        QByteArray bytes = entryBytes(named("REX", "")) + entryBytes(named("LAIKA", ""));
        // The substitute has the same two characters' length, so the lines and counts after it
        // stay in step and only the marker differs.
        bytes.replace(bytes.indexOf("~~\r\nLAIKA"), 2, "##");
        app.writeFile("Pedigree.dat", bytes);
        // With false, the line where a marker is due is passed over without looking at its
        // content, and LAIKA is still read as an entry.
        PedigreeRead read = readPedigreeFile(app.folder(), "LAIKA", false);
        QVERIFY(read.result.ok());
        QCOMPARE(read.entryNames, (QStringList{"REX", "LAIKA"}));
        QCOMPARE(*read.wanted, named("LAIKA", ""));
        // Saving really stores the cells: the entry is found by where it was read.
        PedigreeEntry laika = named("LAIKA", "new");
        QVERIFY(savePedigreeEntry(read, laika).ok());
        QCOMPARE(*readPedigreeFile(app.folder(), "LAIKA", false).wanted, named("LAIKA", "new"));
        // Checked, the same line stands outside any entry and the entry is not found.
        QByteArray changed = app.readFile("Pedigree.dat");
        // The replace wrote "##" back as it was. Had it restored the marker, the checked read
        // would find LAIKA here.
        const PedigreeRead checked = parsePedigreeText(decodeText(changed), "LAIKA", true);
        QVERIFY(!checked.wanted);
    }

    void strayLineBeforeTheFirstEntry() {
        const QString text = decodeText("suelta\r\n" + entryBytes(named("REX", "")));
        const PedigreeRead checked = parsePedigreeText(text, "REX", true);
        QVERIFY(checked.result.ok());
        QCOMPARE(checked.entryNames, QStringList{"REX"});
        // One stray line and 62 items of the entry make 63, and the stray line moves the key from
        // position 1 to 2.
        QCOMPARE(checked.image.size(), 63);
        QCOMPARE(checked.keyPositions, QList<qsizetype>{2});
        // Unchecked, the stray line is taken as a marker and the entry falls out of step:
        // a damaged read, never a wrong one.
        const PedigreeRead unchecked = parsePedigreeText(text, "REX", false);
        // Here "suelta" passes for the marker, "~~" for the key and "REX" for the first count,
        // which is not a number, so reading stops there.
        QVERIFY(unchecked.damaged());
        QVERIFY(unchecked.entryNames.isEmpty());
        QVERIFY(!unchecked.wanted);
    }

    // A cell "~~" followed by a count that equals a key is not an entry.
    void onlyRealKeysAreReplaced() {
        TempAppFolder app;
        PedigreeEntry a = named("A", "");
        a.padre[3] = "~~";
        // Written bare, the lines "~~" and "7" stand next to each other inside A, just like a
        // marker followed by the key sought.
        a.madre[3] = "1234567";  // its count line reads "7"
        app.writeFile("Pedigree.dat", entryBytes(a, false) + entryBytes(named("7", "")));
        PedigreeRead read = readPedigreeFile(app.folder(), "7", false);
        QCOMPARE(read.entryNames, (QStringList{"A", "7"}));
        PedigreeEntry seven = named("7", "new");
        QVERIFY(savePedigreeEntry(read, seven).ok());
        // A replace that searched the image for "~~" and the key would overwrite part of A. Going
        // by the key positions recorded while reading leaves A as it was.
        QCOMPARE(app.readFile("Pedigree.dat"), entryBytes(a, false) + entryBytes(named("7", "new"), false));
    }

    void cellHoldingMarkerAndKeyLinesIsText() {
        PedigreeEntry tricky = named("A", "");
        // The count of this cell is 12: 2 + 2 + 3 + 2 + 3 characters with the line breaks
        // included. The reader takes all 12 as one text and never sees the "~~" as the start of an
        // entry.
        tricky.padre[0] = "~~\r\nREX\r\n 3 ";
        const QString text = decodeText(entryBytes(tricky) + entryBytes(named("REX", "")));
        for (bool checked : {false, true}) {
            const PedigreeRead read = parsePedigreeText(text, "REX", checked);
            QVERIFY(read.result.ok());
            QCOMPARE(read.entryNames, (QStringList{"A", "REX"}));
            QCOMPARE(*read.wanted, named("REX", ""));
        }
    }

    void lastLineWithoutLineBreak_data() {
        QTest::addColumn<QByteArray>("ending");
        QTest::newRow("no line break") << QByteArray("");
        QTest::newRow("only CR") << QByteArray("\r");
    }
    void lastLineWithoutLineBreak() {
        QFETCH(QByteArray, ending);
        TempAppFolder app;
        QByteArray bytes = entryBytes(named("REX", ""));
        // Takes off the final CR LF before the row's ending goes on, so the last cell's text is
        // whole and only its line break is missing or half there.
        bytes.chop(2);
        bytes += ending;
        app.writeFile("Pedigree.dat", bytes);
        PedigreeRead read = readPedigreeFile(app.folder(), "LAIKA", false);
        QVERIFY(read.result.ok());
        QCOMPARE(read.entryNames, QStringList{"REX"});
        PedigreeEntry laika = named("LAIKA", "");
        // The append first has to complete the line break. Without that, "~~" would join the text
        // "M14", or follow a lone CR, and the new entry would not start on its own line.
        QVERIFY(savePedigreeEntry(read, laika).ok());
        // The new marker starts a line of its own; the last cell before it is whole.
        const PedigreeRead back = readPedigreeFile(app.folder(), "LAIKA", false);
        QVERIFY(back.result.ok());
        QCOMPARE(back.entryNames, (QStringList{"REX", "LAIKA"}));
        QCOMPARE(readPedigreeFile(app.folder(), "REX", false).wanted->madre[14], "M14");
        // The lone CR is completed to one CR LF and not followed by a second, so both rows end
        // with the same bytes.
        QCOMPARE(app.readFile("Pedigree.dat"), entryBytes(named("REX", "")) + entryBytes(named("LAIKA", "")));
    }

    void strayLastLineWithoutLineBreak() {
        TempAppFolder app;
        const QByteArray rex = entryBytes(named("REX", ""));
        app.writeFile("Pedigree.dat", rex + "~~\r");
        PedigreeRead read = readPedigreeFile(app.folder(), "LAIKA", true);
        QVERIFY(read.result.ok());
        // After a cell, its count tells that a last CR is not part of the text. A stray line has
        // no count, so the CR stays in it, and "~~\r" is not a marker.
        QCOMPARE(read.image.last(), "~~\r");
        PedigreeEntry laika = named("LAIKA", "");
        QVERIFY(savePedigreeEntry(read, laika).ok());
        // A full CR LF follows the kept CR, so the stray line reads back as "~~\r" and LAIKA
        // starts on a line of its own.
        QCOMPARE(app.readFile("Pedigree.dat"), rex + "~~\r\r\n" + entryBytes(named("LAIKA", "")));
        QCOMPARE(readPedigreeFile(app.folder(), "LAIKA", true).entryNames, (QStringList{"REX", "LAIKA"}));
    }

    // ----- damage never loses entries -----

    void damagedFile_data() {
        QTest::addColumn<QByteArray>("tail");
        // The damaged line counted from 1 within the tail, or 0 where the row does not fix the
        // place.
        QTest::addColumn<int>("line");
        const QByteArray good = entryBytes(named("TOBI", ""));
        QByteArray notANumber = good;
        // Searching for the count together with the text after it hits exactly the count of P11,
        // since many cells share the count 3.
        notANumber.replace(notANumber.indexOf(" 3 \r\nP11"), 3, " x ");
        // Two lines for marker and key, then the 22 blocks before P11 at two lines each, then its
        // count: 2 + 44 + 1 = 47.
        QTest::newRow("count not a number") << notANumber << 2 + 2 * 22 + 1;
        QByteArray negative = good;
        negative.replace(negative.indexOf(" 2 \r\nP0"), 3, "-2 ");
        QTest::newRow("negative count") << negative << 3;
        QByteArray empty = good;
        empty.replace(empty.indexOf(" 2 \r\nM0"), 3, "");
        QTest::newRow("empty count line") << empty << 5;
        QByteArray pastEnd = good;
        pastEnd.replace(pastEnd.indexOf(" 3 \r\nM14"), 3, " 999999 ");
        // M14 is the last block, so 29 blocks stand before its count: 2 + 58 + 1 = 61.
        QTest::newRow("count past the end") << pastEnd << 61;
        QByteArray tooSmall = good;
        // One character takes the "P" and leaves "1" where the line break is due. The count is a
        // valid number, so only the check of what follows the text finds the damage.
        tooSmall.replace(tooSmall.indexOf(" 2 \r\nP1"), 3, " 1 ");
        QTest::newRow("count short of its text") << tooSmall << 7;
        QByteArray tooLarge = good;
        // Four characters take "P1" and its CR LF, so the next count line stands where a line
        // break should be.
        tooLarge.replace(tooLarge.indexOf(" 2 \r\nP1"), 3, " 4 ");
        QTest::newRow("count taking in the line break") << tooLarge << 7;
        // The entry that follows is drawn in: its "~~" is read as the key and "ULTIMO" as the
        // first count, which is no number.
        QTest::newRow("cut after the marker") << QByteArray("~~\r\n") << 0;
        QTest::newRow("cut after the key") << QByteArray("~~\r\nTOBI\r\n") << 0;
        // The cut falls after the count 2 of P7, so the next entry's "~~" is taken for that cell.
        // "ULTIMO" is then read as a count and fails.
        QTest::newRow("cut inside the blocks") << good.left(good.indexOf("P7")) << 0;
    }
    void damagedFile() {
        QFETCH(QByteArray, tail);
        QFETCH(int, line);
        TempAppFolder app;
        const QByteArray before = entryBytes(named("REX", "")) + entryBytes(named("LAIKA", ""));
        // A whole entry follows the damage on purpose. It must not be listed, since after a bad
        // count the reader cannot tell where the next entry starts.
        const QByteArray bytes = before + tail + entryBytes(named("ULTIMO", ""));
        app.writeFile("Pedigree.dat", bytes);
        for (bool checked : {false, true}) {
            PedigreeRead read = readPedigreeFile(app.folder(), "LAIKA", checked);
            QVERIFY(read.damaged());
            QCOMPARE(read.entryNames, (QStringList{"REX", "LAIKA"}));
            QCOMPARE(read.image.size(), 124);  // nothing of the cut entry is kept
            QCOMPARE(*read.wanted, named("LAIKA", ""));
            if (line > 0) QCOMPARE(read.result.line, 124 + line);
            QVERIFY(!read.saveAllowed());
            QVERIFY(userMessage(read.problem()).contains(QStringLiteral("\"Pedigree.dat\" está dañado")));
            // Neither a replace nor an append touches the file.
            PedigreeEntry laika = named("LAIKA", "new");
            QCOMPARE(savePedigreeEntry(read, laika).code, IoResult::Damaged);
            PedigreeEntry other = named("OTRO", "");
            QCOMPARE(savePedigreeEntry(read, other).code, IoResult::Damaged);
            // The replace and append functions refuse by themselves too, so calling them directly
            // does not get past the check made by savePedigreeEntry.
            QCOMPARE(replacePedigreeEntry(read, laika).code, IoResult::Damaged);
            QCOMPARE(appendPedigreeEntry(read, other).code, IoResult::Damaged);
            QCOMPARE(app.readFile("Pedigree.dat"), bytes);
        }
    }

    void wantedEntryAfterTheDamageIsNotShownHalfRead() {
        const QByteArray good = entryBytes(named("REX", ""));
        // The second REX would win as the later entry, but it ends right after the count of P9 and
        // is dropped as incomplete.
        const QString text = decodeText(good + good.left(good.indexOf("P9")));
        const PedigreeRead read = parsePedigreeText(text, "REX", false);
        QVERIFY(read.damaged());
        QCOMPARE(*read.wanted, named("REX", ""));  // the whole one, not the cut one
        QCOMPARE(read.entryNames, QStringList{"REX"});
    }

    // The file cut at every byte of its last entry: the entries before it are
    // always read, and a save is refused whenever the read stopped at damage.
    void cutAtEveryByteOfTheLastEntry() {
        TempAppFolder app;
        PedigreeEntry last = named("ULTIMO", "");
        // A cell of two lines and an empty one make the cuts also fall inside a text's own line
        // break and around a block without text.
        last.padre[2] = "LINEA 1\r\nLINEA 2";
        last.madre[5] = "";
        const QByteArray before = entryBytes(named("REX", "")) + entryBytes(named("LAIKA", ""), false);
        const QByteArray full = entryBytes(last);
        const PedigreeImage beforeImage = parsePedigreeText(decodeText(before), "", false).image;
        QCOMPARE(beforeImage.size(), 124);
        for (int cut = 1; cut < full.size(); ++cut) {
            const QByteArray bytes = before + full.left(cut);
            const QString text = decodeText(bytes);
            // The last two bytes are the final CR LF. Losing both, or just the LF, leaves each
            // cell complete, so such a file still reads as whole.
            const bool onlyLineBreakLost = cut >= full.size() - 2;
            for (bool checked : {false, true}) {
                const QByteArray row = QByteArray::number(cut) + (checked ? " checked" : " unchecked");
                PedigreeRead read = parsePedigreeText(text, "LAIKA", checked);
                QCOMPARE(read.image.mid(0, 124), beforeImage);
                QCOMPARE(*read.wanted, named("LAIKA", ""));
                if (onlyLineBreakLost) {
                    QVERIFY2(read.result.ok(), row);
                    QCOMPARE(read.entryNames, (QStringList{"REX", "LAIKA", "ULTIMO"}));
                    continue;
                }
                QCOMPARE(read.entryNames, (QStringList{"REX", "LAIKA"}));
                // Checked, a first line "~" or "~~\r" is no marker: a stray line, nothing lost.
                const bool strayLine = checked && (cut == 1 || cut == 3);
                // Exactly one of the two must hold: the read met damage, or the rest was kept as a
                // stray line.
                QVERIFY2(read.damaged() != strayLine, row);
                if (strayLine) {
                    // The stray line is kept as one item after the 124 of the whole entries.
                    QCOMPARE(read.image.size(), 125);
                    continue;
                }
                QCOMPARE(read.image.size(), 124);
                QVERIFY2(!read.saveAllowed(), row);
            }
            // And through the file: the save is refused, the bytes stay.
            if (!onlyLineBreakLost) {
                app.writeFile("Pedigree.dat", bytes);
                PedigreeRead read = readPedigreeFile(app.folder(), "LAIKA", false);
                PedigreeEntry laika = named("LAIKA", "new");
                QCOMPARE(savePedigreeEntry(read, laika).code, IoResult::Damaged);
                PedigreeEntry other = named("OTRO", "");
                QCOMPARE(savePedigreeEntry(read, other).code, IoResult::Damaged);
                QCOMPARE(app.readFile("Pedigree.dat"), bytes);
            }
        }
    }

    void unreadableFileRefusesSaving() {
        TempAppFolder app;
        const QByteArray bytes = entryBytes(named("REX", ""));
        app.writeFile("Pedigree.dat", bytes);
        ScriptedFaults faults;
        faults.failing = {Op::OpenRead};
        // Declared outside the block, so the copy outlives the fault. The save further down meets
        // a working disk, and its refusal comes from the failed read that the copy remembers.
        PedigreeRead read;
        {
            ScopedFaultInjector scope(&faults);
            read = readPedigreeFile(app.folder(), "REX", false);
        }
        QCOMPARE(read.result.code, IoResult::ReadFailed);
        QVERIFY(!userMessage(read.problem()).isEmpty());
        PedigreeEntry rex = named("REX", "new");
        // The copy of a failed read is no picture of the file. Saving through it could write a
        // file without the entries that were never read.
        QCOMPARE(savePedigreeEntry(read, rex).code, IoResult::ReadFailed);
        QCOMPARE(app.readFile("Pedigree.dat"), bytes);
    }

    // ----- failed writes -----

    void failedReplaceKeepsFileAndCopy_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<qint64>("limit");
        QTest::newRow("open") << int(Op::OpenWrite) << qint64(-1);
        // No operation is set to fail in this row: the limit of 100 bytes alone stops the write,
        // well inside the first entry.
        QTest::newRow("short write") << -1 << qint64(100);
        QTest::newRow("commit") << int(Op::Commit) << qint64(-1);
    }
    void failedReplaceKeepsFileAndCopy() {
        QFETCH(int, op);
        QFETCH(qint64, limit);
        TempAppFolder app;
        const QByteArray bytes = entryBytes(named("REX", "")) + entryBytes(named("LAIKA", ""));
        app.writeFile("Pedigree.dat", bytes);
        PedigreeRead read = readPedigreeFile(app.folder(), "REX", false);
        // Taken before the save to show that a failed one leaves the new cells out of the copy;
        // otherwise the copy would no longer match the file.
        const PedigreeImage image = read.image;
        ScriptedFaults faults;
        if (op >= 0) faults.failing = {Op(op)};
        faults.writeLimit = limit;
        {
            ScopedFaultInjector scope(&faults);
            PedigreeEntry rex = named("REX", "new");
            QCOMPARE(savePedigreeEntry(read, rex).code, IoResult::WriteFailed);
        }
        QCOMPARE(app.readFile("Pedigree.dat"), bytes);
        QCOMPARE(read.image, image);
        QCOMPARE(app.dataFiles(), QStringList{"Pedigree.dat"});
        // Once the disk works again the same copy saves.
        PedigreeEntry rex = named("REX", "again");
        QVERIFY(savePedigreeEntry(read, rex).ok());
        QCOMPARE(app.readFile("Pedigree.dat"),
                 entryBytes(named("REX", "again"), false) + entryBytes(named("LAIKA", ""), false));
    }

    void failedAppendIsCutBack() {
        TempAppFolder app;
        const QByteArray bytes = entryBytes(named("REX", ""));
        app.writeFile("Pedigree.dat", bytes);
        PedigreeRead read = readPedigreeFile(app.folder(), "LAIKA", false);
        ScriptedFaults faults;
        // The marker and key lines take 11 bytes and each early block 9, so 50 bytes stop the
        // append in its fifth block, with half an entry behind the good one.
        faults.writeLimit = 50;
        {
            ScopedFaultInjector scope(&faults);
            PedigreeEntry laika = named("LAIKA", "");
            QCOMPARE(savePedigreeEntry(read, laika).code, IoResult::WriteFailed);
        }
        // An append adds to the existing file, with no untouched original to fall back on, so the
        // bytes already written have to be removed again.
        QCOMPARE(app.readFile("Pedigree.dat"), bytes);
        QCOMPARE(read.entryNames, QStringList{"REX"});
    }

    void saveAfterAppendReplacesTheAppendedEntry() {
        TempAppFolder app;
        PedigreeRead read = readPedigreeFile(app.folder(), "REX", false);
        PedigreeEntry rex = named("REX", "");
        QVERIFY(savePedigreeEntry(read, rex).ok());
        // A successful append enters the new key in the copy. Without that, the next save under
        // REX would append a second entry.
        QCOMPARE(read.entryNames, QStringList{"REX"});
        PedigreeEntry changed = named("REX", "new");
        QVERIFY(savePedigreeEntry(read, changed).ok());
        QCOMPARE(app.readFile("Pedigree.dat"), entryBytes(named("REX", "new"), false));
    }

    void missingFolderAtSaveIsCreated() {
        TempAppFolder app;
        app.writeFile("Pedigree.dat", entryBytes(named("REX", "")));
        PedigreeRead read = readPedigreeFile(app.folder(), "REX", false);
        // The copy still holds the whole file, so saving can create the folder and write all
        // entries again.
        QVERIFY(QDir(app.dataFolder()).removeRecursively());
        PedigreeEntry rex = named("REX", "new");
        QVERIFY(savePedigreeEntry(read, rex).ok());
        QCOMPARE(app.readFile("Pedigree.dat"), entryBytes(named("REX", "new"), false));
        QVERIFY(QDir(app.dataFolder()).removeRecursively());
        // A copy that was never filled from a file, with only its folder set: the save creates
        // folder and file and appends the entry as the first one.
        PedigreeRead empty;
        empty.folder = app.folder();
        PedigreeEntry laika = named("LAIKA", "");
        QVERIFY(savePedigreeEntry(empty, laika).ok());
        QCOMPARE(app.readFile("Pedigree.dat"), entryBytes(named("LAIKA", "")));
    }

    void unstorableCellWritesNothing() {
        TempAppFolder app;
        const QByteArray bytes = entryBytes(named("REX", ""));
        app.writeFile("Pedigree.dat", bytes);
        PedigreeRead read = readPedigreeFile(app.folder(), "REX", false);
        PedigreeEntry rex = named("REX", "");
        // One cell that Windows-1252 cannot hold is enough to refuse the whole entry, here on the
        // way to a replace.
        rex.padre[4] = QStringLiteral("犬");
        QCOMPARE(savePedigreeEntry(read, rex).code, IoResult::Unstorable);
        // The tag puts the character into every cell of a key that is not in the file, so the
        // append is tested as well.
        PedigreeEntry laika = named("LAIKA", QStringLiteral("犬"));
        QCOMPARE(savePedigreeEntry(read, laika).code, IoResult::Unstorable);
        QCOMPARE(app.readFile("Pedigree.dat"), bytes);
    }

    // ----- another program's changes -----

    // Another program changed the file after the window read its copy: no
    // save goes over that change. The file keeps the other program's bytes
    // and the copy what was read; read again, the save goes on.
    void changedByAnotherProgram_data() { addSaveRows(kOutsideChanges); }
    void changedByAnotherProgram() {
        QFETCH(QString, opener);
        QFETCH(QString, operation);
        QFETCH(int, outside);
        TempAppFolder app;
        app.writeFile("Pedigree.dat", entryBytes(named("REX", "")) + entryBytes(named("LAIKA", "")));
        PedigreeRead copy = copyFor(app, opener, operation);
        QVERIFY(copy.result.ok());
        const PedigreeImage image = copy.image;
        const QByteArray theirs = changeBehind(app, "Pedigree.dat", Outside(outside));

        const IoResult result = save(copy, operation);
        QCOMPARE(result.code, IoResult::ChangedOutside);
        QCOMPARE(result.fileName, QStringLiteral("Pedigree.dat"));
        QCOMPARE(app.readFile("Pedigree.dat"), theirs);
        // A refused save also leaves the copy as it was read. It must not take over the new cells,
        // nor the other program's content.
        QCOMPARE(copy.image, image);
        QCOMPARE(copy.entryNames, (QStringList{"REX", "LAIKA"}));

        // Appending under a new key lets the result be checked as the other program's bytes
        // followed by one entry; a replace would have rewritten the counts.
        PedigreeRead again = readPedigreeFile(app.folder(), "NUEVO", true);
        PedigreeEntry nuevo = named("NUEVO", "x");
        QVERIFY(savePedigreeEntry(again, nuevo).ok());
        QCOMPARE(app.readFile("Pedigree.dat"), theirs + entryBytes(named("NUEVO", "x")));
    }

    // A file saved again as it was holds nothing new, and a removed one
    // nothing to protect: the save goes on, and a removed file gets back
    // every entry of the copy besides the one saved.
    void noChangeToProtect_data() { addSaveRows(kNoOutsideChange); }
    void noChangeToProtect() {
        QFETCH(QString, opener);
        QFETCH(QString, operation);
        QFETCH(int, outside);
        TempAppFolder app;
        const QByteArray before = entryBytes(named("REX", "")) + entryBytes(named("LAIKA", ""));
        app.writeFile("Pedigree.dat", before);
        PedigreeRead copy = copyFor(app, opener, operation);
        changeBehind(app, "Pedigree.dat", Outside(outside));
        QVERIFY(save(copy, operation).ok());
        // A replace rewrites the file with bare counts in any case. An append leaves the old
        // entries' blanked counts alone unless the file was removed, when they are written anew
        // from the image.
        QByteArray expected;
        if (operation == "replace")
            expected = entryBytes(named("REX", "new"), false) + entryBytes(named("LAIKA", ""), false);
        else if (Outside(outside) == Outside::Removed)  // written whole from the copy, as a rewrite writes it
            expected = entryBytes(named("REX", ""), false) + entryBytes(named("LAIKA", ""), false) +
                       entryBytes(named("TOBI", "new"));
        else
            expected = before + entryBytes(named("TOBI", "new"));
        QCOMPARE(app.readFile("Pedigree.dat"), expected);
        // The image holds bare counts whichever form the file uses, so one comparison shows for
        // all rows that the updated copy matches the file.
        QCOMPARE(parsePedigreeText(decodeText(expected), "", true).image, copy.image);
    }

    // The copy's own saves in a row never look like another program's.
    void ownSavesInARow() {
        TempAppFolder app;
        app.writeFile("Pedigree.dat", entryBytes(named("REX", "")));
        PedigreeRead copy = readPedigreeFile(app.folder(), "REX", false);
        // The steps mix both ways of saving: LAIKA and TOBI are appended, REX and the second LAIKA
        // replaced.
        for (const char* step : {"LAIKA", "REX", "TOBI", "LAIKA"}) {
            // The tag follows the number of entries, giving v1, v2, v2 and v3, so the two saves of
            // LAIKA carry different cells.
            PedigreeEntry entry = named(step, QStringLiteral("v%1").arg(copy.entryNames.size()));
            QVERIFY2(savePedigreeEntry(copy, entry).ok(), step);
        }
        QCOMPARE(parsePedigreeText(decodeText(app.readFile("Pedigree.dat")), "", false).image, copy.image);
        // After four saves of its own the copy must still notice a real outside change, so the
        // check has not simply been switched off.
        changeBehind(app, "Pedigree.dat", Outside::LetterChanged);
        PedigreeEntry rex = named("REX", "otra");
        QCOMPARE(savePedigreeEntry(copy, rex).code, IoResult::ChangedOutside);
    }

    // ----- the litter's scan -----

    void assemblyMap() {
        // The parent's 14 first blocks, in file order, go to these litter cells.
        const QList<int> sire = {1, 3, 4, 7, 8, 9, 10};
        const QList<int> dam = {2, 5, 6, 11, 12, 13, 14};
        for (int k = 0; k < 7; ++k) {
            QCOMPARE(litterCellFor(true, k), sire[k]);
            QCOMPARE(litterCellFor(false, k), dam[k]);
        }
    }

    void scanFillsBothSides() {
        const QString text = decodeText(entryBytes(named("OTRO", "x")) + entryBytes(named("TOBI", "s")) +
                                        entryBytes(named("LAIKA", "d")));
        const LitterScan scan = scanForLitter(text, "TOBI", "LAIKA");
        QVERIFY(!scan.damaged);
        QCOMPARE(scan.entryNames, (QStringList{"OTRO", "TOBI", "LAIKA"}));
        // Cell 0 stays empty because the scan fills in ancestors only; the parents' own names are
        // added by readLitterPedigree.
        const QStringList sire = {"",    "sP0", "sM0", "sP1", "sP2", "sM1", "sM2", "sP3",
                                  "sP4", "sP5", "sP6", "sM3", "sM4", "sM5", "sM6"};
        const QStringList dam = {"",    "dP0", "dM0", "dP1", "dP2", "dM1", "dM2", "dP3",
                                 "dP4", "dP5", "dP6", "dM3", "dM4", "dM5", "dM6"};
        for (int k = 0; k < kCellsPerSide; ++k) {
            QCOMPARE(scan.cells.padre[k], sire[k]);
            QCOMPARE(scan.cells.madre[k], dam[k]);
        }
        // Each line is an item, but a parent's first 14 blocks are count and text.
        QCOMPARE(scan.image[62], "~~");
        QCOMPARE(scan.image[63], "TOBI");
        QCOMPARE(scan.image[64], "3");
        QCOMPARE(scan.image[0], "~~");
        // OTRO is no parent, so its count line is kept with its blanks, while the parent's count
        // above was read as a number and is stored bare.
        QCOMPARE(scan.image[2], " 3 ");
    }

    void fourthGenerationNeverAppears() {
        const QString text = decodeText(entryBytes(named("TOBI", "s")) + entryBytes(named("LAIKA", "d")));
        const LitterScan scan = scanForLitter(text, "TOBI", "LAIKA");
        for (int k = 0; k < kCellsPerSide; ++k)
            for (const QString& cell : {scan.cells.padre[k], scan.cells.madre[k]})
                for (int g = 7; g < kCellsPerSide; ++g) {
                    QVERIFY(cell != QStringLiteral("sP%1").arg(g) && cell != QStringLiteral("sM%1").arg(g));
                    QVERIFY(cell != QStringLiteral("dP%1").arg(g) && cell != QStringLiteral("dM%1").arg(g));
                }
    }

    void litterPedigree_data() {
        QTest::addColumn<QString>("sire");
        QTest::addColumn<QString>("dam");
        QTest::addColumn<QString>("sireSide");  // what fills padre(1): the tag of the entry, or nothing
        QTest::addColumn<QString>("damSide");
        QTest::newRow("neither parent") << "NADIE"
                                        << "NINGUNA"
                                        << ""
                                        << "";
        QTest::newRow("only the sire") << "TOBI"
                                       << "NINGUNA"
                                       << "s"
                                       << "";
        QTest::newRow("only the dam") << "NADIE"
                                      << "LAIKA"
                                      << ""
                                      << "d";
        QTest::newRow("both") << "TOBI"
                              << "LAIKA"
                              << "s"
                              << "d";
        // An entry that matches both names goes to the sire's side alone, so the dam's side gets
        // nothing but the name.
        QTest::newRow("same name for both") << "TOBI"
                                            << "TOBI"
                                            << "s"
                                            << "";
        // Entries are looked up by the name as typed, while the cell shows it in upper case, so
        // "Tobi" appears as TOBI and yet finds no entry.
        QTest::newRow("sire typed in other case") << "Tobi"
                                                  << "LAIKA"
                                                  << ""
                                                  << "d";
        QTest::newRow("lower case names") << "tobi"
                                          << "laika"
                                          << ""
                                          << "";
    }
    void litterPedigree() {
        QFETCH(QString, sire);
        QFETCH(QString, dam);
        QFETCH(QString, sireSide);
        QFETCH(QString, damSide);
        TempAppFolder app;
        const QByteArray bytes = entryBytes(named("TOBI", "s")) + entryBytes(named("LAIKA", "d"));
        app.writeFile("Pedigree.dat", bytes);
        const QString key = QStringLiteral("A     [PRIMERA]]");
        const LitterPedigree litter = readLitterPedigree(app.folder(), key, sire, dam);
        QVERIFY(litter.read.result.ok());
        QVERIFY(litter.assembled);
        QCOMPARE(litter.cells.key, key);
        QCOMPARE(litter.cells.padre[0], sire.toUpper());
        QCOMPARE(litter.cells.madre[0], dam.toUpper());
        QCOMPARE(litter.cells.padre[1], sireSide.isEmpty() ? QString() : sireSide + "P0");
        // The parent's madre cell 6 is the last of its 14 blocks to be used, and it lands in
        // litter cell 14.
        QCOMPARE(litter.cells.padre[14], sireSide.isEmpty() ? QString() : sireSide + "M6");
        QCOMPARE(litter.cells.madre[1], damSide.isEmpty() ? QString() : damSide + "P0");
        QCOMPARE(litter.cells.madre[10], damSide.isEmpty() ? QString() : damSide + "P6");
        int filled = 0;
        for (int k = 0; k < kCellsPerSide; ++k)
            filled += !litter.cells.padre[k].isEmpty() + !litter.cells.madre[k].isEmpty();
        // Two cells always hold the parents' names and each entry found adds 14, so the rows give
        // 2, 16 or 30.
        QCOMPARE(filled, 2 + 14 * (!sireSide.isEmpty() + !damSide.isEmpty()));
        // The copy kept for saving is the strict read; opening wrote nothing.
        QCOMPARE(litter.read.entryNames, (QStringList{"TOBI", "LAIKA"}));
        QCOMPARE(app.readFile("Pedigree.dat"), bytes);
    }

    void storedLitterIsShownAsStored() {
        TempAppFolder app;
        const QString key = QStringLiteral("B     [SEGUNDA]]");
        app.writeFile("Pedigree.dat", entryBytes(named("TOBI", "s")) + entryBytes(named(key, "stored")));
        const LitterPedigree litter = readLitterPedigree(app.folder(), key, "TOBI", "LAIKA");
        // TOBI has an entry that could fill cells, but a stored litter comes first and nothing is
        // taken from the parents.
        QVERIFY(!litter.assembled);
        QCOMPARE(litter.cells, named(key, "stored"));
    }

    void savedAssembledLitterIsAppendedThenStored() {
        TempAppFolder app;
        app.writeFile("Pedigree.dat", entryBytes(named("TOBI", "s")));
        const QString key = QStringLiteral("C     [TERCERA]]");
        LitterPedigree litter = readLitterPedigree(app.folder(), key, "TOBI", "LAIKA");
        PedigreeEntry cells = litter.cells;
        cells.madre[2] = "CAMBIADA";
        QVERIFY(savePedigreeEntry(litter.read, cells).ok());
        // Saving put dashes into the caller's empty cells. LAIKA has no entry, so madre[3] was
        // empty until then.
        QCOMPARE(cells.madre[3], "-");
        // The parent's pedigree changes later; the litter keeps what was saved.
        PedigreeRead read = readPedigreeFile(app.folder(), "TOBI", false);
        PedigreeEntry tobi = named("TOBI", "changed");
        QVERIFY(savePedigreeEntry(read, tobi).ok());
        const LitterPedigree again = readLitterPedigree(app.folder(), key, "TOBI", "LAIKA");
        QVERIFY(!again.assembled);
        QCOMPARE(again.cells, cells);
        // TOBI's entry now says "changedP0", so the old value proves that the cells came from the
        // litter's own entry.
        QCOMPARE(again.cells.padre[1], "sP0");
    }

    void storedLitterWithoutFirstCellIsAssembledOverIt() {
        TempAppFolder app;
        const QString key = QStringLiteral("D     [CUARTA]]");
        PedigreeEntry stored = named(key, "old");
        // An empty first padre cell is what makes the stored entry count as not yet filled, so the
        // assembly runs although the key is found.
        stored.padre[0].clear();
        app.writeFile("Pedigree.dat", entryBytes(stored) + entryBytes(named("TOBI", "s")));
        LitterPedigree litter = readLitterPedigree(app.folder(), key, "TOBI", "LAIKA");
        QVERIFY(litter.assembled);
        QCOMPARE(litter.cells.padre[0], "TOBI");
        QCOMPARE(litter.cells.padre[1], "sP0");
        QCOMPARE(litter.cells.madre[0], "LAIKA");
        // The assembly starts from the stored cells and overwrites only those it has a source for.
        // LAIKA gives her name to madre[0], and the rest of her side keeps its old text.
        QCOMPARE(litter.cells.madre[1], "oldM1");  // no dam's entry supplies it
        // Saving replaces the stored entry in place, through the strict read.
        PedigreeEntry cells = litter.cells;
        // The key is in the copy, so this is a replace: the entry keeps its place before TOBI and
        // both get bare counts.
        QVERIFY(savePedigreeEntry(litter.read, cells).ok());
        QCOMPARE(app.readFile("Pedigree.dat"),
                 entryBytes(cells, false) + entryBytes(named("TOBI", "s"), false));
    }

    void laterParentEntryWinsAndStrayLinesAreSkipped() {
        const QString text = decodeText("suelta\r\n" + entryBytes(named("TOBI", "a")) + "\r\n" +
                                        entryBytes(named("TOBI", "b")));
        const LitterScan scan = scanForLitter(text, "TOBI", "LAIKA");
        QVERIFY(!scan.damaged);
        // Both TOBI entries are scanned, and the second overwrites the cells the first had filled,
        // as in the strict read, where the later entry wins.
        QCOMPARE(scan.cells.padre[1], "bP0");
        QCOMPARE(scan.entryNames, (QStringList{"TOBI", "TOBI"}));
    }

    void damagedFileSkipsTheAssembly_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray cutSire = entryBytes(named("TOBI", "s"));
        cutSire = cutSire.left(cutSire.indexOf("sP4"));
        QTest::newRow("sire's entry cut") << cutSire;
        QByteArray badCount = entryBytes(named("OTRO", ""));
        badCount.replace(badCount.indexOf(" 3 \r\nP14"), 3, "x");
        // The dam's entry is whole and comes before the damage, yet nothing of it may be used,
        // because the file as a whole cannot be saved.
        QTest::newRow("other entry damaged") << entryBytes(named("LAIKA", "d")) + badCount;
        // Whole to the strict read, but the line scan takes the cell's lines for an entry.
        PedigreeEntry tricky = named("OTRO", "");
        // The strict read takes these 12 characters as one cell by their count. The scan goes line
        // by line, sees a marker and the sire's key, and then fails on "xx" as a count.
        tricky.padre[3] = "~~\r\nTOBI\r\nxx";
        QTest::newRow("cell read by the scan as an entry")
            << entryBytes(tricky) + entryBytes(named("TOBI", "s"));
    }
    void damagedFileSkipsTheAssembly() {
        QFETCH(QByteArray, bytes);
        TempAppFolder app;
        app.writeFile("Pedigree.dat", bytes);
        LitterPedigree litter = readLitterPedigree(app.folder(), "E     [QUINTA]]", "TOBI", "LAIKA");
        QVERIFY(litter.read.damaged());
        QVERIFY(!litter.read.saveAllowed());
        // Even the parents' names are left out, so the window gets no half-assembled pedigree that
        // could pass for a complete one.
        QVERIFY(litter.cells.padre[0].isEmpty());
        QVERIFY(litter.cells.madre[0].isEmpty());
        PedigreeEntry cells = litter.cells;
        QCOMPARE(savePedigreeEntry(litter.read, cells).code, IoResult::Damaged);
        QCOMPARE(app.readFile("Pedigree.dat"), bytes);
    }

    void scanMeetingDamageKeepsNothingOfTheCutParent() {
        QByteArray dam = entryBytes(named("LAIKA", "d"));
        // The cut leaves eleven whole blocks of the dam, up to dP5, and the count of the twelfth.
        const QString text = decodeText(entryBytes(named("TOBI", "s")) + dam.left(dam.indexOf("dM5")));
        const LitterScan scan = scanForLitter(text, "TOBI", "LAIKA");
        QVERIFY(scan.damaged);
        QVERIFY(scan.damageLine > 62);
        QCOMPARE(scan.cells.padre[1], "sP0");
        // Cells gathered from the eleven whole blocks are thrown away, because a parent counts
        // only once its entry is read to the end. The sire's entry was complete, so his cells
        // stay.
        for (const QString& cell : scan.cells.madre) QVERIFY(cell.isEmpty());
    }

    void missingFileAtLitterOpeningGivesOnlyTheNames() {
        TempAppFolder app;
        const LitterPedigree litter = readLitterPedigree(app.folder(), "F     [SEXTA]]", "tobi", QStringLiteral("ñandú"));
        QVERIFY(litter.read.result.ok());
        QCOMPARE(litter.cells.padre[0], "TOBI");
        // Upper case has to cover accented letters too: ñ and ú both have capitals in
        // Windows-1252.
        QCOMPARE(litter.cells.madre[0], QStringLiteral("ÑANDÚ"));
        QVERIFY(app.exists("Pedigree.dat"));
    }

    void upperCaseKeepsWhatCannotBeStored() {
        // In Unicode the capital of µ is a Greek letter that Windows-1252 lacks, and ß becomes two
        // letters, so both stay as they are. The capital of ÿ exists there and is used.
        QCOMPARE(storedUpperCase(QStringLiteral("ñandú ÿ µ ß 1a")), QStringLiteral("ÑANDÚ Ÿ µ ß 1A"));
        QVERIFY(isStorable(storedUpperCase(QStringLiteral("µÿßàéçõ"))));
    }

    // ----- files of any size -----

    void bigFile() {
        TempAppFolder app;
        const int entries = 40000;
        QByteArray bytes;
        // An entry here takes less than 300 bytes, so 400 for each keeps the array from being
        // moved while it grows.
        bytes.reserve(entries * 400);
        for (int i = 0; i < entries; ++i) {
            PedigreeEntry e = emptyEntry(QStringLiteral("PERRO %1").arg(i));
            for (int k = 0; k < kCellsPerSide; ++k) {
                // The last digit of the entry's number goes into its padre cells, so a read that
                // lands on a neighbouring entry shows up as a wrong digit.
                e.padre[k] = QStringLiteral("P%1").arg(i % 10);
                e.madre[k] = QStringLiteral("M%1").arg(k);
            }
            // Every other entry has blanked counts, so both forms are read side by side throughout
            // the file.
            bytes += entryBytes(e, i % 2 == 0);
        }
        app.writeFile("Pedigree.dat", bytes);
        PedigreeRead read = readPedigreeFile(app.folder(), "PERRO 39999", false);
        QVERIFY(read.result.ok());
        QCOMPARE(read.entryNames.size(), entries);
        QCOMPARE(read.image.size(), qsizetype(entries) * kItemsPerEntry);
        // With 62 items an entry the image holds 2,480,000 items, far more than a signed 16-bit
        // index can reach. Key number 33000 alone stands at item 2,046,001.
        QVERIFY(read.image.size() > 32767);
        QCOMPARE(read.entryNames[33000], "PERRO 33000");
        QCOMPARE(read.keyPositions[33000], qsizetype(33000) * 62 + 1);
        QCOMPARE(read.wanted->padre[5], "P9");
        QCOMPARE(read.wanted->key, "PERRO 39999");

        // Replacing the last entry and one far past the 16-bit range.
        PedigreeEntry last = named("PERRO 39999", "new");
        QVERIFY(savePedigreeEntry(read, last).ok());
        PedigreeEntry middle = named("PERRO 30001", "mid");
        // The copy was read for PERRO 39999, but a save may name any key in it: the place comes
        // from the copy's key list and not from the wanted entry.
        QVERIFY(savePedigreeEntry(read, middle).ok());
        const PedigreeRead back = readPedigreeFile(app.folder(), "PERRO 30001", false);
        QVERIFY(back.result.ok());
        QCOMPARE(back.entryNames, read.entryNames);
        QCOMPARE(*back.wanted, named("PERRO 30001", "mid"));
        // From the key, one item on is the first count and two items on its text, padre[0].
        QCOMPARE(back.image[back.keyPositions[39999] + 2], "newP0");
        QCOMPARE(back.image[back.keyPositions[30000] + 2], "P0");
        // Every other entry is unchanged in content and order.
        QCOMPARE(back.image, read.image);
        // Appending after the 40,000th entry.
        PedigreeEntry more = named("NUEVO", "");
        // The copy has been through two replaces by now, and the append must still find the file
        // as the second one left it.
        QVERIFY(savePedigreeEntry(read, more).ok());
        const PedigreeRead after = readPedigreeFile(app.folder(), "NUEVO", true);
        QCOMPARE(after.entryNames.size(), entries + 1);
        QCOMPARE(*after.wanted, named("NUEVO", ""));
    }
};

// The guiless form runs the tests with a QCoreApplication, so no display is needed; nothing here
// opens a window.
QTEST_GUILESS_MAIN(TestPedigreeFile)
#include "test_pedigreefile.moc"
