// The shows notebook file: the one CR LF that saving adds, first use, atomic
// saves that never lose the text, and a data folder removed meanwhile.
#include <QDir>
#include <QTest>

#include "store/notebookfile.h"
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

// Checks how the notebook's text travels between memory and a file that stores it in Windows-1252
// with a single CR LF added. Tests plant raw bytes in a TempAppFolder of their own, read them
// through readNotebook or a NotebookFile, save, and compare the bytes left on disk. A save is
// judged against what the same NotebookFile last read or saved, so the tests read first and change
// the file or inject faults afterwards.
static const QString kExpo = QStringLiteral("Expo.dat");

namespace {
// The notebook as its window holds it: read when it opens.
NotebookFile readFile(const TempAppFolder& app) {
    // A failing QVERIFY leaves through a bare return, which a helper returning a NotebookFile
    // cannot use, so a failed read ends the run through qFatal. The text is dropped: the callers
    // need the object's knowledge of what the file held.
    NotebookFile notebook(app.folder());
    QString text;
    if (!notebook.read(&text).ok()) qFatal("the notebook does not read");
    return notebook;
}
}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data instead fills the rows for the
// slot named before the suffix.
class TestNotebookFile : public QObject {
    Q_OBJECT
private slots:
    void dropsOnlyTheSavedLineEnd_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty file") << QByteArray() << QString();
        QTest::newRow("only the saved CR LF") << QByteArray("\r\n") << QString();
        QTest::newRow("one line") << QByteArray("Palermo\r\n") << QStringLiteral("Palermo");
        QTest::newRow("no line end") << QByteArray("Palermo") << QStringLiteral("Palermo");
        // Of the two breaks the second is the saved one: 11 bytes come back as 9 characters, and
        // the break that belongs to the text stays.
        QTest::newRow("text ending in a line break")
            << QByteArray("Palermo\r\n\r\n") << QStringLiteral("Palermo\r\n");
        QTest::newRow("only the last of several breaks")
            << QByteArray("a\r\n\r\n\r\n") << QStringLiteral("a\r\n\r\n");
        QTest::newRow("bare LF is not the saved end") << QByteArray("a\n") << QStringLiteral("a\n");
        QTest::newRow("bare CR is not the saved end") << QByteArray("a\r") << QStringLiteral("a\r");
        QTest::newRow("LF CR is not the saved end") << QByteArray("a\n\r") << QStringLiteral("a\n\r");
    }
    void dropsOnlyTheSavedLineEnd() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        TempAppFolder app;
        app.writeFile(kExpo, bytes);
        // The old value shows that the read assigns its output even in the rows whose text is
        // empty.
        QString read = QStringLiteral("stale");
        QVERIFY(readNotebook(app.folder(), &read).ok());
        QCOMPARE(read, text);
        QCOMPARE(app.readFile(kExpo), bytes);  // reading changes nothing
    }

    void firstUseCreatesAnEmptyFile_data() {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("no data folder") << false;
        QTest::newRow("folder without the file") << true;
    }
    void firstUseCreatesAnEmptyFile() {
        QFETCH(bool, folderExists);
        TempAppFolder app;
        if (folderExists) QDir().mkpath(app.dataFolder());
        QString read = QStringLiteral("stale");
        QVERIFY(readNotebook(app.folder(), &read).ok());
        QCOMPARE(read, QString());
        QVERIFY(app.exists(kExpo));
        // Creating the file adds no CR LF; the line end first appears with a save, so a new
        // notebook has zero bytes.
        QCOMPARE(app.readFile(kExpo), QByteArray());
    }

    void saveWritesTheTextAndOneLineEnd_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("lines") << QStringLiteral("Expo Rosario 2024\r\nMejor de raza: REX");
        QTest::newRow("marker line, quotes, commas")
            << QStringLiteral("~~\r\n\"Campeón\", dijo el juez, 'bien'\r\n~~");
        QTest::newRow("ends with a break") << QStringLiteral("Palermo\r\n");
        QTest::newRow("blanks at both ends") << QStringLiteral("  sangría \t\r\n ");
        QTest::newRow("Windows-1252 letters") << QStringLiteral("Ñandú € ‰ “comillas” no\u00a0break");
    }
    void saveWritesTheTextAndOneLineEnd() {
        QFETCH(QString, text);
        TempAppFolder app;
        app.writeFile(kExpo, "viejo\r\n");
        QVERIFY(readFile(app).save(text).ok());
        // The line end is added whatever the text ends with: "Palermo\r\n" is stored with two
        // breaks, and an empty text as the two bytes CR LF.
        QCOMPARE(app.readFile(kExpo), cp1252(text) + "\r\n");
        QString read;
        QVERIFY(readNotebook(app.folder(), &read).ok());
        QCOMPARE(read, text);
        // A replace that left its temporary file behind would show up here as a second name.
        QCOMPARE(app.dataFiles(), QStringList{kExpo});
    }

    void saveRecreatesARemovedDataFolder() {
        TempAppFolder app;
        app.writeFile(kExpo, "viejo\r\n");
        NotebookFile notebook = readFile(app);
        // The notebook was read before the folder went, so the save finds nothing to compare with
        // and must take that as no outside change.
        QVERIFY(QDir(app.dataFolder()).removeRecursively());
        QVERIFY(notebook.save(QStringLiteral("nuevo")).ok());
        QCOMPARE(app.readFile(kExpo), QByteArray("nuevo\r\n"));
    }

    void failedSaveKeepsTheOldFile_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<qint64>("writeLimit");
        QTest::newRow("cannot open") << int(Op::OpenWrite) << qint64(-1);
        // The save has 13 bytes to write, "nuevo texto" and CR LF, so a limit of 4 stops it inside
        // the first word.
        QTest::newRow("disk full halfway") << int(Op::Write) << qint64(4);
        QTest::newRow("cannot replace") << int(Op::Commit) << qint64(-1);
    }
    void failedSaveKeepsTheOldFile() {
        QFETCH(int, op);
        QFETCH(qint64, writeLimit);
        TempAppFolder app;
        app.writeFile(kExpo, "viejo\r\n");
        NotebookFile notebook = readFile(app);
        ScriptedFaults faults;
        faults.failing = {Op(op)};
        faults.writeLimit = writeLimit;
        // Installed after the first read, so that only the save meets the fault. The scope holds a
        // pointer to faults, which is declared earlier and therefore outlives it.
        ScopedFaultInjector scope(&faults);
        const IoResult result = notebook.save(QStringLiteral("nuevo texto"));
        QCOMPARE(result.code, IoResult::WriteFailed);
        QCOMPARE(result.fileName, kExpo);
        QCOMPARE(app.readFile(kExpo), QByteArray("viejo\r\n"));
        QCOMPARE(app.dataFiles(), QStringList{kExpo});
    }

    void failedSaveOfWhatIsAlreadyStoredLosesNothing() {
        // A notebook only read on a medium that cannot be written.
        TempAppFolder app;
        app.writeFile(kExpo, "Palermo\r\n");
        NotebookFile notebook = readFile(app);
        ScriptedFaults faults;
        faults.failing = {Op::OpenWrite};
        ScopedFaultInjector scope(&faults);
        QVERIFY(notebook.save(QStringLiteral("Palermo")).ok());
        // A hit proves that the save did try to write and failed; it reports success because the
        // file already holds exactly the bytes it wanted to store.
        QVERIFY(faults.hits > 0);
        // The same text without its stored line end is not what the file holds.
        QCOMPARE(notebook.save(QStringLiteral("Palermo\r\n")).code, IoResult::WriteFailed);
        QCOMPARE(app.readFile(kExpo), QByteArray("Palermo\r\n"));
    }

    void unstorableTextIsRefused() {
        TempAppFolder app;
        app.writeFile(kExpo, "viejo\r\n");
        // The character 犬 has no place in Windows-1252. The whole save is refused, with no
        // substitute character written.
        const IoResult result = readFile(app).save(QStringLiteral("perro 犬"));
        QCOMPARE(result.code, IoResult::Unstorable);
        QCOMPARE(app.readFile(kExpo), QByteArray("viejo\r\n"));
    }

    // Another program changed the notebook after it was read: the save is
    // refused and the file keeps the other program's text. Read again, the
    // next save replaces it. Saved again as it was, or removed, it holds
    // nothing to protect.
    void changedByAnotherProgram_data() {
        QTest::addColumn<int>("outside");
        QTest::addColumn<bool>("refused");
        for (Outside what : kOutsideChanges) QTest::addRow("%s", outsideName(what)) << int(what) << true;
        for (Outside what : kNoOutsideChange) QTest::addRow("%s", outsideName(what)) << int(what) << false;
    }
    void changedByAnotherProgram() {
        QFETCH(int, outside);
        QFETCH(bool, refused);
        TempAppFolder app;
        app.writeFile(kExpo, "Palermo 2024\r\n");
        NotebookFile notebook = readFile(app);
        // The bytes the other program left are kept to compare with the file after the refused
        // save.
        const QByteArray theirs = changeBehind(app, kExpo, Outside(outside));
        const IoResult result = notebook.save(QStringLiteral("Rosario"));
        if (!refused) {
            QVERIFY(result.ok());
            QCOMPARE(app.readFile(kExpo), QByteArray("Rosario\r\n"));
            return;
        }
        QCOMPARE(result.code, IoResult::ChangedOutside);
        QCOMPARE(result.fileName, kExpo);
        QCOMPARE(app.readFile(kExpo), theirs);
        QCOMPARE(notebook.save(QStringLiteral("Rosario")).code, IoResult::ChangedOutside);  // until read again
        QString now;
        QVERIFY(notebook.read(&now).ok());
        // A read drops one final CR LF if there is one, so the expected text loses two bytes only
        // when the outside change left that ending.
        QCOMPARE(cp1252(now), theirs.endsWith("\r\n") ? theirs.chopped(2) : theirs);
        QVERIFY(notebook.save(QStringLiteral("Rosario")).ok());
        QCOMPARE(app.readFile(kExpo), QByteArray("Rosario\r\n"));
    }

    // The other program wrote the very text being saved: nothing is lost.
    void sameTextSavedOutsideCountsAsSaved() {
        TempAppFolder app;
        app.writeFile(kExpo, "Palermo\r\n");
        NotebookFile notebook = readFile(app);
        app.writeFile(kExpo, "Rosario\r\n");
        QVERIFY(notebook.save(QStringLiteral("Rosario")).ok());
        // The save before this made "Rosario\r\n" the known content. The file now differs from
        // that and from what the next save would write, so the save is refused.
        app.writeFile(kExpo, "Rosario\r\nMendoza\r\n");
        QCOMPARE(notebook.save(QStringLiteral("Rosario")).code, IoResult::ChangedOutside);
    }

    void ownSavesInARow() {
        TempAppFolder app;
        NotebookFile notebook = readFile(app);
        // Each save must become the basis for the next one; otherwise the second would take the
        // first for another program's change. The third text is empty and still has to replace the
        // longer one before it.
        for (const char* text : {"uno", "dos\r\ntres", "", "cuatro"}) QVERIFY2(notebook.save(text).ok(), text);
        QCOMPARE(app.readFile(kExpo), QByteArray("cuatro\r\n"));
    }

    void unreadableFileIsReported() {
        TempAppFolder app;
        app.writeFile(kExpo, "Palermo\r\n");
        ScriptedFaults faults;
        faults.failing = {Op::OpenRead};
        ScopedFaultInjector scope(&faults);
        QString read = QStringLiteral("stale");
        QCOMPARE(readNotebook(app.folder(), &read).code, IoResult::ReadFailed);
        // A failed read leaves the caller's string untouched, so text already held is not lost to
        // an error.
        QCOMPARE(read, QStringLiteral("stale"));
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its generated code has to be included below;
// without it the test does not link.
QTEST_MAIN(TestNotebookFile)
#include "test_notebookfile.moc"
