#include "dogs/picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

extern "C" {
#include <libwmf/api.h>
#include <libwmf/svg.h>
}
#include <emf2svg.h>

namespace velmora {

namespace {

// A metafile is drawn at its natural size, but never larger than this on a side
// (a damaged header may claim any size).
constexpr int kLargestMetafileSide = 4096;
// No picture is drawn larger than this: a preview as large as an 8K screen
// fits. Qt's readers keep their own limit (128 MB unless changed) on what they
// allocate while decoding, which refuses headers that claim huge sizes.
constexpr qint64 kLargestDrawnPicture = qint64(256) * 1024 * 1024;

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

// The reader of the kind found in the bytes, and no other: no guessing from
// the content again, so a file is read only as the kind it claims to be.
struct RasterReader {
    QBuffer buffer;
    QImageReader reader;
    RasterReader(const QByteArray& bytes, PictureFormat format) {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setFormat(readerFormat(format));
        reader.setAutoDetectImageFormat(false);
    }
};

bool fitsInMemory(QSize size) {
    return !size.isEmpty() && qint64(size.width()) * size.height() * 4 <= kLargestDrawnPicture;
}

// The size to ask Qt's JPEG reader for, to get a picture of the size wanted
// from one stored at the size stored. The reader decodes at the smallest
// eighth of the stored size that is not smaller than what it is asked for, so
// at most an eighth of the stored size larger on each side; when that could
// pass the reader's allocation limit (a 48-megapixel photo asked for at
// nearly its size, for a very large screen), it is asked for less and the
// picture is enlarged afterwards.
QSize jpegRequest(QSize wanted, QSize stored) {
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limit <= 0) return wanted;  // no limit
    auto largestDecoded = [stored](QSize asked) {
        return qint64(asked.width() + stored.width() / 8 + 1) * (asked.height() + stored.height() / 8 + 1) *
               4;
    };
    QSize request = wanted;
    while (largestDecoded(request) > limit && request.width() > 1 && request.height() > 1) request /= 2;
    return request;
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

// The metafile turned into an SVG document by libwmf.
// Whether the metafile's header and records hold together: libwmf trusts the
// header's largest record size for its buffers (a damaged one asks for
// gigabytes) and walks the records by their sizes.
bool wmfIsWhole(const QByteArray& bytes) {
    const qsizetype start = le32(bytes, 0) == 0x9AC6CDD7u ? 22 : 0;  // after the placeable header
    const qsizetype first = start + 18;                              // after META_HEADER
    if (bytes.size() < first || le16(bytes, start + 2) != 9) return false;
    const quint32 largest = le32(bytes, start + 12);  // in 16-bit words
    if (largest < 3 || largest > quint64(bytes.size() - first) / 2) return false;
    qsizetype at = first;
    while (at + 6 <= bytes.size()) {
        const quint32 size = le32(bytes, at);
        if (size < 3 || size > largest || size > quint64(bytes.size() - at) / 2) return false;
        if (le16(bytes, at + 4) == 0x0000) return true;  // META_EOF
        at += qsizetype(size) * 2;
    }
    return false;
}

std::optional<QByteArray> wmfToSvg(const QByteArray& bytes) {
    if (!wmfIsWhole(bytes)) return std::nullopt;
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
    return svg;
}

// The enhanced metafile turned into an SVG document by libemf2svg.
std::optional<QByteArray> emfToSvg(const QByteArray& bytes) {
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
    // The description (two texts in UTF-16) lies within the header record, as
    // the format has it. libemf2svg reads it where the header says without
    // looking, and then reads past its end by as much as its first text is
    // long (found by fuzz_pictures).
    const quint32 descriptionLength = le32(bytes, 60);  // in UTF-16 units
    const quint32 descriptionAt = le32(bytes, 64);
    if (descriptionAt != 0 &&
        (descriptionAt < 88 || quint64(descriptionAt) + 2 * quint64(descriptionLength) > headerSize))
        return std::nullopt;

    generatorOptions options{};
    options.nameSpace = const_cast<char*>("svg");
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    QByteArray data = bytes.left(at);
    // Zeros after the end record, which the converter is not told of: its
    // reads past the description end in them, and its search for the end of
    // the first text stops there at the latest.
    if (descriptionAt != 0) data.append(QByteArray(qsizetype(descriptionLength) * 2 + 4, '\0'));
    char* out = nullptr;
    size_t length = 0;
    const int done = emf2svg(data.data(), size_t(at), &out, &length, &options);
    QByteArray svg;
    if (out) {
        svg = QByteArray(out, qsizetype(length));
        std::free(out);
    }
    if (!done || svg.isEmpty()) return std::nullopt;
    return svg;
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

std::optional<QByteArray> readPictureFile(const QString& path, qint64 limit) {
    if (path.isEmpty() || limit < 0) return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    // Opened without waiting: a FIFO opened the ordinary way holds the window
    // until some other program writes into it.
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::nullopt;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    // What was opened is asked, not the path, which may have changed since.
    // Only a regular file is read: a FIFO or a device (/dev/zero, a terminal)
    // may never end, a folder has no bytes.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit) return std::nullopt;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) return std::nullopt;

    // The size the file reports is only where to start: some files report none
    // (those of /proc) and a file may grow while it is read. Reading stops at
    // the end or one byte past the limit, which refuses the file.
    QByteArray bytes(qsizetype(std::min<qint64>(info.st_size, limit) + 1), Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > limit) return std::nullopt;
            bytes.resize(qsizetype(std::min<qint64>(std::max<qint64>(2 * got, 64 * 1024), limit + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        got += n;
    }
    if (got > limit) return std::nullopt;
    bytes.truncate(qsizetype(got));
    return bytes;
}

std::optional<Picture> Picture::fromBytes(const QByteArray& bytes) {
    const std::optional<PictureFormat> format = detectPictureFormat(bytes);
    if (!format) return std::nullopt;
    Picture picture;
    picture.format_ = *format;

    if (*format == PictureFormat::Wmf || *format == PictureFormat::Emf) {
        const std::optional<QByteArray> svg =
            *format == PictureFormat::Wmf ? wmfToSvg(bytes) : emfToSvg(bytes);
        if (!svg) return std::nullopt;
        auto drawing = std::make_shared<QSvgRenderer>(*svg);
        if (!drawing->isValid()) return std::nullopt;
        QSize size = drawing->defaultSize();
        if (size.isEmpty()) return std::nullopt;
        // Made smaller, proportions kept, when it is larger than any screen.
        if (size.width() > kLargestMetafileSide || size.height() > kLargestMetafileSide)
            size = size.scaled(kLargestMetafileSide, kLargestMetafileSide, Qt::KeepAspectRatio)
                       .expandedTo({1, 1});
        picture.natural_ = size;
        picture.drawing_ = std::move(drawing);
        return picture;
    }

    // A raster picture's header alone gives its size and its rotation.
    RasterReader raster(bytes, *format);
    if (!raster.reader.canRead()) return std::nullopt;
    const QSize stored = raster.reader.size();
    if (!stored.isValid() || stored.isEmpty()) return std::nullopt;
    picture.transformation_ = raster.reader.transformation();
    picture.stored_ = stored;
    picture.natural_ = picture.transformation_.testFlag(QImageIOHandler::TransformationRotate90)
                           ? stored.transposed()
                           : stored;
    picture.encoded_ = bytes;
    return picture;
}

std::optional<Picture> Picture::fromFile(const QString& path) {
    const std::optional<QByteArray> bytes = readPictureFile(path);
    if (!bytes) return std::nullopt;
    return fromBytes(*bytes);
}

std::optional<QImage> Picture::draw(QSize size) const {
    if (!size.isValid()) size = natural_;
    if (!fitsInMemory(size)) return std::nullopt;

    if (drawing_) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return std::nullopt;
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawing_->render(&painter);  // stretched to the whole image
        painter.end();
        return image;
    }

    RasterReader raster(encoded_, format_);
    raster.reader.setAutoTransform(true);  // photos taken sideways show upright
    // The reader scales before it turns the picture upright: a picture stored
    // sideways is asked for with its sides swapped. A JPEG is then decoded
    // straight at (nearly) that size instead of whole.
    const QSize wanted =
        transformation_.testFlag(QImageIOHandler::TransformationRotate90) ? size.transposed() : size;
    const QSize request = format_ == PictureFormat::Jpeg ? jpegRequest(wanted, stored_) : wanted;
    if (request != stored_) raster.reader.setScaledSize(request);
    QImage image = raster.reader.read();
    if (image.isNull()) return std::nullopt;
    // Enlarged when it was asked for smaller, or when the file's picture is
    // not of the size its header gives.
    if (image.size() != size && (request != wanted || request == stored_))
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QImage> decodePicture(const QByteArray& bytes) {
    const std::optional<Picture> picture = Picture::fromBytes(bytes);
    if (!picture) return std::nullopt;
    return picture->draw();
}

std::optional<QImage> loadPicture(const QString& path) { return loadPicture(path, QSize()); }

std::optional<QImage> loadPicture(const QString& path, QSize size) {
    const std::optional<Picture> picture = Picture::fromFile(path);
    if (!picture) return std::nullopt;
    return picture->draw(size);
}

QSize fitInside(QSize natural, QSize area) {
    if (area.isEmpty() || (natural.width() <= area.width() && natural.height() <= area.height()))
        return natural;
    return natural.scaled(area, Qt::KeepAspectRatio).expandedTo({1, 1});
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

}  // namespace velmora
