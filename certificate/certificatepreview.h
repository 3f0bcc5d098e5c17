#pragma once
// The certificate's page as it will print: the sheet of paper on a grey
// ground, laid out again whenever what it shows changes. It fits the sheet in
// the widget, or draws it at a zoom of its real size (100 % is the paper's
// size on the screen), inside a scroll area that then moves over it.
#include <QPageLayout>
#include <QWidget>
#include <optional>

#include "certificate/certificatepaint.h"

namespace velmora {

class CertificatePreview : public QWidget {
    Q_OBJECT
public:
    explicit CertificatePreview(QWidget* parent = nullptr);

    // Shows the page of that content on that paper; pictures must outlive the preview.
    void showPage(const CertificateContent& content, const QPageLayout& layout, CertificatePictures* pictures,
                  bool colour);
    // The page shown, as it was laid out.
    const CertificatePage& page() const { return page_; }
    // The sheet's place in the widget, in pixels.
    QRectF sheet() const;

    // The zoom: the whole sheet in the widget, or a zoom of the paper's real size.
    void fitToView();
    void setZoom(double zoom);
    // One step nearer or further from the zoom shown now.
    void zoomIn();
    void zoomOut();
    bool fitsView() const { return !zoom_.has_value(); }
    // The zoom the sheet is drawn at now, fitted or not (1 = its real size).
    double shownZoom() const;
    static constexpr double kLeastZoom = 0.25;
    static constexpr double kMostZoom = 4.0;

signals:
    void zoomChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;  // Ctrl with the wheel zooms
    void resizeEvent(QResizeEvent* event) override;

private:
    // Screen pixels per point of paper at 100 %.
    double pixelsPerPoint() const;
    // At a zoom, as large as the sheet and its margin; fitted, small.
    void updateSize();

    CertificateMeasure measure_;
    CertificatePage page_;
    QPageLayout layout_;
    CertificatePictures* pictures_ = nullptr;
    bool colour_ = true;
    std::optional<double> zoom_;
};

}  // namespace velmora
