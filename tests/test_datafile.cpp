// Reading, rewriting and appending data files, the open-or-create rule, and
// failures that must leave the old file whole.
#include <QDir>
#include <QTest>
#include <sys/stat.h>

#include "tests/support/posixonly.h"
#include "store/datafile.h"
#include "store/dogtable.h"
#include "store/filenames.h"
#include "store/kennelfile.h"
#include "store/litterfile.h"
#include "store/notebookfile.h"
#include "store/pedigreefile.h"
#include "tests/support/faults.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using velmora::testing::cp1252;
using velmora::testing::ScriptedFaults;
using velmora::testing::TempAppFolder;
using Op = FaultInjector::Op;

// The tests of the plain file functions use this name. Those functions look at text and not at
// records, so contents as short as "x\r\n" will do.
static const QString kFile = QStringLiteral("Prueba.dat");

namespace {

// One whole record of each file of records.
QByteArray oneRecord(const QString& file) {
    if (file == kDogsFile)
        return "~~\r\nREX\r\nTrue\r\nT1\r\n07/03/83\r\nANA\r\nLUIS\r\nCALLE 5\r\n 2 \r\nNO\r\n 2 \r\nNO\r\n"
               " 2 \r\nOK\r\n 2 \r\nNO\r\n-\r\n";
    // Built with the store's own functions instead of being spelled out, so the sample follows
    // whatever layout pedigreeEntryText writes.
    if (file == kPedigreeFile) {
        PedigreeEntry rex;
        rex.key = QStringLiteral("REX");
        applyEmptyCellRule(rex);
        return cp1252(pedigreeEntryText(rex));
    }
    if (file == kPlannedLittersFile) return "~~\r\nREX\r\nLAIKA\r\nPRIMERA\r\n";
    if (file == kBornLittersFile) return "~~\r\nA\r\nPRIMERA\r\nREX\r\nLAIKA\r\n07/03/83\r\n3\r\n2\r\n";
    // Reached for every other name, so a file added to the table of garbageFromTheStartIsKept
    // needs a branch of its own above, or it would be tested with a kennel record. The cp1252 call
    // turns the accented letter into the single byte a data file holds.
    return cp1252(QStringLiteral("~~\r\nCRIADERO DEL SUR\r\nJuan Pérez\r\n 7 \r\nCalle 1\r\nSevilla\r\n555 123\r\n"
                                 "juan@sur.example\r\nwww.sur.example\r\n-\r\n"));
}

// Reads the file with the program's own class for it, then tries the change
// a user would make there. What the read found, how many records it gave,
// and what the change did.
struct ReadAndChange {
    IoResult read;
    int records = 0;
    // Taken between the read and the change, so it tells what the read alone decided.
    bool readOnly = false;
    IoResult change;
};
// Read and change go through the same object, because what the read found is what must make the
// change be refused. The attempt is made even after a failed read: the caller wants to see that it
// is turned down and that the file stays as it was.
ReadAndChange readAndChange(const DataFolder& folder, const QString& file) {
    ReadAndChange done;
    if (file == kDogsFile) {
        DogTable table(folder);
        done.read = table.load();
        done.records = table.dogCount();
        done.readOnly = table.isReadOnly();
        DogRecord dog;
        dog.name = QStringLiteral("NUEVO");
        done.change = table.appendDog(dog);
    } else if (file == kPedigreeFile) {
        // This file is read by a function and not by a class; the returned copy carries the state
        // that savePedigreeEntry needs, so it is passed on to the save.
        PedigreeRead copy = readPedigreeFile(folder, QStringLiteral("REX"), true);
        done.read = copy.result;
        done.records = int(copy.entryNames.size());
        done.readOnly = copy.isReadOnly();
        PedigreeEntry entry;
        entry.key = QStringLiteral("NUEVO");
        done.change = savePedigreeEntry(copy, entry);
    } else if (file == kKennelFile) {
        KennelFile kennel(folder);
        done.read = kennel.read();
        done.records = int(kennel.records().size());
        done.readOnly = kennel.isReadOnly();
        KennelRecord record;
        record.kennelName = QStringLiteral("OTRO");
        done.change = kennel.save(record);
    } else {
        // Both kinds of litter share one class and differ only in the layout. Any name not handled
        // above ends up here as born litters.
        const LitterLayout& layout = file == kPlannedLittersFile ? plannedLitterLayout() : bornLitterLayout();
        LitterFile litters(layout, folder);
        done.read = litters.load();
        done.records = litters.recordCount();
        done.readOnly = litters.isReadOnly();
        // Fills as many values as the layout has lines, so the same code makes a complete record
        // for either kind. storedForm must come before append, which takes the values in that
        // form.
        QStringList values(layout.valueLines, QStringLiteral("NUEVA"));
        done.change = litters.append(litters.storedForm(values));
    }
    return done;
}

}  // namespace

class TestDataFile : public QObject {
    Q_OBJECT
private slots:
    // The folder and the dogs' file share the name Perros, so the full path has it twice.
    void pathsUnderTheApplicationFolder() {
        TempAppFolder app;
        QCOMPARE(app.dataFolder(), app.path() + "/Perros");
        QCOMPARE(app.dataFile("Perros.dat"), app.path() + "/Perros/Perros.dat");
    }

    void openOrCreate_data() {
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<bool>("fileExists");
        // Each missing piece costs one more run of the action. With the folder missing, run 1
        // reports the folder, run 2 finds it but no file, and run 3 succeeds.
        QTest::addColumn<int>("runs");
        QTest::newRow("both there") << true << true << 1;
        QTest::newRow("file missing") << true << false << 2;
        QTest::newRow("folder missing") << false << false << 3;
    }
    void openOrCreate() {
        QFETCH(bool, folderExists);
        QFETCH(bool, fileExists);
        QFETCH(int, runs);
        TempAppFolder app;
        if (folderExists) QDir().mkpath(app.dataFolder());
        if (fileExists) app.writeFile(kFile, "x\r\n");
        int count = 0;
        QString text;
        // The action must be one that can be repeated: it is called again from the start after
        // each repair, and only its last result is returned.
        const IoResult result = runOpenOrCreate(app.folder(), kFile, [&] {
            ++count;
            return readDataFile(app.folder(), kFile, &text);
        });
        QVERIFY(result.ok());
        QCOMPARE(count, runs);
        // A file that had to be created is empty, so the last run succeeds with an empty text.
        QCOMPARE(text, fileExists ? QStringLiteral("x\r\n") : QString());
        QCOMPARE(app.readFile(kFile), fileExists ? QByteArray("x\r\n") : QByteArray());
    }

    // Three runs are enough for the worst real case, a missing folder and then a missing file. An
    // action that goes on reporting a missing file must end with a failure and not loop.
    void openOrCreateStopsAfterThreeRuns() {
        TempAppFolder app;
        int count = 0;
        const IoResult result = runOpenOrCreate(app.folder(), kFile, [&] {
            ++count;
            return IoResult::failure(IoResult::MissingFile, kFile);  // never repaired
        });
        QVERIFY(!result.ok());
        QCOMPARE(count, 3);
    }

    void folderThatCannotBeCreatedEndsTheAction() {
        TempAppFolder app;
        ScriptedFaults faults;
        faults.failing = {Op::CreateFolder};
        // Declared after the temporary folder and the faults, so it is destroyed before both: the
        // pointer it was given stays valid for as long as it lives.
        ScopedFaultInjector scope(&faults);
        int count = 0;
        const IoResult result = runOpenOrCreate(app.folder(), kFile, [&] {
            ++count;
            return appendDataFile(app.folder(), kFile, "A\r\n");
        });
        // The append reports a missing folder, but the caller gets the failure to create it. The
        // count of 1 shows that the action is not tried again after that.
        QCOMPARE(result.code, IoResult::WriteFailed);
        QCOMPARE(count, 1);
        QVERIFY(!userMessage(result).isEmpty());
    }

    void rewriteReplacesTheWholeFile() {
        TempAppFolder app;
        app.writeFile(kFile, "old\r\nlines\r\n");
        QVERIFY(rewriteDataFile(app.folder(), kFile, QStringLiteral("ÑANDÚ €\r\n")).ok());
        // Data files hold one cp1252 byte per character: Ñ is D1, Ú is DA and € is 80. The literal
        // is split after \xD1 because the A that follows is a hex digit and would be read as part
        // of the escape.
        QCOMPARE(app.readFile(kFile), QByteArray("\xD1" "AND\xDA \x80\r\n"));
        QCOMPARE(app.dataFiles(), QStringList{kFile});
    }

    // An append writes a whole new copy too, which replaces the file only when
    // it is complete: a failure at any point leaves the old bytes and no copy.
    void failedRewriteKeepsTheOldFile_data() {
        QTest::addColumn<bool>("append");
        // Held as an int so that the enum needs no meta type for the test table; the test casts it
        // back to Op.
        QTest::addColumn<int>("op");
        // The rows that fail at opening or renaming have -1 here, since the amount written plays
        // no part in them.
        QTest::addColumn<qint64>("writeLimit");
        QTest::newRow("open fails") << false << int(Op::OpenWrite) << qint64(-1);
        QTest::newRow("disk full halfway") << false << int(Op::Write) << qint64(3);
        QTest::newRow("nothing written") << false << int(Op::Write) << qint64(0);
        QTest::newRow("rename fails") << false << int(Op::Commit) << qint64(-1);
        QTest::newRow("append, open fails") << true << int(Op::OpenAppend) << qint64(-1);
        // The old file has 9 bytes and the new text 17, so the complete copy would have 26. A
        // limit of 12 stops it before it is whole, and the half-made copy must not replace the
        // file.
        QTest::newRow("append, disk full halfway") << true << int(Op::Write) << qint64(12);
        QTest::newRow("append, rename fails") << true << int(Op::Commit) << qint64(-1);
    }
    void failedRewriteKeepsTheOldFile() {
        QFETCH(bool, append);
        QFETCH(int, op);
        QFETCH(qint64, writeLimit);
        TempAppFolder app;
        app.writeFile(kFile, "~~\r\nOLD\r\n");
        ScriptedFaults faults;
        faults.failing = {Op(op)};
        faults.writeLimit = writeLimit;
        ScopedFaultInjector scope(&faults);
        const QString text = QStringLiteral("~~\r\nNEW NEW NEW\r\n");
        // Rewrite and append must fail in the same way, with the same code and the same bytes
        // left, so one body checks both.
        const IoResult result = append ? appendDataFile(app.folder(), kFile, text) : rewriteDataFile(app.folder(), kFile, text);
        QCOMPARE(result.code, IoResult::WriteFailed);
        QCOMPARE(app.readFile(kFile), QByteArray("~~\r\nOLD\r\n"));
        QCOMPARE(app.dataFiles(), QStringList{kFile});  // no temporary file left behind
    }

    // A data file the program makes is for its owner only, whatever the
    // umask; a file that exists keeps its permissions through every rewrite
    // and append, although each replaces it with a new file.
    void permissions_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("before");  // -1: no file yet
        QTest::addColumn<int>("after");
        QTest::newRow("rewrite, new file") << "rewrite" << -1 << 0600;
        QTest::newRow("append, new file") << "append" << -1 << 0600;
        QTest::newRow("created empty") << "create" << -1 << 0600;
        QTest::newRow("rewrite, 0644") << "rewrite" << 0644 << 0644;
        QTest::newRow("rewrite, 0604") << "rewrite" << 0604 << 0604;
        QTest::newRow("append, 0640") << "append" << 0640 << 0640;
        QTest::newRow("append, 0666") << "append" << 0666 << 0666;
        QTest::newRow("append, 0600") << "append" << 0600 << 0600;
    }
#ifdef Q_OS_WIN
    VELMORA_POSIX_ONLY_CASE(permissions, "permission bits: on Windows a file takes the access list of its folder")
#else
    void permissions() {
        QFETCH(QString, how);
        QFETCH(int, before);
        QFETCH(int, after);
        TempAppFolder app;
        QDir().mkpath(app.dataFolder());
        // chmod and stat take the path as bytes in the file system's encoding, not as a QString.
        const QByteArray path = QFile::encodeName(app.dataFile(kFile));
        if (before >= 0) {
            app.writeFile(kFile, "~~\r\nOLD\r\n");
            // Set after the file is written, because the mode a new file gets depends on the
            // umask, while chmod sets exactly the bits it is given.
            QVERIFY(::chmod(path.constData(), mode_t(before)) == 0);
        }
        // With a umask of 0, the 0600 expected of a new file can only come from the program
        // itself. The umask belongs to the whole process, so it is put back before the first
        // QVERIFY, which would return from the function on failure and leave it at 0 for later
        // tests.
        const mode_t umask = ::umask(0);  // the loosest umask: nothing is taken away
        IoResult result;
        if (how == "rewrite") result = rewriteDataFile(app.folder(), kFile, QStringLiteral("~~\r\nNEW\r\n"));
        if (how == "append") result = appendDataFile(app.folder(), kFile, QStringLiteral("~~\r\nNEW\r\n"));
        if (how == "create") result = createEmptyDataFile(app.folder(), kFile);
        ::umask(umask);
        QVERIFY(result.ok());
        struct stat info {};
        QVERIFY(::stat(path.constData(), &info) == 0);
        // Compared as octal text so that a failure shows 644 and not 420. The mask 07777 keeps the
        // set-id and sticky bits in the comparison and drops the file type.
        QCOMPARE(QString::number(info.st_mode & 07777, 8), QString::number(after, 8));
        QCOMPARE(app.dataFiles(), QStringList{kFile});
    }
#endif

    void appendAddsAtTheEnd() {
        TempAppFolder app;
        // An append creates a missing file but not a missing folder, so the folder has to be there
        // first.
        QDir().mkpath(app.dataFolder());
        QVERIFY(appendDataFile(app.folder(), kFile, "A\r\n").ok());  // created when missing
        QVERIFY(appendDataFile(app.folder(), kFile, "B\r\n").ok());
        QCOMPARE(app.readFile(kFile), QByteArray("A\r\nB\r\n"));
    }

    void failedAppendIsCutBack_data() {
        QTest::addColumn<qint64>("writeLimit");
        QTest::newRow("nothing written") << qint64(0);
        QTest::newRow("one byte") << qint64(1);
        QTest::newRow("all but the last byte") << qint64(9);
    }
    void failedAppendIsCutBack() {
        QFETCH(qint64, writeLimit);
        TempAppFolder app;
        app.writeFile(kFile, "~~\r\nOLD\r\n");
        ScriptedFaults faults;
        // No operation is listed as failing here; the limit alone makes the write come up short.
        faults.writeLimit = writeLimit;
        ScopedFaultInjector scope(&faults);
        const IoResult result = appendDataFile(app.folder(), kFile, QStringLiteral("~~\r\nNUEVO\r\n"));
        QCOMPARE(result.code, IoResult::WriteFailed);
        QCOMPARE(app.readFile(kFile), QByteArray("~~\r\nOLD\r\n"));
    }

    void appendKeepsAFileWithoutFinalLineEnd() {
        TempAppFolder app;
        app.writeFile(kFile, "~~\r\nOLD");
        QVERIFY(appendDataFile(app.folder(), kFile, QStringLiteral("~~\r\nNUEVO\r\n")).ok());
        // The new text goes straight after the old bytes, with no line end put in between, so the
        // marker lands on the same line as OLD. An append changes nothing in what the file already
        // held.
        QCOMPARE(app.readFile(kFile), QByteArray("~~\r\nOLD~~\r\nNUEVO\r\n"));
        QCOMPARE(app.dataFiles(), QStringList{kFile});
    }

    void unstorableTextWritesNothing() {
        TempAppFolder app;
        app.writeFile(kFile, "OLD\r\n");
        // This character has no place in cp1252. The text is refused as a whole, with a code of
        // its own, and not written with a substitute character.
        QCOMPARE(rewriteDataFile(app.folder(), kFile, QStringLiteral("犬\r\n")).code, IoResult::Unstorable);
        QCOMPARE(appendDataFile(app.folder(), kFile, QStringLiteral("犬\r\n")).code, IoResult::Unstorable);
        QCOMPARE(app.readFile(kFile), QByteArray("OLD\r\n"));
    }

    // None of the three functions creates the folder; they only report it, which is what lets
    // runOpenOrCreate do the repair and run the action again.
    void missingFolderIsReported() {
        TempAppFolder app;
        QString text;
        QCOMPARE(readDataFile(app.folder(), kFile, &text).code, IoResult::MissingFolder);
        QCOMPARE(rewriteDataFile(app.folder(), kFile, "A").code, IoResult::MissingFolder);
        QCOMPARE(appendDataFile(app.folder(), kFile, "A").code, IoResult::MissingFolder);
        QVERIFY(!QFileInfo::exists(app.dataFolder()));
    }

    // Every file of records: one whose first bytes are garbage (its record
    // marker gone) holds no record, and is no empty file: it is damaged,
    // read-only, and stays byte for byte through a change tried on it. A
    // stray line before the first marker is still only skipped.
    void garbageFromTheStartIsKept_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("form");
        // The files of the other subjects' cores have the same case in their own tests.
        for (const QString& file : {kDogsFile, kPedigreeFile, kPlannedLittersFile, kBornLittersFile, kKennelFile}) {
            // Every form is tried on every file, five by five, which gives 25 rows. The form's
            // name is also what the test uses to choose the change to the bytes, so a new name
            // needs a branch there: an unknown one falls into the last branch, the stray line.
            for (const char* form : {"marker garbled", "first bytes overwritten", "LF line ends", "zeros",
                                     "stray line before the record"})
                QTest::newRow(qPrintable(file + u' ' + QLatin1String(form))) << file << QString::fromLatin1(form);
        }
    }
    void garbageFromTheStartIsKept() {
        QFETCH(QString, file);
        QFETCH(QString, form);
        QByteArray bytes = oneRecord(file);
        // A marker line is "~~" followed by CR LF, and the first four forms each spoil it: one of
        // its characters changed, its first bytes and one more overwritten at the same length, its
        // CR taken away, or the whole content turned into zeros of the same size. The last form
        // leaves the record whole and only puts a line before it.
        if (form == "marker garbled") bytes[1] = 'x';
        else if (form == "first bytes overwritten") bytes.replace(0, 5, QByteArray("\x89PNG\x1a", 5));
        else if (form == "LF line ends") bytes.replace("\r\n", "\n");
        else if (form == "zeros") bytes = QByteArray(bytes.size(), '\0');
        else bytes.prepend("una línea suelta\r\n");
        const bool damaged = form != "stray line before the record";
        TempAppFolder app;
        app.writeFile(file, bytes);
        const ReadAndChange done = readAndChange(app.folder(), file);
        if (damaged) {
            // NoRecord tells this case from an empty file, which reads without error. The rest of
            // the record may still be there in the bytes, so the file must not be treated as one
            // that can be started afresh.
            QCOMPARE(done.read.code, IoResult::NoRecord);
            QCOMPARE(done.read.fileName, file);
            QCOMPARE(done.records, 0);
            QVERIFY(done.readOnly);
            // The refusal and the unchanged bytes are checked separately: a change that reported
            // failure after writing something would pass the first check and fail the second.
            QVERIFY(!done.change.ok());
            QCOMPARE(app.readFile(file), bytes);
            QVERIFY(userMessage(done.read).contains(QStringLiteral("dañado desde el comienzo")));
        } else {
            QVERIFY(done.read.ok());
            QCOMPARE(done.records, 1);
            // A stray line does not make the file read-only: the record is found and a change can
            // still be saved.
            QVERIFY(done.change.ok());
        }
    }

    // The notebook holds one free text, not records: whatever its file
    // holds is its text, and none of it is damage.
    void notebookHasNoRecordsToLose() {
        TempAppFolder app;
        const char bytes[] = "\x89PNG\x1a\r\n\0\0x~\r\n";
        // The size is given because the bytes contain zeros, at which a plain C string would end.
        // The 1 taken off is the terminating zero that the compiler adds to the literal.
        const QByteArray garbage(bytes, sizeof bytes - 1);
        app.writeFile(kNotebookFile, garbage);
        NotebookFile notebook(app.folder());
        QString text;
        QVERIFY(notebook.read(&text).ok());
        // The text comes back without the file's last CR LF, so it is added again here. The
        // comparison also shows that control bytes and zeros survive the way to text and back.
        QCOMPARE(cp1252(text + QStringLiteral("\r\n")), garbage);
    }

    // Starting a damaged file again keeps its bytes beside it first, for its
    // owner only, and empties it only then; a file another program changed
    // since is left alone.
    void damagedFileIsSetAsideBeforeItStartsAgain() {
        TempAppFolder app;
        const QByteArray garbage("x~\r\nCRIADERO\r\n\xff\xfe");
        app.writeFile(kKennelFile, garbage);
        QString text;
        // readDataFile does not look at records, so it succeeds on a damaged file. The text is
        // kept as the state in which the damage was found; setAsideDamagedFile gets it to tell
        // whether the file has changed since.
        QVERIFY(readDataFile(app.folder(), kKennelFile, &text).ok());
        // A fixed time makes the name of the copy predictable: 10:15:00 on 16 March 2026 gives
        // 2026-03-16-101500.
        const QDateTime when(QDate(2026, 3, 16), QTime(10, 15, 0));
        QString kept;
        QVERIFY(setAsideDamagedFile(app.folder(), kKennelFile, text, when, &kept).ok());
        QCOMPARE(kept, QStringLiteral("Criadero-dañado-2026-03-16-101500.dat"));
        QCOMPARE(app.readFile(kept), garbage);
#ifndef Q_OS_WIN  // permission bits: on Windows a file takes its folder's access list
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(app.dataFile(kept)).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
#endif
        // The original is now empty, and an empty file is a valid start: the kennel file reads
        // without error and can be written again.
        QCOMPARE(app.readFile(kKennelFile), QByteArray());
        KennelFile kennel(app.folder());
        QVERIFY(kennel.read().ok());
        QVERIFY(!kennel.isReadOnly());

        // The same again at the same second: a name of its own.
        app.writeFile(kKennelFile, garbage);
        // The file again holds the bytes that text was read from, so the call is accepted without
        // a new read. The name for this second is taken, so the copy gets "-2" and the first copy
        // is not overwritten.
        QVERIFY(setAsideDamagedFile(app.folder(), kKennelFile, text, when, &kept).ok());
        QCOMPARE(kept, QStringLiteral("Criadero-dañado-2026-03-16-101500-2.dat"));
        QCOMPARE(app.readFile(kept), garbage);

        // Changed by another program after it was found damaged: nothing done.
        app.writeFile(kKennelFile, garbage + "más");
        const QStringList before = app.dataFiles();
        // Still holds the name from the call before; cleared so that an empty string afterwards
        // proves that the refused call reported no copy.
        kept.clear();
        QCOMPARE(setAsideDamagedFile(app.folder(), kKennelFile, text, when, &kept).code, IoResult::ChangedOutside);
        QVERIFY(kept.isEmpty());
        QCOMPARE(app.readFile(kKennelFile), garbage + "más");
        // The list of files is the same as before the call, so no copy was made of the changed
        // file either.
        QCOMPARE(app.dataFiles(), before);
    }

    // The user sees these texts, so the test fixes the language, the quoted file name and the
    // difference between a failed save and damage, but not the full wording.
    void messagesAreSpanish() {
        const QString message = userMessage(IoResult::failure(IoResult::WriteFailed, "Perros.dat"));
        QVERIFY(message.contains("No se pudo guardar"));
        QVERIFY(message.contains("\"Perros.dat\""));
        QVERIFY(userMessage(IoResult::failure(IoResult::Damaged, "Pedigree.dat")).contains("dañado"));
    }
};

QTEST_GUILESS_MAIN(TestDataFile)
#include "test_datafile.moc"
