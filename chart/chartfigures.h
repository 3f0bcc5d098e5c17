#pragma once
// The figures of an inbreeding analysis beside its chart: the COI in large
// type on its scale, what the analysis lacks, the complete generations, and
// per generation how much is known and how many different ancestors there
// are as small bars (paintChartFigures), as tall as they need for their
// width. Pointed at, each generation's bars and the scale say in words what
// they show.
#include <QWidget>
#include <memory>

#include "kinship/chartlayout.h"

namespace velmora {

class ChartFigures : public QWidget {
    Q_OBJECT
public:
    explicit ChartFigures(QWidget* parent = nullptr);
    void setChart(std::shared_ptr<const ChartLayout> layout);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // What the figures say at a point when pointed at; empty for nothing.
    QString toolTipAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRectF area() const;

    std::shared_ptr<const ChartLayout> layout_;
};

}  // namespace velmora
