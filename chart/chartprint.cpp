#include "chart/chartprint.h"

#include <QDir>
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

constexpr double kMargin = 18;       // points around the page
constexpr double kHeader = 34;       // the title and the line under it
constexpr double kLabels = 24;       // the generation headings
constexpr double kSide = 230;        // the tree's column of figures and legend, at most
constexpr double kGap = 12;

}  // namespace

ChartPageAreas chartPageAreas(const QRectF& page, double dots, ChartView view, double figuresHeight, double notes) {
    ChartPageAreas a;
    a.title = QRectF(page.left(), page.top(), page.width(), 20 * dots);
    a.note = QRectF(page.left(), a.title.bottom(), page.width(), 12 * dots);
    const double top = page.top() + kHeader * dots + notes;
    if (view == ChartView::Tree) {
        // The tree on the left, its headings above it; the figures and the legend on the right.
        const double side = std::min(page.width() * 0.30, kSide * dots);
        a.labels = QRectF(page.left(), top, page.width() - side - kGap * dots, kLabels * dots);
        a.chart = QRectF(page.left(), a.labels.bottom() + 4 * dots, a.labels.width(), page.bottom() - a.labels.bottom() - 4 * dots);
        const QRectF column(a.chart.right() + kGap * dots, top, side, page.bottom() - top);
        a.figures = QRectF(column.left(), column.top(), side, std::min(figuresHeight, column.height() * 0.5));
        a.legend = QRectF(column.left(), a.figures.bottom() + 10 * dots, side, column.bottom() - a.figures.bottom() - 10 * dots);
        return a;
    }
    // The fan across the page, as large as the figures below its left half allow;
    // the headings below its right half, the legend under them.
    const double height = page.bottom() - top;
    const double radius = std::max(40 * dots, std::min(page.width() / 2, height - figuresHeight - 4 * dots));
    a.chart = QRectF(page.center().x() - radius, top, 2 * radius, radius);
    const double baseline = a.chart.bottom();
    a.labels = QRectF(page.center().x(), baseline + 2 * dots, page.right() - page.center().x(), kLabels * dots - 4 * dots);
    // The figures take the height they want: on a page taller than wide the fan's width leaves more.
    a.figures = QRectF(page.left(), baseline + 4 * dots, page.width() * 0.42,
                       std::min(figuresHeight, page.bottom() - baseline - 4 * dots));
    // The legend's columns close together: at most as wide as the tree's.
    const double legendLeft = page.left() + page.width() * 0.42 + kGap * dots;
    a.legend = QRectF(legendLeft, a.labels.bottom() + 2 * dots, std::min(page.right() - legendLeft, 1.4 * kSide * dots),
                      page.bottom() - a.labels.bottom() - 2 * dots);
    return a;
}

bool drawKinshipChartPage(QPrinter& printer, const ChartLayout& whole, ChartView view, const ChartPageNote& note) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double dots = printer.resolution() / 72.0;  // dots per point
    const QRectF paint = QRectF(printer.pageLayout().paintRectPixels(printer.resolution()));
    const QRectF page = paint.translated(-paint.topLeft()).adjusted(kMargin * dots, kMargin * dots, -kMargin * dots, -kMargin * dots);
    ChartLayout layout = view == ChartView::Tree ? whole.firstGenerations(kMaxPrintedTreeGenerations) : whole;
    const MatingAnalysis& a = layout.analysis();

    const QFont figures = printFont(printer, 7.5);
    const double figuresWidth = view == ChartView::Tree ? std::min(page.width() * 0.30, kSide * dots) : page.width() * 0.42;
    const double figuresHeight = chartFiguresHeight(figuresWidth, figures, layout);
    const QFont text = printFont(printer, 8.5);
    QStringList sameDogNotes;
    for (const LikelySameDog& same : a.likelySame)
        sameDogNotes << QStringLiteral("¿El mismo perro? «%1» y «%2» (marcados con «!»): el COI los cuenta como "
                                       "dos perros distintos.")
                            .arg(same.firstName, same.secondName);
    const ChartPageAreas areas =
        chartPageAreas(page, dots, view, figuresHeight, sameDogNotes.size() * QFontMetricsF(text).height());

    // The title; under it what the page shows, and the kennel with the day.
    QFont title = printFont(printer, 14, true);
    painter.setPen(Qt::black);
    const QString heading = (a.ofDog ? QStringLiteral("Consanguinidad de %1") : QStringLiteral("Consanguinidad: %1"))
                                .arg(layout.title());
    // A long title shrinks, down to 8 points, before it is elided.
    for (double points = 13; points >= 8 && QFontMetricsF(title).horizontalAdvance(heading) > page.width(); points -= 1)
        title = printFont(printer, points, true);
    painter.setFont(title);
    painter.drawText(areas.title, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(title).elidedText(heading, Qt::ElideRight, page.width()));
    painter.setFont(text);
    const QFontMetricsF textMetrics(text);
    // A long kennel name is shortened, never the day after it.
    QString dated = chartPrintedNote(note.kennelName, note.date);
    const QString day = QStringLiteral(" · ") + chartPrintedNote(QString(), note.date);
    if (textMetrics.horizontalAdvance(dated) > page.width() / 2 && dated.endsWith(day))
        dated = textMetrics.elidedText(dated.chopped(day.size()), Qt::ElideRight,
                                       page.width() / 2 - textMetrics.horizontalAdvance(day) - 2) +
                day;
    const double datedWidth = std::min(textMetrics.horizontalAdvance(dated) + 2, page.width() / 2);
    painter.drawText(areas.note, Qt::AlignRight | Qt::AlignVCenter, textMetrics.elidedText(dated, Qt::ElideRight, datedWidth));
    QString what = view == ChartView::Tree ? QStringLiteral("Árbol de %1 generaciones").arg(layout.generations())
                                           : QStringLiteral("Abanico de %1 generaciones").arg(layout.generations());
    if (layout.generations() < a.generations)
        what += QStringLiteral(" (el COI y la leyenda cuentan las %1 generaciones analizadas)").arg(a.generations);
    painter.drawText(QRectF(areas.note.left(), areas.note.top(), areas.note.width() - datedWidth - 12 * dots, areas.note.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     textMetrics.elidedText(what, Qt::ElideRight, areas.note.width() - datedWidth - 12 * dots));
    // Names that are probably one dog, named on the page as on the screen.
    double noteTop = areas.note.bottom();
    for (const QString& line : sameDogNotes) {
        painter.drawText(QRectF(page.left(), noteTop, page.width(), textMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         textMetrics.elidedText(line, Qt::ElideRight, page.width()));
        noteTop += textMetrics.height();
    }

    paintChartFigures(painter, areas.figures, layout, figures);
    paintChartLegend(painter, areas.legend, layout, printFont(printer, 8), 4.5 * dots);

    // The chart laid out for its area of the page.
    ChartRoom room;
    room.tree = areas.chart.size();
    room.fan = QSizeF(areas.chart.width(), areas.chart.height());
    room.nameSize = 10 * dots;
    room.legible = 4.5 * dots;
    room.largest = 12 * dots;
    room.boxFill = 0.78;
    room.wholeSizes = false;
    room.width = chartTextWidth(chartFont());
    layout.fitTo(room);
    QPointF origin;
    QRectF band = areas.labels;
    if (view == ChartView::Tree) {
        // A tree smaller than its area stands in its middle.
        const QSizeF size = layout.treeBounds().size();
        origin = QPointF(areas.chart.left() + std::max(0.0, (areas.chart.width() - size.width()) / 2),
                         areas.chart.top() + std::max(0.0, (areas.chart.height() - size.height()) / 2));
    } else {
        origin = QPointF(areas.chart.center().x(), areas.chart.top() + layout.fanRadius());
        band.moveTop(origin.y() + 2 * dots);
    }
    ChartPainter chart(layout, view, 1.0, origin, chartFont());
    chart.setPrinting(room.legible);
    chart.paint(painter, page.adjusted(-dots, -dots, dots, dots), ChartSelection());
    chart.paintGenerationLabels(painter, band);

    const bool ended = painter.end();
    return ended && printer.printerState() != QPrinter::Error;
}

PrintOutcome printKinshipChart(Toolkit& toolkit, QWidget* parent, const ChartLayout& layout, ChartView view,
                               const ChartPageNote& note) {
    const QString title = QStringLiteral("Consanguinidad - %1").arg(layout.title());
    // A page saved as a file says where it went, as the certificate does.
    return printDocument(
        toolkit, parent, title, QStringLiteral("Imprimir el gráfico de consanguinidad en un archivo PDF"),
        [&](QPrinter& printer) { return drawKinshipChartPage(printer, layout, view, note); },
        DocumentPage{std::nullopt, QPageLayout::Landscape}, dialogkind::kChart, QStringLiteral("El gráfico"));
}

}  // namespace velmora
