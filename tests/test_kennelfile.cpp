// The kennel's data, "Criadero.dat": its record written as the rules say, a
// kennel without the file, damage, failed and refused saves, and another
// program's change never written over.
#include <QDir>
#include <QTest>

#include "store/kennelfile.h"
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

// Checks KennelFile against bytes spelled out by hand: record() gives a record as the file holds
// it, kennel() the same data as a value, and readFile() a file object that has already read the
// folder. The tests usually put bytes on disk, read them, save, and then compare the file and the
// object's memory separately, because a refused or failed save must leave both alone. Reading
// comes before the outside changes, since a save is judged against what the object last saw.
// Failures of the disk are scripted through ScopedFaultInjector and last only while that object
// lives.
static const QString kCriadero = QStringLiteral("Criadero.dat");

namespace {

// One record as the file holds it, written out by hand.
QByteArray record(const QString& name, const QString& address = QStringLiteral("Camino Real 12"),
                  const QString& logo = QStringLiteral("-")) {
    return cp1252(QStringLiteral("~~\r\n%1\r\nMaría Peña\r\n %2 \r\n%3\r\nSevilla\r\n+34 600 000 000\r\n"
                                 "maria@example.es\r\nwww.example.es\r\n%4\r\n")
                      .arg(name)
                      .arg(address.size())
                      .arg(address, logo));
}

// logoPath is left at its default, while record() expects "-" unless told otherwise; tests that
// compare whole records set it themselves or go through storedKennelForm().
KennelRecord kennel(const QString& name) {
    KennelRecord k;
    k.kennelName = name;
    k.breederName = QStringLiteral("María Peña");
    k.address = QStringLiteral("Camino Real 12");
    k.town = QStringLiteral("Sevilla");
    k.phone = QStringLiteral("+34 600 000 000");
    k.email = QStringLiteral("maria@example.es");
    k.website = QStringLiteral("www.example.es");
    return k;
}

KennelFile readFile(const TempAppFolder& app) {
    KennelFile file(app.folder());
    // QVERIFY returns without a value and so cannot be used in a function that returns one; qFatal
    // ends the run instead.
    if (!file.read().ok()) qFatal("the kennel file does not read");
    return file;
}

}  // namespace

class TestKennelFile : public QObject {
    Q_OBJECT
private slots:
    // A kennel that never saved its data has no file: reading creates nothing.
    void noFileIsAKennelWithoutData_data() {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("no data folder") << false;
        QTest::newRow("folder without the file") << true;
    }
    void noFileIsAKennelWithoutData() {
        QFETCH(bool, folderExists);
        TempAppFolder app;
        if (folderExists) QDir().mkpath(app.dataFolder());
        KennelFile file(app.folder());
        QVERIFY(file.read().ok());
        QVERIFY(file.kennel().isEmpty());
        QVERIFY(file.records().isEmpty());
        QVERIFY(!file.isReadOnly());
        QVERIFY(!app.exists(kCriadero));
        // The read must not create the folder either, so it exists afterwards only if the row made
        // it.
        QCOMPARE(QDir(app.dataFolder()).exists(), folderExists);
        // The first save creates the folder and the file.
        QVERIFY(file.save(kennel("Los Álamos")).ok());
        QCOMPARE(app.readFile(kCriadero), record("Los Álamos"));
    }

    void recordIsWrittenAsTheRulesSay_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("logo");
        QTest::newRow("one line, no logo") << QStringLiteral("Camino Real 12") << QStringLiteral("-");
        // The count covers the whole address with its line breaks: 14+2+13+2+6 = 37 characters
        // over three lines.
        QTest::newRow("three lines and a logo")
            << QStringLiteral("Camino Real 12\r\n41001 Sevilla\r\nEspaña") << QStringLiteral("/home/maria/logo.png");
        // An empty address is still written as the count " 0 " and a blank line, so the fields
        // after it keep their order.
        QTest::newRow("empty address") << QString() << QStringLiteral("C:\\Criadero\\logo.bmp");
        // The address is taken by its count, so a "~~" inside it starts no record and the blanks
        // at both ends survive.
        QTest::newRow("marker, quotes and blanks") << QStringLiteral(" ~~ \"El Álamo\", 3º ")
                                                   << QStringLiteral("/fotos/logo ñ.jpg");
    }
    void recordIsWrittenAsTheRulesSay() {
        QFETCH(QString, address);
        QFETCH(QString, logo);
        TempAppFolder app;
        KennelFile file = readFile(app);
        KennelRecord k = kennel(QStringLiteral("Los Álamos"));
        k.address = address;
        k.logoPath = logo;
        QVERIFY(file.save(k).ok());
        QCOMPARE(app.readFile(kCriadero), record("Los Álamos", address, logo));
        QCOMPARE(file.kennel(), k);
        // A second object reads the file anew, so this compares what reached the disk and not what
        // the first one remembers.
        QCOMPARE(readFile(app).kennel(), k);
        QCOMPARE(app.dataFiles(), QStringList{kCriadero});
    }

    // One-line fields take no line break, and an empty logo is stored as "-".
    void storedForm() {
        // A CR LF pair becomes one blank, not two, and the lone LF in the town below is treated
        // the same way. The address keeps its breaks, because its count tells where it ends.
        KennelRecord k = kennel("Los\r\nÁlamos");
        k.town = QStringLiteral("Sevilla\n(España)");
        k.address = QStringLiteral("Calle 1\r\nSevilla");
        k.logoPath.clear();
        const KennelRecord stored = storedKennelForm(k);
        QCOMPARE(stored.kennelName, QStringLiteral("Los Álamos"));
        QCOMPARE(stored.town, QStringLiteral("Sevilla (España)"));
        QCOMPARE(stored.address, k.address);
        QCOMPARE(stored.logoPath, QStringLiteral("-"));
        QVERIFY(stored.logo().isEmpty());
        TempAppFolder app;
        KennelFile file = readFile(app);
        QVERIFY(file.save(k).ok());
        // Saving applies the stored form by itself: k goes in as typed and comes back as
        // storedKennelForm(k).
        QCOMPARE(readFile(app).kennel(), stored);
    }

    // Lines outside records are skipped; a second record (a file edited by
    // hand) is kept after the first, which is the kennel's data.
    void laterRecordsAreKept() {
        TempAppFolder app;
        app.writeFile(kCriadero, "linea suelta\r\n" + record("Primero") + "\r\n" + record("Segundo"));
        KennelFile file = readFile(app);
        QCOMPARE(file.records().size(), 2);
        QCOMPARE(file.kennel().kennelName, QStringLiteral("Primero"));
        QVERIFY(file.save(kennel("Nuevo")).ok());
        // The save writes records only, so the loose line and the blank one between the records
        // are gone, while the second record stays as it was.
        QCOMPARE(app.readFile(kCriadero), record("Nuevo") + record("Segundo"));
    }

    void lastLineWithoutLineEnd() {
        TempAppFolder app;
        // Dropping the last two bytes takes away only the final line break, leaving "-" as an
        // unfinished last line that still counts as the logo.
        app.writeFile(kCriadero, record("Los Álamos").chopped(2));
        KennelFile file = readFile(app);
        QCOMPARE(file.kennel().kennelName, QStringLiteral("Los Álamos"));
        QCOMPARE(file.kennel().logoPath, QStringLiteral("-"));
    }

    // A damaged file keeps the whole records before the damage and is never rewritten.
    void damagedFileIsReadOnly_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("line");
        // The first four lines take 4+3+12+6 = 25 bytes, so 30 leaves five characters of an
        // address announced as 14. The line told is that of the count, not of the text that falls
        // short.
        QTest::newRow("cut short in the first record") << record("A").left(30) << 0 << 4;
        QTest::newRow("count not a number") << QByteArray(record("A")).replace(" 14 ", "catorce") << 0 << 4;
        QTest::newRow("count past the end") << QByteArray(record("A")).replace(" 14 ", " 900 ") << 0 << 4;
        QTest::newRow("second record cut short") << record("A") + record("B").left(40) << 1 << 16;
    }
    void damagedFileIsReadOnly() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, records);
        QFETCH(int, line);
        TempAppFolder app;
        app.writeFile(kCriadero, bytes);
        KennelFile file(app.folder());
        const IoResult read = file.read();
        QCOMPARE(read.code, IoResult::Damaged);
        QCOMPARE(read.line, line);
        QCOMPARE(file.records().size(), records);
        QVERIFY(file.isReadOnly());
        QVERIFY(userMessage(file.problem()).contains("Criadero.dat"));
        QCOMPARE(file.save(kennel("X")).code, IoResult::ReadOnly);
        QCOMPARE(app.readFile(kCriadero), bytes);
    }

    void readOnlyDataFolderRefusesTheSave() {
        TempAppFolder app;
        app.writeFile(kCriadero, record("A"));
        DataFolder folder = app.folder();
        // The mark is set on this copy of the folder before KennelFile is built from it. Reading
        // still works; the file then gives the folder's reason as its problem, while save()
        // answers plain ReadOnly.
        folder.setReadOnly(IoResult::failure(IoResult::ReadOnlyFolder, app.dataFolder()));
        KennelFile file(folder);
        QVERIFY(file.read().ok());
        QCOMPARE(file.kennel().kennelName, QStringLiteral("A"));
        QVERIFY(file.isReadOnly());
        QCOMPARE(file.problem().code, IoResult::ReadOnlyFolder);
        QCOMPARE(file.save(kennel("X")).code, IoResult::ReadOnly);
        QCOMPARE(app.readFile(kCriadero), record("A"));
    }

    void failedSaveKeepsFileAndMemory_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<qint64>("writeLimit");
        // The operation is passed as an int column and turned back into Op in the test. Only the
        // write row sets a limit, 10 bytes, less than the record needs; the others pass -1.
        QTest::newRow("cannot open") << int(Op::OpenWrite) << qint64(-1);
        QTest::newRow("disk full halfway") << int(Op::Write) << qint64(10);
        QTest::newRow("cannot replace") << int(Op::Commit) << qint64(-1);
    }
    void failedSaveKeepsFileAndMemory() {
        QFETCH(int, op);
        QFETCH(qint64, writeLimit);
        TempAppFolder app;
        app.writeFile(kCriadero, record("A"));
        KennelFile file = readFile(app);
        {
            // The faults are declared before the scope that points to them, so they outlive it.
            // The closing brace ends the injection, which lets the checks and the second save
            // below use the disk normally.
            ScriptedFaults faults;
            faults.failing = {Op(op)};
            faults.writeLimit = writeLimit;
            ScopedFaultInjector scope(&faults);
            const IoResult result = file.save(kennel("B"));
            QCOMPARE(result.code, IoResult::WriteFailed);
            QCOMPARE(result.fileName, kCriadero);
        }
        QCOMPARE(app.readFile(kCriadero), record("A"));
        QCOMPARE(file.kennel().kennelName, QStringLiteral("A"));
        // No half-written helper file may stay beside the real one after a failure.
        QCOMPARE(app.dataFiles(), QStringList{kCriadero});
        QVERIFY(file.save(kennel("B")).ok());  // the next try goes through
        QCOMPARE(app.readFile(kCriadero), record("B"));
    }

    void unstorableTextIsRefused() {
        TempAppFolder app;
        app.writeFile(kCriadero, record("A"));
        KennelFile file = readFile(app);
        // The last character of the name has no place in Windows-1252, the file's encoding. The
        // save is refused as a whole rather than written with a substitute.
        QCOMPARE(file.save(kennel(QStringLiteral("Perrera 犬"))).code, IoResult::Unstorable);
        QCOMPARE(app.readFile(kCriadero), record("A"));
        QCOMPARE(file.kennel().kennelName, QStringLiteral("A"));
    }

    void saveRecreatesARemovedDataFolder() {
        TempAppFolder app;
        app.writeFile(kCriadero, record("A"));
        KennelFile file = readFile(app);
        // A folder that vanished after the read is no outside change to protect, as nothing of
        // another program would be lost, so the save goes through.
        QVERIFY(QDir(app.dataFolder()).removeRecursively());
        QVERIFY(file.save(kennel("B")).ok());
        QCOMPARE(app.readFile(kCriadero), record("B"));
    }

    // Another program changed the file after it was read: the save is refused
    // and the file keeps the other program's bytes, until it is read again.
    void changedByAnotherProgram_data() {
        QTest::addColumn<int>("outside");
        QTest::addColumn<bool>("refused");
        // Both lists come from the shared helpers, so a kind of change added there is tested here
        // too, refused or let through according to its list.
        for (Outside what : kOutsideChanges) QTest::addRow("%s", outsideName(what)) << int(what) << true;
        for (Outside what : kNoOutsideChange) QTest::addRow("%s", outsideName(what)) << int(what) << false;
    }
    void changedByAnotherProgram() {
        QFETCH(int, outside);
        QFETCH(bool, refused);
        TempAppFolder app;
        app.writeFile(kCriadero, record("A"));
        KennelFile file = readFile(app);
        const QByteArray theirs = changeBehind(app, kCriadero, Outside(outside));
        const IoResult result = file.save(kennel("B"));
        if (!refused) {
            QVERIFY(result.ok());
            QCOMPARE(app.readFile(kCriadero), record("B"));
            return;
        }
        QCOMPARE(result.code, IoResult::ChangedOutside);
        QVERIFY(userMessage(result).contains("Otro programa cambió el archivo \"Criadero.dat\""));
        QCOMPARE(app.readFile(kCriadero), theirs);
        QCOMPARE(file.kennel().kennelName, QStringLiteral("A"));
        // A refusal must not renew what the object remembers of the file, or simply trying again
        // would write over the other program's bytes.
        QCOMPARE(file.save(kennel("B")).code, IoResult::ChangedOutside);  // until read again
        (void)file.read();
        if (file.isReadOnly()) return;  // what the other program left may be damaged
        QVERIFY(file.save(kennel("B")).ok());
        // Only the start is compared, because the other program may have left further records,
        // which the save keeps after the first.
        QVERIFY(app.readFile(kCriadero).startsWith(record("B")));
    }

    // A file another program created after a read that found none.
    void fileCreatedMeanwhile() {
        TempAppFolder app;
        KennelFile file = readFile(app);
        app.writeFile(kCriadero, record("Otro"));
        // Finding no file is remembered like any other state, so a file that appears later counts
        // as changed even though nothing was read from it.
        QCOMPARE(file.save(kennel("B")).code, IoResult::ChangedOutside);
        QCOMPARE(app.readFile(kCriadero), record("Otro"));
    }

    void ownSavesInARow() {
        TempAppFolder app;
        KennelFile file = readFile(app);
        // Each save must take its own bytes as the new known state; otherwise "Dos" would be
        // refused as an outside change. The change made after the loop shows that the check still
        // works then.
        for (const char* name : {"Uno", "Dos", "Tres"}) QVERIFY2(file.save(kennel(name)).ok(), name);
        QCOMPARE(app.readFile(kCriadero), record("Tres"));
        changeBehind(app, kCriadero, Outside::LetterChanged);
        QCOMPARE(file.save(kennel("Cuatro")).code, IoResult::ChangedOutside);
    }

    void unreadableFileIsReported() {
        TempAppFolder app;
        app.writeFile(kCriadero, record("A"));
        ScriptedFaults faults;
        // The file is whole and only opening it fails. It still becomes read-only, since a save
        // would replace contents that were never seen.
        faults.failing = {Op::OpenRead};
        ScopedFaultInjector scope(&faults);
        KennelFile file(app.folder());
        QCOMPARE(file.read().code, IoResult::ReadFailed);
        QVERIFY(file.isReadOnly());
        QCOMPARE(file.save(kennel("B")).code, IoResult::ReadOnly);
    }
};

QTEST_MAIN(TestKennelFile)
#include "test_kennelfile.moc"
