// What is predicted from a female's seasons: the next season from 0, 1, 2 and
// 5 recorded ones (and when it is overdue), the ovulation placed by the
// progesterone tests, the whelping date and its window from matings alone,
// from progesterone and from two matings days apart, the milestones of the
// pregnancy, and the dates across months, years and 29 February.
#include <QTest>

#include "breeding/seasons.h"

using namespace velmora;

namespace {

using Dates = QList<QDate>;
// (day, level in hundredths) of a season's tests.
using Levels = QList<QPair<QDate, int>>;

// Builds one season of LUNA, id S1, starting 3 January 2026. Matings and tests keep the order they
// are given in, so a row can pass them unsorted and check that the prediction sorts out the dates
// itself.
Season seasonWith(const Dates& matings, const Levels& tests = {}) {
    Season s;
    s.record = SeasonRecord{QStringLiteral("S1"), QStringLiteral("LUNA"), QDate(2026, 1, 3), QString(), QString()};
    for (const QDate& d : matings) s.matings.append(MatingRecord{"S1", d, QStringLiteral("REX"), MatingMethod::Natural, {}});
    // The level stays in hundredths of ng/ml: 610 is the 6,1 ng/ml of the expected texts.
    for (const auto& [d, level] : tests) s.tests.append(ProgesteroneRecord{"S1", d, level});
    return s;
}

}  // namespace

// Qt Test runs each private slot, and a slot with a _data twin once for each row of it. The column
// names and types must match the QFETCH lines of the twin, or the row fails when it runs.
class TestPredictions : public QObject {
    Q_OBJECT
private slots:
    // An invalid QDate in "expected" means no prediction, a mean interval of 0 means that no
    // interval could be measured, and "how" is only a part of the explanation.
    void nextSeason_data() {
        QTest::addColumn<Dates>("starts");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("expected");
        QTest::addColumn<int>("meanInterval");
        QTest::addColumn<bool>("overdue");
        QTest::addColumn<QString>("how");
        // Earlier than every date expected in the rows that use it, so none of them can be
        // overdue.
        const QDate early(2025, 2, 1);
        QTest::newRow("0 seasons") << Dates{} << early << QDate() << 0 << false << "Sin celos registrados";
        QTest::newRow("1 season: six months") << Dates{QDate(2025, 1, 10)} << early << QDate(2025, 7, 10) << 0
                                              << false << "Seis meses después de su único celo registrado, el del 10/01/2025";
        // 31 August plus six months would be 31 February; the date falls back to the last day of
        // that month, the 28th here and the 29th in the leap year of the next row.
        QTest::newRow("1 season on 31 August: the end of February")
            << Dates{QDate(2025, 8, 31)} << early << QDate(2026, 2, 28) << 0 << false << "Seis meses";
        QTest::newRow("1 season on 31 August before a leap year")
            << Dates{QDate(2027, 8, 31)} << early << QDate(2028, 2, 29) << 0 << false << "Seis meses";
        // From 10 January to 20 July are 191 days; 191 more from 20 July give 27 January 2026. Two
        // starts are enough to replace the six months.
        QTest::newRow("2 seasons: her own interval")
            << Dates{QDate(2025, 1, 10), QDate(2025, 7, 20)} << early << QDate(2026, 1, 27) << 191 << false
            << "intervalo medio de 191 días, entre los 2 celos registrados";
        // The intervals are 177, 182, 178 and 178 days, 715 in all; 715 / 4 = 178.75 is rounded to
        // 179. Cutting the fraction off would give 178 and a date one day early.
        QTest::newRow("5 seasons: the mean of four intervals")
            << Dates{QDate(2023, 1, 5), QDate(2023, 7, 1), QDate(2023, 12, 30), QDate(2024, 6, 25), QDate(2024, 12, 20)}
            << early << QDate(2025, 6, 17) << 179 << false << "entre los 5 celos registrados";
        // The same five starts shuffled: the last season is the one with the latest date, not the
        // last in the list, which here is 1 July 2023.
        QTest::newRow("5 seasons in any order")
            << Dates{QDate(2024, 6, 25), QDate(2023, 1, 5), QDate(2024, 12, 20), QDate(2023, 12, 30), QDate(2023, 7, 1)}
            << early << QDate(2025, 6, 17) << 179 << false << "Su último celo, el del 20/12/2024";
        // Counted twice, the day would give an interval of 0 and predict the season for the day it
        // had already begun; counted once, the six months apply.
        QTest::newRow("a day given twice counts once")
            << Dates{QDate(2025, 1, 10), QDate(2025, 1, 10)} << early << QDate(2025, 7, 10) << 0 << false << "único";
        // The limit is not itself overdue: 10 August is 31 days late and still passes, so a limit
        // of 30 days would fail here. One day more, in the next row, is flagged.
        QTest::newRow("late by a month exactly: not flagged")
            << Dates{QDate(2025, 1, 10)} << QDate(2025, 8, 10) << QDate(2025, 7, 10) << 0 << false << "Seis meses";
        QTest::newRow("late by more than a month: flagged")
            << Dates{QDate(2025, 1, 10)} << QDate(2025, 8, 11) << QDate(2025, 7, 10) << 0 << true
            << "Lleva 32 días de retraso: más de un mes sin el celo esperado.";
    }
    void nextSeason() {
        QFETCH(Dates, starts);
        QFETCH(QDate, today);
        QFETCH(QDate, expected);
        QFETCH(int, meanInterval);
        QFETCH(bool, overdue);
        QFETCH(QString, how);
        const NextSeason next = predictNextSeason(starts, today);
        QCOMPARE(next.expected.value_or(QDate()), expected);
        QCOMPARE(next.meanIntervalDays, meanInterval);
        QCOMPARE(next.overdue, overdue);
        QVERIFY2(next.how.contains(how), qPrintable(next.how));
        // The days late are checked only when the flag is set. The cast is needed because QCOMPARE
        // wants both sides of one type and daysTo gives a qint64.
        if (overdue) QCOMPARE(next.daysLate, int(expected.daysTo(today)));
    }

    void ovulation_data() {
        QTest::addColumn<Levels>("tests");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("how");
        QTest::newRow("no test") << Levels{} << QDate() << "Sin pruebas";
        QTest::newRow("below 5 ng/ml") << Levels{{QDate(2026, 1, 8), 100}, {QDate(2026, 1, 10), 320}} << QDate()
                                       << "Ninguna prueba de progesterona llega a 5 ng/ml";
        // With no lower test before it, nothing tells when the level passed 5 ng/ml, so no day is
        // placed.
        QTest::newRow("the first test is already high") << Levels{{QDate(2026, 1, 8), 800}} << QDate()
                                                        << "La primera prueba de progesterona (08/01/2026, 8 ng/ml)";
        // The levels are 0.9, 2.5, 6.1 and 15 ng/ml. The day is that of the first one at 5 or
        // more, and the gap is counted from the test just before it; the later 15 changes nothing.
        QTest::newRow("a rise within two days")
            << Levels{{QDate(2026, 1, 8), 90}, {QDate(2026, 1, 10), 250}, {QDate(2026, 1, 12), 610}, {QDate(2026, 1, 14), 1500}}
            << QDate(2026, 1, 12) << "Ovulación el 12/01/2026: la primera prueba con 5 ng/ml o más (6,1 ng/ml), 2 días después de una de 2,5 ng/ml.";
        // 4.99 ng/ml is still below and 5.00 already counts. The text also has to use the singular
        // for one day.
        QTest::newRow("exactly 5 ng/ml") << Levels{{QDate(2026, 1, 10), 499}, {QDate(2026, 1, 11), 500}}
                                         << QDate(2026, 1, 11) << "1 día después";
        QTest::newRow("four days between") << Levels{{QDate(2026, 1, 8), 200}, {QDate(2026, 1, 12), 700}}
                                           << QDate(2026, 1, 12) << "4 días después";
        // The low and the high test may lie at most 4 days apart: 8 to 12 January still places the
        // ovulation, 7 to 12 January does not.
        QTest::newRow("five days between: nothing placed")
            << Levels{{QDate(2026, 1, 7), 200}, {QDate(2026, 1, 12), 700}} << QDate() << "pasaron 5 días, más de 4";
        // Read in the order given, the 6.1 would be the first test and nothing could be placed;
        // the tests have to be taken by date.
        QTest::newRow("tests in any order")
            << Levels{{QDate(2026, 1, 12), 610}, {QDate(2026, 1, 8), 90}, {QDate(2026, 1, 10), 250}}
            << QDate(2026, 1, 12) << "Ovulación el 12/01/2026";
        QTest::newRow("across the end of February")
            << Levels{{QDate(2028, 2, 28), 300}, {QDate(2028, 3, 1), 900}} << QDate(2028, 3, 1) << "2 días después";
    }
    void ovulation() {
        QFETCH(Levels, tests);
        QFETCH(QDate, day);
        QFETCH(QString, how);
        const Ovulation o = placeOvulation(seasonWith({}, tests).tests);
        QCOMPARE(o.date.value_or(QDate()), day);
        QVERIFY2(o.how.contains(how), qPrintable(o.how));
    }

    void whelping_data() {
        QTest::addColumn<Dates>("matings");
        QTest::addColumn<Levels>("tests");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QDate>("windowStart");
        QTest::addColumn<QDate>("windowEnd");
        QTest::addColumn<bool>("fromOvulation");
        QTest::addColumn<QString>("how");
        // Counted from 14 January: 63 days give 18 March, 58 days the start of the window and 68
        // days its end.
        QTest::newRow("one mating") << Dates{QDate(2026, 1, 14)} << Levels{} << QDate(2026, 3, 18) << QDate(2026, 3, 13)
                                    << QDate(2026, 3, 23) << false
                                    << "Parto previsto el 18/03/2026: 63 días después de la primera cubrición (14/01/2026). "
                                       "Ventana de parto del 13/03/2026 al 23/03/2026";
        // The window opens 58 days after the first mating and closes 68 days after the last, so
        // the second mating moves only the end, from 23 to 25 March. The later mating is listed
        // first on purpose.
        QTest::newRow("two matings two days apart")
            << Dates{QDate(2026, 1, 16), QDate(2026, 1, 14)} << Levels{} << QDate(2026, 3, 18) << QDate(2026, 3, 13)
            << QDate(2026, 3, 25) << false << "68 días después de la última (16/01/2026)";
        // Only the due date moves to the ovulation: 12 January plus 63 days is 16 March. The
        // window still comes from the matings, 13 January plus 58 days and 15 January plus 68
        // days.
        QTest::newRow("progesterone places the ovulation")
            << Dates{QDate(2026, 1, 13), QDate(2026, 1, 15)} << Levels{{QDate(2026, 1, 10), 250}, {QDate(2026, 1, 12), 600}}
            << QDate(2026, 3, 16) << QDate(2026, 3, 12) << QDate(2026, 3, 24) << true
            << "Parto previsto el 16/03/2026: 63 días después de la ovulación. Ovulación el 12/01/2026";
        // A first test already at 12 ng/ml places no ovulation, so the count goes back to the
        // first mating and the text gives the reason.
        QTest::newRow("progesterone that places nothing")
            << Dates{QDate(2026, 1, 14)} << Levels{{QDate(2026, 1, 13), 1200}} << QDate(2026, 3, 18)
            << QDate(2026, 3, 13) << QDate(2026, 3, 23) << false << "63 días después de la primera cubrición (14/01/2026), porque la primera prueba";
        QTest::newRow("across the year into a leap February")
            << Dates{QDate(2027, 12, 31)} << Levels{} << QDate(2028, 3, 3) << QDate(2028, 2, 27) << QDate(2028, 3, 8)
            << false << "Parto previsto el 03/03/2028";
        // Without a mating nothing is predicted, even with a test recorded, and all three dates
        // stay invalid.
        QTest::newRow("no mating") << Dates{} << Levels{{QDate(2026, 1, 12), 600}} << QDate() << QDate() << QDate()
                                   << false << "Sin cubriciones";
    }
    void whelping() {
        QFETCH(Dates, matings);
        QFETCH(Levels, tests);
        QFETCH(QDate, due);
        QFETCH(QDate, windowStart);
        QFETCH(QDate, windowEnd);
        QFETCH(bool, fromOvulation);
        QFETCH(QString, how);
        const Whelping w = predictWhelping(seasonWith(matings, tests));
        // The table has no column for this flag: a valid due date in the row stands for it.
        QCOMPARE(w.predicted, due.isValid());
        QCOMPARE(w.due, due);
        QCOMPARE(w.windowStart, windowStart);
        QCOMPARE(w.windowEnd, windowEnd);
        QCOMPARE(w.fromOvulation, fromOvulation);
        QVERIFY2(w.how.contains(how), qPrintable(w.how));
        if (w.predicted) QCOMPARE(w.base.daysTo(w.due), qint64(kGestationDays));
    }

    // The days of the pregnancy count from the day the whelping date counts from.
    void milestones_data() {
        QTest::addColumn<Levels>("tests");
        QTest::addColumn<QDate>("base");
        QTest::newRow("from the ovulation") << Levels{{QDate(2026, 1, 10), 250}, {QDate(2026, 1, 12), 600}}
                                            << QDate(2026, 1, 12);
        QTest::newRow("from the first mating") << Levels{} << QDate(2026, 1, 13);
    }
    void milestones() {
        QFETCH(Levels, tests);
        QFETCH(QDate, base);
        // The matings are given latest first, so without tests the base must be found as the
        // earlier one, 13 January.
        const Whelping w = predictWhelping(seasonWith({QDate(2026, 1, 15), QDate(2026, 1, 13)}, tests));
        QCOMPARE(w.base, base);
        // A wrong size ends the test here, before the list is indexed below.
        QCOMPARE(w.milestones.size(), 3);
        QCOMPARE(w.milestones[0].kind, Milestone::Ultrasound);
        QCOMPARE(w.milestones[0].from, base.addDays(25));
        QCOMPARE(w.milestones[0].to, base.addDays(30));
        QCOMPARE(w.milestones[1].kind, Milestone::Radiograph);
        QCOMPARE(w.milestones[1].from, base.addDays(55));
        QCOMPARE(w.milestones[2].kind, Milestone::WhelpingBox);
        QCOMPARE(w.milestones[2].from, base.addDays(58));
        // Dates written out for one base, so that the day counts are also held against the
        // calendar and not only against addDays.
        if (base == QDate(2026, 1, 12)) {
            QCOMPARE(w.milestones[0].from, QDate(2026, 2, 6));
            QCOMPARE(w.milestones[0].to, QDate(2026, 2, 11));
            QCOMPARE(w.milestones[1].from, QDate(2026, 3, 8));
            QCOMPARE(w.milestones[2].from, QDate(2026, 3, 11));
        }
    }

    // A dam's matings across her seasons, for the breeding rules.
    void matingsOfADam() {
        // Seasons and matings are out of date order. A mating names its season and not its dam, so
        // the one of season C can be told to be SOL's only through the season record.
        QList<BreedingRecord> records{
            SeasonRecord{"B", "LUNA", QDate(2026, 7, 1), {}, {}},
            SeasonRecord{"A", "LUNA", QDate(2026, 1, 3), "-", {}},
            SeasonRecord{"C", "SOL", QDate(2026, 1, 5), {}, {}},
            MatingRecord{"B", QDate(2026, 7, 12), "TOR", MatingMethod::FrozenAi, {}},
            MatingRecord{"A", QDate(2026, 1, 14), "REX", MatingMethod::Natural, {}},
            MatingRecord{"C", QDate(2026, 1, 15), "REX", MatingMethod::Natural, {}},
            MatingRecord{"A", QDate(2026, 1, 12), "REX", MatingMethod::Natural, {}},
        };
        const QList<DamMating> luna = matingsOfDam(seasonsOf(records), "LUNA");
        QCOMPARE(luna.size(), 3);
        // The order is by date across both seasons, although season B and the mating of the 14th
        // come first in the records.
        QCOMPARE(luna[0].date, QDate(2026, 1, 12));
        QCOMPARE(luna[1].date, QDate(2026, 1, 14));
        QCOMPARE(luna[2].date, QDate(2026, 7, 12));
        QCOMPARE(luna[2].sire, QStringLiteral("TOR"));
        QCOMPARE(luna[2].seasonStart, QDate(2026, 7, 1));
        QCOMPARE(luna[2].method, MatingMethod::FrozenAi);
        // LUNA appears once despite her two seasons.
        QCOMPARE(femalesWithSeasons(seasonsOf(records)), (QStringList{"LUNA", "SOL"}));
        QCOMPARE(seasonsOfFemale(seasonsOf(records), "LUNA")[0].id(), QStringLiteral("A"));
    }
};

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPredictions)
#include "test_predictions.moc"
