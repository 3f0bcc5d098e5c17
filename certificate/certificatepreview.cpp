/*
 * Shows a certificate on screen as a sheet of paper, fitted to the widget or at a chosen zoom.
 * showPage lays the content out once in points and keeps the result; zooming and resizing only
 * change the scale at which paintEvent draws it. An empty zoom_ means fitted, and sheet() turns
 * that state and the widget's size into the rectangle the painting and the shown zoom rely on.
 */
#include "certificate/certificatepreview.h"

#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

namespace velmora {

namespace {

constexpr int kMargin = 12;  // grey around the sheet, in pixels
// Must stay in ascending order, as zoomIn and zoomOut take the first step that qualifies from
// either end.
constexpr std::array kZoomSteps{0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};

}  // namespace

CertificatePreview::CertificatePreview(QWidget* parent) : QWidget(parent), measure_(certificateMeasure()) {
    setObjectName(QStringLiteral("preview"));
    setMinimumSize(240, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CertificatePreview::showPage(const CertificateContent& content, const QPageLayout& layout,
                                  CertificatePictures* pictures, bool colour) {
    // The content is not kept, so a change in it needs another call; the pictures are kept by
    // pointer and read at every repaint.
    layout_ = layout;
    pictures_ = pictures;
    colour_ = colour;
    page_ = layoutCertificate(layout.paintRect(QPageLayout::Point).size(), content, measure_);
    updateSize();
    update();
    if (!zoom_) emit zoomChanged();  // another paper fits at another zoom
}

double CertificatePreview::pixelsPerPoint() const { return logicalDpiX() / 72.0; }

QRectF CertificatePreview::sheet() const {
    const QSizeF paper = layout_.fullRect(QPageLayout::Point).size();
    if (paper.isEmpty()) return {};
    const QRectF room = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // The tighter side decides a fitted scale: A4, 595 × 842 points, in a widget of 624 × 900 has
    // room for 600 × 876, so the scale is 600 / 595 = 1.008 and not 876 / 842 = 1.040.
    const double scale = zoom_ ? *zoom_ * pixelsPerPoint()
                               : std::min(room.width() / paper.width(), room.height() / paper.height());
    const QSizeF size = paper * scale;
    // Centred; at a zoom larger than the widget, from its top left corner.
    const QPointF topLeft(std::max(room.left(), room.center().x() - size.width() / 2),
                          std::max(room.top(), room.center().y() - size.height() / 2));
    return QRectF(topLeft, size);
}

double CertificatePreview::shownZoom() const {
    if (zoom_) return *zoom_;
    const QSizeF paper = layout_.fullRect(QPageLayout::Point).size();
    if (paper.isEmpty()) return 1.0;
    // That fitted sheet, 600 pixels wide on a 96 dpi screen, is shown at 600 / (595 * 1.333) =
    // 0.76.
    return sheet().width() / (paper.width() * pixelsPerPoint());
}

void CertificatePreview::fitToView() {
    if (!zoom_) return;
    zoom_.reset();
    updateSize();
    update();
    emit zoomChanged();
}

void CertificatePreview::setZoom(double zoom) {
    zoom = std::clamp(zoom, kLeastZoom, kMostZoom);
    // A fitted view has no zoom to compare, so choosing one there always takes effect, even at the
    // same scale.
    if (zoom_ && qFuzzyCompare(*zoom_, zoom)) return;
    zoom_ = zoom;
    updateSize();
    update();
    emit zoomChanged();
}

void CertificatePreview::zoomIn() {
    const double now = shownZoom();
    // The 1 % slack skips a step that would hardly show: fitted at 0.745, the next one is 0.9, not
    // 0.75.
    for (const double step : kZoomSteps)
        if (step > now * 1.01) return setZoom(step);
    setZoom(kMostZoom);
}

void CertificatePreview::zoomOut() {
    const double now = shownZoom();
    for (auto step = kZoomSteps.rbegin(); step != kZoomSteps.rend(); ++step)
        if (*step < now * 0.99) return setZoom(*step);
    setZoom(kLeastZoom);
}

void CertificatePreview::updateSize() {
    const QSizeF paper = layout_.fullRect(QPageLayout::Point).size();
    if (!zoom_ || paper.isEmpty()) {
        setMinimumSize(240, 240);
        return;
    }
    const QSizeF size = paper * (*zoom_ * pixelsPerPoint());
    // Rounded up so that no edge is cut: A4 at 100 % on 96 dpi needs 794 + 24 by 1123 + 24 pixels.
    setMinimumSize(int(std::ceil(size.width())) + 2 * kMargin, int(std::ceil(size.height())) + 2 * kMargin);
}

void CertificatePreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!zoom_) emit zoomChanged();  // the fitted sheet grows and shrinks with the widget
}

void CertificatePreview::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();  // the scroll area moves over the sheet
        return;
    }
    if (event->angleDelta().y() > 0) zoomIn();
    else if (event->angleDelta().y() < 0) zoomOut();
    event->accept();
}

void CertificatePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x7b, 0x82, 0x8a));
    const QRectF paper = sheet();
    if (paper.isEmpty() || !pictures_) return;
    painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 70));
    painter.fillRect(paper, Qt::white);
    const double scale = paper.width() / layout_.fullRect(QPageLayout::Point).width();
    const QPointF origin = layout_.paintRect(QPageLayout::Point).topLeft();
    // The order matters: first the sheet's corner in pixels, then the scale, then the margin in
    // points. paintCertificate so starts at the printable area's corner, and reads this scale to
    // choose the pictures' resolution.
    painter.translate(paper.topLeft());
    painter.scale(scale, scale);
    painter.translate(origin);
    paintCertificate(painter, page_, *pictures_, colour_);
}

}  // namespace velmora
