#pragma once
// The pedigree certificate drawn: the page's fonts and their measures, the
// page painted on any paint device (the preview, a printer, a PDF file), and
// the PDF file written. Needs Qt Gui, no widgets.
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <optional>

#include "dogs/picture.h"
#include "print/certificate.h"

class QPainter;
class QPagedPaintDevice;

namespace velmora {

// The papers a certificate is made for.
enum class CertificatePaper { A4, Letter };

// The page of that paper and orientation for a PDF file: margins of 10 mm.
QPageLayout certificatePageLayout(CertificatePaper paper, QPageLayout::Orientation orientation);

// The page's fonts: Liberation Serif and Liberation Sans, sized in twentieths
// of a point so that a painter working in those units draws them exactly as
// measured, on the screen and on paper alike.
QFont certificateQFont(const CertificateFont& font);
// Measures in those fonts (points); each font's metrics are made once.
CertificateMeasure certificateMeasure();

// The logo and the photo as the page draws them: decoded once for each size
// drawn, in colour or in grey.
class CertificatePictures {
public:
    void setLogo(std::optional<Picture> logo) { logo_ = {std::move(logo), {}, {}}; }
    void setPhoto(std::optional<Picture> photo) { photo_ = {std::move(photo), {}, {}}; }
    std::optional<QSizeF> logoSize() const;
    std::optional<QSizeF> photoSize() const;
    // The picture drawn at that size in pixels; nothing when there is none or it cannot be decoded.
    std::optional<QImage> image(PlacedPicture::Kind kind, QSize pixels, bool colour);

private:
    struct Held {
        std::optional<Picture> picture;
        QSize size;
        QImage drawn;
    };
    std::optional<QSizeF> natural(const Held& held) const;
    Held logo_;
    Held photo_;
};

// The kennel's logo, checked as a logo is checked when it is chosen with
// "Elegir logo..." and when it is read from the kennel's data: a file of a
// kind the register takes that can be drawn. Nothing for a file that is not
// there (empty path), of no such kind, or a picture too large to draw (a PNG
// of 20000 x 20000 points in a few kilobytes); `problem` then says so in
// Spanish, naming the logo by `shownAs` (its path as stored), for the window
// and the certificate's note: "... el certificado se imprime sin él."
struct LogoCheck {
    enum Reason { Readable, Missing, NotAPicture, TooLarge };
    Reason reason = Readable;
    std::optional<Picture> picture;
    QSize size;       // a picture too large: its natural size
    QString problem;  // empty when readable
};
LogoCheck checkLogo(const QString& path, const QString& shownAs);
// The same for a logo's bytes (a backup's logo, before it is restored).
LogoCheck checkLogoBytes(const QByteArray& bytes, const QString& shownAs);

// Paints the page with the painter's origin at the printable area's top left
// corner and its unit the point. colour false: black, greys and white only.
void paintCertificate(QPainter& painter, const CertificatePage& page, CertificatePictures& pictures, bool colour);

// Lays out and paints the page on a printer or PDF writer already set up
// (its paper and margins): the printable area is the device's. False when
// the device fails.
bool drawCertificate(QPagedPaintDevice& device, const CertificateContent& content, CertificatePictures& pictures,
                     bool colour);

// Writes the certificate as a PDF file on that page: fonts embedded, text
// that can be selected and searched. False, with the system's words, when the
// file cannot be written.
bool writeCertificatePdf(const QString& path, const QPageLayout& layout, const CertificateContent& content,
                         CertificatePictures& pictures, bool colour, QString* error);

}  // namespace velmora
