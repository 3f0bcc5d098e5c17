// "Cachorros.dat": each kind of record written and read as its lines say, the
// words, dates, times, weights, amounts and weeks it allows, and damage (an
// unknown kind or word, a day that does not exist, a weight that is no
// number, a file that is garbage from its first byte) kept read-only and
// never written over; another program's change never written over.
#include <QTest>

#include "breeding/puppybook.h"
#include "breeding/puppyfile.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using velmora::testing::cp1252;
using velmora::testing::TempAppFolder;

namespace {

// Checks PuppyFile and PuppyBook against record text spelled out by hand, so that a mistake made
// alike in writing and in reading cannot hide. Small builders give the text of one record, the
// constants after them hold the same records as values, and everyKind() joins the texts in the
// order in which the values are saved. The table tests pass text, bytes or typed words through a
// reader. The tests on disk work in a TempAppFolder and compare what a call returned with what the
// file then holds. Text and constants have to change together, since a comparison fails when just
// one of them moves.
const QString kCachorros = QStringLiteral("Cachorros.dat");
// Key that ties a puppy to its weighings, treatments and owner: the builders write it on the line
// after the kind. The schedule carries no such line, as it belongs to no litter.
const QString kLitter = QStringLiteral("B     [PRIMAVERA]");

// A counted text: its length between two blanks, then the text, then a closing CR LF that the
// count leaves out. Breaks inside the text do count, so "Mancha blanca\r\nen el pecho" is 13 + 2 +
// 11 = 26. The text goes in with the last arg(), so a percent sign in it is not taken for a place
// to fill.
QString block(const QString& text) { return QStringLiteral(" %1 \r\n%2\r\n").arg(text.size()).arg(text); }
// Joining puts CR LF between the values and the last one is added by hand, so an empty value still
// takes up a line of its own. The line numbers expected in the damage table rest on this.
QString lines(const QStringList& values) { return values.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

// Eleven lines and then the notes. With empty notes the block adds a count line and an empty line,
// 13 in all, which is the length the damage table counts from.
QString puppyText(const QString& id, const QString& name, const QString& collar, const QString& sex,
                  const QString& birth, const QString& status, const QString& notes = {}) {
    return lines({"~~", "CACHORRO", kLitter, id, name, collar, sex, "Negro y fuego", "941000012345678", birth, status}) +
           block(notes);
}
QString weighingText(const QString& id, const QString& date, const QString& time, const QString& grams) {
    return lines({"~~", "PESO", kLitter, id, date, time, grams});
}
QString treatmentText(const QString& id, const QString& kind, const QString& date, const QString& notes = {}) {
    return lines({"~~", "TRATAMIENTO", kLitter, id, kind, date, "Milbemax", "L-2231", "Dra. Peña"}) + block(notes);
}
// The address is a block in the middle of the record: with its two lines of text it takes three
// lines, which pushes the reservation date to the 11th line of the record, the deposit to the 12th
// and the price to the 13th.
QString ownerText(const QString& id, const QString& reserved, const QString& deposit, const QString& price,
                  const QString& delivered) {
    return lines({"~~", "PROPIETARIO", kLitter, id, "Ana Núñez", "600 111 222", "ana@example.org"}) +
           block("Calle Mayor 3\r\nSegovia") + lines({reserved, deposit, price, delivered}) + block("Quiere hembra");
}
QString scheduleText(const QString& worming, const QString& vaccination, const QString& home) {
    return lines({"~~", "CALENDARIO", worming, vaccination, home});
}

// The values that everyKind() spells as text; 412 is the birth weight in grams, and the break in
// the notes makes the block span two lines.
const PuppyRecord kRojo{kLitter, "1", "Luna", "ROJO", PuppySex::Female, "Negro y fuego", "941000012345678", 412,
                        PuppyStatus::Reserved, "Mancha blanca\r\nen el pecho"};
const WeighingRecord kWeighing{kLitter, "1", QDate(2026, 3, 2), QTime(8, 30), 455};
const TreatmentRecord kWorming{kLitter, "1", TreatmentKind::Worming, QDate(2026, 3, 15), "Milbemax", "L-2231",
                               "Dra. Peña", ""};
// Amounts are whole cents: 15000 is the "150" of the text and 85050 its "850.50". The null QDate
// stands for the empty delivery line.
const OwnerRecord kOwner{kLitter, "1",        "Ana Núñez",       "600 111 222", "ana@example.org",
                         "Calle Mayor 3\r\nSegovia", QDate(2026, 3, 20), 15000,        85050, QDate(), "Quiere hembra"};
// Worming weeks, vaccination weeks and the single home week, in the order of the lines that
// scheduleText() writes.
const ScheduleRecord kSchedule{{3, 5, 7}, {8, 12}, 9};

// The order of the records matters: it is that of the list saved in
// everyKindWrittenAsItsLinesSay(), and the file is compared byte for byte.
QString everyKind() {
    return puppyText("1", "Luna", "ROJO", "HEMBRA", "412", "RESERVADO", "Mancha blanca\r\nen el pecho") +
           weighingText("1", "02/03/2026", "08:30", "455") + treatmentText("1", "DESPARASITACION", "15/03/2026") +
           ownerText("1", "20/03/2026", "150", "850.50", "") + scheduleText("3 5 7", "8 12", "9");
}

}  // namespace

// Lets the record type be a column of a test table and be fetched from it in linesRead(). The
// macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(velmora::PuppyFileRecord)

class TestPuppyFile : public QObject {
    Q_OBJECT
private slots:
    void everyKindWrittenAsItsLinesSay() {
        TempAppFolder app;
        PuppyFile file(app.folder());
        QVERIFY(file.read().ok());
        // A missing file is a good, empty read, and reading must not create it.
        QVERIFY(!app.exists(kCachorros));
        const QList<PuppyFileRecord> records{kRojo, kWeighing, kWorming, kOwner, kSchedule};
        QVERIFY(file.save(records).ok());
        QCOMPARE(app.readFile(kCachorros), cp1252(everyKind()));
        // A second PuppyFile reads from disk, so the records compared come from the saved bytes
        // and not from what the first object still holds.
        PuppyFile again(app.folder());
        QVERIFY(again.read().ok());
        QCOMPARE(again.records(), records);
    }

    // What the file may hold, read as the program holds it.
    void linesRead_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<PuppyFileRecord>("record");
        // A birth weight of 0 stands for an empty line, and an unset collar is an empty string.
        // The digit "0" in the file is something else: the damage table expects it to be refused.
        PuppyRecord unweighed{kLitter, "2", "", "", PuppySex::Male, "Negro y fuego", "941000012345678", 0,
                              PuppyStatus::AtKennel, ""};
        QTest::newRow("no birth weight, no collar")
            << puppyText("2", "", "", "MACHO", "", "EN EL CRIADERO") << PuppyFileRecord(unweighed);
        // Days, months and hours may come with one digit and still give the same record as the
        // padded form; minutes may not, as "8:5" in the damage table shows.
        QTest::newRow("one-digit day, month and hour")
            << weighingText("1", "2/3/2026", "8:30", "455") << PuppyFileRecord(kWeighing);
        // Also the upper ends of the ranges: 23:59 is the last minute of a day, and 99999 grams is
        // read while 100000 is refused in the damage table.
        QTest::newRow("29 February of a leap year")
            << weighingText("1", "29/02/2028", "23:59", "99999")
            << PuppyFileRecord(WeighingRecord{kLitter, "1", QDate(2028, 2, 29), QTime(23, 59), 99999});
        OwnerRecord bare = kOwner;
        bare.reserved = {};
        // -1 means that no amount was given, which keeps it apart from an amount of 0 cents. The
        // delivery date is already null in kOwner.
        bare.deposit = -1;
        bare.price = -1;
        QTest::newRow("an owner without dates or amounts") << ownerText("1", "", "", "", "") << PuppyFileRecord(bare);
        OwnerRecord delivered = kOwner;
        delivered.deposit = 5;
        delivered.delivered = QDate(2026, 4, 27);
        // "0.05" has to become 5 cents: the zero after the point must not be lost.
        QTest::newRow("cents and a delivery")
            << ownerText("1", "20/03/2026", "0.05", "850.50", "27/04/2026") << PuppyFileRecord(delivered);
        QTest::newRow("a schedule without vaccinations")
            << scheduleText("2 4", "", "10") << PuppyFileRecord(ScheduleRecord{{2, 4}, {}, 10});
    }
    void linesRead() {
        QFETCH(QString, text);
        QFETCH(PuppyFileRecord, record);
        // The braces are needed: with round brackets this line would declare a function instead of
        // an object. The text is handed over directly, so no file takes part.
        PuppyFile file{DataFolder()};
        QVERIFY(file.readFromText(text).ok());
        QCOMPARE(file.records(), QList<PuppyFileRecord>{record});
    }

    void damageIsKeptAndTold_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("line");
        const QString one = puppyText("1", "Luna", "ROJO", "HEMBRA", "412", "RESERVADO");  // 13 lines
        QTest::newRow("an unknown kind") << cp1252(one + "~~\r\nCELO\r\nC1\r\n") << 1 << 15;
        QTest::newRow("an unknown collar") << cp1252(one + puppyText("2", "", "CARMESI", "MACHO", "", "VENDIDO")) << 1
                                           << 19;
        QTest::newRow("a sex in lower case") << cp1252(one + puppyText("2", "", "", "macho", "", "VENDIDO")) << 1
                                             << 20;
        QTest::newRow("an unknown status") << cp1252(one + puppyText("2", "", "", "MACHO", "", "REGALADO")) << 1 << 24;
        QTest::newRow("a birth weight of nothing") << cp1252(one + puppyText("2", "", "", "MACHO", "0", "VENDIDO"))
                                                   << 1 << 23;
        QTest::newRow("29 February of a common year")
            << cp1252(one + weighingText("1", "29/02/2027", "08:00", "400")) << 1 << 18;
        QTest::newRow("a two-digit year") << cp1252(one + weighingText("1", "02/03/26", "08:00", "400")) << 1 << 18;
        QTest::newRow("an hour past the day") << cp1252(one + weighingText("1", "02/03/2026", "24:00", "400")) << 1
                                              << 19;
        QTest::newRow("minutes of one digit") << cp1252(one + weighingText("1", "02/03/2026", "8:5", "400")) << 1
                                              << 19;
        QTest::newRow("grams with their unit") << cp1252(one + weighingText("1", "02/03/2026", "08:00", "400g")) << 1
                                               << 20;
        QTest::newRow("six digits of grams") << cp1252(one + weighingText("1", "02/03/2026", "08:00", "100000")) << 1
                                             << 20;
        QTest::newRow("an unknown treatment") << cp1252(one + treatmentText("1", "BAÑO", "02/03/2026")) << 1 << 18;
        QTest::newRow("an amount with a comma") << cp1252(one + ownerText("1", "", "150,50", "", "")) << 1 << 25;
        QTest::newRow("one decimal") << cp1252(one + ownerText("1", "", "", "850.5", "")) << 1 << 26;
        QTest::newRow("weeks out of order") << cp1252(one + scheduleText("4 2", "8", "8")) << 1 << 16;
        QTest::newRow("week 53") << cp1252(one + scheduleText("2", "53", "8")) << 1 << 17;
        QTest::newRow("no home week") << cp1252(one + scheduleText("2", "8", "")) << 1 << 18;
        QTest::newRow("two home weeks") << cp1252(one + scheduleText("2", "8", "8 9")) << 1 << 18;
        QTest::newRow("cut short") << cp1252(one + "~~\r\nPESO\r\nB\r\n1\r\n") << 1 << 18;
        // chopped(7) takes off the empty notes block: " 0 " with its CR LF is five characters and
        // the closing CR LF two more. The new block claims 40 characters where fewer are left, and
        // the damage is told on the count line, 12. The only record is the broken one, so none is
        // kept.
        QTest::newRow("notes past the end") << cp1252(one.chopped(7) + " 40 \r\nnotas\r\n") << 0 << 12;
        // The length is given because the bytes contain zeros, at which a plain C string would
        // end.
        QTest::newRow("garbage from the first byte") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << 0 << 1;
        QTest::newRow("records without markers") << cp1252("PESO\r\nB\r\n1\r\n02/03/2026\r\n08:00\r\n400\r\n") << 0
                                                 << 1;
    }
    void damageIsKeptAndTold() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kept);
        QFETCH(int, line);
        TempAppFolder app;
        app.writeFile(kCachorros, bytes);
        PuppyBook book(app.folder());
        const IoResult read = book.read();
        // A file holding no record at all is damaged from its start.
        QCOMPARE(read.code, kept == 0 && line == 1 ? IoResult::NoRecord : IoResult::Damaged);
        QCOMPARE(read.line, line);
        QCOMPARE(book.file().records().size(), kept);
        QVERIFY(book.isReadOnly());
        QVERIFY(userMessage(book.problem()).contains(kCachorros));
        // The book refuses both changes while it is read-only. The checks after them make sure
        // that the damaged bytes are unchanged and that no further data file was left beside them.
        QString id;
        QCOMPARE(book.addPuppy(kRojo, &id).code, IoResult::ReadOnly);
        QCOMPARE(book.setSchedule(kSchedule).code, IoResult::ReadOnly);
        QCOMPARE(app.readFile(kCachorros), bytes);
        QCOMPARE(app.dataFiles(), QStringList{kCachorros});
    }

    // Records of a puppy the file does not hold, and the lines outside
    // records: the first are kept and written back, the second dropped.
    void recordsOfNoPuppyAreKept() {
        TempAppFolder app;
        const QString orphan = weighingText("9", "02/03/2026", "08:00", "400");
        app.writeFile(kCachorros, cp1252("una nota suelta\r\n" + orphan + everyKind()));
        PuppyBook book(app.folder());
        QVERIFY(book.read().ok());
        QCOMPARE(book.litter(kLitter).puppies.size(), 1);
        QCOMPARE(book.litter(kLitter).puppies[0].weighings, QList<WeighingRecord>{kWeighing});
        // The schedule is the one already in the file, so the text expected next differs from the
        // text at the start by the stray line alone.
        QVERIFY(book.setSchedule(kSchedule).ok());
        QCOMPARE(app.readFile(kCachorros), cp1252(orphan + everyKind()));
    }

    // Another program changed the file after it was read: nothing is written
    // over it; read again, the change goes through.
    void anotherProgramsChangeIsNeverWrittenOver() {
        TempAppFolder app;
        app.writeFile(kCachorros, cp1252(everyKind()));
        PuppyBook book(app.folder());
        QVERIFY(book.read().ok());
        // The other program's record shares the date with the weighing set below but not the time,
        // so both must be in the file at the end.
        const QByteArray theirs = cp1252(everyKind() + weighingText("1", "03/03/2026", "08:00", "470"));
        app.writeFile(kCachorros, theirs);
        QCOMPARE(book.setWeighings(kLitter, QDate(2026, 3, 3), QTime(20, 0), {{"1", 480}}).code,
                 IoResult::ChangedOutside);
        QCOMPARE(app.readFile(kCachorros), theirs);
        // A refused change must not stay in memory either: the puppy still has the single weighing
        // from the first read.
        QCOMPARE(book.litter(kLitter).puppies[0].weighings.size(), 1);
        QVERIFY(book.read().ok());
        QVERIFY(book.setWeighings(kLitter, QDate(2026, 3, 3), QTime(20, 0), {{"1", 480}}).ok());
        // The new weighing goes after the other program's bytes, which stay as they were.
        QCOMPARE(app.readFile(kCachorros), theirs + cp1252(weighingText("1", "03/03/2026", "20:00", "480")));
    }

    // A litter's records pass to another litter: its puppies with their
    // weighings, treatments and owners; an id the other litter already uses
    // is given the next free one there; other litters and the schedule stay.
    void litterMovedToAnother_data() {
        QTest::addColumn<QStringList>("targetIds");
        QTest::addColumn<QStringList>("movedIds");
        QTest::newRow("into a litter without puppies") << QStringList{} << QStringList{"1", "2"};
        // Luna's 1 is taken, so she becomes 2; that in turn takes Sol's 2, and he becomes 3.
        QTest::newRow("into a litter with puppy 1") << QStringList{"1"} << QStringList{"2", "3"};
        QTest::newRow("into a litter with puppy 2") << QStringList{"2"} << QStringList{"1", "3"};
        // Luna keeps 1, which is free. Sol's 2 is taken and he gets 6, one above the highest id in
        // use, and not 3: gaps are left unfilled.
        QTest::newRow("into a litter with puppies 2 and 5") << QStringList{"2", "5"} << QStringList{"1", "6"};
    }
    void litterMovedToAnother() {
        QFETCH(QStringList, targetIds);
        QFETCH(QStringList, movedIds);
        const QString from = QStringLiteral("B     [PRIMAVERA 2026]");
        const QString other = QStringLiteral("C     [INVIERNO]");
        QList<PuppyFileRecord> records{kSchedule};
        for (const QString& id : targetIds)
            records << PuppyRecord{kLitter, id, "Nube " + id, "", PuppySex::Male, {}, {}, 0, PuppyStatus::AtKennel, {}};
        // Between them Luna and Sol have a weighing, a treatment and an owner, so each kind of
        // record that names a puppy goes through the move. Copo has id 1 as well, but in a third
        // litter: ids are told apart only within their litter, and his must not change.
        records << PuppyRecord{from, "1", "Luna", "ROJO", PuppySex::Female, {}, {}, 400, PuppyStatus::AtKennel, {}}
                << PuppyRecord{from, "2", "Sol", "", PuppySex::Male, {}, {}, 0, PuppyStatus::Reserved, {}}
                << WeighingRecord{from, "1", QDate(2026, 3, 2), QTime(8, 0), 450}
                << TreatmentRecord{from, "2", TreatmentKind::Worming, QDate(2026, 3, 15), {}, {}, {}, {}}
                << OwnerRecord{from, "2", "Ana", {}, {}, {}, QDate(2026, 3, 20), -1, -1, {}, {}}
                << PuppyRecord{other, "1", "Copo", "", PuppySex::Male, {}, {}, 0, PuppyStatus::AtKennel, {}};
        TempAppFolder app;
        PuppyFile seed(app.folder());
        QVERIFY(seed.save(records).ok());
        PuppyBook book(app.folder());
        QVERIFY(book.read().ok());
        // Gives the litters that records name but the list lacks. Before the move that is the
        // source alone, and after it nothing may be left under the old key.
        QCOMPARE(littersNotListed(book.file().records(), {kLitter, other}), QStringList{from});
        QVERIFY(book.moveLitter(from, kLitter).ok());
        QVERIFY(littersNotListed(book.file().records(), {kLitter, other}).isEmpty());
        PuppyFile after(app.folder());
        QVERIFY(after.read().ok());
        // The move changes keys and ids only, so no record may be lost or doubled.
        QCOMPARE(after.records().size(), records.size());
        QCOMPARE(scheduleOf(after.records()), kSchedule);
        const LitterPuppies moved = litterPuppiesOf(after.records(), kLitter);
        QCOMPARE(moved.puppies.size(), targetIds.size() + 2);
        // The pointers lead into "moved", which has to outlive them, and they are checked before
        // use because a missing id gives null.
        const Puppy* luna = moved.find(movedIds[0]);
        const Puppy* sol = moved.find(movedIds[1]);
        QVERIFY(luna && sol);
        QCOMPARE(luna->record.name, QStringLiteral("Luna"));
        QCOMPARE(luna->weighings.size(), 1);
        // The id inside the weighing has to follow the puppy's new one, or the weighing would
        // belong to another puppy or to none.
        QCOMPARE(luna->weighings[0].puppy, movedIds[0]);
        QCOMPARE(sol->record.name, QStringLiteral("Sol"));
        QCOMPARE(sol->treatments.size(), 1);
        QCOMPARE(sol->owner->name, QStringLiteral("Ana"));
        for (const QString& id : targetIds) QCOMPARE(moved.find(id)->record.name, "Nube " + id);
        QCOMPARE(litterPuppiesOf(after.records(), other).puppies[0].record.name, QStringLiteral("Copo"));
    }

    // From typed words to cents, from cents to the file's text, and from cents to the text on
    // screen. The file uses a point and two decimals or none; the screen uses a comma. "1.500,00"
    // shows the point taken as a thousands mark. Empty and unreadable input both give -1, which is
    // written and shown as nothing.
    void amounts_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("shown");
        QTest::newRow("euros") << "150" << qint64(15000) << "150" << "150 €";
        QTest::newRow("a comma and one decimal") << "150,5" << qint64(15050) << "150.50" << "150,50 €";
        QTest::newRow("a point and two") << "150.05 €" << qint64(15005) << "150.05" << "150,05 €";
        QTest::newRow("thousands") << "1.500,00" << qint64(150000) << "1500" << "1500 €";
        QTest::newRow("nothing") << "" << qint64(-1) << "" << "";
        QTest::newRow("words") << "mil" << qint64(-1) << "" << "";
        QTest::newRow("three decimals") << "15,005" << qint64(-1) << "" << "";
        QTest::newRow("negative") << "-20" << qint64(-1) << "" << "";
    }
    void amounts() {
        QFETCH(QString, typed);
        QFETCH(qint64, cents);
        QFETCH(QString, written);
        QFETCH(QString, shown);
        QCOMPARE(moneyTyped(typed), cents);
        QCOMPARE(moneyText(cents), written);
        // The screen text has a no-break space before the euro sign; it is changed to a plain one
        // so that the table can be typed with ordinary blanks.
        QCOMPARE(shownMoney(cents).replace(QChar(0xa0), u' '), shown);
        // Reading back is checked for real amounts only, as -1 is written as an empty text.
        if (cents >= 0) QCOMPARE(moneyOfText(written), cents);
    }

    // Weights and times share the table to save rows, and the two halves of a row have nothing to
    // do with each other. An empty weight gives 0, while one that cannot be used gives -1, and a
    // typed "0" counts among those. A time that cannot be read gives a null QTime.
    void typedWeightsAndTimes_data() {
        QTest::addColumn<QString>("grams");
        QTest::addColumn<int>("read");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QTime>("readTime");
        QTest::newRow("plain") << "450" << 450 << "8:30" << QTime(8, 30);
        QTest::newRow("with units") << "450 g" << 450 << "20h" << QTime(20, 0);
        // The point has two meanings here: it marks thousands in a weight, so "1.250" is 1250
        // grams, and parts hours from minutes in a time.
        QTest::newRow("thousands") << "1.250" << 1250 << "08.05" << QTime(8, 5);
        QTest::newRow("empty") << "" << 0 << "25:00" << QTime();
        QTest::newRow("decimals") << "450,5" << -1 << "8:5" << QTime();
        QTest::newRow("zero") << "0" << -1 << "mañana" << QTime();
        QTest::newRow("too heavy") << "100000" << -1 << "" << QTime();
    }
    void typedWeightsAndTimes() {
        QFETCH(QString, grams);
        QFETCH(int, read);
        QFETCH(QString, time);
        QFETCH(QTime, readTime);
        QCOMPARE(gramsTyped(grams), read);
        QCOMPARE(timeTyped(time), readTime);
    }
};

// Runs the tests without a GUI application, so no display is needed. The moc include below is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestPuppyFile)
#include "test_puppyfile.moc"
