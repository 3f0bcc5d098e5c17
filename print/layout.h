#pragma once
// The printed pedigree page, worked out without a printer: the grid, the
// column headings and the lines of the 30 cells, as an ordered list of
// drawing operations in twips.
//
// The page's origin lies 450 twips right of and 100 twips below the corner of
// the printable area, whose width and height in twips are W and H. Every
// position is a fraction of W or H (the quotient taken in double precision,
// then its product with W or H) plus fixed offsets in twips, and is used as a
// single-precision number, so the same page fills any paper and orientation.
//
// Headings are centred and cell texts broken and fitted by measures taken in
// the pedigree window's font, not in the printer's; the printer's own line
// height only moves each printed line of a cell below the previous one.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <variant>
#include <vector>

#include "print/linebreak.h"
#include "store/pedigreeentry.h"

namespace velmora {

// Measures of one line of text in the pedigree window's font, in twips.
struct TextMeasure {
    WidthMeasure width;
    std::function<double(const QString&)> height;
};

// A straight grid line in dark blue (red 0, green 0, blue 128).
struct PageLine {
    float x1, y1, x2, y2;
};
// From here on texts are printed in this size and style.
struct PageFont {
    int points;
    bool bold;
    bool italic;
};
// One text with its top left corner at x, y. cell is the place of its cell
// in the printing order (0 to 29), or -1 for a heading.
struct PageText {
    float x, y;
    QString text;
    int cell;
};
using PageOp = std::variant<PageLine, PageFont, PageText>;

enum class PedigreeSide { Padre, Madre };

// Where one cell of the grid stands: its box, its column (0 to 3), where its
// text starts (fraction of H plus offset) and how much of the cell's height
// its lines may take (fraction of H plus margin).
struct PrintCell {
    PedigreeSide side;
    int index;
    int column;
    int startNum, startDen, startOffset;
    int limitNum, limitDen, limitMargin;
};

// The 30 cells in printing order.
const std::array<PrintCell, 30>& printCells();

// The four column headings, three blanks after the point.
const std::array<QString, 4>& printHeadings();

inline const QString& cellText(const PedigreeEntry& entry, const PrintCell& cell) {
    return cell.side == PedigreeSide::Padre ? entry.padre[size_t(cell.index)]
                                            : entry.madre[size_t(cell.index)];
}

struct PageLayout {
    std::vector<PageOp> ops;
    float wrapWidth = 0;  // W/5 - 100, the width every cell line stays below
};

// Lays out the page. W and H: the printable area in twips. measure: the
// pedigree window's font. printerCellLineHeight: the height in twips of one
// line of the printer's 8-point cell font.
PageLayout layoutPedigreePage(float W, float H, const PedigreeEntry& cells, const TextMeasure& measure,
                              double printerCellLineHeight);

// The lines kept of one cell: its box text broken into lines, then the last
// lines dropped while their heights add up to the height limit or more.
QStringList fitCellLines(const QString& boxText, float wrapWidth, float heightLimit,
                         const TextMeasure& measure);

}  // namespace velmora
