// The pedigree chart laid out for drawing, without widgets: which places are
// drawn (known dogs, gaps, unknown dogs with known ancestors), the colours and
// numbers of the common ancestors, the lines of descent against the pairs the
// COI counts, warning marks, the tree's and the fan's geometry, finding a box
// under a point and moving between boxes with the keyboard.
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <cmath>
#include <numbers>

#include "kinship/chartlayout.h"
#include "kinship/kinship.h"
#include "tests/support/family.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

ChartLayout layoutOf(const QString& file, const QString& sire, const QString& dam, int generations) {
    const KinshipPedigree pedigree = KinshipPedigree::fromText(file);
    return ChartLayout::build(pedigree, analyseMating(pedigree, sire, dam, generations));
}

ChartLayout layoutOfFamily(const QString& family, const QString& sire, const QString& dam, int generations) {
    return layoutOf(pedigreeText(familyFrom(family)), sire, dam, generations);
}

// "A@2.0" for a box: name (or "?" for a gap, "?*" for an unnamed one), generation, index.
QString boxText(const ChartLayout& layout, int b) {
    const ChartBox& box = layout.box(b);
    const QString name = box.known ? box.name : box.unnamed ? QStringLiteral("?*") : QStringLiteral("?");
    return QStringLiteral("%1@%2.%3").arg(name).arg(box.generation).arg(box.index);
}

QStringList generationText(const ChartLayout& layout, int g) {
    QStringList texts;
    for (int b = layout.levelBegin(g); b < layout.levelEnd(g); ++b) texts << boxText(layout, b);
    return texts;
}

QStringList pairsText(const ChartLayout& layout, const ChartTrace& trace) {
    QStringList texts;
    for (const auto& [sire, dam] : trace.pairs) texts << boxText(layout, sire) + "+" + boxText(layout, dam);
    return texts;
}

QStringList onLineText(const ChartLayout& layout, const ChartTrace& trace) {
    QStringList texts;
    for (int b = 1; b < int(layout.boxes().size()); ++b)
        if (trace.onLine[size_t(b)]) texts << boxText(layout, b);
    return texts;
}

// Every box reached from the litter by the keyboard's moves.
QSet<int> reachedByKeys(const ChartLayout& layout) {
    QSet<int> seen{0};
    QList<int> queue{0};
    while (!queue.isEmpty()) {
        const int b = queue.takeFirst();
        for (const int next : {layout.parentBox(b), layout.childBox(b), layout.neighbourBox(b, 1),
                               layout.neighbourBox(b, -1)})
            if (next >= 0 && !seen.contains(next)) {
                seen.insert(next);
                queue.append(next);
            }
    }
    return seen;
}

// The point in the middle of a box's wedge (y pointing up).
QPointF wedgeMiddle(const ChartBox& box) {
    const double r = (box.fanInner + box.fanOuter) / 2;
    const double a = (box.fanStart + box.fanSpan / 2) * std::numbers::pi / 180.0;
    return {r * std::cos(a), r * std::sin(a)};
}

// Eight common ancestors: each grandparent of S is a full sibling of one of D's.
const char* const kEightAncestors =
    "S:P1/M1, D:P2/M2, P1:G1/G2, M1:G3/G4, P2:H1/H2, M2:H3/H4, "
    "G1:A1/B1, H1:A1/B1, G2:A2/B2, H2:A2/B2, G3:A3/B3, H3:A3/B3, G4:A4/B4, H4:A4/B4";


// A measure for the layout without fonts: every letter 0.6 of the size
// wide (bold 0.66), so that tests can tell which names fit.
double letters(const QString& text, bool bold) { return text.size() * (bold ? 0.66 : 0.6); }

// The room of a chart window on a screen of 1366 x 768 or 1920 x 1080, maximized.
ChartRoom screenRoom(QSizeF size) {
    ChartRoom room;
    room.tree = size;
    room.fan = size;
    room.nameSize = 13;
    room.legible = 8;
    room.largest = 20;
    room.boxFill = 0.5;
    room.wholeSizes = true;
    room.width = letters;
    return room;
}
const QSizeF kSmallScreen(900, 420), kLargeScreen(1350, 760);

// Every dog of generation g named by its place, a name of `length` letters
// (the place's number first); S and D full siblings when `siblings`.
QString fullPedigree(int generations, int length, bool siblings = true) {
    QString text;
    const auto name = [&](int g, int i) {
        if (g == 0) return i == 0 ? QStringLiteral("S") : QStringLiteral("D");
        return QStringLiteral("G%1N%2 ").arg(g).arg(i).leftJustified(length, u'X');
    };
    for (int g = 0; g < generations; ++g)
        for (int i = 0; i < (1 << g); ++i) {
            const QString child = g == 0 ? QStringLiteral("S") : name(g, i);
            text += pedigreeEntryText(entryWith(child, {{"P0", name(g + 1, 2 * i)}, {"M0", name(g + 1, 2 * i + 1)}}));
        }
    if (siblings) text += pedigreeEntryText(entryWith("D", {{"P0", name(1, 0)}, {"M0", name(1, 1)}}));
    return text;
}

// The corners of a fan label's line, back in the fan's own frame (y up).
QList<QPointF> cornersInFan(const FanLabel& label, const QRectF& r) {
    const double a = label.angle * std::numbers::pi / 180.0;
    QList<QPointF> corners;
    for (const QPointF p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        // The frame's x runs at the angle, its y downwards (y up turned by -90°).
        const double x = p.x() * std::cos(a) + p.y() * std::sin(a);
        const double y = p.x() * std::sin(a) - p.y() * std::cos(a);
        corners << QPointF(x, y);
    }
    return corners;
}

bool insideWedge(const ChartBox& box, QPointF p, double zoom, double slack) {
    const double r = std::hypot(p.x(), p.y()) / zoom;
    double angle = std::atan2(p.y(), p.x()) * 180.0 / std::numbers::pi;
    const double s = slack / zoom;
    if (r < box.fanInner - s || r > box.fanOuter + s) return false;
    const double tolerance = s / std::max(r, 1.0) * 180.0 / std::numbers::pi;
    return angle >= box.fanStart - tolerance && angle <= box.fanStart + box.fanSpan + tolerance;
}
}  // namespace

class TestChartLayout : public QObject {
    Q_OBJECT
private slots:
    // Known dogs, and a gap right behind each; nothing behind a gap.
    void placesDrawn() {
        const ChartLayout layout = layoutOfFamily("S:A/B, D:A/B", "S", "D", 4);
        QCOMPARE(layout.generations(), 4);
        QCOMPARE(layout.boxes().size(), size_t(15));
        QCOMPARE(boxText(layout, 0), "@0.0");  // the litter is no dog and has no name
        QVERIFY(layout.box(0).known);
        QCOMPARE(layout.rootText(), "Cría");
        QCOMPARE(layout.title(), "S × D");
        QCOMPARE(generationText(layout, 1), (QStringList{"S@1.0", "D@1.1"}));
        QCOMPARE(generationText(layout, 2), (QStringList{"A@2.0", "B@2.1", "A@2.2", "B@2.3"}));
        QCOMPARE(generationText(layout, 3).size(), 8);
        for (int b = layout.levelBegin(3); b < layout.levelEnd(3); ++b) {
            QVERIFY(layout.box(b).isGap());
            QVERIFY(!layout.box(b).unnamed);
        }
        QCOMPARE(layout.levelBegin(4), layout.levelEnd(4));
        QCOMPARE(layout.boxAt(3, 5), layout.levelBegin(3) + 5);
        QCOMPARE(layout.boxAt(4, 0), -1);
        QCOMPARE(layout.box(layout.boxAt(2, 2)).sameDog, 2);
    }

    // The chart cut to its first generations (the printed tree): the
    // analysis and the legend stay those of all of them.
    void firstGenerationsOnly() {
        const ChartLayout whole = layoutOfFamily("S:A/B, D:A/B, A:C/E, S2:X/Y", "S", "D", 5);
        const ChartLayout cut = whole.firstGenerations(2);
        QCOMPARE(cut.generations(), 2);
        QCOMPARE(cut.analysis().generations, 5);
        QCOMPARE(generationText(cut, 2), (QStringList{"A@2.0", "B@2.1", "A@2.2", "B@2.3"}));
        QCOMPARE(cut.boxes().size(), size_t(7));
        for (const ChartBox& box : cut.boxes())
            if (box.generation == 2) QVERIFY(box.parents[0] < 0 && box.parents[1] < 0);
        QCOMPARE(cut.legend().size(), whole.legend().size());
        QCOMPARE(cut.legend()[0].boxes.size(), 2);  // A, twice
        QCOMPARE(cut.boxAt(3, 0), -1);
        QCOMPARE(cut.treeBounds().height(), 4 * kTreeSlot);
        QCOMPARE(cut.fanRadius(), cut.ringOuter(2));
        QCOMPARE(whole.firstGenerations(5).boxes().size(), whole.boxes().size());
    }

    // A named ancestor behind an unknown one: X's sire is unknown, his sire is
    // A, and D's sire is A. Generation 3 holds A, the common ancestor.
    void namedAncestorBehindAnUnknownOne() {
        const QString file = pedigreeEntryText(entryWith("X", {{"P0", "-"}, {"P1", "A"}})) +
                             pedigreeEntryText(entryWith("D", {{"P0", "A"}}));
        const ChartLayout layout = layoutOf(file, "X", "D", 4);
        QCOMPARE(layout.analysis().coi, 0.0625);
        QCOMPARE(generationText(layout, 2), (QStringList{"?*@2.0", "?@2.1", "A@2.2", "?@2.3"}));
        QCOMPARE(generationText(layout, 3), (QStringList{"A@3.0", "?@3.1", "?@3.4", "?@3.5"}));
        const ChartBox& a = layout.box(layout.boxAt(3, 0));
        QCOMPARE(a.number, 1);
        QCOMPARE(a.colour, 0);
        QCOMPARE(layout.box(layout.boxAt(2, 2)).colour, 0);
        QCOMPARE(layout.box(layout.boxAt(2, 0)).ancestor, -1);  // the unnamed sire is no common ancestor
        const ChartTrace trace = layout.trace(0);
        QCOMPARE(trace.pathPairs, 1);
        QCOMPARE(pairsText(layout, trace), QStringList{"A@3.0+A@2.2"});
        QCOMPARE(onLineText(layout, trace), (QStringList{"X@1.0", "D@1.1", "?*@2.0", "A@2.2", "A@3.0"}));
    }

    // Each common ancestor its own colour and number, the same in all its
    // boxes; past the palette the smaller contributors get the neutral pattern.
    void coloursAndNumbers_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("generations");
        QTest::addColumn<QStringList>("legend");  // name:number:colour
        QTest::newRow("full siblings") << "S:A/B, D:A/B" << 4 << QStringList{"A:1:0", "B:2:1"};
        QTest::newRow("double first cousins") << "S:P1/M1, D:P2/M2, P1:A/B, M2:A/B, M1:C/E, P2:C/E" << 4
                                              << QStringList{"A:1:0", "B:2:1", "C:3:2", "E:4:3"};
        QTest::newRow("a larger contributor first") << "S:A/B, D:A/B, A:X/-, B:X/-" << 4
                                                    << QStringList{"A:1:0", "B:2:1", "X:3:2"};
        QTest::newRow("past the palette") << kEightAncestors << 4
                                          << QStringList{"A1:1:0", "A2:2:1", "A3:3:2", "A4:4:3", "B1:5:4",
                                                         "B2:6:5", "B3:7:6", "B4:8:-1"};
    }
    void coloursAndNumbers() {
        QFETCH(QString, family);
        QFETCH(int, generations);
        QFETCH(QStringList, legend);
        const ChartLayout layout = layoutOfFamily(family, "S", "D", generations);
        QStringList found;
        for (const ChartLegendEntry& e : layout.legend())
            found << QStringLiteral("%1:%2:%3").arg(e.name).arg(e.number).arg(e.colour);
        QCOMPARE(found, legend);
        QSet<int> coloursUsed;
        for (int a = 0; a < layout.legend().size(); ++a) {
            const ChartLegendEntry& e = layout.legend()[a];
            QVERIFY(!e.boxes.isEmpty());
            QCOMPARE(e.boxes, layout.boxesOf(e.individual));
            for (const int b : e.boxes) {
                QCOMPARE(layout.box(b).name, e.name);
                QCOMPARE(layout.box(b).ancestor, a);
                QCOMPARE(layout.box(b).colour, e.colour);
                QCOMPARE(layout.box(b).number, e.number);
            }
            if (e.colour >= 0) {
                QVERIFY(!coloursUsed.contains(e.colour));
                coloursUsed.insert(e.colour);
            }
        }
        // No other box is coloured or numbered.
        int coloured = 0;
        for (const ChartBox& box : layout.boxes())
            if (box.ancestor >= 0) ++coloured;
            else QVERIFY(box.colour < 0 && box.number == 0);
        int listed = 0;
        for (const ChartLegendEntry& e : layout.legend()) listed += int(e.boxes.size());
        QCOMPARE(coloured, listed);
    }

    // The lines of descent are exactly the pairs of lines the COI counts.
    void linesOfDescent_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("ancestor");
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QStringList>("onLine");
        QTest::newRow("half siblings") << "S:A/B, D:A/C" << "A" << QStringList{"A@2.0+A@2.2"}
                                       << QStringList{"S@1.0", "D@1.1", "A@2.0", "A@2.2"};
        const QString cousins = "S:P1/M1, D:P2/M2, P1:A/B, M2:A/B, M1:C/E, P2:C/E";
        QTest::newRow("double first cousins, A") << cousins << "A" << QStringList{"A@3.0+A@3.6"}
                                                 << QStringList{"S@1.0", "D@1.1", "P1@2.0", "M2@2.3", "A@3.0", "A@3.6"};
        QTest::newRow("double first cousins, C") << cousins << "C" << QStringList{"C@3.2+C@3.4"}
                                                 << QStringList{"S@1.0", "D@1.1", "M1@2.1", "P2@2.2", "C@3.2", "C@3.4"};
        // X through A on one side and through B on the other; never through A twice.
        QTest::newRow("two ways to one great-grandsire")
            << "S:A/B, D:A/B, A:X/-, B:X/-" << "X" << QStringList{"X@3.0+X@3.6", "X@3.2+X@3.4"}
            << QStringList{"S@1.0", "D@1.1", "A@2.0", "B@2.1", "A@2.2", "B@2.3", "X@3.0", "X@3.2", "X@3.4", "X@3.6"};
        QTest::newRow("parent and offspring") << "D:S/B" << "S" << QStringList{"S@1.0+S@2.2"}
                                              << QStringList{"S@1.0", "D@1.1", "S@2.2"};
    }
    void linesOfDescent() {
        QFETCH(QString, family);
        QFETCH(QString, ancestor);
        QFETCH(QStringList, pairs);
        QFETCH(QStringList, onLine);
        const ChartLayout layout = layoutOfFamily(family, "S", "D", 4);
        int a = 0;
        while (a < layout.legend().size() && layout.legend()[a].name != ancestor) ++a;
        QVERIFY(a < layout.legend().size());
        const ChartTrace trace = layout.trace(a);
        QCOMPARE(trace.ancestor, a);
        QCOMPARE(pairsText(layout, trace), pairs);
        QCOMPARE(trace.pathPairs, layout.legend()[a].pathPairs);
        QCOMPARE(onLineText(layout, trace), onLine);
        QVERIFY(trace.onLine[0]);
        QCOMPARE(layout.trace(-1).pathPairs, 0);
    }

    // On random pedigrees the traced pairs are those the COI counts, for
    // every common ancestor and every generation limit.
    void tracedPairsMatchTheCoi_data() {
        QTest::addColumn<int>("seed");
        for (int seed = 1; seed <= 25; ++seed) QTest::addRow("seed %d", seed) << seed;
    }
    void tracedPairsMatchTheCoi() {
        QFETCH(int, seed);
        QRandomGenerator random{quint32(seed)};
        const int count = 30;
        Family family;
        for (int i = 0; i + 1 < count; ++i) {
            const int window = std::min(5, count - 1 - i);
            const int sire = i + 1 + int(random.bounded(window));
            const int dam = i + 1 + int(random.bounded(window));
            const auto name = [](int j) { return QStringLiteral("P%1").arg(j); };
            family.order.append(name(i));
            family.parents.insert(name(i), {random.bounded(10) < 9 ? name(sire) : QString(),
                                            dam != sire && random.bounded(10) < 8 ? name(dam) : QString()});
        }
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(family));
        for (const int generations : {4, 6, 9}) {
            for (int m = 0; m < 4; ++m) {
                const QString sire = QStringLiteral("P%1").arg(random.bounded(6));
                const QString dam = QStringLiteral("P%1").arg(random.bounded(6));
                const ChartLayout layout =
                    ChartLayout::build(pedigree, analyseMating(pedigree, sire, dam, generations));
                for (int a = 0; a < layout.legend().size(); ++a) {
                    const ChartTrace trace = layout.trace(a);
                    QCOMPARE(trace.pathPairs, layout.legend()[a].pathPairs);
                    for (const auto& [s, d] : trace.pairs) {
                        QCOMPARE(layout.box(s).individual, layout.legend()[a].individual);
                        QCOMPARE(layout.box(d).individual, layout.legend()[a].individual);
                        QVERIFY(trace.onLine[size_t(s)] && trace.onLine[size_t(d)]);
                    }
                }
                QCOMPARE(reachedByKeys(layout).size(), qsizetype(layout.boxes().size()));
            }
        }
    }

    // A dog whose parents differ between entries, and a cut loop, carry a
    // warning that says why.
    void warningMarks() {
        const QString file = pedigreeEntryText(entryWith("HIJO", {{"P0", "PADRE"}, {"P1", "ABUELO A"}})) +
                             pedigreeEntryText(entryWith("PADRE", {{"P0", "ABUELO B"}})) +
                             pedigreeEntryText(entryWith("HIJA", {{"P0", "ABUELO B"}, {"M0", "ZOE"}})) +
                             pedigreeEntryText(entryWith("ZOE", {{"P0", "ZOE"}}));
        const ChartLayout layout = layoutOf(file, "HIJO", "HIJA", 4);
        QStringList warned;
        for (int b = 0; b < int(layout.boxes().size()); ++b)
            if (!layout.box(b).warning.isEmpty()) warned << boxText(layout, b);
        QCOMPARE(warned, (QStringList{"PADRE@2.0", "ZOE@2.3"}));
        const ChartBox& padre = layout.box(layout.boxAt(2, 0));
        QVERIFY2(padre.warning.contains("ABUELO B") && padre.warning.contains("ABUELO A"), qPrintable(padre.warning));
        const ChartBox& zoe = layout.box(layout.boxAt(2, 3));
        QVERIFY2(zoe.warning.contains(QStringLiteral("antepasado de sí mismo")), qPrintable(zoe.warning));
        QVERIFY(zoe.warning.contains(QStringLiteral("Se dejó de lado que ZOE sea el padre de ZOE")));
        QVERIFY(layout.description(layout.boxAt(2, 3)).contains(zoe.warning));
        QVERIFY(layout.accessibleName(layout.boxAt(2, 3)).contains("aviso"));

        // A warning the pedigree does not hold (the litter's health) joins the
        // box's own, and the printed tree of fewer generations keeps it.
        ChartLayout marked = layout;
        marked.addWarning(marked.boxAt(2, 3), QStringLiteral("Salud: CEA portador × portador"));
        marked.addWarning(marked.boxAt(1, 0), QStringLiteral("Salud: CEA portador × portador"));
        marked.addWarning(marked.boxAt(1, 1), QString());
        QCOMPARE(marked.box(marked.boxAt(2, 3)).warning, zoe.warning + QStringLiteral("\nSalud: CEA portador × portador"));
        QCOMPARE(marked.box(marked.boxAt(1, 0)).warning, QStringLiteral("Salud: CEA portador × portador"));
        QVERIFY(marked.box(marked.boxAt(1, 1)).warning.isEmpty());
        QVERIFY(marked.description(marked.boxAt(1, 0)).contains(QStringLiteral("Salud: CEA")));
        const ChartLayout printed = marked.firstGenerations(2);
        QCOMPARE(printed.box(printed.boxAt(1, 0)).warning, QStringLiteral("Salud: CEA portador × portador"));
        // Fitted to a window, the sire's box bears the mark; the dam's, without a warning, none.
        marked.fitTo(screenRoom(QSizeF(900, 600)));
        QVERIFY(marked.treeLabel(marked.boxAt(1, 0), 1.0).warningSize > 0);
        QCOMPARE(marked.treeLabel(marked.boxAt(1, 1), 1.0).warningSize, 0.0);
    }

    // The tree: the sire's side above the dam's, each child between its
    // parents, no two boxes of a column on top of each other.
    void treeGeometry() {
        const ChartLayout layout = layoutOfFamily(kEightAncestors, "S", "D", 6);
        for (int g = 0; g <= layout.generations(); ++g)
            for (int b = layout.levelBegin(g); b < layout.levelEnd(g); ++b) {
                const ChartBox& box = layout.box(b);
                QCOMPARE(box.tree.left(), g * kTreeColumn);
                QCOMPARE(box.tree.size(), QSizeF(kTreeBoxWidth, box.isGap() && b > 0 ? kTreeGapHeight : kTreeBoxHeight));
                QVERIFY(layout.treeBounds().contains(box.tree));
                if (b + 1 < layout.levelEnd(g)) QVERIFY(box.tree.bottom() < layout.box(b + 1).tree.top());
                if (box.parents[0] >= 0 && box.parents[1] >= 0)
                    QCOMPARE(box.tree.center().y(), (layout.box(box.parents[0]).tree.center().y() +
                                                     layout.box(box.parents[1]).tree.center().y()) / 2);
                QCOMPARE(layout.treeBoxAt(box.tree.center()), b);
                QCOMPARE(layout.fanBoxAt(wedgeMiddle(box)), b);
            }
        QCOMPARE(layout.treeBoxAt(QPointF(kTreeBoxWidth + 5, 10)), -1);  // between two columns
        QCOMPARE(layout.fanBoxAt(QPointF(0, -5)), -1);                   // below the fan
        QCOMPARE(layout.fanBoxAt(QPointF(0, layout.fanRadius() + 1)), -1);
        QCOMPARE(layout.treeBounds(2).right(), 2 * kTreeColumn + kTreeBoxWidth);
    }

    // The fan: the sire's side on the left, each generation a ring, each
    // place a wedge of 180 / 2^g degrees.
    void fanGeometry() {
        const ChartLayout layout = layoutOfFamily("S:A/B, D:A/B", "S", "D", 12);
        const ChartBox& sire = layout.box(layout.boxAt(1, 0));
        QCOMPARE(sire.fanStart, 90.0);
        QCOMPARE(sire.fanSpan, 90.0);
        QCOMPARE(layout.box(layout.boxAt(1, 1)).fanStart, 0.0);
        const ChartBox& b = layout.box(layout.boxAt(2, 1));  // the sire's dam
        QCOMPARE(b.fanStart, 90.0);
        QCOMPARE(b.fanSpan, 45.0);
        QCOMPARE(b.fanInner, layout.ringOuter(1));
        QCOMPARE(layout.ringInner(1), kFanRootRadius);
        // The fan ends with the last ring holding a place: the gaps of generation 3.
        QCOMPARE(layout.deepestGeneration(), 3);
        QCOMPARE(layout.fanRadius(), layout.ringOuter(3));
        QCOMPARE(layout.treeBounds().width(), 3 * kTreeColumn + kTreeBoxWidth);
        QCOMPARE(layout.fanBounds().width(), 2 * layout.fanRadius());
        QCOMPARE(layout.fanBoxAt(QPointF(0, 10)), 0);
    }

    // Laid out for a window, the tree stands in its height: the litter,
    // both parents and the first generations at a readable size, the older
    // generations halved each (read by zooming in); the columns of the
    // readable ones as wide as their names while the window has room.
    void treeFitsItsWindow_data() {
        QTest::addColumn<QSizeF>("room");
        QTest::addColumn<int>("generations");
        QTest::addColumn<int>("readable");
        QTest::newRow("1366, 4 generations") << kSmallScreen << 4 << 4;
        QTest::newRow("1366, 5") << kSmallScreen << 5 << 4;
        QTest::newRow("1366, 8") << kSmallScreen << 8 << 4;
        QTest::newRow("1920, 5") << kLargeScreen << 5 << 5;
        QTest::newRow("1920, 8") << kLargeScreen << 8 << 5;
        QTest::newRow("1920, 12") << kLargeScreen << 12 << 5;
    }
    void treeFitsItsWindow() {
        QFETCH(QSizeF, room);
        QFETCH(int, generations);
        QFETCH(int, readable);
        ChartLayout layout = layoutOf(fullPedigree(generations, 18), "S", "D", generations);
        layout.fitTo(screenRoom(room));
        QCOMPARE(layout.readableGenerations(), readable);
        QVERIFY2(layout.treeBounds().height() <= room.height() + 0.5, qPrintable(QString::number(layout.treeBounds().height())));
        for (int g = 0; g <= generations; ++g) {
            const bool reads = g <= readable;
            QCOMPARE(layout.nameSize(g) >= 8, reads);
            if (g > readable) QCOMPARE(layout.box(layout.levelBegin(g)).tree.height(),
                                       layout.box(layout.levelBegin(g - 1)).tree.height() / 2);
            if (g > 0 && g <= readable) {
                // Every name of a readable column written whole, at a zoom of one.
                for (int b = layout.levelBegin(g); b < layout.levelEnd(g); ++b) {
                    const TreeLabel label = layout.treeLabel(b, 1.0);
                    QVERIFY2(label.whole && label.text == layout.box(b).name, qPrintable(layout.box(b).name));
                    QVERIFY(label.size >= 8);
                    QVERIFY(label.textRect.right() <= layout.box(b).tree.width());
                }
            }
        }
        // The readable columns stand in the window's width.
        const double right = layout.columnLeft(readable) + layout.columnWidth(readable);
        QVERIFY2(right <= room.width() + 0.5, qPrintable(QString::number(right)));
        // Both parents in the window, the litter between them.
        const QRectF sire = layout.box(layout.boxAt(1, 0)).tree, dam = layout.box(layout.boxAt(1, 1)).tree;
        QVERIFY(sire.top() >= 0 && dam.bottom() <= room.height() + 0.5);
        QVERIFY(sire.bottom() < layout.box(0).tree.top() && layout.box(0).tree.bottom() < dam.top());
    }

    // A column is as wide as its names need where the window has room; with
    // less room the readable columns narrow together (to six and a half box
    // heights, and further to stand in the window) and the long names
    // shrink to the legible size, then are elided.
    void treeColumnsAsWideAsTheirNames() {
        const QString longName = QStringLiteral("BÁRBARO DE LAS ESTEPAS DEL SUR Y DEL NORTE");
        const QString file = pedigreeText(familyFrom("S:A/B, D:C/E, A:" + longName + "/F, C:G/H"));
        for (const double width : {1400.0, 500.0}) {
            ChartLayout layout = layoutOf(file, "S", "D", 4);
            layout.fitTo(screenRoom(QSizeF(width, 420)));
            const int b = layout.boxAt(3, 0);
            QCOMPARE(layout.box(b).name, longName);
            const TreeLabel label = layout.treeLabel(b, 1.0);
            const double h = layout.box(b).tree.height();
            if (width > 1000) {
                QVERIFY2(label.whole, qPrintable(label.text));
                QVERIFY(layout.columnWidth(3) >= letters(longName, false) * label.size);
            } else {
                QVERIFY(!label.whole);
                QVERIFY2(label.text.endsWith(u'…') && longName.startsWith(label.text.chopped(1).trimmed()),
                         qPrintable(label.text));
                QVERIFY(label.size == 8);  // shrunk to the legible size before it was elided
                // The readable columns narrowed alike, to stand in the window.
                const int k = layout.readableGenerations();
                QVERIFY(layout.columnLeft(k) + layout.columnWidth(k) <= width + 0.5);
                QVERIFY(layout.columnWidth(3) <= 6.5 * h);
            }
        }
    }

    // A common ancestor is named at every zoom: its badge and its name at
    // the legible size at least, over its box where the box is smaller; the
    // other dogs of the column, too small to read, say nothing. Where such
    // labels would cover each other, the larger contributor keeps its own.
    void ancestorsNamedAtEveryZoom_data() {
        QTest::addColumn<double>("zoom");
        QTest::newRow("as laid out") << 1.0;
        QTest::newRow("zoomed out") << 0.5;
        QTest::newRow("far out") << 0.25;
    }
    void ancestorsNamedAtEveryZoom() {
        QFETCH(double, zoom);
        ChartLayout layout = layoutOfFamily(kEightAncestors, "S", "D", 8);
        layout.fitTo(screenRoom(kSmallScreen));
        const std::vector<char> shown = layout.treeLabelsShown(zoom);
        int named = 0;
        for (int b = 1; b < int(layout.boxes().size()); ++b) {
            const ChartBox& box = layout.box(b);
            const TreeLabel label = layout.treeLabel(b, zoom);
            if (box.ancestor >= 0) {
                QVERIFY2(!label.text.isEmpty() && label.size >= 8, qPrintable(box.name));
                QVERIFY(label.numberRadius >= 0.65 * 8 - 1e-9);
                QVERIFY(box.name.startsWith(label.text.endsWith(u'…') ? label.text.chopped(1) : label.text));
                named += shown[size_t(b)];
            } else if (layout.nameSize(box.generation) * zoom < 8) {
                QVERIFY2(label.text.isEmpty(), qPrintable(box.name));
            }
        }
        QVERIFY(named > 0);
        // No two shown labels of a column over each other.
        for (int g = 1; g <= layout.generations(); ++g) {
            QList<double> centres;
            for (int b = layout.levelBegin(g); b < layout.levelEnd(g); ++b)
                if (layout.box(b).ancestor >= 0 && shown[size_t(b)]) centres << layout.box(b).tree.center().y() * zoom;
            std::sort(centres.begin(), centres.end());
            const bool small = layout.box(layout.levelBegin(g)).tree.height() * zoom < 1.45 * 8;
            for (int i = 1; i < centres.size() && small; ++i) QVERIFY(centres[i] - centres[i - 1] >= 1.45 * 8 - 1e-6);
        }
    }

    // Laid out for a window, the fan is as large as the window allows, its
    // rings from the litter out as deep as their names need: the names of
    // the first generations whole in their own size.
    void fanFillsItsWindow_data() {
        QTest::addColumn<QSizeF>("room");
        QTest::addColumn<int>("generations");
        QTest::newRow("1366, 4") << kSmallScreen << 4;
        QTest::newRow("1366, 8") << kSmallScreen << 8;
        QTest::newRow("1920, 5") << kLargeScreen << 5;
        QTest::newRow("1920, 8") << kLargeScreen << 8;
        QTest::newRow("wide and low") << QSizeF(1350, 300) << 6;
    }
    void fanFillsItsWindow() {
        QFETCH(QSizeF, room);
        QFETCH(int, generations);
        ChartLayout layout = layoutOf(fullPedigree(generations, 16), "S", "D", generations);
        layout.fitTo(screenRoom(room));
        const double radius = std::min(room.width() / 2, room.height());
        QVERIFY2(std::abs(layout.fanRadius() - radius) < 0.5,
                 qPrintable(QStringLiteral("%1 of %2").arg(layout.fanRadius()).arg(radius)));
        // The parents in the names' size, the grandparents whole.
        for (int g = 1; g <= 2; ++g)
            for (int b = layout.levelBegin(g); b < layout.levelEnd(g); ++b) {
                const FanLabel label = layout.fanLabel(b, 1.0);
                QVERIFY2(label.whole && label.size >= (g == 1 ? 13 : 9),
                         qPrintable(layout.box(b).name + " " + QString::number(label.size)));
            }
        // Every line stays inside its wedge.
        for (int b = 1; b < int(layout.boxes().size()); ++b) {
            const FanLabel label = layout.fanLabel(b, 1.0);
            for (const QRectF& r : label.lineRects)
                for (const QPointF p : cornersInFan(label, r))
                    QVERIFY2(insideWedge(layout.box(b), p, 1.0, 1.0), qPrintable(layout.box(b).name));
        }
    }

    // A name is written along the wedge where that gives it more room: along
    // the arc in the wide rings near the litter, along the radius in the
    // narrow ones further out; in two lines where one does not hold it.
    void fanTextPlacement_data() {
        QTest::addColumn<int>("generation");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("radial");
        QTest::addColumn<int>("lines");
        QTest::newRow("grandparents, short") << 2 << 8 << false << 1;
        QTest::newRow("grandparents, long") << 2 << 26 << false << 2;
        QTest::newRow("4th generation") << 4 << 10 << true << 1;
        QTest::newRow("4th generation, long") << 4 << 26 << true << 2;
    }
    void fanTextPlacement() {
        QFETCH(int, generation);
        QFETCH(int, length);
        QFETCH(bool, radial);
        QFETCH(int, lines);
        ChartLayout layout = layoutOf(fullPedigree(5, length, false), "S", "NADIE", 5);
        layout.fitTo(screenRoom(kLargeScreen));
        const FanLabel label = layout.fanLabel(layout.boxAt(generation, 0), 1.0);
        QCOMPARE(label.radial, radial);
        QCOMPARE(label.lines.size(), lines);
        QVERIFY(label.whole);
        QCOMPARE(label.lines.join(u' '), layout.box(layout.boxAt(generation, 0)).name);
    }

    // A common ancestor's name is never cut before another's: in a ring
    // holding one, every wedge keeps the room of its number, so names of one
    // length get one size and are elided alike, on the screen and on paper.
    void ancestorNeverCutBeforeAnother_data() {
        QTest::addColumn<QSizeF>("room");
        QTest::addColumn<bool>("paper");
        QTest::newRow("1366") << kSmallScreen << false;
        QTest::newRow("1920") << kLargeScreen << false;
        QTest::newRow("A4") << QSizeF(3200, 1600) << true;
    }
    void ancestorNeverCutBeforeAnother() {
        QFETCH(QSizeF, room);
        QFETCH(bool, paper);
        // Names of one length: each grandparent of S is a full sibling of one of D's.
        QString spec;
        for (const char* pair : {"P1:G1/G2", "M1:G3/G4", "P2:H1/H2", "M2:H3/H4", "G1:AAAAAA AAAAAA AAAA/BBBBBB BBBBBB BBBB",
                                 "H1:AAAAAA AAAAAA AAAA/BBBBBB BBBBBB BBBB", "G2:CCCCCC CCCCCC CCCC/DDDDDD DDDDDD DDDD",
                                 "H2:EEEEEE EEEEEE EEEE/FFFFFF FFFFFF FFFF"})
            spec += QString::fromLatin1(pair) + u',';
        spec += "S:P1/M1, D:P2/M2";
        ChartLayout layout = layoutOfFamily(spec, "S", "D", 6);
        ChartRoom r = screenRoom(room);
        if (paper) {
            r.nameSize = 40, r.legible = 18, r.largest = 48, r.boxFill = 0.78, r.wholeSizes = false;
        }
        layout.fitTo(r);
        for (const double zoom : {1.0, 0.7, 1.6}) {
            const int g = 4;  // the grandparents' parents: two of them common ancestors
            QVERIFY(layout.holdsAncestor(g));
            FanLabel ancestor, other;
            for (int b = layout.levelBegin(g); b < layout.levelEnd(g); ++b)
                if (layout.box(b).known) (layout.box(b).ancestor >= 0 ? ancestor : other) = layout.fanLabel(b, zoom);
            QCOMPARE(ancestor.size, other.size);
            QCOMPARE(ancestor.whole, other.whole);
            QCOMPARE(ancestor.lines.join(u' ').size(), other.lines.join(u' ').size());
            QVERIFY(ancestor.numberRadius > 0);
            QCOMPARE(other.numberRadius, 0.0);
            TreeLabel treeAncestor, treeOther;
            for (int b = layout.levelBegin(g); b < layout.levelEnd(g); ++b)
                if (layout.box(b).known) (layout.box(b).ancestor >= 0 ? treeAncestor : treeOther) = layout.treeLabel(b, zoom);
            // The tree alike where the other name is written; where it is too small, the ancestor's is still.
            QVERIFY(!treeAncestor.text.isEmpty());
            if (!treeOther.text.isEmpty()) {
                QCOMPARE(treeAncestor.size, treeOther.size);
                QCOMPARE(treeAncestor.text.size(), treeOther.text.size());
                QCOMPARE(treeAncestor.textRect, treeOther.textRect);
            }
        }
    }

    // Where a ring is too thin for a name (the oldest generations of a
    // large chart in a small window), a common ancestor's wedge still
    // carries its number, legible; numbers that would cover each other give
    // way to the larger contributor's.
    void thinRingsCarryNumbers() {
        // Each side known to 8 generations, the eighth drawn from the same eight dogs.
        QString text;
        for (const QString& side : {QStringLiteral("S"), QStringLiteral("D")})
            for (int g = 0; g < 7; ++g)
                for (int i = 0; i < (1 << g); ++i) {
                    const auto name = [&](int gg, int ii) {
                        if (gg == 0) return side;
                        if (gg == 7) return QStringLiteral("ANTEPASADO %1").arg(ii % 8);
                        return QStringLiteral("%1 %2-%3").arg(side).arg(gg).arg(ii);
                    };
                    text += pedigreeEntryText(entryWith(name(g, i), {{"P0", name(g + 1, 2 * i)}, {"M0", name(g + 1, 2 * i + 1)}}));
                }
        ChartLayout layout = layoutOf(text, "S", "D", 8);
        QCOMPARE(layout.legend().size(), 8);
        layout.fitTo(screenRoom(kSmallScreen));
        const int deepest = layout.deepestGeneration();
        QCOMPARE(deepest, 8);
        QVERIFY(!layout.fanRingHoldsNames(deepest, 1.0));
        QVERIFY(layout.fanRingHoldsNames(1, 1.0));
        const std::vector<char> shown = layout.fanNumbersShown(1.0);
        int numbers = 0;
        for (int g = 1; g <= deepest; ++g) {
            if (layout.fanRingHoldsNames(g, 1.0)) continue;
            QList<double> at;
            double radius = 0;
            for (int b = layout.levelBegin(g); b < layout.levelEnd(g); ++b) {
                const ChartBox& box = layout.box(b);
                const FanLabel label = layout.fanLabel(b, 1.0);
                QVERIFY(label.lines.isEmpty());
                if (box.ancestor < 0) {
                    QCOMPARE(label.numberRadius, 0.0);
                    continue;
                }
                QVERIFY2(label.numberRadius >= 0.65 * 8 - 1e-9, qPrintable(box.name));
                QVERIFY(insideWedge(box, QPointF(label.numberCentre.x() * std::cos(label.angle * std::numbers::pi / 180),
                                                 label.numberCentre.x() * std::sin(label.angle * std::numbers::pi / 180)),
                                    1.0, 0.0));
                if (shown[size_t(b)]) {
                    ++numbers;
                    radius = label.numberRadius;
                    at << (box.fanStart + box.fanSpan / 2) * std::numbers::pi / 180 * label.numberCentre.x();
                }
            }
            std::sort(at.begin(), at.end());
            for (int i = 1; i < at.size(); ++i) QVERIFY(at[i] - at[i - 1] >= 2 * radius);
        }
        QVERIFY(numbers > 0);
        // Zoomed in far enough, the oldest ring holds names too.
        QVERIFY(layout.fanRingHoldsNames(deepest, layout.zoomToRead(true)));
    }

    // Where a place stands, said in words.
    void positionTexts_data() {
        QTest::addColumn<int>("generation");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("litter") << 0 << 0 << "la cría";
        QTest::newRow("sire") << 1 << 0 << "padre";
        QTest::newRow("dam") << 1 << 1 << "madre";
        QTest::newRow("sire's dam") << 2 << 1 << "madre del padre";
        QTest::newRow("dam's sire") << 2 << 2 << "padre de la madre";
        QTest::newRow("sire's dam's sire") << 3 << 2 << "padre de la madre del padre";
    }
    void positionTexts() {
        QFETCH(int, generation);
        QFETCH(int, index);
        QFETCH(QString, text);
        const ChartLayout layout = layoutOfFamily("S:A/B, D:A/B, A:C/E, B:F/H", "S", "D", 4);
        const int b = layout.boxAt(generation, index);
        QVERIFY(b >= 0);
        QCOMPARE(layout.positionText(b), text);
    }

    // What a box says when pointed at, and to a screen reader.
    void descriptions() {
        const ChartLayout layout = layoutOfFamily("S:A/B, D:A/C", "S", "D", 4);
        const int a = layout.boxAt(2, 0);
        const QString text = layout.description(a);
        QVERIFY2(text.startsWith("A\nPadre del padre, generación 2\nAntepasado común n.º 1: 1 camino, aporta 12,50 %"
                                 " (100,00 % del COI)\nEstá en 1 lugar más del gráfico"),
                 qPrintable(text));
        QCOMPARE(layout.accessibleName(a), "A, generación 2, antepasado común 1");
        QCOMPARE(layout.accessibleName(layout.boxAt(2, 1)), "B, generación 2, no es antepasado común");
        QCOMPARE(layout.accessibleName(layout.boxAt(3, 0)), "desconocido, generación 3, no es antepasado común");
        QVERIFY(layout.description(layout.boxAt(3, 0)).startsWith("Desconocido"));
        QCOMPARE(layout.accessibleName(0), QStringLiteral("Cría: S × D"));
    }

    // Keyboard moves reach every box, and each move goes where it says.
    void keyboardMoves() {
        const ChartLayout layout = layoutOfFamily(kEightAncestors, "S", "D", 5);
        QCOMPARE(reachedByKeys(layout).size(), qsizetype(layout.boxes().size()));
        const int sire = layout.boxAt(1, 0), dam = layout.boxAt(1, 1);
        QCOMPARE(layout.parentBox(0), sire);
        QCOMPARE(layout.neighbourBox(sire, 1), dam);
        QCOMPARE(layout.neighbourBox(dam, -1), sire);
        QCOMPARE(layout.neighbourBox(sire, -1), -1);
        QCOMPARE(layout.childBox(sire), 0);
        QCOMPARE(layout.childBox(0), -1);
        QCOMPARE(layout.parentBox(dam), layout.boxAt(2, 2));
        // A gap has no parent to go to.
        const int gap = layout.boxAt(5, 0);
        QVERIFY(layout.box(gap).isGap());
        QCOMPARE(layout.parentBox(gap), -1);
    }

    // A dog's own inbreeding: the dog at the root.
    void oneDog() {
        const KinshipPedigree pedigree = KinshipPedigree::fromText(pedigreeText(familyFrom("X:S/D, S:A/B, D:A/B")));
        const ChartLayout layout = ChartLayout::build(pedigree, analyseDog(pedigree, "x", 4));
        QCOMPARE(layout.rootText(), "X");
        QCOMPARE(layout.title(), "X");
        QCOMPARE(layout.box(0).individual, pedigree.find("X"));
        QCOMPARE(layout.positionText(0), "el perro");
        QCOMPARE(generationText(layout, 1), (QStringList{"S@1.0", "D@1.1"}));
        QCOMPARE(layout.legend().size(), 2);
        // A dog nobody knows: two gaps.
        const ChartLayout none = ChartLayout::build(pedigree, analyseDog(pedigree, "NADIE", 4));
        QCOMPARE(generationText(none, 1), (QStringList{"?@1.0", "?@1.1"}));
        QCOMPARE(none.boxes().size(), size_t(3));
        QCOMPARE(reachedByKeys(none).size(), 3);
    }

    // Twelve generations all known: 8,190 places, every one drawn.
    void twelveFullGenerations() {
        QString text;
        // Each dog of generation g (named by its place) has its two parents of generation g + 1.
        for (int g = 0; g < 12; ++g)
            for (int i = 0; i < (1 << g); ++i) {
                const QString child = g == 0 ? QStringLiteral("S") : QStringLiteral("G%1N%2").arg(g).arg(i);
                text += pedigreeEntryText(entryWith(child, {{"P0", QStringLiteral("G%1N%2").arg(g + 1).arg(2 * i)},
                                                            {"M0", QStringLiteral("G%1N%2").arg(g + 1).arg(2 * i + 1)}}));
            }
        text += pedigreeEntryText(entryWith("D", {{"P0", "G1N0"}, {"M0", "G1N1"}}));
        const ChartLayout layout = layoutOf(text, "S", "D", 12);
        // The dam is a full sister of S: her side repeats his.
        QCOMPARE(layout.boxes().size(), size_t(8191));
        QCOMPARE(layout.levelEnd(12) - layout.levelBegin(12), 4096);
        QCOMPARE(layout.analysis().coi, 0.25);
        QCOMPARE(layout.treeBounds().height(), 4096 * kTreeSlot);
        QCOMPARE(layout.deepestGeneration(), 12);
        QCOMPARE(layout.fanRadius(), layout.ringOuter(12));
    }
};

QTEST_GUILESS_MAIN(TestChartLayout)
#include "test_chartlayout.moc"
