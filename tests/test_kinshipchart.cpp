// The chart widget on hand-made "Pedigree.dat" texts, offscreen: the boxes
// of one common ancestor share a colour and differ from every other's (read
// back from the painted pixels, in the tree and in the fan); choosing a
// common ancestor traces exactly the pairs of lines the COI counts and dims
// the rest; unknown places are dashed, a contradiction and a loop carry the
// warning mark; the keyboard reaches every box; each box is exposed to
// screen readers with its name, generation and whether it is a common
// ancestor; zoom and fit; scrolling; the printed page cuts no text.
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QDir>
#include <QPageSize>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

#include "tests/support/posixonly.h"
#include "chart/chartpainter.h"
#include "chart/chartprint.h"
#include "kinship/kinshipreport.h"
#include "chart/kinshipchart.h"
#include "kinship/chartlayout.h"
#include "tests/support/family.h"
#include "tests/support/guitest.h"
#include "toolkit/fonts.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

std::shared_ptr<const ChartLayout> layoutOf(const QString& file, const QString& sire, const QString& dam,
                                            int generations) {
    const KinshipPedigree pedigree = KinshipPedigree::fromText(file);
    return std::make_shared<const ChartLayout>(
        ChartLayout::build(pedigree, analyseMating(pedigree, sire, dam, generations)));
}

std::shared_ptr<const ChartLayout> layoutOfFamily(const QString& family, int generations = 4) {
    return layoutOf(pedigreeText(familyFrom(family)), "S", "D", generations);
}

const char* const kCousins = "S:P1/M1, D:P2/M2, P1:A/B, M2:A/B, M1:C/E, P2:C/E";

struct Shown {
    KinshipChart chart;
    explicit Shown(std::shared_ptr<const ChartLayout> layout, ChartView view = ChartView::Tree,
                   QSize size = QSize(900, 700)) {
        chart.resize(size);
        chart.setView(view);
        chart.setChart(std::move(layout));
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.fitToView();
    }
    QImage image() { return chart.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    const ChartLayout& layout() const { return chart.chart(); }
};

// A point inside a box where only its fill shows: the tree box's right part
// (names are short), the middle of a wedge's depth near one of its edges.
QPoint fillPoint(const KinshipChart& chart, int box) {
    const ChartLayout& layout = chart.chart();
    if (chart.view() == ChartView::Tree) {
        const QRectF r = chart.boxRect(box);
        return QPointF(r.right() - r.width() * 0.12, r.top() + r.height() * 0.3).toPoint();
    }
    const ChartBox& b = layout.box(box);
    // Near the wedge's edge on the dam's side: clear of its text, number and lines.
    const double radius = b.fanInner + (b.fanOuter - b.fanInner) * 0.5;
    const double angle = qDegreesToRadians(b.fanStart + b.fanSpan * 0.04);
    // The chart's centre: the fan's root wedge is the half disc around it.
    const QRectF root = chart.boxRect(0);
    const QPointF centre(root.center().x(), root.bottom());
    const double scale = root.width() / (2 * layout.fanRootRadius());
    return QPointF(centre.x() + radius * scale * std::cos(angle), centre.y() - radius * scale * std::sin(angle)).toPoint();
}

bool near(QColor a, QColor b, int tolerance = 12) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

QString colourText(QColor c) { return c.name(); }

// Walks the chart with the arrow keys only, depth first, coming back by the
// opposite key; returns every box reached.
void walk(KinshipChart& chart, QSet<int>& seen, int at, Qt::Key parentKey, Qt::Key childKey, Qt::Key nextKey,
          Qt::Key previousKey) {
    seen.insert(at);
    const std::pair<Qt::Key, Qt::Key> moves[] = {{parentKey, childKey}, {nextKey, previousKey}};
    for (const auto& [go, back] : moves) {
        QTest::keyClick(&chart, go);
        const int there = chart.selectedBox();
        if (there == at) continue;
        if (!seen.contains(there)) walk(chart, seen, there, parentKey, childKey, nextKey, previousKey);
        QTest::keyClick(&chart, back);
        QCOMPARE(chart.selectedBox(), at);
    }
}


// A kennel's chart: each side known to `generations` generations with names
// of breeders' length, the sixth generation drawn from the same eight dogs
// (common ancestors far back) and the sire's and dam's grandsires brothers.
QString kennelPedigree(int generations) {
    static const QStringList words{"BÁRBARO", "CAPITÁN", "LUNA", "TRUENO", "BRISA", "NIEBLA", "RAYO", "ESTRELLA",
                                   "CANELA", "SULTÁN", "PAMPA", "CENTELLA", "DUQUE", "ALBA", "MORO", "TORMENTA"};
    static const QStringList places{"DEL VALLE DORADO", "DE CAMPO ALEGRE", "DE LOS TRES ARROYOS", "DEL MONTE",
                                    "DE LA SIERRA", "DE PIEDRA BLANCA", "DEL RÍO CLARO", "DE VILLA ROSA"};
    QString text;
    for (const QString& side : {QStringLiteral("ZAFIRO DE RÍO CLARO"), QStringLiteral("LUNA DE RÍO CLARO")}) {
        const bool sire = side.startsWith(u'Z');
        const auto name = [&](int g, int i) {
            if (g == 0) return side;
            if (g == 6) return QStringLiteral("%1 %2").arg(words[i % 8], places[(i / 8) % 2]);
            const int n = (sire ? 0 : 5) + 7 * g + i;
            return QStringLiteral("%1 %2 %3").arg(words[n % words.size()], places[(n / 3) % places.size()]).arg((sire ? 100 : 500) + 10 * g + i);
        };
        for (int g = 0; g < generations; ++g)
            for (int i = 0; i < (1 << g); ++i)
                text += pedigreeEntryText(entryWith(name(g, i), {{"P0", name(g + 1, 2 * i)}, {"M0", name(g + 1, 2 * i + 1)}}));
    }
    return text;
}

// The pixels of a box's text: those inside its box (its wedge) far from its fill colour.
struct Ink {
    double from = 1e9, to = -1e9;  // along the text
    int pixels = 0;
    void add(double along) {
        from = std::min(from, along);
        to = std::max(to, along);
        ++pixels;
    }
    double extent() const { return pixels > 0 ? to - from + 1 : 0; }
};

QColor fillOf(const ChartBox& box) { return box.ancestor >= 0 ? ancestorColour(box.colour) : QColor(Qt::white); }

bool isInk(QColor pixel, QColor fill) {
    return std::abs(pixel.red() - fill.red()) + std::abs(pixel.green() - fill.green()) + std::abs(pixel.blue() - fill.blue()) > 180;
}
}  // namespace

class TestKinshipChart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { initGuiTest(); }

    // The marks of first cousins, half and full siblings under the COI's
    // scale: their words never meet, no mark's line crosses any mark's words,
    // each stands at its mark and within the figures, above what follows,
    // whatever COI stretches the scale and however narrow the panel.
    void scaleMarksNeverMeet_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("generations");
        QTest::addColumn<double>("coi");
        // Full siblings mated for n generations: 25 %, 37,5 %, 50 %, 59,4 %, 67,2 %.
        const auto siblings = [](int n) {
            QStringList links{"S:P1/M1", "D:P1/M1"};
            for (int g = 1; g < n; ++g)
                links << QStringLiteral("P%1:P%2/M%2").arg(g).arg(g + 1) << QStringLiteral("M%1:P%2/M%2").arg(g).arg(g + 1);
            return links.join(QStringLiteral(", "));
        };
        QTest::newRow("unrelated") << "S:A/B, D:C/E" << 4 << 0.0;
        QTest::newRow("double first cousins") << kCousins << 4 << 0.125;
        QTest::newRow("full siblings") << siblings(1) << 4 << 0.25;
        QTest::newRow("siblings of siblings") << siblings(2) << 4 << 0.375;
        QTest::newRow("three generations of siblings") << siblings(3) << 4 << 0.5;
        QTest::newRow("four") << siblings(4) << 5 << 0.59375;
        QTest::newRow("five") << siblings(5) << 6 << 0.671875;
    }
    void scaleMarksNeverMeet() {
        QFETCH(QString, family);
        QFETCH(int, generations);
        QFETCH(double, coi);
        const auto layout = layoutOfFamily(family, generations);
        QCOMPARE(layout->analysis().coi, coi);
        QFont font = uiFont(Face::Arial, 9);
        font.setPixelSize(12);
        for (const double width : {180.0, 260.0, 330.0, 600.0}) {
            const QRectF area(8, 4, width, 400);
            const ChartFiguresLayout f = chartFiguresLayout(area, *layout, font);
            QCOMPARE(f.marks.size(), 3);
            for (int i = 0; i < 3; ++i) {
                const ChartFiguresLayout::ScaleMark& m = f.marks[i];
                const QString where = QStringLiteral("%1 px wide, «%2» at %3: %4,%5 %6 wide")
                                          .arg(width)
                                          .arg(m.text)
                                          .arg(m.x)
                                          .arg(m.label.left())
                                          .arg(m.label.top())
                                          .arg(m.label.width());
                QVERIFY2(m.label.left() >= area.left() && m.label.right() <= area.right() + 1, qPrintable(where));
                QVERIFY2(m.label.left() <= m.x + 4 && m.label.right() >= m.x, qPrintable(where));
                QVERIFY2(m.label.top() >= f.scale.bottom() && m.label.bottom() <= f.complete.top(), qPrintable(where));
                QVERIFY2(m.tickEnd >= f.scale.bottom() && m.tickEnd <= m.label.bottom(), qPrintable(where));
                const bool throughOwn = m.x > m.label.left() && m.x < m.label.right() && m.tickEnd > m.label.top();
                QVERIFY2(!throughOwn, qPrintable(where + QStringLiteral(" crosses its own words")));
                for (int j = 0; j < 3; ++j) {
                    if (j == i) continue;
                    const QRectF& other = f.marks[j].label;
                    QVERIFY2(!m.label.intersects(other), qPrintable(where + QStringLiteral(" meets «%1»").arg(f.marks[j].text)));
                    const bool crosses = m.x >= other.left() && m.x <= other.right() && other.top() < m.tickEnd;
                    QVERIFY2(!crosses, qPrintable(where + QStringLiteral(" crosses «%1»").arg(f.marks[j].text)));
                }
            }
        }
    }

    // Every box of one common ancestor is painted in its colour; no two
    // ancestors share one; the others are white; in the tree and in the fan.
    void coloursWhereTheBoxesStand_data() {
        QTest::addColumn<int>("view");
        QTest::newRow("tree") << int(ChartView::Tree);
        QTest::newRow("fan") << int(ChartView::Fan);
    }
    void coloursWhereTheBoxesStand() {
        QFETCH(int, view);
        Shown shown(layoutOfFamily(kCousins), ChartView(view));
        const QImage image = shown.image();
        const ChartLayout& layout = shown.layout();
        QCOMPARE(layout.legend().size(), 4);
        QSet<QRgb> seen;
        for (const ChartLegendEntry& e : layout.legend()) {
            const QColor expected = ancestorColour(e.colour);
            QVERIFY(!seen.contains(expected.rgb()));
            seen.insert(expected.rgb());
            QCOMPARE(e.boxes.size(), 2);
            for (const int b : e.boxes) {
                const QColor painted = image.pixelColor(fillPoint(shown.chart, b));
                QVERIFY2(near(painted, expected),
                         qPrintable(QStringLiteral("%1 at box %2: %3, not %4")
                                        .arg(e.name).arg(b).arg(colourText(painted), colourText(expected))));
            }
        }
        for (int b = 1; b < int(layout.boxes().size()); ++b) {
            const ChartBox& box = layout.box(b);
            if (!box.known || box.ancestor >= 0) continue;
            QVERIFY2(near(image.pixelColor(fillPoint(shown.chart, b)), Qt::white),
                     qPrintable(box.name + " " + colourText(image.pixelColor(fillPoint(shown.chart, b)))));
        }
    }

    // Past the palette's size: the smallest contributor gets the grey hatch, its number still in the box.
    void pastThePaletteAHatch() {
        const char* eight =
            "S:P1/M1, D:P2/M2, P1:G1/G2, M1:G3/G4, P2:H1/H2, M2:H3/H4, "
            "G1:A1/B1, H1:A1/B1, G2:A2/B2, H2:A2/B2, G3:A3/B3, H3:A3/B3, G4:A4/B4, H4:A4/B4";
        Shown shown(layoutOfFamily(eight), ChartView::Tree, QSize(1000, 900));
        const ChartLegendEntry& last = shown.layout().legend().last();
        QCOMPARE(last.colour, -1);
        QCOMPARE(last.number, 8);
        // Zoomed in on its box: hatch lines and the grey between them.
        const int b = last.boxes[0];
        for (int i = 0; i < 6; ++i) shown.chart.zoomIn();
        shown.chart.ensureBoxVisible(b);
        const QImage image = shown.image();
        const QRect r = shown.chart.boxRect(b).toRect().adjusted(2, 2, -2, -2);
        QSet<QRgb> shades;
        for (int x = r.left() + r.width() / 2; x < r.right() - r.width() / 6; ++x)
            shades.insert(image.pixel(x, r.top() + r.height() / 4));
        QVERIFY2(shades.size() >= 2, "no hatch");
        for (const QRgb shade : shades) QVERIFY(qRed(shade) == qGreen(shade) && qGreen(shade) == qBlue(shade));
    }

    // Choosing a common ancestor traces the pairs the COI counts and dims the rest.
    void tracingALineOfDescent() {
        Shown shown(layoutOfFamily("S:A/B, D:A/B, A:X/-, B:X/-"));
        const ChartLayout& layout = shown.layout();
        int x = 0;
        while (layout.legend()[x].name != "X") ++x;
        const int b = layout.legend()[x].boxes[0];
        const QImage before = shown.image();
        QSignalSpy traced(&shown.chart, &KinshipChart::ancestorTraced);
        QTest::mouseClick(shown.chart.viewport(), Qt::LeftButton, {}, shown.chart.boxCentre(b).toPoint());
        QCOMPARE(shown.chart.selectedBox(), b);
        QCOMPARE(shown.chart.tracedAncestor(), x);
        QCOMPARE(traced.last().at(0).toInt(), x);
        const ChartTrace& trace = shown.chart.trace();
        QCOMPARE(trace.pathPairs, 2);
        QCOMPARE(trace.pathPairs, layout.legend()[x].pathPairs);
        const QImage after = shown.image();
        // The gaps behind A are off the lines: dimmed; A's boxes are on them: as before.
        const int gap = layout.boxAt(3, 1);
        QVERIFY(!trace.onLine[size_t(gap)]);
        const QPoint a = fillPoint(shown.chart, layout.boxAt(2, 0));
        QVERIFY(near(after.pixelColor(a), before.pixelColor(a)));
        const int b2 = layout.boxAt(2, 1);  // B, on the line of the other pair
        QVERIFY(trace.onLine[size_t(b2)]);
        // Choosing a dog that is no common ancestor (X stands twice on the
        // sire's side only) traces nothing and outlines its other place.
        Shown plain(layoutOfFamily("S:A/B, D:C/E, A:X/Y, B:X/Z"));
        const int first = plain.layout().boxAt(3, 0), second = plain.layout().boxAt(3, 2);
        QCOMPARE(plain.layout().box(first).name, "X");
        QCOMPARE(plain.layout().box(first).ancestor, -1);
        const QRect other = plain.chart.boxRect(second).toRect();
        const auto darkAround = [&](const QImage& image) {
            int dark = 0;
            for (int x = other.left(); x < other.right(); ++x)
                if (image.pixelColor(x, other.top() - 3).lightness() < 100) ++dark;
            return dark;
        };
        QCOMPARE(darkAround(plain.image()), 0);
        QTest::mouseClick(plain.chart.viewport(), Qt::LeftButton, {}, plain.chart.boxCentre(first).toPoint());
        QCOMPARE(plain.chart.tracedAncestor(), -1);
        QCOMPARE(plain.chart.sameDogBoxes(), QList<int>{second});
        QVERIFY(darkAround(plain.image()) > 0);
    }

    // Unknown places: empty boxes with a dashed frame.
    void unknownPlacesAreDashed() {
        Shown shown(layoutOfFamily("S:A/B, D:A/-"));
        for (int i = 0; i < 3; ++i) shown.chart.zoomIn();
        const ChartLayout& layout = shown.layout();
        const int gap = layout.boxAt(2, 3);  // D's dam
        QVERIFY(layout.box(gap).isGap());
        shown.chart.ensureBoxVisible(gap);
        const QImage image = shown.image();
        const QRect r = shown.chart.boxRect(gap).toRect();
        QVERIFY(near(image.pixelColor(r.center()), Qt::white));
        // Along the top edge: frame and gaps alternate.
        int changes = 0;
        bool dark = false;
        for (int x = r.left() + 8; x < r.right() - 8; ++x) {
            const bool now = image.pixelColor(x, r.top()).lightness() < 225 ||
                             image.pixelColor(x, r.top() + 1).lightness() < 225;
            if (x > r.left() + 8 && now != dark) ++changes;
            dark = now;
        }
        QVERIFY2(changes >= 6, qPrintable(QString::number(changes)));
        // A known box's frame is whole.
        const QRect known = shown.chart.boxRect(layout.boxAt(2, 0)).toRect();
        int breaks = 0;
        for (int x = known.left() + 8; x < known.right() - 8; ++x)
            if (image.pixelColor(x, known.top()).lightness() >= 225 && image.pixelColor(x, known.top() + 1).lightness() >= 225)
                ++breaks;
        QCOMPARE(breaks, 0);
    }

    // A contradiction and a cut loop carry the amber warning mark.
    void warningsAreMarked() {
        const QString file = pedigreeEntryText(entryWith("HIJO", {{"P0", "PADRE"}, {"P1", "ABUELO A"}})) +
                             pedigreeEntryText(entryWith("PADRE", {{"P0", "ABUELO B"}})) +
                             pedigreeEntryText(entryWith("HIJA", {{"P0", "ABUELO B"}, {"M0", "ZOE"}})) +
                             pedigreeEntryText(entryWith("ZOE", {{"P0", "ZOE"}}));
        Shown shown(layoutOf(file, "HIJO", "HIJA", 4));
        const ChartLayout& layout = shown.layout();
        const QImage image = shown.image();
        const auto amberIn = [&](int b) {
            const QRect r = shown.chart.boxRect(b).toRect();
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left() + r.width() * 2 / 3; x <= r.right(); ++x)
                    if (near(image.pixelColor(x, y), QColor(0xf5, 0xb0, 0x00), 5)) return true;
            return false;
        };
        for (int b = 0; b < int(layout.boxes().size()); ++b)
            QCOMPARE(amberIn(b), !layout.box(b).warning.isEmpty());
        QVERIFY(amberIn(layout.boxAt(2, 0)));  // PADRE: two sires
        QVERIFY(amberIn(layout.boxAt(2, 3)));  // ZOE: her own sire
    }

    // The arrow keys reach every box: in the tree right to the parents, left
    // to the child, up and down the column; in the fan up to the parents,
    // down to the child, left and right along the ring.
    void keyboardReachesEveryBox_data() {
        QTest::addColumn<int>("view");
        QTest::newRow("tree") << int(ChartView::Tree);
        QTest::newRow("fan") << int(ChartView::Fan);
    }
    void keyboardReachesEveryBox() {
        QFETCH(int, view);
        Shown shown(layoutOfFamily(kCousins, 5), ChartView(view));
        shown.chart.setFocus();
        QTest::keyClick(&shown.chart, Qt::Key_Home);
        QCOMPARE(shown.chart.selectedBox(), 0);
        QSet<int> seen;
        if (ChartView(view) == ChartView::Tree)
            walk(shown.chart, seen, 0, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down, Qt::Key_Up);
        else
            walk(shown.chart, seen, 0, Qt::Key_Up, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left);
        QCOMPARE(seen.size(), qsizetype(shown.layout().boxes().size()));
        QTest::keyClick(&shown.chart, Qt::Key_Escape);
        QCOMPARE(shown.chart.selectedBox(), -1);
    }

    // Screen readers: one item per box, with its name, generation and
    // whether it is a common ancestor; the chosen one is focused.
    void boxesForScreenReaders() {
        Shown shown(layoutOfFamily("S:A/B, D:A/C"));
        QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(&shown.chart);
        QVERIFY(chart);
        QCOMPARE(chart->role(), QAccessible::Tree);
        const ChartLayout& layout = shown.layout();
        QCOMPARE(chart->childCount(), int(layout.boxes().size()));
        QStringList names;
        for (int i = 0; i < chart->childCount(); ++i) {
            QAccessibleInterface* box = chart->child(i);
            QVERIFY(box && box->isValid());
            QCOMPARE(box->role(), QAccessible::TreeItem);
            QCOMPARE(chart->indexOfChild(box), i);
            QCOMPARE(box->parent(), chart);
            names << box->text(QAccessible::Name);
        }
        QVERIFY(names.contains("A, generación 2, antepasado común 1"));
        QVERIFY(names.contains("B, generación 2, no es antepasado común"));
        QVERIFY(names.contains("C, generación 2, no es antepasado común"));
        QVERIFY(names.contains("desconocido, generación 3, no es antepasado común"));
        const int a = layout.boxAt(2, 2);
        QVERIFY(chart->child(a)->text(QAccessible::Description).contains(QStringLiteral("Antepasado común n.º 1")));
        shown.chart.setFocus();
        shown.chart.selectBox(a);
        QVERIFY(chart->child(a)->state().selected);
        QCOMPARE(chart->focusChild(), chart->child(a));
        const QRect onScreen = chart->child(a)->rect();
        QCOMPARE(onScreen.size(), shown.chart.boxRect(a).toAlignedRect().size());
        QCOMPARE(chart->childAt(onScreen.center().x(), onScreen.center().y()), chart->child(a));
        // A new chart: the old items are no longer valid.
        QAccessibleInterface* old = chart->child(a);
        shown.chart.setChart(layoutOfFamily("S:A/B, D:A/B"));
        QVERIFY(!old->isValid() || chart->child(a) != old);
    }

    // Scrolling moves what was painted and paints only the strip that comes
    // into view: the window then shows what a whole repaint would.
    void scrollingPaintsTheSameAsAWholeRepaint_data() {
        QTest::addColumn<int>("view");
        QTest::newRow("tree") << int(ChartView::Tree);
        QTest::newRow("fan") << int(ChartView::Fan);
    }
    void scrollingPaintsTheSameAsAWholeRepaint() {
        QFETCH(int, view);
        Shown shown(layoutOfFamily(kCousins, 6), ChartView(view), QSize(500, 400));
        for (int i = 0; i < 4; ++i) shown.chart.zoomIn();
        QApplication::processEvents();
        for (const auto& [dx, dy] : {std::pair{37, 0}, {0, 53}, {-21, 12}, {0, -30}}) {
            shown.chart.horizontalScrollBar()->setValue(shown.chart.horizontalScrollBar()->value() + dx);
            shown.chart.verticalScrollBar()->setValue(shown.chart.verticalScrollBar()->value() + dy);
            QApplication::processEvents();
        }
        QWidget* viewport = shown.chart.viewport();
        const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
        const QImage onScreen = viewport->screen()
                                    ->grabWindow(viewport->window()->winId(), at.x(), at.y(), viewport->width(),
                                                 viewport->height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
        const QImage whole = shown.image();
        QCOMPARE(onScreen.size(), whole.size());
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                if (!near(onScreen.pixelColor(x, y), whole.pixelColor(x, y), 24)) ++differing;
        QVERIFY2(differing < whole.width() * whole.height() / 500, qPrintable(QString::number(differing)));
    }

    // The printed page: one landscape page; no word past its edges; the
    // legend gives every common ancestor's whole name, however long, even
    // where its boxes had to elide it.
    void printedPageCutsNoText_data() {
        QTest::addColumn<int>("view");
        QTest::newRow("tree") << int(ChartView::Tree);
        QTest::newRow("fan") << int(ChartView::Fan);
    }
    void printedPageCutsNoText() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QFETCH(int, view);
        const QString family =
            "S:P1/M1, D:P2/M2, P1:G1/G2, M1:G3/G4, P2:H1/H2, M2:H3/H4, "
            "G1:ARGOS DEL VALLE DE LOS CAMPEONES DE ESPAÑA Y PORTUGAL/BELLA DE LA SIERRA NEVADA, "
            "H1:ARGOS DEL VALLE DE LOS CAMPEONES DE ESPAÑA Y PORTUGAL/BELLA DE LA SIERRA NEVADA, "
            "G2:A2/B2, H2:A2/B2, G3:A3/B3, H3:A3/B3, G4:A4/B4, H4:A4/B4, A2:X/Y, B2:X/Z, A4:X/Q, X:R/T";
        const auto layout = layoutOfFamily(family, 8);
        QTemporaryDir out;
        const QString pdf = out.filePath("pagina.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(QPageLayout::Landscape);
        QVERIFY(drawKinshipChartPage(printer, *layout, ChartView(view)));
        QProcess text;
        text.start("pdftotext", {"-bbox", pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString html = QString::fromUtf8(text.readAllStandardOutput());
        static const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
        QList<QRegularExpressionMatch> found;
        for (auto it = page.globalMatch(html); it.hasNext();) found << it.next();
        QCOMPARE(found.size(), 1);
        const double width = found[0].captured(1).toDouble(), height = found[0].captured(2).toDouble();
        QVERIFY(width > height);
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        QStringList words;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            QVERIFY2(m.captured(1).toDouble() >= 0 && m.captured(3).toDouble() <= width && m.captured(2).toDouble() >= 0 &&
                         m.captured(4).toDouble() <= height,
                     qPrintable(m.captured(5)));
            words << m.captured(5);
        }
        QVERIFY(words.contains(QStringLiteral("Consanguinidad:")));
        for (const ChartLegendEntry& e : layout->legend())
            for (const QString& part : e.name.split(u' '))
                QVERIFY2(words.contains(part), qPrintable(e.name + ": " + part));
        QVERIFY(words.contains(percentText(layout->analysis().coi).section(u' ', 0, 0)));
    }

    // A chart just shown: the tree with the litter and both parents in the
    // window, the first generations' names written; the fan filling the
    // window; both parents' names written whole.
    void opensWithBothParentsReadable_data() {
        QTest::addColumn<int>("view");
        QTest::addColumn<QSize>("size");
        QTest::newRow("tree, 1366") << int(ChartView::Tree) << QSize(930, 480);
        QTest::newRow("tree, 1920") << int(ChartView::Tree) << QSize(1380, 820);
        QTest::newRow("fan, 1366") << int(ChartView::Fan) << QSize(930, 480);
        QTest::newRow("fan, 1920") << int(ChartView::Fan) << QSize(1380, 820);
    }
    void opensWithBothParentsReadable() {
        QFETCH(int, view);
        QFETCH(QSize, size);
        KinshipChart chart;
        chart.resize(size);
        chart.setView(ChartView(view));
        chart.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chart));
        chart.setChart(layoutOf(kennelPedigree(8), "ZAFIRO DE RÍO CLARO", "LUNA DE RÍO CLARO", 8));
        const QRect window = chart.viewport()->rect();
        const ChartLayout& layout = chart.chart();
        const auto readable = [&](const char* when) {
            const QImage image = chart.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (const int b : {0, layout.boxAt(1, 0), layout.boxAt(1, 1), layout.boxAt(2, 0), layout.boxAt(2, 3)}) {
                const QRectF r = chart.boxRect(b);
                QVERIFY2(window.contains(r.toAlignedRect()),
                         qPrintable(QStringLiteral("%1: box %2 at %3,%4").arg(when).arg(b).arg(r.x()).arg(r.y())));
                // Letters in the box: dark pixels inside its middle.
                int dark = 0;
                const QRectF middle = chart.view() == ChartView::Tree
                                          ? r.adjusted(4, 3, -4, -3)
                                          : r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4);
                for (int y = int(middle.top()); y < int(middle.bottom()); ++y)
                    for (int x = int(middle.left()); x < int(middle.right()); ++x)
                        if (image.pixelColor(x, y).lightness() < 110) ++dark;
                QVERIFY2(dark > 15, qPrintable(QStringLiteral("%1: box %2, %3 dark pixels").arg(when).arg(b).arg(dark)));
            }
        };
        readable("opened");
        if (QTest::currentTestFailed()) return;
        // "Ajustar" after a zoom shows the same.
        chart.zoomIn();
        chart.zoomIn();
        chart.fitToView();
        readable("fitted");
        if (QTest::currentTestFailed()) return;
        if (ChartView(view) == ChartView::Fan) {
            // The half disc as wide as the window, or as high.
            const QRectF root = chart.boxRect(0);
            const double radius = layout.fanRadius() * chart.scale();
            QVERIFY2(2 * radius >= window.width() - 40 || radius >= window.height() - 90,
                     qPrintable(QStringLiteral("radius %1 in %2 x %3").arg(radius).arg(window.width()).arg(window.height())));
            QVERIFY(root.bottom() <= window.height());
        }
    }

    // The painted names: a name the layout says fits is drawn whole inside
    // its box or wedge (its letters reach as far as its measured width, and
    // no further than its box); zoomed out, the common ancestors keep their
    // names and numbers where the other names are gone.
    void namesTheLayoutFitsArePaintedWhole_data() {
        QTest::addColumn<int>("view");
        QTest::newRow("tree") << int(ChartView::Tree);
        QTest::newRow("fan") << int(ChartView::Fan);
    }
    void namesTheLayoutFitsArePaintedWhole() {
        QFETCH(int, view);
        Shown shown(layoutOf(kennelPedigree(7), "ZAFIRO DE RÍO CLARO", "LUNA DE RÍO CLARO", 7), ChartView(view), QSize(1100, 640));
        const ChartLayout& layout = shown.layout();
        const QImage image = shown.image();
        const QRect window = shown.chart.viewport()->rect();
        const QFont font = chartFont();
        int checked = 0;
        // A line's ink against its measured width: whole, and not past its box.
        const auto check = [&](const QString& text, double size, const Ink& ink) {
            QFont sized = font;
            sized.setPixelSize(int(size));
            const double width = QFontMetricsF(sized).horizontalAdvance(text);
            QVERIFY2(ink.extent() >= width * 0.9 && ink.extent() <= width + 3,
                     qPrintable(QStringLiteral("%1: %2 of %3 pixels").arg(text).arg(ink.extent()).arg(width)));
            ++checked;
        };
        for (int b = 1; b < int(layout.boxes().size()); ++b) {
            const ChartBox& box = layout.box(b);
            if (!box.known) continue;
            const QRectF r = shown.chart.boxRect(b);
            if (!window.contains(r.toAlignedRect())) continue;
            if (ChartView(view) == ChartView::Tree) {
                const TreeLabel label = layout.treeLabel(b, shown.chart.scale());
                if (!label.whole || label.text.isEmpty()) continue;
                const QRectF textRect = label.textRect.translated(r.topLeft());
                Ink ink;
                const int right = int(r.right()) - 3;  // clear of the frame
                for (int y = int(std::max(textRect.top(), r.top() + 2)); y < int(std::min(textRect.bottom(), r.bottom() - 2)); ++y)
                    for (int x = int(textRect.left()) - 1; x <= right; ++x)
                        if (isInk(image.pixelColor(x, y), fillOf(box))) ink.add(x);
                QVERIFY2(ink.to < right, qPrintable(label.text + ": past its box"));
                check(label.text, label.size, ink);
            } else {
                const FanLabel label = layout.fanLabel(b, shown.chart.scale());
                if (!label.whole) continue;
                // Each pixel of the wedge, turned into the label's frame.
                const QPointF centre(shown.chart.boxRect(0).center().x(), shown.chart.boxRect(0).bottom());
                const double a = qDegreesToRadians(label.angle);
                for (int i = 0; i < label.lines.size(); ++i) {
                    const QRectF line = label.lineRects[i];
                    Ink ink;
                    for (int y = int(r.top()); y <= int(r.bottom()); ++y)
                        for (int x = int(r.left()); x <= int(r.right()); ++x) {
                            const double dx = x + 0.5 - centre.x(), dy = y + 0.5 - centre.y();
                            const double along = dx * std::cos(a) - dy * std::sin(a);
                            const double across = dx * std::sin(a) + dy * std::cos(a);
                            if (across < line.top() + 1 || across > line.bottom() - 1) continue;
                            // Clear of the wedge's frame by two pixels.
                            const double pixels = std::hypot(dx, dy), radius = pixels / shown.chart.scale();
                            const double angle = qRadiansToDegrees(std::atan2(-dy, dx));
                            const double edge = qRadiansToDegrees(2.0 / std::max(1.0, pixels));
                            const bool inside = radius > box.fanInner + 2 && radius < box.fanOuter - 2 &&
                                                angle > box.fanStart + edge && angle < box.fanStart + box.fanSpan - edge;
                            if (!inside || !isInk(image.pixelColor(x, y), fillOf(box))) continue;
                            if (label.numberRadius > 0 &&
                                QLineF(QPointF(along, across), label.numberCentre).length() < label.numberRadius + 2)
                                continue;
                            ink.add(along);
                        }
                    check(label.lines[i], label.size, ink);
                }
            }
        }
        QVERIFY2(checked >= 20, qPrintable(QString::number(checked)));

        // Zoomed out: every common ancestor's label shown carries its name.
        shown.chart.zoomOut();
        shown.chart.zoomOut();
        const QImage far = shown.image();
        const std::vector<char> labels = ChartView(view) == ChartView::Tree ? layout.treeLabelsShown(shown.chart.scale())
                                                                            : layout.fanNumbersShown(shown.chart.scale());
        int named = 0;
        for (int b = 1; b < int(layout.boxes().size()); ++b) {
            const ChartBox& box = layout.box(b);
            if (box.ancestor < 0 || !labels[size_t(b)] || ChartView(view) == ChartView::Fan) continue;
            const TreeLabel label = layout.treeLabel(b, shown.chart.scale());
            QVERIFY2(!label.text.isEmpty(), qPrintable(box.name));
            const QRectF textRect = label.textRect.translated(shown.chart.boxRect(b).topLeft());
            if (!window.contains(textRect.toAlignedRect())) continue;
            int ink = 0;
            for (int y = int(textRect.top()); y < int(textRect.bottom()); ++y)
                for (int x = int(textRect.left()); x < int(textRect.right()); ++x)
                    if (isInk(far.pixelColor(x, y), fillOf(box))) ++ink;
            QVERIFY2(ink > 10, qPrintable(box.name));
            ++named;
        }
        if (ChartView(view) == ChartView::Tree) QVERIFY(named > 0);
    }

    // The printed page is filled: the chart as large as the paper allows
    // beside (the tree) or above (the fan) the figures and the legend, on A4
    // and Letter; the kennel and the day under the title; the parents' names
    // in a size that reads on paper.
    void printedPageFillsThePaper_data() {
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("paper");
        QTest::newRow("tree, A4") << int(ChartView::Tree) << int(QPageSize::A4);
        QTest::newRow("tree, Letter") << int(ChartView::Tree) << int(QPageSize::Letter);
        QTest::newRow("fan, A4") << int(ChartView::Fan) << int(QPageSize::A4);
        QTest::newRow("fan, Letter") << int(ChartView::Fan) << int(QPageSize::Letter);
    }
    void printedPageFillsThePaper() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QFETCH(int, view);
        QFETCH(int, paper);
        const auto layout = layoutOf(kennelPedigree(8), "ZAFIRO DE RÍO CLARO", "LUNA DE RÍO CLARO", 8);
        QTemporaryDir out;
        const QString pdf = out.filePath("pagina.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
        printer.setPageOrientation(QPageLayout::Landscape);
        QVERIFY(drawKinshipChartPage(printer, *layout, ChartView(view), ChartPageNote{"RÍO CLARO", QDate(2026, 3, 5)}));
        QProcess text;
        text.start("pdftotext", {"-bbox", pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString html = QString::fromUtf8(text.readAllStandardOutput());
        static const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
        const auto size = page.match(html);
        QVERIFY(size.hasMatch());
        const double width = size.captured(1).toDouble(), height = size.captured(2).toDouble();
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        QRectF used;
        QString all;
        double parentsHeight = 0;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
            QVERIFY2(QRectF(0, 0, width, height).contains(box), qPrintable(m.captured(5)));
            used = used.isNull() ? box : used.united(box);
            all += m.captured(5) + u' ';
            if (m.captured(5) == QStringLiteral("ZAFIRO")) parentsHeight = std::max(parentsHeight, box.height());
        }
        QVERIFY2(all.contains(QStringLiteral("Criadero RÍO CLARO · 5 de marzo de 2026")), qPrintable(all));
        QVERIFY2(used.width() >= 0.9 * width && used.height() >= 0.85 * height,
                 qPrintable(QStringLiteral("%1 x %2 of %3 x %4").arg(used.width()).arg(used.height()).arg(width).arg(height)));
        // The sire's name at 8 points or more (a word's box is a little taller than its letters).
        QVERIFY2(parentsHeight >= 8, qPrintable(QString::number(parentsHeight)));
    }

    // A kennel name too long for its half of the line is shortened: the day
    // the page was printed stays whole at its end, in both views and on both papers.
    void printedDateStaysWithALongKennelName_data() { printedPageFillsThePaper_data(); }
    void printedDateStaysWithALongKennelName() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QFETCH(int, view);
        QFETCH(int, paper);
        const auto layout = layoutOfFamily(kCousins, 4);
        QTemporaryDir out;
        const QString pdf = out.filePath("pagina.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
        printer.setPageOrientation(QPageLayout::Landscape);
        const QString kennel =
            QStringLiteral("DE LOS ÁLAMOS DORADOS DEL RÍO GUADALQUIVIR Y DE LA SIERRA MORENA DE PEÑÍSCOLA Y ALREDEDORES");
        QVERIFY(drawKinshipChartPage(printer, *layout, ChartView(view), ChartPageNote{kennel, QDate(2026, 3, 5)}));
        QProcess text;
        text.start("pdftotext", {pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY2(printed.contains(QStringLiteral("Criadero DE LOS ÁLAMOS")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("… · 5 de marzo de 2026")), qPrintable(printed));
    }

    // A common ancestor's name broken onto three lines keeps its row's room:
    // every line of the printed legend is whole, none cut at a row's edge.
    void printedLegendKeepsEveryLineOfALongName() {
        const auto layout = layoutOfFamily(
            "S:P1/M1, D:P2/M2, P1:ARGOS DEL VALLE DE LOS CAMPEONES DE ESPAÑA Y PORTUGAL/B, "
            "M2:ARGOS DEL VALLE DE LOS CAMPEONES DE ESPAÑA Y PORTUGAL/B, M1:C/E, P2:C/E");
        QImage image(300, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        QFont font = uiFont(Face::Arial, 9);
        font.setPixelSize(11);
        {
            QPainter painter(&image);
            QVERIFY(paintChartLegend(painter, QRectF(0, 0, 300, 600), *layout, font, 11));
        }
        // The rows of ink in the names' column, as bands of text lines.
        QList<std::pair<int, int>> bands;
        int start = -1;
        for (int y = 0; y <= image.height(); ++y) {
            bool ink = false;
            for (int x = 21; y < image.height() && x < 120 && !ink; ++x) ink = qGray(image.pixel(x, y)) < 128;
            if (ink && start < 0) start = y;
            if (!ink && start >= 0) {
                bands.append({start, y});
                start = -1;
            }
        }
        // The heading, three lines of the long name, and B, C and E.
        QVERIFY2(bands.size() >= 7, qPrintable(QString::number(bands.size())));
        const double capital = QFontMetricsF(font).capHeight();
        for (const auto& [from, to] : bands)
            QVERIFY2(to - from >= capital - 1, qPrintable(QStringLiteral("%1..%2 < %3").arg(from).arg(to).arg(capital)));
    }

    // The tree printed on a page taller than wide leaves the legend a narrow
    // column: its letters get smaller until the heading and every word of the
    // names fit beside the figures, none running into the column of paths.
    void printedLegendOfANarrowColumn_data() {
        QTest::addColumn<int>("paper");
        QTest::newRow("A4") << int(QPageSize::A4);
        QTest::newRow("Letter") << int(QPageSize::Letter);
    }
    void printedLegendOfANarrowColumn() {
        VELMORA_NEEDS_LINUX_TOOLS();
        QFETCH(int, paper);
        const auto layout = layoutOfFamily(
            "S:P1/M1, D:P2/M2, P1:G1/G2, P2:H1/H2, G1:ARGOS DEL VALLE DE LOS CAMPEONES DE ESPAÑA Y PORTUGAL/B, "
            "H1:ARGOS DEL VALLE DE LOS CAMPEONES DE ESPAÑA Y PORTUGAL/B, G2:C/E, H2:C/E",
            6);
        QTemporaryDir out;
        const QString pdf = out.filePath("pagina.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
        printer.setPageOrientation(QPageLayout::Portrait);
        QVERIFY(drawKinshipChartPage(printer, *layout, ChartView::Tree));
        QProcess text;
        text.start("pdftotext", {"-bbox", pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString html = QString::fromUtf8(text.readAllStandardOutput());
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        QList<std::pair<QString, QRectF>> words;
        for (auto it = word.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        }
        const auto find = [&](const QString& w) {
            for (const auto& [t, r] : words)
                if (t == w) return r;
            return QRectF();
        };
        const QRectF paths = find(QStringLiteral("Caminos"));
        QVERIFY(!paths.isNull());
        // The legend's words: the heading's and the names' that stand in the legend's rows.
        QStringList legendWords{QStringLiteral("Antepasado"), QStringLiteral("común")};
        legendWords << QStringLiteral("ARGOS DEL VALLE DE LOS CAMPEONES DE ESPAÑA Y PORTUGAL").split(u' ');
        int seen = 0;
        for (const auto& [t, r] : words) {
            if (!legendWords.contains(t) || r.top() < paths.top() - 1) continue;
            ++seen;
            QVERIFY2(r.right() <= paths.left() + 0.5,
                     qPrintable(QStringLiteral("%1 ends at %2, the paths begin at %3").arg(t).arg(r.right()).arg(paths.left())));
        }
        QVERIFY2(seen >= legendWords.size(), qPrintable(QString::number(seen)));
    }

    // The fan's figures take the height they want under the fan: on a page
    // taller than wide, where the fan's width leaves more, the bars are not
    // stretched down to the foot of the page.
    void printedFanFiguresKeepTheirHeight_data() {
        QTest::addColumn<QSizeF>("page");
        QTest::newRow("A4, portrait") << QSizeF(559, 806);
        QTest::newRow("Letter, portrait") << QSizeF(576, 756);
        QTest::newRow("A4, landscape") << QSizeF(806, 559);
    }
    void printedFanFiguresKeepTheirHeight() {
        QFETCH(QSizeF, page);
        const double wanted = 150;
        const ChartPageAreas areas = chartPageAreas(QRectF(QPointF(18, 18), page), 1.0, ChartView::Fan, wanted);
        QVERIFY2(areas.figures.height() <= wanted + 0.01, qPrintable(QString::number(areas.figures.height())));
        QVERIFY(areas.figures.height() >= wanted - 10);
        QVERIFY(areas.figures.top() >= areas.chart.bottom());
        QVERIFY(QRectF(QPointF(18, 18), page).contains(areas.figures));
    }

    // Zoom in and out about the middle, fit the whole chart, Ctrl+wheel.
    void zoomAndFit() {
        Shown shown(layoutOfFamily(kCousins, 8));
        const double fitted = shown.chart.scale();
        const QRect view = shown.chart.viewport()->rect();
        QVERIFY(view.contains(shown.chart.boxRect(0).toRect()));
        QTest::keyClick(&shown.chart, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(shown.chart.scale(), fitted * 1.25);
        QTest::keyClick(&shown.chart, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(shown.chart.scale(), fitted);
        QWheelEvent wheel(QPointF(100, 100), shown.chart.viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, 240), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(shown.chart.viewport(), &wheel);
        QVERIFY(shown.chart.scale() > fitted * 1.5);
        shown.chart.fitToView();
        QCOMPARE(shown.chart.scale(), fitted);
        // The fan too fits whole.
        shown.chart.setView(ChartView::Fan);
        QVERIFY(view.adjusted(-1, -1, 1, 1).contains(shown.chart.boxRect(1).toRect()));
    }
};

QTEST_MAIN(TestKinshipChart)
#include "test_kinshipchart.moc"
