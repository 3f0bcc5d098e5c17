// The COI over every generation the merged family tree holds, against
// textbook pedigrees worked out by hand, against the chart's coefficient
// where the chart reaches every generation, and against a brute count of
// every pair of lines of descent on random pedigrees.
#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <functional>

#include "kinship/kinship.h"
#include "kinship/kinshipreport.h"
#include "kinship/wholetree.h"
#include "store/pedigreefile.h"
#include "tests/support/family.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// A family given child by child, an entry for each child ("" keeps no entry).
KinshipPedigree treeOf(const QString& spec) { return KinshipPedigree::fromText(pedigreeText(familyFrom(spec))); }

// A chain of single-parent links is not enough for a deep loop: a line of
// `depth` generations from founder F down to X and another to Y, each
// generation a sire of the line and an outside dam.
QString deepLines(int depth) {
    QStringList items;
    QString x = QStringLiteral("F"), y = QStringLiteral("F");
    for (int g = 1; g <= depth; ++g) {
        const QString nx = QStringLiteral("X%1").arg(g), ny = QStringLiteral("Y%1").arg(g);
        items << QStringLiteral("%1:%2/MX%3").arg(nx, x).arg(g) << QStringLiteral("%1:%2/MY%3").arg(ny, y).arg(g);
        x = nx;
        y = ny;
    }
    return items.join(u',');
}

}  // namespace

class TestWholeTree : public QObject {
    Q_OBJECT
private slots:
    void textbook_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("sire");
        QTest::addColumn<QString>("dam");
        QTest::addColumn<double>("coi");
        // Full siblings S and D of A and B: one pair of lines through each
        // parent, each of length 1 + 1: 2 x (1/2)^3 = 1/4.
        QTest::newRow("full siblings") << "S:A/B, D:A/B" << "S" << "D" << 0.25;
        // Half siblings through A: (1/2)^3 = 1/8.
        QTest::newRow("half siblings") << "S:A/B, D:A/C" << "S" << "D" << 0.125;
        // Parent and offspring: D is a daughter of S: (1/2)^(0+1+1) = 1/4.
        QTest::newRow("father and daughter") << "D:S/B" << "S" << "D" << 0.25;
        // First cousins: S and D are children of full siblings P and Q
        // (children of A and B): 2 x (1/2)^5 = 1/16.
        QTest::newRow("first cousins") << "P:A/B, Q:A/B, S:P/M, D:N/Q" << "S" << "D" << 0.0625;
        // An inbred common ancestor: S and D are half siblings through A,
        // who is a child of full siblings (F_A = 1/4): (1/2)^3 (1 + 1/4) = 5/32.
        QTest::newRow("inbred ancestor") << "U:G/H, V:G/H, A:U/V, S:A/B, D:A/C" << "S" << "D" << 5.0 / 32.0;
        // Strangers.
        QTest::newRow("unrelated") << "S:A/B, D:C/E" << "S" << "D" << 0.0;
        // A parent unknown to the pedigree.
        QTest::newRow("unknown dam") << "S:A/B" << "S" << "NADIE" << 0.0;
    }
    void textbook() {
        QFETCH(QString, family);
        QFETCH(QString, sire);
        QFETCH(QString, dam);
        QFETCH(double, coi);
        const KinshipPedigree tree = treeOf(family);
        WholeTreeInbreeding whole(tree);
        QCOMPARE(whole.coi(tree.find(sire), tree.find(dam)), coi);
        // The chart of 12 generations reaches every generation here: the same figure.
        QCOMPARE(analyseMating(tree, sire, dam, 12).coi, coi);
        QCOMPARE(analyseMating(tree, sire, dam, kAllGenerations).wholeTreeCoi, coi);
    }

    // A common ancestor 14 generations above each parent (generation 15 of
    // the litter's pedigree): the chart of 12 sees nothing, the whole tree
    // sees (1/2)^(14 + 14 + 1).
    void deepLoopBeyondTheChart() {
        const KinshipPedigree tree = treeOf(deepLines(14));
        const MatingAnalysis a = analyseMating(tree, QStringLiteral("X14"), QStringLiteral("Y14"), kAllGenerations);
        QCOMPARE(a.coi, 0.0);
        QCOMPARE(a.wholeTreeCoi, std::pow(0.5, 29));
        QCOMPARE(a.wholeTreeGenerations, 15);
        QCOMPARE(a.generations, kMaxKinshipGenerations);
        QVERIFY(kinshipReport(a).contains(QStringLiteral("todas las generaciones: 15")));
    }

    // A loop in the data (A the sire of B, B the sire of A) is cut where the
    // tree is merged and told; the whole-tree COI still ends.
    void loopInTheData() {
        const KinshipPedigree tree = treeOf(QStringLiteral("A:B/M, B:A/N, S:A/X, D:A/Y"));
        QCOMPARE(tree.loops().size(), 1);
        WholeTreeInbreeding whole(tree);
        const double coi = whole.coi(tree.find(QStringLiteral("S")), tree.find(QStringLiteral("D")));
        // Half siblings through A, whatever link of the loop was dropped (A's
        // own inbreeding is 0 either way): 1/8.
        QCOMPARE(coi, 0.125);
        QVERIFY(!analyseMating(tree, QStringLiteral("S"), QStringLiteral("D"), kAllGenerations).loops.isEmpty());
    }

    // Random pedigrees: the whole-tree COI equals the sum over every pair of
    // lines of descent that meet only in their common ancestor, (1/2)^(n1+n2+1)
    // (1 + F_A), counted by walking every path.
    void randomAgainstPathCount() {
        QRandomGenerator random(20270105u);
        for (int trial = 0; trial < 40; ++trial) {
            const int count = 10 + int(random.bounded(20));
            QStringList items;
            std::vector<int> sire(count, -1), dam(count, -1);
            for (int i = 3; i < count; ++i) {
                if (random.bounded(5)) sire[i] = int(random.bounded(i));
                if (random.bounded(5)) dam[i] = int(random.bounded(i));
                if (sire[i] == dam[i]) dam[i] = -1;
                auto nameOf = [](int x) { return x < 0 ? QStringLiteral("-") : QStringLiteral("P%1").arg(x); };
                items << QStringLiteral("P%1:%2/%3").arg(i).arg(nameOf(sire[i]), nameOf(dam[i]));
            }
            const KinshipPedigree tree = treeOf(items.join(u','));
            // Kinship by the plain recursion on the original numbering (older = smaller).
            std::function<double(int, int)> kin = [&](int a, int b) -> double {
                if (a < 0 || b < 0) return 0.0;
                if (a == b) return 0.5 * (1.0 + kin(sire[a], dam[a]));
                if (a < b) std::swap(a, b);
                return 0.5 * (kin(sire[a], b) + kin(dam[a], b));
            };
            WholeTreeInbreeding whole(tree);
            for (int k = 0; k < 6; ++k) {
                const int s = int(random.bounded(count)), d = int(random.bounded(count));
                const QString sn = QStringLiteral("P%1").arg(s), dn = QStringLiteral("P%1").arg(d);
                if (tree.find(sn) < 0 || tree.find(dn) < 0) continue;
                const double expected = s == d ? 0.5 * (1.0 + kin(sire[s], dam[s])) : kin(s, d);
                const double got = whole.coi(tree.find(sn), tree.find(dn));
                QVERIFY2(std::abs(got - expected) < 1e-12,
                         qPrintable(QStringLiteral("trial %1: %2 x %3: %4, expected %5").arg(trial).arg(sn, dn).arg(got).arg(expected)));
            }
            // Trial matings: one row of the dam gives each sire's figure.
            const int d = count - 1;
            QList<int> sires;
            for (int s = 0; s < count - 1; ++s) sires << tree.find(QStringLiteral("P%1").arg(s));
            const QList<double> row = whole.coiWith(tree.find(QStringLiteral("P%1").arg(d)), sires);
            for (int s = 0; s < count - 1; ++s) QVERIFY(std::abs(row[s] - kin(s, d)) < 1e-12);
        }
    }
};

QTEST_GUILESS_MAIN(TestWholeTree)
#include "test_wholetree.moc"
