// The kennel's diversity on textbook pedigrees: kinship of relatives, mean
// kinship and gene diversity, founders, founder equivalents and the
// effective number of ancestors, each figure worked out by hand below.
#include <QTest>
#include <cmath>

#include "kinship/diversity.h"
#include "tests/support/family.h"

using namespace velmora;
using velmora::testing::Family;
using velmora::testing::familyFrom;
using velmora::testing::pedigreeText;

namespace {

KinshipPedigree pedigreeOf(const QString& spec) { return KinshipPedigree::fromText(pedigreeText(familyFrom(spec))); }

bool near(double a, double b) { return std::abs(a - b) < 1e-9; }

double sumOf(const QList<FounderShare>& shares) {
    double sum = 0.0;
    for (const FounderShare& s : shares) sum += s.share;
    return sum;
}

}  // namespace

class TestDiversity : public QObject {
    Q_OBJECT
private slots:
    // Malécot's kinship of the common relatives, none of them inbred unless said:
    // f = Σ (1/2)^(n+1) (1 + F_A) over the paths of n steps through a common ancestor A.
    void kinshipOfRelatives_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<double>("kinship");
        // Full siblings: two paths of 2 steps (through A and through B): 2 · (1/2)^3 = 1/4.
        QTest::newRow("full siblings") << "S:A/B, D:A/B" << "S" << "D" << 0.25;
        // Half siblings: one path through A: (1/2)^3 = 1/8.
        QTest::newRow("half siblings") << "S:A/B, D:A/C" << "S" << "D" << 0.125;
        // Parent and offspring: one path of 1 step: (1/2)^2 = 1/4.
        QTest::newRow("parent and offspring") << "S:A/B" << "A" << "S" << 0.25;
        // Grandparent: one path of 2 steps: 1/8.
        QTest::newRow("grandparent") << "S:A/B, X:S/C" << "A" << "X" << 0.125;
        // Uncle and nephew: two paths of 3 steps: 2 · (1/2)^4 = 1/8.
        QTest::newRow("uncle and nephew") << "S:A/B, D:A/B, X:S/C" << "D" << "X" << 0.125;
        // First cousins: two paths of 4 steps: 2 · (1/2)^5 = 1/16.
        QTest::newRow("first cousins") << "S:A/B, D:A/B, X:S/C, Y:E/D" << "X" << "Y" << 0.0625;
        // Double first cousins: four paths of 4 steps: 4 · (1/2)^5 = 1/8.
        QTest::newRow("double first cousins") << "S:A/B, D:A/B, T:C/E, U:C/E, X:S/T, Y:U/D" << "X" << "Y" << 0.125;
        QTest::newRow("unrelated") << "S:A/B, D:C/E" << "S" << "D" << 0.0;
        // A dog with itself: (1 + F) / 2; not inbred, 1/2.
        QTest::newRow("itself") << "S:A/B" << "S" << "S" << 0.5;
        // The son of full siblings has F = 1/4: (1 + 1/4) / 2 = 5/8.
        QTest::newRow("itself, inbred") << "S:A/B, D:A/B, X:S/D" << "X" << "X" << 0.625;
        // Two dogs the pedigrees do not know share no ancestor.
        QTest::newRow("unknown names") << "S:A/B" << "NADIE" << "OTRO" << 0.0;
        QTest::newRow("an unknown name with itself") << "S:A/B" << "NADIE" << "nadie" << 0.5;
    }
    void kinshipOfRelatives() {
        QFETCH(QString, family);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(double, kinship);
        const KinshipPedigree pedigree = pedigreeOf(family);
        QCOMPARE(kinshipOf(pedigree, a, b, 8), kinship);
        QCOMPARE(kinshipOf(pedigree, b, a, 8), kinship);
    }

    // The kinship counts only ancestors inside the chart of G generations (the
    // two dogs its first): cousins share grandparents at generation 3.
    void kinshipStopsAtTheGenerations() {
        // X and Y are second cousins: their common ancestors A and B are
        // their great-grandparents, generation 4 of a puppy's chart (X and Y
        // at 1). Over 3 generations nothing is shared; over 4, two paths of
        // 6 steps: 2 · (1/2)^7 = 1/64.
        const KinshipPedigree pedigree =
            pedigreeOf("S:A/B, D:A/B, P:S/C, Q:E/D, X:P/G, Y:H/Q");
        QCOMPARE(kinshipOf(pedigree, "X", "Y", 3), 0.0);
        QCOMPARE(kinshipOf(pedigree, "X", "Y", 4), 1.0 / 64);
    }

    // Full siblings S and D (of A and B) and an unrelated U:
    //   f(S,S) = f(D,D) = f(U,U) = 1/2, f(S,D) = 1/4, f(S,U) = f(D,U) = 0.
    // Over all three: mk(S) = mk(D) = (1/2 + 1/4 + 0) / 3 = 1/4, mk(U) = 1/6;
    // the average (1/4 + 1/4 + 1/6) / 3 = 2/9, the gene diversity 7/9.
    // Over S and D alone: mk(S) = mk(D) = 3/8, mk(U) = 0; diversity 5/8.
    void meanKinshipAndGeneDiversity_data() {
        QTest::addColumn<QList<int>>("set");
        QTest::addColumn<QList<double>>("meanKinship");
        QTest::addColumn<double>("diversity");
        QTest::newRow("the whole kennel") << QList<int>{} << QList<double>{0.25, 0.25, 1.0 / 6} << 7.0 / 9;
        QTest::newRow("the siblings") << QList<int>{0, 1} << QList<double>{0.375, 0.375, 0.0} << 0.625;
        QTest::newRow("U alone") << QList<int>{2} << QList<double>{0.0, 0.0, 0.5} << 0.5;
    }
    void meanKinshipAndGeneDiversity() {
        QFETCH(QList<int>, set);
        QFETCH(QList<double>, meanKinship);
        QFETCH(double, diversity);
        const KinshipPedigree pedigree = pedigreeOf("S:A/B, D:A/B, U:C/E");
        const DiversityAnalysis a = analyseDiversity(pedigree, {"S", "D", "U"}, set, 8);
        QCOMPARE(a.dogs.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(near(a.dogs[i].meanKinship, meanKinship[i]), qPrintable(a.dogs[i].dog));
            QCOMPARE(a.dogs[i].inSet, set.isEmpty() || set.contains(i));
            QVERIFY(a.dogs[i].hasData);
        }
        QVERIFY(near(a.geneDiversity, diversity));
        QVERIFY(near(a.meanKinship + a.geneDiversity, 1.0));
    }

    // Founders, their contributions p, fe = 1/Σp² and Boichard's fa = 1/Σq².
    void founderFigures_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<int>("generations");
        QTest::addColumn<int>("founders");
        QTest::addColumn<int>("unknownParents");
        QTest::addColumn<double>("fe");
        QTest::addColumn<double>("fa");
        // Two full siblings: A and B bring 1/2 each: fe = fa = 2.
        QTest::newRow("two founders equally") << "S:A/B, D:A/B" << QStringList{"S", "D"} << 8 << 2 << 0 << 2.0 << 2.0;
        // X of A and B, Y of A and C: p(A) = 1/4 + 1/4 = 1/2, p(B) = p(C) = 1/4:
        // fe = 1 / (1/4 + 1/16 + 1/16) = 8/3; fa chooses A (1/2), B, C (1/4 each): 8/3.
        QTest::newRow("one founder twice") << "X:A/B, Y:A/C" << QStringList{"X", "Y"} << 8 << 3 << 0 << 8.0 / 3
                                           << 8.0 / 3;
        // A bottleneck: C (of A and B) sires both R1 (with D) and R2 (with E).
        // Founders A, B, D, E bring 1/4 each: fe = 4. But C alone explains
        // half of the genes: fa chooses C (1/2), then D and E (1/4 each; A and
        // B explain nothing beyond C): fa = 1 / (1/4 + 1/16 + 1/16) = 8/3 < fe.
        QTest::newRow("a popular sire") << "C:A/B, R1:C/D, R2:C/E" << QStringList{"R1", "R2"} << 8 << 4 << 0 << 4.0
                                        << 8.0 / 3;
        // X's dam is unknown: A brings 1/2 and the unknown dam 1/2: fe = 2.
        QTest::newRow("an unknown parent") << "X:A/-" << QStringList{"X"} << 8 << 2 << 1 << 2.0 << 2.0;
        // A dog the pedigrees do not know is a founder of itself.
        QTest::newRow("no ancestors known") << "S:A/B" << QStringList{"S", "NADIE"} << 8 << 3 << 0
                                            << 1.0 / (0.0625 + 0.0625 + 0.25) << 1.0 / (0.0625 + 0.0625 + 0.25);
        // Four generations behind X, all 16 known but A1 has parents F and G:
        // over 3 generations the 8 great-grandparents are the founders
        // (1/8 each): fe = 8. Over 4, A1 hands its 1/8 to F and G (1/16
        // each): Σp² = 7/64 + 2/256 = 30/256, fe = 256/30. For one dog
        // its parents explain every gene: fa = 2 at any depth.
        const QString deep = "X:S/D, S:A/B, D:C/E, A:A1/A2, B:B1/B2, C:C1/C2, E:E1/E2, A1:F/G";
        QTest::newRow("cut at 3 generations") << deep << QStringList{"X"} << 3 << 8 << 0 << 8.0 << 2.0;
        QTest::newRow("cut at 4 generations") << deep << QStringList{"X"} << 4 << 9 << 0 << 256.0 / 30 << 2.0;
    }
    void founderFigures() {
        QFETCH(QString, family);
        QFETCH(QStringList, set);
        QFETCH(int, generations);
        QFETCH(int, founders);
        QFETCH(int, unknownParents);
        QFETCH(double, fe);
        QFETCH(double, fa);
        const DiversityAnalysis a = analyseFounders(pedigreeOf(family), set, generations);
        QCOMPARE(a.founders, founders);
        QCOMPARE(a.unknownParentFounders, unknownParents);
        QVERIFY2(near(a.founderEquivalents, fe), qPrintable(QString::number(a.founderEquivalents)));
        QVERIFY2(near(a.effectiveAncestors, fa), qPrintable(QString::number(a.effectiveAncestors)));
        // Every gene of the set comes from one founder, and the ancestors chosen explain them all.
        QVERIFY(near(sumOf(a.founderShares), 1.0));
        QVERIFY(near(sumOf(a.ancestorShares), 1.0));
        QVERIFY(near(a.explained, 1.0));
        QVERIFY(a.effectiveAncestors <= a.founderEquivalents + 1e-9);
    }

    // The bottleneck's ancestors in the order Boichard's method chooses them.
    void marginalContributionsInOrder() {
        const DiversityAnalysis a = analyseFounders(pedigreeOf("C:A/B, R1:C/D, R2:C/E"), {"R1", "R2"}, 8);
        QCOMPARE(a.ancestorShares.size(), 3);
        QCOMPARE(a.ancestorShares[0].name, QStringLiteral("C"));
        QCOMPARE(a.ancestorShares[0].share, 0.5);
        QCOMPARE(a.ancestorShares[1].share, 0.25);
        QCOMPARE(a.ancestorShares[2].share, 0.25);
        QStringList founders;
        for (const FounderShare& f : a.founderShares) founders << f.name;
        QCOMPARE(founders, (QStringList{"A", "B", "D", "E"}));
        // The unknown dam of a dog is named for the dog.
        const DiversityAnalysis half = analyseFounders(pedigreeOf("X:A/-"), {"X"}, 8);
        QCOMPARE(half.founderShares[1].name, QStringLiteral("madre desconocida de X"));
        QVERIFY(half.founderShares[1].unknownParent);
    }

    // A puppy's mean kinship with the kennel is the mean of its parents':
    // with S, D (full siblings) and U unrelated, all three the kennel, a
    // puppy of U and D has (1/6 + 1/4) / 2 = 5/24, one of S and D 1/4: the
    // mating with U keeps more of the kennel's diversity.
    void puppiesMeanKinship() {
        const KinshipPedigree pedigree = pedigreeOf("S:A/B, D:A/B, U:C/E");
        const KinshipMatrix m = KinshipMatrix::compute(pedigree, {"S", "D", "U"}, 8);
        const QList<int> all{0, 1, 2};
        QVERIFY(near(puppyMeanKinship(m, 2, 1, all), 5.0 / 24));
        QVERIFY(near(puppyMeanKinship(m, 0, 1, all), 0.25));
        // One dog's mean kinship computed alone is its row of the matrix.
        QVERIFY(near(meanKinshipWith(pedigree, "D", {"S", "D", "U"}, 8), m.meanKinship(1, all)));
        QVERIFY(near(meanKinshipWith(pedigree, "NADIE", {"S", "D", "U"}, 8), 0.0));
        QCOMPARE(m.indexOf("u"), 2);
        QCOMPARE(m.at(0, 1), 0.25);
        QCOMPARE(m.at(1, 0), 0.25);
    }
};

QTEST_GUILESS_MAIN(TestDiversity)
#include "test_diversity.moc"
