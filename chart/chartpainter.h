#pragma once
// Paints a laid-out pedigree chart (kinship/chartlayout.h) with a QPainter:
// the tree or the fan, its legend and its figures. The chart widget paints
// the screen with it, the printout the page.
//
// Colours: each common ancestor has one of the Okabe–Ito colours (told apart
// by colour-blind eyes too), with its number in a white disc in every box;
// past the palette, a grey hatched pattern with the number. Known dogs are
// white boxes; unknown places empty dashed boxes; a warning is a small amber
// triangle with "!".
#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

#include "kinship/chartlayout.h"

class QBrush;
class QPainter;
class QPainterPath;

namespace velmora {

enum class ChartView { Tree, Fan };

// The palette's colour for a common ancestor (0..kChartColours-1), the text
// drawn on it, and the neutral pattern of those past the palette.
QColor ancestorColour(int colour);
QColor ancestorTextColour(int colour);
QBrush ancestorBrush(int colour);  // the colour, or the pattern for -1

// The font of the chart's boxes (Liberation Sans, unhinted: its widths grow
// in proportion to its size, as the layout measures them).
QFont chartFont();
// Widths in a font's family at a size of one, for ChartLayout::fitTo; remembered.
ChartTextWidth chartTextWidth(const QFont& font);

// What is chosen on the chart.
struct ChartSelection {
    int box = -1;                    // the chosen box
    const ChartTrace* trace = nullptr;  // a common ancestor's lines of descent, drawn, the rest dimmed
    QList<int> sameDog;              // the other boxes of the chosen dog, outlined
    bool focusFrame = false;         // the keyboard's frame around the chosen box
};

class ChartPainter {
public:
    // scale: device units per layout unit. origin: where the layout's
    // point (0, 0) falls (for the fan, its centre; y points up in the layout).
    ChartPainter(const ChartLayout& layout, ChartView view, double scale, QPointF origin, const QFont& font);

    // The chart: boxes or wedges meeting clip (device units), their links,
    // numbers, warnings and texts, the chosen box and traced lines.
    void paint(QPainter& painter, const QRectF& clip, const ChartSelection& selection) const;
    // The generation headings: above the tree's columns in band (device
    // units, its left and right edges the visible part), or below the fan's
    // baseline: the generation and how much of it is known.
    void paintGenerationLabels(QPainter& painter, const QRectF& band) const;

    // Where a box stands on the device (for the fan, the wedge's bounds).
    QRectF boxRect(int box) const;
    QPointF boxCentre(int box) const;
    // The box under a device point; -1 for none.
    int boxAt(QPointF device) const;
    QPointF toDevice(QPointF unit) const;
    QPointF toLayout(QPointF device) const;

    // Whether box texts shrink and elide for print (no text drawn smaller than
    // printMinimumPixels) rather than disappear when too small.
    void setPrinting(double minimumPixels) { printMinimumPixels_ = minimumPixels; }

private:
    void paintTree(QPainter& painter, const QRectF& clip, const ChartSelection& selection) const;
    void paintFan(QPainter& painter, const QRectF& clip, const ChartSelection& selection) const;
    QPainterPath wedge(int box) const;
    void paintNumber(QPainter& painter, QPointF centre, double radius, int number) const;
    void paintWarning(QPainter& painter, QPointF centre, double size) const;
    QString fitted(const QString& text, double width, double height, QFont& font) const;
    // Text in rect; turned by the painter's transform, it is drawn from a
    // picture of it made once (text drawn turned is slow), unless printing.
    void drawLabel(QPainter& painter, const QRectF& rect, Qt::Alignment align, const QString& text,
                   const QFont& font, const QColor& colour) const;

    const ChartLayout& layout_;
    ChartView view_;
    double scale_;
    QPointF origin_;
    QFont font_;
    double printMinimumPixels_ = 0;
};

// The figures: the COI in large type on a scale with the marks of first
// cousins, half and full siblings ("medios hermanos"); what the analysis
// lacks, wrapped; the complete generations; and for each generation how much
// is known and how many different ancestors generations 1 to it hold
// ("antepasados distintos", 100 % when none repeats) as small bars. Fits in area.
void paintChartFigures(QPainter& painter, const QRectF& area, const ChartLayout& layout, const QFont& font);
// Where each part of the figures stands in area.
struct ChartFiguresLayout {
    QRectF heading, coi, message, scale, complete, keys, bars;
    int keyLines = 1;
    // The crosses known on the scale (first cousins, half and full siblings):
    // where each stands and its words under the scale, none over another.
    // Where the scale reaches high COIs their marks crowd to its left: then
    // each mark's words begin at it, one line lower each, the rightmost first
    // (words with no room on the right stand under their mark's line instead).
    struct ScaleMark {
        double x = 0;
        double tickEnd = 0;  // where the mark's line ends below the scale
        QRectF label;
        QString text;
    };
    QList<ScaleMark> marks;
    double scaleTop = 0.30;  // the COI at the scale's right end
    QList<QRectF> columns;  // each generation's bars and number
    double height = 0;      // all of it
};
ChartFiguresLayout chartFiguresLayout(const QRectF& area, const ChartLayout& layout, const QFont& font);
// The height the figures want for a width, in the font's size, the bars four lines high.
double chartFiguresHeight(double width, const QFont& font, const ChartLayout& layout);
// The generation whose bars stand at a point (from 1); 0 for none.
int chartFiguresGenerationAt(const QRectF& area, const ChartLayout& layout, const QFont& font, QPointF point);

// The legend as printed: number and colour, whole name, paths, contribution
// and share of the COI, one line each, the font shrunk to fit area (and the
// names broken onto the lines they need before that). Returns false when even the
// smallest font leaves some out (the last line then says how many).
bool paintChartLegend(QPainter& painter, const QRectF& area, const ChartLayout& layout, const QFont& font,
                      double minimumPixels);

// A small picture of a legend entry's colour with its number, for lists.
void paintLegendSwatch(QPainter& painter, const QRectF& rect, const ChartLegendEntry& entry);

}  // namespace velmora
