/*
 * Turns a litter's weights into a Qt chart, shows it in a view and prints it. makeGrowthChart
 * builds the chart for both uses: showGrowth puts one in the view, and paintGrowthChart renders
 * one through a temporary scene, which drawGrowthChartPage uses for the middle of its page, adding
 * the heading and the key itself. The view keeps a copy of the data, so the mouse handlers can
 * look for marks near the pointer with marksNear and positionOf. Zooming changes the axes' ranges,
 * and handlers on the axes then choose new tick steps.
 */
#include "breedingui/growthchart.h"

#include <QGraphicsScene>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPrinter>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "toolkit/fonts.h"
#include "toolkit/plaintip.h"

namespace velmora {

namespace {

// Measured on the screen rather than in days and grams, so zooming does not change how close the
// mouse must come: 6 pixels across and 6 down are 8.5 away and count, 7 and 7 are 9.9 and do not.
constexpr double kMarkRadius = 9;  // pixels of the view where a mark is found

// A step of 1, 2 or 5 times a power of ten, giving about `wanted` intervals.
double niceStep(double span, int wanted) {
    // The interval is rounded up to the next 1, 2 or 5: a span of 30 for 8 intervals gives 3.75,
    // its power of ten is 1, and the first multiple not below it is 5, so 6 intervals result.
    const double raw = span / std::max(1, wanted);
    // The floor of 1e-9 keeps the logarithm defined when the span is zero.
    const double power = std::pow(10.0, std::floor(std::log10(std::max(raw, 1e-9))));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * power) return m * power;
    return 10 * power;
}

QFont chartFont(double points, bool bold = false) { return uiFont(Face::Arial, points, bold); }

// The axes' ranges: days from 0 to the last weighing (at least a week), grams
// from 0 to a round number over the heaviest.
void setRanges(QValueAxis* x, QValueAxis* y, const GrowthChart& growth) {
    const double lastDay = std::max(7.0, std::ceil(growth.lastDay));
    const double dayStep = niceStep(lastDay, 8) < 1 ? 1 : niceStep(lastDay, 8);
    x->setRange(0, std::ceil(lastDay / dayStep) * dayStep);
    // An interval counted from an anchor needs the dynamic type; with fixed ticks Qt would spread
    // a set number of them instead.
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(0);
    x->setTickInterval(dayStep);
    // Leaves 8% of room above the heaviest and counts less than 100 g as 100. With 420 g the top
    // is 453.6, a sixth of it 75.6, the step 100, and the axis ends at 500.
    const double top = std::max(100, growth.heaviest) * 1.08;
    const double gramStep = niceStep(top, 6);
    y->setRange(0, std::ceil(top / gramStep) * gramStep);
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setTickInterval(gramStep);
}

}  // namespace

// The axes join the chart first, then each series is added and attached to both, because Qt ties a
// series to an axis only when the chart holds the two. The chart owns what is added to it, and the
// caller owns the chart.
std::unique_ptr<QChart> makeGrowthChart(const GrowthChart& growth, const GrowthChartStyle& style) {
    auto chart = std::make_unique<QChart>();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    if (!style.title.isEmpty()) {
        chart->setTitle(pageText(style.title));
        chart->setTitleFont(chartFont(style.fontPoints + 2, true));
    }
    auto* x = new QValueAxis;
    auto* y = new QValueAxis;
    x->setTitleText(QStringLiteral("Días desde el nacimiento"));
    y->setTitleText(QStringLiteral("Peso (g)"));
    x->setLabelFormat(QStringLiteral("%d"));
    y->setLabelFormat(QStringLiteral("%d"));
    for (QValueAxis* axis : {x, y}) {
        axis->setLabelsFont(chartFont(style.fontPoints));
        axis->setTitleFont(chartFont(style.fontPoints));
        axis->setGridLineColor(QColor(0xdd, 0xdd, 0xdd));
    }
    // Set before the handlers below are connected, so the first view keeps the steps chosen
    // together with its ranges.
    setRanges(x, y, growth);
    // Zoomed in, the ticks come closer: about six to eight of them in view.
    QObject::connect(x, &QValueAxis::rangeChanged, x, [x](qreal min, qreal max) {
        // Under a step of 1, whole-number labels would repeat. Four days in view give a step of
        // 0.5, so the labels get one decimal.
        const double step = niceStep(max - min, 8);
        x->setTickInterval(step);
        x->setLabelFormat(step < 1 ? QStringLiteral("%.1f") : QStringLiteral("%d"));
    });
    QObject::connect(y, &QValueAxis::rangeChanged, y, [y](qreal min, qreal max) {
        const double step = niceStep(max - min, 6);
        y->setTickInterval(step);
        y->setLabelFormat(step < 1 ? QStringLiteral("%.1f") : QStringLiteral("%d"));
    });
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    const auto attach = [&](QXYSeries* series) {
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    };
    // Filled while the puppies are gone through and put in the chart only if it has points. Until
    // then nothing owns it, which is why the empty one is deleted below.
    auto* marks = new QScatterSeries;
    marks->setName(QStringLiteral("Necesita atención"));
    marks->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    marks->setMarkerSize(std::max(8.0, style.fontPoints * 1.4));
    // A clear fill leaves the line and its point visible inside the ring.
    marks->setColor(QColor(255, 255, 255, 0));
    marks->setBorderColor(QColor(0xc6, 0x28, 0x28));
    marks->setPen(QPen(QColor(0xc6, 0x28, 0x28), 2));
    for (const GrowthLine& line : growth.puppies) {
        if (!style.onlyPuppy.isEmpty() && line.puppy != style.onlyPuppy) continue;
        auto* series = new QLineSeries;
        series->setName(pageText(line.label));  // the legend reads a page
        series->setPen(QPen(QColor::fromRgb(line.rgb), style.onlyPuppy.isEmpty() ? 2 : 2.5));
        // Up to 39 weighings show a dot each; from 40 on the line is drawn bare.
        series->setPointsVisible(line.points.size() < 40);
        series->append(line.points);
        attach(series);
        for (const WeightMark& m : line.marks)
            if (m.kind != WeightMark::FirstMissing) marks->append(m.day, m.grams);
    }
    // A single point makes no line, so the mean needs two.
    if (growth.mean.points.size() > 1) {
        auto* mean = new QLineSeries;
        mean->setName(pageText(growth.mean.label));
        QPen pen(QColor(0x33, 0x33, 0x33), 1.5, Qt::DashLine);
        mean->setPen(pen);
        mean->append(growth.mean.points);
        attach(mean);
    }
    if (marks->count() > 0) {
        attach(marks);
        // The legend's symbol would take the series' clear fill and look empty, so it is filled
        // red. The symbol exists once the series is in the chart, hence after attach.
        for (QLegendMarker* m : chart->legend()->markers(marks)) m->setBrush(QColor(0xc6, 0x28, 0x28));
    } else {
        delete marks;
    }
    chart->legend()->setVisible(style.legend);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(chartFont(style.fontPoints));
    return chart;
}

// Renders an unseen scene of the logical size into the target. A logical size of 300 by 200 in a
// target of 3000 by 2000 draws everything ten times larger, text included. Proportions are kept,
// so a target of another shape is not filled whole.
void paintGrowthChart(QPainter& painter, const QRectF& target, const GrowthChart& growth,
                      const GrowthChartStyle& style, const QSizeF& logical) {
    QGraphicsScene scene;
    std::unique_ptr<QChart> chart = makeGrowthChart(growth, style);
    QChart* shown = chart.release();
    scene.addItem(shown);  // the scene owns it now
    // The chart must cover the scene rectangle exactly, since that rectangle is what gets
    // rendered.
    shown->setGeometry(QRectF(QPointF(0, 0), logical));
    scene.setSceneRect(QRectF(QPointF(0, 0), logical));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, target, scene.sceneRect(), Qt::KeepAspectRatio);
    painter.restore();
}

// Works in printer dots: a point is 1/72 of an inch, so 8.33 dots at 600 per inch. Heading and
// subtitle go at the top, the key is measured and set against the bottom, and the chart gets the
// height left between them.
bool drawGrowthChartPage(QPrinter& printer, const GrowthChart& growth, const QString& title,
                         const QString& subtitle) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double dots = printer.resolution() / 72.0;
    const QRect paint = printer.pageLayout().paintRectPixels(printer.resolution());
    // The painter's origin is the corner of the printable area, so the rectangle is moved to 0, 0
    // before a margin of 18 points is taken off each side.
    const QRectF page =
        QRectF(paint).translated(-paint.topLeft()).adjusted(18 * dots, 18 * dots, -18 * dots, -18 * dots);
    QFont heading = chartFont(14, true);
    heading.setPixelSize(int(std::lround(14 * dots)));
    const double headingHeight = QFontMetricsF(heading).height();
    // A long title gets smaller, down to 9 points, before it is shortened; its line keeps its height.
    for (double points = 13; points >= 9 && QFontMetricsF(heading).horizontalAdvance(title) > page.width(); points -= 1)
        heading.setPixelSize(int(std::lround(points * dots)));
    QFont small = chartFont(9);
    small.setPixelSize(int(std::lround(9 * dots)));
    painter.setPen(Qt::black);
    painter.setFont(heading);
    painter.drawText(QRectF(page.left(), page.top(), page.width(), headingHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(heading).elidedText(title, Qt::ElideRight, page.width()));
    painter.setFont(small);
    const double smallHeight = QFontMetricsF(small).height();
    painter.drawText(QRectF(page.left(), page.top() + headingHeight, page.width(), smallHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(small).elidedText(subtitle, Qt::ElideRight, page.width()));
    // The key under the chart, in as many columns as the widest name allows:
    // the chart's own legend, on one line, would shorten the names of a large litter.
    struct Key {
        QString label;
        QPen pen;
        // Drawn as a ring instead of a length of line.
        bool mark = false;
    };
    QList<Key> keys;
    bool marked = false;
    for (const GrowthLine& line : growth.puppies) {
        keys.append({line.label, QPen(QColor::fromRgb(line.rgb), 2 * dots), false});
        // The same test as in makeGrowthChart, so the key explains the ring just when the chart
        // draws one.
        for (const WeightMark& m : line.marks) marked = marked || m.kind != WeightMark::FirstMissing;
    }
    if (growth.mean.points.size() > 1)
        keys.append({growth.mean.label, QPen(QColor(0x33, 0x33, 0x33), 1.5 * dots, Qt::DashLine), false});
    if (marked) keys.append({QStringLiteral("Necesita atención"), QPen(QColor(0xc6, 0x28, 0x28), 2 * dots), true});
    const QFontMetricsF smallMetrics(small);
    const double sample = 18 * dots, gap = 4 * dots, spacing = 14 * dots;
    double widest = 0;
    for (const Key& k : keys) widest = std::max(widest, smallMetrics.horizontalAdvance(k.label));
    // At least two columns: a name longer than half the page is shortened.
    const double labelWidth = std::min(widest + 1, (page.width() + spacing) / 2 - sample - gap - spacing);
    const double columnWidth = sample + gap + labelWidth + spacing;
    // The last column needs no space after it, hence the spacing added to the width. In points, a
    // page 500 wide with labels 61 wide has columns of 97, and 514 / 97 gives 5 columns.
    const int columns = std::max(1, int((page.width() + spacing) / columnWidth));
    // Rounded up: 12 entries in 5 columns take 3 rows.
    const qsizetype rows = (keys.size() + columns - 1) / columns;
    const double keyLine = smallHeight * 1.25;
    const double keyTop = page.bottom() - rows * keyLine;
    const double chartTop = page.top() + headingHeight + smallHeight * 1.6;
    const QRectF area(page.left(), chartTop, page.width(), keyTop - 6 * dots - chartTop);
    // Laid out in points, so that the chart's 9-point text prints at 9 points.
    paintGrowthChart(painter, area, growth, GrowthChartStyle{{}, 9, false, {}}, area.size() / dots);
    // paintGrowthChart restores the painter's state on leaving, smoothing included, so it is asked
    // for again here.
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const Key& k = keys[i];
        const double x = page.left() + double(i % columns) * columnWidth;
        const double y = keyTop + double(i / columns) * keyLine;
        const double middle = y + keyLine / 2;
        painter.setPen(k.pen);
        painter.setBrush(Qt::NoBrush);
        if (k.mark) painter.drawEllipse(QPointF(x + sample / 2, middle), 4 * dots, 4 * dots);
        else painter.drawLine(QPointF(x, middle), QPointF(x + sample, middle));
        painter.setPen(Qt::black);
        painter.setFont(small);
        painter.drawText(QRectF(x + sample + gap, y, labelWidth, keyLine), Qt::AlignLeft | Qt::AlignVCenter,
                         smallMetrics.elidedText(k.label, Qt::ElideRight, labelWidth));
    }
    return painter.end();
}

// Begins with a chart made from empty data, so the view has its own margins and axes before the
// first litter arrives.
GrowthChartView::GrowthChartView(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    // The reasons of the marks show as the mouse passes over them, no button held.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    showGrowth(GrowthChart{});
}

// The new chart starts with its own ranges, so a zoom is lost here. setChart leaves the old chart
// to the caller, who deletes it once the new one is in place.
void GrowthChartView::showGrowth(const GrowthChart& growth) {
    growth_ = growth;
    QChart* old = chart();
    setChart(makeGrowthChart(growth_, GrowthChartStyle{}).release());
    delete old;
}

void GrowthChartView::showAll() {
    if (chart()) chart()->zoomReset();
}

// Goes from data to chart, to scene, to view. The first series serves for every point because they
// all share the same two axes; with no series the answer is 0, 0.
QPointF GrowthChartView::positionOf(const QPointF& value) const {
    const QList<QAbstractSeries*> series = chart()->series();
    if (series.isEmpty()) return {};
    const QPointF scene = chart()->mapToScene(chart()->mapToPosition(value, series.first()));
    return QPointF(mapFromScene(scene));
}

QString GrowthChartView::marksNear(const QPointF& position) const {
    QStringList reasons;
    for (const GrowthLine& line : growth_.puppies)
        for (const WeightMark& m : line.marks) {
            // This kind has no ring on the chart, so it gives no tip either.
            if (m.kind == WeightMark::FirstMissing) continue;
            const QPointF at = positionOf(QPointF(m.day, m.grams));
            if (std::hypot(at.x() - position.x(), at.y() - position.y()) <= kMarkRadius)
                reasons << QStringLiteral("%1: %2").arg(line.label, m.reason);
        }
    return reasons.join(u'\n');
}

void GrowthChartView::wheelEvent(QWheelEvent* event) {
    // A notch of the wheel is 120. One forward enlarges 1.25 times and one back undoes it; a
    // touchpad's 30 counts as a quarter of a step.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) chart()->zoom(std::pow(1.25, steps));
    event->accept();
}

void GrowthChartView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Plus: chart()->zoomIn(); break;
    case Qt::Key_Minus: chart()->zoomOut(); break;
    case Qt::Key_Escape:
        // Escape is used up here only while zoomed in; otherwise it goes on to the base class, so
        // a window that closes on Escape can still get it.
        if (chart()->isZoomed()) {
            showAll();
            break;
        }
        QChartView::keyPressEvent(event);
        return;
    case Qt::Key_Left: chart()->scroll(-20, 0); break;
    case Qt::Key_Right: chart()->scroll(20, 0); break;
    case Qt::Key_Up: chart()->scroll(0, 20); break;
    case Qt::Key_Down: chart()->scroll(0, -20); break;
    default: QChartView::keyPressEvent(event); return;
    }
    event->accept();
}

void GrowthChartView::mouseMoveEvent(QMouseEvent* event) {
    // The base class comes first, as it needs the movement for the box being dragged.
    QChartView::mouseMoveEvent(event);
    const QString reasons = marksNear(event->position());
    if (reasons.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(event->globalPosition().toPoint(), plainTip(reasons), this);
}

bool GrowthChartView::viewportEvent(QEvent* event) {
    // The scene would hide the reasons, its items having no tip of their own.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString reasons = marksNear(help->pos());
        if (reasons.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), plainTip(reasons), this);
        // Answered here with or without a reason to show, so the event does not go on to the
        // scene.
        return true;
    }
    return QChartView::viewportEvent(event);
}

void GrowthChartView::mouseReleaseEvent(QMouseEvent* event) {
    // A right click zooms out one step rather than all the way.
    if (event->button() == Qt::RightButton) {
        chart()->zoomOut();
        event->accept();
        return;
    }
    QChartView::mouseReleaseEvent(event);
}

}  // namespace velmora
