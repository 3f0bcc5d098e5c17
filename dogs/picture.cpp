#include "dogs/picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdlib>

extern "C" {
#include <libwmf/api.h>
#include <libwmf/svg.h>
}
#include <emf2svg.h>

namespace velmora {

namespace {

// Larger files are not taken for pictures: reading one would only exhaust memory.
constexpr qint64 kLargestPictureFile = qint64(256) * 1024 * 1024;
// A metafile is drawn at its natural size, but never larger than this on a side
// (a damaged header may claim any size).
constexpr int kLargestMetafileSide = 4096;

quint16 le16(const QByteArray& bytes, qsizetype at) {
    return at + 2 <= bytes.size() ? qFromLittleEndian<quint16>(bytes.constData() + at) : 0;
}
quint32 le32(const QByteArray& bytes, qsizetype at) {
    return at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + at) : 0;
}

const char* readerFormat(PictureFormat format) {
    switch (format) {
        case PictureFormat::Bitmap:
            return "bmp";
        case PictureFormat::Gif:
            return "gif";
        case PictureFormat::Jpeg:
            return "jpeg";
        case PictureFormat::Icon:
            return "ico";
        case PictureFormat::Cursor:
            return "cur";
        case PictureFormat::Wmf:
        case PictureFormat::Emf:
            break;
    }
    return nullptr;
}

std::optional<QImage> decodeRaster(const QByteArray& bytes, PictureFormat format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader of the kind found in the bytes, and no other: no guessing from
    // the content again, so a file is read only as the kind it claims to be.
    QImageReader reader(&buffer, readerFormat(format));
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);  // photos taken sideways show upright
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

// Draws an SVG document on a transparent image of its own size (made smaller
// when it is larger than any screen).
std::optional<QImage> renderSvg(const QByteArray& svg) {
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return std::nullopt;
    QSize size = renderer.defaultSize();
    if (size.isEmpty()) return std::nullopt;
    if (size.width() > kLargestMetafileSide || size.height() > kLargestMetafileSide)
        size.scale(kLargestMetafileSide, kLargestMetafileSide, Qt::KeepAspectRatio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

// The font files libwmf measures text with: the Liberation fonts stand in for
// the PostScript fonts that the library maps Windows font names to.
struct WmfFonts {
    QList<QByteArray> dirStorage;
    std::vector<char*> dirs;
    std::vector<wmfMapping> ps;

    WmfFonts() {
        QStringList found =
            QStandardPaths::locateAll(QStandardPaths::FontsLocation, QStringLiteral("truetype/liberation"),
                                      QStandardPaths::LocateDirectory);
        found << QStringLiteral("/usr/share/fonts/truetype/liberation");
        found.removeDuplicates();
        for (const QString& dir : found) dirStorage << QFile::encodeName(dir);
        for (QByteArray& dir : dirStorage) dirs.push_back(dir.data());
        dirs.push_back(nullptr);

        static const char* const kMap[][2] = {
            {"Times-Roman", "LiberationSerif-Regular.ttf"},
            {"Times-Italic", "LiberationSerif-Italic.ttf"},
            {"Times-Bold", "LiberationSerif-Bold.ttf"},
            {"Times-BoldItalic", "LiberationSerif-BoldItalic.ttf"},
            {"Helvetica", "LiberationSans-Regular.ttf"},
            {"Helvetica-Oblique", "LiberationSans-Italic.ttf"},
            {"Helvetica-Bold", "LiberationSans-Bold.ttf"},
            {"Helvetica-BoldOblique", "LiberationSans-BoldItalic.ttf"},
            {"Courier", "LiberationMono-Regular.ttf"},
            {"Courier-Oblique", "LiberationMono-Italic.ttf"},
            {"Courier-Bold", "LiberationMono-Bold.ttf"},
            {"Courier-BoldOblique", "LiberationMono-BoldItalic.ttf"},
            {"Symbol", "LiberationSans-Regular.ttf"},
            {"ZapfDingbats", "LiberationSans-Regular.ttf"},
        };
        for (const auto& entry : kMap)
            ps.push_back({const_cast<char*>(entry[0]), const_cast<char*>(entry[1]), FT_ENCODING_NONE});
        ps.push_back({nullptr, nullptr, FT_ENCODING_NONE});
    }
};

std::optional<QImage> decodeWmf(const QByteArray& bytes) {
    static WmfFonts fonts;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    options.fontdirs = fonts.dirs.data();
    options.font.ps = fonts.ps.data();
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_FONTDIRS | WMF_OPT_FONTMAP |
                                WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* api = nullptr;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api) wmf_api_destroy(api);
        return std::nullopt;
    }
    // libwmf reads but does not change the bytes; its interface takes them non-const.
    QByteArray data = bytes;
    QByteArray svg;
    bool drawn = false;
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(data.data()), long(data.size())) == wmf_E_None) {
        wmfD_Rect bbox{};
        unsigned int width = 0;
        unsigned int height = 0;
        if (wmf_scan(api, 0, &bbox) == wmf_E_None &&
            wmf_display_size(api, &width, &height, 96.0, 96.0) == wmf_E_None && width > 0 && height > 0) {
            wmf_svg_t* device = WMF_SVG_GetData(api);
            device->out = wmf_stream_create(api, nullptr);  // into memory
            device->Description = const_cast<char*>("Velmora");
            device->bbox = bbox;
            device->width = width;
            device->height = height;
            device->flags |= WMF_SVG_INLINE_IMAGES;
            const bool played = device->out && wmf_play(api, 0, &bbox) == wmf_E_None;
            if (device->out) {
                char* text = nullptr;
                unsigned long length = 0;
                wmf_stream_destroy(api, device->out, &text, &length);
                if (played && text) {
                    svg = QByteArray(text, qsizetype(length));
                    drawn = true;
                }
                // The memory belongs to the library and goes with wmf_api_destroy.
            }
        }
        wmf_mem_close(api);
    }
    wmf_api_destroy(api);
    if (!drawn) return std::nullopt;
    return renderSvg(svg);
}

std::optional<QImage> decodeEmf(const QByteArray& bytes) {
    // The header record must lie within the file and every record must be
    // whole before the converter walks them.
    const quint32 headerSize = le32(bytes, 4);
    if (headerSize < 88 || headerSize > quint32(bytes.size())) return std::nullopt;
    qsizetype at = 0;
    bool ended = false;
    while (at + 8 <= bytes.size()) {
        const quint32 type = le32(bytes, at);
        const quint32 size = le32(bytes, at + 4);
        if (size < 8 || size % 4 != 0 || size > quint64(bytes.size() - at)) return std::nullopt;
        at += size;
        if (type == 14) {  // EMR_EOF
            ended = true;
            break;
        }
    }
    if (!ended) return std::nullopt;

    generatorOptions options{};
    options.nameSpace = const_cast<char*>("svg");
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    QByteArray data = bytes.left(at);
    char* out = nullptr;
    size_t length = 0;
    const int done = emf2svg(data.data(), size_t(data.size()), &out, &length, &options);
    QByteArray svg;
    if (out) {
        svg = QByteArray(out, qsizetype(length));
        std::free(out);
    }
    if (!done || svg.isEmpty()) return std::nullopt;
    return renderSvg(svg);
}

}  // namespace

std::optional<PictureFormat> detectPictureFormat(const QByteArray& head) {
    if (head.startsWith("BM") && head.size() >= 26) return PictureFormat::Bitmap;
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return PictureFormat::Gif;
    if (head.startsWith("\xFF\xD8\xFF")) return PictureFormat::Jpeg;
    if (head.size() >= 6 && le16(head, 0) == 0 && le16(head, 4) > 0) {
        if (le16(head, 2) == 1) return PictureFormat::Icon;
        if (le16(head, 2) == 2) return PictureFormat::Cursor;
    }
    if (le32(head, 0) == 0x9AC6CDD7u) return PictureFormat::Wmf;  // placeable metafile
    if ((le16(head, 0) == 1 || le16(head, 0) == 2) && le16(head, 2) == 9 &&
        (le16(head, 4) == 0x0300 || le16(head, 4) == 0x0100))
        return PictureFormat::Wmf;
    if (le32(head, 0) == 1 && le32(head, 40) == 0x464D4520u) return PictureFormat::Emf;  // " EMF"
    return std::nullopt;
}

std::optional<QImage> decodePicture(const QByteArray& bytes) {
    const std::optional<PictureFormat> format = detectPictureFormat(bytes);
    if (!format) return std::nullopt;
    switch (*format) {
        case PictureFormat::Wmf:
            return decodeWmf(bytes);
        case PictureFormat::Emf:
            return decodeEmf(bytes);
        default:
            return decodeRaster(bytes, *format);
    }
}

std::optional<QImage> loadPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestPictureFile) return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return decodePicture(bytes);
}

QList<FileFilter> pictureFilters() {
    return {
        {QStringLiteral("Todos los archivos de imágenes"),
         QStringLiteral("*.bmp;*.dib;*.gif;*.jpg;*.wmf;*.emf;*.ico;*.cur")},
        {QStringLiteral("Mapas de bits (*.bmp;*.dib)"), QStringLiteral("*.bmp;*.dib")},
        {QStringLiteral("Imágenes GIF (*.gif)"), QStringLiteral("*.gif")},
        {QStringLiteral("Imágenes JPEG (*.jpg)"), QStringLiteral("*.jpg")},
        {QStringLiteral("Metarchivos (*.wmf;*.emf)"), QStringLiteral("*.wmf;*.emf")},
        {QStringLiteral("Iconos (*.ico;*.cur)"), QStringLiteral("*.ico;*.cur")},
        {QStringLiteral("Todos los archivos (*.*)"), QStringLiteral("*.*")},
    };
}

ImageBox::ImageBox(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setScaledContents(true);
}

void ImageBox::setPicture(const QImage& picture) {
    // Scaled once to the box, so a large photo is not rescaled at every paint.
    const QSize box = contentsRect().size().isEmpty() ? picture.size() : contentsRect().size();
    setPixmap(QPixmap::fromImage(picture.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void ImageBox::clearPicture() { clear(); }

bool ImageBox::hasPicture() const { return !pixmap().isNull(); }

// The box keeps the mouse while a button is held on it (Qt's implicit grab),
// so the release comes here wherever the pointer is by then.
void ImageBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit mouseDown();
}

void ImageBox::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit mouseUp();
}

}  // namespace velmora
