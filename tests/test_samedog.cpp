// Names that are probably one dog: which spellings look alike and which a
// breeder would find a silly alarm, which dogs of the merged tree are taken
// for one (parents, sexes, ancestry, own pedigrees, litters), and what the
// analysis says of them: the COI counted with two dogs until the file is
// mended, then with one.
#include <QTest>

#include "kinship/chartlayout.h"
#include "kinship/kinship.h"
#include "kinship/kinshipreport.h"
#include "store/pedigreerename.h"
#include "tests/support/family.h"
#include "tests/support/lookalikes.h"
#include "tests/support/tempfolder.h"

using namespace velmora;
using namespace velmora::testing;

// The data table keeps its cells by meta type, so the enum is declared to it before addColumn and
// QFETCH use it. The macro specialises a global Qt template and has to stand outside the
// namespace.
Q_DECLARE_METATYPE(velmora::NameLikeness)

namespace {

// Flattens the pairs into one string, so a single comparison checks their number, their order and
// which name comes first. Two pairs read "A=B; C=D", and no pair gives the empty string, which is
// what the rows expecting "" rely on.
QString pairsText(const QList<LikelySameDog>& pairs) {
    QStringList parts;
    for (const LikelySameDog& p : pairs)
        parts << QStringLiteral("%1=%2%3").arg(p.firstName, p.secondName, p.sameParents ? "" : " (parents unknown)");
    return parts.join(QStringLiteral("; "));
}

}  // namespace

// QTest runs each private slot as a test and feeds it the rows of the slot with the same name plus
// "_data", so the two names must be changed together. The class has Q_OBJECT in a .cpp file, hence
// the moc include after main.
class SameDogTest : public QObject {
    Q_OBJECT
private slots:
    void namesThatLookAlike_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<NameLikeness>("expected");
        const auto same = NameLikeness::SameLetters, one = NameLikeness::OneLetter, no = NameLikeness::Different;
        // The rows down to the short name with an accent differ in accents, case, blanks or signs
        // alone. Once those are folded away the letters are equal, whatever the length of the
        // name.
        QTest::newRow("an accent") << "CAPITAN DEL VALLE DORADO" << "CAPITÁN DEL VALLE DORADO" << same;
        QTest::newRow("letter case and an accent") << "Capitán del valle dorado" << "CAPITAN DEL VALLE DORADO" << same;
        QTest::newRow("a blank") << "CAPITAN DELVALLE DORADO" << "CAPITAN DEL VALLE DORADO" << same;
        QTest::newRow("signs") << "CAPITAN DEL VALLE-DORADO." << "CAPITAN DEL VALLE DORADO" << same;
        QTest::newRow("an apostrophe") << "D'ARTAGNAN DE LA VEGA" << "DARTAGNAN DE LA VEGA" << same;
        QTest::newRow("Ñ typed as N") << "PEÑA NEGRA DEL SUR" << "PENA NEGRA DEL SUR" << same;
        // Folding is not one character for one: Æ becomes two letters, and so does ß in the next
        // row. Comparing position by position before folding would see a different length here.
        QTest::newRow("Æ written as AE") << "ÆGIR VOM HOF" << "AEGIR VOM HOF" << same;
        QTest::newRow("ß written as SS") << "GROßE LIEBE" << "GROSSE LIEBE" << same;
        // Three letters are enough for SameLetters, though "REX" and "REY" below are too short for
        // OneLetter. The two results have separate minimum lengths.
        QTest::newRow("a short name with an accent") << "RÉX" << "REX" << same;
        // One slip is one letter dropped, added or changed: VALLE to VALE, DORADO to DORRADO,
        // DORADO to DOREDO.
        QTest::newRow("a letter dropped") << "CAPITAN DEL VALLE DORADO" << "CAPITAN DEL VALE DORADO" << one;
        QTest::newRow("a letter added") << "CAPITAN DEL VALLE DORADO" << "CAPITAN DEL VALLE DORRADO" << one;
        QTest::newRow("a letter changed") << "CAPITAN DEL VALLE DORADO" << "CAPITAN DEL VALLE DOREDO" << one;
        // The accent costs nothing: Á is folded first, and then the missing L is the single
        // difference.
        QTest::newRow("an accent and a letter") << "CAPITÁN DEL VALLE DORADO" << "CAPITAN DEL VALE DORADO" << one;
        QTest::newRow("two letters apart") << "CAPITAN DEL VALLE DORADO" << "CAPITAN DEL VALE DORADA" << no;
        // A swap is not counted as one slip. DORADO and DORDAO differ in two places, so they fall
        // under the same rule as two changed letters.
        QTest::newRow("two letters swapped") << "CAPITAN DEL VALLE DORADO" << "CAPITAN DEL VALLE DORDAO" << no;
        // An A added at the end of a word makes the feminine form, which is another dog, although
        // it is a single added letter in a long name.
        QTest::newRow("a feminine word") << "CAPITÁN DEL VALLE DORADO" << "CAPITANA DEL VALLE DORADO" << no;
        // Without blanks these read LEONAZUL and LEONAAZUL, and the added A could be either of the
        // two that stand together. The rule has to consider the one that ends a word, not just the
        // first place where the letters part.
        QTest::newRow("a feminine word before an A") << "LEON AZUL DEL SUR" << "LEONA AZUL DEL SUR" << no;
        // The counterpart of the two rows above: the extra A stands inside DORADO, ends no word
        // and is an ordinary slip.
        QTest::newRow("an A added inside a word") << "CAPITAN DEL VALLE DORADO" << "CAPITAN DEL VALLE DORAADO"
                                                  << one;
        QTest::newRow("a short name, one letter") << "REX" << "REY" << no;
        // The limit for one letter lies between these two rows. LUNARES has seven letters and is
        // refused; LUNA REAL has eight without its blank and is accepted.
        QTest::newRow("seven letters, one letter") << "LUNARES" << "LUNARIS" << no;
        QTest::newRow("eight letters, one letter") << "LUNA REAL" << "LUNA RIAL" << one;
        QTest::newRow("a short name, a letter doubled") << "TOBY" << "TOBBY" << no;
        // Two letters are too few even when just an accent differs.
        QTest::newRow("two letters, an accent") << "OÍ" << "OI" << no;
        // A number tells dogs of one kennel apart, so it is compared as a number and not as
        // letters. II and III are one letter apart in a long name and would otherwise pass for a
        // slip; so would 2 and 12 below.
        QTest::newRow("II and III") << "REX DEL VALLE DORADO II" << "REX DEL VALLE DORADO III" << no;
        QTest::newRow("without and with II") << "REX DEL VALLE DORADO" << "REX DEL VALLE DORADO II" << no;
        QTest::newRow("IV and VI") << "REX DEL VALLE DORADO IV" << "REX DEL VALLE DORADO VI" << no;
        QTest::newRow("2 and 12") << "LUNA DEL VALLE DORADO 2" << "LUNA DEL VALLE DORADO 12" << no;
        // Equal numbers count as the same however they are written, Roman or Arabic, or with a
        // leading zero as in the next row. The result is SameLetters although the characters
        // differ.
        QTest::newRow("II and 2") << "REX DEL VALLE DORADO II" << "REX DEL VALLE DORADO 2" << same;
        QTest::newRow("02 and 2") << "LUNA DEL VALLE 02" << "LUNA DEL VALLE 2" << same;
        QTest::newRow("the same number, an accent") << "CAPITÁN II DEL VALLE" << "CAPITAN II DEL VALLE" << same;
        // With the numbers equal, the rest of the name is judged as usual: VALLE against VALE is
        // one letter.
        QTest::newRow("the same number, a letter") << "CAPITAN DEL VALLE DORADO II" << "CAPITAN DEL VALE DORADO II"
                                                   << one;
        // O against A at the end of a word marks the sex, so a brother and a sister are not a
        // slip. It holds in both directions, as the next row shows, and not inside a word: DORADO
        // and DORODO are still one letter apart.
        QTest::newRow("a brother and a sister") << "BRUNO DEL VALLE DORADO" << "BRUNA DEL VALLE DORADO" << no;
        QTest::newRow("a sister and a brother") << "LINDA DEL SUR" << "LINDO DEL SUR" << no;
        QTest::newRow("O for A inside a word") << "CAPITAN DEL VALLE DORADO" << "CAPITAN DEL VALLE DORODO" << one;
        // Equal names are not two spellings of one dog but one name already, so there is nothing
        // to report. The next row says the same of letter case and surplus blanks, as long as no
        // accent or word break differs.
        QTest::newRow("one name") << "CAPITAN DEL VALLE DORADO" << "CAPITAN DEL VALLE DORADO" << no;
        QTest::newRow("the same name typed again") << "capitan  del valle dorado " << "CAPITAN DEL VALLE DORADO"
                                                   << no;
        QTest::newRow("nobody") << "-" << "-" << no;
    }
    // Asked both ways round, because a letter dropped in one direction is a letter added in the
    // other and the answer must not depend on the order.
    void namesThatLookAlike() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(NameLikeness, expected);
        QCOMPARE(nameLikeness(a, b), expected);
        QCOMPARE(nameLikeness(b, a), expected);
    }

    // Which individuals of the merged tree are taken for one dog.
    void dogsThatAreProbablyOne_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("entries");  // every one with a known parent when empty
        QTest::addColumn<QString>("expected");
        // A family reads DOG:SIRE/DAM. Both spellings have the same known parents here, so the
        // pair is expected without the "(parents unknown)" mark.
        QTest::newRow("an accent, the same parents")
            << "RAYO:CAPITAN DEL VALLE/LUNA, ALBA:CAPITÁN DEL VALLE/LUNA, "
               "CAPITAN DEL VALLE:TRUENO/BRISA, CAPITÁN DEL VALLE:TRUENO/BRISA"
            << QStringList{"RAYO", "ALBA"} << "CAPITAN DEL VALLE=CAPITÁN DEL VALLE";
        // The dams agree but the sires are TRUENO and RELAMPAGO. One known parent that contradicts
        // is enough to drop the pair.
        QTest::newRow("parents that disagree")
            << "RAYO:CAPITAN DEL VALLE/LUNA, ALBA:CAPITÁN DEL VALLE/LUNA, "
               "CAPITAN DEL VALLE:TRUENO/BRISA, CAPITÁN DEL VALLE:RELAMPAGO/BRISA"
            << QStringList{"RAYO", "ALBA"} << "";
        // Parents that are not known contradict nothing, so the pair stays, but with sameParents
        // false.
        QTest::newRow("the parents of one unknown")
            << "RAYO:CAPITAN DEL VALLE/LUNA, ALBA:CAPITÁN DEL VALLE/LUNA, CAPITAN DEL VALLE:TRUENO/BRISA"
            << QStringList{"RAYO", "ALBA"} << "CAPITAN DEL VALLE=CAPITÁN DEL VALLE (parents unknown)";
        // The sires are spelled differently too, yet are one dog by their own parents ROBLE and
        // NIEBLA. They therefore count as agreeing, and both pairs come out with sameParents true.
        QTest::newRow("parents that are one dog themselves")
            << "RAYO:CAPITAN DEL VALLE/LUNA, ALBA:CAPITÁN DEL VALLE/LUNA, "
               "CAPITAN DEL VALLE:TRUENO DEL VALLE/BRISA, CAPITÁN DEL VALLE:TRUENÓ DEL VALLE/BRISA, "
               "TRUENO DEL VALLE:ROBLE/NIEBLA, TRUENÓ DEL VALLE:ROBLE/NIEBLA"
            << QStringList{"RAYO", "ALBA"}
            << "CAPITAN DEL VALLE=CAPITÁN DEL VALLE; TRUENO DEL VALLE=TRUENÓ DEL VALLE";
        // One spelling is a sire and the other a dam, and one dog cannot be both.
        QTest::newRow("a sire and a dam")
            << "RAYO:CAPITAN DEL VALLE/LUNA, ALBA:TRUENO/CAPITÁN DEL VALLE" << QStringList{"RAYO", "ALBA"} << "";
        // ALMA occurs just as a dam in the pedigree of RAYO, while ALBA has a pedigree of her own.
        // With one letter of difference that still looks like a slip.
        QTest::newRow("one letter, one pedigree of its own")
            << "ALBA DEL VALLE DORADO:TRUENO/BRISA, RAYO:ALMA DEL VALLE DORADO/LUNA, ALMA DEL VALLE DORADO:TRUENO/BRISA"
            << QStringList{"ALBA DEL VALLE DORADO", "RAYO"} << "ALBA DEL VALLE DORADO=ALMA DEL VALLE DORADO";
        // The same two names, each now with its own pedigree: somebody entered two dogs, who may
        // well be littermates. One letter is no longer enough.
        QTest::newRow("one letter, two pedigrees of their own")
            << "ALBA DEL VALLE DORADO:TRUENO/BRISA, ALMA DEL VALLE DORADO:TRUENO/BRISA" << QStringList{} << "";
        // Two own pedigrees do not part names that differ by an accent alone; that rule is for
        // OneLetter.
        QTest::newRow("an accent, two pedigrees of their own")
            << "CAPITAN DEL VALLE:TRUENO/BRISA, CAPITÁN DEL VALLE:TRUENO/BRISA" << QStringList{}
            << "CAPITAN DEL VALLE=CAPITÁN DEL VALLE";
        // A dog cannot be his own ancestor, so alike names on one line of descent are two dogs.
        // The next row has the same case with a generation between them.
        QTest::newRow("a sire named like his son")
            << "CAPITAN DEL VALLE DORADO:CAPITAN DEL VALE DORADO/LUNA" << QStringList{} << "";
        QTest::newRow("a grandsire named like his grandson")
            << "CAPITAN DEL VALLE DORADO:TRUENO/LUNA, TRUENO:CAPITAN DEL VALE DORADO/BRISA" << QStringList{} << "";
        // Set up like the ALBA and ALMA row, with one own pedigree, so that the numbers are what
        // keeps the two apart.
        QTest::newRow("littermates II and III")
            << "REX DEL VALLE II:TRUENO/BRISA, RAYO:REX DEL VALLE III/LUNA" << QStringList{} << "";
        // These entries are litters, not dogs. Their names differ by a full stop and their parents
        // agree, which would make a pair if they were compared as dogs.
        QTest::newRow("two litters") << "A     [CAMADA DE PRIMAVERA]:TRUENO/BRISA, A     [CAMADA DE PRIMAVERA.]:TRUENO/BRISA"
                                     << QStringList{} << "";
    }
    void dogsThatAreProbablyOne() {
        QFETCH(QString, family);
        QFETCH(QStringList, entries);
        QFETCH(QString, expected);
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(familyFrom(family), entries));
        QCOMPARE(pairsText(pedigree.likelySameDogs()), expected);
        // Both calls have to give the same pairs in the same order.
        QCOMPARE(pairsText(pedigree.findLikelySameDogs()), expected);
        // The tree itself is not changed: each spelling stays an individual of its own.
        for (const LikelySameDog& same : pedigree.likelySameDogs()) {
            QCOMPARE(pedigree.find(same.firstName), same.first);
            QCOMPARE(pedigree.find(same.secondName), same.second);
            // Strictly smaller: no dog is paired with itself, and no pair can also appear turned
            // round.
            QVERIFY(same.first < same.second);
        }
    }

    // Three spellings of one dog: every pair of them.
    void threeSpellingsMakeThreePairs() {
        // The third spelling adds a full stop to the accent. Three names give 3 x 2 / 2 = 3 pairs,
        // and each name stands in two of them.
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(
            familyFrom("A:CAPITAN DEL VALLE/LUNA, B:CAPITÁN DEL VALLE/LUNA, C:CAPITÁN DEL VALLE./LUNA"), {"A", "B", "C"}));
        QCOMPARE(pedigree.likelySameDogs().size(), 3);
        for (const QString& name : {"CAPITAN DEL VALLE", "CAPITÁN DEL VALLE", "CAPITÁN DEL VALLE."})
            QCOMPARE(pedigree.likelySameAbout(pedigree.find(name)).size(), 2);
    }

    // The mating of the kennel: full siblings taken for half siblings. The
    // COI is counted with two sires, and said to be; the chart marks both.
    // Mended in the file, it is counted with one.
    void theAnalysisSaysSoUntilTheFileIsMended() {
        TempAppFolder app;
        app.writeFile("Pedigree.dat", cp1252(lookAlikePedigrees()));
        const KinshipPedigree before = KinshipPedigree::fromFile(app.folder());
        const MatingAnalysis split = analyseMating(before, kLookAlikeSire, kLookAlikeDam);
        // Full siblings give 25 %. With the sire split in two, the shared dam gives 12,5 % and the
        // two sires, counted as full brothers, 6,25 %, together 18,75 %. The expected 26,17 % and
        // 19,92 % both lie 1,17 above these figures, so the difference comes from the split alone.
        QCOMPARE(split.coi, kCoiAsTwoDogs);
        QCOMPARE(split.likelySame.size(), 1);
        QCOMPARE(split.likelySame[0].firstName, kWithoutAccent);
        QCOMPARE(split.likelySame[0].secondName, kWithAccent);
        QVERIFY(split.likelySame[0].sameParents);

        const QString report = kinshipReport(split);
        // One string across the line break, so the question has to follow the COI directly and not
        // stand somewhere further down.
        QVERIFY2(report.contains(QStringLiteral("COI: 19,92 %\n¿El mismo perro? «CAPITAN DEL VALLE DORADO» y "
                                                "«CAPITÁN DEL VALLE DORADO» se escriben igual salvo acentos")),
                 qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("El COI mostrado, 19,92 %, los cuenta como dos perros distintos")));
        QVERIFY(report.contains(QStringLiteral("«Corregir un nombre en los pedigríes...»")));
        QCOMPARE(likelySameNote(split).isEmpty(), false);

        const ChartLayout chart = ChartLayout::build(before, split);
        QList<int> marked;
        // Collects the boxes in chart order by how their warning begins, so other warnings would
        // not be counted. One box for each spelling is expected.
        for (int b = 0; b < int(chart.boxes().size()); ++b)
            if (chart.box(b).warning.startsWith(QStringLiteral("¿El mismo perro?"))) marked << b;
        QCOMPARE(marked.size(), 2);
        QCOMPARE(chart.box(marked[0]).name, kWithoutAccent);
        QCOMPARE(chart.box(marked[1]).name, kWithAccent);
        QVERIFY(chart.description(marked[1]).contains(QStringLiteral("El COI los cuenta como dos perros.")));

        // The dog's own inbreeding says nothing of them: they do not both stand in its chart.
        QVERIFY(analyseDog(before, kLookAlikeSire).likelySame.isEmpty());

        // The plan is made from this copy and applied to the same copy. A single cell holds the
        // spelling without the accent, so one replacement is enough to join the two dogs.
        PedigreeRead copy = readPedigreeFile(app.folder(), QString(), true);
        const PedigreeRename plan = planPedigreeRename(copy, kWithoutAccent, kWithAccent);
        QCOMPARE(plan.cells.size(), 1);
        QVERIFY(applyPedigreeRename(copy, plan).ok());

        // Read from the folder again, which shows that the change reached the file. The tree built
        // before still holds two dogs.
        const KinshipPedigree after = KinshipPedigree::fromFile(app.folder());
        const MatingAnalysis one = analyseMating(after, kLookAlikeSire, kLookAlikeDam);
        QCOMPARE(one.coi, kCoiAsOneDog);
        QVERIFY(one.likelySame.isEmpty());
        QVERIFY(after.likelySameDogs().isEmpty());
        // The next heading follows the COI at once, so no question is left between them.
        QVERIFY(kinshipReport(one).contains(QStringLiteral("COI: 26,17 %\nGeneraciones completas")));
        QVERIFY(!kinshipReport(one).contains(QStringLiteral("¿El mismo perro?")));
        const ChartLayout mended = ChartLayout::build(after, one);
        for (const ChartBox& box : mended.boxes()) QVERIFY(box.warning.isEmpty());
    }

    // A look-alike of which only one name stands in the chart changes nothing there.
    void aPairOutsideTheChartIsNotSaid() {
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(
            familyFrom("RAYO:CAPITAN DEL VALLE/LUNA, ALBA:CAPITÁN DEL VALLE/LUNA, REX:TRUENO/BRISA"),
            {"RAYO", "ALBA", "REX"}));
        // The tree has its pair throughout, but a mating reports it when both names are among the
        // ancestors of that mating. RAYO brings one spelling and ALBA the other; with BRISA or REX
        // as the partner one of them is absent.
        QCOMPARE(pedigree.likelySameDogs().size(), 1);
        QCOMPARE(analyseMating(pedigree, "RAYO", "ALBA").likelySame.size(), 1);
        QVERIFY(analyseMating(pedigree, "RAYO", "BRISA").likelySame.isEmpty());
        QVERIFY(analyseMating(pedigree, "REX", "ALBA").likelySame.isEmpty());
    }
};

// Runs on a QCoreApplication without a window system, so the code tested here, chart layout
// included, has to do without widgets.
QTEST_GUILESS_MAIN(SameDogTest)
#include "test_samedog.moc"
