#pragma once
// The figures of an inbreeding analysis beside its chart: the COI in large
// type on its scale, the complete generations, and per generation how much
// is known and the AVK as small bars (paintChartFigures).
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const ChartLayout> layout_;
};

}  // namespace velmora
