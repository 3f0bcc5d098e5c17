#include "certificate/certificatepreview.h"

#include <QPainter>

namespace velmora {

CertificatePreview::CertificatePreview(QWidget* parent) : QWidget(parent), measure_(certificateMeasure()) {
    setObjectName(QStringLiteral("preview"));
    setMinimumSize(240, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CertificatePreview::showPage(const CertificateContent& content, const QPageLayout& layout,
                                  CertificatePictures* pictures, bool colour) {
    layout_ = layout;
    pictures_ = pictures;
    colour_ = colour;
    page_ = layoutCertificate(layout.paintRect(QPageLayout::Point).size(), content, measure_);
    update();
}

QRectF CertificatePreview::sheet() const {
    const QSizeF paper = layout_.fullRect(QPageLayout::Point).size();
    if (paper.isEmpty()) return {};
    const QRectF room = QRectF(rect()).adjusted(12, 12, -12, -12);
    const double scale = std::min(room.width() / paper.width(), room.height() / paper.height());
    const QSizeF size = paper * scale;
    return QRectF(room.center() - QPointF(size.width() / 2, size.height() / 2), size);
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
    painter.translate(paper.topLeft());
    painter.scale(scale, scale);
    painter.translate(origin);
    paintCertificate(painter, page_, *pictures_, colour_);
}

}  // namespace velmora
