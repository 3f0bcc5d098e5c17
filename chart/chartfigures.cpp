/*
 * Shows the figures of one analysis in a widget whose height follows from its width. setChart()
 * keeps a shared layout, and toolTipAt() and paintEvent() pass it on with the same area() and
 * figuresFont(), which is why a pointed place matches what is drawn there. heightForWidth()
 * measures for the width inside the same margins.
 */
#include "chart/chartfigures.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "chart/chartpainter.h"
#include "kinship/kinshipreport.h"
#include "toolkit/fonts.h"
#include "toolkit/plaintip.h"

namespace velmora {

namespace {
QFont figuresFont() {
    QFont font = uiFont(Face::Arial, 9);
    // Set in pixels: smallerFont() takes the small type's size from this number.
    font.setPixelSize(12);
    return font;
}

constexpr int kSides = 8, kTopAndBottom = 4;
}  // namespace

ChartFigures::ChartFigures(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(QStringLiteral("Cifras del análisis"));
    setMouseTracking(true);
}

void ChartFigures::setChart(std::shared_ptr<const ChartLayout> layout) {
    layout_ = std::move(layout);
    if (layout_) {
        const MatingAnalysis& a = layout_->analysis();
        QString text = QStringLiteral("COI %1. Generaciones completas: %2 de %3. Datos conocidos: %4.")
                           .arg(coiText(a))
                           .arg(a.completeGenerations)
                           .arg(a.generations)
                           .arg(percentText(a.completeness));
        const QString missing = missingDataText(a);
        if (!missing.isEmpty()) text += u' ' + missing;
        setAccessibleDescription(text);
    }
    // A message of several lines makes the figures taller.
    updateGeometry();
    update();
}

int ChartFigures::heightForWidth(int width) const {
    // Narrower widths are measured as 100, so the wrapped texts keep a sensible height. Without a
    // chart, 13.5 lines stand in.
    const double inner = std::max(100, width - 2 * kSides);
    if (!layout_) return int(QFontMetricsF(figuresFont()).height() * 13.5) + 2 * kTopAndBottom;
    return int(std::ceil(chartFiguresHeight(inner, figuresFont(), *layout_))) + 2 * kTopAndBottom;
}

// The height belongs to the width the widget has, not to the 300 hinted: at 500 wide it is what
// the texts need at 500.
QSize ChartFigures::sizeHint() const { return {300, heightForWidth(width() > 0 ? width() : 300)}; }
QSize ChartFigures::minimumSizeHint() const { return {220, heightForWidth(width() > 0 ? width() : 220)}; }

QRectF ChartFigures::area() const { return QRectF(rect()).adjusted(kSides, kTopAndBottom, -kSides, -kTopAndBottom); }

QString ChartFigures::toolTipAt(QPoint point) const {
    if (!layout_) return {};
    const ChartFiguresLayout f = chartFiguresLayout(area(), *layout_, figuresFont());
    const int g = chartFiguresGenerationAt(area(), *layout_, figuresFont(), point);
    // Generations count from 1 and the list from 0: generation 3 is entry 2.
    if (g > 0) return generationFiguresText(layout_->analysis().perGeneration[g - 1]);
    if (f.keys.contains(point))
        return QStringLiteral("Azul: qué parte de cada generación se conoce.\nNaranja: cuántos perros distintos hay de "
                              "la generación 1 a esa generación, sobre sus lugares: 100 % = ninguno repetido.");
    // Reaches from 4 pixels above the scale down over its marks' words. With the scale ending at
    // 100 and the next text starting at 130, the bottom moves by 30.
    if (f.scale.adjusted(0, -4, 0, f.complete.top() - f.scale.bottom()).contains(point))
        return QStringLiteral("El COI sobre una escala con los de cruzas conocidas: primos hermanos 6,25 %, "
                              "medios hermanos 12,5 %, hermanos 25 %.");
    return {};
}

bool ChartFigures::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        // An empty text also has to close a tip still open from another place.
        if (text.isEmpty()) QToolTip::hideText();
        else QToolTip::showText(help->globalPos(), plainTip(text), this);
        return true;
    }
    return QWidget::event(event);
}

void ChartFigures::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (!layout_) return;
    paintChartFigures(painter, area(), *layout_, figuresFont());
}

}  // namespace velmora
