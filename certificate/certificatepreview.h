#pragma once
// The certificate's page as it will print, drawn to fit the widget: the sheet
// of paper on a grey ground, laid out again whenever what it shows changes.
#include <QPageLayout>
#include <QWidget>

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CertificateMeasure measure_;
    CertificatePage page_;
    QPageLayout layout_;
    CertificatePictures* pictures_ = nullptr;
    bool colour_ = true;
};

}  // namespace velmora
