#include "chart/chartfigures.h"

#include <QPainter>

#include "chart/chartpainter.h"
#include "kinship/kinshipreport.h"
#include "toolkit/fonts.h"

namespace velmora {

namespace {
QFont figuresFont() {
    QFont font = uiFont(Face::Arial, 9);
    font.setPixelSize(12);
    return font;
}
}  // namespace

ChartFigures::ChartFigures(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Cifras del análisis"));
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
    update();
}

QSize ChartFigures::sizeHint() const { return {300, int(chartFiguresHeight(300, figuresFont())) + 8}; }
QSize ChartFigures::minimumSizeHint() const { return {220, sizeHint().height()}; }

void ChartFigures::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (!layout_) return;
    paintChartFigures(painter, QRectF(rect()).adjusted(8, 4, -8, -4), *layout_, figuresFont());
}

}  // namespace velmora
