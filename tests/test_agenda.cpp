// The agenda: items of any source in date order, overdue ones first, grouped
// by ISO week (Monday first) within the weeks asked for; and what the seasons
// put on it, with identities that survive corrections of dates.
#include <QTest>

#include "breeding/breedingagenda.h"
#include "breeding/fulldates.h"
#include "store/codec.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using velmora::testing::cp1252;
using velmora::testing::TempAppFolder;

namespace {

// Returns the same list whatever day it is asked about, so what a test sees placed, sorted or
// dropped is the work of buildAgenda and not of the source.
class FixedSource : public AgendaSource {
public:
    explicit FixedSource(QList<AgendaItem> items) : items_(std::move(items)) {}
    QList<AgendaItem> agendaItems(const QDate&) const override { return items_; }

private:
    QList<AgendaItem> items_;
};

// The uid comes from the title alone, so two items with one title would also share a uid; the
// tests give each item its own title. Leaving until null makes an item of a single day, and
// passing it makes a window running from date to until.
AgendaItem at(const QDate& date, const QString& title, bool stays = false, int rank = 0, QDate until = {}) {
    AgendaItem item;
    item.date = date;
    item.until = until;
    item.title = title;
    item.uid = title + QStringLiteral("@prueba");
    item.staysUntilDone = stays;
    item.rank = rank;
    return item;
}

QStringList titles(const QList<AgendaItem>& items) {
    QStringList t;
    for (const AgendaItem& i : items) t << i.title;
    return t;
}

// The pointer leads into the list passed in, so that list must be a named one that outlives its
// use. The title must match exactly, and null means there is no such item.
const AgendaItem* find(const QList<AgendaItem>& items, const QString& title) {
    for (const AgendaItem& i : items)
        if (i.title == title) return &i;
    return nullptr;
}

// A season of LUNA begun on 3 January 2026, mated on the 14th and 16th.
QList<BreedingRecord> lunaMated() {
    // Positions matter: doneLeaves and identitiesSurviveCorrections reach the season as element 0
    // and the mating of the 14th as element 2 through std::get, which throws on another kind of
    // record. The matings stand out of date order, so the first mating has to be found by its date
    // and not by its place.
    return {SeasonRecord{"L1", "LUNA", QDate(2026, 1, 3), {}, {}},
            MatingRecord{"L1", QDate(2026, 1, 16), "REX", MatingMethod::Natural, {}},
            MatingRecord{"L1", QDate(2026, 1, 14), "REX", MatingMethod::Natural, {}}};
}

// Runs records through seasonsOf and SeasonsAgenda only, with no files and no grouping by week; a
// test that needs weeks or overdue items passes the result on to buildAgenda.
QList<AgendaItem> itemsOf(const QList<BreedingRecord>& records, const QDate& today,
                          const QList<PlannedMating>& planned = {}) {
    return SeasonsAgenda(seasonsOf(records), planned).agendaItems(today);
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the one
// it is named after. A failed QCOMPARE or QVERIFY returns from the slot, which is why sizes and
// pointers are checked before they are used.
class TestAgenda : public QObject {
    Q_OBJECT
private slots:
    // Thursday 19 March 2026, eight weeks: 16 March to 10 May.
    void orderAndGrouping() {
        const QDate today(2026, 3, 19);
        // Ten items, shuffled and split over two sources, so that merging and sorting both show.
        // Two must vanish: the reminder of the 18th, which is in the present week but past and
        // does not stay, and that of 11 May, one day beyond the last week.
        FixedSource one({at(QDate(2026, 3, 25), "miércoles 25"), at(QDate(2026, 3, 19), "hoy, después", false, 5),
                         at(QDate(2026, 3, 10), "pasado y pendiente", true), at(QDate(2026, 3, 18), "ayer, recordatorio"),
                         at(QDate(2026, 5, 10), "último domingo"), at(QDate(2026, 5, 11), "fuera de las semanas")});
        FixedSource two({at(QDate(2026, 3, 19), "hoy, antes", false, 1), at(QDate(2026, 3, 2), "muy atrasado", true),
                         at(QDate(2026, 4, 13), "lunes 13 de abril"), at(QDate(2026, 3, 22), "domingo 22")});
        const Agenda agenda = buildAgenda(QList<const AgendaSource*>{&one, &two}, today, kDefaultAgendaWeeks);
        // Weeks are counted from the Monday of the present week, not from today: 16 March plus 56
        // days, less one, is Sunday 10 May.
        QCOMPARE(agenda.lastDay, QDate(2026, 5, 10));
        QCOMPARE(titles(agenda.overdue), (QStringList{"muy atrasado", "pasado y pendiente"}));
        // Weeks without items are left out: of the eight asked for, only 12, 13, 16 and 19 have
        // any.
        QCOMPARE(agenda.ahead.size(), 4);
        QCOMPARE(agenda.ahead[0].monday, QDate(2026, 3, 16));
        QCOMPARE(agenda.ahead[0].number, 12);
        // Both items of the 19th share a date, so rank decides: 1 goes before 5, although the item
        // of rank 5 comes from the first source.
        QCOMPARE(titles(agenda.ahead[0].items), (QStringList{"hoy, antes", "hoy, después", "domingo 22"}));
        QCOMPARE(agenda.ahead[1].heading, QStringLiteral("Semana 13 de 2026: del lunes 23 al domingo 29 de marzo"));
        QCOMPARE(titles(agenda.ahead[1].items), QStringList{"miércoles 25"});
        QCOMPARE(titles(agenda.ahead[2].items), QStringList{"lunes 13 de abril"});
        QCOMPARE(agenda.ahead[3].number, 19);
        QCOMPARE(titles(agenda.ahead[3].items), QStringList{"último domingo"});
        // The count takes in the overdue: 2 and the 6 ahead, from the 10 given.
        QCOMPARE(agenda.itemCount(), 8);
        QCOMPARE(titles(agenda.upcoming()), (QStringList{"hoy, antes", "hoy, después", "domingo 22", "miércoles 25",
                                                         "lunes 13 de abril", "último domingo"}));
    }

    void weeksAsked_data() {
        QTest::addColumn<int>("weeks");
        QTest::addColumn<QDate>("lastDay");
        QTest::addColumn<int>("listed");
        QTest::newRow("this week only") << 1 << QDate(2026, 3, 22) << 1;
        QTest::newRow("two weeks") << 2 << QDate(2026, 3, 29) << 2;
        // 52 weeks from Monday 16 March 2026 end on Sunday 14 March 2027. The item of that day is
        // still listed, and the one of the 15th is not.
        QTest::newRow("a year") << 52 << QDate(2027, 3, 14) << 4;
        // Zero weeks is raised to one, so the present week is always shown.
        QTest::newRow("none is one") << 0 << QDate(2026, 3, 22) << 1;
    }
    void weeksAsked() {
        QFETCH(int, weeks);
        QFETCH(QDate, lastDay);
        QFETCH(int, listed);
        FixedSource source({at(QDate(2026, 3, 20), "a"), at(QDate(2026, 3, 27), "b"), at(QDate(2026, 9, 1), "c"),
                            at(QDate(2027, 3, 14), "d"), at(QDate(2027, 3, 15), "e")});
        const Agenda agenda = buildAgenda(QList<const AgendaSource*>{&source}, QDate(2026, 3, 16), weeks);
        QCOMPARE(agenda.lastDay, lastDay);
        QCOMPARE(agenda.upcoming().size(), listed);
    }

    // Across the turn of a year, in a year of 53 weeks.
    void weeksAcrossTheYear() {
        // Week 53 of 2026 runs from Monday 28 December to Sunday 3 January 2027, so the 3rd
        // belongs to ISO year 2026 and only the 4th opens week 1 of 2027.
        FixedSource source({at(QDate(2027, 1, 4), "enero"), at(QDate(2026, 12, 31), "nochevieja"),
                            at(QDate(2027, 1, 3), "domingo 3")});
        const Agenda agenda = buildAgenda(QList<const AgendaSource*>{&source}, QDate(2026, 12, 30), 2);
        QCOMPARE(agenda.ahead.size(), 2);
        QCOMPARE(agenda.ahead[0].number, 53);
        QCOMPARE(agenda.ahead[0].isoYear, 2026);
        QCOMPARE(titles(agenda.ahead[0].items), (QStringList{"nochevieja", "domingo 3"}));
        QCOMPARE(agenda.ahead[1].number, 1);
        QCOMPARE(agenda.ahead[1].isoYear, 2027);
    }

    // A window begun before today is listed in the present week while it
    // lasts; once over, it is overdue if it stays until done, else gone.
    void windows_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<QString>("where");
        QTest::newRow("inside the window") << QDate(2026, 3, 19) << false << "this week";
        // The last day counts as inside, even for an item that stays until done; it turns overdue
        // only on the 21st.
        QTest::newRow("on its last day") << QDate(2026, 3, 20) << true << "this week";
        QTest::newRow("over, a reminder") << QDate(2026, 3, 21) << false << "nowhere";
        QTest::newRow("over, to be done") << QDate(2026, 3, 21) << true << "overdue";
    }
    void windows() {
        QFETCH(QDate, today);
        QFETCH(bool, stays);
        QFETCH(QString, where);
        // The window opens on Sunday the 15th, in the week before. Placed by its date it would
        // fall outside the weeks shown, so while it lasts it goes under the Monday of today's
        // week.
        FixedSource source({at(QDate(2026, 3, 15), "ventana", stays, 0, QDate(2026, 3, 20))});
        const Agenda agenda = buildAgenda(QList<const AgendaSource*>{&source}, today, 2);
        QCOMPARE(agenda.overdue.size(), where == "overdue" ? 1 : 0);
        QCOMPARE(agenda.upcoming().size(), where == "this week" ? 1 : 0);
        // Looked at only when an item is expected, since in the other rows ahead has no first week
        // to read.
        if (where == "this week") QCOMPARE(agenda.ahead[0].monday, mondayOf(today));
    }

    // What a mated season puts on the agenda, counted from the first mating.
    void matedSeason() {
        const QList<AgendaItem> items = itemsOf(lunaMated(), QDate(2026, 1, 20));
        // A missing title gives a null date, so the comparison fails with a message instead of
        // following a null pointer. The direct uses of find below come after the same title has
        // passed this check.
        const auto date = [&](const QString& title) {
            const AgendaItem* i = find(items, title);
            return i ? i->date : QDate();
        };
        // Six calendar months after the season began on 3 January; the matings play no part in it.
        QCOMPARE(date("Celo previsto de LUNA"), QDate(2026, 7, 3));
        // Counted from 14 January, the scan opens on day 25 and ends on day 30, the radiograph is
        // on day 55, the box and the window start on day 58, and the whelping is on day 63.
        QCOMPARE(date("Ecografía de LUNA"), QDate(2026, 2, 8));
        QCOMPARE(find(items, "Ecografía de LUNA")->until, QDate(2026, 2, 13));
        QCOMPARE(date("Radiografía de LUNA"), QDate(2026, 3, 10));
        QCOMPARE(date("Paridera lista para LUNA"), QDate(2026, 3, 13));
        QCOMPARE(date("Ventana de parto de LUNA"), QDate(2026, 3, 13));
        QCOMPARE(find(items, "Ventana de parto de LUNA")->until, QDate(2026, 3, 25));
        QCOMPARE(date("Parto previsto de LUNA"), QDate(2026, 3, 18));
        // Both matings are past by 20 January, so neither adds an item.
        QCOMPARE(items.size(), 6);
        for (const AgendaItem& i : items) {
            QCOMPARE(i.origin.window, kSeasonsWindow);
            QCOMPARE(i.origin.key, QStringLiteral("LUNA"));
            QVERIFY(i.uid.endsWith("@velmora"));
        }
        // On the first day of the whelping window: the window, then the box.
        const Agenda agenda = buildAgenda(items, QDate(2026, 3, 12), 1);
        // Both are dated the 13th, so the date alone does not settle their order. The week ends on
        // the 15th, which leaves out the whelping of the 18th, and the radiograph of the 10th is
        // already past.
        QCOMPARE(titles(agenda.upcoming()), (QStringList{"Ventana de parto de LUNA", "Paridera lista para LUNA"}));
    }

    // What is done leaves the agenda.
    void doneLeaves_data() {
        QTest::addColumn<QList<BreedingRecord>>("added");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("gone");
        QTest::newRow("a scan recorded")
            << QList<BreedingRecord>{PregnancyCheckRecord{"L1", QDate(2026, 2, 9), CheckMethod::Ultrasound,
                                                          CheckResult::Positive, {}}}
            << false << QStringList{"Ecografía de LUNA"};
        // A radiograph settles the scan too, even if no scan was ever recorded.
        QTest::newRow("a radiograph recorded")
            << QList<BreedingRecord>{PregnancyCheckRecord{"L1", QDate(2026, 3, 11), CheckMethod::Radiograph,
                                                          CheckResult::Positive, {}}}
            << false << QStringList{"Ecografía de LUNA", "Radiografía de LUNA"};
        // A negative result takes away all that rests on a pregnancy, leaving only the next
        // season.
        QTest::newRow("found empty")
            << QList<BreedingRecord>{PregnancyCheckRecord{"L1", QDate(2026, 2, 9), CheckMethod::Ultrasound,
                                                          CheckResult::Negative, {}}}
            << false
            << QStringList{"Ecografía de LUNA", "Radiografía de LUNA", "Paridera lista para LUNA",
                           "Ventana de parto de LUNA", "Parto previsto de LUNA"};
        QTest::newRow("closed") << QList<BreedingRecord>{} << true
                                << QStringList{"Ecografía de LUNA", "Radiografía de LUNA", "Paridera lista para LUNA",
                                               "Ventana de parto de LUNA", "Parto previsto de LUNA"};
    }
    void doneLeaves() {
        QFETCH(QList<BreedingRecord>, added);
        QFETCH(bool, closed);
        QFETCH(QStringList, gone);
        QList<BreedingRecord> records = lunaMated() + added;
        // Any closing text ends the season's litter items. The season is still element 0 here
        // because the added records go after it.
        if (closed) std::get<SeasonRecord>(records[0]).closing = QStringLiteral("A     [PRIMAVERA]");
        const QStringList before = titles(itemsOf(lunaMated(), QDate(2026, 1, 20)));
        const QStringList after = titles(itemsOf(records, QDate(2026, 1, 20)));
        // Checks both ways: a title must be missing if it is in gone and present if it is not, so
        // removing too much fails as well. The checks are dated after the 20 January used as
        // today, and count all the same.
        for (const QString& title : before) QCOMPARE(after.contains(title), !gone.contains(title));
        QVERIFY(after.contains("Celo previsto de LUNA"));
    }

    // Overdue: the whelping once its window is over, until the season is
    // closed; the season more than a month late, flagged.
    void overdue() {
        QList<BreedingRecord> records = lunaMated();
        // Begun on 1 June 2025, so the next season was due on 1 December; by 30 March that is 30 +
        // 31 + 28 + 30 = 119 days. Being closed, it brings no whelping of its own.
        records << SeasonRecord{"S1", "SOL", QDate(2025, 6, 1), "-", {}};
        const Agenda agenda = buildAgenda(itemsOf(records, QDate(2026, 3, 30)), QDate(2026, 3, 30), 8);
        // Sorted by due date, 1 December before 18 March. LUNA's window ended on the 25th, five
        // days before today.
        QCOMPARE(titles(agenda.overdue), (QStringList{"Celo previsto de SOL: más de un mes de retraso",
                                                      "Parto previsto de LUNA"}));
        QVERIFY(agenda.overdue[0].detail.contains("Lleva 119 días de retraso"));
    }

    void matingsStillToCome() {
        QList<BreedingRecord> records = lunaMated();
        const QList<AgendaItem> items = itemsOf(records, QDate(2026, 1, 15));
        // Both matings are with REX and would have the same title, so the date checked below shows
        // that the one of the 14th, already past, is not what is found.
        const AgendaItem* mating = find(items, "Cubrición de LUNA con REX");
        QVERIFY(mating);
        QCOMPARE(mating->date, QDate(2026, 1, 16));
    }

    // A planned litter is due when its dam's next season is.
    void plannedMating() {
        const QList<PlannedMating> planned{{"TOR", "LUNA", "TOR - LUNA     [LINEA]"}, {"TOR", "NUBE", "TOR - NUBE     [X]"}};
        const QList<AgendaItem> items = itemsOf(lunaMated(), QDate(2026, 1, 20), planned);
        const AgendaItem* plan = find(items, "Cubrición planificada de LUNA con TOR");
        QVERIFY(plan);
        // The same day as LUNA's next season: 3 January plus six months.
        QCOMPARE(plan->date, QDate(2026, 7, 3));
        QVERIFY(plan->detail.contains("TOR - LUNA     [LINEA]"));
        QVERIFY(!find(items, "Cubrición planificada de NUBE con TOR"));  // no season of NUBE's is known
    }

    // Identities: what the item is about, not its dates nor its place.
    void identitiesSurviveCorrections() {
        // The edits by position must come before the reversal and the prepended season, which move
        // every record. Changing the date, the order and the neighbours together shows that a uid
        // rests on none of them.
        QList<BreedingRecord> corrected = lunaMated();
        std::get<MatingRecord>(corrected[2]).date = QDate(2026, 1, 15);
        std::get<SeasonRecord>(corrected[0]).start = QDate(2026, 1, 4);
        std::reverse(corrected.begin(), corrected.end());
        corrected.prepend(SeasonRecord{"S1", "SOL", QDate(2025, 12, 1), {}, {}});
        const QList<AgendaItem> before = itemsOf(lunaMated(), QDate(2026, 1, 20));
        const QList<AgendaItem> after = itemsOf(corrected, QDate(2026, 1, 21));
        for (const AgendaItem& item : before) {
            const AgendaItem* same = find(after, item.title);
            QVERIFY2(same, qPrintable(item.title));
            QCOMPARE(same->uid, item.uid);
        }
        // Shows the correction did take effect: the first mating is now 15 January, and 63 days
        // later is 19 March. Without it, equal uids would prove little.
        QCOMPARE(find(after, "Parto previsto de LUNA")->date, QDate(2026, 3, 19));
        // A set drops duplicates, so equal sizes mean that no two items share a uid, SOL's
        // included.
        QSet<QString> uids;
        for (const AgendaItem& item : after) uids.insert(item.uid);
        QCOMPARE(uids.size(), after.size());
    }

    // From the files, creating none.
    void fromTheFiles() {
        TempAppFolder app;
        RecordWriter writer;
        for (const BreedingRecord& r : lunaMated()) BreedingFormat::write(writer, r);
        app.writeFile("Celos.dat", *encodeText(writer.text()));
        app.writeFile("Criasplanificadas.dat", cp1252("~~\r\nTOR\r\nLUNA\r\nLINEA\r\n"));
        const KennelAgenda kennel = readKennelAgenda(app.folder());
        QVERIFY(kennel.problems.isEmpty());
        // 29 June is a Monday, so two weeks reach 12 July and take in the 3rd, when both the
        // season and the planned mating fall due.
        const Agenda agenda = buildAgenda(kennel.list(), QDate(2026, 6, 29), 2);
        QCOMPARE(titles(agenda.upcoming()), (QStringList{"Celo previsto de LUNA", "Cubrición planificada de LUNA con TOR"}));
        TempAppFolder empty;
        // Absent files are no problem and mean an empty agenda; reading must not create them
        // either, as the next check confirms.
        QVERIFY(readKennelAgenda(empty.folder()).problems.isEmpty());
        QVERIFY(empty.dataFiles().isEmpty());
        // A record of a kind not known here is reported as one problem, and reading still returns.
        empty.writeFile("Celos.dat", cp1252("~~\r\nVACUNA\r\n"));
        QCOMPARE(readKennelAgenda(empty.folder()).problems.size(), 1);
    }
};

// Runs without a GUI application, so no display is needed. The moc file has to be included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAgenda)
#include "test_agenda.moc"
