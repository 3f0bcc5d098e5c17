// What the health results say of a dog and of a mating: the expected
// genotypes of the puppies for every pair of parents' results, "libre por
// herencia" over one, two and three generations (and where it stops: a parent
// untested, a carrier, an affected one, the setting), the latest and the best
// result, and the short health line of a certificate.
#include <QTest>

#include "health/healthstatus.h"
#include "tests/support/family.h"

using namespace velmora;
using velmora::testing::familyFrom;
using velmora::testing::pedigreeText;

namespace {

// Builds health records and families in memory and checks what is concluded from them about a dog,
// a pair and a litter. Short texts describe the input: one turns into DNA records, another through
// familyFrom and pedigreeText into a KinshipPedigree, and a HealthIndex is made over both. The
// index gets the pedigree by pointer, so each test declares the pedigree first and it outlives the
// index. Without a pedigree only a dog's own results can count. The pair rules are first checked
// alone, with plain statuses, and then again through the index.
HealthRecord dna(const QString& dog, const QString& test, const QString& genotype,
                 const QString& date = QStringLiteral("01/06/2023")) {
    HealthRecord r;
    r.dog = dog;
    r.kind = QStringLiteral("ADN");
    r.test = test;
    r.result = genotype;
    r.date = date;
    return r;
}

// Sets the grade of the whole dog only; the sides, the test and the certificate stay empty.
HealthRecord graded(const QString& dog, const QString& kind, const QString& scheme, const QString& grade,
                    const QString& date) {
    HealthRecord r;
    r.dog = dog;
    r.kind = kind;
    r.scheme = scheme;
    r.result = grade;
    r.date = date;
    return r;
}

// For kinds that name a test but have no scheme; the date is fixed, since the tests that use it do
// not compare dates.
HealthRecord other(const QString& dog, const QString& kind, const QString& test, const QString& value) {
    HealthRecord r;
    r.dog = dog;
    r.kind = kind;
    r.test = test;
    r.result = value;
    r.date = QStringLiteral("01/01/2022");
    return r;
}

// "REX=libre LAIKA=portador": CEA results of those dogs.
QList<HealthRecord> ceaResults(const QString& spec) {
    QList<HealthRecord> records;
    static const QHash<QString, QString> genotypes{{"libre", "libre (N/N)"},
                                                   {"portador", "portador (N/m)"},
                                                   {"afectado", "afectado (m/m)"}};
    // "REX=libre LAIKA=portador" gives two records in that order. Each item needs its "=", as
    // parts[1] is taken unchecked, and a word that is not in the table gives an empty genotype.
    for (const QString& item : spec.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(u'=');
        records << dna(parts[0], QStringLiteral("CEA"), genotypes.value(parts[1]));
    }
    return records;
}

// Neither date nor inheritance is set, so the outcome of a pair can rest on nothing but the two
// genotypes.
DnaStatus status(Genotype genotype) {
    DnaStatus s;
    s.test = QStringLiteral("CEA");
    s.genotype = genotype;
    return s;
}

// Three generations behind PUP: S and D, their parents A, B, C, E, and theirs.
const QString kThreeGenerations = QStringLiteral(
    "PUP:S/D, S:A/B, D:C/E, A:A1/A2, B:B1/B2, C:C1/C2, E:E1/E2");

}  // namespace

// Lets the type travel in a QVariant, which the columns of a data table need. The macro has to
// stand outside any namespace and before the first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(velmora::Genotype)
Q_DECLARE_METATYPE(velmora::HealthRecord)

class TestHealthStatus : public QObject {
    Q_OBJECT
private slots:
    // Every pair of the parents' results, in quarters of the litter.
    void matingOutcomes_data() {
        QTest::addColumn<Genotype>("sire");
        QTest::addColumn<Genotype>("dam");
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("clear");
        QTest::addColumn<int>("carriers");
        QTest::addColumn<int>("affected");
        QTest::addColumn<bool>("affectedPossible");
        QTest::addColumn<QString>("text");
        using G = Genotype;
        // The three counts are quarters of the litter and add up to 4 whenever both parents are
        // known.
        QTest::newRow("free × free") << G::Clear << G::Clear << true << 4 << 0 << 0 << false << "todos libres";
        QTest::newRow("carrier × free") << G::Carrier << G::Clear << true << 2 << 2 << 0 << false
                                        << "la mitad portadores, ninguno afectado";
        QTest::newRow("free × carrier") << G::Clear << G::Carrier << true << 2 << 2 << 0 << false
                                        << "la mitad portadores, ninguno afectado";
        // N/m × N/m can give N/N, N/m, m/N and m/m: one quarter free, two carriers, one affected.
        QTest::newRow("carrier × carrier") << G::Carrier << G::Carrier << true << 1 << 2 << 1 << true
                                           << "¡un cuarto afectados! (la mitad portadores)";
        // Every puppy gets m from one parent and N from the other, so all four quarters are
        // carriers and none is affected.
        QTest::newRow("affected × free") << G::Affected << G::Clear << true << 0 << 4 << 0 << false
                                         << "todos portadores, ninguno afectado";
        QTest::newRow("free × affected") << G::Clear << G::Affected << true << 0 << 4 << 0 << false
                                         << "todos portadores, ninguno afectado";
        // The affected parent always gives m, the carrier N or m with equal chance: two quarters
        // N/m and two m/m.
        QTest::newRow("affected × carrier") << G::Affected << G::Carrier << true << 0 << 2 << 2 << true
                                            << "¡la mitad afectados! (la mitad portadores)";
        QTest::newRow("carrier × affected") << G::Carrier << G::Affected << true << 0 << 2 << 2 << true
                                            << "¡la mitad afectados! (la mitad portadores)";
        QTest::newRow("affected × affected") << G::Affected << G::Affected << true << 0 << 0 << 4 << true
                                             << "¡todos afectados!";
        // With one parent unknown the counts are all 0, which does not mean that nobody is
        // affected; "known" has to be looked at first. The free parent gives only N, so an
        // affected puppy can still be ruled out.
        QTest::newRow("unknown × free") << G::Unknown << G::Clear << false << 0 << 0 << 0 << false
                                        << "desconocido: el padre sin análisis; ninguno afectado, portadores posibles";
        QTest::newRow("free × unknown") << G::Clear << G::Unknown << false << 0 << 0 << 0 << false
                                        << "desconocido: la madre sin análisis; ninguno afectado, portadores posibles";
        // A carrier may give m and the untested parent may do the same, so affected puppies stay
        // possible, though no share can be named.
        QTest::newRow("unknown × carrier") << G::Unknown << G::Carrier << false << 0 << 0 << 0 << true
                                           << "desconocido: el padre sin análisis; podría haber afectados";
        QTest::newRow("carrier × unknown") << G::Carrier << G::Unknown << false << 0 << 0 << 0 << true
                                           << "desconocido: la madre sin análisis; podría haber afectados";
        QTest::newRow("unknown × affected") << G::Unknown << G::Affected << false << 0 << 0 << 0 << true
                                            << "desconocido: el padre sin análisis; podría haber afectados";
        QTest::newRow("affected × unknown") << G::Affected << G::Unknown << false << 0 << 0 << 0 << true
                                            << "desconocido: la madre sin análisis; podría haber afectados";
        QTest::newRow("unknown × unknown") << G::Unknown << G::Unknown << false << 0 << 0 << 0 << true
                                           << "desconocido: ninguno de los padres tiene análisis";
    }
    void matingOutcomes() {
        QFETCH(Genotype, sire);
        QFETCH(Genotype, dam);
        QFETCH(bool, known);
        QFETCH(int, clear);
        QFETCH(int, carriers);
        QFETCH(int, affected);
        QFETCH(bool, affectedPossible);
        QFETCH(QString, text);
        const TestOutcome o = matingOutcome(QStringLiteral("CEA"), status(sire), status(dam));
        QCOMPARE(o.known, known);
        QCOMPARE(o.clear, clear);
        QCOMPARE(o.carriers, carriers);
        QCOMPARE(o.affected, affected);
        QCOMPARE(o.affectedPossible, affectedPossible);
        // A warning needs certainty: unknown × carrier sets affectedPossible but does not warn.
        QCOMPARE(o.warning(), known && affected > 0);
        QCOMPARE(o.text(), text);
        // The word must not appear in an unknown outcome, where it could be read as a promise of
        // free puppies.
        if (!known) QVERIFY(!o.text().contains(QStringLiteral("libres")));
    }

    // Free by inheritance: both parents free, tested or themselves free by
    // inheritance, as far back as the setting allows; never taken as tested.
    void freeByInheritance_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("results");
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("generations");
        // All eight great-grandparents of kThreeGenerations, tested free; nobody nearer to PUP has
        // a result.
        const QString ggp = "A1=libre A2=libre B1=libre B2=libre C1=libre C2=libre E1=libre E2=libre";
        QTest::newRow("1: parents tested free") << "PUP:S/D" << "S=libre D=libre" << 2 << "libre por herencia" << 1;
        QTest::newRow("1: the dam untested") << "PUP:S/D" << "S=libre" << 2 << "sin análisis" << 0;
        QTest::newRow("1: the dam a carrier") << "PUP:S/D" << "S=libre D=portador" << 2 << "sin análisis" << 0;
        QTest::newRow("1: the sire affected") << "PUP:S/D" << "S=afectado D=libre" << 2 << "sin análisis" << 0;
        // "-" stands for a dam that is not recorded: a missing parent stops inheritance just as an
        // untested one does.
        QTest::newRow("1: the dam unknown") << "PUP:S/-" << "S=libre" << 2 << "sin análisis" << 0;
        // A setting of 0 turns inheritance off even with both parents tested free.
        QTest::newRow("1: the setting off") << "PUP:S/D" << "S=libre D=libre" << 0 << "sin análisis" << 0;
        // A result of the dog's own goes before anything its parents say, and its generations are
        // 0.
        QTest::newRow("own result wins") << "PUP:S/D" << "PUP=portador S=libre D=libre" << 2 << "portador (N/m)" << 0;
        QTest::newRow("2: grandparents tested") << "PUP:S/D, S:A/B, D:C/E" << "A=libre B=libre C=libre E=libre" << 2
                                                << "libre por herencia" << 2;
        // The longer way back counts: S is tested itself, D is free through C and E one generation
        // further, so PUP stands at 2.
        QTest::newRow("2: sire tested, dam by inheritance")
            << "PUP:S/D, D:C/E" << "S=libre C=libre E=libre" << 2 << "libre por herencia" << 2;
        QTest::newRow("2: a grandparent untested") << "PUP:S/D, S:A/B, D:C/E" << "A=libre B=libre C=libre" << 2
                                                   << "sin análisis" << 0;
        QTest::newRow("2: a grandparent affected") << "PUP:S/D, S:A/B, D:C/E"
                                                   << "A=libre B=afectado C=libre E=libre" << 2 << "sin análisis" << 0;
        // The same family as in the first row of two generations; only the setting of 1 makes the
        // difference.
        QTest::newRow("2: past a setting of 1") << "PUP:S/D, S:A/B, D:C/E" << "A=libre B=libre C=libre E=libre" << 1
                                                << "sin análisis" << 0;
        QTest::newRow("3: past the default 2") << kThreeGenerations << ggp << 2 << "sin análisis" << 0;
        QTest::newRow("3: with a setting of 3") << kThreeGenerations << ggp << 3 << "libre por herencia" << 3;
        // One carrier among the eight is enough: C is no longer free through its parents, so
        // neither is D, nor PUP. replace() works in place, so it is given a copy and ggp stays as
        // it was.
        QTest::newRow("3: a great-grandparent a carrier")
            << kThreeGenerations << QString(ggp).replace("C2=libre", "C2=portador") << 3 << "sin análisis" << 0;
    }
    void freeByInheritance() {
        QFETCH(QString, family);
        QFETCH(QString, results);
        QFETCH(int, setting);
        QFETCH(QString, expected);
        QFETCH(int, generations);
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(familyFrom(family)));
        const HealthIndex index(withInheritanceGenerations(ceaResults(results), setting), &pedigree);
        // Asked in small letters on purpose: dog and test must be found whatever the case, and the
        // answer still names the test "CEA", as checked below.
        const DnaStatus s = index.dnaStatus(QStringLiteral("pup"), QStringLiteral("cea"));
        QCOMPARE(s.text(), expected);
        QCOMPARE(s.inherited, generations > 0);
        QCOMPARE(s.generations, generations);
        QCOMPARE(s.test, QStringLiteral("CEA"));
        // A dog free by inheritance has the test among its own; one that is not, only when tested.
        QCOMPARE(index.dnaTests(QStringLiteral("PUP")).contains(QStringLiteral("CEA")), s.known());
        // Nothing is told of a dog as tested that was not.
        QCOMPARE(index.resultsOf(QStringLiteral("PUP")).isEmpty(), !results.contains(QStringLiteral("PUP=")));
    }

    // The trial mating of a carrier with a carrier warns; a test only one
    // parent has is unknown, never free.
    void matingOfTwoDogs() {
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(familyFrom("LAIKA:P/M")));
        // LAIKA's parents are both free, yet her own result says carrier and must win over what
        // she would inherit.
        QList<HealthRecord> records = ceaResults("REX=portador LAIKA=portador P=libre M=libre");
        records << dna("P", "PRA-prcd", "libre (N/N)") << dna("M", "PRA-prcd", "libre (N/N)")
                << dna("REX", "mdr1", "portador (N/m)");
        const HealthIndex index(records, &pedigree);
        const MatingHealth mating = index.mating(QStringLiteral("REX"), QStringLiteral("LAIKA"));
        // The tests of both dogs together, each once and in the order of their names: CEA, MDR1,
        // PRA-prcd.
        QCOMPARE(mating.tests.size(), 3);
        QCOMPARE(mating.tests[0].test, QStringLiteral("CEA"));
        QVERIFY(mating.tests[0].warning());
        // Recorded as "mdr1" and shown in the usual spelling.
        QCOMPARE(mating.tests[1].test, QStringLiteral("MDR1"));
        QVERIFY(!mating.tests[1].known);
        // REX is a carrier and nothing is known of LAIKA, so affected puppies cannot be ruled out.
        QVERIFY(mating.tests[1].affectedPossible);
        QCOMPARE(mating.tests[2].test, QStringLiteral("PRA-prcd"));
        QVERIFY(!mating.tests[2].known);  // LAIKA free by inheritance, REX untested
        QVERIFY(mating.tests[2].dam.inherited);
        // LAIKA's inherited freedom counts like a tested one here: she gives only N, so no puppy
        // can be affected whatever REX is.
        QVERIFY(!mating.tests[2].affectedPossible);
        QVERIFY(mating.anyWarning());
        QCOMPARE(mating.warningTests(), QStringList{"CEA"});
        // Tests that warn come first after "⚠", the unknown ones after "?".
        QCOMPARE(mating.summary(), QStringLiteral("⚠ CEA  ? MDR1, PRA-prcd"));
        QCOMPARE(mating.lines()[0], QStringLiteral("CEA: portador (N/m) × portador (N/m) → "
                                                   "¡un cuarto afectados! (la mitad portadores)"));
        QCOMPARE(mating.lines()[2], QStringLiteral("PRA-prcd: sin análisis × libre por herencia → desconocido: el "
                                                   "padre sin análisis; ninguno afectado, portadores posibles"));
        // Without any DNA result on either side there is nothing to say.
        QVERIFY(index.mating(QStringLiteral("NADIE"), QStringLiteral("OTRO")).tests.isEmpty());
        QCOMPARE(index.mating(QStringLiteral("NADIE"), QStringLiteral("OTRO")).summary(), QString());
    }

    // The latest result of a kind counts (by date; a tie goes to the later
    // record); the best hip grade is the lowest of one scheme.
    void latestAndBest() {
        const QList<HealthRecord> records{
            graded("REX", "HD", "FCI", "B", "10/10/2022"), graded("REX", "HD", "FCI", "A", "01/02/2021"),
            graded("REX", "HD", "OFA", "Excellent", "05/05/2023"), graded("REX", "ED", "IEWG", "1", "01/01/2023"),
            graded("REX", "ED", "IEWG", "0", "01/01/2023"),        dna("REX", "CEA", "portador (N/m)", "01/01/2020"),
            dna("REX", "cea", "libre (N/N)", "02/01/2020"),
        };
        // No pedigree is given, so each answer below rests on the dog's own records.
        const HealthIndex index(records, nullptr);
        // Without a scheme all hip results compete by date. 05/05/2023 is later than 10/10/2022
        // only when compared as dates; as text it would come first.
        QCOMPARE(index.latest("rex", HealthKind::Hips)->result, QStringLiteral("Excellent"));
        QCOMPARE(index.latest("REX", HealthKind::Hips, {}, kSchemeFci)->result, QStringLiteral("B"));
        // The A of 2021 beats the newer B, since the best grade does not look at the date.
        QCOMPARE(index.bestHips("REX")->result, QStringLiteral("A"));
        QCOMPARE(index.bestHips("REX")->date, QStringLiteral("01/02/2021"));
        // Both elbow results have the same date, and the 0 stands later in the list.
        QCOMPARE(index.latest("REX", HealthKind::Elbows)->result, QStringLiteral("0"));
        QCOMPARE(index.best("REX", HealthKind::Elbows, kSchemeIewg)->result, QStringLiteral("0"));
        // There are elbow results, but none under FCI: the scheme filters and is not a mere
        // preference.
        QVERIFY(!index.best("REX", HealthKind::Elbows, kSchemeFci));
        // "CEA" and "cea" are one test, so the free result of 2 January replaces the carrier of
        // the day before.
        QCOMPARE(index.dnaStatus("REX", "CEA").genotype, Genotype::Clear);
        QCOMPARE(index.dnaStatus("REX", "CEA").date, QDate(2020, 1, 2));
        QVERIFY(!index.latest("REX", HealthKind::Eyes));
        QVERIFY(!index.bestHips("LAIKA"));
        // All of REX's records, also the ones that a later result has overtaken.
        QCOMPARE(index.resultsOf("REX").size(), 7);
    }

    void healthLine_data() {
        QTest::addColumn<QList<HealthRecord>>("records");
        QTest::addColumn<QString>("line");
        QTest::newRow("HD, ED and a DNA test")
            << QList<HealthRecord>{graded("REX", "HD", "FCI", "A", "01/01/2022"),
                                   graded("REX", "ED", "IEWG", "0", "01/01/2022"), dna("REX", "CEA", "libre (N/N)")}
            << "HD A · ED 0 · CEA libre";
        // The newer record stands first in the list, so taking simply the last one would give C.
        QTest::newRow("the latest hips")
            << QList<HealthRecord>{graded("REX", "HD", "FCI", "A", "01/01/2024"),
                                   graded("REX", "HD", "FCI", "C", "01/01/2022")}
            << "HD A";
        // An FCI grade stands without its scheme, as in "HD A"; another scheme is named, because
        // its values mean something else.
        QTest::newRow("OFA and BVA say their scale")
            << QList<HealthRecord>{graded("REX", "HD", "OFA", "Good", "01/01/2022")} << "HD OFA Good";
        QTest::newRow("BVA") << QList<HealthRecord>{graded("REX", "HD", "BVA", "12", "01/01/2022")} << "HD BVA 12";
        // The order is fixed and not that of the records: eyes, then DNA tests by name, then the
        // others. The "CEA, PRA" looked at in the eye examination are not taken for DNA tests.
        QTest::newRow("eyes, tests by name and another test")
            << QList<HealthRecord>{other("REX", "OTRA", "Rótula", "0"), dna("REX", "PRA-prcd", "portador (N/m)"),
                                   other("REX", "OJOS", "CEA, PRA", "libre"), dna("REX", "DM", "afectado (m/m)")}
            << "Ojos libre · DM afectado · PRA-prcd portador · Rótula 0";
        // REX has no record here; the line comes from P and M, and says so, lest it be read as a
        // test of REX.
        QTest::newRow("free by inheritance is said so")
            << QList<HealthRecord>{dna("P", "CEA", "libre (N/N)"), dna("M", "CEA", "libre (N/N)")}
            << "CEA libre por herencia";
        // Results of another dog leave the line empty.
        QTest::newRow("no results") << QList<HealthRecord>{graded("LAIKA", "HD", "FCI", "A", "01/01/2022")}
                                    << QString();
    }
    void healthLine() {
        QFETCH(QList<HealthRecord>, records);
        QFETCH(QString, line);
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(familyFrom("REX:P/M")));
        const HealthIndex index(records, &pedigree);
        QCOMPARE(index.healthLine(QStringLiteral("REX")), line);
    }

    // A puppy of a litter the pedigrees do not know: free by inheritance of
    // what both parents are free of, within the setting.
    void litterLine() {
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(familyFrom("LAIKA:P/M")));
        // REX is tested free and LAIKA is free through P and M, so a puppy is free by inheritance
        // over two generations.
        QList<HealthRecord> records = ceaResults("REX=libre P=libre M=libre");
        // For DM the dam is a carrier; the puppies' state is open, and the line leaves the test
        // out.
        records << dna("REX", "DM", "libre (N/N)") << dna("LAIKA", "DM", "portador (N/m)");
        const HealthIndex index(records, &pedigree);
        QCOMPARE(index.litterHealthLine("REX", "LAIKA"), QStringLiteral("CEA libre por herencia"));
        QCOMPARE(index.litterStatus("REX", "LAIKA", "CEA").generations, 2);
        // With a setting of 1 LAIKA is still free through her tested parents, but the puppy would
        // be at 2, so nothing is said of CEA.
        const HealthIndex stricter(withInheritanceGenerations(records, 1), &pedigree);
        QCOMPARE(stricter.litterHealthLine("REX", "LAIKA"), QString());
    }
};

QTEST_GUILESS_MAIN(TestHealthStatus)
#include "test_healthstatus.moc"
