/*
 * Shows one laid-out chart in a scrolling viewport and turns mouse, wheel and keys into a zoom, a
 * scroll position and a chosen box. The scroll bars hold the position and scale_ the zoom;
 * origin() joins the two, and painter() builds from it the ChartPainter that painting, hit testing
 * and box geometry share, so that they agree. A change of layout, scale or view must be followed
 * by updateScrollBars() before geometry is asked for, because origin() reads the bars. Choices by
 * mouse, key or caller end in selectBox(), which derives the trace and the dog's other places and
 * emits both signals.
 */
#include "chart/kinshipchart.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "chart/chartaccessible.h"
#include "toolkit/fonts.h"
#include "toolkit/plaintip.h"

namespace velmora {

namespace {

constexpr int kMargin = 16;
constexpr int kTreeHeading = 38;  // the generation headings above the tree
constexpr int kFanLabels = 40;    // the ring labels below the fan
constexpr double kMinScale = 0.25;
// One wheel notch or key press multiplies or divides the scale by this: two steps in from 1 give
// 1.5625.
constexpr double kZoomStep = 1.25;

}  // namespace

KinshipChart::KinshipChart(QWidget* parent) : QAbstractScrollArea(parent) {
    installChartAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // The viewport fills itself with white before paintEvent(), which can therefore return at once
    // when there is no chart.
    viewport()->setAutoFillBackground(true);
    QPalette colours = viewport()->palette();
    colours.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(colours);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    setAccessibleName(QStringLiteral("Gráfico del pedigrí"));
}

// Keeps a copy of its own, because refit() changes the layout for this window and the caller's
// must stay as it is. The choice is reset directly and not through selectBox(), so no signal tells
// listeners that it is gone.
void KinshipChart::setChart(const ChartLayout& layout) {
    layout_ = std::make_shared<ChartLayout>(layout);
    ++chartNumber_;
    selected_ = -1;
    trace_ = ChartTrace();
    sameDog_.clear();
    // The order matters: the fit gives the layout its size, the size gives the bars their ranges,
    // and only then are the bars set back to the start.
    refit();
    scale_ = 1.0;
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

// No refit is needed, as room() describes the tree's room and the fan's together and one layout
// serves both. The chosen box outlives the switch. Without a chart the view is still stored, and
// the next setChart() uses it.
void KinshipChart::setView(ChartView view) {
    if (view == view_) return;
    view_ = view;
    if (!layout_) return;
    scale_ = 1.0;
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    if (selected_ >= 0) ensureBoxVisible(selected_);
    viewport()->update();
}

// ----- geometry -----

int KinshipChart::headingHeight() const { return view_ == ChartView::Tree ? kTreeHeading : kFanLabels; }

QSizeF KinshipChart::chartSize() const {
    if (!layout_) return {1, 1};
    if (view_ == ChartView::Fan) return {2 * layout_->fanRadius(), layout_->fanRadius()};
    return layout_->treeBounds().size();
}

// Rounded up, so that the last fraction of a pixel can be scrolled to. Margins and headings are
// added after scaling and keep their size at any zoom: a fan of radius 300 at scale 1 needs 600 +
// 32 by 300 + 32 + 40, that is 632 by 372 pixels.
QSize KinshipChart::contentSize() const {
    const QSizeF size = chartSize() * scale_;
    return {int(std::ceil(size.width())) + 2 * kMargin, int(std::ceil(size.height())) + 2 * kMargin + headingHeight()};
}

// The room the chart is laid out for: the window without its margins and headings.
ChartRoom KinshipChart::room() const {
    ChartRoom room;
    // The floor of 40 keeps the room positive while the window is tiny.
    const QSizeF inside(std::max(40, viewport()->width() - 2 * kMargin), std::max(40, viewport()->height() - 2 * kMargin));
    room.tree = QSizeF(inside.width(), std::max(40.0, inside.height() - kTreeHeading));
    // A pixel to spare: a chart exactly as tall as the window would bring a scroll bar.
    room.fan = QSizeF(inside.width() - 2, std::max(40.0, inside.height() - kFanLabels - 2));
    // The tree's height gets the same two pixels to spare: a viewport 600 high leaves 600 - 32 -
    // 38 - 2 = 528.
    room.tree = QSizeF(room.tree.width(), room.tree.height() - 2);
    room.nameSize = 13;
    room.legible = 8;
    room.largest = 20;
    room.boxFill = 0.5;
    room.wholeSizes = true;
    // Texts are measured with the font that painter() draws with; another font here would make the
    // fitted texts too wide or too narrow.
    room.width = chartTextWidth(chartFont());
    return room;
}

// Changes the layout in place, so rectangles asked for earlier no longer hold and the bars' ranges
// are out of date until updateScrollBars() runs.
void KinshipChart::refit() {
    if (layout_) layout_->fitTo(room());
}

// At least fourfold, and more where the layout needs it to be read: a zoomToRead() of 6 allows 9,
// one of 2 still allows 4.
double KinshipChart::maxScale() const {
    return layout_ ? std::max(4.0, 1.5 * layout_->zoomToRead(view_ == ChartView::Fan)) : 4.0;
}

// The tree's (0, 0) lies below the headings at the left; the fan's is the middle of its flat base,
// one radius in and down. A fan of radius 300 is 632 wide with its margins: in a viewport of 800,
// left is 84 + 16 = 100 and the origin stands at 400, the middle.
QPointF KinshipChart::origin() const {
    const QSize content = contentSize();
    // A chart smaller than the window stands in its middle.
    const double left = std::max(0, (viewport()->width() - content.width()) / 2) + kMargin - horizontalScrollBar()->value();
    double top = std::max(0, (viewport()->height() - content.height()) / 2) + kMargin - verticalScrollBar()->value();
    if (view_ == ChartView::Tree) return {left, top + kTreeHeading};
    const double r = layout_ ? layout_->fanRadius() * scale_ : 0;
    return {left + r, top + r};
}

// Needs a chart: callers test layout_ first. The painter holds the scale and scroll position of
// this moment, so take a new one after either changes, as setScale() does.
ChartPainter KinshipChart::painter() const {
    return ChartPainter(*layout_, view_, scale_, origin(), chartFont());
}

// Content 1000 wide in a viewport of 800 gives a range of 0 to 200. Qt clamps the value when a
// range shrinks, and a bar that appears or goes can resize the viewport, which comes back as a
// resizeEvent() and another fit.
void KinshipChart::updateScrollBars() {
    const QSize content = contentSize();
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, content.height() - viewport()->height()));
}

QRectF KinshipChart::boxRect(int box) const {
    if (!layout_ || box < 0) return {};
    return painter().boxRect(box);
}

QPointF KinshipChart::boxCentre(int box) const {
    if (!layout_ || box < 0) return {};
    return painter().boxCentre(box);
}

int KinshipChart::boxAt(QPoint point) const {
    if (!layout_) return -1;
    // Boxes scrolled under the heading band are covered by it, so a point there hits none of them.
    if (view_ == ChartView::Tree && point.y() < kTreeHeading) return -1;
    return painter().boxAt(point);
}

// Each axis scrolls only if the box sticks out on it, and then the box is centred as far as the
// range allows. The tree's view starts below the heading band. In a viewport 800 wide the centre
// is 399, so a box centred at 900 moves the bar by 501.
void KinshipChart::ensureBoxVisible(int box) {
    if (!layout_ || box < 0) return;
    const QRectF r = boxRect(box);
    const int top = view_ == ChartView::Tree ? kTreeHeading : 0;
    const QRect view = viewport()->rect().adjusted(0, top, 0, 0);
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    if (r.width() > view.width() || r.left() < view.left() || r.right() > view.right())
        h->setValue(h->value() + int(std::lround(r.center().x() - view.center().x())));
    if (r.height() > view.height() || r.top() < view.top() || r.bottom() > view.bottom())
        v->setValue(v->value() + int(std::lround(r.center().y() - view.center().y())));
}

// ----- zoom -----

void KinshipChart::setScale(double scale, QPointF anchor) {
    // Clamped before the comparison, so that a further step at either limit changes nothing.
    scale = std::clamp(scale, kMinScale, maxScale());
    if (!layout_ || scale == scale_) return;
    // The layout point under the anchor stays under it.
    const QPointF unit = painter().toLayout(anchor);
    scale_ = scale;
    // The ranges must follow the new scale before the bars are moved, or the correction would be
    // clamped to the old range. With the origin unmoved, a point 200 pixels from it lands at 250
    // after one step in, and the bar moves on by 50.
    updateScrollBars();
    const QPointF moved = painter().toDevice(unit);
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround(moved.x() - anchor.x())));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(moved.y() - anchor.y())));
    viewport()->update();
}

void KinshipChart::zoomIn() { setScale(scale_ * kZoomStep, viewport()->rect().center()); }
void KinshipChart::zoomOut() { setScale(scale_ / kZoomStep, viewport()->rect().center()); }

// Unlike setChart(), this keeps the chosen box and its trace.
void KinshipChart::fitToView() {
    if (!layout_) return;
    refit();
    scale_ = 1.0;
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

// ----- choosing -----

void KinshipChart::selectBox(int box) {
    if (!layout_) return;
    // An index past the last box counts as no choice.
    if (box >= int(layout_->boxes().size())) box = -1;
    selected_ = box;
    sameDog_.clear();
    const int ancestor = box >= 0 ? layout_->box(box).ancestor : -1;
    // Moving between boxes of the same ancestor keeps the trace instead of computing it again.
    if (ancestor != trace_.ancestor) trace_ = ancestor >= 0 ? layout_->trace(ancestor) : ChartTrace();
    // The other places are listed only for a known dog that is no common ancestor, and never for
    // box 0, the litter. A dog in boxes 5 and 9, chosen at 5, leaves 9 in the list.
    if (box > 0 && ancestor < 0 && layout_->box(box).known)
        for (const int other : layout_->boxesOf(layout_->box(box).individual))
            if (other != box) sameDog_.append(other);
    viewport()->update();
    tellScreenReaders(box);
    // Emitted last, when the choice, the trace and the list all agree, so that a slot may read
    // them.
    emit boxSelected(box);
    emit ancestorTraced(trace_.ancestor);
}

void KinshipChart::selectAncestor(int ancestor) {
    if (!layout_ || ancestor < 0 || ancestor >= layout_->legend().size()) {
        selectBox(-1);
        return;
    }
    // A chosen box of this ancestor stays chosen. A listener that answers ancestorTraced() by
    // calling back here thus neither jumps to the first box nor loops.
    if (trace_.ancestor == ancestor && selected_ >= 0 && layout_->box(selected_).ancestor == ancestor) return;
    const int first = layout_->legend()[ancestor].boxes.value(0, -1);
    selectBox(first);
    ensureBoxVisible(first);
}

void KinshipChart::moveTo(int box) {
    if (box < 0) return;
    selectBox(box);
    ensureBoxVisible(box);
}

// The event names the box by its index, so the accessible children must be numbered like the
// boxes. Without keyboard focus nothing is told, and a choice made from another widget does not
// draw the reader here.
void KinshipChart::tellScreenReaders(int box) {
    if (!QAccessible::isActive() || box < 0 || !hasFocus()) return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(box);
    QAccessible::updateAccessibility(&event);
}

// ----- painting -----

void KinshipChart::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    if (!layout_) return;
    const ChartPainter chart = painter();
    ChartSelection selection;
    selection.box = selected_;
    selection.trace = trace_.ancestor >= 0 ? &trace_ : nullptr;
    selection.sameDog = sameDog_;
    selection.focusFrame = hasFocus();
    chart.paint(p, QRectF(event->rect()), selection);
    if (view_ == ChartView::Tree) {
        // The headings stay at the top, over whatever scrolled under them.
        const QRectF band(0, 0, viewport()->width(), kTreeHeading);
        p.fillRect(band, QColor(0xfa, 0xf8, 0xf5));
        p.setPen(QColor(0xcc, 0xcc, 0xcc));
        p.drawLine(band.bottomLeft(), band.bottomRight());
        chart.paintGenerationLabels(p, band);
    } else {
        // The origin is the fan's base line, so these labels start two pixels below it and scroll
        // with the chart.
        const QPointF o = origin();
        chart.paintGenerationLabels(p, QRectF(0, o.y() + 2, viewport()->width(), kFanLabels - 4));
    }
}

// A new size lays the chart out again; the zoom and the chosen box stay.
void KinshipChart::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The scale is kept but now applies to the new fit: a chart at zoom 2 becomes twice its newly
    // fitted size.
    refit();
    updateScrollBars();
    if (selected_ >= 0) ensureBoxVisible(selected_);
    viewport()->update();
}

// The pixels already painted move; only the strip that comes into view is
// painted (and, in the tree, the headings that stay in place).
void KinshipChart::scrollContentsBy(int dx, int dy) {
    const QRect all = viewport()->rect();
    if (view_ == ChartView::Tree) {
        viewport()->scroll(dx, dy, all.adjusted(0, kTreeHeading, 0, 0));
        // The headings keep their height but follow their columns sideways, so the band is
        // repainted, not shifted.
        viewport()->update(QRect(0, 0, all.width(), kTreeHeading));
    } else {
        viewport()->scroll(dx, dy);
    }
}

// ----- mouse and keys -----

void KinshipChart::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // A wheel notch is 120 units; finer devices send parts of it, and 60 zooms by the square
        // root of 1.25, about 1.118. The point under the pointer stays in place.
        const double steps = event->angleDelta().y() / 120.0;
        if (steps != 0) setScale(scale_ * std::pow(kZoomStep, steps), event->position());
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void KinshipChart::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    // A press chooses nothing yet, since it may become a drag; the release decides.
    pressed_ = lastDrag_ = event->position().toPoint();
    dragging_ = false;
    event->accept();
}

void KinshipChart::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) return;
    const QPoint at = event->position().toPoint();
    // Travel is the sum of both axes: 3 and 2 is still a click, 3 and 3 starts a drag. Until then
    // lastDrag_ stays at the press, so the first drag step also makes up the pixels already
    // travelled.
    if (!dragging_ && (at - pressed_).manhattanLength() < 6) return;
    dragging_ = true;
    viewport()->setCursor(Qt::ClosedHandCursor);
    const QPoint moved = at - lastDrag_;
    lastDrag_ = at;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
}

void KinshipChart::mouseReleaseEvent(QMouseEvent* event) {
    viewport()->unsetCursor();
    // A click beside the boxes gets -1 from boxAt() and clears the choice. The middle button can
    // drag but not choose.
    if (!dragging_ && event->button() == Qt::LeftButton) selectBox(boxAt(event->position().toPoint()));
    dragging_ = false;
}

void KinshipChart::keyPressEvent(QKeyEvent* event) {
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (control && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)) {
        zoomIn();
        return;
    }
    if (control && event->key() == Qt::Key_Minus) {
        zoomOut();
        return;
    }
    if (control && event->key() == Qt::Key_0) {
        fitToView();
        return;
    }
    if (!layout_) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int at = selected_ >= 0 ? selected_ : 0;
    // The tree: parents to the right, the child to the left, the next box of
    // the column up and down. The fan: parents outwards (up), the child
    // inwards, the ring's neighbours left and right.
    const bool tree = view_ == ChartView::Tree;
    int next = -2;
    switch (event->key()) {
        case Qt::Key_Right: next = tree ? layout_->parentBox(at) : layout_->neighbourBox(at, 1); break;
        case Qt::Key_Left: next = tree ? layout_->childBox(at) : layout_->neighbourBox(at, -1); break;
        case Qt::Key_Up: next = tree ? layout_->neighbourBox(at, -1) : layout_->parentBox(at); break;
        case Qt::Key_Down: next = tree ? layout_->neighbourBox(at, 1) : layout_->childBox(at); break;
        case Qt::Key_Home: next = 0; break;
        case Qt::Key_Escape:
            // With nothing chosen, Escape is passed on, so that a surrounding dialog can still use
            // it.
            if (selected_ < 0) {
                QAbstractScrollArea::keyPressEvent(event);
                return;
            }
            selectBox(-1);
            return;
        default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    if (selected_ < 0) next = 0;  // the first key chooses the litter
    // A negative box means there is none that way: the choice stays, and the key is still
    // accepted, so it does not scroll instead.
    if (next >= 0) moveTo(next);
    event->accept();
}

// The focus frame is painted only while the chart has the focus, so gaining or losing it needs a
// repaint.
void KinshipChart::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void KinshipChart::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

bool KinshipChart::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip && layout_) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Tooltip events for the viewport carry viewport coordinates, as boxAt() expects. The
        // box's rectangle given to showText() makes the tip go away once the pointer leaves that
        // box.
        const int box = boxAt(help->pos());
        if (box >= 0)
            QToolTip::showText(help->globalPos(), plainTip(layout_->description(box)), viewport(),
                               boxRect(box).toRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace velmora
