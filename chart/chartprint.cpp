#include "chart/chartprint.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "kinship/kinshipreport.h"
#include "toolkit/fonts.h"
#include "toolkit/toolkit.h"

namespace velmora {

namespace {

// A font of so many points on this printer, sized in its dots.
QFont printFont(const QPrinter& printer, double points, bool bold = false) {
    QFont font = uiFont(Face::Arial, 9, bold);
    font.setPixelSize(std::max(1, int(std::lround(points * printer.resolution() / 72.0))));
    return font;
}

}  // namespace

bool drawKinshipChartPage(QPrinter& printer, const ChartLayout& whole, ChartView view) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double dots = printer.resolution() / 72.0;  // dots per point
    const QRectF page = QRectF(printer.pageLayout().paintRectPixels(printer.resolution()))
                            .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft())
                            .adjusted(18 * dots, 18 * dots, -18 * dots, -18 * dots);
    const ChartLayout layout =
        view == ChartView::Tree ? whole.firstGenerations(kMaxPrintedTreeGenerations) : whole;
    const MatingAnalysis& a = layout.analysis();

    // The title and, under it, what the page shows.
    QFont title = printFont(printer, 14, true);
    QFont text = printFont(printer, 8.5);
    painter.setFont(title);
    painter.setPen(Qt::black);
    const double titleHeight = QFontMetricsF(title).height();
    const QString heading = (a.ofDog ? QStringLiteral("Consanguinidad de %1") : QStringLiteral("Consanguinidad: %1"))
                                .arg(layout.title());
    // A long title shrinks, down to 8 points, before it is elided.
    for (double points = 13; points >= 8 && QFontMetricsF(title).horizontalAdvance(heading) > page.width(); points -= 1) {
        title = printFont(printer, points, true);
        painter.setFont(title);
    }
    const QString shown = QFontMetricsF(title).elidedText(heading, Qt::ElideRight, page.width());
    painter.drawText(QRectF(page.left(), page.top(), page.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, shown);
    double top = page.top() + titleHeight;
    painter.setFont(text);
    const double line = QFontMetricsF(text).height();
    QString what = view == ChartView::Tree
                       ? QStringLiteral("Árbol de %1 generaciones").arg(layout.generations())
                       : QStringLiteral("Abanico de %1 generaciones").arg(layout.generations());
    if (layout.generations() < a.generations)
        what += QStringLiteral(" (el COI y la leyenda cuentan las %1 generaciones analizadas)").arg(a.generations);
    painter.drawText(QRectF(page.left(), top, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(text).elidedText(what, Qt::ElideRight, page.width()));
    top += line * 1.5;
    // Names that are probably one dog, named on the page as on the screen.
    for (const LikelySameDog& same : a.likelySame) {
        const QString note = QStringLiteral("¿El mismo perro? «%1» y «%2» (marcados con «!»): el COI los cuenta como "
                                            "dos perros distintos.")
                                 .arg(same.firstName, same.secondName);
        painter.drawText(QRectF(page.left(), top - line * 0.5, page.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(text).elidedText(note, Qt::ElideRight, page.width()));
        top += line;
    }

    // The chart on the left; the figures and the legend on the right.
    const double side = std::min(page.width() * 0.34, 250 * dots);
    const QRectF chartArea(page.left(), top, page.width() - side - 12 * dots, page.bottom() - top);
    const QRectF sideArea(chartArea.right() + 12 * dots, top, side, page.bottom() - top);

    const QFont figures = printFont(printer, 7.5);
    const double figuresHeight = std::min(chartFiguresHeight(side, figures), sideArea.height() * 0.45);
    paintChartFigures(painter, QRectF(sideArea.left(), sideArea.top(), side, figuresHeight), layout, figures);
    const QRectF legendArea(sideArea.left(), sideArea.top() + figuresHeight + line, side,
                            sideArea.bottom() - sideArea.top() - figuresHeight - line);
    paintChartLegend(painter, legendArea, layout, printFont(printer, 8), 4.5 * dots);

    // The chart as large as its area allows, labels included.
    const double labels = (view == ChartView::Tree ? 30 : 26) * dots;
    const QSizeF size = view == ChartView::Tree ? layout.treeBounds().size()
                                                : QSizeF(2 * layout.fanRadius(), layout.fanRadius());
    const double scale = std::min(chartArea.width() / size.width(), (chartArea.height() - labels) / size.height());
    QPointF origin;
    QRectF band;
    if (view == ChartView::Tree) {
        origin = QPointF(chartArea.left(), chartArea.top() + labels);
        band = QRectF(chartArea.left(), chartArea.top(), chartArea.width(), labels - 4 * dots);
    } else {
        const double r = layout.fanRadius() * scale;
        origin = QPointF(chartArea.left() + chartArea.width() / 2, chartArea.top() + r);
        band = QRectF(chartArea.left(), origin.y() + 2 * dots, chartArea.width(), labels - 4 * dots);
    }
    QFont boxes = printFont(printer, 9);
    ChartPainter chart(layout, view, scale, origin, boxes);
    chart.setPrinting(4.5 * dots);
    chart.paint(painter, chartArea.adjusted(-dots, -dots, dots, dots), ChartSelection());
    chart.paintGenerationLabels(painter, band);

    const bool ended = painter.end();
    return ended && printer.printerState() != QPrinter::Error;
}

PrintOutcome printKinshipChart(Toolkit& toolkit, QWidget* parent, const ChartLayout& layout, ChartView view) {
    const QString title = QStringLiteral("Consanguinidad - %1").arg(layout.title());
    return printDocument(
        toolkit, parent, title, QStringLiteral("Imprimir el gráfico de consanguinidad en un archivo PDF"),
        [&](QPrinter& printer) { return drawKinshipChartPage(printer, layout, view); },
        DocumentPage{std::nullopt, QPageLayout::Landscape}, dialogkind::kChart);
}

}  // namespace velmora
