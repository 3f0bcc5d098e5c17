/*
 * Draws a laid-out pedigree certificate with QPainter and writes it as a PDF. writeCertificatePdf
 * sets up a PDF writer in memory and hands it to drawCertificate, which lays the page out for the
 * device's printable area and passes it to paintCertificate. Layout and painting both take their
 * fonts from certificateQFont, so text lands where it was measured. Pictures come through
 * CertificatePictures, which keeps the last rendering of each, and a logo can be tested beforehand
 * with the checkLogo functions. Geometry is in points until the text step, which switches to
 * twentieths of a point.
 */
#include "certificate/certificatepaint.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <memory>

namespace velmora {

namespace {

// QFont takes its pixel size as a whole number, so this unit lets sizes differ by 0.05 of a point:
// 9.5 points become 190. Measuring and painting must divide and multiply by the same factor.
constexpr double kUnitsPerPoint = 20.0;  // the fonts are sized in twentieths of a point
constexpr double kPictureDpi = 300.0;    // pictures are never drawn finer than this

// Packs what certificateQFont reads into one number: the rounded size from bit 4 up, the face in
// bits 2 and 3, bold in bit 1, italic in bit 0. The size is rounded exactly as the font's is, so
// sizes that end in the same font share a key. 9.5 points, bold and upright, gives 190 * 16 + 2
// plus the face bits. A face numbered above 3 would run into the size.
quint64 fontKey(const CertificateFont& f) {
    return (quint64(std::lround(f.size * kUnitsPerPoint)) << 4) | (quint64(f.face) << 2) | (f.bold ? 2 : 0) |
           (f.italic ? 1 : 0);
}

// The colours of the page; in black and white, greys.
struct Palette {
    // palette() fills these fields by position, so a field added or moved here must be added or
    // moved in both of its lists.
    QColor ink, primary, accent, muted, soft;
    QColor sireFill, sireLine, damFill, damLine, unknownLine, connector, dogFill, coiFill;
    QColor health;
};

Palette palette(bool colour) {
    if (colour)
        return {QColor(0x1b, 0x1b, 0x1b), QColor(0x1f, 0x3a, 0x5f), QColor(0xa2, 0x7f, 0x45), QColor(0x55, 0x55, 0x55),
                QColor(0x3d, 0x3d, 0x3d), QColor(0xee, 0xf3, 0xfa), QColor(0x6f, 0x8d, 0xba), QColor(0xfb, 0xef, 0xf1),
                QColor(0xbf, 0x7a, 0x8b), QColor(0xd6, 0xd6, 0xd6), QColor(0x8c, 0x8c, 0x8c), QColor(0xf8, 0xf4, 0xea),
                QColor(0xf2, 0xf5, 0xf9), QColor(0x2e, 0x5e, 0x3e)};
    // Sire and dam get the same fill and outline here, so in black and white it is the sex mark,
    // not the colour, that tells their boxes apart.
    return {Qt::black,          QColor(0x10, 0x10, 0x10), QColor(0x40, 0x40, 0x40), QColor(0x50, 0x50, 0x50),
            QColor(0x30, 0x30, 0x30), Qt::white, QColor(0x30, 0x30, 0x30), Qt::white,
            QColor(0x30, 0x30, 0x30), QColor(0xb8, 0xb8, 0xb8), QColor(0x70, 0x70, 0x70), Qt::white,
            Qt::white, QColor(0x30, 0x30, 0x30)};
}

QColor textColour(const Palette& p, CertificateRole role) {
    switch (role) {
        case CertificateRole::KennelName:
        case CertificateRole::Title:
        case CertificateRole::DogName:
            return p.primary;
        case CertificateRole::Heading:
            return p.accent;
        case CertificateRole::FieldLabel:
        case CertificateRole::KennelLine:
        case CertificateRole::Note:
        case CertificateRole::SignatureTitle:
            return p.muted;
        case CertificateRole::AncestorDetail:
            return p.soft;
        case CertificateRole::Health:
            return p.health;
        default:
            return p.ink;
    }
}

// Flat caps end a line exactly at its end points, where Qt's default square caps would run half a
// width past them; mitred joins keep the corners of rectangles sharp.
QPen pen(const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine) {
    QPen p(colour, width, style);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

// The sign of a sex drawn in the square: a ring with an arrow to the top
// right for a sire (♂), with a cross under it for a dam (♀). Drawn, not
// written, so that it needs no font to have the sign.
void paintSexMark(QPainter& painter, const QRectF& square, bool sire, const QColor& colour) {
    // All measures are fractions of the shorter side, so the sign keeps its shape at any size. The
    // stroke is 12 % of it but at least 0.35, which takes over below a side of about 2.9. Round
    // caps replace pen()'s flat ones so that strokes meeting at the arrow's tip leave no notch.
    const double d = std::min(square.width(), square.height());
    QPen line = pen(colour, std::max(0.35, d * 0.12));
    line.setCapStyle(Qt::RoundCap);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    const double r = d * 0.27;
    if (sire) {
        const QPointF centre(square.left() + r + d * 0.08, square.bottom() - r - d * 0.08);
        painter.drawEllipse(centre, r, r);
        // The shaft starts on the ring at 45 degrees, r / √2 right of and above the centre (y
        // grows downwards). In a square of side 10 the ring has radius 2.7 and its centre 3.5 from
        // the left and bottom edges; the shaft leaves it 5.4 from both and ends 0.6 short of the
        // top right corner.
        const double reach = r * M_SQRT1_2;
        const QPointF from(centre.x() + reach, centre.y() - reach);
        const QPointF tip(square.right() - d * 0.06, square.top() + d * 0.06);
        painter.drawLine(from, tip);
        const double head = d * 0.3;
        painter.drawLine(tip, QPointF(tip.x() - head, tip.y()));
        painter.drawLine(tip, QPointF(tip.x(), tip.y() + head));
    } else {
        const QPointF centre(square.center().x(), square.top() + r + d * 0.06);
        painter.drawEllipse(centre, r, r);
        const double stemTop = centre.y() + r;
        const double bottom = square.bottom() - d * 0.02;
        painter.drawLine(QPointF(centre.x(), stemTop), QPointF(centre.x(), bottom));
        // The bar crosses the stem halfway: with a side of 10 the stem runs from 6.0 to 9.8 below
        // the top and the bar lies at 7.9.
        const double barY = stemTop + (bottom - stemTop) * 0.5;
        painter.drawLine(QPointF(centre.x() - d * 0.2, barY), QPointF(centre.x() + d * 0.2, barY));
    }
}

}  // namespace

QPageLayout certificatePageLayout(CertificatePaper paper, QPageLayout::Orientation orientation) {
    // Any value other than A4 gives Letter. An upright A4 sheet, 210 × 297 mm, keeps 190 × 277 mm
    // to print on.
    const QPageSize size(paper == CertificatePaper::A4 ? QPageSize::A4 : QPageSize::Letter);
    return QPageLayout(size, orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

QFont certificateQFont(const CertificateFont& f) {
    QFont font(f.face == CertificateFont::Face::Serif    ? QStringLiteral("Liberation Serif")
               : f.face == CertificateFont::Face::Narrow ? QStringLiteral("Liberation Sans Narrow")
                                                         : QStringLiteral("Liberation Sans"));
    font.setPixelSize(int(std::lround(f.size * kUnitsPerPoint)));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    // Hinting would round glyph shapes and advances to the pixel grid of one resolution; without
    // it, widths measured here hold when the text is scaled for the screen or the printer.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

CertificateMeasure certificateMeasure() {
    // Both returned functions hold this hash through a shared pointer, so it outlives this call
    // and a font met by one is ready for the other. The metrics sit behind pointers of their own
    // because an insertion may move the hash's entries, while the reference handed out must stay
    // valid.
    auto metrics = std::make_shared<QHash<quint64, std::shared_ptr<QFontMetricsF>>>();
    const auto of = [metrics](const CertificateFont& f) -> const QFontMetricsF& {
        std::shared_ptr<QFontMetricsF>& held = (*metrics)[fontKey(f)];
        if (!held) held = std::make_shared<QFontMetricsF>(certificateQFont(f));
        return *held;
    };
    return {
        [of](const QString& text, const CertificateFont& f) { return of(f).horizontalAdvance(text) / kUnitsPerPoint; },
        [of](const CertificateFont& f) { return of(f).lineSpacing() / kUnitsPerPoint; },
    };
}

// ----- pictures ------------------------------------------------------------

std::optional<QSizeF> CertificatePictures::natural(const Held& held) const {
    // A picture without width or height counts as none, so the layout is never given an empty size
    // to fit.
    if (!held.picture || held.picture->naturalSize().isEmpty()) return std::nullopt;
    return QSizeF(held.picture->naturalSize());
}

LogoCheck checkLogo(const QString& path, const QString& shownAs) {
    LogoCheck check;
    const QString withoutIt = QStringLiteral(": el certificado se imprime sin él.");
    if (path.isEmpty()) {
        check.reason = LogoCheck::Missing;
        check.problem = QStringLiteral("No se encuentra el logo «%1»").arg(shownAs) + withoutIt;
        return check;
    }
    // A file that cannot be read goes on as empty bytes, so checkLogoBytes words that problem too.
    const std::optional<QByteArray> bytes = readPictureFile(path);
    return checkLogoBytes(bytes.value_or(QByteArray()), shownAs);
}

LogoCheck checkLogoBytes(const QByteArray& bytes, const QString& shownAs) {
    LogoCheck check;
    const QString withoutIt = QStringLiteral(": el certificado se imprime sin él.");
    QString why;
    std::optional<Picture> picture = Picture::fromBytes(bytes, &why);
    if (!picture) {
        check.reason = LogoCheck::NotAPicture;
        check.problem = why.isEmpty() ? QStringLiteral("El logo «%1» no es una imagen de formato válido").arg(shownAs) +
                                            withoutIt
                                      : why;
        return check;
    }
    // A logo is drawn whole at most (on paper at 1200 dots an inch): one that
    // could not be, in the 256 MB a picture may take, is no logo; a smaller
    // one is drawn small, as the window's preview shows it, to see that it
    // decodes. (Qt decodes a PNG whole to draw it small: one of 20000 x 20000
    // points in colour takes seconds, where it does not take too much memory.)
    const QSize natural = picture->naturalSize();
    // Four bytes a point against 256 MB: 8192 × 8192 just fits, while 20000 × 20000 would need 1.6
    // thousand million bytes. The widening to qint64 comes before the multiplication, which could
    // overflow an int. The test stands before the trial drawing so that an oversized picture is
    // refused without being decoded.
    const bool drawable = qint64(natural.width()) * natural.height() * 4 <= (qint64(256) << 20);
    if (!drawable || !picture->draw(QSize(64, 64))) {
        check.reason = LogoCheck::TooLarge;
        check.size = natural;
        check.problem = QStringLiteral("El logo «%1» es una imagen demasiado grande para mostrarla (%2 × %3 puntos)")
                            .arg(shownAs)
                            .arg(natural.width())
                            .arg(natural.height()) +
                        withoutIt;
        return check;
    }
    check.picture = std::move(picture);
    return check;
}

std::optional<QSizeF> CertificatePictures::logoSize() const { return natural(logo_); }
std::optional<QSizeF> CertificatePictures::photoSize() const { return natural(photo_); }

std::optional<QImage> CertificatePictures::image(PlacedPicture::Kind kind, QSize pixels, bool colour) {
    Held& held = kind == PlacedPicture::Kind::Logo ? logo_ : photo_;
    if (!held.picture || pixels.isEmpty()) return std::nullopt;
    // One rendering is kept for each picture, that of the last size asked for; another size
    // replaces it. The size remembered is the one requested, so a repeated request hits even if
    // the image came out otherwise. A failed drawing leaves the earlier rendering in place.
    // setLogo and setPhoto clear both fields, so a new picture never shows the old one's pixels.
    if (held.size != pixels || held.drawn.isNull()) {
        const std::optional<QImage> drawn = held.picture->draw(pixels);
        if (!drawn) return std::nullopt;
        held.size = pixels;
        held.drawn = *drawn;
    }
    // The rendering is held in colour and the grey is made from it at each call, so switching
    // between the two needs no new decoding.
    if (colour) return held.drawn;
    // Grey, on white where the picture is transparent.
    QImage flat(held.drawn.size(), QImage::Format_RGB32);
    // A new QImage has undefined contents, so without this fill the transparent parts would show
    // whatever was in memory.
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, held.drawn);
    p.end();
    return flat.convertToFormat(QImage::Format_Grayscale8);
}

// ----- painting ------------------------------------------------------------

void paintCertificate(QPainter& painter, const CertificatePage& page, CertificatePictures& pictures, bool colour) {
    // Expects the painter's unit to be the point. The order of the loops is the stacking order:
    // lines first, so that filled boxes cover the connectors running under them, then pictures,
    // and text on top. The save and restore pair gives the caller its transform, pen, brush and
    // font back.
    const Palette p = palette(colour);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    for (const PlacedLine& line : page.lines) {
        switch (line.kind) {
            case PlacedLine::Kind::FrameOuter: painter.setPen(pen(p.accent, 1.6)); break;
            case PlacedLine::Kind::FrameInner: painter.setPen(pen(p.primary, 0.5)); break;
            case PlacedLine::Kind::Rule: painter.setPen(pen(p.accent, 0.8)); break;
            case PlacedLine::Kind::Connector: painter.setPen(pen(p.connector, 0.6)); break;
            case PlacedLine::Kind::FaintConnector: painter.setPen(pen(p.unknownLine, 0.5)); break;
            case PlacedLine::Kind::Signature: painter.setPen(pen(p.ink, 0.6)); break;
        }
        painter.drawLine(line.line);
    }

    for (const PlacedBox& box : page.boxes) {
        QPainterPath path;
        switch (box.kind) {
            case PlacedBox::Kind::DogBlock:
                path.addRoundedRect(box.rect, 4, 4);
                // fillPath and strokePath take their own brush and pen, so what the lines or a sex
                // mark left set on the painter does not matter here.
                painter.fillPath(path, p.dogFill);
                painter.strokePath(path, pen(p.accent, 0.7));
                break;
            case PlacedBox::Kind::CoiBlock:
                path.addRoundedRect(box.rect, 3, 3);
                painter.fillPath(path, p.coiFill);
                painter.strokePath(path, pen(p.primary, 0.5));
                break;
            case PlacedBox::Kind::Ancestor: {
                const bool sire = box.isSire();
                path.addRoundedRect(box.rect, 2.5, 2.5);
                painter.fillPath(path, sire ? p.sireFill : p.damFill);
                painter.strokePath(path, pen(sire ? p.sireLine : p.damLine, 0.7));
                if (!box.sexMark.isEmpty()) paintSexMark(painter, box.sexMark, sire, sire ? p.sireLine : p.damLine);
                break;
            }
            case PlacedBox::Kind::Unknown:
                path.addRoundedRect(box.rect, 2.5, 2.5);
                // No fill: an unknown ancestor shows the paper inside a dotted outline.
                painter.strokePath(path, pen(p.unknownLine, 0.5, Qt::DotLine));
                break;
        }
    }

    // Device pixels per point along the page's x axis, right even under a rotation. It must be
    // read before the text step scales the painter down.
    const double scale = std::hypot(painter.transform().m11(), painter.transform().m12());
    for (const PlacedPicture& picture : page.pictures) {
        // A picture is rendered at the device's own resolution up to 300 dots an inch, then
        // stretched to its rectangle. On a 1200 dpi PDF the scale is 16.67, capped to 4.17, so a
        // photo 100 points wide is rendered 417 pixels wide. The lower limit of one pixel matters
        // because image() gives nothing for an empty size.
        const double perPoint = std::min(scale, kPictureDpi / 72.0);
        const QSize pixels(std::max(1, int(std::lround(picture.rect.width() * perPoint))),
                           std::max(1, int(std::lround(picture.rect.height() * perPoint))));
        if (const std::optional<QImage> image = pictures.image(picture.kind, pixels, colour))
            painter.drawImage(picture.rect, *image);
        // The frame is drawn even when the photo could not be, so its place on the page stays
        // visible.
        if (picture.kind == PlacedPicture::Kind::Photo) {
            painter.setPen(pen(p.accent, 0.6));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(picture.rect);
        }
    }

    // Text in twentieths of a point, the unit its fonts are sized in.
    painter.scale(1 / kUnitsPerPoint, 1 / kUnitsPerPoint);
    QHash<quint64, std::pair<QFont, double>> fonts;  // the font and its ascent
    for (const PlacedText& text : page.texts) {
        auto it = fonts.find(fontKey(text.font));
        if (it == fonts.end()) {
            const QFont f = certificateQFont(text.font);
            it = fonts.insert(fontKey(text.font), {f, QFontMetricsF(f).ascent()});
        }
        painter.setFont(it->first);
        painter.setPen(textColour(p, text.role));
        // drawText wants the baseline, while the layout gives the top of the line, so the ascent
        // is added. A line placed at 100 points with an ascent of 171 units has its baseline at
        // 2000 + 171 = 2171 units, or 108.55 points.
        painter.drawText(QPointF(text.origin.x() * kUnitsPerPoint, text.origin.y() * kUnitsPerPoint + it->second),
                         text.text);
    }
    painter.restore();
}

bool drawCertificate(QPagedPaintDevice& device, const CertificateContent& content, CertificatePictures& pictures,
                     bool colour) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // Makes the point the unit: 1200 dpi gives a factor of 16.67. It has to follow begin(), which
    // resets the painter's transform. The origin is already the printable area's corner, as
    // paintCertificate needs.
    painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
    const QSizeF printable = device.pageLayout().paintRect(QPageLayout::Point).size();
    const CertificatePage page = layoutCertificate(printable, content, certificateMeasure());
    paintCertificate(painter, page, pictures, colour);
    return painter.end();
}

bool writeCertificatePdf(const QString& path, const QPageLayout& layout, const CertificateContent& content,
                         CertificatePictures& pictures, bool colour, QString* error) {
    // The PDF is built whole in memory first, so a failed drawing returns before the file at path
    // is touched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the writer's life before the buffer is read below. Layout and resolution
        // are set before drawCertificate starts painting, since it reads both from the device.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(layout);
        writer.setResolution(1200);
        writer.setTitle(QStringLiteral("%1 - %2").arg(content.title, content.dogName));
        writer.setCreator(QStringLiteral("Velmora"));
        if (!drawCertificate(writer, content, pictures, colour)) {
            *error = QStringLiteral("no se pudo dibujar la página");
            return false;
        }
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a short write or a
    // failed commit leaves an existing certificate as it was. The caller must pass a valid error
    // pointer, as it is written without a test.
    if (!file.open(QIODevice::WriteOnly) || file.write(buffer.data()) != buffer.data().size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace velmora
