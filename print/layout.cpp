/*
 * Turns a pedigree into one ordered list of drawing operations by scaling two constant tables, the
 * grid and the cells, to the page size. layoutPedigreePage emits the heading font, the grid and
 * the headings, then the cell font and the texts, calling fitCellLines for each cell. The order
 * matters, since a font operation governs the texts after it. Nothing is kept between calls.
 */
#include "print/layout.h"

namespace velmora {

namespace {

// A fraction of a length: the quotient first, in double precision.
double part(int num, int den, float length) { return double(num) / double(den) * double(length); }

// End points as fractions, x of W and y of H. {1, 5, 48, 160, 4, 5, 48, 160} runs from W/5 to 4W/5
// at 0.3 H.
struct GridLine {
    int x1Num, x1Den, y1Num, y1Den, x2Num, x2Den, y2Num, y2Den;
};

// The grid, in the order it is drawn: the rows across the whole grid, the
// cell borders of the sire's and the dam's halves, then the column borders.
// clang-format off
constexpr std::array<GridLine, 23> kGrid{{
    {0, 1, 0, 1, 4, 5, 0, 1},
    {0, 1, 6, 80, 4, 5, 6, 80},
    {0, 1, 42, 80, 4, 5, 42, 80},
    {0, 1, 29, 30, 4, 5, 29, 30},
    {1, 5, 48, 160, 4, 5, 48, 160},
    {2, 5, 30, 160, 4, 5, 30, 160},
    {2, 5, 66, 160, 4, 5, 66, 160},
    {3, 5, 21, 160, 4, 5, 21, 160},
    {3, 5, 39, 160, 4, 5, 39, 160},
    {3, 5, 57, 160, 4, 5, 57, 160},
    {3, 5, 75, 160, 4, 5, 75, 160},
    {1, 5, 120, 160, 4, 5, 120, 160},
    {2, 5, 102, 160, 4, 5, 102, 160},
    {2, 5, 137, 160, 4, 5, 137, 160},
    {3, 5, 93, 160, 4, 5, 93, 160},
    {3, 5, 111, 160, 4, 5, 111, 160},
    {3, 5, 129, 160, 4, 5, 129, 160},
    {3, 5, 146, 160, 4, 5, 146, 160},
    {0, 1, 0, 1, 0, 1, 29, 30},
    {1, 5, 0, 1, 1, 5, 29, 30},
    {2, 5, 0, 1, 2, 5, 29, 30},
    {3, 5, 0, 1, 3, 5, 29, 30},
    {4, 5, 0, 1, 4, 5, 29, 30},
}};
// clang-format on

constexpr PedigreeSide P = PedigreeSide::Padre;
constexpr PedigreeSide M = PedigreeSide::Madre;

// Text starts 100 twips below a cell's top line in columns I to III and 50 in
// column IV (25 for madre 12); the height limits carry their own margins.
// clang-format off
const std::array<PrintCell, 30> kCells{{
    {P, 0, 0, 6, 80, 100, 9, 20, 200},
    {M, 0, 0, 42, 80, 100, 53, 120, 200},
    {P, 1, 1, 6, 80, 100, 9, 40, 100},
    {P, 2, 1, 48, 160, 100, 9, 40, 100},
    {M, 1, 1, 42, 80, 100, 9, 40, 100},
    {M, 2, 1, 120, 160, 100, 9, 40, 200},
    {P, 3, 2, 6, 80, 100, 9, 80, 0},
    {P, 4, 2, 30, 160, 100, 9, 80, 0},
    {P, 5, 2, 48, 160, 100, 9, 80, 0},
    {P, 6, 2, 66, 160, 100, 9, 80, 0},
    {M, 3, 2, 42, 80, 100, 9, 80, 0},
    {M, 4, 2, 102, 160, 100, 9, 80, 0},
    {M, 5, 2, 120, 160, 100, 17, 160, 0},
    {M, 6, 2, 137, 160, 100, 53, 480, 0},
    {P, 7, 3, 6, 80, 50, 9, 160, 0},
    {P, 8, 3, 21, 160, 50, 9, 160, 0},
    {P, 9, 3, 30, 160, 50, 9, 160, 0},
    {P, 10, 3, 39, 160, 50, 9, 160, 0},
    {P, 11, 3, 48, 160, 50, 9, 160, 0},
    {P, 12, 3, 57, 160, 50, 9, 160, 0},
    {P, 13, 3, 66, 160, 50, 9, 160, 0},
    {P, 14, 3, 75, 160, 50, 9, 160, 0},
    {M, 7, 3, 42, 80, 50, 9, 160, 0},
    {M, 8, 3, 93, 160, 50, 9, 160, 0},
    {M, 9, 3, 102, 160, 50, 9, 160, 0},
    {M, 10, 3, 111, 160, 50, 9, 160, 0},
    {M, 11, 3, 120, 160, 50, 9, 160, 0},
    {M, 12, 3, 129, 160, 25, 1, 20, 100},
    {M, 13, 3, 137, 160, 50, 9, 160, 0},
    {M, 14, 3, 146, 160, 50, 13, 240, 0},
}};
// clang-format on

const std::array<QString, 4> kHeadings{
    QStringLiteral("I.   PADRES"),
    QStringLiteral("II.   ABUELOS"),
    QStringLiteral("III.   BISABUELOS"),
    QStringLiteral("IV.   TATARABUELOS"),
};

}  // namespace

// A cell's position in this array is also the number its texts carry in PageText::cell, so
// reordering the table changes both.
const std::array<PrintCell, 30>& printCells() { return kCells; }
const std::array<QString, 4>& printHeadings() { return kHeadings; }

QStringList fitCellLines(const QString& boxText, float wrapWidth, float heightLimit,
                         const TextMeasure& measure) {
    QStringList lines = breakCellText(boxText, wrapWidth, measure.width);
    // Each sum runs over the lines left, first to last, as a fresh sum would.
    std::vector<double> sums;
    sums.reserve(size_t(lines.size()));
    double sum = 0;
    for (const QString& line : lines) {
        sum += measure.height(line);
        sums.push_back(sum);
    }
    while (!lines.isEmpty() && !(sums[size_t(lines.size() - 1)] < heightLimit)) lines.removeLast();
    return lines;
}

PageLayout layoutPedigreePage(float W, float H, const PedigreeEntry& cells, const TextMeasure& measure,
                              double printerCellLineHeight) {
    PageLayout page;
    std::vector<PageOp>& ops = page.ops;
    // Four lines a cell is only an estimate for the reservation; longer cells make the vector
    // grow.
    ops.reserve(23 + 2 + 4 + 30 * 4);

    ops.push_back(PageFont{12, true, true});
    for (const GridLine& g : kGrid) {
        ops.push_back(PageLine{float(part(g.x1Num, g.x1Den, W)), float(part(g.y1Num, g.y1Den, H)),
                               float(part(g.x2Num, g.x2Den, W)), float(part(g.y2Num, g.y2Den, H))});
    }

    for (int k = 0; k < 4; ++k) {
        const QString& heading = kHeadings[size_t(k)];
        const float y = float(part(5, 160, H));
        const double w = measure.width(heading);
        // Centres the heading in the column width less 450. With W = 10000, w = 1000 and k = 1
        // this is 2000 + (2000 - 450 - 1000) / 2 = 2275. A heading wider than W/5 - 450 starts
        // left of its column's edge.
        const float x = float(k * double(W) / 5 + (part(1, 5, W) - 450 - w) / 2);
        ops.push_back(PageText{x, y, heading, -1});
    }

    ops.push_back(PageFont{8, false, false});
    page.wrapWidth = float(double(W) / 5 - 100);
    for (size_t order = 0; order < kCells.size(); ++order) {
        const PrintCell& cell = kCells[order];
        // With H = 16000, a limit of 9/160 and margin 0 gives 900 twips.
        const float limit = float(part(cell.limitNum, cell.limitDen, H) + cell.limitMargin);
        const QStringList lines = fitCellLines(cellText(cells, cell), page.wrapWidth, limit, measure);
        float y = float(part(cell.startNum, cell.startDen, H) + cell.startOffset);
        const float x = float(part(cell.column, 5, W) + 100);
        // An empty line still emits a text and moves y down, so blank lines keep their space; a
        // cell with no lines left emits nothing.
        for (const QString& line : lines) {
            ops.push_back(PageText{x, y, line, int(order)});
            // This step uses the printer's line height, whereas the fitting summed window font
            // heights, so the printed block can be taller or shorter than the sum that was tested.
            y = float(double(y) + printerCellLineHeight);
        }
    }
    return page;
}

}  // namespace velmora
