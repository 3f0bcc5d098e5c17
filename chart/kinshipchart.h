#pragma once
// The pedigree chart of an inbreeding analysis, on screen: the tree (the
// litter on the left, generations to the right) or the half-circle fan, as
// laid out by ChartLayout and painted by ChartPainter.
//
// The chart is laid out for the window (ChartLayout::fitTo): at a zoom of
// one the tree stands in the window's height with its first generations
// readable, and the fan fills the window; a new size lays it out again.
// Zoom with Ctrl+wheel, Ctrl++ and Ctrl+- (fitToView() goes back to one);
// pan with the scroll bars, the wheel or by dragging. Clicking a box, or
// moving to it with the arrow keys, chooses it: a common ancestor's lines of
// descent are drawn and the rest dimmed; another dog's other places are
// outlined. The tree's generation headings stay in view. Each box is exposed
// to screen readers (chart/chartaccessible.h).
#include <QAbstractScrollArea>
#include <memory>

#include "chart/chartpainter.h"
#include "kinship/chartlayout.h"

namespace velmora {

class KinshipChart : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit KinshipChart(QWidget* parent = nullptr);

    // Shows a chart, laid out for the window: nothing chosen, the tree from
    // the litter with both parents in view, the fan whole.
    void setChart(std::shared_ptr<const ChartLayout> layout) { setChart(*layout); }
    void setChart(const ChartLayout& layout);
    bool hasChart() const { return layout_ != nullptr; }
    const ChartLayout& chart() const { return *layout_; }
    // Every new chart counts one more (screen readers' boxes belong to one).
    int chartNumber() const { return chartNumber_; }

    void setView(ChartView view);
    ChartView view() const { return view_; }

    // The zoom: 1 as the chart is laid out for the window.
    double scale() const { return scale_; }
    void zoomIn();
    void zoomOut();
    // Back to the chart as laid out for the window: the fan whole, the tree
    // in the window's height with what reads at that size, the rest reached by scrolling.
    void fitToView();

    // Chooses a box (-1: none); a common ancestor's box traces its lines.
    void selectBox(int box);
    // Traces a common ancestor (index into the legend; -1: none) and chooses its first box.
    void selectAncestor(int ancestor);
    int selectedBox() const { return selected_; }
    int tracedAncestor() const { return trace_.ancestor; }
    const ChartTrace& trace() const { return trace_; }
    // The other places of the chosen dog when it is not a common ancestor.
    const QList<int>& sameDogBoxes() const { return sameDog_; }

    // Where a box stands in the viewport, in pixels; and the box at a viewport point.
    QRectF boxRect(int box) const;
    QPointF boxCentre(int box) const;
    int boxAt(QPoint viewportPoint) const;
    // Scrolls so that the box is in view.
    void ensureBoxVisible(int box);

signals:
    void boxSelected(int box);
    void ancestorTraced(int ancestor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    ChartPainter painter() const;
    ChartRoom room() const;
    void refit();
    double maxScale() const;
    QSizeF chartSize() const;   // in layout units
    QSize contentSize() const;  // in pixels, margins and headings included
    QPointF origin() const;     // the viewport point of the layout's (0, 0)
    void setScale(double scale, QPointF anchor);
    void updateScrollBars();
    int headingHeight() const;
    void moveTo(int box);
    void tellScreenReaders(int box);

    std::shared_ptr<ChartLayout> layout_;  // the chart shown, laid out for the window
    ChartView view_ = ChartView::Tree;
    double scale_ = 1.0;
    int selected_ = -1;
    ChartTrace trace_;
    QList<int> sameDog_;
    QPoint pressed_;
    QPoint lastDrag_;
    bool dragging_ = false;
    int chartNumber_ = 0;
};

}  // namespace velmora
