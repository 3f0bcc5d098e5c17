// The rules of a litter's puppies: the weight marks (a loss since the last
// weighing, the birth weight not doubled by day 10, a first weighing
// missing), the schedule's dates from a birth date and what marks them done,
// the statuses an owner gives, the puppies' book, and what goes on the agenda.
#include <QTest>

#include "breeding/agenda.h"
#include "breeding/breedingagenda.h"
#include "breeding/fulldates.h"
#include "breeding/puppiesagenda.h"
#include "breeding/puppybook.h"
#include "breeding/puppies.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using velmora::testing::cp1252;
using velmora::testing::TempAppFolder;

namespace {

// Puppies' records name their litter by this exact text, the code padded to six characters and
// then the description in brackets. agendaItems stores the same litter as the separate lines C and
// OTOÑO, so a change here has to be made in those bytes too.
const QString kLitter = QStringLiteral("C     [OTOÑO]");
// Day 0 of the weighings made by puppy(): day 1 is 02/03/2026 and day 10 is 11/03/2026. The dates
// spelled out in the expected reasons and agenda titles are counted from it.
const QDate kBirth(2026, 3, 1);

// Builds a puppy in memory, without a book or a file. A birth weight of 0 stands for none
// recorded. The weighings are kept in the order given, so a row has to list them from oldest to
// newest.
Puppy puppy(int birthGrams, const QList<std::pair<int, int>>& weighings, PuppyStatus status = PuppyStatus::AtKennel) {
    Puppy p;
    p.record = PuppyRecord{kLitter, "1", "Luna", "ROJO", PuppySex::Female, {}, {}, birthGrams, status, {}};
    // (day, grams), at 08:00 and 20:00 on alternate entries of a day
    int n = 0;
    // The counter runs through the whole list and does not start again with a new day: {1, 420},
    // {1, 440}, {2, 425} fall at 08:00, 20:00 and 08:00, while {5, 600}, {10, 800} fall at 08:00
    // and 20:00.
    for (const auto& [day, grams] : weighings)
        p.weighings.append(WeighingRecord{kLitter, "1", kBirth.addDays(day), QTime(n++ % 2 ? 20 : 8, 0), grams});
    return p;
}

// Keeps the order of the marks, so comparing the result also checks that a loss comes before a
// birth weight not doubled.
QList<WeightMark::Kind> kindsOf(const QList<WeightMark>& marks) {
    QList<WeightMark::Kind> kinds;
    for (const WeightMark& m : marks) kinds << m.kind;
    return kinds;
}

}  // namespace

// QTest carries column values by their meta type, and this lets a Puppy be one. It has to stand
// outside every namespace, hence the qualified name.
Q_DECLARE_METATYPE(velmora::Puppy)

class TestPuppies : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a puppy, its age in days when the marks are asked for, the kinds expected in
    // order and the text of the first mark. An empty reason means the text is not compared.
    void weightMarks_data() {
        QTest::addColumn<Puppy>("puppy");
        QTest::addColumn<int>("daysOld");
        QTest::addColumn<QList<WeightMark::Kind>>("kinds");
        QTest::addColumn<QString>("reason");
        using K = QList<WeightMark::Kind>;
        QTest::newRow("gaining") << puppy(400, {{1, 420}, {1, 440}, {2, 470}}) << 2 << K{} << "";
        // Only the step from the previous weighing counts: 425 g is still above the 400 g at
        // birth, but 440 - 425 = 15 g were lost.
        QTest::newRow("lost since the last weighing")
            << puppy(400, {{1, 420}, {1, 440}, {2, 425}}) << 2 << K{WeightMark::Loss}
            << "Perdió 15 g desde la pesada anterior: 440 g el 02/03/2026 a las 20:00, 425 g el 03/03/2026 a las "
               "08:00.";
        // With a single weighing the birth weight takes the place of the previous one, 400 - 380 =
        // 20 g, and the reason says "al nacer" instead of a date.
        QTest::newRow("lighter than at birth") << puppy(400, {{1, 380}}) << 1 << K{WeightMark::Loss}
                                               << "Perdió 20 g desde la pesada anterior: 400 g al nacer, 380 g el "
                                                  "02/03/2026 a las 08:00.";
        // 380 g was below the birth weight, but the last pair goes from 380 to 420, so the old
        // loss is no longer marked.
        QTest::newRow("an earlier loss made up") << puppy(400, {{1, 380}, {2, 420}}) << 2 << K{} << "";
        // The limit itself is enough: 800 g is exactly twice 400 g, and it is reached on day 10,
        // the last day that counts.
        QTest::newRow("doubled by day 10") << puppy(400, {{5, 600}, {10, 800}}) << 12 << K{} << "";
        // Asked on day 10 itself, which shows that the judgement is already made that day and not
        // the day after.
        QTest::newRow("not doubled by day 10")
            << puppy(400, {{5, 600}, {10, 790}}) << 10 << K{WeightMark::NotDoubled}
            << "No dobló su peso al nacer (400 g) para el día 10: llegó a 790 g y necesitaba 800 g.";
        // 700 g is short of 800 g, yet on day 9 there is still time, so nothing is marked.
        QTest::newRow("day 10 not reached yet") << puppy(400, {{5, 600}, {9, 700}}) << 9 << K{} << "";
        // The birth weight is known, so having no weighings counts as not doubled, with a wording
        // of its own because there is no weight to quote.
        QTest::newRow("no weighing up to day 10")
            << puppy(400, {}) << 11 << K{WeightMark::NotDoubled}
            << "No dobló su peso al nacer (400 g) para el día 10: no tiene pesadas hasta entonces.";
        // 700 g on day 10 missed the 800 g, but 810 g on day 13 passes it: the mark goes away once
        // the weight is doubled, however late.
        QTest::newRow("doubled later on") << puppy(400, {{10, 700}, {13, 810}}) << 14 << K{} << "";
        // The weighing of day 0 supplies the missing birth weight, so the goal is 2 × 300 = 600 g
        // and 590 g falls short.
        QTest::newRow("a weighing of the birth day stands for the birth weight")
            << puppy(0, {{0, 300}, {10, 590}}) << 11 << K{WeightMark::NotDoubled}
            << "No dobló su peso al nacer (300 g) para el día 10: llegó a 590 g y necesitaba 600 g.";
        // The first weighing is on day 3, too late to stand for the birth weight. Without a base
        // there is nothing to double, so only the missing weighing is marked.
        QTest::newRow("first weighing missing")
            << puppy(0, {{3, 500}, {4, 540}}) << 4 << K{WeightMark::FirstMissing}
            << "Falta la primera pesada: sin el peso al nacer no se puede saber si dobla su peso para el día 10.";
        // 690 g is below both the previous 700 g and the 800 g needed, so both marks are expected,
        // the loss first.
        QTest::newRow("a loss and not doubled") << puppy(400, {{9, 700}, {10, 690}}) << 10
                                                << K{WeightMark::Loss, WeightMark::NotDoubled} << "";
        // 300 g after 400 g, seen on day 12, would give both a loss and a weight not doubled; the
        // status alone silences them.
        QTest::newRow("a puppy that died") << puppy(400, {{1, 300}}, PuppyStatus::Died) << 12 << K{} << "";
    }
    void weightMarks() {
        QFETCH(Puppy, puppy);
        QFETCH(int, daysOld);
        QFETCH(QList<WeightMark::Kind>, kinds);
        QFETCH(QString, reason);
        // The namespace is written out because this slot has the same name and would hide the
        // function inside the class.
        const QList<WeightMark> marks = velmora::weightMarks(puppy, kBirth, kBirth.addDays(daysOld));
        // Compared before the reason: a failed QCOMPARE leaves the function, so marks.first() is
        // not reached on an empty list when a mark was expected.
        QCOMPARE(kindsOf(marks), kinds);
        if (!reason.isEmpty()) QCOMPARE(marks.first().reason, reason);
    }

    // Due the day the puppy is so many weeks old, across months, years and 29 February.
    void scheduleDatesFromTheBirthDate_data() {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QList<QDate>>("dates");  // worming 2, 4, 6, 8; vaccination 8; home 8
        // 1 March plus 14, 28, 42 and 56 days. The fourth worming, the vaccination and going home
        // all fall at 8 weeks, so the last date stands three times.
        QTest::newRow("within spring") << QDate(2026, 3, 1)
                                       << QList<QDate>{{2026, 3, 15}, {2026, 3, 29}, {2026, 4, 12}, {2026, 4, 26},
                                                       {2026, 4, 26}, {2026, 4, 26}};
        // 42 days after 20 November is 1 January, so the year has to change between the second and
        // the third worming.
        QTest::newRow("into the next year") << QDate(2026, 11, 20)
                                            << QList<QDate>{{2026, 12, 4}, {2026, 12, 18}, {2027, 1, 1}, {2027, 1, 15},
                                                            {2027, 1, 15}, {2027, 1, 15}};
        // 28 days after 1 February 2028 is 29 February itself, and the later dates come a day
        // earlier than they would in a common year.
        QTest::newRow("across 29 February") << QDate(2028, 2, 1)
                                            << QList<QDate>{{2028, 2, 15}, {2028, 2, 29}, {2028, 3, 14}, {2028, 3, 28},
                                                            {2028, 3, 28}, {2028, 3, 28}};
        QTest::newRow("born on 29 February") << QDate(2024, 2, 29)
                                             << QList<QDate>{{2024, 3, 14}, {2024, 3, 28}, {2024, 4, 11},
                                                             {2024, 4, 25}, {2024, 4, 25}, {2024, 4, 25}};
    }
    void scheduleDatesFromTheBirthDate() {
        QFETCH(QDate, birth);
        QFETCH(QList<QDate>, dates);
        // A puppy without treatments, so no step is done. The birth date is passed again where the
        // other schedule test passes 1 April 2026.
        const QList<ScheduledStep> steps = scheduleFor(puppy(400, {}), kDefaultSchedule, birth, birth);
        // The size is settled first because the titles below are read by fixed positions up to 5.
        QCOMPARE(steps.size(), 6);
        QList<QDate> got;
        for (const ScheduledStep& s : steps) got << s.date;
        QCOMPARE(got, dates);
        QCOMPARE(steps[0].title(), QStringLiteral("1.ª desparasitación (2 semanas)"));
        // The number in a title counts within its kind: this is the fifth step of the list but the
        // first vaccination. Going home has no number.
        QCOMPARE(steps[4].title(), QStringLiteral("1.ª vacuna (8 semanas)"));
        QCOMPARE(steps[5].title(), QStringLiteral("Puede irse a casa (8 semanas)"));
    }

    // The treatments recorded mark the due ones of their kind done, in order.
    void recordedTreatmentsMarkTheScheduleDone() {
        Puppy p = puppy(400, {});
        // The microchip lies between the two wormings and belongs to no step of the schedule, so
        // it must not use one up.
        p.treatments = {TreatmentRecord{kLitter, "1", TreatmentKind::Worming, QDate(2026, 3, 16), {}, {}, {}, {}},
                        TreatmentRecord{kLitter, "1", TreatmentKind::Microchip, QDate(2026, 3, 20), {}, {}, {}, {}},
                        TreatmentRecord{kLitter, "1", TreatmentKind::Worming, QDate(2026, 3, 28), {}, {}, {}, {}}};
        // From 1 March this gives wormings on 22 March and 5 April, vaccinations on 12 April and
        // 10 May, and going home on 10 May. Both wormings were given before those dates and still
        // count, since they are matched by order and not by day.
        const ScheduleRecord changed{{3, 5}, {6, 10}, 10};
        const QList<ScheduledStep> due = stepsDue(scheduleFor(p, changed, kBirth, QDate(2026, 4, 1)));
        // Five steps less the two wormings done.
        QCOMPARE(due.size(), 3);
        QCOMPARE(due[0].kind, ScheduledStep::Vaccination);
        QCOMPARE(due[0].date, QDate(2026, 4, 12));
        QCOMPARE(due[1].date, QDate(2026, 5, 10));
        QCOMPARE(due[2].kind, ScheduledStep::GoingHome);
        const QList<ScheduledStep> all = scheduleFor(p, changed, kBirth, QDate(2026, 4, 1));
        // The second worming step takes the date of the second worming given, not that of the
        // microchip recorded between them.
        QCOMPARE(all[1].doneOn, QDate(2026, 3, 28));
        // A puppy that died has nothing more due.
        p.record.status = PuppyStatus::Died;
        QVERIFY(stepsDue(scheduleFor(p, changed, kBirth, QDate(2026, 4, 1))).isEmpty());
    }

    // An invalid QDate means that no delivery date was given. The owner column says whether there
    // is an owner record at all.
    void statusFollowsTheOwner_data() {
        QTest::addColumn<PuppyStatus>("before");
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QDate>("delivered");
        QTest::addColumn<PuppyStatus>("after");
        // Has to be the same day as in the test function below, or the row "delivered today" would
        // no longer test the limit.
        const QDate today(2026, 4, 30);
        QTest::newRow("reserved") << PuppyStatus::AtKennel << true << QDate() << PuppyStatus::Reserved;
        // An owner with a delivery two days ahead only reserves the puppy; the date has to arrive
        // before it counts as sold.
        QTest::newRow("delivery to come") << PuppyStatus::AtKennel << true << QDate(2026, 5, 2) << PuppyStatus::Reserved;
        QTest::newRow("delivered today") << PuppyStatus::Reserved << true << today << PuppyStatus::Sold;
        QTest::newRow("staying, then sold after all") << PuppyStatus::Staying << true << QDate(2026, 4, 1)
                                                      << PuppyStatus::Sold;
        // Death outranks an owner and a past delivery.
        QTest::newRow("a puppy that died") << PuppyStatus::Died << true << QDate(2026, 4, 1) << PuppyStatus::Died;
        QTest::newRow("owner taken away") << PuppyStatus::Reserved << false << QDate() << PuppyStatus::AtKennel;
        QTest::newRow("sold, owner taken away") << PuppyStatus::Sold << false << QDate() << PuppyStatus::AtKennel;
        // Staying is the kennel's own choice and does not depend on an owner, so having none does
        // not reset it as it does Reserved and Sold.
        QTest::newRow("staying without owner") << PuppyStatus::Staying << false << QDate() << PuppyStatus::Staying;
    }
    void statusFollowsTheOwner() {
        QFETCH(PuppyStatus, before);
        QFETCH(bool, owner);
        QFETCH(QDate, delivered);
        QFETCH(PuppyStatus, after);
        const QDate today(2026, 4, 30);
        std::optional<OwnerRecord> o;
        if (owner) o = OwnerRecord{kLitter, "1", "Ana", {}, {}, {}, QDate(2026, 4, 1), 10000, 90000, delivered, {}};
        QCOMPARE(statusWithOwner(before, o, today), after);
        // The book writes the status that follows.
        TempAppFolder app;
        PuppyBook book(app.folder());
        QVERIFY(book.read().ok());
        QString id;
        // The puppy is stored with the status the row starts from. Its id is left empty, and the
        // book hands back the one it gave.
        QVERIFY(book.addPuppy(PuppyRecord{kLitter, {}, "Luna", {}, PuppySex::Female, {}, {}, 0, before, {}}, &id).ok());
        // An empty optional takes the owner away. The day is passed in because a delivery date
        // counts only once it has come.
        QVERIFY(book.setOwner(kLitter, id, o, today).ok());
        // A second book reads the folder afresh, so the checks see what was written and not what
        // the first book holds in memory.
        PuppyBook again(app.folder());
        QVERIFY(again.read().ok());
        QCOMPARE(again.litter(kLitter).puppies[0].record.status, after);
        QCOMPARE(again.litter(kLitter).puppies[0].owner.has_value(), owner);
    }

    // The book: ids by litter, a weighing of the whole litter at once, the
    // removal of a puppy with its records, one schedule for the kennel.
    void book() {
        TempAppFolder app;
        PuppyBook book(app.folder());
        QVERIFY(book.read().ok());
        QString a, b, other;
        QVERIFY(book.addPuppy(PuppyRecord{kLitter, {}, "Rojo", "ROJO", PuppySex::Male, {}, {}, 410, {}, {}}, &a).ok());
        QVERIFY(book.addPuppy(PuppyRecord{kLitter, {}, "", "AZUL", PuppySex::Female, {}, {}, 380, {}, {}}, &b).ok());
        QVERIFY(book.addPuppy(PuppyRecord{"D", {}, "Solo", {}, PuppySex::Male, {}, {}, 0, {}, {}}, &other).ok());
        // Numbers are counted within each litter, so the only puppy of D is "1" again. The extra
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        QCOMPARE((QStringList{a, b, other}), (QStringList{"1", "2", "1"}));
        const QDate day(2026, 3, 2);
        QVERIFY(book.setWeighings(kLitter, day, QTime(8, 0), {{a, 450}, {b, 400}}).ok());
        // The same day and time as the call before: 455 replaces 450 for the first puppy, and 0
        // grams removes the second one's weighing.
        QVERIFY(book.setWeighings(kLitter, day, QTime(8, 0), {{a, 455}, {b, 0}}).ok());
        LitterPuppies litter = book.litter(kLitter);
        QCOMPARE(litter.puppies.size(), 2);
        QCOMPARE(litter.puppies[0].weighings.size(), 1);
        QCOMPARE(litter.puppies[0].weighings[0].grams, 455);
        QVERIFY(litter.puppies[1].weighings.isEmpty());
        // Without a name, the puppy is called by its collar.
        QCOMPARE(puppyLabel(litter.puppies[1].record), QStringLiteral("Collar azul"));
        QVERIFY(book.addTreatments({TreatmentRecord{kLitter, a, TreatmentKind::Worming, day, {}, {}, {}, {}},
                                    TreatmentRecord{kLitter, b, TreatmentKind::Worming, day, {}, {}, {}, {}}})
                    .ok());
        QVERIFY(book.removePuppy(kLitter, a).ok());
        litter = book.litter(kLitter);
        QCOMPARE(litter.puppies.size(), 1);
        // Looks through the raw records and not through litter(), where a weighing or treatment
        // left behind without its puppy might not show.
        for (const PuppyFileRecord& r : book.file().records()) QVERIFY(!(litterOf(r) == kLitter && puppyOf(r) == a));
        QString next;
        QVERIFY(book.addPuppy(PuppyRecord{kLitter, {}, "Verde", {}, PuppySex::Male, {}, {}, 0, {}, {}}, &next).ok());
        // Puppy "2" is still there, and the freed "1" is not given out again.
        QCOMPARE(next, QStringLiteral("3"));
        // With no schedule record stored, the book answers with the default one.
        QCOMPARE(book.schedule(), kDefaultSchedule);
        QVERIFY(book.setSchedule(ScheduleRecord{{2, 4}, {8}, 9}).ok());
        QVERIFY(book.setSchedule(ScheduleRecord{{3}, {9}, 10}).ok());
        int schedules = 0;
        // Each comparison adds 0 or 1. Two changes of schedule must leave one record, the last,
        // and not one for each change.
        for (const PuppyFileRecord& r : book.file().records()) schedules += std::holds_alternative<ScheduleRecord>(r);
        QCOMPARE(schedules, 1);
        QCOMPARE(book.schedule(), (ScheduleRecord{{3}, {9}, 10}));
    }

    void growthChart() {
        LitterPuppies litter;
        litter.litter = kLitter;
        litter.puppies << puppy(400, {{1, 420}, {1, 440}}) << puppy(0, {{0, 300}, {1, 340}});
        // Both puppies come out of puppy() as "1" with the same name and collar. The second needs
        // its own id, also in its weighings, and loses both so that its label falls back to the
        // number.
        litter.puppies[1].record.id = "2";
        litter.puppies[1].record.collar.clear();
        litter.puppies[1].record.name.clear();
        for (WeighingRecord& w : litter.puppies[1].weighings) w.puppy = "2";
        const GrowthChart chart = growthChartOf(litter, kBirth, kBirth.addDays(1));
        QCOMPARE(chart.puppies.size(), 2);
        QCOMPARE(chart.puppies[0].rgb, 0xd32f2fu);
        // Days are counted with the hour as a fraction: day 1 at 20:00 is 1 + 20/24. The birth
        // weight stands at 0.
        QCOMPARE(chart.puppies[0].points,
                 (QList<QPointF>{{0, 400}, {1 + 8.0 / 24, 420}, {1 + 20.0 / 24, 440}}));
        // No birth weight was recorded, so the line begins with the weighing of day 0 at 08:00 and
        // has no point at 0.
        QCOMPARE(chart.puppies[1].points, (QList<QPointF>{{0 + 8.0 / 24, 300}, {1 + 20.0 / 24, 340}}));
        QCOMPARE(chart.puppies[1].label, QStringLiteral("Cachorro 2"));
        // Each moment averages only the puppies weighed then: 300 comes from the second alone, and
        // at 1 + 20/24 it is (440 + 340) / 2 = 390. Nothing is interpolated for the other puppy.
        QCOMPARE(chart.mean.points,
                 (QList<QPointF>{{0, 400}, {8.0 / 24, 300}, {1 + 8.0 / 24, 420}, {1 + 20.0 / 24, 390}}));
        QCOMPARE(chart.heaviest, 440);
    }

    void moreThanTheCountsAreTold_data() {
        QTest::addColumn<QList<int>>("counts");  // recorded, males, females, recorded males, recorded females
        QTest::addColumn<QString>("note");
        QTest::newRow("within") << QList<int>{5, 3, 3, 3, 2} << "";
        // Males are over as well, 4 against 3, but the total of 7 against 6 is the one told.
        QTest::newRow("one more") << QList<int>{7, 3, 3, 4, 3}
                                  << "Hay 7 cachorros registrados y «Crías nacidas» dice 6 (3 machos y 3 hembras).";
        // The total of 5 fits within 6, so the excess shows only by sex: 3 males against 2.
        QTest::newRow("more males") << QList<int>{5, 2, 4, 3, 2} << "Hay 3 machos registrados y «Crías nacidas» dice 2.";
    }
    void moreThanTheCountsAreTold() {
        QFETCH(QList<int>, counts);
        QFETCH(QString, note);
        QCOMPARE(countsNote(counts[0], counts[1], counts[2], counts[3], counts[4]), note);
    }

    // The agenda: the steps still due for the puppies in the kennel's care,
    // one item a litter and step, with identities that stay as records are added.
    void agendaItems() {
        TempAppFolder app;
        app.writeFile("Criasnacidas.dat", cp1252("~~\r\nC\r\nOTOÑO\r\nREX\r\nLUNA\r\n01/03/26\r\n1\r\n2\r\n"));
        PuppyBook book(app.folder());
        QVERIFY(book.read().ok());
        // Five days after the first worming was due, so the list has to keep a step that is
        // overdue.
        const QDate today(2026, 3, 20);
        QString a, b, c;
        QVERIFY(book.addPuppy(PuppyRecord{kLitter, {}, "Rojo", "ROJO", PuppySex::Male, {}, {}, 0, {}, {}}, &a).ok());
        QVERIFY(book.addPuppy(PuppyRecord{kLitter, {}, "Azul", "AZUL", PuppySex::Female, {}, {}, 0, {}, {}}, &b).ok());
        QVERIFY(book.addPuppy(PuppyRecord{kLitter, {}, "Gris", "GRIS", PuppySex::Female, {}, {}, 0, {}, {}}, &c).ok());
        QVERIFY(book.addTreatments({TreatmentRecord{kLitter, a, TreatmentKind::Worming, QDate(2026, 3, 15), {}, {}, {}, {}}})
                    .ok());
        // The delivery is still to come, so this puppy stays in the kennel's care and also brings
        // a delivery item of its own.
        QVERIFY(book.setOwner(kLitter, c, OwnerRecord{kLitter, c, "Ana", "600", {}, {}, today, -1, -1, QDate(2026, 4, 27), {}},
                              today)
                    .ok());
        // Reads the folder again at every call, so each list reflects what the book has written up
        // to then.
        const auto items = [&] {
            const KennelAgenda kennel = readKennelAgenda(app.folder(), today);
            QList<AgendaItem> all;
            for (const AgendaSource* s : kennel.list()) all += s->agendaItems(today);
            all.removeIf([](const AgendaItem& i) { return i.category != QStringLiteral("Cachorros"); });
            // The rank settles the order within a day, which the three items of 26 April depend
            // on.
            std::sort(all.begin(), all.end(), [](const AgendaItem& x, const AgendaItem& y) {
                return x.date != y.date ? x.date < y.date : x.rank < y.rank;
            });
            return all;
        };
        const QList<AgendaItem> first = items();
        QStringList titles;
        for (const AgendaItem& i : first) titles << fullDateText(i.date) + u' ' + i.title;
        QCOMPARE(titles, (QStringList{"15/03/2026 1.ª desparasitación de la camada C [OTOÑO]",
                                      "29/03/2026 2.ª desparasitación de la camada C [OTOÑO]",
                                      "12/04/2026 3.ª desparasitación de la camada C [OTOÑO]",
                                      "26/04/2026 Los cachorros de la camada C [OTOÑO] pueden irse a casa",
                                      "26/04/2026 1.ª vacuna de la camada C [OTOÑO]",
                                      "26/04/2026 4.ª desparasitación de la camada C [OTOÑO]",
                                      "27/04/2026 Entrega de Gris (C [OTOÑO]) a Ana"}));
        QVERIFY(first[0].staysUntilDone);
        // The first puppy has had its worming, so only the other two are named.
        QVERIFY(first[0].detail.endsWith(QStringLiteral("Pendiente para: Azul, Gris.")));
        QCOMPARE(first[0].origin, (AgendaOrigin{kPuppiesWindow, kLitter, QString()}));
        // The first worming given to the others: it leaves the agenda, the others keep their identities.
        QVERIFY(book.addTreatments({TreatmentRecord{kLitter, b, TreatmentKind::Worming, today, {}, {}, {}, {}},
                                    TreatmentRecord{kLitter, c, TreatmentKind::Worming, today, {}, {}, {}, {}}})
                    .ok());
        const QList<AgendaItem> second = items();
        QCOMPARE(second.size(), first.size() - 1);
        // The first list's item 0 is gone, so item i now is item i + 1 of before. The size checked
        // above keeps that index in range.
        for (int i = 0; i < second.size(); ++i) QCOMPARE(second[i].uid, first[i + 1].uid);
        // A litter without puppies recorded puts nothing on the agenda.
        QVERIFY(book.removePuppy(kLitter, a).ok() && book.removePuppy(kLitter, b).ok() &&
                book.removePuppy(kLitter, c).ok());
        // The litter is still in the born litters' file; without puppies that alone gives no
        // steps.
        QVERIFY(items().isEmpty());
    }
};

// Runs without a graphical application, so no display is needed; nothing here opens a window.
QTEST_GUILESS_MAIN(TestPuppies)
#include "test_puppies.moc"
