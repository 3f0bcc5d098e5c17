// A data file that is a list of records, as the files beside the register and
// the pedigrees are kept: a missing file, records written as the line rules
// say, damage (also a file that holds no record at all) kept and never written
// over, failed saves that change nothing, and another program's change kept.
#include <QDir>
#include <QFile>
#include <QTest>

#include "store/recordset.h"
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

// A record of each line kind: a value, a Boolean and a counted block.
struct Note {
    QString dog;
    bool done = false;
    QString text;
    bool operator==(const Note&) const = default;
};

struct NoteFormat {
    using Record = Note;
    static const QString& fileName() {
        static const QString name = QStringLiteral("Notas.dat");
        return name;
    }
    static Note read(RecordReader& reader) {
        Note note;
        note.dog = reader.readValue();
        note.done = reader.readBoolean();
        note.text = reader.readBlock();
        return note;
    }
    static void write(RecordWriter& writer, const Note& note) {
        writer.writeMarker();
        writer.writeValue(note.dog);
        writer.writeBoolean(note.done);
        writer.writeBlock(note.text);
    }
};
using NoteFile = RecordSetFile<NoteFormat>;

const QString kNotas = QStringLiteral("Notas.dat");

// One record as the file holds it, written out by hand.
QByteArray bytesOf(const QString& dog, bool done, const QString& text) {
    return cp1252(QStringLiteral("~~\r\n%1\r\n%2\r\n %3 \r\n%4\r\n")
                      .arg(dog, done ? QStringLiteral("True") : QStringLiteral("False"))
                      .arg(text.size())
                      .arg(text));
}

const Note kRex{QStringLiteral("REX"), true, QStringLiteral("Cadera A\r\nCodo 0")};
const Note kÑandu{QStringLiteral("ÑANDÚ"), false, QString()};
QByteArray twoRecords() { return bytesOf("REX", true, "Cadera A\r\nCodo 0") + bytesOf("ÑANDÚ", false, ""); }

NoteFile readNotes(const TempAppFolder& app) {
    NoteFile file(app.folder());
    if (!file.read().ok()) qFatal("the notes do not read");
    return file;
}

}  // namespace

class TestRecordSet : public QObject {
    Q_OBJECT
private slots:
    void missingFileIsEmptyAndNotCreated_data() {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("no data folder") << false;
        QTest::newRow("folder without the file") << true;
    }
    void missingFileIsEmptyAndNotCreated() {
        QFETCH(bool, folderExists);
        TempAppFolder app;
        if (folderExists) QDir().mkpath(app.dataFolder());
        NoteFile file(app.folder());
        QVERIFY(file.read().ok());
        QVERIFY(file.records().isEmpty());
        QVERIFY(!file.isReadOnly());
        QVERIFY(!app.exists(kNotas));
        QVERIFY(file.save({kRex, kÑandu}).ok());
        QCOMPARE(app.readFile(kNotas), twoRecords());
        QCOMPARE(readNotes(app).records(), (QList<Note>{kRex, kÑandu}));
        QCOMPARE(app.dataFiles(), QStringList{kNotas});
    }

    // Lines outside records are skipped when there are records; the next
    // save drops them, as the dogs file does.
    void linesOutsideRecordsAreSkipped() {
        TempAppFolder app;
        app.writeFile(kNotas, "\r\nuna linea suelta\r\n" + bytesOf("REX", true, "Cadera A\r\nCodo 0") +
                                  "otra\r\n" + bytesOf("ÑANDÚ", false, "") + "\r\n\r\n");
        NoteFile file = readNotes(app);
        QCOMPARE(file.records(), (QList<Note>{kRex, kÑandu}));
        QVERIFY(!file.isReadOnly());
        QVERIFY(file.save(file.records()).ok());
        QCOMPARE(app.readFile(kNotas), twoRecords());
    }

    void blankFileIsEmpty_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("0 bytes") << QByteArray();
        QTest::newRow("blank lines") << QByteArray("\r\n\r\n  \r\n");
        QTest::newRow("one blank without line end") << QByteArray(" ");
    }
    void blankFileIsEmpty() {
        QFETCH(QByteArray, bytes);
        TempAppFolder app;
        app.writeFile(kNotas, bytes);
        NoteFile file = readNotes(app);
        QVERIFY(file.records().isEmpty());
        QVERIFY(!file.isReadOnly());
    }

    // Damage keeps the records before it, and nothing is written over the
    // file: also when it holds no record at all.
    void damageIsKeptAndTold_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("line");
        const QByteArray one = bytesOf("REX", true, "Cadera A\r\nCodo 0");
        QTest::newRow("cut short in the second record") << one + "~~\r\nÑANDÚ\r\n" << 1 << 9;
        QTest::newRow("a Boolean of another word") << one + "~~\r\nÑANDÚ\r\nVerdadero\r\n 0 \r\n\r\n" << 1 << 9;
        QTest::newRow("a count past the end") << one + "~~\r\nÑANDÚ\r\nFalse\r\n 99 \r\nx\r\n" << 1 << 10;
        QTest::newRow("first marker gone") << QByteArray("xx\r\nREX\r\nTrue\r\n 0 \r\n\r\n") << 0 << 1;
        QTest::newRow("garbage from the first byte") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << 0 << 1;
        QTest::newRow("text after blank lines") << QByteArray("\r\n\r\nhola\r\n") << 0 << 3;
    }
    void damageIsKeptAndTold() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kept);
        QFETCH(int, line);
        TempAppFolder app;
        app.writeFile(kNotas, bytes);
        NoteFile file(app.folder());
        const IoResult read = file.read();
        QCOMPARE(read.code, kept == 0 ? IoResult::NoRecord : IoResult::Damaged);
        QCOMPARE(read.line, line);
        QCOMPARE(file.records().size(), kept);
        if (kept) QCOMPARE(file.records().first(), kRex);
        QVERIFY(file.isReadOnly());
        QCOMPARE(file.problem().line, line);
        QVERIFY(userMessage(file.problem()).contains(kNotas));
        QCOMPARE(file.save({kÑandu}).code, IoResult::ReadOnly);
        QCOMPARE(app.readFile(kNotas), bytes);
        QCOMPARE(app.dataFiles(), QStringList{kNotas});
    }

    // A save that fails leaves the file and what the class holds as they were.
    void failedSaveChangesNothing_data() {
        QTest::addColumn<int>("op");
        QTest::newRow("the temporary file cannot be made") << int(Op::OpenWrite);
        QTest::newRow("a write fails") << int(Op::Write);
        QTest::newRow("the rename fails") << int(Op::Commit);
    }
    void failedSaveChangesNothing() {
        QFETCH(int, op);
        TempAppFolder app;
        app.writeFile(kNotas, twoRecords());
        NoteFile file = readNotes(app);
        {
            ScriptedFaults faults;
            faults.failing.insert(Op(op));
            ScopedFaultInjector scope(&faults);
            QVERIFY(!file.save({kÑandu}).ok());
            QVERIFY(faults.hits > 0);
        }
        QCOMPARE(file.records(), (QList<Note>{kRex, kÑandu}));
        QCOMPARE(app.readFile(kNotas), twoRecords());
        QCOMPARE(app.dataFiles(), QStringList{kNotas});
        // Once the disk works again the same save goes through.
        QVERIFY(file.save({kÑandu}).ok());
        QCOMPARE(app.readFile(kNotas), bytesOf("ÑANDÚ", false, ""));
    }

    void changedByAnotherProgram_data() {
        QTest::addColumn<int>("what");
        for (Outside what : kOutsideChanges) QTest::newRow(outsideName(what)) << int(what);
    }
    void changedByAnotherProgram() {
        QFETCH(int, what);
        TempAppFolder app;
        app.writeFile(kNotas, twoRecords());
        NoteFile file = readNotes(app);
        const QByteArray theirs = changeBehind(app, kNotas, Outside(what));
        QCOMPARE(file.save({kÑandu}).code, IoResult::ChangedOutside);
        QCOMPARE(app.readFile(kNotas), theirs);
        QCOMPARE(file.records(), (QList<Note>{kRex, kÑandu}));
        // Read again, the file is the other program's; a save then goes through.
        const IoResult again = file.read();
        if (again.ok()) {
            QVERIFY(file.save({kÑandu}).ok());
            QCOMPARE(app.readFile(kNotas), bytesOf("ÑANDÚ", false, ""));
        } else {
            // The edit broke a record: the file stays the other program's.
            QVERIFY(again.isDamage());
            QCOMPARE(file.save({kÑandu}).code, IoResult::ReadOnly);
            QCOMPARE(app.readFile(kNotas), theirs);
        }
    }

    void noChangeToProtect_data() {
        QTest::addColumn<int>("what");
        for (Outside what : kNoOutsideChange) QTest::newRow(outsideName(what)) << int(what);
    }
    void noChangeToProtect() {
        QFETCH(int, what);
        TempAppFolder app;
        app.writeFile(kNotas, twoRecords());
        NoteFile file = readNotes(app);
        changeBehind(app, kNotas, Outside(what));
        QVERIFY(file.save({kRex}).ok());
        QCOMPARE(app.readFile(kNotas), bytesOf("REX", true, "Cadera A\r\nCodo 0"));
    }

    // A file that cannot be written (no write bit, which holds for root too)
    // is shown and never changed.
    void readOnlyFile() {
        TempAppFolder app;
        app.writeFile(kNotas, twoRecords());
        QVERIFY(QFile::setPermissions(app.dataFile(kNotas), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        NoteFile file = readNotes(app);
        QCOMPARE(file.records(), (QList<Note>{kRex, kÑandu}));
        QVERIFY(file.isReadOnly());
        QCOMPARE(file.save({kÑandu}).code, IoResult::ReadOnly);
        QCOMPARE(app.readFile(kNotas), twoRecords());
    }

    // A value that reads like a marker is a value, inside a record.
    void markerInsideARecordIsAValue() {
        TempAppFolder app;
        NoteFile file = readNotes(app);
        const Note odd{QStringLiteral("~~"), false, QStringLiteral("~~\r\n\"uno\", dos ")};
        QVERIFY(file.save({odd, kRex}).ok());
        QCOMPARE(readNotes(app).records(), (QList<Note>{odd, kRex}));
    }
};

QTEST_GUILESS_MAIN(TestRecordSet)
#include "test_recordset.moc"
