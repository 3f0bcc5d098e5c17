// The litter files as the litter windows hold them: every line kept in order,
// records found by position, rewrites that put the lines outside records back
// in place, and memory equal to the file after every failure.
#include <QTest>

#include "store/litterfile.h"
#include "tests/support/faults.h"
#include "tests/support/litterrecords.h"
#include "tests/support/outsideedit.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using velmora::testing::changeBehind;
using velmora::testing::cp1252;
using velmora::testing::kNoOutsideChange;
using velmora::testing::kOutsideChanges;
using velmora::testing::Outside;
using velmora::testing::outsideName;
using velmora::testing::litter;
using velmora::testing::plan;
using velmora::testing::recordOf;
using velmora::testing::ScriptedFaults;
using velmora::testing::TempAppFolder;
using Op = FaultInjector::Op;

namespace {
const QString kPlanned = QStringLiteral("Criasplanificadas.dat");
const QString kBorn = QStringLiteral("Criasnacidas.dat");

const LitterLayout& layoutOf(const QString& kind) {
    // Any kind other than "planned" gives the born layout, so a misspelt row would test born
    // litters without complaint.
    return kind == "planned" ? plannedLitterLayout() : bornLitterLayout();
}
QStringList valuesOf(const QString& kind, const QString& id) {
    // The id goes into each planned value, so "A" gives SIRE A, DAM A, DESC A. These values must
    // agree field by field with recordOf(kind, id), because the tests write with one and compare
    // the file with the other.
    if (kind == "planned") return {"SIRE " + id, "DAM " + id, "DESC " + id};
    return {id, "DESC " + id, "REX", "LAIKA", "07/03/83", "3", "2"};
}

QStringList listTexts(const LitterFile& file) {
    QStringList texts;
    for (int r = 0; r < file.recordCount(); ++r) texts << file.listText(r);
    return texts;
}

// The three writes on a file of records A and B: N added, A changed to N, A deleted.
IoResult write(LitterFile& file, const QString& kind, const QString& operation) {
    // Must stay in step with recordsAfter(), which gives the ids expected from the same operation.
    // A name that is neither append nor change falls through to the deletion.
    if (operation == "append") return file.append(valuesOf(kind, "N"));
    if (operation == "change") return file.change(0, valuesOf(kind, "N"));
    return file.remove(0);
}
QStringList recordsAfter(const QString& operation) {
    if (operation == "append") return {"A", "B", "N"};
    if (operation == "change") return {"N", "B"};
    return {"B"};
}

void addWriteRows(const QList<Outside>& kinds) {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("outside");
    // Crosses the two kinds and three operations with each outside event, so every entry of the
    // list adds six rows. The enum travels as an int, to match the column type, and the tests cast
    // it back.
    for (const char* kind : {"planned", "born"})
        for (const char* operation : {"append", "change", "delete"})
            for (Outside what : kinds)
                QTest::addRow("%s: %s, %s", kind, operation, outsideName(what)) << kind << operation << int(what);
}

// The lines of the bytes, as a reader takes them.
QStringList linesOf(const QByteArray& bytes) {
    // "a\r\nb\r\n" splits into "a", "b" and an empty piece after the last line end, which is
    // dropped. "a\r\nb" has no such piece and keeps both lines. Empty bytes would give one empty
    // line, not an empty list. Latin-1 differs from cp1252 for bytes 0x80 to 0x9F, so texts with
    // such characters would not compare equal.
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (bytes.endsWith("\r\n")) lines.removeLast();
    return lines;
}
}  // namespace

class TestLitterFile : public QObject {
    Q_OBJECT
private slots:
    void missingFileLoadsEmptyAndIsCreated_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("folderToo");
        QTest::newRow("planned, file missing") << "planned" << false;
        QTest::newRow("planned, folder missing") << "planned" << true;
        QTest::newRow("born, file missing") << "born" << false;
        QTest::newRow("born, folder missing") << "born" << true;
    }
    void missingFileLoadsEmptyAndIsCreated() {
        QFETCH(QString, kind);
        QFETCH(bool, folderToo);
        TempAppFolder app;
        // Without this step the data folder itself is absent, and load() must create it along with
        // the file.
        if (!folderToo) QDir().mkpath(app.dataFolder());
        LitterFile file(layoutOf(kind), app.folder());
        QVERIFY(file.load().ok());
        QCOMPARE(file.recordCount(), 0);
        QVERIFY(file.lines().isEmpty());
        // A missing file is an empty start, not damage, so writing stays allowed.
        QVERIFY(!file.isReadOnly());
        QCOMPARE(app.readFile(layoutOf(kind).fileName), QByteArray());
    }

    void listTextsAndLayouts() {
        QCOMPARE(plannedLitterLayout().fileName, kPlanned);
        QCOMPARE(bornLitterLayout().fileName, kBorn);
        QCOMPARE(plannedLitterLayout().listText({"REX", "LAIKA", "PRIMAVERA"}),
                 QStringLiteral("REX - LAIKA     [PRIMAVERA]"));
        QCOMPARE(bornLitterLayout().listText({"B", "PRIMAVERA", "REX", "LAIKA", "07/03/83", "3", "2"}),
                 QStringLiteral("B     [PRIMAVERA]"));
    }

    // Every line is kept, also those outside records; a "~~" where a value
    // stands is a value; only whole records are listed.
    void loadKeepsEveryLine() {
        TempAppFolder app;
        // A marker line is followed by three value lines, whatever they hold. The "~~" right after
        // the first marker is therefore the sire, and the two at the end of the second record are
        // its dam and description; taking them for markers would give more than two records.
        const QByteArray bytes = "antes\r\n\r\n" + plan("~~", "LAIKA", "A, \"B\"") + "entre\r\n" +
                                 plan("REX", "~~", "~~") + "\r\nal final\r\n";
        app.writeFile(kPlanned, bytes);
        LitterFile file(plannedLitterLayout(), app.folder());
        QVERIFY(file.load().ok());
        QCOMPARE(file.lines(), linesOf(bytes));
        QCOMPARE(file.recordCount(), 2);
        // Here the lines are antes, an empty one, then the marker as the third line. The number is
        // the marker's line counted from one, which is also the index in lines() of the first
        // value. The second marker follows four record lines and "entre", so it is the eighth.
        QCOMPARE(file.recordLine(0), 3);
        QCOMPARE(file.recordLine(1), 8);
        QCOMPARE(file.values(0), (QStringList{"~~", "LAIKA", "A, \"B\""}));
        QCOMPARE(listTexts(file), (QStringList{"~~ - LAIKA     [A, \"B\"]", "REX - ~~     [~~]"}));
    }

    // Born litters: file order differs from the order a reader might expect;
    // the birth date is normalised when loaded, nothing else is touched.
    void bornLitterLoad() {
        TempAppFolder app;
        // The first date can be read and becomes 07/03/83 when loaded; "no sé" can't and stays as
        // it is. The lower-case letter, description and parents also stay, because loading does
        // not apply the upper-casing of storedForm().
        app.writeFile(kBorn, "x\r\n" + litter("b", "camada uno", "Rex", "Laika", "7/3/83", "/", "0") +
                                 litter("C", "DOS", "REX", "LAIKA", "no sé", "1", "1"));
        LitterFile file(bornLitterLayout(), app.folder());
        QVERIFY(file.load().ok());
        QCOMPARE(file.recordCount(), 2);
        // The stray "x" is the first line, so the first marker is the second.
        QCOMPARE(file.recordLine(0), 2);
        QCOMPARE(file.values(0), (QStringList{"b", "camada uno", "Rex", "Laika", "07/03/83", "/", "0"}));
        QCOMPARE(file.values(1)[BornLitterRecord::birthDate], QStringLiteral("no sé"));
        QCOMPARE(listTexts(file), (QStringList{"b     [camada uno]", "C     [DOS]"}));
    }

    void storedForm_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("stored");
        // ÿ does have a capital in cp1252, Ÿ, although that letter lies outside Latin-1. A
        // conversion limited to Latin-1 would fail this row.
        QTest::newRow("planned") << "planned" << QStringList{"rex", "peña", "á é ñ ü ÿ"}
                                 << QStringList{"REX", "PEÑA", "Á É Ñ Ü Ÿ"};
        // No single capital that the file can hold: kept as typed, length unchanged.
        QTest::newRow("sharp s and micro")
            << "planned" << QStringList{"straße", "µ", "1,2"} << QStringList{"STRAßE", "µ", "1,2"};
        // Only letters are raised here. Completing 7/3/83 to 07/03/83 belongs to load(), so the
        // typed date must come through as it is, with the text after it.
        QTest::newRow("born: date as typed")
            << "born" << QStringList{"b", "desc", "rex", "laika", "7/3/83 ab", "3", "/"}
            << QStringList{"B", "DESC", "REX", "LAIKA", "7/3/83 ab", "3", "/"};
    }
    void storedForm() {
        QFETCH(QString, kind);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, stored);
        // An empty folder is enough because storedForm() works without a loaded file.
        LitterFile file(layoutOf(kind), DataFolder());
        QCOMPARE(file.storedForm(typed), stored);
    }

    // Stored: planned ("REX","LAIKA","UNO"), ("REX","LAIKA","DOS");
    // born ("A","UNO",...), ("B","UNO",...).
    void duplicates_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("changing");  // -1: a new record
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("planned: same three values")
            << "planned" << QStringList{"REX", "LAIKA", "UNO"} << -1 << true;
        QTest::newRow("planned: other description")
            << "planned" << QStringList{"REX", "LAIKA", "TRES"} << -1 << false;
        QTest::newRow("planned: other dam") << "planned" << QStringList{"REX", "NENA", "UNO"} << -1 << false;
        // One trailing blank makes the sire different. This is stricter than the matching of names
        // in the kinship window, which ignores blanks and case.
        QTest::newRow("planned: compared exactly")
            << "planned" << QStringList{"REX ", "LAIKA", "UNO"} << -1 << false;
        // Saving a record with no change counts as a duplicate of itself, so a caller must be
        // ready for true even when no other record is equal.
        QTest::newRow("planned: itself unchanged")
            << "planned" << QStringList{"REX", "LAIKA", "UNO"} << 0 << true;
        QTest::newRow("planned: itself to the other")
            << "planned" << QStringList{"REX", "LAIKA", "DOS"} << 0 << true;
        QTest::newRow("planned: itself changed")
            << "planned" << QStringList{"REX", "LAIKA", "CUATRO"} << 0 << false;
        // For a born litter, letter and description alone decide against the other records;
        // different parents, date and counts do not make it new.
        QTest::newRow("born: same letter and description, other parents")
            << "born" << QStringList{"A", "UNO", "OTRO", "OTRA", "01/01/01", "9", "9"} << -1 << true;
        QTest::newRow("born: same letter, other description")
            << "born" << QStringList{"A", "TRES", "REX", "LAIKA", "07/03/83", "3", "2"} << -1 << false;
        QTest::newRow("born: same description, other letter")
            << "born" << QStringList{"C", "UNO", "REX", "LAIKA", "07/03/83", "3", "2"} << -1 << false;
        // The record being changed is compared with itself on all its values, not just letter and
        // description. Otherwise correcting a count from 3 to 4 would be refused, since its letter
        // and description are still A and UNO.
        QTest::newRow("born: itself, counts changed")
            << "born" << QStringList{"A", "UNO", "REX", "LAIKA", "07/03/83", "4", "2"} << 0 << false;
        QTest::newRow("born: itself, nothing changed")
            << "born" << QStringList{"A", "UNO", "REX", "LAIKA", "07/03/83", "3", "2"} << 0 << true;
        // Changing A to B with the same description meets the second stored record, whose letter
        // and description are now equal.
        QTest::newRow("born: itself to the other's letter")
            << "born" << QStringList{"B", "UNO", "REX", "LAIKA", "07/03/83", "3", "2"} << 0 << true;
    }
    void duplicates() {
        QFETCH(QString, kind);
        QFETCH(QStringList, stored);
        QFETCH(int, changing);
        QFETCH(bool, duplicate);
        TempAppFolder app;
        if (kind == "planned")
            app.writeFile(kPlanned, plan("REX", "LAIKA", "UNO") + plan("REX", "LAIKA", "DOS"));
        else
            app.writeFile(kBorn, litter("A", "UNO") + litter("B", "UNO"));
        LitterFile file(layoutOf(kind), app.folder());
        QVERIFY(file.load().ok());
        // A new record passes no index, so every stored one is compared by the common rule; with
        // an index, that one record is compared as itself.
        const std::optional<int> record = changing < 0 ? std::nullopt : std::optional<int>(changing);
        QCOMPARE(file.isDuplicate(stored, record), duplicate);
    }

    void findByListTextGivesTheFirst() {
        TempAppFolder app;
        // "A - B" with "C", and "A" with "B - C": the same list text.
        app.writeFile(kPlanned, plan("X", "Y", "Z") + plan("A - B", "C", "D") + plan("A", "B - C", "D"));
        LitterFile file(plannedLitterLayout(), app.folder());
        file.load();
        QCOMPARE(file.listText(1), file.listText(2));
        QCOMPARE(file.findByListText("A - B - C     [D]"), std::optional<int>(1));
        // The search is exact about case and answers nullopt when nothing matches, so callers must
        // check before using the index.
        QCOMPARE(file.findByListText("a - b - c     [D]"), std::nullopt);
    }

    // Every rewrite writes the lines outside records back in place; the change
    // touches only the record's value lines, a deletion removes exactly its lines.
    void rewritesKeepStrayLines_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("record");
        QTest::addColumn<QStringList>("expected");  // pieces: record ids or "=" + a literal line
        for (const QString kind : {"planned", "born"}) {
            // Held in a variable so that the pointer from constData() stays valid while addRow()
            // formats the name.
            const QByteArray k = kind.toLatin1();
            QTest::addRow("%s: change first", k.constData())
                << kind << "change" << 0 << QStringList{"=antes", "N", "=entre", "B", "C", "=", "=fin"};
            QTest::addRow("%s: change last", k.constData())
                << kind << "change" << 2 << QStringList{"=antes", "A", "=entre", "B", "N", "=", "=fin"};
            QTest::addRow("%s: delete first", k.constData())
                << kind << "delete" << 0 << QStringList{"=antes", "=entre", "B", "C", "=", "=fin"};
            QTest::addRow("%s: delete middle", k.constData())
                << kind << "delete" << 1 << QStringList{"=antes", "A", "=entre", "C", "=", "=fin"};
            QTest::addRow("%s: delete last", k.constData())
                << kind << "delete" << 2 << QStringList{"=antes", "A", "=entre", "B", "=", "=fin"};
            // The new record goes after the last stray line, not after the last record. The -1 is
            // not used, since append() takes no position.
            QTest::addRow("%s: append", k.constData())
                << kind << "append" << -1 << QStringList{"=antes", "A", "=entre", "B", "C", "=", "=fin", "N"};
        }
    }
    void rewritesKeepStrayLines() {
        QFETCH(QString, kind);
        QFETCH(QString, operation);
        QFETCH(int, record);
        QFETCH(QStringList, expected);
        // Builds both the starting file and the expected one from the same notation: "=entre" is a
        // literal line, "=" alone an empty line, and anything else the id of a full record of the
        // given kind.
        const auto bytesOf = [&](const QStringList& pieces) {
            QByteArray bytes;
            for (const QString& piece : pieces)
                bytes += piece.startsWith('=') ? cp1252(piece.mid(1) + "\r\n") : recordOf(kind, piece);
            return bytes;
        };
        TempAppFolder app;
        const QString name = layoutOf(kind).fileName;
        app.writeFile(name, bytesOf({"=antes", "A", "=entre", "B", "C", "=", "=fin"}));
        LitterFile file(layoutOf(kind), app.folder());
        QVERIFY(file.load().ok());
        IoResult result;
        if (operation == "change") result = file.change(record, valuesOf(kind, "N"));
        if (operation == "delete") result = file.remove(record);
        if (operation == "append") result = file.append(valuesOf(kind, "N"));
        QVERIFY(result.ok());
        const QByteArray after = bytesOf(expected);
        QCOMPARE(app.readFile(name), after);
        QCOMPARE(file.lines(), linesOf(after));
        // Memory is what a fresh load of the file gives.
        LitterFile reloaded(layoutOf(kind), app.folder());
        QVERIFY(reloaded.load().ok());
        QCOMPARE(reloaded.lines(), file.lines());
        QCOMPARE(listTexts(reloaded), listTexts(file));
        for (int r = 0; r < file.recordCount(); ++r) QCOMPARE(reloaded.recordLine(r), file.recordLine(r));
    }

    void appendLeavesEarlierBytesAlone() {
        TempAppFolder app;
        const QByteArray before =
            cp1252("suelta\r\n") + litter("A", "ÑANDÚ", "~~", "", "7/3/1983 x", "1", "1");
        app.writeFile(kBorn, before);
        LitterFile file(bornLitterLayout(), app.folder());
        file.load();
        QVERIFY(file.append({"B", "DOS", "REX", "LAIKA", "7/3/83", "1", "/"}).ok());
        // The new date is written just as it was given to append(), without the zeros that a later
        // load would add.
        QCOMPARE(app.readFile(kBorn), before + litter("B", "DOS", "REX", "LAIKA", "7/3/83", "1", "/"));
        QCOMPARE(file.recordLine(1), 10);
    }

    // A last line without CR LF gets it before the appended marker.
    void appendAfterALastLineWithoutLineEnd() {
        TempAppFolder app;
        // The third value is there, so the record is whole though its line end is missing.
        // Appending straight after it would give "C~~": the marker would be lost inside the
        // description and D, E and F would become stray lines.
        app.writeFile(kPlanned, "~~\r\nA\r\nB\r\nC");
        LitterFile file(plannedLitterLayout(), app.folder());
        QVERIFY(file.load().ok());
        QCOMPARE(file.recordCount(), 1);
        QVERIFY(file.append({"D", "E", "F"}).ok());
        QCOMPARE(app.readFile(kPlanned), plan("A", "B", "C") + plan("D", "E", "F"));
        LitterFile reloaded(plannedLitterLayout(), app.folder());
        reloaded.load();
        QCOMPARE(listTexts(reloaded), (QStringList{"A - B     [C]", "D - E     [F]"}));
    }

    void deletingTheOnlyRecordLeavesAFileWithoutRecords() {
        TempAppFolder app;
        app.writeFile(kPlanned, "cabecera\r\n" + plan("A", "B", "C"));
        LitterFile file(plannedLitterLayout(), app.folder());
        file.load();
        QVERIFY(file.remove(0).ok());
        // The file stays in place with its stray line. Removing the last record must not remove
        // the file or empty it.
        QCOMPARE(app.readFile(kPlanned), QByteArray("cabecera\r\n"));
        QCOMPARE(file.recordCount(), 0);
        QCOMPARE(file.lines(), QStringList{"cabecera"});
    }

    // Two records under one list text are reached by their place, not by their text.
    void recordsWithTheSameListTextAreEachReachable() {
        TempAppFolder app;
        app.writeFile(kBorn, litter("A", "UNO", "P1") + litter("A", "UNO", "P2") + litter("B", "X"));
        LitterFile file(bornLitterLayout(), app.folder());
        file.load();
        // The new values share letter and description with record 0, and change() still accepts
        // them. Refusing duplicates is the job of isDuplicate(), which a caller has to ask before
        // writing.
        QVERIFY(file.change(1, {"A", "UNO", "P3", "LAIKA", "07/03/83", "3", "2"}).ok());
        QCOMPARE(app.readFile(kBorn), litter("A", "UNO", "P1") + litter("A", "UNO", "P3") + litter("B", "X"));
        QVERIFY(file.remove(1).ok());
        QCOMPARE(app.readFile(kBorn), litter("A", "UNO", "P1") + litter("B", "X"));
        QCOMPARE(file.recordLine(1), 9);
    }

    // A file that ends inside a record: the whole records before it are kept,
    // and nothing may be written, so the cut record is not lost.
    void damagedFileIsReadOnly_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("whole");
        QTest::newRow("planned: marker only") << "planned" << QByteArray("~~\r\n") << 1;
        QTest::newRow("planned: two values") << "planned" << QByteArray("~~\r\nA\r\nB\r\n") << 1;
        // Has the same two values as the row above but no final line end. What decides is the
        // number of values, so a missing line end is accepted only after the third one.
        QTest::newRow("planned: last line cut") << "planned" << QByteArray("~~\r\nA\r\nB") << 1;
        // The first 30 bytes hold the marker, Z, CORTA, REX and LAIKA with their line ends (26
        // bytes) and then "07/0", so the cut falls in the fifth of seven values.
        QTest::newRow("born: cut inside the date") << "born" << litter("Z", "CORTA").left(30) << 1;
        QTest::newRow("born: marker only") << "born" << QByteArray("~~") << 1;
    }
    void damagedFileIsReadOnly() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, tail);
        QFETCH(int, whole);
        TempAppFolder app;
        const QString name = layoutOf(kind).fileName;
        const QByteArray bytes = recordOf(kind, "A") + tail;
        app.writeFile(name, bytes);
        LitterFile file(layoutOf(kind), app.folder());
        // Damaged does not mean that nothing was loaded: the records before the cut can still be
        // read, so callers must not treat this code as an empty file.
        QCOMPARE(file.load().code, IoResult::Damaged);
        QCOMPARE(file.problem().fileName, name);
        QVERIFY(file.isReadOnly());
        QCOMPARE(file.recordCount(), whole);
        QCOMPARE(file.listText(0), layoutOf(kind).listText(valuesOf(kind, "A")));
        // All three writes are refused, append included: new lines after the cut record would be
        // read as its lacking values.
        QCOMPARE(file.append(valuesOf(kind, "N")).code, IoResult::ReadOnly);
        QCOMPARE(file.change(0, valuesOf(kind, "N")).code, IoResult::ReadOnly);
        QCOMPARE(file.remove(0).code, IoResult::ReadOnly);
        // Checked after the three refusals together, so any of them that touched the file would
        // show here.
        QCOMPARE(app.readFile(name), bytes);
        QCOMPARE(file.recordCount(), whole);
    }

    // A failed write leaves the file as it was and memory equal to the file.
    void failedWritesKeepMemoryEqualToFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("op");
        QTest::addColumn<qint64>("writeLimit");
        for (const QString kind : {"planned", "born"}) {
            const QByteArray k = kind.toLatin1();
            // The 7 bytes are fewer than a new record needs, so the append fails partway. Whatever
            // reached the file has to be taken off again, or the next load would find a record cut
            // short.
            QTest::addRow("%s: append, disk full", k.constData()) << kind << "append" << -1 << qint64(7);
            QTest::addRow("%s: append, read-only", k.constData())
                << kind << "append" << int(Op::OpenAppend) << qint64(-1);
            QTest::addRow("%s: change, disk full", k.constData()) << kind << "change" << -1 << qint64(20);
            // The rewrite succeeds up to the point where the new file takes the place of the old
            // one. Failing there must leave the old one whole, and memory must not yet show the
            // change.
            QTest::addRow("%s: change, rename fails", k.constData())
                << kind << "change" << int(Op::Commit) << qint64(-1);
            // A rewrite opens its output in another mode than an append, so each needs its own
            // fault to fail on opening.
            QTest::addRow("%s: delete, read-only", k.constData())
                << kind << "delete" << int(Op::OpenWrite) << qint64(-1);
            QTest::addRow("%s: delete, disk full", k.constData()) << kind << "delete" << -1 << qint64(0);
        }
    }
    void failedWritesKeepMemoryEqualToFile() {
        QFETCH(QString, kind);
        QFETCH(QString, operation);
        QFETCH(int, op);
        QFETCH(qint64, writeLimit);
        TempAppFolder app;
        const QString name = layoutOf(kind).fileName;
        const QByteArray before = "suelta\r\n" + recordOf(kind, "A") + recordOf(kind, "B");
        app.writeFile(name, before);
        LitterFile file(layoutOf(kind), app.folder());
        QVERIFY(file.load().ok());
        ScriptedFaults faults;
        // In the disk-full rows op is -1: no operation is made to fail and only the byte limit
        // acts. In the others the limit is -1 and the named operation fails.
        if (op >= 0) faults.failing = {Op(op)};
        faults.writeLimit = writeLimit;
        IoResult result;
        {
            // The inner block ends the injection before the checks, so reading the file back and
            // the final append run without faults.
            ScopedFaultInjector scope(&faults);
            if (operation == "append") result = file.append(valuesOf(kind, "N"));
            if (operation == "change") result = file.change(1, valuesOf(kind, "N"));
            if (operation == "delete") result = file.remove(0);
        }
        QCOMPARE(result.code, IoResult::WriteFailed);
        QCOMPARE(app.readFile(name), before);
        QCOMPARE(file.lines(), linesOf(before));
        QCOMPARE(file.recordCount(), 2);
        // One stray line, then A with its marker and values, then B's marker: 1 + (1 + 3) + 1 = 6
        // for planned and 1 + (1 + 7) + 1 = 10 for born. It is the number from before the failed
        // write, even for the deletion of A.
        QCOMPARE(file.recordLine(1), 1 + 2 + layoutOf(kind).valueLines);
        QVERIFY(!file.isReadOnly());
        // The next write, without the fault, works on the same memory.
        QVERIFY(file.append(valuesOf(kind, "N")).ok());
        // If memory had kept the failed record or dropped A, this append would build on a wrong
        // state; the exact bytes show that nothing of the failed attempt remains.
        QCOMPARE(app.readFile(name), before + recordOf(kind, "N"));
    }

    // The folder (or the file) removed while the window is open: the write
    // recreates it with everything the window shows.
    void removedFileIsWrittenBackWhole_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("folderToo");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray a = plan("A", "B", "C"), n = plan("N", "N", "N");
        // An append normally adds only its own record. With the file gone that would lose the
        // stray line and A, so the whole content held in memory must be written first.
        QTest::newRow("append, file removed") << "append" << false << "x\r\n" + a + n;
        QTest::newRow("append, folder removed") << "append" << true << "x\r\n" + a + n;
        QTest::newRow("change, folder removed") << "change" << true << "x\r\n" + n;
        // Even when no record is left, the stray line must come back, together with the folder.
        QTest::newRow("delete, folder removed") << "delete" << true << QByteArray("x\r\n");
    }
    void removedFileIsWrittenBackWhole() {
        QFETCH(QString, operation);
        QFETCH(bool, folderToo);
        QFETCH(QByteArray, expected);
        TempAppFolder app;
        app.writeFile(kPlanned, "x\r\n" + plan("A", "B", "C"));
        LitterFile file(plannedLitterLayout(), app.folder());
        file.load();
        // Done after load(), so memory is by now the only place that holds the lines.
        if (folderToo)
            QDir(app.dataFolder()).removeRecursively();
        else
            QFile::remove(app.dataFile(kPlanned));
        IoResult result;
        if (operation == "append") result = file.append({"N", "N", "N"});
        if (operation == "change") result = file.change(0, {"N", "N", "N"});
        if (operation == "delete") result = file.remove(0);
        QVERIFY(result.ok());
        QCOMPARE(app.readFile(kPlanned), expected);
        QCOMPARE(file.lines(), linesOf(expected));
    }

    // Another program changed the file after it was read: no write goes over
    // that change. The file keeps the other program's bytes and memory what
    // was read, until the file is read again; then the write goes on.
    void changedByAnotherProgram_data() { addWriteRows(kOutsideChanges); }
    void changedByAnotherProgram() {
        QFETCH(QString, kind);
        QFETCH(QString, operation);
        QFETCH(int, outside);
        TempAppFolder app;
        const QString name = layoutOf(kind).fileName;
        const QByteArray before = "suelta\r\n" + recordOf(kind, "A") + recordOf(kind, "B");
        app.writeFile(name, before);
        LitterFile file(layoutOf(kind), app.folder());
        QVERIFY(file.load().ok());
        // The helper returns the bytes the file holds after the outside change, which are the ones
        // that must survive the refused write.
        const QByteArray theirs = changeBehind(app, name, Outside(outside));

        const IoResult result = write(file, kind, operation);
        QCOMPARE(result.code, IoResult::ChangedOutside);
        QCOMPARE(result.fileName, name);
        QCOMPARE(app.readFile(name), theirs);
        // The refusal must not read the new content in silence: the indexes a window holds refer
        // to the old lines, and swapping them underneath would aim the next change at another
        // record.
        QCOMPARE(file.lines(), linesOf(before));

        // Loading again is what accepts the other program's version. Without it a further write
        // would meet the same difference.
        QVERIFY(file.load().ok());
        LitterFile fresh(layoutOf(kind), app.folder());
        QVERIFY(fresh.load().ok());
        QCOMPARE(file.lines(), fresh.lines());
        // Always an append, whatever the row's operation: after the reload record 0 may be a
        // different one, while an append needs no position and leaves their bytes untouched.
        QVERIFY(file.append(valuesOf(kind, "N")).ok());
        QCOMPARE(app.readFile(name), theirs + recordOf(kind, "N"));
    }

    // A file saved again as it was holds nothing new, and a removed one
    // nothing to protect: the write goes on (a removed file is written whole).
    void noChangeToProtect_data() { addWriteRows(kNoOutsideChange); }
    void noChangeToProtect() {
        QFETCH(QString, kind);
        QFETCH(QString, operation);
        QFETCH(int, outside);
        TempAppFolder app;
        const QString name = layoutOf(kind).fileName;
        app.writeFile(name, "suelta\r\n" + recordOf(kind, "A") + recordOf(kind, "B"));
        LitterFile file(layoutOf(kind), app.folder());
        QVERIFY(file.load().ok());
        changeBehind(app, name, Outside(outside));
        // What counts is the content, not that the file was saved again. A check on the time of
        // writing alone would refuse this write.
        QVERIFY(write(file, kind, operation).ok());
        QByteArray expected = "suelta\r\n";
        // The same bytes are expected whether the file was saved again or removed, since the
        // rewrite from memory restores everything the file held.
        for (const QString& id : recordsAfter(operation)) expected += recordOf(kind, id);
        QCOMPARE(app.readFile(name), expected);
        QCOMPARE(file.lines(), linesOf(expected));
    }

    // The file's own writes in a row never look like another program's.
    void ownWritesInARow() {
        TempAppFolder app;
        app.writeFile(kBorn, recordOf("born", "A"));
        LitterFile file(bornLitterLayout(), app.folder());
        QVERIFY(file.load().ok());
        // Each write must renew what the object remembers of the file, or the next one would take
        // its own result for an outside change. The records go A; A, B; C, B; C, B, D; and at last
        // C, D.
        QVERIFY(file.append(valuesOf("born", "B")).ok());
        QVERIFY(file.change(0, valuesOf("born", "C")).ok());
        QVERIFY(file.append(valuesOf("born", "D")).ok());
        QVERIFY(file.remove(1).ok());
        QCOMPARE(app.readFile(kBorn), recordOf("born", "C") + recordOf("born", "D"));
        // A real change from outside must still be noticed after all those writes, so that
        // renewing the remembered state does not switch the check off.
        changeBehind(app, kBorn, Outside::LetterChanged);
        QCOMPARE(file.append(valuesOf("born", "E")).code, IoResult::ChangedOutside);
    }

    // Far more lines than a 16-bit position can address.
    void largeFilesAreWholeAndAddressable() {
        TempAppFolder app;
        QByteArray bytes = "inicio\r\n";
        // The lines are one at the start and four for each record. A signed 16-bit number ends at
        // 32,767, so the last records lie beyond its reach.
        const int count = 9000;  // 36,001 lines
        for (int i = 0; i < count; ++i) bytes += plan(QString::number(i), "DAM", "D");
        app.writeFile(kPlanned, bytes);
        LitterFile file(plannedLitterLayout(), app.folder());
        QVERIFY(file.load().ok());
        QCOMPARE(file.recordCount(), count);
        QCOMPARE(file.lines().size(), 1 + 4 * count);
        QCOMPARE(file.recordLine(count - 1), qsizetype(1 + 4 * (count - 1) + 1));
        QVERIFY(file.change(count - 1, {"ULTIMO", "DAM", "D"}).ok());
        // Takes the last record off the expected bytes. Its length depends on the digits of its
        // number, so the same helper builds it again to be measured.
        bytes.chop(plan(QString::number(count - 1), "DAM", "D").size());
        QCOMPARE(app.readFile(kPlanned), bytes + plan("ULTIMO", "DAM", "D"));
        // The search by text must reach the end of the list too, and find the new text, not the
        // one from before the change.
        QCOMPARE(file.findByListText("ULTIMO - DAM     [D]"), std::optional<int>(count - 1));
    }
};

QTEST_MAIN(TestLitterFile)
#include "test_litterfile.moc"
