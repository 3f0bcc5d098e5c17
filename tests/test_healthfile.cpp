// The health results' file, "Salud.dat": its records written line by line as
// the rules say, read back, damage kept and never written over (also a file
// that is garbage from its first byte), another program's change kept, the
// setting of the generations "libre por herencia", and the values each kind
// of result takes before it is stored.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "health/healthrecord.h"
#include "tests/support/faults.h"
#include "tests/support/outsideedit.h"
#include "tests/support/tempfolder.h"

// Compares the health file on disk, byte for byte, with bytes put together here by hand, so that
// writing is not merely checked by the class's own reading. Records come from one builder and are
// laid out as text by another; a test puts those bytes in a temporary folder, lets HealthFile read
// them, saves, and looks at both the file and the records held in memory. Reading comes before
// saving in these tests, because the outcome of a save depends on what was read: damage or a
// change made in between must stop it. The later tests need no file and check dates, stored forms,
// attachments and grades by themselves.
Q_DECLARE_METATYPE(velmora::HealthRecord)

using namespace velmora;
using velmora::testing::changeBehind;
using velmora::testing::cp1252;
using velmora::testing::kOutsideChanges;
using velmora::testing::Outside;
using velmora::testing::outsideName;
using velmora::testing::ScriptedFaults;
using velmora::testing::TempAppFolder;
using Op = FaultInjector::Op;

namespace {

// Also searched for in the message about a damaged file, so that the user learns which file is
// meant.
const QString kSalud = QStringLiteral("Salud.dat");

// Fills in the examiner and the certificate by itself and leaves the attachment empty, so a test
// that needs an attachment sets it afterwards.
HealthRecord result(const QString& dog, const QString& kind, const QString& test, const QString& scheme,
                    const QString& left, const QString& right, const QString& value, const QString& date,
                    const QString& note = {}) {
    HealthRecord r;
    r.dog = dog;
    r.kind = kind;
    r.test = test;
    r.scheme = scheme;
    r.left = left;
    r.right = right;
    r.result = value;
    r.date = date;
    r.examiner = QStringLiteral("Dr. Peña, Sevilla");
    // The last four characters of the date as given: "5/3/2024" and "05/03/2024" both give C-2024,
    // and an empty date gives just "C-".
    r.certificate = QStringLiteral("C-%1").arg(date.right(4));
    r.note = note;
    return r;
}

// The record's lines, written out by hand: eleven value lines and the note's block.
QByteArray bytesOf(const HealthRecord& r) {
    QString text = QStringLiteral("~~\r\n");
    for (const QString& v : {r.dog, r.kind, r.test, r.scheme, r.left, r.right, r.result, r.date, r.examiner,
                             r.certificate, r.attachment})
        text += v + QStringLiteral("\r\n");
    // The count is in characters, with each line break as two: the note of kHips has 23 + 2 + 7,
    // so its line is " 32 ". Because of the count, a note may hold lines that look like the marker
    // "~~". The note goes in with the last arg(), so a percent sign in it is not taken for a place
    // to fill.
    text += QStringLiteral(" %1 \r\n%2\r\n").arg(r.note.size()).arg(r.note);
    return cp1252(text);
}

// Hips B and A with B for the dog, the worse side, and a note of two lines, so that the record
// takes 15 lines in the file.
const HealthRecord kHips = result("REX", "HD", "", "FCI", "B", "A", "B", "05/03/2024",
                                  QStringLiteral("Radiografía en Córdoba.\r\nSedado."));
// Has no note: its block is the count " 0 " and an empty line. The damage rows look for that count
// to spoil it.
const HealthRecord kDna = result("ÑANDÚ DEL SOL", "ADN", "PRA-prcd", "", "", "", "portador (N/m)", "29/02/2024");

QByteArray twoRecords() { return bytesOf(kHips) + bytesOf(kDna); }

// For tests that need a file in good order. QVERIFY returns without a value and cannot be used in
// a function that returns one, so a failed read ends the whole run with qFatal.
HealthFile readHealth(const TempAppFolder& app) {
    HealthFile file(app.folder());
    if (!file.read().ok()) qFatal("the health file does not read");
    return file;
}

}  // namespace

// Every slot that touches the disk makes its own TempAppFolder, so nothing one test writes is seen
// by the next; only the constants above are shared.
class TestHealthFile : public QObject {
    Q_OBJECT
private slots:
    // No file is a kennel without results; nothing is created until a save.
    void missingFileIsEmpty() {
        TempAppFolder app;
        HealthFile file(app.folder());
        QVERIFY(file.read().ok());
        QVERIFY(file.records().isEmpty());
        QVERIFY(!file.isReadOnly());
        // Checked between the read and the save: reading a missing file must succeed without
        // creating it.
        QVERIFY(!QFileInfo::exists(app.dataFile(kSalud)));
        QVERIFY(file.save({kHips, kDna}).ok());
        QCOMPARE(app.readFile(kSalud), twoRecords());
        // A new object reads the file, so the records must come from the disk and not from the
        // memory of the one that saved.
        QCOMPARE(readHealth(app).records(), (QList<HealthRecord>{kHips, kDna}));
    }

    // Each kind's lines read back as they stand, values that look like
    // markers or hold blanks and separators included.
    void readsEveryKind_data() {
        QTest::addColumn<HealthRecord>("record");
        QTest::newRow("hips FCI by sides") << kHips;
        QTest::newRow("hips OFA") << result("REX", "HD", "", "OFA", "", "", "Good", "01/01/2020");
        QTest::newRow("hips BVA") << result("REX", "HD", "", "BVA", "5", "7", "12", "31/12/2019");
        QTest::newRow("elbows") << result("LAIKA", "ED", "", "IEWG", "0", "1", "1", "15/06/2023");
        QTest::newRow("eyes") << result("LAIKA", "OJOS", "CEA, PRA, cataratas", "", "", "", "libre", "15/06/2023");
        QTest::newRow("DNA") << kDna;
        QTest::newRow("other") << result("LAIKA", "OTRA", "Rótula", "", "", "", "grado 0; \"bien\"", "01/02/2022");
        // Only the position tells a marker from a value: after "~~" come eleven lines whatever
        // they hold, then the count 8 covers both "~~" lines of the note. The blanks around " ~~ "
        // must survive too.
        QTest::newRow("marker-like values")
            << result("~~", "OTRA", "~~", "", "", "", " ~~ ", "01/02/2022", QStringLiteral("~~\r\n~~\r\n"));
        HealthRecord attached = kDna;
        attached.attachment = QStringLiteral("C:\\Certificados\\PRA de Ñandú.pdf");
        QTest::newRow("an attachment") << attached;
        // Neither the unknown kind nor the date "x" is refused on reading. The checks on values
        // belong to storing, so a record this code does not understand is kept as it is.
        QTest::newRow("a kind of a later version") << result("REX", "MRI", "Siringomielia", "", "", "", "grado 1", "x");
    }
    void readsEveryKind() {
        QFETCH(HealthRecord, record);
        TempAppFolder app;
        // kDna follows as a sentinel: if the record under test were read one line short or long,
        // the second would not come out right.
        app.writeFile(kSalud, bytesOf(record) + bytesOf(kDna));
        HealthFile file = readHealth(app);
        QCOMPARE(file.records(), (QList<HealthRecord>{record, kDna}));
        // Written back unchanged, byte for byte.
        QVERIFY(file.save(file.records()).ok());
        QCOMPARE(app.readFile(kSalud), bytesOf(record) + bytesOf(kDna));
    }

    // Damage keeps what comes before it, makes the file read-only and is
    // never written over, also when no record at all can be read.
    void damageIsKeptAndTold_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("line");
        const QByteArray one = bytesOf(kHips);  // 15 lines: the note has two
        QTest::newRow("cut short") << one + "~~\r\nLAIKA\r\nHD\r\n" << 1 << 19;
        QTest::newRow("the note's count past the end") << one + bytesOf(kDna).replace(" 0 \r\n", " 40 \r\n") << 1 << 28;
        QTest::newRow("the note's count not a number") << one + bytesOf(kDna).replace(" 0 \r\n", " cero \r\n") << 1 << 28;
        // Cuts off the four bytes of "~~" and its line break, so the dog's name stands where the
        // marker is expected.
        QTest::newRow("first marker gone") << bytesOf(kDna).mid(4) << 0 << 1;
        // The length 17 is given because the bytes contain a zero, at which the constructor
        // without a length would stop.
        QTest::newRow("garbage from the first byte") << QByteArray("%PDF-1.4\n\x80\x81\x00\x01 obj", 17) << 0 << 1;
        QTest::newRow("a text after blank lines") << QByteArray("\r\n\r\nSalud de los perros\r\n") << 0 << 3;
    }
    void damageIsKeptAndTold() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kept);
        QFETCH(int, line);
        TempAppFolder app;
        app.writeFile(kSalud, bytes);
        HealthFile file(app.folder());
        const IoResult read = file.read();
        // The two codes tell whether anything was saved from the file: NoRecord when not one
        // record could be read, Damaged when some come before the bad line.
        QCOMPARE(read.code, kept == 0 ? IoResult::NoRecord : IoResult::Damaged);
        QCOMPARE(read.line, line);
        QCOMPARE(file.records().size(), kept);
        if (kept) QCOMPARE(file.records().first(), kHips);
        QVERIFY(file.isReadOnly());
        QVERIFY(userMessage(file.problem()).contains(kSalud));
        // Refused although kDna itself is in order: after damage the object stays read-only, since
        // a save would drop whatever follows the bad line.
        QCOMPARE(file.save({kDna}).code, IoResult::ReadOnly);
        QCOMPARE(app.readFile(kSalud), bytes);
    }

    // A save that fails changes neither the file nor what the class holds.
    void failedSaveChangesNothing() {
        TempAppFolder app;
        app.writeFile(kSalud, twoRecords());
        HealthFile file = readHealth(app);
        {
            // The braces end the injected fault before the checks below, so the file is read back
            // under normal conditions.
            ScriptedFaults faults;
            faults.failing.insert(Op::Write);
            ScopedFaultInjector scope(&faults);
            QVERIFY(!file.save({kDna}).ok());
        }
        QCOMPARE(file.records(), (QList<HealthRecord>{kHips, kDna}));
        QCOMPARE(app.readFile(kSalud), twoRecords());
        // Only the health file may be left in the folder; a half-written helper file would show up
        // here.
        QCOMPARE(app.dataFiles(), QStringList{kSalud});
    }

    void changedByAnotherProgram_data() {
        QTest::addColumn<int>("what");
        // The change travels as an int in the column and is cast back in the test.
        for (Outside what : kOutsideChanges) QTest::newRow(outsideName(what)) << int(what);
    }
    void changedByAnotherProgram() {
        QFETCH(int, what);
        TempAppFolder app;
        app.writeFile(kSalud, twoRecords());
        HealthFile file = readHealth(app);
        // The change comes after the read and before the save, the moment at which a plain write
        // would lose the other program's work.
        const QByteArray theirs = changeBehind(app, kSalud, Outside(what));
        QCOMPARE(file.save({kDna}).code, IoResult::ChangedOutside);
        QCOMPARE(app.readFile(kSalud), theirs);
        // The refusal leaves the records from the read in place; neither kDna alone nor the other
        // program's content replaces them.
        QCOMPARE(file.records(), (QList<HealthRecord>{kHips, kDna}));
    }

    // The setting lives in the file as a record of its own kind, changed in
    // place; without it the generations are two.
    void inheritanceSetting() {
        QCOMPARE(inheritanceGenerations({kHips, kDna}), 2);
        const QList<HealthRecord> set = withInheritanceGenerations({kHips, kDna}, 3);
        QCOMPARE(set.size(), 3);
        QCOMPARE(inheritanceGenerations(set), 3);
        // Dog, date and all other fields stay empty: the record is told from a dog's result by its
        // kind.
        HealthRecord setting;
        setting.kind = QStringLiteral("AJUSTE");
        setting.test = QStringLiteral("Generaciones libre por herencia");
        setting.result = QStringLiteral("3");
        QCOMPARE(set.last(), setting);
        const QList<HealthRecord> again = withInheritanceGenerations(set, 1);
        // Still three records: the second change replaces the setting's value, where another
        // record would leave two settings in the file.
        QCOMPARE(again.size(), 3);
        QCOMPARE(inheritanceGenerations(again), 1);
        // Stored and read back: the setting's record as the rules write it.
        TempAppFolder app;
        HealthFile file(app.folder());
        QVERIFY(file.read().ok());
        QVERIFY(file.save(again).ok());
        setting.result = QStringLiteral("1");
        QCOMPARE(app.readFile(kSalud), twoRecords() + bytesOf(setting));
        QCOMPARE(inheritanceGenerations(readHealth(app).records()), 1);
        // A setting that says nothing readable leaves the default.
        setting.result = QStringLiteral("muchas");
        // "muchas" is no number, so the answer is 2, the same as without any setting.
        QCOMPARE(inheritanceGenerations({setting}), 2);
    }

    void dates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("dd/mm/yyyy") << "05/03/2024" << QDate(2024, 3, 5);
        QTest::newRow("d/m/yyyy") << "5/3/2024" << QDate(2024, 3, 5);
        QTest::newRow("a leap day") << "29/02/2024" << QDate(2024, 2, 29);
        QTest::newRow("no such leap day") << "29/02/2023" << QDate();
        QTest::newRow("day 31 of a month of 30") << "31/04/2024" << QDate();
        // No century is guessed here: a health date needs four digits for the year.
        QTest::newRow("a year of two digits") << "05/03/24" << QDate();
        // Day first: this would be day 12 of month 25.
        QTest::newRow("month first") << "12/25/2024" << QDate();
        QTest::newRow("words") << "marzo 2024" << QDate();
    }
    void dates() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(healthDate(text), date);
        // The written form has two digits for day and month, so "5/3/2024" comes out as
        // "05/03/2024".
        if (date.isValid()) QCOMPARE(healthDateText(healthDate(text)), date.toString("dd/MM/yyyy"));
    }

    // What the window stores, and what it refuses to store, for each kind.
    void storedForm_data() {
        QTest::addColumn<HealthRecord>("typed");
        QTest::addColumn<bool>("storable");
        QTest::addColumn<HealthRecord>("stored");
        const auto row = [](const char* name, const HealthRecord& typed, const HealthRecord& stored) {
            QTest::newRow(name) << typed << true << stored;
        };
        // The empty record only fills the column; the test does not compare a stored form for a
        // refused one.
        const auto refused = [](const char* name, const HealthRecord& typed) {
            QTest::newRow(name) << typed << false << HealthRecord();
        };
        // Blanks around the name go, the double one inside becomes single, and letters become
        // capitals. With sides B1 and A2 the dog's own grade, left empty, becomes B1, the worse.
        HealthRecord typed = result(" rex  del sol ", "HD", "", "FCI", "b1", "a2", "", "5/3/2024");
        HealthRecord stored = result("REX DEL SOL", "HD", "", "FCI", "B1", "A2", "B1", "05/03/2024");
        stored.certificate = typed.certificate;
        row("FCI sides give the worse", typed, stored);
        row("FCI for the dog", result("REX", "HD", "", "FCI", "", "", "c", "01/01/2020"),
            result("REX", "HD", "", "FCI", "", "", "C", "01/01/2020"));
        // BVA adds the sides where FCI takes the worse: 53 + 7 gives 60.
        row("BVA sides give the sum", result("REX", "HD", "", "BVA", "53", "7", "", "01/01/2020"),
            result("REX", "HD", "", "BVA", "53", "7", "60", "01/01/2020"));
        // OFA grades the whole dog, so whatever stands in the sides is dropped.
        row("OFA", result("REX", "HD", "", "OFA", "x", "y", "excellent", "01/01/2020"),
            result("REX", "HD", "", "OFA", "", "", "Excellent", "01/01/2020"));
        // An empty scheme is filled in with IEWG for elbows; for hips it is refused, as the row
        // "no scheme" shows.
        row("elbows by sides", result("REX", "ED", "", "", "2", "0", "", "01/01/2020"),
            result("REX", "ED", "", "IEWG", "2", "0", "2", "01/01/2020"));
        // The known test gets its usual spelling, the genotype its capitals, and the scheme, which
        // means nothing for DNA, is emptied.
        row("a common DNA test's spelling", result("REX", "ADN", "pra-PRCD", "FCI", "", "", "Libre (n/n)", "01/01/2020"),
            result("REX", "ADN", "PRA-prcd", "", "", "", "libre (N/N)", "01/01/2020"));
        refused("no dog", result(" ", "HD", "", "FCI", "", "", "A", "01/01/2020"));
        refused("no scheme", result("REX", "HD", "", "", "", "", "A", "01/01/2020"));
        refused("FCI grade F", result("REX", "HD", "", "FCI", "", "", "F", "01/01/2020"));
        // Both sides or neither: from one side alone the worse cannot be told.
        refused("FCI one side only", result("REX", "HD", "", "FCI", "A", "", "A", "01/01/2020"));
        // 53 is the highest score of one hip; the accepted row above stands exactly on it.
        refused("BVA past 53 a hip", result("REX", "HD", "", "BVA", "54", "0", "", "01/01/2020"));
        // Unlike an FCI grade, a BVA total is not taken alone: it has to come from the two sides.
        refused("BVA without sides", result("REX", "HD", "", "BVA", "", "", "12", "01/01/2020"));
        // This row and the next two have sides that add up, so the refusal must come from the date
        // or the name, not from the scores.
        refused("BVA without a date", result("REX", "HD", "", "BVA", "7", "7", "", ""));
        refused("BVA on 31 February", result("REX", "HD", "", "BVA", "7", "7", "", "31/02/2024"));
        refused("BVA with a character the file cannot hold", result("REX ✓", "HD", "", "BVA", "7", "7", "", "01/01/2020"));
        refused("OFA grade unknown", result("REX", "HD", "", "OFA", "", "", "Perfect", "01/01/2020"));
        refused("elbows 4", result("REX", "ED", "", "IEWG", "", "", "4", "01/01/2020"));
        refused("eyes of another word", result("REX", "OJOS", "", "", "", "", "bien", "01/01/2020"));
        refused("DNA without a test", result("REX", "ADN", " ", "", "", "", "libre (N/N)", "01/01/2020"));
        // The genotype has to match as a whole; text that merely begins with a known one is
        // refused.
        refused("DNA of another genotype", result("REX", "ADN", "CEA", "", "", "", "N/N?", "01/01/2020"));
        refused("other without a result", result("REX", "OTRA", "Corazón", "", "", "", "", "01/01/2020"));
        refused("no date", result("REX", "ED", "", "IEWG", "", "", "0", ""));
        refused("a year of two digits", result("REX", "ED", "", "IEWG", "", "", "0", "01/01/20"));
        refused("a character the file cannot hold",
                result("REX", "OTRA", "Corazón", "", "", "", "bien ✓", "01/01/2020"));
    }
    void storedForm() {
        QFETCH(HealthRecord, typed);
        QFETCH(bool, storable);
        QFETCH(HealthRecord, stored);
        const QString problem = healthRecordProblem(typed);
        QCOMPARE(problem.isEmpty(), storable);
        // The stored form is asked for only when no problem was found, the order in which the two
        // functions are meant to be used here.
        if (storable) QCOMPARE(storedHealthForm(typed), stored);
    }

    // A result is dated by an examination that has been done: a date after
    // today is a mistyped year.
    void noResultFromTheFuture_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("storable");
        QTest::newRow("today") << "04/01/2027" << true;
        QTest::newRow("yesterday") << "03/01/2027" << true;
        QTest::newRow("tomorrow") << "05/01/2027" << false;
        QTest::newRow("a year mistyped") << "04/01/2072" << false;
    }
    void noResultFromTheFuture() {
        QFETCH(QString, date);
        QFETCH(bool, storable);
        // Passed in, so that the rows for today and tomorrow keep their meaning; today itself is
        // still accepted.
        const QDate today(2027, 1, 4);
        // A graded and a DNA result, both otherwise storable, so the date alone decides for each.
        for (const HealthRecord& r : {result("REX", "HD", "", "BVA", "7", "7", "", date),
                                      result("REX", "ADN", "CEA", "", "", "", "libre (N/N)", date)})
            QCOMPARE(healthRecordProblem(r, today).isEmpty(), storable);
    }

    // Only documents are handed to the desktop, whatever the file says.
    void documentAttachments_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("document");
        // The ending is compared without regard to capitals.
        QTest::newRow("a PDF") << "/home/ana/Certificados/cadera REX.PDF" << true;
        QTest::newRow("a phone's photo") << "C:\\Fotos\\ojos.heic" << true;
        QTest::newRow("a text") << "/home/ana/notas.odt" << true;
        QTest::newRow("a program") << "C:\\Windows\\system32\\calc.exe" << false;
        QTest::newRow("a script") << "/home/ana/limpiar.sh" << false;
        // Only the last ending counts: ".lnk" decides, not the ".pdf" before it.
        QTest::newRow("a shortcut") << "C:\\Users\\ana\\cadera.pdf.lnk" << false;
        // The dot belongs to the folder "v1.pdf"; the file "programa" has no ending at all.
        QTest::newRow("a folder's dot") << "/home/ana/v1.pdf/programa" << false;
        QTest::newRow("no ending") << "/home/ana/cadera" << false;
    }
    void documentAttachments() {
        QFETCH(QString, path);
        QFETCH(bool, document);
        QCOMPARE(isDocumentAttachment(path), document);
    }

    // Grades compare within their scheme.
    void gradeRanks_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("better");
        QTest::addColumn<QString>("worse");
        QTest::newRow("FCI A1 A") << int(HealthKind::Hips) << "FCI" << "A1" << "A";
        QTest::newRow("FCI A2 B1") << int(HealthKind::Hips) << "FCI" << "A2" << "B1";
        QTest::newRow("FCI D2 E") << int(HealthKind::Hips) << "FCI" << "D2" << "e";
        QTest::newRow("OFA Good Fair") << int(HealthKind::Hips) << "OFA" << "Good" << "Fair";
        // BVA scores must be ranked as numbers; compared as text, "10" would come before "9" and
        // look better.
        QTest::newRow("BVA 9 10") << int(HealthKind::Hips) << "BVA" << "9" << "10";
        QTest::newRow("ED 0 1") << int(HealthKind::Elbows) << "IEWG" << "0" << "1";
    }
    void gradeRanks() {
        QFETCH(int, kind);
        QFETCH(QString, scheme);
        QFETCH(QString, better);
        QFETCH(QString, worse);
        const int b = gradeRank(HealthKind(kind), scheme, better), w = gradeRank(HealthKind(kind), scheme, worse);
        // Needed beside the next check: an unknown grade ranks -1 and would pass as better than
        // any known one.
        QVERIFY(b >= 0);
        QVERIFY(b < w);
        QCOMPARE(gradeRank(HealthKind(kind), scheme, QStringLiteral("Z9")), -1);
    }
};

QTEST_GUILESS_MAIN(TestHealthFile)
#include "test_healthfile.moc"
