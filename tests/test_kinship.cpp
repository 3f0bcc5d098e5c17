// Kinship analysis: ancestors' names, the merging of every entry into one
// family tree (disagreements, loops, repeated keys, damaged files), the COI
// against textbook values and against a count of every pair of lines of
// descent on random pedigrees, the chart of G generations, the ancestor loss
// and completeness, trial matings and planned litters.
#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <map>
#include <vector>

#include "store/litterfile.h"
#include "store/dogtable.h"
#include "kinship/kinship.h"
#include "kinship/kinshipreport.h"
#include "store/pedigreefile.h"
#include "store/recordfile.h"
#include "tests/support/family.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The parts keep the order of the analysis, so comparing this text checks the order of the
// ancestors as well as their figures. Full siblings by A and B give "A:1:0.125 B:1:0.125": one
// pair of lines each, contributions to 12 significant digits. No common ancestor gives an empty
// text.
QString ancestorsText(const MatingAnalysis& a) {
    QStringList parts;
    for (const CommonAncestor& c : a.commonAncestors)
        parts << QStringLiteral("%1:%2:%3").arg(c.name).arg(c.pathPairs).arg(c.contribution, 0, 'g', 12);
    return parts.join(u' ');
}

// Seven fields parted by bars: the individual, which parent, the name kept and who gave it, the
// name rejected and who gave it, and whether the individual's own entry decided. Several pedigrees
// on one side are joined by "+", as in "PADRE|sire|ABUELO A|HIJO+TERCERO|ABUELO B|HIJA|tree".
QString describe(const ParentContradiction& c) {
    return QStringList{c.individual,
                       c.parent == ParentSide::Sire ? "sire" : "dam",
                       c.kept,
                       c.keptBy.join(u'+'),
                       c.rejected,
                       c.rejectedBy.join(u'+'),
                       c.keptByOwnEntry ? "own" : "tree"}
        .join(u'|');
}

// The cycle names its first individual again at the end, so the last step is the one that closes
// the loop, and the parent in brackets is the link cut there. In "A>B>C>A (dam)" the step C>A is
// C's dam, and that link goes.
QString describe(const AncestryLoop& loop) {
    return loop.cycle.join(u'>') + (loop.droppedParent == ParentSide::Sire ? " (sire)" : " (dam)");
}

// An absolute margin, unlike QCOMPARE's relative one: it also holds where the expected value is
// zero, and it allows for terms being added in another order.
bool near(double a, double b) { return std::abs(a - b) < 1e-12; }

// Everything a full analysis must agree with itself on.
void checkConsistent(const MatingAnalysis& a) {
    // Both sums are rebuilt from the list of ancestors alone, so an ancestor missing from the
    // list, or listed twice, shows as a total that differs from the COI.
    double sum = 0.0, shares = 0.0;
    for (const CommonAncestor& c : a.commonAncestors) {
        // A failed QVERIFY leaves this helper alone: the test is marked as failed, but its caller
        // goes on with the next statement. An ancestor belongs in the list when at least one pair
        // of lines meets in it.
        QVERIFY(c.pathPairs > 0);
        QVERIFY(c.contribution > 0.0);
        sum += c.contribution;
        shares += c.share;
    }
    // Wright's coefficient is a sum over the common ancestors, so the contributions must add up to
    // it. With no common ancestor both sides are zero.
    QVERIFY2(near(sum, a.coi), qPrintable(QStringLiteral("%1 != %2").arg(sum).arg(a.coi)));
    // Shares are parts of the COI and add up to one. With a COI of zero there is nothing to share
    // out, so the sum is not tested.
    if (a.coi > 0) QVERIFY(near(shares, 1.0));
    QVERIFY(a.coi >= 0.0 && a.coi <= 1.0);
}

// ----- every pair of lines of descent, counted one by one -----

// Wright's sum over the chart by its definition: every pair of ascending lines
// from the sire and the dam that meet only in their last individual A, each
// (1/2)^(n1+n2+1) (1 + F_A), both lines within G generations; F_A the same sum
// for A's parents, standing one generation past the deeper of the two places.
class BruteForce {
public:
    // The parents are pairs of sire and dam by index, -1 for unknown. The vector is held by
    // reference and must outlive this object; the limit is fixed for its life because the stored
    // results depend on it.
    BruteForce(const std::vector<std::pair<int, int>>& parents, int generations)
        : parents_(parents), generations_(generations) {}

    // What one common ancestor adds up to in a mating: the number of pairs of lines that meet in
    // it and the sum of their terms.
    struct Meeting {
        qint64 pathPairs = 0;
        double contribution = 0.0;
    };
    // The depth is the generation in which both sire and dam stand, 1 for a litter's own parents.
    // For full siblings by A and B, the lines S-A and D-A meet in A with one step each, giving
    // (1/2)^3 = 0.125, and B gives the same, 0.25 in all. The per-ancestor map is filled for the
    // outermost mating; the calls made for an ancestor's inbreeding leave it out.
    double coi(int sire, int dam, int depth, std::map<int, Meeting>* perAncestor = nullptr) {
        // An unknown parent has no lines, and -1 must not reach the bit shift or the index into
        // the parents.
        if (sire < 0 || dam < 0) return 0.0;
        std::vector<Line> fromSire, fromDam;
        lines(sire, depth, 0, 0, fromSire);
        lines(dam, depth, 0, 0, fromDam);
        double total = 0.0;
        for (const Line& a : fromSire)
            for (const Line& b : fromDam) {
                if (a.last != b.last) continue;
                // The two lines may share their last individual and no other. With S and D both by
                // A out of B, and A and B both by X, the lines S-A-X and D-A-X also share A and
                // are passed over, while S-A-X with D-B-X counts. X so gets two pairs, not four.
                if ((a.members & b.members) != (std::uint64_t(1) << a.last)) continue;
                // The ancestor's place lies as many steps past the starting depth as the line is
                // long. The longer line fixes the generation from which its own inbreeding is
                // counted, so one pair of places has one value of F.
                const double term = std::pow(0.5, a.steps + b.steps + 1) *
                                    (1.0 + inbreeding(a.last, depth + std::max(a.steps, b.steps)));
                total += term;
                if (perAncestor) {
                    (*perAncestor)[a.last].pathPairs += 1;
                    (*perAncestor)[a.last].contribution += term;
                }
            }
        return total;
    }

private:
    // One ascending line: the individual it ends in, the number of steps taken to it, and a bit
    // for each individual on it, both ends included.
    struct Line {
        int last;
        int steps;
        // One bit per individual limits this count to 64 individuals, indices 0 to 63. A larger
        // random pedigree needs a wider set here.
        std::uint64_t members;
    };
    // Every beginning of a line is a line too, so one is stored at each individual reached, x
    // itself with zero steps first. That zero-step line is what makes a sire mated to his own
    // daughter count. The bits are passed by value, so the sire's branch leaves no mark on the
    // dam's.
    void lines(int x, int depth, int steps, std::uint64_t members, std::vector<Line>& out) {
        members |= std::uint64_t(1) << x;
        out.push_back({x, steps, members});
        // An individual in the last generation is recorded before this test, but its parents are
        // not visited. The test is for equality, so a walk must not start past the limit.
        if (depth == generations_) return;
        for (const int parent : {parents_[x].first, parents_[x].second})
            if (parent >= 0) lines(parent, depth + 1, steps + 1, members, out);
    }
    // The ancestor's inbreeding is the COI of its own parents, who stand one generation further
    // up. The depth grows with each such call, so the mutual recursion with coi ends at the limit.
    double inbreeding(int x, int depth) {
        // An ancestor in the last generation has its parents outside the chart and adds no
        // inbreeding. This also keeps coi from starting past the limit, where lines would miss its
        // stop and climb to the founders.
        if (depth >= generations_) return 0.0;
        // The depth is part of the key because the same ancestor has less of its pedigree inside
        // the chart the further up it stands: a child of full siblings may have 0.25 at one place
        // and 0 at another.
        const auto known = inbreeding_.find({x, depth});
        if (known != inbreeding_.end()) return known->second;
        // The inner call may store further results in the same map while it runs. Inserting in a
        // std::map leaves references to its elements valid, so the assignment still reaches its
        // own element.
        return inbreeding_[{x, depth}] = coi(parents_[x].first, parents_[x].second, depth + 1);
    }

    const std::vector<std::pair<int, int>>& parents_;
    int generations_;
    std::map<std::pair<int, int>, double> inbreeding_;
};

// Two digits with a leading zero, "P07" for 7. The comparison with the count reads the index back
// from the text after the "P", so the form must stay one letter and a number.
QString randomName(int i) { return QStringLiteral("P%1").arg(i, 2, 10, QChar(u'0')); }

// The trial mating test varies the name and the sex alone; every other text field gets the same
// filler.
DogRecord dog(const QString& name, bool male) {
    DogRecord d;
    d.name = name;
    d.isMale = male;
    for (QString* field : {&d.tattoo, &d.birthDate, &d.breeder, &d.owner, &d.address, &d.consanguinity,
                           &d.siblings, &d.exams, &d.services})
        *field = QStringLiteral("X");
    return d;
}

}  // namespace

// Qt Test runs each private slot in turn, once per row where a slot of the same name ending in
// "_data" supplies rows. The tests share no state: each writes its entries as text, merges them
// with KinshipPedigree::fromText, and compares the tree or an analysis of it with values worked
// out by hand, or with those of BruteForce.
class TestKinship : public QObject {
    Q_OBJECT
private slots:
    // ----- who is who -----

    void ancestorNames_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("name");
        QTest::newRow("stored form") << "REX DEL VALLE"
                                     << "REX DEL VALLE";
        QTest::newRow("blanks at the ends and in runs") << "  REX   DEL  VALLE  "
                                                        << "REX DEL VALLE";
        // Any run of white space counts as one blank, so a tab does not make a second dog out of
        // the same name.
        QTest::newRow("a tab is a blank") << "REX\tII"
                                          << "REX II";
        QTest::newRow("lower case") << "Rex del Valle"
                                    << "REX DEL VALLE";
        QTest::newRow("accents") << "ágata de la peña"
                                 << "ÁGATA DE LA PEÑA";
        // Full Unicode upper-casing would turn "ß" into "SS" and lengthen the name. The letter is
        // expected to stay as it is, one letter for one.
        QTest::newRow("ß has no one-letter upper case") << "straße"
                                                        << "STRAßE";
        // The name is the first line of the cell; titles and notes below it take no part in
        // telling dogs apart.
        QTest::newRow("second line ignored") << "rex\r\nCH. ESPAÑA 1990"
                                             << "REX";
        // A bare line feed ends the first line just as a carriage return and line feed do, and the
        // blank left before it is trimmed.
        QTest::newRow("lone line feed") << "REX \nCH."
                                        << "REX";
        QTest::newRow("dash is unknown") << "-"
                                         << "";
        QTest::newRow("dash with blanks") << "  -  "
                                          << "";
        // The dash is judged on the first line alone, so notes under it do not turn an unknown
        // ancestor into a named one.
        QTest::newRow("dash then notes") << "-\r\nDESCONOCIDO"
                                         << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks only") << "   "
                                     << "";
        // The name is not looked for further down: an empty first line is an unknown ancestor even
        // when the second line holds text.
        QTest::newRow("empty first line") << "\r\nREX"
                                          << "";
        // A dash means unknown when it is all there is in the line. Inside a name it is an
        // ordinary character.
        QTest::newRow("dash inside a name") << "REX-II"
                                            << "REX-II";
    }
    void ancestorNames() {
        QFETCH(QString, cell);
        QFETCH(QString, name);
        QCOMPARE(ancestorName(cell), name);
    }

    // Keys and cells in other forms of one name are the same individual.
    void namesMatchAcrossKeysCellsAndTypedNames() {
        // In the cells, P0 is the sire and M0 the dam. P1 and P2 are the sire's own sire and dam,
        // P3 and P4 the parents of P1, and so on; the M cells do the same for the dam. The key
        // here has blanks and mixed case that the later cells lack, so a match shows that both are
        // brought to one form.
        QString text = pedigreeEntryText(entryWith("  Rex  del valle ", {{"P0", "Padre"}, {"M0", "madre"}}));
        text += pedigreeEntryText(entryWith("HIJO", {{"P0", "REX DEL VALLE\r\nCH. ESPAÑA"}, {"P1", "-"}}));
        text += pedigreeEntryText(entryWith("HIJA", {{"P0", "rex   del valle"}}));
        const KinshipPedigree pedigree = KinshipPedigree::fromText(text);
        const int rex = pedigree.find(QStringLiteral("rex del VALLE "));
        QVERIFY(rex >= 0);
        QCOMPARE(pedigree.name(rex), "REX DEL VALLE");
        QCOMPARE(pedigree.sire(pedigree.find("hijo")), rex);
        QCOMPARE(pedigree.sire(pedigree.find("HIJA")), rex);
        QCOMPARE(pedigree.name(pedigree.sire(rex)), "PADRE");
        QCOMPARE(pedigree.name(pedigree.dam(rex)), "MADRE");
        QCOMPARE(pedigree.find("-"), -1);
        QCOMPARE(pedigree.find(""), -1);
        QCOMPARE(pedigree.find("NADIE"), -1);
        // PADRE in REX's own entry against the dash for REX's sire in HIJO's is no disagreement,
        // nor are the different spellings of REX.
        QVERIFY(pedigree.contradictions().isEmpty());
        // The half siblings HIJO and HIJA through REX.
        QCOMPARE(analyseMating(pedigree, " hijo", "Hija ", 4).coi, 0.125);
    }

    // Every cell of both sides: the parents of cell i are cells 2i+1 and 2i+2.
    void cellsGiveTheParentsOfCells() {
        PedigreeEntry e;
        // Every cell gets a name of its own, so a parent read from the wrong cell shows up as a
        // wrong number in the name.
        e.key = QStringLiteral("PERRO");
        for (int k = 0; k < kCellsPerSide; ++k) {
            e.padre[k] = QStringLiteral("PADRE %1").arg(k);
            e.madre[k] = QStringLiteral("MADRE %1").arg(k);
        }
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeEntryText(e));
        QCOMPARE(pedigree.entryCount(), 1);
        // The dog itself and 15 cells on each side: 1 + 2 x 15.
        QCOMPARE(pedigree.individualCount(), 31);
        const int dog = pedigree.find("PERRO");
        QCOMPARE(pedigree.name(pedigree.sire(dog)), "PADRE 0");
        QCOMPARE(pedigree.name(pedigree.dam(dog)), "MADRE 0");
        QVERIFY(pedigree.hasOwnEntry(dog));
        for (const QString side : {"PADRE", "MADRE"})
            for (int k = 0; k < kCellsPerSide; ++k) {
                const int id = pedigree.find(QStringLiteral("%1 %2").arg(side).arg(k));
                QVERIFY(id >= 0);
                // Being named in a cell does not give an individual an entry of its own; the key
                // of an entry does.
                QVERIFY(!pedigree.hasOwnEntry(id));
                // Cells 7 to 14 are the last generation an entry holds: the parents of cell 7
                // would be cells 15 and 16, past the end of the side. Those ancestors have no
                // parents in the tree.
                if (k < 7) {
                    QCOMPARE(pedigree.name(pedigree.sire(id)),
                             QStringLiteral("%1 %2").arg(side).arg(2 * k + 1));
                    QCOMPARE(pedigree.name(pedigree.dam(id)),
                             QStringLiteral("%1 %2").arg(side).arg(2 * k + 2));
                    // A parent ranks below its offspring. Ranks that fall at each step upwards
                    // prove that no line returns to its start.
                    QVERIFY(pedigree.ancestryRank(pedigree.sire(id)) < pedigree.ancestryRank(id));
                } else {
                    QCOMPARE(pedigree.sire(id), -1);
                    QCOMPARE(pedigree.dam(id), -1);
                }
            }
    }

    // ----- disagreements, loops, repeated keys, damage -----

    void contradictions_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("reported");
        QTest::addColumn<QString>("individual");
        QTest::addColumn<QString>("sire");  // the sire the merged tree keeps
        QTest::addColumn<QString>("dam");

        // HIJO's tree gives PADRE the sire ABUELO A and comes first, but PADRE's own entry says
        // ABUELO B and is kept. Both name ABUELA as the dam, so one disagreement is reported, not
        // two.
        QTest::newRow("own entry wins over another tree")
            << pedigreeEntryText(entryWith("HIJO", {{"P0", "PADRE"}, {"P1", "ABUELO A"}, {"P2", "ABUELA"}})) +
                   pedigreeEntryText(entryWith("PADRE", {{"P0", "ABUELO B"}, {"M0", "ABUELA"}}))
            << QStringList{"PADRE|sire|ABUELO B|PADRE|ABUELO A|HIJO|own"} << "PADRE"
            << "ABUELO B"
            << "ABUELA";
        // The entry that decides is read before those that contradict it. The two trees that
        // reject it are gathered in one report, since "abuelo a" and "ABUELO A" are the same name.
        QTest::newRow("own entry wins even when it comes first")
            << pedigreeEntryText(entryWith("PADRE", {{"P0", "ABUELO B"}})) +
                   pedigreeEntryText(entryWith("HIJO", {{"P0", "PADRE"}, {"P1", "abuelo a"}})) +
                   pedigreeEntryText(entryWith("HIJA", {{"P0", "PADRE"}, {"P1", "ABUELO A"}}))
            << QStringList{"PADRE|sire|ABUELO B|PADRE|ABUELO A|HIJO+HIJA|own"} << "PADRE"
            << "ABUELO B"
            << "";
        // TERCERO comes after the disagreement but agrees with the name kept, so it joins HIJO in
        // the list of those who give it.
        QTest::newRow("without an own entry the first tree wins")
            << pedigreeEntryText(entryWith("HIJO", {{"P0", "PADRE"}, {"P1", "ABUELO A"}})) +
                   pedigreeEntryText(entryWith("HIJA", {{"P0", "PADRE"}, {"P1", "ABUELO B"}})) +
                   pedigreeEntryText(entryWith("TERCERO", {{"P0", "PADRE"}, {"P1", "ABUELO A"}}))
            << QStringList{"PADRE|sire|ABUELO A|HIJO+TERCERO|ABUELO B|HIJA|tree"} << "PADRE"
            << "ABUELO A"
            << "";
        // ABUELA's dam is cell M6 where ABUELA is M2, and M4 where she is M1. The three cells
        // therefore speak of the same parent. X came first and stays; Y and Z each get a report of
        // their own.
        QTest::newRow("three names for a dam deep in the dam's side")
            << pedigreeEntryText(entryWith("HIJO", {{"M0", "MADRE"}, {"M2", "ABUELA"}, {"M6", "X"}})) +
                   pedigreeEntryText(entryWith("HIJA", {{"M0", "MADRE"}, {"M2", "ABUELA"}, {"M6", "Y"}})) +
                   pedigreeEntryText(entryWith("NIETA", {{"M1", "ABUELA"}, {"M4", "Z"}}))
            << QStringList{"ABUELA|dam|X|HIJO|Y|HIJA|tree", "ABUELA|dam|X|HIJO|Z|NIETA|tree"} << "ABUELA"
            << ""
            << "X";
        // The dash for PADRE's dam does not contradict ABUELA in his own entry, and the sire that
        // his own entry leaves out is filled in from HIJO's tree.
        QTest::newRow("an unknown parent never disagrees")
            << pedigreeEntryText(entryWith("PADRE", {{"M0", "ABUELA"}})) +
                   pedigreeEntryText(entryWith("HIJO", {{"P0", "PADRE"}, {"P1", "ABUELO"}, {"P2", "-"}}))
            << QStringList{} << "PADRE"
            << "ABUELO"
            << "ABUELA";
        // PADRE stands both as sire and as dam of HIJO with a different sire each time. The sire's
        // side is read first and wins, and HIJO appears both as the one who gives the kept name
        // and the one who gives the rejected one.
        QTest::newRow("one tree naming an ancestor twice, differently")
            << pedigreeEntryText(entryWith(
                   "HIJO", {{"P0", "PADRE"}, {"P1", "ABUELO A"}, {"M0", "PADRE"}, {"M1", "ABUELO B"}}))
            << QStringList{"PADRE|sire|ABUELO A|HIJO|ABUELO B|HIJO|tree"} << "PADRE"
            << "ABUELO A"
            << "";
    }
    void contradictions() {
        QFETCH(QString, file);
        QFETCH(QStringList, reported);
        QFETCH(QString, individual);
        QFETCH(QString, sire);
        QFETCH(QString, dam);
        const KinshipPedigree pedigree = KinshipPedigree::fromText(file);
        QStringList found;
        for (const ParentContradiction& c : pedigree.contradictions()) found << describe(c);
        QCOMPARE(found, reported);
        const int id = pedigree.find(individual);
        QVERIFY(id >= 0);
        // An absent parent, -1, becomes an empty text so that the table can say "no parent" with
        // an empty cell; asking the name of -1 is avoided.
        QCOMPARE(pedigree.sire(id) < 0 ? QString() : pedigree.name(pedigree.sire(id)), sire);
        QCOMPARE(pedigree.dam(id) < 0 ? QString() : pedigree.name(pedigree.dam(id)), dam);
        // In each row all the disagreements concern the one individual, so the list filtered for
        // it must be as long as the whole.
        QCOMPARE(pedigree.contradictionsAbout(id).size(), reported.size());
    }

    // The analysis lists the disagreements about ancestors whose parents it
    // shows, and works on the parent that was kept.
    void analysisReportsTheContradictionsOfItsChart() {
        // PADRE has two sires on offer, and each candidate also has a known offspring, HIJA and
        // OTRA. Mating HIJO to either one shows which sire the tree uses.
        const QString file = pedigreeEntryText(entryWith("HIJO", {{"P0", "PADRE"}, {"P1", "ABUELO A"}})) +
                             pedigreeEntryText(entryWith("PADRE", {{"P0", "ABUELO B"}})) +
                             pedigreeEntryText(entryWith("HIJA", {{"P0", "ABUELO B"}})) +
                             pedigreeEntryText(entryWith("OTRA", {{"P0", "ABUELO A"}}));
        const KinshipPedigree pedigree = KinshipPedigree::fromText(file);
        QCOMPARE(pedigree.contradictions().size(), 1);
        // HIJO's grandsire is ABUELO B (PADRE's own entry), HIJA's sire: related through him only.
        const MatingAnalysis related = analyseMating(pedigree, "HIJO", "HIJA", 4);
        // HIJO reaches ABUELO B in two steps through PADRE and HIJA reaches him in one:
        // (1/2)^(2+1+1) = 0.0625.
        QCOMPARE(related.coi, 0.0625);
        QCOMPARE(ancestorsText(related), "ABUELO B:1:0.0625");
        QCOMPARE(related.contradictions.size(), 1);
        QCOMPARE(describe(related.contradictions[0]), "PADRE|sire|ABUELO B|PADRE|ABUELO A|HIJO|own");
        // ABUELO A was rejected as PADRE's sire, so HIJO has no line to him and is no relation of
        // OTRA.
        QCOMPARE(analyseMating(pedigree, "HIJO", "OTRA", 4).coi, 0.0);
        // A chart without PADRE reports nothing.
        QVERIFY(analyseMating(pedigree, "HIJA", "OTRA", 4).contradictions.isEmpty());
    }

    void loopsAreReportedAndCut_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("loops");
        QTest::addColumn<QString>("dog");

        // The shortest loop, a single step. LAIKA, the dam, is not part of it.
        QTest::newRow("its own sire") << pedigreeEntryText(entryWith("REX", {{"P0", "REX"}, {"M0", "LAIKA"}}))
                                      << QStringList{"REX>REX (sire)"} << "REX";
        // Each entry is sound by itself; the loop appears when the two are merged. From A the walk
        // goes to its sire B and from B back by the dam's link, which is the one cut.
        QTest::newRow("two dogs each the other's parent")
            << pedigreeEntryText(entryWith("A", {{"P0", "B"}})) +
                   pedigreeEntryText(entryWith("B", {{"M0", "A"}}))
            << QStringList{"A>B>A (dam)"} << "A";
        // P1 is the sire of P0, so REX's own tree makes REX the sire of his sire P. The second
        // mention of P, as M's dam, lies outside the cycle and adds no second report.
        QTest::newRow("named deeper in its own tree")
            << pedigreeEntryText(entryWith("REX", {{"P0", "P"}, {"M0", "M"}, {"P1", "REX"}, {"M2", "P"}}))
            << QStringList{"REX>P>REX (sire)"} << "REX";
        // The tree of PERRO gives A the sire B, and B the sire C; C's own entry closes the ring
        // with A as its dam. The dog analysed is below the loop, not in it.
        QTest::newRow("a loop of three above the dog")
            << pedigreeEntryText(entryWith("PERRO", {{"P0", "A"}, {"P1", "B"}, {"P3", "C"}, {"M0", "B"}})) +
                   pedigreeEntryText(entryWith("C", {{"M0", "A"}}))
            << QStringList{"A>B>C>A (dam)"} << "PERRO";
    }
    void loopsAreReportedAndCut() {
        QFETCH(QString, file);
        QFETCH(QStringList, loops);
        QFETCH(QString, dog);
        const KinshipPedigree pedigree = KinshipPedigree::fromText(file);
        QStringList found;
        for (const AncestryLoop& loop : pedigree.loops()) found << describe(loop);
        QCOMPARE(found, loops);
        // No individual is its own ancestor any more.
        for (int id = 0; id < pedigree.individualCount(); ++id)
            for (const int parent : {pedigree.sire(id), pedigree.dam(id)})
                if (parent >= 0) QVERIFY(pedigree.ancestryRank(parent) < pedigree.ancestryRank(id));
        // Once with a short chart and once with the longest one: a link left uncut would be walked
        // again and again as the generations grow.
        for (const int generations : {4, 12}) {
            const MatingAnalysis a = analyseDog(pedigree, dog, generations);
            checkConsistent(a);
            // PERRO reaches the loop through both A and B, yet the analysis reports it a single
            // time.
            QCOMPARE(a.loops.size(), 1);
            QCOMPARE(describe(a.loops[0]), loops[0]);
        }
    }

    // An unknown cell with named ancestors behind it: an unnamed individual
    // of that place alone, whose parents count. X's sire is unknown, his sire
    // is A; D's sire is A: the lines X-?-A and D-A meet in A.
    void namedAncestorBehindAnUnknownOne_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("coi");
        QTest::addColumn<QString>("ancestors");
        QTest::addColumn<QList<qint64>>("known");  // per generation 1..4

        // Shared by several rows: D is by A, one step away, so what changes between them is how X
        // reaches A.
        const QString dam = pedigreeEntryText(entryWith("D", {{"P0", "A"}}));
        // The unnamed sire is a step like any other: X-?-A is two steps and D-A one, (1/2)^(2+1+1)
        // = 0.0625. The counts are X and D in generation 1, A as D's sire in 2, and A behind the
        // unnamed sire in 3.
        QTest::newRow("sire unknown, his sire named")
            << pedigreeEntryText(entryWith("X", {{"P0", "-"}, {"P1", "A"}})) + dam << 0.0625 << "A:1:0.0625"
            << QList<qint64>{2, 1, 1, 0};
        // P3 is the sire's sire's sire, so two unnamed individuals stand between X and A. Three
        // steps on that side and two on the other through Q give (1/2)^6 = 0.015625.
        QTest::newRow("two unknown cells before the named one")
            << pedigreeEntryText(entryWith("X", {{"P3", "A"}})) + pedigreeEntryText(entryWith("D", {{"P0", "Q"}, {"P1", "A"}}))
            << 0.015625 << "A:1:0.015625" << QList<qint64>{2, 1, 1, 1};
        // M2 is the dam's dam: X's dam is unnamed, and B is reached in two steps against one from
        // D.
        QTest::newRow("the dam's side of the entry")
            << pedigreeEntryText(entryWith("X", {{"M2", "B"}})) + pedigreeEntryText(entryWith("D", {{"M0", "B"}}))
            << 0.0625 << "B:1:0.0625" << QList<qint64>{2, 1, 1, 0};
        // X has no entry here. HIJO's tree places X at P0 and leaves P1, X's sire, empty with A
        // behind it at P3, so the unnamed individual arises one level inside an entry.
        QTest::newRow("unknown in a tree, not in the entry's first cell")
            << pedigreeEntryText(entryWith("HIJO", {{"P0", "X"}, {"P3", "A"}})) + dam << 0.0625 << "A:1:0.0625"
            << QList<qint64>{2, 1, 1, 0};
        // Another entry names X's sire: the named parent is used, without a
        // disagreement, and A is no longer behind X.
        QTest::newRow("a named parent elsewhere wins")
            << pedigreeEntryText(entryWith("X", {{"P1", "A"}})) + dam +
                   pedigreeEntryText(entryWith("HIJO", {{"P0", "X"}, {"P1", "S2"}}))
            << 0.0 << "" << QList<qint64>{2, 2, 0, 0};
        // The same entries with the one that names S2 read first: the order in the file must not
        // decide between a name and an unknown.
        QTest::newRow("and comes first")
            << pedigreeEntryText(entryWith("HIJO", {{"P0", "X"}, {"P1", "S2"}})) +
                   pedigreeEntryText(entryWith("X", {{"P1", "A"}})) + dam
            << 0.0 << "" << QList<qint64>{2, 2, 0, 0};
    }
    void namedAncestorBehindAnUnknownOne() {
        QFETCH(QString, file);
        QFETCH(double, coi);
        QFETCH(QString, ancestors);
        QFETCH(QList<qint64>, known);
        const KinshipPedigree pedigree = KinshipPedigree::fromText(file);
        // Giving way to a named parent is no disagreement, since an unnamed one claims nothing.
        QVERIFY(pedigree.contradictions().isEmpty());
        QVERIFY(pedigree.loops().isEmpty());
        const MatingAnalysis a = analyseMating(pedigree, "X", "D", 4);
        QCOMPARE(a.coi, coi);
        QCOMPARE(ancestorsText(a), ancestors);
        checkConsistent(a);
        // The unknown places stay unknown: they count neither as known nor as dogs.
        for (int g = 1; g <= 4; ++g) QCOMPARE(a.perGeneration[g - 1].known, known[g - 1]);
        // Unnamed individuals are never found by a name.
        for (int id = 0; id < pedigree.individualCount(); ++id)
            if (pedigree.isUnnamed(id)) {
                // The name is empty rather than a dash, so unnamed individuals cannot be told
                // apart by it. They are reached through the offspring they belong to.
                QCOMPARE(pedigree.name(id), QString());
                QVERIFY(!pedigree.hasOwnEntry(id));
            }
        // Several individuals may have no name, so neither way of writing "unknown" may lead to
        // one of them.
        QCOMPARE(pedigree.find("-"), -1);
        QCOMPARE(pedigree.find(""), -1);
    }

    // The unnamed sire stands between X and A in the merged tree.
    void unnamedIndividualsInTheMergedTree() {
        const KinshipPedigree pedigree =
            KinshipPedigree::fromText(pedigreeEntryText(entryWith("X", {{"P0", "-"}, {"P1", "A"}, {"M0", "M"}})));
        const int x = pedigree.find("X");
        // No name leads to this individual, so the test takes its index from X's sire.
        const int unnamed = pedigree.sire(x);
        QVERIFY(unnamed >= 0);
        QVERIFY(pedigree.isUnnamed(unnamed));
        QCOMPARE(pedigree.name(pedigree.sire(unnamed)), "A");
        // The place above the unnamed sire that holds no name stays at -1: an individual is made
        // up where a named ancestor has to be reached through it.
        QCOMPARE(pedigree.dam(unnamed), -1);
        QVERIFY(!pedigree.isUnnamed(pedigree.dam(x)));
        QVERIFY(pedigree.ancestryRank(pedigree.sire(unnamed)) < pedigree.ancestryRank(unnamed));
        // Without anything named behind it an unknown cell is nobody.
        const KinshipPedigree plain = KinshipPedigree::fromText(pedigreeEntryText(entryWith("X", {{"M0", "M"}})));
        QCOMPARE(plain.sire(plain.find("X")), -1);
        // X and M, with nobody created for the empty sire.
        QCOMPARE(plain.individualCount(), 2);
        // A dog's own inbreeding through an unnamed parent: X's sire unknown,
        // by A; X's dam is A's daughter: half siblings.
        const KinshipPedigree own = KinshipPedigree::fromText(
            pedigreeEntryText(entryWith("X", {{"P1", "A"}, {"M0", "M"}, {"M1", "A"}})));
        // The unnamed sire and M are both by A, one step each: (1/2)^3 = 0.125, though one of the
        // parents has no name.
        const MatingAnalysis a = analyseDog(own, "X", 5);
        QCOMPARE(a.coi, 0.125);
        QCOMPARE(ancestorsText(a), "A:1:0.125");
        // An unnamed sire is shown as empty, the same as one not known at all; his ancestry still
        // counted in the COI above.
        QCOMPARE(a.sire, QString());
    }

    void laterEntryOfARepeatedKeyIsRead() {
        // "S" and "s" are one key after names are brought to one form. The two entries give
        // different sires, A and B, and the later one replaces the earlier instead of
        // contradicting it.
        const QString file = pedigreeEntryText(entryWith("S", {{"P0", "A"}, {"P1", "X"}, {"M0", "M"}})) +
                             pedigreeEntryText(entryWith("D", {{"P0", "B"}, {"M0", "N"}})) +
                             pedigreeEntryText(entryWith("s", {{"P0", "B"}, {"M0", "M"}}));
        const KinshipPedigree pedigree = KinshipPedigree::fromText(file);
        // All entries read are counted, the replaced one included, while the repeated key is
        // listed once in its stored form.
        QCOMPARE(pedigree.entryCount(), 3);
        QCOMPARE(pedigree.duplicateKeys(), QStringList{"S"});
        // A replaced entry takes no part in the merging, so its sire A is not reported as
        // rejected.
        QVERIFY(pedigree.contradictions().isEmpty());
        QCOMPARE(pedigree.name(pedigree.sire(pedigree.find("S"))), "B");
        // The earlier entry says nothing at all: not even who A's sire is.
        QCOMPARE(pedigree.sire(pedigree.find("A")), -1);
        // S and D share B, named by the later entry, and have different dams: half siblings. Had
        // the earlier entry stayed in use, they would share nobody.
        QCOMPARE(analyseMating(pedigree, "S", "D", 4).coi, 0.125);
    }

    void damagedFileIsAnalysedUpToTheDamage() {
        const Family family = familyFrom("S:A/B, D:A/B, X:S/D");
        const QString whole = pedigreeText(family, {"S", "D"});
        // The cut falls inside the last entry, so the two whole entries before it remain readable.
        const QString cut = pedigreeEntryText(entryOf("X", family)).left(60);
        const PedigreeRead read = parsePedigreeText(whole + cut, QString(), true);
        QVERIFY(read.damaged());
        QVERIFY(read.result.line > 0);

        const KinshipPedigree pedigree = KinshipPedigree::fromText(whole + cut);
        QVERIFY(pedigree.source().damaged());
        QCOMPARE(pedigree.source().result.line, read.result.line);
        // The pedigree passes on the same problem that reading the text directly gives, line
        // number included, so the user is told the same in both places.
        QCOMPARE(userMessage(pedigree.source().result), userMessage(read.problem()));
        QVERIFY(userMessage(pedigree.source().result).contains(QString::number(read.result.line)));
        QCOMPARE(pedigree.entryCount(), 2);
        const MatingAnalysis a = analyseMating(pedigree, "S", "D", 4);
        // The entries before the damage are complete and give the full siblings their 0.25; the
        // analysis carries the damage along so that a report can mention it.
        QCOMPARE(a.coi, 0.25);
        QVERIFY(a.source.damaged());
        QCOMPARE(a.source.result.line, read.result.line);
        // X's entry was cut: nothing of it is known.
        QCOMPARE(analyseDog(pedigree, "X", 4).coi, 0.0);

        // The same two entries without the cut must read without a problem, which shows that the
        // damage came from the tail alone.
        const KinshipPedigree clean = KinshipPedigree::fromText(whole);
        QVERIFY(clean.source().result.ok());
        QVERIFY(!clean.source().damaged());
        QVERIFY(userMessage(clean.source().result).isEmpty());
    }

    // The file in the data folder; a missing one is created empty.
    void readsTheFileOfTheDataFolder() {
        velmora::testing::TempAppFolder app;
        // Reading from an empty folder is no failure: it leaves an empty pedigree and a new
        // "Pedigree.dat".
        const KinshipPedigree none = KinshipPedigree::fromFile(app.folder());
        QVERIFY(none.source().result.ok());
        QCOMPARE(none.entryCount(), 0);
        QVERIFY(app.exists("Pedigree.dat"));
        // With no entries the names are simply unknown, and the result is 0 rather than an error.
        QCOMPARE(analyseMating(none, "S", "D").coi, 0.0);

        // The file is written in Windows-1252, so "Á" and "á" are single bytes that must be
        // decoded before upper-casing can make one ancestor of them.
        app.writeFile("Pedigree.dat", velmora::testing::cp1252(pedigreeText(familyFrom("S:Á/B, D:á/B"))));
        const KinshipPedigree pedigree = KinshipPedigree::fromFile(app.folder());
        QCOMPARE(pedigree.entryCount(), 2);
        const MatingAnalysis a = analyseMating(pedigree, "S", "D");
        QCOMPARE(a.generations, kDefaultKinshipGenerations);
        QCOMPARE(a.coi, 0.25);
        // Both contributions are equal, so the names decide the order, and B comes before Á, as by
        // character code and not as in a dictionary.
        QCOMPARE(ancestorsText(a), "B:1:0.125 Á:1:0.125");
    }

    // ----- the COI -----

    void coiOfMating_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("sire");
        QTest::addColumn<QString>("dam");
        QTest::addColumn<int>("generations");
        QTest::addColumn<double>("coi");
        QTest::addColumn<QString>("ancestors");  // name:pairs of lines:contribution

        QTest::newRow("unrelated parents") << "S:A/B, D:C/E"
                                           << "S"
                                           << "D" << 4 << 0.0 << "";
        // One pair of lines for each shared parent, S-A with D-A and S-B with D-B, (1/2)^3 each.
        QTest::newRow("full siblings") << "S:A/B, D:A/B"
                                       << "S"
                                       << "D" << 4 << 0.25 << "A:1:0.125 B:1:0.125";
        QTest::newRow("half siblings") << "S:A/B, D:A/C"
                                       << "S"
                                       << "D" << 4 << 0.125 << "A:1:0.125";
        // The sire is himself the common ancestor, zero steps from his own side and one from his
        // daughter's: (1/2)^(0+1+1) = 0.25.
        QTest::newRow("parent and offspring") << "D:S/B"
                                              << "S"
                                              << "D" << 4 << 0.25 << "S:1:0.25";
        // Each shared grandparent is two steps away on both sides: (1/2)^5 = 0.03125, twice.
        QTest::newRow("first cousins") << "S:P1/M1, D:P2/M2, P1:A/B, P2:A/B"
                                       << "S"
                                       << "D" << 4 << 0.0625 << "A:1:0.03125 B:1:0.03125";
        // The sire's sire is full brother to the dam's dam, and the sire's dam full sister to the
        // dam's sire. All four grandparents are shared, each by one pair of lines, so the COI is
        // twice that of first cousins.
        QTest::newRow("double first cousins")
            << "S:P1/M1, D:P2/M2, P1:A/B, M2:A/B, M1:C/E, P2:C/E"
            << "S"
            << "D" << 4 << 0.125 << "A:1:0.03125 B:1:0.03125 C:1:0.03125 E:1:0.03125";
        // P is inbred himself, F_P = 0.25 from his full sibling parents, so his term is 0.125 x
        // 1.25 = 0.15625. A and B are not listed apart: every line to them from either side passes
        // through P.
        QTest::newRow("half siblings by a child of full siblings") << "S:P/X, D:P/Y, P:F/M, F:A/B, M:A/B"
                                                                   << "S"
                                                                   << "D" << 4 << 0.15625 << "P:1:0.15625";
        // X gets the two pairs that cross over, through A on one side and B on the other, 0.03125
        // each. Pairs through the same parent on both sides share that parent too and do not
        // count.
        QTest::newRow("two ways to one great-grandsire")
            << "S:A/B, D:A/B, A:X/-, B:X/-"
            << "S"
            << "D" << 4 << 0.3125 << "A:1:0.125 B:1:0.125 X:2:0.0625";
        QTest::newRow("names typed in another form") << "S:A/B, D:A/B"
                                                     << " s "
                                                     << "d" << 4 << 0.25 << "A:1:0.125 B:1:0.125";
        // A typed name absent from the file is accepted as a dog without known ancestors and gives
        // 0.
        QTest::newRow("a parent the file does not know") << "S:A/B"
                                                         << "S"
                                                         << "NUEVA" << 4 << 0.0 << "";
        QTest::newRow("no dam") << "S:A/B"
                                << "S"
                                << "" << 4 << 0.0 << "";

        // The chart of G generations: the sire and the dam are generation 1.
        const QString fifth = "S:S1/-, S1:S2/-, S2:S3/-, S3:A/-, D:D1/-, D1:D2/-, D2:D3/-, D3:A/-";
        // The sire is generation 1, S1 to S3 are 2 to 4, and A is 5, one past the limit.
        QTest::newRow("ancestor at generation G+1 adds nothing") << fifth << "S"
                                                                 << "D" << 4 << 0.0 << "";
        // Four steps on each side, (1/2)^9 = 0.001953125, as soon as the limit reaches A.
        QTest::newRow("ancestor at generation G counts") << fifth << "S"
                                                         << "D" << 5 << 0.001953125 << "A:1:0.001953125";
        // A stands in generation 5 above the sire but in 3 above the dam.
        const QString uneven = "S:S1/-, S1:S2/-, S2:S3/-, S3:A/-, D:D1/-, D1:A/-";
        // Both lines must end inside the chart. The place on the dam's side would fit, but there
        // is no line on the sire's side to pair it with.
        QTest::newRow("past G on one side only") << uneven << "S"
                                                 << "D" << 4 << 0.0 << "";
        // Four steps and two: (1/2)^7 = 0.0078125.
        QTest::newRow("within G on both sides") << uneven << "S"
                                                << "D" << 5 << 0.0078125 << "A:1:0.0078125";
        // The common ancestor P (generation 3) is a child of full siblings (4)
        // whose parents stand at generation 5.
        const QString inbredAncestor = "S:S1/-, D:D1/-, S1:P/-, D1:P/-, P:F/M, F:A/B, M:A/B";
        // With four generations P's parents F and M are still inside, but the A and B that relate
        // them are not, so F_P is 0 and the bare (1/2)^5 remains.
        QTest::newRow("its own inbreeding past the chart") << inbredAncestor << "S"
                                                           << "D" << 4 << 0.03125 << "P:1:0.03125";
        // One more generation brings A and B in: F_P = 0.25, and 0.03125 x 1.25 = 0.0390625.
        QTest::newRow("its own inbreeding inside the chart") << inbredAncestor << "S"
                                                             << "D" << 5 << 0.0390625 << "P:1:0.0390625";
        // P at generation 4 through the sire, 3 through the dam: its
        // grandparents stand at 6 under the one place and 5 under the other.
        const QString twoPlaces = "S:S1/-, S1:S2/-, S2:P/-, D:D1/-, D1:P/-, P:F/M, F:A/B, M:A/B";
        // The deeper place decides. P is in generation 4 above the sire, so A and B would stand in
        // 6, and F_P is 0 although they fit under the place on the dam's side: (1/2)^(3+2+1) =
        // 0.015625.
        QTest::newRow("inside the chart under one place only") << twoPlaces << "S"
                                                               << "D" << 5 << 0.015625 << "P:1:0.015625";
        // With six generations they fit under the deeper place as well: 0.015625 x 1.25 =
        // 0.01953125.
        QTest::newRow("inside the chart under both places") << twoPlaces << "S"
                                                            << "D" << 6 << 0.01953125 << "P:1:0.01953125";
    }
    void coiOfMating() {
        QFETCH(QString, family);
        QFETCH(QString, sire);
        QFETCH(QString, dam);
        QFETCH(int, generations);
        QFETCH(double, coi);
        QFETCH(QString, ancestors);
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(familyFrom(family)));
        const MatingAnalysis a = analyseMating(pedigree, sire, dam, generations);
        QCOMPARE(a.generations, generations);
        // QCOMPARE compares doubles with a relative margin, which shrinks to nothing at zero: the
        // rows that expect 0.0 need an exact zero.
        QCOMPARE(a.coi, coi);
        QCOMPARE(ancestorsText(a), ancestors);
        checkConsistent(a);
    }

    // Animals 1 to 6 with sires -, -, 1, 1, 4, 5 and dams -, -, 2, -, 3, 2.
    void sixAnimals_data() {
        QTest::addColumn<QString>("animal");
        QTest::addColumn<double>("f");
        QTest::addColumn<QString>("ancestors");
        QTest::newRow("1") << "1" << 0.0 << "";
        QTest::newRow("2") << "2" << 0.0 << "";
        QTest::newRow("3") << "3" << 0.0 << "";
        QTest::newRow("4") << "4" << 0.0 << "";
        // Its sire 4 and its dam 3 are both by 1, so they are half siblings: (1/2)^3.
        QTest::newRow("5") << "5" << 0.125 << "1:1:0.125";
        // The dam 2 is also the dam of 3, who is the dam of the sire 5. She is two steps from the
        // sire and zero from herself: (1/2)^(2+0+1) = 0.125. Animal 1 is reached on the sire's
        // side alone.
        QTest::newRow("6") << "6" << 0.125 << "2:1:0.125";
    }
    void sixAnimals() {
        QFETCH(QString, animal);
        QFETCH(double, f);
        QFETCH(QString, ancestors);
        const KinshipPedigree pedigree =
            KinshipPedigree::fromText(pedigreeText(familyFrom("3:1/2, 4:1/-, 5:4/3, 6:5/2")));
        // Every common ancestor here stands within the first three generations, so a longer chart
        // must not change the result.
        for (const int generations : {4, kDefaultKinshipGenerations, 12}) {
            const MatingAnalysis a = analyseDog(pedigree, animal, generations);
            QCOMPARE(a.coi, f);
            QCOMPARE(ancestorsText(a), ancestors);
            checkConsistent(a);
        }
    }

    // A common ancestor that no one entry reaches: S's entry holds four
    // generations (S1 to S4), and only S3's own entry says that A is S4's sire.
    void deeperThanOneEntryThroughAnother_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("generations");
        QTest::addColumn<double>("coi");
        // S3's entry is the one link between S4 and A. The family is the same in all rows; what
        // changes is which of its entries are written to the file.
        const QStringList all{"S", "D", "S3"};
        // S reaches A in five steps and D in two: (1/2)^8 = 0.00390625.
        QTest::newRow("through S3's entry") << all << 8 << 0.00390625;
        // A stands in generation 6 above the sire, so this is the lowest limit at which the pair
        // of lines is complete.
        QTest::newRow("through S3's entry, limit at A") << all << 6 << 0.00390625;
        QTest::newRow("through S3's entry, limit below A") << all << 5 << 0.0;
        // S4 is still known from S's entry, but without a sire. A is then an ancestor of D alone.
        QTest::newRow("without S3's entry") << QStringList{"S", "D"} << 8 << 0.0;
    }
    void deeperThanOneEntryThroughAnother() {
        QFETCH(QStringList, entries);
        QFETCH(int, generations);
        QFETCH(double, coi);
        const Family family = familyFrom("S:S1/-, S1:S2/-, S2:S3/-, S3:S4/-, S4:A/-, D:D1/-, D1:A/-");
        // Litter: S 1, S1 2, S2 3, S3 4, S4 5, A 6; D 1, D1 2, A 3.
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(family, entries));
        const MatingAnalysis a = analyseMating(pedigree, "S", "D", generations);
        QCOMPARE(a.coi, coi);
        QCOMPARE(ancestorsText(a), coi > 0 ? QStringLiteral("A:1:%1").arg(coi, 0, 'g', 12) : QString());
    }

    void generationLimitIsBroughtInsideItsRange_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("used");
        // The limits run from 3 to 12. A value outside is replaced by the nearer end, without an
        // error.
        QTest::newRow("below") << 1 << 3;
        QTest::newRow("a certificate's shortest chart") << 3 << 3;
        QTest::newRow("the window's lowest") << 4 << 4;
        QTest::newRow("default") << kDefaultKinshipGenerations << 8;
        QTest::newRow("highest") << 12 << 12;
        QTest::newRow("above") << 40 << 12;
    }
    void generationLimitIsBroughtInsideItsRange() {
        QFETCH(int, asked);
        QFETCH(int, used);
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(familyFrom("S:A/B, D:A/B")));
        const MatingAnalysis a = analyseMating(pedigree, "S", "D", asked);
        QCOMPARE(a.generations, used);
        QCOMPARE(a.perGeneration.size(), used);
        // A generation has twice the places of the one before, 2^12 = 4096 at the highest limit.
        // The generation used, not the one asked for, must set the length of the list.
        QCOMPARE(a.perGeneration.last().positions, qint64(1) << used);
    }

    // A common ancestor counts only when the limit reaches the generation it
    // stands in (counted from the litter: its parents are generation 1).
    void aCommonAncestorCountsFromItsGeneration_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("generations");
        QTest::addColumn<double>("coi");
        // S and D are the parents, generation 1; A and C are 2, and Q, the sire of both, is 3. In
        // the second family one more step puts Q in generation 4.
        const QString grandparent = QStringLiteral("S:A/B, D:C/E, A:Q/R, C:Q/T");
        const QString greatGrandparent = QStringLiteral("S:A/B, D:C/E, A:F/G, C:H/I, F:Q/R, H:Q/T");
        // Two steps on each side, (1/2)^5 = 1/32. The next row shows that a higher limit adds
        // nothing, Q having no parents.
        QTest::newRow("generation 3, limit 3") << grandparent << 3 << 1.0 / 32;
        QTest::newRow("generation 3, limit 4") << grandparent << 4 << 1.0 / 32;
        // Q is one generation past the limit on both sides, so the list of common ancestors must
        // be empty as well.
        QTest::newRow("generation 4, limit 3") << greatGrandparent << 3 << 0.0;
        QTest::newRow("generation 4, limit 4") << greatGrandparent << 4 << 1.0 / 128;
    }
    void aCommonAncestorCountsFromItsGeneration() {
        QFETCH(QString, family);
        QFETCH(int, generations);
        QFETCH(double, coi);
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(familyFrom(family)));
        const MatingAnalysis a = analyseMating(pedigree, "S", "D", generations);
        QCOMPARE(a.generations, generations);
        QVERIFY2(qAbs(a.coi - coi) < 1e-12, qPrintable(QString::number(a.coi)));
        QCOMPARE(a.commonAncestors.size(), coi > 0.0 ? 1 : 0);
    }

    // Against every pair of lines of descent, on random pedigrees of 26
    // individuals several generations deep, written as entries in a random
    // order so that file order and ancestry disagree.
    void matchesCountingEveryPairOfLines_data() {
        QTest::addColumn<int>("seed");
        // The seed is in the row's name, so a failing pedigree can be built again by running that
        // row alone.
        for (int seed = 1; seed <= 30; ++seed) QTest::addRow("seed %d", seed) << seed;
    }
    void matchesCountingEveryPairOfLines() {
        QFETCH(int, seed);
        // A fixed seed gives the same pedigree at each run. All later draws come from this one
        // generator, so adding or moving a draw changes every pedigree after it.
        QRandomGenerator random{quint32(seed)};
        // Must stay within the 64 bits in which BruteForce keeps the members of a line.
        const int count = 26;
        // Parents have a higher index than their offspring throughout, which rules out loops from
        // the start; index 0 is the youngest.
        std::vector<std::pair<int, int>> parents(count, {-1, -1});
        Family family;
        for (int i = 0; i < count; ++i) {
            // Parents among the next few individuals: long chains, many loops of kinship.
            const int window = std::min(4, count - 1 - i);
            // The last individual has nobody after it and stays a founder. The one before it has a
            // single candidate, so it cannot have two different parents.
            if (window <= 0) continue;
            const int sire = i + 1 + int(random.bounded(window));
            int dam = i + 1 + int(random.bounded(window));
            // A dog may not be both sire and dam, so the dam moves on to the next candidate, round
            // to the first after the last: with i = 0 and four candidates, 2 becomes 3 and 4
            // becomes 1. With one candidate the dam is unknown.
            if (dam == sire) dam = window > 1 ? i + 1 + (dam - i) % window : -1;
            // About one sire in ten and one dam in five are left unknown, which makes holes in the
            // chart. Draws inside braces run from left to right, so the sire's comes first with
            // every compiler.
            parents[size_t(i)] = {random.bounded(10) < 9 ? sire : -1, random.bounded(10) < 8 ? dam : -1};
            // Without parents there is nothing to write as an entry; the individual still appears
            // by name in the entries of its offspring.
            if (parents[size_t(i)] == std::pair(-1, -1)) continue;
            auto nameOf = [](int j) { return j < 0 ? QString() : randomName(j); };
            family.order.append(randomName(i));
            family.parents.insert(randomName(i),
                                  {nameOf(parents[size_t(i)].first), nameOf(parents[size_t(i)].second)});
        }
        QStringList shuffled = family.order;
        // A Fisher-Yates shuffle: each place from the last down is swapped with one at or before
        // it, itself included.
        for (qsizetype i = shuffled.size() - 1; i > 0; --i)
            shuffled.swapItemsAt(i, random.bounded(int(i) + 1));
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(family, shuffled));
        // All entries come from one family, so a disagreement or a loop here would come from the
        // merging itself.
        QVERIFY(pedigree.contradictions().isEmpty());
        QVERIFY(pedigree.loops().isEmpty());

        // The first mating is that of P00's own parents, either of which may be -1. The others are
        // drawn from the eight youngest, who have the deepest pedigrees, and one may be an
        // ancestor of the other.
        std::vector<std::pair<int, int>> matings{{parents[0].first, parents[0].second}};
        while (matings.size() < 5) {
            const int a = int(random.bounded(8)), b = int(random.bounded(8));
            if (a != b) matings.push_back({a, b});
        }
        for (const int generations : {4, 5, 6, 8, 12}) {
            // One counter for each limit: its stored inbreeding values hold for that number of
            // generations alone.
            BruteForce brute(parents, generations);
            for (const auto& [sire, dam] : matings) {
                std::map<int, BruteForce::Meeting> perAncestor;
                // The litter's parents stand in generation 1. The map then holds an element for
                // each individual in which at least one pair of lines met.
                const double expected = brute.coi(sire, dam, 1, &perAncestor);
                const MatingAnalysis a = analyseMating(pedigree, sire < 0 ? QString() : randomName(sire),
                                                       dam < 0 ? QString() : randomName(dam), generations);
                const QString where = QStringLiteral("G=%1 %2 x %3").arg(generations).arg(sire).arg(dam);
                QVERIFY2(near(a.coi, expected),
                         qPrintable(where + QStringLiteral(": %1 != %2").arg(a.coi).arg(expected)));
                // Equal sizes, with every listed name found in the map below, mean that the two
                // sets of ancestors are the same: none missing, none too many.
                QCOMPARE(a.commonAncestors.size(), qsizetype(perAncestor.size()));
                for (const CommonAncestor& c : a.commonAncestors) {
                    const auto it = perAncestor.find(c.name.mid(1).toInt());
                    QVERIFY2(it != perAncestor.end(), qPrintable(where + " " + c.name));
                    QCOMPARE(c.pathPairs, it->second.pathPairs);
                    // Comparing each ancestor also catches errors that cancel out in the total.
                    QVERIFY2(near(c.contribution, it->second.contribution), qPrintable(where + " " + c.name));
                }
                checkConsistent(a);
            }
            // A dog's own inbreeding is its parents' litter's.
            const MatingAnalysis own = analyseDog(pedigree, randomName(0), generations);
            // Analysing P00 by name must give what mating its two parents gives. The counter is
            // used again, its stored values being valid for this limit.
            QVERIFY(near(own.coi, brute.coi(parents[0].first, parents[0].second, 1)));
        }
    }

    // ----- ancestor loss and completeness -----

    void generationsAndCompleteness_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("dam");
        QTest::addColumn<QList<qint64>>("known");  // per generation 1..4
        QTest::addColumn<QList<int>>("distinct");
        QTest::addColumn<QList<int>>("distinctSoFar");  // different dogs of generations 1..n
        QTest::addColumn<int>("complete");

        // Generation 2 has all four places filled by two dogs, A and B. Generations 3 and 4 are
        // empty, so the count so far stays at 4.
        QTest::newRow("full siblings") << "S:A/B, D:A/B"
                                       << "D" << QList<qint64>{2, 4, 0, 0} << QList<int>{2, 2, 0, 0}
                                       << QList<int>{2, 4, 4, 4} << 2;
        // A missing dam leaves a hole in generation 1, so no generation counts as complete
        // although both of the sire's parents are known.
        QTest::newRow("no dam") << "S:A/B, D:A/B"
                                << "" << QList<qint64>{1, 2, 0, 0} << QList<int>{1, 2, 0, 0}
                                << QList<int>{1, 3, 3, 3} << 0;
        // A fills four of the eight places in generation 3 and counts once beside B, C, E and F:
        // five dogs, and 2 + 4 + 5 = 11 so far.
        QTest::newRow("one grandsire of all four parents")
            << "S:P/Q, D:R/T, P:A/B, Q:A/C, R:A/E, T:A/F"
            << "D" << QList<qint64>{2, 4, 8, 0} << QList<int>{2, 4, 5, 0} << QList<int>{2, 6, 11, 11} << 3;
        // Complete generations are counted from the first up to the first hole, here one. The
        // missing dam also leaves her two places in generation 3 unknown, six of eight.
        QTest::newRow("a hole in generation 2")
            << "S:P/-, D:R/T, P:A/B, R:A/E, T:A/F"
            << "D" << QList<qint64>{2, 3, 6, 0} << QList<int>{2, 3, 4, 0} << QList<int>{2, 5, 9, 9} << 1;
        // Full siblings mated in each generation: the places double up to 16 while two different
        // dogs fill each generation.
        QTest::newRow("all four generations")
            << "S:A/B, D:A/B, A:C/E, B:C/E, C:F/G, E:F/G"
            << "D" << QList<qint64>{2, 4, 8, 16} << QList<int>{2, 2, 2, 2} << QList<int>{2, 4, 6, 8} << 4;
        // A dog in two generations counts once: the sire's sire is also the dam's grandsire.
        QTest::newRow("one dog in two generations")
            << "S:A/B, D:C/E, C:A/F"
            << "D" << QList<qint64>{2, 4, 2, 0} << QList<int>{2, 4, 2, 0} << QList<int>{2, 6, 7, 7} << 2;
    }
    void generationsAndCompleteness() {
        QFETCH(QString, family);
        QFETCH(QString, dam);
        QFETCH(QList<qint64>, known);
        QFETCH(QList<int>, distinct);
        QFETCH(QList<int>, distinctSoFar);
        QFETCH(int, complete);
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(familyFrom(family)));
        const MatingAnalysis a = analyseMating(pedigree, "S", dam, 4);
        QCOMPARE(a.perGeneration.size(), 4);
        qint64 allKnown = 0;
        for (int g = 1; g <= 4; ++g) {
            const GenerationStats& s = a.perGeneration[g - 1];
            QCOMPARE(s.generation, g);
            QCOMPARE(s.positions, qint64(1) << g);
            QCOMPARE(s.known, known[g - 1]);
            QCOMPARE(s.distinct, distinct[g - 1]);
            QCOMPARE(s.distinctSoFar, distinctSoFar[g - 1]);
            // The places of generations 1 to g together, 2 + 4 + ... + 2^g = 2^(g+1) - 2, so 6 for
            // two generations.
            QCOMPARE(s.positionsSoFar, (qint64(1) << (g + 1)) - 2);
            // Divided by all the places, not by the known ones, so an unknown ancestor lowers this
            // value just as a repeated one does.
            QCOMPARE(s.avk, double(distinctSoFar[g - 1]) / double((1 << (g + 1)) - 2));
            QCOMPARE(s.completeness, double(known[g - 1]) / double(1 << g));
            allKnown += known[g - 1];
        }
        QCOMPARE(a.completeGenerations, complete);
        // All places of four generations, 2 + 4 + 8 + 16 = 30.
        QCOMPARE(a.completeness, double(allKnown) / 30.0);
    }

    // The ancestor loss is cumulative: full siblings, generations 1 and 2,
    // are 4 different dogs on 6 places.
    void ancestorLossIsCumulative() {
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(familyFrom("S:A/B, D:A/B")));
        const MatingAnalysis a = analyseMating(pedigree, "S", "D", 4);
        QCOMPARE(percentText(a.perGeneration[0].avk), "100,00 %");
        // Four different dogs, S, D, A and B, on 2 + 4 places: 4/6. In the next generation nobody
        // new is known and the places grow to 14: 4/14 = 28.57 %.
        QCOMPARE(percentText(a.perGeneration[1].avk), "66,67 %");
        QCOMPARE(percentText(a.perGeneration[2].avk), "28,57 %");
        QCOMPARE(a.perGeneration[1].distinct, 2);
        const QStringList report = kinshipReport(a).split(u'\n');
        // Finds the table's line by its generation number at the start and reduces the padding
        // between columns to single blanks, so the comparison does not depend on their width.
        const auto row = [&](int g) {
            for (const QString& line : report)
                if (line.startsWith(QStringLiteral("  %1 ").arg(g))) return line.simplified();
            return QString();
        };
        // The columns are the generation, its places, the known ones, their percentage, the
        // different dogs, and the cumulative ancestor loss.
        QCOMPARE(row(1), "1 2 2 100,00 % 2 100,00 %");
        QCOMPARE(row(2), "2 4 4 100,00 % 2 66,67 %");
    }

    // A disagreement said in a sentence; a long list of pedigrees is cut short.
    void contradictionSentences() {
        // The parent is not set at first, and the sentence says "el padre": a new disagreement is
        // about the sire by default.
        ParentContradiction c;
        c.individual = QStringLiteral("PADRE");
        c.kept = QStringLiteral("B");
        c.keptBy = {QStringLiteral("PADRE")};
        c.rejected = QStringLiteral("A");
        // Eight names are more than the sentence lists: five are written out and the other three
        // are counted.
        for (int i = 1; i <= 8; ++i) c.rejectedBy << QStringLiteral("H%1").arg(i);
        c.keptByOwnEntry = true;
        QCOMPARE(contradictionText(c), QStringLiteral("PADRE: el padre es B según PADRE, pero A según H1, H2, H3, H4, H5 y 3 "
                                                      "más. Se usó B, que dice su propio pedigrí."));
        // Six names still fit in full, so the shortened form starts above six. The dam changes the
        // article and the noun, and without an own entry the reason at the end is dropped.
        c.rejectedBy = c.rejectedBy.first(6);
        c.parent = ParentSide::Dam;
        c.keptByOwnEntry = false;
        QCOMPARE(contradictionText(c), QStringLiteral("PADRE: la madre es B según PADRE, pero A según H1, H2, H3, H4, H5, H6. "
                                                      "Se usó B."));
    }

    // ----- trial matings and planned litters -----

    // Males with a known ancestor first, by COI; then those without, by name
    // (a male of whom nothing is known is never the best mating). The dam's
    // sire, sons and brothers are marked.
    void trialMatingsRankEveryMaleByCoi() {
        const KinshipPedigree pedigree = KinshipPedigree::fromText(
            pedigreeText(familyFrom("D:A/B, M1:A/B, M2:A/C, M3:X/Y, M5:D/Z, M6:Q/B, F2:A/B")));
        // The dogs come from the register and their ancestry from the pedigrees. M4 is in the
        // register alone, and F2 and D are females, who must not be ranked. "m2" is written in
        // lower case to show that both sources are matched by name form.
        RecordWriter writer;
        for (const DogRecord& d : {dog("M1", true), dog("F2", false), dog("M4", true), dog("D", false),
                                   dog("M3", true), dog("m2", true), dog("M5", true), dog("A", true),
                                   dog("M6", true)})
            DogTable::writeRecord(writer, d);
        DogTable dogs{DataFolder()};
        QVERIFY(dogs.loadDogsFromText(writer.text()).ok());

        const QList<TrialMating> ranking = rankTrialMatings(pedigree, dogs, " d", 4);
        QStringList order;
        for (const TrialMating& t : ranking) order << t.sire;
        // Ties go by name. A (the dam's sire) and M4 have no known ancestor.
        QCOMPARE(order, (QStringList{"M3", "M2", "M6", "M1", "M5", "A", "M4"}));
        // In the order of the ranking. A has 0.25 because he is D's sire, yet he and M4 come last,
        // having no known ancestor of their own.
        const QList<double> coi{0.0, 0.125, 0.125, 0.25, 0.25, 0.25, 0.0};
        // D and her two parents fill three of the 30 places, and a male with both parents known
        // another three. M5 is D's son, so her parents appear again behind him, 8 in all; A and M4
        // add only themselves, 4.
        const QList<double> completeness{6 / 30.0, 6 / 30.0, 6 / 30.0, 6 / 30.0, 8 / 30.0, 4 / 30.0, 4 / 30.0};
        const QList<int> complete{2, 2, 2, 2, 2, 1, 1};
        const QList<bool> hasData{true, true, true, true, true, false, false};
        const QList<DamRelative> relative{DamRelative::None,        DamRelative::HalfBrother, DamRelative::HalfBrother,
                                          DamRelative::FullBrother, DamRelative::Son,         DamRelative::DamsSire,
                                          DamRelative::None};
        for (int i = 0; i < ranking.size(); ++i) {
            QCOMPARE(ranking[i].coi, coi[i]);
            QCOMPARE(ranking[i].completeness, completeness[i]);
            QCOMPARE(ranking[i].completeGenerations, complete[i]);
            QCOMPARE(ranking[i].hasData, hasData[i]);
            QCOMPARE(ranking[i].relative, relative[i]);
            // The table must agree with the analysis of the same pair on its own.
            QCOMPARE(ranking[i].coi, analyseMating(pedigree, ranking[i].sire, "D", 4).coi);
        }
    }

    // What cannot be told for lack of data is said, never a bare 0 %.
    void missingData_data() {
        QTest::addColumn<QString>("sire");
        QTest::addColumn<QString>("dam");
        QTest::addColumn<QString>("dog");  // a dog's own inbreeding when not empty
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("coi");
        QTest::newRow("both with data") << "S" << "D" << "" << "" << "25,00 %";
        QTest::newRow("unrelated, with data") << "S" << "U" << "" << "" << "0,00 %";
        QTest::newRow("no names") << "" << "" << "" << "Elija o escriba el padre y la madre." << "sin datos";
        QTest::newRow("no dam") << "S" << "" << "" << "Falta la madre." << "sin datos";
        QTest::newRow("a name nobody knows") << "S" << "NUEVA" << "" << "No hay datos de NUEVA en los pedigríes."
                                            << "sin datos";
        // A relation that is found is shown even when one parent has no known ancestor: A is D's
        // sire, 25 %. The gap in the data is still mentioned.
        QTest::newRow("a name without ancestors") << "A" << "D" << ""
                                                  << "No hay datos de A en los pedigríes." << "25,00 %";
        QTest::newRow("neither known") << "NADIE" << "OTRA" << ""
                                       << "No hay datos de NADIE ni de OTRA en los pedigríes." << "sin datos";
        QTest::newRow("a dog with data") << "" << "" << "X" << "" << "25,00 %";
        // For a dog, its parents are what needs data. A and B are known by name but have no
        // ancestors, so their being unrelated cannot be told.
        QTest::newRow("a dog whose parents have no known ancestor")
            << "" << "" << "S" << "No hay datos de A ni de B en los pedigríes." << "sin datos";
        QTest::newRow("a dog nobody knows") << "" << "" << "NADIE" << "No hay datos de NADIE en los pedigríes."
                                            << "sin datos";
        // A is known as a parent of others, which is a different case from NADIE, whom no pedigree
        // mentions, and has a different sentence.
        QTest::newRow("a dog without parents") << "" << "" << "A" << "No hay datos de los padres de A en los pedigríes."
                                               << "sin datos";
        QTest::newRow("a dog without its dam") << "" << "" << "H" << "No se conoce la madre de H." << "sin datos";
    }
    void missingData() {
        QFETCH(QString, sire);
        QFETCH(QString, dam);
        QFETCH(QString, dog);
        QFETCH(QString, missing);
        QFETCH(QString, coi);
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(familyFrom("S:A/B, D:A/B, H:S/-, X:S/D, U:E/F")));
        // A dog's name, when given, takes the place of the mating; the rows leave the sire and dam
        // empty then.
        const MatingAnalysis a = dog.isEmpty() ? analyseMating(pedigree, sire, dam, 4) : analyseDog(pedigree, dog, 4);
        QCOMPARE(missingDataText(a), missing);
        QCOMPARE(coiText(a), coi);
        const QString report = kinshipReport(a);
        if (!missing.isEmpty()) QVERIFY2(report.contains(missing), qPrintable(report));
        // The report may state 0 % in the one row where both sides have data and no common
        // ancestor is found. In all the others the bare zero must be absent.
        QCOMPARE(report.contains(QStringLiteral("COI: 0,00 %")), coi == "0,00 %");
    }

    void plannedLittersEachWithItsCoi() {
        const KinshipPedigree pedigree =
            KinshipPedigree::fromText(pedigreeText(familyFrom("D:A/B, M1:A/B, M2:A/C, M3:X/Y")));
        // A record of planned litters is its marker and three lines: sire, dam and description.
        auto plan = [](const QString& sire, const QString& dam, const QString& description) {
            return QStringLiteral("~~\r\n%1\r\n%2\r\n%3\r\n").arg(sire, dam, description);
        };
        const QString text =
            plan("M1", "D", "HERMANOS") + plan("M3", "D", "FUERA") + plan("m2", " d ", "MEDIOS");
        // The second round adds a fourth record that ends after its first line. The three whole
        // ones before it must give the same results in both rounds.
        for (const bool damaged : {false, true}) {
            LitterFile planned(plannedLitterLayout(), DataFolder());
            // Loading fails on purpose in the second round, so its result is dropped here; the
            // analysis reports the problem itself.
            static_cast<void>(planned.loadFromText(damaged ? text + QStringLiteral("~~\r\nM1\r\n") : text));
            const PlannedLittersKinship result = analysePlannedLitters(pedigree, planned, 4);
            QCOMPARE(result.problem.code, damaged ? IoResult::Damaged : IoResult::Ok);
            QCOMPARE(result.litters.size(), 3);
            const QList<double> coi{0.25, 0.0, 0.125};
            // The names come back in their stored form, "M2" for "m2", while the text for the list
            // is the one that the litter file gives.
            const QStringList sires{"M1", "M3", "M2"};
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(result.litters[i].record, i);
                QCOMPARE(result.litters[i].listText, planned.listText(i));
                QCOMPARE(result.litters[i].sire, sires[i]);
                QCOMPARE(result.litters[i].dam, "D");
                QCOMPARE(result.litters[i].coi, coi[i]);
                // In each of the three matings both parents and all four grandparents are known, 2
                // + 4 of the 30 places.
                QCOMPARE(result.litters[i].completeness, 6 / 30.0);
            }
        }
    }
};

// Runs with a QCoreApplication and no windows, so these tests need no display.
QTEST_GUILESS_MAIN(TestKinship)
#include "test_kinship.moc"
