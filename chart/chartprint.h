#pragma once
// The inbreeding chart printed on one landscape page through the program's
// print set-up dialog and printer path (toolkit/printer.h): the title, the
// chart as shown (the tree to at most kMaxPrintedTreeGenerations
// generations, the fan with all of them), the figures and the legend. Texts
// are never cut: they shrink, and only then are they elided; the legend
// gives the common ancestors' whole names.
#include "chart/chartpainter.h"
#include "toolkit/printer.h"

class QPrinter;
class QWidget;

namespace velmora {

class Toolkit;

PrintOutcome printKinshipChart(Toolkit& toolkit, QWidget* parent, const ChartLayout& layout, ChartView view);

// Draws the page on a printer already set up; false when the printer fails.
bool drawKinshipChartPage(QPrinter& printer, const ChartLayout& layout, ChartView view);

}  // namespace velmora
