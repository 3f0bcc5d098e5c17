// The printed pedigree page without a printer: grid, headings, where each
// cell's lines stand, how box texts are broken into lines and cut to fit.
// Texts are measured with a fake font: every character 100 twips wide ("W"
// 2600, wider than the word cut), every line 200 twips high.
#include <QRandomGenerator>
#include <QTest>

#include "print/layout.h"
#include "print/linebreak.h"

using namespace velmora;

namespace {

constexpr double kLineHeight = 200;   // one line of the window's font
constexpr double kPrinterLine = 180;  // one line of the printer's cell font

double fakeWidth(const QString& text) {
    double w = 0;
    for (QChar c : text) w += c == u'W' ? 2600 : 100;
    return w;
}

TextMeasure fakeMeasure(double lineHeight = kLineHeight) {
    return {fakeWidth, [lineHeight](const QString&) { return lineHeight; }};
}

// A fraction of a length as the page wants it: the quotient and the product in
// double precision, then rounded to single precision.
float frac(int num, int den, float length) { return float(double(num) / den * double(length)); }
float fracPlus(int num, int den, float length, int offset) {
    return float(double(num) / den * double(length) + offset);
}
// The same computed in single precision throughout, which a page must not do.
float fracSingle(int num, int den, float length) { return float(num) / float(den) * length; }

bool same(float a, float b) { return a == b; }

QString show(float v) { return QString::number(double(v), 'g', 12); }

#define COMPARE_EXACT(actual, expected)  \
    QVERIFY2(same((actual), (expected)), \
             qPrintable(QStringLiteral("%1 is %2, expected %3").arg(#actual, show(actual), show(expected))))

std::vector<PageLine> gridOf(const PageLayout& page) {
    std::vector<PageLine> lines;
    for (const PageOp& op : page.ops)
        if (const auto* l = std::get_if<PageLine>(&op)) lines.push_back(*l);
    return lines;
}

std::vector<PageText> textsOf(const PageLayout& page, int cell) {
    std::vector<PageText> texts;
    for (const PageOp& op : page.ops)
        if (const auto* t = std::get_if<PageText>(&op); t && t->cell == cell) texts.push_back(*t);
    return texts;
}

QStringList linesOf(const PageLayout& page, int cell) {
    QStringList lines;
    for (const PageText& t : textsOf(page, cell)) lines << t.text;
    return lines;
}

// The grid, written out independently of the program: x1, y1, x2, y2 as
// numerator/denominator of W (x) or H (y).
struct Frac {
    int num, den;
};
struct Line {
    Frac x1, y1, x2, y2;
};
const Line kExpectedGrid[23] = {
    {{0, 1}, {0, 1}, {4, 5}, {0, 1}},         {{0, 1}, {6, 80}, {4, 5}, {6, 80}},
    {{0, 1}, {42, 80}, {4, 5}, {42, 80}},     {{0, 1}, {29, 30}, {4, 5}, {29, 30}},
    {{1, 5}, {48, 160}, {4, 5}, {48, 160}},   {{2, 5}, {30, 160}, {4, 5}, {30, 160}},
    {{2, 5}, {66, 160}, {4, 5}, {66, 160}},   {{3, 5}, {21, 160}, {4, 5}, {21, 160}},
    {{3, 5}, {39, 160}, {4, 5}, {39, 160}},   {{3, 5}, {57, 160}, {4, 5}, {57, 160}},
    {{3, 5}, {75, 160}, {4, 5}, {75, 160}},   {{1, 5}, {120, 160}, {4, 5}, {120, 160}},
    {{2, 5}, {102, 160}, {4, 5}, {102, 160}}, {{2, 5}, {137, 160}, {4, 5}, {137, 160}},
    {{3, 5}, {93, 160}, {4, 5}, {93, 160}},   {{3, 5}, {111, 160}, {4, 5}, {111, 160}},
    {{3, 5}, {129, 160}, {4, 5}, {129, 160}}, {{3, 5}, {146, 160}, {4, 5}, {146, 160}},
    {{0, 1}, {0, 1}, {0, 1}, {29, 30}},       {{1, 5}, {0, 1}, {1, 5}, {29, 30}},
    {{2, 5}, {0, 1}, {2, 5}, {29, 30}},       {{3, 5}, {0, 1}, {3, 5}, {29, 30}},
    {{4, 5}, {0, 1}, {4, 5}, {29, 30}},
};

// The 30 cells in printing order, written out independently of the program.
struct Cell {
    bool padre;
    int index, column;
    int startNum, startDen, startOffset;
    int limitNum, limitDen, limitMargin;
};
const Cell kExpectedCells[30] = {
    {true, 0, 0, 6, 80, 100, 9, 20, 200},     {false, 0, 0, 42, 80, 100, 53, 120, 200},
    {true, 1, 1, 6, 80, 100, 9, 40, 100},     {true, 2, 1, 48, 160, 100, 9, 40, 100},
    {false, 1, 1, 42, 80, 100, 9, 40, 100},   {false, 2, 1, 120, 160, 100, 9, 40, 200},
    {true, 3, 2, 6, 80, 100, 9, 80, 0},       {true, 4, 2, 30, 160, 100, 9, 80, 0},
    {true, 5, 2, 48, 160, 100, 9, 80, 0},     {true, 6, 2, 66, 160, 100, 9, 80, 0},
    {false, 3, 2, 42, 80, 100, 9, 80, 0},     {false, 4, 2, 102, 160, 100, 9, 80, 0},
    {false, 5, 2, 120, 160, 100, 17, 160, 0}, {false, 6, 2, 137, 160, 100, 53, 480, 0},
    {true, 7, 3, 6, 80, 50, 9, 160, 0},       {true, 8, 3, 21, 160, 50, 9, 160, 0},
    {true, 9, 3, 30, 160, 50, 9, 160, 0},     {true, 10, 3, 39, 160, 50, 9, 160, 0},
    {true, 11, 3, 48, 160, 50, 9, 160, 0},    {true, 12, 3, 57, 160, 50, 9, 160, 0},
    {true, 13, 3, 66, 160, 50, 9, 160, 0},    {true, 14, 3, 75, 160, 50, 9, 160, 0},
    {false, 7, 3, 42, 80, 50, 9, 160, 0},     {false, 8, 3, 93, 160, 50, 9, 160, 0},
    {false, 9, 3, 102, 160, 50, 9, 160, 0},   {false, 10, 3, 111, 160, 50, 9, 160, 0},
    {false, 11, 3, 120, 160, 50, 9, 160, 0},  {false, 12, 3, 129, 160, 25, 1, 20, 100},
    {false, 13, 3, 137, 160, 50, 9, 160, 0},  {false, 14, 3, 146, 160, 50, 13, 240, 0},
};

QString& boxOf(PedigreeEntry& entry, const Cell& cell) {
    return cell.padre ? entry.padre[size_t(cell.index)] : entry.madre[size_t(cell.index)];
}

void addPapers() {
    QTest::addColumn<float>("W");
    QTest::addColumn<float>("H");
    QTest::newRow("round portrait") << 10000.0f << 16000.0f;
    QTest::newRow("A4 portrait") << 11906.0f << 16838.0f;
    QTest::newRow("A4 landscape") << 16838.0f << 11906.0f;
    QTest::newRow("letter portrait, printable") << 11520.5f << 15307.5f;
}

}  // namespace

class TestPrintLayout : public QObject {
    Q_OBJECT
private slots:
    void gridLines_data() { addPapers(); }
    void gridLines() {
        QFETCH(float, W);
        QFETCH(float, H);
        const PageLayout page = layoutPedigreePage(W, H, PedigreeEntry{}, fakeMeasure(), kPrinterLine);
        const std::vector<PageLine> grid = gridOf(page);
        QCOMPARE(grid.size(), size_t(23));
        int singleWouldDiffer = 0;
        for (int i = 0; i < 23; ++i) {
            const Line& e = kExpectedGrid[i];
            const PageLine& g = grid[size_t(i)];
            COMPARE_EXACT(g.x1, frac(e.x1.num, e.x1.den, W));
            COMPARE_EXACT(g.y1, frac(e.y1.num, e.y1.den, H));
            COMPARE_EXACT(g.x2, frac(e.x2.num, e.x2.den, W));
            COMPARE_EXACT(g.y2, frac(e.y2.num, e.y2.den, H));
            if (!same(g.y1, fracSingle(e.y1.num, e.y1.den, H))) ++singleWouldDiffer;
        }
        // On A4 the single-precision computation lands elsewhere for some lines,
        // so the comparisons above tell the two apart.
        if (H == 16838.0f) QVERIFY(singleWouldDiffer > 0);
        // Lines come first, after the heading font.
        QVERIFY(std::holds_alternative<PageFont>(page.ops[0]));
        const PageFont font = std::get<PageFont>(page.ops[0]);
        QCOMPARE(font.points, 12);
        QVERIFY(font.bold && font.italic);
        for (size_t i = 1; i <= 23; ++i) QVERIFY(std::holds_alternative<PageLine>(page.ops[i]));
    }

    // The same grid by hand on a paper 10000 x 16000 twips.
    void gridByHand() {
        const std::vector<PageLine> grid =
            gridOf(layoutPedigreePage(10000, 16000, PedigreeEntry{}, fakeMeasure(), kPrinterLine));
        QCOMPARE(grid[1].y1, 1200.0f);                 // 6/80
        QCOMPARE(grid[2].y2, 8400.0f);                 // 42/80, between the halves
        QCOMPARE(grid[3].x2, 8000.0f);                 // grid's right edge, 4/5
        COMPARE_EXACT(grid[3].y1, 15466.6669921875f);  // 29/30, the bottom
        QCOMPARE(grid[4].x1, 2000.0f);                 // from column II
        QCOMPARE(grid[13].y1, 13700.0f);               // 137/160, not 138
        QCOMPARE(grid[17].y1, 14600.0f);               // 146/160, not 147
        QCOMPARE(grid[17].x1, 6000.0f);                // column IV only
        QCOMPARE(grid[22].x1, 8000.0f);
        COMPARE_EXACT(grid[22].y2, 15466.6669921875f);
    }

    void headings_data() {
        QTest::addColumn<float>("W");
        QTest::addColumn<float>("H");
        QTest::addColumn<QList<float>>("xs");
        // Widths 1100, 1300, 1700 and 1800: x = k*W/5 + (W/5 - 450 - w)/2.
        QTest::newRow("round portrait") << 10000.0f << 16000.0f << QList<float>{225, 2125, 3925, 5875};
        QTest::newRow("A4 landscape")
            << 16838.0f << 11906.0f << QList<float>{908.8f, 4176.4f, 7344.0f, 10661.6f};
    }
    void headings() {
        QFETCH(float, W);
        QFETCH(float, H);
        QFETCH(QList<float>, xs);
        const PageLayout page = layoutPedigreePage(W, H, PedigreeEntry{}, fakeMeasure(), kPrinterLine);
        const std::vector<PageText> headings = textsOf(page, -1);
        QCOMPARE(headings.size(), size_t(4));
        const QStringList texts{"I.   PADRES", "II.   ABUELOS", "III.   BISABUELOS", "IV.   TATARABUELOS"};
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(headings[size_t(k)].text, texts[k]);
            COMPARE_EXACT(headings[size_t(k)].y, frac(5, 160, H));
            QCOMPARE(headings[size_t(k)].x, xs[k]);
            const double w = fakeWidth(texts[k]);
            COMPARE_EXACT(headings[size_t(k)].x, float(k * double(W) / 5 + (double(W) / 5 - 450 - w) / 2));
        }
        // Headings follow the grid, then the cell font is set: 8 points, plain.
        QVERIFY(std::holds_alternative<PageText>(page.ops[24]));
        QVERIFY(std::holds_alternative<PageFont>(page.ops[28]));
        const PageFont cellFont = std::get<PageFont>(page.ops[28]);
        QCOMPARE(cellFont.points, 8);
        QVERIFY(!cellFont.bold && !cellFont.italic);
    }

    // Each cell's first line: its x, its y, and the printing order.
    void cellPlacement_data() { addPapers(); }
    void cellPlacement() {
        QFETCH(float, W);
        QFETCH(float, H);
        PedigreeEntry entry;
        for (int order = 0; order < 30; ++order)
            boxOf(entry, kExpectedCells[order]) = QStringLiteral("C%1").arg(order);
        const PageLayout page = layoutPedigreePage(W, H, entry, fakeMeasure(), kPrinterLine);
        int seen = 0;
        for (const PageOp& op : page.ops) {
            const auto* t = std::get_if<PageText>(&op);
            if (!t || t->cell < 0) continue;
            QCOMPARE(t->text, QStringLiteral("C%1").arg(seen));  // printed in the expected order
            QCOMPARE(t->cell, seen);
            const Cell& c = kExpectedCells[seen];
            COMPARE_EXACT(t->x, fracPlus(c.column, 5, W, 100));
            COMPARE_EXACT(t->y, fracPlus(c.startNum, c.startDen, H, c.startOffset));
            ++seen;
        }
        QCOMPARE(seen, 30);
        QCOMPARE(textsOf(page, 0).front().x, 100.0f);
    }

    // Each cell keeps the lines whose heights add up to less than its limit,
    // each printed one printer line below the previous one.
    void heightLimits_data() { addPapers(); }
    void heightLimits() {
        QFETCH(float, W);
        QFETCH(float, H);
        PedigreeEntry entry;
        const QString tall = QStringLiteral("x\r\n").repeated(200);
        for (const Cell& c : kExpectedCells) boxOf(entry, c) = tall;
        const PageLayout page = layoutPedigreePage(W, H, entry, fakeMeasure(), kPrinterLine);
        for (int order = 0; order < 30; ++order) {
            const Cell& c = kExpectedCells[order];
            const float limit = fracPlus(c.limitNum, c.limitDen, H, c.limitMargin);
            int fits = 0;
            while ((fits + 1) * kLineHeight < limit) ++fits;
            const std::vector<PageText> texts = textsOf(page, order);
            QCOMPARE(int(texts.size()), fits);
            float y = fracPlus(c.startNum, c.startDen, H, c.startOffset);
            for (const PageText& t : texts) {
                COMPARE_EXACT(t.y, y);
                y = float(double(y) + kPrinterLine);
            }
        }
    }

    // By hand, on 10000 x 16000: madre(12)'s limit is 1/20*H + 100 = 900 and
    // its text starts 25 below its top line; padre(0)'s limit is 7400.
    void heightLimitsByHand() {
        PedigreeEntry entry;
        entry.madre[12] = entry.madre[11] = entry.padre[0] = QStringLiteral("x\r\n").repeated(60);
        const PageLayout page = layoutPedigreePage(10000, 16000, entry, fakeMeasure(), kPrinterLine);
        QCOMPARE(textsOf(page, 27).size(), size_t(4));    // 800 < 900, 1000 is not
        QCOMPARE(textsOf(page, 27).front().y, 12925.0f);  // 129/160*H + 25
        QCOMPARE(textsOf(page, 26).size(), size_t(4));    // 9/160*H = 900
        QCOMPARE(textsOf(page, 26).front().y, 12050.0f);  // 120/160*H + 50
        QCOMPARE(textsOf(page, 0).size(), size_t(36));    // 37 lines make 7400: not below it
    }

    void breaking_data() {
        QTest::addColumn<float>("W");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("lines");
        // W 10000: wrap width 1900 (19 characters), below the cut of 2500 (25).
        // W 16000: wrap width 3100 (31 characters), above the cut.
        QTest::newRow("short line") << 10000.0f << "PERRO" << QStringList{"PERRO"};
        QTest::newRow("empty box gives one empty line") << 10000.0f << "" << QStringList{""};
        QTest::newRow("stored empty cell") << 10000.0f << "-" << QStringList{"-"};
        QTest::newRow("paragraphs") << 10000.0f << "REX\r\nCH. ESP." << QStringList{"REX", "CH. ESP."};
        QTest::newRow("ending with a break") << 10000.0f << "REX\r\n" << QStringList{"REX", ""};
        QTest::newRow("empty middle paragraph") << 10000.0f << "A\r\n\r\nB" << QStringList{"A", "", "B"};
        QTest::newRow("exactly the wrap width is whole")
            << 10000.0f << "ABCDEFGHIJKLMNOPQRS" << QStringList{"ABCDEFGHIJKLMNOPQRS"};
        QTest::newRow("after the last blank that fits")
            << 10000.0f << "AAAA BBBB CCCC DDDD EEEE" << QStringList{"AAAA BBBB CCCC ", "DDDD EEEE"};
        QTest::newRow("after a comma")
            << 10000.0f << "AAAA,BBBB,CCCC,DDDD,EEEE" << QStringList{"AAAA,BBBB,CCCC,", "DDDD,EEEE"};
        QTest::newRow("piece as wide as the wrap width is not taken")
            << 10000.0f << "AAAAAAAA BBBBBBBBB CCCCC" << QStringList{"AAAAAAAA ", "BBBBBBBBB CCCCC"};
        QTest::newRow("blank right after the wrap width")
            << 10000.0f << "AAAAAAAAAAAAAAAAAAA BBBBBBBBBB"
            << QStringList{"AAAAAAAAAAAAAAAAAAA BBBB", "BBBBBB"};
        QTest::newRow("several breaks")
            << 10000.0f << "UNO DOS TRES CUATRO CINCO SEIS SIETE OCHO NUEVE DIEZ"
            << QStringList{"UNO DOS TRES ", "CUATRO CINCO SEIS ", "SIETE OCHO NUEVE ", "DIEZ"};
        QTest::newRow("long word cut below 2500")
            << 10000.0f << QString(60, u'A')
            << QStringList{QString(24, u'A'), QString(24, u'A'), QString(12, u'A')};
        QTest::newRow("long word cut, landscape")
            << 16000.0f << QString(70, u'A')
            << QStringList{QString(24, u'A'), QString(24, u'A'), QString(22, u'A')};
        QTest::newRow("long word after a blank") << 10000.0f << "AB " + QString(30, u'C')
                                                 << QStringList{"AB ", QString(24, u'C'), QString(6, u'C')};
        QTest::newRow("word between wrap width and cut leaves no empty line")
            << 10000.0f << QString(22, u'A') + "\r\nB" << QStringList{QString(22, u'A'), "B"};
        QTest::newRow("landscape line fits")
            << 16000.0f << QString(31, u'A') << QStringList{QString(31, u'A')};
        QTest::newRow("unbreakable first character") << 10000.0f << "WWW" << QStringList{"WWW"};
        QTest::newRow("unbreakable after a break")
            << 10000.0f << "AB WWW\r\nC" << QStringList{"AB ", "WWW", "C"};
        QTest::newRow("unbreakable rest of a cut")
            << 10000.0f << QString(26, u'A') + "W" << QStringList{QString(24, u'A'), "AA", "W"};
    }
    void breaking() {
        QFETCH(float, W);
        QFETCH(QString, box);
        QFETCH(QStringList, lines);
        PedigreeEntry entry;
        entry.padre[0] = box;
        const PageLayout page = layoutPedigreePage(W, 16000, entry, fakeMeasure(), kPrinterLine);
        COMPARE_EXACT(page.wrapWidth, float(W / 5 - 100));
        QCOMPARE(linesOf(page, 0), lines);
        // The same lines from the plain search, paragraph by paragraph.
        QStringList plain;
        const QStringList paragraphs = (box + "\r\n").split("\r\n");
        for (qsizetype i = 0; i + 1 < paragraphs.size(); ++i)
            plain += breakParagraphPlain(paragraphs[i], page.wrapWidth, fakeWidth);
        QCOMPARE(plain, lines);
    }

    void heightFit_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<double>("lineHeight");
        QTest::addColumn<QStringList>("lines");
        // padre(7) on 10000 x 16000: limit 900.
        QTest::newRow("four of five") << "A\r\nB\r\nC\r\nD\r\nE" << 200.0 << QStringList{"A", "B", "C", "D"};
        QTest::newRow("last empty line dropped") << "A\r\nB\r\nC\r\nD\r\n"
                                                 << 200.0 << QStringList{"A", "B", "C", "D"};
        QTest::newRow("last empty line counts") << "A\r\nB\r\nC\r\n"
                                                << 200.0 << QStringList{"A", "B", "C", ""};
        QTest::newRow("broken lines count")
            << "AAAA BBBB CCCC DDDD EEEE FFFF GGGG HHHH IIII JJJJJ" << 200.0
            << QStringList{"AAAA BBBB CCCC ", "DDDD EEEE FFFF ", "GGGG HHHH IIII ", "JJJJJ"};
        QTest::newRow("exactly the limit is dropped") << "A\r\nB\r\nC" << 300.0 << QStringList{"A", "B"};
        QTest::newRow("no line at all") << "A" << 900.0 << QStringList{};
    }
    void heightFit() {
        QFETCH(QString, box);
        QFETCH(double, lineHeight);
        QFETCH(QStringList, lines);
        PedigreeEntry entry;
        entry.padre[7] = box;
        entry.padre[8] = QStringLiteral("X\r\nY");  // its neighbour is not affected
        const PageLayout page =
            layoutPedigreePage(10000, 16000, entry, fakeMeasure(lineHeight), kPrinterLine);
        QCOMPARE(linesOf(page, 14), lines);
        QCOMPARE(linesOf(page, 15).size(), lineHeight < 450 ? 2 : 0);
    }

    // Every cell of an empty pedigree prints one empty line.
    void emptyPedigree() {
        const PageLayout page =
            layoutPedigreePage(11906, 16838, PedigreeEntry{}, fakeMeasure(), kPrinterLine);
        for (int order = 0; order < 30; ++order) QCOMPARE(linesOf(page, order), QStringList{""});
        QCOMPARE(page.ops.size(), size_t(1 + 23 + 4 + 1 + 30));
    }

    // The fast search finds the plain search's lines, with far fewer measures,
    // on texts of words, blanks, commas, long words and unbreakable letters.
    void fastMatchesPlain() {
        QRandomGenerator random(20260315);
        const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvxyzÁÑ.-");
        qint64 fastCalls = 0;
        qint64 plainCalls = 0;
        for (int round = 0; round < 400; ++round) {
            QString text;
            const int words = random.bounded(1, 60);
            for (int w = 0; w < words; ++w) {
                const int length = random.bounded(100) < 8 ? random.bounded(20, 90) : random.bounded(1, 12);
                for (int c = 0; c < length; ++c) text += letters[random.bounded(int(letters.size()))];
                if (random.bounded(100) < 2) text += u'W';
                const int sep = random.bounded(10);
                text += sep < 6   ? QStringLiteral(" ")
                        : sep < 8 ? QStringLiteral(",")
                        : sep < 9 ? QStringLiteral(", ")
                                  : QStringLiteral("  ");
            }
            // Widths that are not a plain sum: the last letter adds a little,
            // as kerning would; a beginning still grows with every letter.
            const auto measure = [](const QString& t) {
                return fakeWidth(t) + (t.isEmpty() ? 0 : (t.back().unicode() % 5) * 3);
            };
            // Wrap widths below and above the cut, the whole text's width, and
            // the exact width of a beginning ending in a blank.
            const qsizetype blank = text.lastIndexOf(u' ', random.bounded(qsizetype(1), text.size()));
            const double blankWidth = blank >= 0 ? measure(text.left(blank + 1)) : 1900.0;
            for (double wrap : {1900.0, 2404.0, 3100.0, 5000.0, measure(text), blankWidth, 50.0}) {
                const WidthMeasure countFast = [&](const QString& t) {
                    ++fastCalls;
                    return measure(t);
                };
                const WidthMeasure countPlain = [&](const QString& t) {
                    ++plainCalls;
                    return measure(t);
                };
                const QStringList fast = breakParagraph(text, wrap, countFast);
                const QStringList plain = breakParagraphPlain(text, wrap, countPlain);
                QVERIFY2(fast == plain, qPrintable(QStringLiteral("wrap %1: %2").arg(wrap).arg(text)));
                QCOMPARE(fast.join(QString()), text);  // nothing lost, nothing added
            }
        }
        QVERIFY2(fastCalls * 10 < plainCalls,
                 qPrintable(QStringLiteral("%1 vs %2").arg(fastCalls).arg(plainCalls)));
    }
};

QTEST_MAIN(TestPrintLayout)
#include "test_printlayout.moc"
