// The dog table and "Perros.dat": loading, appending, replacing and deleting,
// and the table matching the file after every failure.
#include <QTest>

#include "store/dogtable.h"
#include "tests/support/faults.h"
#include "tests/support/outsideedit.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using velmora::testing::changeBehind;
using velmora::testing::cp1252;
using velmora::testing::kNoOutsideChange;
using velmora::testing::kOutsideChanges;
using velmora::testing::Outside;
using velmora::testing::outsideName;
using velmora::testing::ScriptedFaults;
using velmora::testing::TempAppFolder;
using Op = FaultInjector::Op;

namespace {
// One record as the file holds it, written out by hand.
QByteArray record(const QString& name, const QString& extra = QString()) {
    // Each text block is preceded by a line with its length, so " 1 " announces the single
    // character of "A". The date already has two-digit day and month and the counts carry one
    // blank on each side, the form in which the table writes them, so these bytes also serve as
    // the expected output. cp1252 stores Ñ as one byte.
    return cp1252(QStringLiteral("~~\r\n%1\r\nTrue\r\nT1\r\n07/03/83\r\nCRIADOR\r\nDUEÑO\r\nCALLE 5, N 3\r\n"
                                 " 1 \r\nA\r\n 1 \r\nB\r\n 1 \r\nC\r\n 1 \r\nD%2\r\n-\r\n")
                      .arg(name, extra));
}

// The same dog as record(name), field by field; a change in one needs the same change in the
// other. isMale and photoPath keep their defaults, which the tests expect to equal the "True" and
// "-" of the file.
DogRecord dog(const QString& name) {
    DogRecord d;
    d.name = name;
    d.tattoo = "T1";
    d.birthDate = "07/03/83";
    d.breeder = "CRIADOR";
    d.owner = QStringLiteral("DUEÑO");
    d.address = "CALLE 5, N 3";
    d.consanguinity = "A";
    d.siblings = "B";
    d.exams = "C";
    d.services = "D";
    return d;
}

// Entries count from 1 to dogCount(), so an empty table gives an empty list.
QStringList names(const DogTable& table) {
    QStringList list;
    for (int i = 1; i <= table.dogCount(); ++i) list << table.dogAt(i).name;
    return list;
}

// The three writes of the table on a table of A and B: C added, A replaced by
// Z, A deleted.
IoResult write(DogTable& table, const QString& operation) {
    // The results are returned unchecked, because some callers expect success and others a
    // refusal. Any text other than "append" or "replace" deletes, so a new operation needs its own
    // line here and in namesAfter().
    if (operation == "append") return table.appendDog(dog("C"));
    if (operation == "replace") return table.replaceDog(1, dog("Z"));
    return table.deleteDog(1);
}
// The names write() leaves behind when it succeeds, in file order: a replaced dog keeps its place
// and a new one goes to the end.
QStringList namesAfter(const QString& operation) {
    if (operation == "append") return {"A", "B", "C"};
    if (operation == "replace") return {"Z", "B"};
    return {"B"};
}

// Crosses the three operations with the given kinds: two kinds would give six rows, from "append,
// ..." to "delete, ...".
void addWriteRows(const QList<Outside>& kinds) {
    QTest::addColumn<QString>("operation");
    // The kind travels as an int and the test casts it back to Outside. The column type and the
    // type in QFETCH must agree, or Qt Test stops the run.
    QTest::addColumn<int>("outside");
    for (const char* operation : {"append", "replace", "delete"})
        for (Outside kind : kinds) QTest::addRow("%s, %s", operation, outsideName(kind)) << operation << int(kind);
}
}  // namespace

// Every test works in a TempAppFolder of its own, so none depends on another's file or on their
// order. The usual course is to write the bytes of Perros.dat, load a DogTable, change it, and
// compare both the names in memory and the bytes on disk. A function ending in _data fills the
// rows for the test of the same name, which runs once per row.
class TestDogTable : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesFolderAndEmptyFile() {
        TempAppFolder app;
        DogTable table(app.folder());
        // Starting with no file counts as a successful load of zero dogs, and the load itself
        // leaves the empty file behind.
        QVERIFY(table.loadDogs().ok());
        QCOMPARE(table.dogCount(), 0);
        QVERIFY(app.exists("Perros.dat"));
        QCOMPARE(app.readFile("Perros.dat"), QByteArray());
        QVERIFY(!table.isReadOnly());
    }

    // A new dog is a duplicate when its stored name is already registered;
    // names are compared exactly as stored.
    void duplicateNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("duplicate");
        QTest::newRow("same name") << "REX" << true;
        QTest::newRow("accented name") << QStringLiteral("ÑANDÚ") << true;
        QTest::newRow("other name") << "TOBY" << false;
        QTest::newRow("lower case is another text") << "rex" << false;
        QTest::newRow("trailing blank") << "REX " << false;
    }
    void duplicateNames() {
        QFETCH(QString, name);
        QFETCH(bool, duplicate);
        TempAppFolder app;
        // The registered names come from the file's cp1252 bytes while the candidate is built in
        // memory, so the accented row also checks that decoding gives back the same text.
        app.writeFile("Perros.dat", record("REX") + record(QStringLiteral("ÑANDÚ")));
        DogTable table(app.folder());
        QVERIFY(table.loadDogs().ok());
        QCOMPARE(table.isDuplicate(dog(name)), duplicate);
    }

    void loadsRecordsAndSkipsStrayLines() {
        TempAppFolder app;
        // The stray lines stand before, between and after the records. The last dog is itself
        // called "~~", so its record starts with two equal lines: the first is the marker and the
        // second must be taken as the name. Reading the second as a new marker would make "True"
        // the name.
        app.writeFile("Perros.dat", "stray line\r\n" + record("REX") + "\r\nbetween\r\n" + record("LAIKA") +
                                        record("~~") + "\r\n\r\n");
        DogTable table(app.folder());
        QVERIFY(table.loadDogs().ok());
        QCOMPARE(names(table), (QStringList{"REX", "LAIKA", "~~"}));
        QCOMPARE(table.dogAt(1), dog("REX"));
    }

    // The hand-made file of the first start: stray lines, "~~" as a value,
    // accents, a short date and a text block ending in a line break.
    void handMadeFileIsRewrittenAsTheRulesSay() {
        TempAppFolder app;
        // The count 4 covers "AB" and its own CR LF, 2 + 2; the CR LF that follows only ends the
        // block. The count 0 is followed by an empty line in the same way. The counts "3" and "  1
        // " have other blanks than the table writes, but must still be read.
        const QByteArray handMade = cp1252(
            "linea suelta\r\n"
            "~~\r\nÑANDÚ\r\nFalse\r\n~~\r\n7/3/83\r\nJOSÉ €\r\nPEÑA\r\nCALLE 5, N \"3\"\r\n"
            " 4 \r\nAB\r\n\r\n 0 \r\n\r\n3\r\nX,Y\r\n  1  \r\nZ\r\nC:\\fotos\\ñandú.jpg\r\n"
            "otra linea\r\n");
        app.writeFile("Perros.dat", handMade);
        DogTable table(app.folder());
        QVERIFY(table.loadDogs().ok());
        QCOMPARE(table.dogCount(), 1);
        const DogRecord& d = table.dogAt(1);
        QCOMPARE(d.name, QStringLiteral("ÑANDÚ"));
        QVERIFY(!d.isMale);
        QCOMPARE(d.tattoo, QStringLiteral("~~"));
        QCOMPARE(d.birthDate, QStringLiteral("07/03/83"));
        QCOMPARE(d.consanguinity, QStringLiteral("AB\r\n"));
        QCOMPARE(d.siblings, QString());
        QCOMPARE(d.photoPath, QStringLiteral("C:\\fotos\\ñandú.jpg"));

        // Replacing the dog by itself changes no data but makes the table write the whole file
        // anew. What differs afterwards is the form alone: both stray lines are gone, the date is
        // 07/03/83, and the counts read " 3 " and " 1 ".
        QVERIFY(table.replaceDog(1, d).ok());
        const QByteArray rewritten = cp1252(
            "~~\r\nÑANDÚ\r\nFalse\r\n~~\r\n07/03/83\r\nJOSÉ €\r\nPEÑA\r\nCALLE 5, N \"3\"\r\n"
            " 4 \r\nAB\r\n\r\n 0 \r\n\r\n 3 \r\nX,Y\r\n 1 \r\nZ\r\nC:\\fotos\\ñandú.jpg\r\n");
        QCOMPARE(app.readFile("Perros.dat"), rewritten);
    }

    void appendLeavesEarlierRecordsByteForByte() {
        TempAppFolder app;
        const QByteArray three = record("A") + record("B") + record("C");
        app.writeFile("Perros.dat", three);
        DogTable table(app.folder());
        table.loadDogs();
        QVERIFY(table.appendDog(dog("D")).ok());
        // The expected bytes begin with the untouched original, so an append that reordered or
        // reformatted earlier records would fail here.
        QCOMPARE(app.readFile("Perros.dat"), three + record("D"));
        QCOMPARE(names(table), (QStringList{"A", "B", "C", "D"}));
    }

    // A file whose last line lacks its CR LF (edited by hand, or written by
    // another program) gets it before the new record, so that the new marker
    // starts a line and the last line keeps its text.
    void appendAfterALastLineWithoutLineEnd_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("lastPhoto");
        const QByteArray a = record("A");
        // Without its final CR LF the file ends in "-", and the photo must still load as "-".
        QTest::newRow("last record") << a.chopped(2) << QStringList{"A"} << "-";
        // With only the LF missing, the lone CR is no line end: it belongs to the photo's text.
        // The append then adds a full CR LF, so the file holds "-", CR, CR, LF and a reload still
        // gives "-\r".
        QTest::newRow("last record, LF lost") << a.chopped(1) << QStringList{"A"} << "-\r";
        QTest::newRow("stray line after the last record")
            << a + "linea suelta" << QStringList{"A"} << "-";
        // This file holds no dog, yet it is not empty and ends in a tab, so the marker of the
        // first dog still needs a CR LF before it. The photo column is not looked at in this row.
        QTest::newRow("only blank lines") << QByteArray("\r\n  \t") << QStringList{} << QString();
        QTest::newRow("whole line end") << a << QStringList{"A"} << "-";
    }
    void appendAfterALastLineWithoutLineEnd() {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, names);
        QFETCH(QString, lastPhoto);
        TempAppFolder app;
        app.writeFile("Perros.dat", before);
        DogTable table(app.folder());
        QVERIFY(table.loadDogs().ok());
        // The fetched variable "names" hides the helper function of that name, hence the leading
        // "::" here and below.
        QCOMPARE(::names(table), names);
        QVERIFY(table.appendDog(dog("D")).ok());
        // Only a complete CR LF counts as a line end. A file ending in a lone CR gets both
        // characters, not just the LF.
        const QByteArray lineEnd = before.endsWith("\r\n") ? QByteArray() : QByteArray("\r\n");
        QCOMPARE(app.readFile("Perros.dat"), before + lineEnd + record("D"));
        QVERIFY(table.appendDog(dog("E")).ok());  // the second one needs nothing more
        QCOMPARE(app.readFile("Perros.dat"), before + lineEnd + record("D") + record("E"));

        // A second table reads the file from the start, which shows that the line end was put in
        // the right place: had the marker of D been joined to the old last line, D would be
        // missing from this list.
        DogTable restarted(app.folder());
        QVERIFY(restarted.loadDogs().ok());
        QCOMPARE(::names(restarted), names + QStringList({"D", "E"}));
        if (!names.isEmpty()) QCOMPARE(restarted.dogAt(1).photoPath, lastPhoto);
        QCOMPARE(restarted.dogAt(restarted.dogCount()), dog("E"));
        for (int i = 1; i <= table.dogCount(); ++i) QCOMPARE(restarted.dogAt(i), table.dogAt(i));
    }

    void deleteAndReplace_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("delete middle") << "delete" << 2 << QStringList{"A", "C"};
        QTest::newRow("delete first") << "delete" << 1 << QStringList{"B", "C"};
        QTest::newRow("delete last") << "delete" << 3 << QStringList{"A", "B"};
        QTest::newRow("replace middle") << "replace" << 2 << QStringList{"A", "NEW", "C"};
    }
    void deleteAndReplace() {
        QFETCH(QString, operation);
        QFETCH(int, entry);
        QFETCH(QStringList, after);
        TempAppFolder app;
        app.writeFile("Perros.dat", record("A") + record("B") + record("C"));
        DogTable table(app.folder());
        table.loadDogs();
        // The entry is the dog's position counted from 1, the same numbering dogAt() uses.
        const IoResult result = operation == "delete" ? table.deleteDog(entry) : table.replaceDog(entry, dog("NEW"));
        QVERIFY(result.ok());
        QCOMPARE(names(table), after);
        QByteArray expected;
        // The expected file is built from the expected names alone, so it also shows that the
        // records next to the changed one keep their content and that no gap is left.
        for (const QString& name : after) expected += record(name);
        QCOMPARE(app.readFile("Perros.dat"), expected);
    }

    void deletingTheOnlyDogLeavesAnEmptyFile() {
        TempAppFolder app;
        app.writeFile("Perros.dat", record("A"));
        DogTable table(app.folder());
        table.loadDogs();
        QVERIFY(table.deleteDog(1).ok());
        QCOMPARE(table.dogCount(), 0);
        // Zero bytes are expected: no marker or line end may remain from the deleted record.
        QCOMPARE(app.readFile("Perros.dat"), QByteArray());
    }

    void findDogByNameIsExactAndFirst() {
        TempAppFolder app;
        app.writeFile("Perros.dat", record("REX") + record("LAIKA") + record("REX"));
        DogTable table(app.folder());
        table.loadDogs();
        // REX is both entry 1 and entry 3, and the search must give 1. A name that is not found
        // gives nullopt, never an entry number.
        QCOMPARE(table.findDogByName("REX"), std::optional<int>(1));
        QCOMPARE(table.findDogByName("LAIKA"), std::optional<int>(2));
        QCOMPARE(table.findDogByName("Rex"), std::nullopt);
        QCOMPARE(table.findDogByName("REX "), std::nullopt);
    }

    void missingFolderAtWriteIsCreated() {
        TempAppFolder app;
        DogTable table(app.folder());
        table.loadDogs();
        // The folder is removed after the load, so it has to be the write that creates it again.
        // The second removal below checks the same for replaceDog(), which must not rely on the
        // append having done it.
        QDir(app.dataFolder()).removeRecursively();
        QVERIFY(table.appendDog(dog("A")).ok());
        QCOMPARE(app.readFile("Perros.dat"), record("A"));
        QDir(app.dataFolder()).removeRecursively();
        QVERIFY(table.replaceDog(1, dog("B")).ok());
        QCOMPARE(app.readFile("Perros.dat"), record("B"));
    }

    // A file gone while the program runs gets every dog of the table back,
    // not only the new one.
    void appendAfterTheFileWentAway_data() {
        QTest::addColumn<bool>("folderToo");
        QTest::newRow("file removed") << false;
        QTest::newRow("folder removed") << true;
    }
    void appendAfterTheFileWentAway() {
        QFETCH(bool, folderToo);
        TempAppFolder app;
        app.writeFile("Perros.dat", record("A") + record("B"));
        DogTable table(app.folder());
        table.loadDogs();
        if (folderToo)
            QDir(app.dataFolder()).removeRecursively();
        else
            QFile::remove(app.dataFile("Perros.dat"));
        QVERIFY(table.appendDog(dog("C")).ok());
        // Adding only the new record to a recreated file would leave C alone on disk while the
        // table showed three dogs.
        QCOMPARE(app.readFile("Perros.dat"), record("A") + record("B") + record("C"));
        QCOMPARE(table.dogCount(), 3);
    }

    // A failed write leaves the file as it was and the table as the file.
    void failuresKeepTableEqualToFile_data() {
        QTest::addColumn<QString>("operation");
        // An op of -1 means that no operation is made to fail, and the writeLimit alone causes the
        // error. The rows with an op have a writeLimit of -1 instead, so each row tests one cause.
        QTest::addColumn<int>("op");
        QTest::addColumn<qint64>("writeLimit");
        // The limit of 5 is less than one record, so the append breaks off inside the record of C.
        // The test then requires that no part of it stays in the file.
        QTest::newRow("append, disk full") << "append" << -1 << qint64(5);
        QTest::newRow("append, read-only") << "append" << int(Op::OpenAppend) << qint64(-1);
        QTest::newRow("replace, disk full") << "replace" << -1 << qint64(20);
        // Here the new content can be written and the last step fails, so the old file must stay
        // in place until the commit succeeds.
        QTest::newRow("replace, rename fails") << "replace" << int(Op::Commit) << qint64(-1);
        QTest::newRow("delete, read-only") << "delete" << int(Op::OpenWrite) << qint64(-1);
        QTest::newRow("delete, disk full") << "delete" << -1 << qint64(0);
    }
    void failuresKeepTableEqualToFile() {
        QFETCH(QString, operation);
        QFETCH(int, op);
        QFETCH(qint64, writeLimit);
        TempAppFolder app;
        const QByteArray before = record("A") + record("B");
        app.writeFile("Perros.dat", before);
        DogTable table(app.folder());
        table.loadDogs();
        ScriptedFaults faults;
        if (op >= 0) faults.failing = {Op(op)};
        faults.writeLimit = writeLimit;
        IoResult result;
        {
            // The faults apply only inside this block. They must be gone before the file is read
            // and loaded again below, or those checks could meet the same faults.
            ScopedFaultInjector scope(&faults);
            if (operation == "append") result = table.appendDog(dog("C"));
            if (operation == "replace") result = table.replaceDog(1, dog("Z"));
            if (operation == "delete") result = table.deleteDog(1);
        }
        QCOMPARE(result.code, IoResult::WriteFailed);
        QVERIFY(userMessage(result).startsWith("No se pudo guardar"));
        QCOMPARE(app.readFile("Perros.dat"), before);
        QCOMPARE(names(table), (QStringList{"A", "B"}));
        // Loading the file afresh shows that memory and disk agree, which the table's own list
        // could not prove.
        DogTable reloaded(app.folder());
        reloaded.loadDogs();
        QCOMPARE(names(reloaded), names(table));
    }

    // A damaged file loads the whole records before the damage and is never rewritten.
    void damagedFileIsReadOnly_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("loaded");
        // The first 30 bytes of B end after "CRI" in the breeder's line, and the record of C
        // follows directly. Its lines are then taken as B's: "CRI~~" as breeder, "C" as owner,
        // "True" as address, and "T1" where a count is due, which is not a number.
        QTest::newRow("record cut short") << record("B").left(30) << 1;
        QTest::newRow("count not a number") << record("B").replace(" 1 \r\nA", "uno\r\nA") << 1;
        // After this count only 98 bytes are left: 6 of B's own and the 92 of C. A length of 900
        // cannot be satisfied.
        QTest::newRow("count past the end") << record("B").replace(" 1 \r\nD", " 900 \r\nD") << 1;
        QTest::newRow("boolean in spanish") << record("B").replace("True", "Verdadero") << 1;
    }
    void damagedFileIsReadOnly() {
        QFETCH(QByteArray, tail);
        QFETCH(int, loaded);
        TempAppFolder app;
        // A whole record follows the damage on purpose: C must not be loaded, so the count stays
        // at 1 in every row.
        const QByteArray bytes = record("A") + tail + record("C");
        app.writeFile("Perros.dat", bytes);
        DogTable table(app.folder());
        QCOMPARE(table.loadDogs().code, IoResult::Damaged);
        QCOMPARE(table.dogCount(), loaded);
        QVERIFY(table.isReadOnly());
        QVERIFY(userMessage(table.problem()).contains("dañado"));
        // The refusal has its own code, ReadOnly, which differs from the Damaged of the load. All
        // three ways to write are tried, since any of them could lose what lies after the damage.
        QCOMPARE(table.appendDog(dog("X")).code, IoResult::ReadOnly);
        QCOMPARE(table.replaceDog(1, dog("X")).code, IoResult::ReadOnly);
        QCOMPARE(table.deleteDog(1).code, IoResult::ReadOnly);
        QCOMPARE(app.readFile("Perros.dat"), bytes);
        QCOMPARE(table.dogCount(), loaded);
    }

    void moreThanAHundredDogs() {
        TempAppFolder app;
        QByteArray bytes;
        // With MAX_DOGS at 100 this makes 102 dogs named "1" to "102", so a dog's name tells its
        // position. The load keeps the first 100.
        for (int i = 1; i <= MAX_DOGS + 2; ++i) bytes += record(QString::number(i));
        app.writeFile("Perros.dat", bytes);
        DogTable table(app.folder());
        QCOMPARE(table.loadDogs().code, IoResult::TooMany);
        QCOMPARE(table.dogCount(), MAX_DOGS);
        QCOMPARE(table.dogAt(MAX_DOGS).name, QStringLiteral("100"));
        QVERIFY(userMessage(table.problem()).contains("más de 100"));
        // Even a deletion is refused, because writing the table back would drop dogs 101 and 102,
        // which it never held.
        QCOMPARE(table.deleteDog(1).code, IoResult::ReadOnly);
        QCOMPARE(app.readFile("Perros.dat"), bytes);
    }

    // Another program changed the file after the table read it: no write goes
    // over that change. The file keeps the other program's bytes and the
    // table what it read, until it reads the file again; then the write goes on.
    void changedByAnotherProgram_data() { addWriteRows(kOutsideChanges); }
    void changedByAnotherProgram() {
        QFETCH(QString, operation);
        QFETCH(int, outside);
        TempAppFolder app;
        app.writeFile("Perros.dat", record("A") + record("B"));
        DogTable table(app.folder());
        QVERIFY(table.loadDogs().ok());
        // Keeps the file's bytes after the outside change, to compare them with what is on disk
        // after the refused write.
        const QByteArray theirs = changeBehind(app, "Perros.dat", Outside(outside));

        const IoResult result = write(table, operation);
        QCOMPARE(result.code, IoResult::ChangedOutside);
        QCOMPARE(result.fileName, QStringLiteral("Perros.dat"));
        QVERIFY(userMessage(result).contains("Otro programa cambió el archivo \"Perros.dat\""));
        QCOMPARE(app.readFile("Perros.dat"), theirs);
        QCOMPARE(names(table), (QStringList{"A", "B"}));

        // Reading the file again is what lifts the refusal. The names now depend on the kind of
        // change, so they are compared with those of a fresh table and not with a fixed list.
        QVERIFY(table.load().ok());
        DogTable fresh(app.folder());
        QVERIFY(fresh.loadDogs().ok());
        QCOMPARE(names(table), names(fresh));
        QVERIFY(table.appendDog(dog("C")).ok());
        // This holds only for changes that leave whole records and a final CR LF; a new kind in
        // kOutsideChanges must do the same or this test needs another expectation.
        QCOMPARE(app.readFile("Perros.dat"), theirs + record("C"));
    }

    // A file saved again as it was holds nothing new, and a removed one
    // nothing to protect: the write goes on (a removed file is written whole).
    void noChangeToProtect_data() { addWriteRows(kNoOutsideChange); }
    void noChangeToProtect() {
        QFETCH(QString, operation);
        QFETCH(int, outside);
        TempAppFolder app;
        app.writeFile("Perros.dat", record("A") + record("B"));
        DogTable table(app.folder());
        QVERIFY(table.loadDogs().ok());
        changeBehind(app, "Perros.dat", Outside(outside));
        QVERIFY(write(table, operation).ok());
        QByteArray expected;
        // One expectation serves every kind here: the result must be the same as if nothing had
        // happened to the file between the load and the write.
        for (const QString& name : namesAfter(operation)) expected += record(name);
        QCOMPARE(app.readFile("Perros.dat"), expected);
        QCOMPARE(names(table), namesAfter(operation));
    }

    // The table's own writes, one after another without reading the file
    // again, never look like another program's.
    void ownWritesInARow() {
        TempAppFolder app;
        app.writeFile("Perros.dat", record("A") + record("B"));
        DogTable table(app.folder());
        QVERIFY(table.loadDogs().ok());
        // The names go from A, B to A, B, C, then A, Y, C, then Y, C, and at last Y, C, D. After
        // each success the table must take its own result as the known state of the file, or the
        // next call would return ChangedOutside.
        QVERIFY(table.appendDog(dog("C")).ok());
        QVERIFY(table.replaceDog(2, dog("Y")).ok());
        QVERIFY(table.deleteDog(1).ok());
        QVERIFY(table.appendDog(dog("D")).ok());
        QCOMPARE(app.readFile("Perros.dat"), record("Y") + record("C") + record("D"));
        // ...and a change by another program after them is still found.
        changeBehind(app, "Perros.dat", Outside::LetterChanged);
        QCOMPARE(table.deleteDog(1).code, IoResult::ChangedOutside);
    }

    void exactlyAHundredDogsRefuseTheNext() {
        TempAppFolder app;
        QByteArray bytes;
        // A file of exactly MAX_DOGS is full but valid: it loads without error and stays writable,
        // unlike one with more dogs. Only the append is refused, and it must touch neither the
        // table nor the file.
        for (int i = 1; i <= MAX_DOGS; ++i) bytes += record(QString::number(i));
        app.writeFile("Perros.dat", bytes);
        DogTable table(app.folder());
        QVERIFY(table.loadDogs().ok());
        QCOMPARE(table.dogCount(), MAX_DOGS);
        QVERIFY(!table.isReadOnly());
        QVERIFY(!table.appendDog(dog("101")).ok());
        QCOMPARE(table.dogCount(), MAX_DOGS);
        QCOMPARE(app.readFile("Perros.dat"), bytes);
        QVERIFY(table.deleteDog(MAX_DOGS).ok());  // changes are still allowed
        QCOMPARE(table.dogCount(), MAX_DOGS - 1);
    }
};

// The tests need no window, so this main creates a QCoreApplication and runs without a display.
// The class with Q_OBJECT is defined in a .cpp file, so its .moc has to be included after it.
QTEST_GUILESS_MAIN(TestDogTable)
#include "test_dogtable.moc"
