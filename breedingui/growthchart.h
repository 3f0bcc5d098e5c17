#pragma once
// The growth chart of a litter, drawn with Qt Charts: one line per puppy in
// its collar's colour, the litter's mean dashed, days since birth across and
// grams up; the marked puppies' points ringed in red, the reason shown when
// the mouse rests on one. On screen it zooms (drag a box, the wheel, + and -;
// "Ver todo" or Escape shows it whole); printed, it fills one page.
#include <QChartView>
#include <QList>
#include <QString>
#include <memory>

#include "breeding/puppies.h"

class QPrinter;
class QPainter;

namespace velmora {

// Which lines a chart draws: all of them, or one puppy's beside the mean.
struct GrowthChartStyle {
    QString onlyPuppy;     // empty: every puppy
    double fontPoints = 9;
    bool legend = true;
    QString title;
};

// A chart of the litter's lines, for a view or a page.
std::unique_ptr<QChart> makeGrowthChart(const GrowthChart& growth, const GrowthChartStyle& style);
// Draws the chart in the rectangle (a page's or a part of one), laid out at
// `logical` size (points) and scaled to fit: text stays in proportion.
void paintGrowthChart(QPainter& painter, const QRectF& target, const GrowthChart& growth,
                      const GrowthChartStyle& style, const QSizeF& logical);
// The chart on one page with its title and a line saying what it shows.
bool drawGrowthChartPage(QPrinter& printer, const GrowthChart& growth, const QString& title,
                         const QString& subtitle);

class GrowthChartView : public QChartView {
    Q_OBJECT
public:
    explicit GrowthChartView(QWidget* parent = nullptr);

    void showGrowth(const GrowthChart& growth);
    const GrowthChart& growth() const { return growth_; }
    // Back to the whole chart.
    void showAll();
    // Where a point of the chart stands in the view (for the tests and the tips).
    QPointF positionOf(const QPointF& value) const;
    // The reasons of the marks near a place of the view; empty when none.
    QString marksNear(const QPointF& position) const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    GrowthChart growth_;
};

}  // namespace velmora
