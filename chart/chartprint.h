#pragma once
// The inbreeding chart printed on one landscape page through the program's
// print set-up dialog and printer path (toolkit/printer.h): the title, the
// kennel and the date, the chart as shown (the tree to at most
// kMaxPrintedTreeGenerations generations, the fan with all of them) laid out
// for the page, the figures and the legend. Texts are never cut: they
// shrink, and only then are they elided; the legend gives the common
// ancestors' whole names. Saved as a PDF file, the user is told where.
#include <QDate>
#include <QString>

#include "chart/chartpainter.h"
#include "toolkit/printer.h"

class QPrinter;
class QWidget;

namespace velmora {

class Toolkit;

// What the page says besides the chart: the kennel's name (empty for none) and the day.
struct ChartPageNote {
    QString kennelName;
    QDate date = QDate::currentDate();
};

PrintOutcome printKinshipChart(Toolkit& toolkit, QWidget* parent, const ChartLayout& layout, ChartView view,
                               const ChartPageNote& note = {});

// Draws the page on a printer already set up; false when the printer fails.
bool drawKinshipChartPage(QPrinter& printer, const ChartLayout& layout, ChartView view, const ChartPageNote& note = {});

// Where each part of the page goes, in the printer's dots.
struct ChartPageAreas {
    QRectF title, note;
    QRectF chart;    // the tree, or the fan's half disc
    QRectF labels;   // the generation headings
    QRectF figures;  // the COI, its scale and the bars
    QRectF legend;
};
// notes: the height of the lines under the title about names that are probably one dog.
ChartPageAreas chartPageAreas(const QRectF& page, double dotsPerPoint, ChartView view, double figuresHeight,
                              double notes = 0);

}  // namespace velmora
