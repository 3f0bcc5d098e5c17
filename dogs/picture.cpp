#include "dogs/picture.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QScopeGuard>
#include <QStandardPaths>
#if VELMORA_METAFILES
#include <QSvgRenderer>
#endif
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#if VELMORA_METAFILES
extern "C" {
#include <libwmf/api.h>
#include <libwmf/svg.h>
}
#include <emf2svg.h>
#endif
#include <libheif/heif.h>

#include "services/childprocess.h"
#include "services/sharedlibrary.h"

namespace velmora {

namespace {

// The libraries that decode metafiles and HEIC photos are loaded the first
// time such a picture is read (services/sharedlibrary.h), not at start-up.
#if VELMORA_METAFILES
struct WmfFunctions {
    VELMORA_FUNCTION(wmf_api_create);
    VELMORA_FUNCTION(wmf_api_destroy);
    VELMORA_FUNCTION(wmf_mem_open);
    VELMORA_FUNCTION(wmf_mem_close);
    VELMORA_FUNCTION(wmf_scan);
    VELMORA_FUNCTION(wmf_display_size);
    VELMORA_FUNCTION(wmf_play);
    VELMORA_FUNCTION(wmf_stream_create);
    VELMORA_FUNCTION(wmf_stream_destroy);
    VELMORA_FUNCTION(wmf_svg_function);
};
bool bindWmf(SymbolBinder& b, WmfFunctions& f) {
    return VELMORA_BIND(b, f, wmf_api_create) && VELMORA_BIND(b, f, wmf_api_destroy) &&
           VELMORA_BIND(b, f, wmf_mem_open) && VELMORA_BIND(b, f, wmf_mem_close) &&
           VELMORA_BIND(b, f, wmf_scan) && VELMORA_BIND(b, f, wmf_display_size) &&
           VELMORA_BIND(b, f, wmf_play) && VELMORA_BIND(b, f, wmf_stream_create) &&
           VELMORA_BIND(b, f, wmf_stream_destroy) && VELMORA_BIND(b, f, wmf_svg_function);
}

struct Emf2SvgFunctions {
    VELMORA_FUNCTION(emf2svg);
};
bool bindEmf2Svg(SymbolBinder& b, Emf2SvgFunctions& f) { return VELMORA_BIND(b, f, emf2svg); }

#endif

struct HeifFunctions {
    VELMORA_FUNCTION(heif_init);
    VELMORA_FUNCTION(heif_have_decoder_for_format);
    VELMORA_FUNCTION(heif_context_alloc);
    VELMORA_FUNCTION(heif_context_free);
    VELMORA_FUNCTION(heif_context_read_from_memory_without_copy);
    VELMORA_FUNCTION(heif_context_get_primary_image_handle);
    VELMORA_FUNCTION(heif_image_handle_release);
    VELMORA_FUNCTION(heif_image_handle_get_width);
    VELMORA_FUNCTION(heif_image_handle_get_height);
    VELMORA_FUNCTION(heif_image_handle_has_alpha_channel);
    VELMORA_FUNCTION(heif_image_handle_get_number_of_thumbnails);
    VELMORA_FUNCTION(heif_image_handle_get_list_of_thumbnail_IDs);
    VELMORA_FUNCTION(heif_image_handle_get_thumbnail);
    VELMORA_FUNCTION(heif_decoding_options_alloc);
    VELMORA_FUNCTION(heif_decoding_options_free);
    VELMORA_FUNCTION(heif_decode_image);
    VELMORA_FUNCTION(heif_image_get_width);
    VELMORA_FUNCTION(heif_image_get_height);
    VELMORA_FUNCTION(heif_image_get_plane_readonly);
    VELMORA_FUNCTION(heif_image_release);
};
bool bindHeif(SymbolBinder& b, HeifFunctions& f) {
    const bool bound =
        VELMORA_BIND(b, f, heif_init) && VELMORA_BIND(b, f, heif_have_decoder_for_format) &&
        VELMORA_BIND(b, f, heif_context_alloc) && VELMORA_BIND(b, f, heif_context_free) &&
        VELMORA_BIND(b, f, heif_context_read_from_memory_without_copy) &&
        VELMORA_BIND(b, f, heif_context_get_primary_image_handle) &&
        VELMORA_BIND(b, f, heif_image_handle_release) && VELMORA_BIND(b, f, heif_image_handle_get_width) &&
        VELMORA_BIND(b, f, heif_image_handle_get_height) &&
        VELMORA_BIND(b, f, heif_image_handle_has_alpha_channel) &&
        VELMORA_BIND(b, f, heif_image_handle_get_number_of_thumbnails) &&
        VELMORA_BIND(b, f, heif_image_handle_get_list_of_thumbnail_IDs) &&
        VELMORA_BIND(b, f, heif_image_handle_get_thumbnail) &&
        VELMORA_BIND(b, f, heif_decoding_options_alloc) && VELMORA_BIND(b, f, heif_decoding_options_free) &&
        VELMORA_BIND(b, f, heif_decode_image) && VELMORA_BIND(b, f, heif_image_get_width) &&
        VELMORA_BIND(b, f, heif_image_get_height) && VELMORA_BIND(b, f, heif_image_get_plane_readonly) &&
        VELMORA_BIND(b, f, heif_image_release);
    // Registers the decoders, also those that come as plugins of their own.
    if (bound) f.heif_init(nullptr);
    return bound;
}

#if VELMORA_METAFILES
const WmfFunctions* wmfLibrary(QString* problem) {
    static LibraryFunctions<WmfFunctions> functions(
        {QStringLiteral("libwmf"), {QStringLiteral("libwmf-0.2.so.7")}, QStringLiteral("libwmf-0.2-7")},
        bindWmf);
    return functions.get(problem);
}
const Emf2SvgFunctions* emf2svgLibrary(QString* problem) {
    static LibraryFunctions<Emf2SvgFunctions> functions(
        {QStringLiteral("libemf2svg"), {QStringLiteral("libemf2svg.so.1")}, QStringLiteral("libemf2svg1")},
        bindEmf2Svg);
    return functions.get(problem);
}
#endif
// libheif as the program loaded it before making a child: a forked child
// uses the table as it is, without the loader's lock, which another thread
// may have held at the fork; a child started anew (Windows) loads it itself.
std::atomic<const HeifFunctions*> g_loadedHeif{nullptr};
const HeifFunctions* heifLibrary(QString* problem) {
    static LibraryFunctions<HeifFunctions> functions(
#ifdef Q_OS_WIN
        {QStringLiteral("libheif"), {QStringLiteral("libheif.dll")}, {}}, bindHeif);
#else
        {QStringLiteral("libheif"), {QStringLiteral("libheif.so.1")}, QStringLiteral("libheif1")}, bindHeif);
#endif
    const HeifFunctions* heif = functions.get(problem);
    // libheif reads the file without a decoder; a photo needs one for HEVC.
    if (heif && !heif->heif_have_decoder_for_format(heif_compression_HEVC)) {
        if (problem)
#ifdef Q_OS_WIN
            *problem = QStringLiteral(
                "falta el decodificador de HEVC de libheif («libde265.dll»), que se instala con Velmora; "
                "instale Velmora de nuevo");
#else
            *problem = QStringLiteral(
                "falta el decodificador de HEVC de libheif, que instala el paquete «libde265-0»");
#endif
        return nullptr;
    }
    if (heif) g_loadedHeif.store(heif);
    return heif;
}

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
        case PictureFormat::Png:
            return "png";
        case PictureFormat::Webp:
            return "webp";
        case PictureFormat::Wmf:
        case PictureFormat::Emf:
        case PictureFormat::Heic:
            break;
    }
    return nullptr;
}

// A PNG as libpng is given it: libpng allocates a chunk's whole declared
// length before reading it, so a cut or damaged file whose chunk claims two
// gigabytes would take them for nothing (the read fails at the end of the
// file anyway). The file is given up to the first chunk, other than image
// data, that runs past its end, closed there with an end chunk: a file cut
// before its image data still fails, one cut after it still shows.
QByteArray pngWithinItsBytes(const QByteArray& bytes) {
    static const QByteArray kEnd("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    qsizetype at = 8;
    while (at + 8 <= bytes.size()) {
        const quint64 length = qFromBigEndian<quint32>(bytes.constData() + at);
        const QByteArray type = bytes.mid(at + 4, 4);
        if (type == "IEND") break;
        if (quint64(at) + 12 + length > quint64(bytes.size())) {
            if (type == "IDAT") break;
            return bytes.left(at) + kEnd;
        }
        at += qsizetype(12 + length);
    }
    return bytes;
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

#if VELMORA_METAFILES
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

std::optional<QByteArray> wmfToSvg(const QByteArray& bytes, QString* problem) {
    if (!wmfIsWhole(bytes)) return std::nullopt;
    const WmfFunctions* wmf = wmfLibrary(problem);
    if (!wmf) return std::nullopt;
    static WmfFonts fonts;
    wmfAPI_Options options{};
    options.function = wmf->wmf_svg_function;
    options.fontdirs = fonts.dirs.data();
    options.font.ps = fonts.ps.data();
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_FONTDIRS | WMF_OPT_FONTMAP |
                                WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    wmfAPI* api = nullptr;
    if (wmf->wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api) wmf->wmf_api_destroy(api);
        return std::nullopt;
    }
    // libwmf reads but does not change the bytes; its interface takes them non-const.
    QByteArray data = bytes;
    QByteArray svg;
    bool drawn = false;
    if (wmf->wmf_mem_open(api, reinterpret_cast<unsigned char*>(data.data()), long(data.size())) ==
        wmf_E_None) {
        wmfD_Rect bbox{};
        unsigned int width = 0;
        unsigned int height = 0;
        if (wmf->wmf_scan(api, 0, &bbox) == wmf_E_None &&
            wmf->wmf_display_size(api, &width, &height, 96.0, 96.0) == wmf_E_None && width > 0 &&
            height > 0) {
            wmf_svg_t* device = WMF_SVG_GetData(api);
            device->out = wmf->wmf_stream_create(api, nullptr);  // into memory
            device->Description = const_cast<char*>("Velmora");
            device->bbox = bbox;
            device->width = width;
            device->height = height;
            device->flags |= WMF_SVG_INLINE_IMAGES;
            const bool played = device->out && wmf->wmf_play(api, 0, &bbox) == wmf_E_None;
            if (device->out) {
                char* text = nullptr;
                unsigned long length = 0;
                wmf->wmf_stream_destroy(api, device->out, &text, &length);
                if (played && text) {
                    svg = QByteArray(text, qsizetype(length));
                    drawn = true;
                }
                // The memory belongs to the library and goes with wmf_api_destroy.
            }
        }
        wmf->wmf_mem_close(api);
    }
    wmf->wmf_api_destroy(api);
    if (!drawn) return std::nullopt;
    return svg;
}

// The enhanced metafile turned into an SVG document by libemf2svg.
std::optional<QByteArray> emfToSvg(const QByteArray& bytes, QString* problem) {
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

    const Emf2SvgFunctions* converter = emf2svgLibrary(problem);
    if (!converter) return std::nullopt;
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
    const int done = converter->emf2svg(data.data(), size_t(at), &out, &length, &options);
    QByteArray svg;
    if (out) {
        svg = QByteArray(out, qsizetype(length));
        std::free(out);
    }
    if (!done || svg.isEmpty()) return std::nullopt;
    return svg;
}

#else
// Metafiles are turned into drawings by libwmf and libemf2svg, which this
// build of the program lacks.
std::optional<QByteArray> metafileNotAvailable(QString* problem) {
    if (problem)
        *problem = QStringLiteral("esta versión de Velmora para Windows no muestra metarchivos; "
                                  "guarde el dibujo como PNG o JPEG y elíjalo de nuevo");
    return std::nullopt;
}
std::optional<QByteArray> wmfToSvg(const QByteArray&, QString* problem) { return metafileNotAvailable(problem); }
std::optional<QByteArray> emfToSvg(const QByteArray&, QString* problem) { return metafileNotAvailable(problem); }
#endif

// --- HEIC photos, through libheif ---------------------------------------------

quint32 be32(const QByteArray& bytes, qsizetype at) {
    return at + 4 <= bytes.size() ? qFromBigEndian<quint32>(bytes.constData() + at) : 0;
}

// Whether the file starts with the box of an ISO media file ("ftyp") whose
// brands name a HEIF file with pictures coded in HEVC, as phones save them.
bool hasHeicBrand(const QByteArray& head) {
    if (head.size() < 16 || head.mid(4, 4) != "ftyp") return false;
    const quint32 boxSize = be32(head, 0);
    if (boxSize < 16 || boxSize % 4 != 0) return false;
    const qsizetype end = std::min<qsizetype>(boxSize, head.size());
    const auto heic = [&head](qsizetype at) {
        static const char* const kBrands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs"};
        const QByteArrayView brand(head.constData() + at, 4);
        return std::any_of(std::begin(kBrands), std::end(kBrands), [&](const char* b) { return brand == b; });
    };
    if (heic(8)) return true;  // the major brand
    for (qsizetype at = 16; at + 4 <= end; at += 4)
        if (heic(at)) return true;  // a compatible brand
    return false;
}

// A HEIC photo is decoded whole (HEVC cannot be decoded at a fraction of its
// size): libheif's planes and the RGBA picture take some 5.5 bytes a pixel
// meanwhile. No photo is decoded beyond this, some 350 MB: phones save their
// largest photos of 48 or 50 megapixels as HEIC, the modes of 200 as JPEG.
constexpr qint64 kLargestHeifPixels = 64000000;

bool heifDecodable(QSize size) {
    return !size.isEmpty() && qint64(size.width()) * size.height() <= kLargestHeifPixels;
}

// The photo's file read by libheif (its boxes only: nothing is decoded yet)
// and the handle of its primary picture. The bytes must outlive it.
class HeifFile {
public:
    HeifFile(const HeifFunctions& heif, const QByteArray& bytes)
        : heif_(heif), context_(heif.heif_context_alloc()) {
        if (!context_) return;
        if (heif.heif_context_read_from_memory_without_copy(context_, bytes.constData(), size_t(bytes.size()),
                                                            nullptr)
                .code != heif_error_Ok)
            return;
        if (heif.heif_context_get_primary_image_handle(context_, &primary_).code != heif_error_Ok)
            primary_ = nullptr;
    }
    ~HeifFile() {
        if (primary_) heif_.heif_image_handle_release(primary_);
        if (context_) heif_.heif_context_free(context_);
    }
    HeifFile(const HeifFile&) = delete;
    HeifFile& operator=(const HeifFile&) = delete;

    heif_image_handle* primary() const { return primary_; }
    // The size of a picture of the file as shown, its rotation and mirroring applied.
    QSize sizeOf(const heif_image_handle* handle) const {
        return {heif_.heif_image_handle_get_width(handle), heif_.heif_image_handle_get_height(handle)};
    }

private:
    const HeifFunctions& heif_;
    heif_context* context_ = nullptr;
    heif_image_handle* primary_ = nullptr;
};

// libheif works in a child process (services/childprocess.h). On a damaged or
// hostile file libheif 1.15 may stop the process on one of its own checks, or
// decode a grid of tiles whose own size (gigabytes) has nothing to do with the
// size the file gives for its picture: that ends only the child, and the
// photo is not shown. A photo of 64 megapixels full of detail takes some
// 530 MB while it is decoded, and six seconds on a busy computer; its header
// is read in milliseconds.
ChildLimits& heifLimits() {
    static ChildLimits limits{qint64(1536) * 1024 * 1024, std::chrono::milliseconds(30000)};
    return limits;
}
ChildLimits heifHeaderLimits() {
    return {heifLimits().memory, std::min(heifLimits().time, std::chrono::milliseconds(5000))};
}

// What a child leaves: the picture's size, whether it has alpha, then its
// pixels as RGBA, row after row without gaps.
struct HeifHeader {
    qint32 width = 0;
    qint32 height = 0;
    qint32 alpha = 0;
    qint32 unused = 0;
};
constexpr qsizetype kHeifResultCapacity = qsizetype(sizeof(HeifHeader)) + kLargestHeifPixels * 4;

// In the child: the picture of the handle decoded upright (rotation and
// mirroring of the file applied) into the buffer; how many bytes it took,
// or -1.
qsizetype decodeHeif(const HeifFunctions& heif, const heif_image_handle* handle, uchar* buffer,
                     qsizetype capacity) {
    heif_decoding_options* options = heif.heif_decoding_options_alloc();
    if (!options) return -1;
    options->ignore_transformations = 0;
    if (options->version >= 2) options->convert_hdr_to_8bit = 1;  // photos of 10 bits a colour
    heif_image* decoded = nullptr;
    const heif_error error =
        heif.heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, options);
    heif.heif_decoding_options_free(options);
    if (error.code != heif_error_Ok || !decoded) return -1;
    const auto release = qScopeGuard([&] { heif.heif_image_release(decoded); });
    int stride = 0;
    const uint8_t* pixels = heif.heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const QSize got(heif.heif_image_get_width(decoded, heif_channel_interleaved),
                    heif.heif_image_get_height(decoded, heif_channel_interleaved));
    if (!pixels || !heifDecodable(got) || stride < got.width() * 4) return -1;
    const qsizetype row = qsizetype(got.width()) * 4;
    const qsizetype size = qsizetype(sizeof(HeifHeader)) + row * got.height();
    if (size > capacity) return -1;
    const HeifHeader header{got.width(), got.height(), heif.heif_image_handle_has_alpha_channel(handle) != 0, 0};
    std::memcpy(buffer, &header, sizeof header);
    for (int y = 0; y < got.height(); ++y)
        std::memcpy(buffer + sizeof header + row * y, pixels + qsizetype(stride) * y, size_t(row));
    return size;
}

// In the child: the photo decoded for drawing at the size. A phone stores a
// small copy of each photo beside it (some 320 pixels wide): when one is at
// least as large as the size and of the same proportions (turned the same
// way), it is decoded instead of the photo, some hundred times less work.
qsizetype decodeHeifFor(const HeifFunctions& heif, const QByteArray& bytes, QSize size, uchar* buffer,
                        qsizetype capacity) {
    HeifFile file(heif, bytes);
    if (!file.primary()) return -1;
    const QSize natural = file.sizeOf(file.primary());
    const int count = heif.heif_image_handle_get_number_of_thumbnails(file.primary());
    if (count > 0 && count <= 16) {
        std::vector<heif_item_id> ids(size_t(count), 0);
        const int listed = heif.heif_image_handle_get_list_of_thumbnail_IDs(file.primary(), ids.data(), count);
        heif_image_handle* best = nullptr;
        QSize bestSize;
        for (int i = 0; i < listed; ++i) {
            heif_image_handle* thumbnail = nullptr;
            if (heif.heif_image_handle_get_thumbnail(file.primary(), ids[size_t(i)], &thumbnail).code !=
                    heif_error_Ok ||
                !thumbnail)
                continue;
            const QSize small = file.sizeOf(thumbnail);
            const qint64 cross =
                qint64(small.width()) * natural.height() - qint64(small.height()) * natural.width();
            const bool fits = heifDecodable(small) && small.width() >= size.width() &&
                              small.height() >= size.height() &&
                              std::abs(cross) * 50 <= qint64(small.width()) * natural.height();  // within 2 %
            if (fits && (!best || small.width() < bestSize.width())) {
                if (best) heif.heif_image_handle_release(best);
                best = thumbnail;
                bestSize = small;
            } else {
                heif.heif_image_handle_release(thumbnail);
            }
        }
        if (best) {
            const qsizetype written = decodeHeif(heif, best, buffer, capacity);
            heif.heif_image_handle_release(best);
            if (written >= 0) return written;
        }
    }
    if (!heifDecodable(natural)) return -1;
    return decodeHeif(heif, file.primary(), buffer, capacity);
}

const HeifFunctions* heifInChild() {
    const HeifFunctions* loaded = g_loadedHeif.load();
    return loaded ? loaded : heifLibrary(nullptr);
}

// The size of the photo as shown (its primary picture, turned upright), read
// in a child from the photo's bytes; nothing when libheif cannot read the file.
qsizetype readHeifHeader(const QByteArray& bytes, uchar* buffer, qsizetype) {
    const HeifFunctions* heif = heifInChild();
    if (!heif) return -1;
    const HeifFile file(*heif, bytes);
    if (!file.primary()) return -1;
    const QSize size = file.sizeOf(file.primary());
    const HeifHeader header{size.width(), size.height(), 0, 0};
    std::memcpy(buffer, &header, sizeof header);
    return sizeof header;
}
const ChildTask kReadHeifHeader("heic-tamano", readHeifHeader);

// The photo decoded in a child, from the size wanted (two 32-bit numbers)
// followed by the photo's bytes.
qsizetype decodeHeifTask(const QByteArray& input, uchar* buffer, qsizetype capacity) {
    const HeifFunctions* heif = heifInChild();
    if (!heif || input.size() < 8) return -1;
    qint32 wanted[2] = {0, 0};
    std::memcpy(wanted, input.constData(), sizeof wanted);
    return decodeHeifFor(*heif, input.mid(8), QSize(wanted[0], wanted[1]), buffer, capacity);
}
const ChildTask kDecodeHeif("heic-foto", decodeHeifTask);

std::optional<QSize> heifSize(const QByteArray& bytes) {
    const std::optional<ChildResult> result =
        runTaskInChild(kReadHeifHeader, bytes, sizeof(HeifHeader), heifHeaderLimits());
    if (!result || result->size() != qsizetype(sizeof(HeifHeader))) return std::nullopt;
    HeifHeader header;
    std::memcpy(&header, result->data(), sizeof header);
    return QSize(header.width, header.height);
}

// The photo drawn at the size, decoded in a child.
std::optional<QImage> drawHeif(const QByteArray& bytes, QSize size) {
    const HeifFunctions* heif = heifLibrary(nullptr);  // loaded here, before the child is made
    if (!heif) return std::nullopt;
    const qint32 wanted[2] = {size.width(), size.height()};
    const QByteArray input = QByteArray(reinterpret_cast<const char*>(wanted), sizeof wanted) + bytes;
    const std::optional<ChildResult> result = runTaskInChild(kDecodeHeif, input, kHeifResultCapacity, heifLimits());
    if (!result || result->size() < qsizetype(sizeof(HeifHeader))) return std::nullopt;
    HeifHeader header;
    std::memcpy(&header, result->data(), sizeof header);
    const QSize got(header.width, header.height);
    if (!heifDecodable(got) ||
        result->size() != qsizetype(sizeof(HeifHeader)) + qsizetype(got.width()) * 4 * got.height())
        return std::nullopt;
    // Without alpha libheif fills it with 255: read as RGBX, which Qt scales
    // as it is, without a converted copy of the whole photo. Both ways the
    // picture made is a copy: the shared memory goes with the result.
    const bool alpha = header.alpha != 0;
    const QImage whole(result->data() + sizeof(HeifHeader), got.width(), got.height(), got.width() * 4,
                       alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    QImage image = got == size ? whole.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32)
                               : whole.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.isNull()) return std::nullopt;
    return image;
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
    if (head.startsWith("\x89PNG\r\n\x1A\n")) return PictureFormat::Png;
    if (head.startsWith("RIFF") && head.size() >= 16 && head.mid(8, 4) == "WEBP") return PictureFormat::Webp;
    if (hasHeicBrand(head)) return PictureFormat::Heic;
    return std::nullopt;
}

#ifdef Q_OS_WIN
std::optional<QByteArray> readPictureFile(const QString& path, qint64 limit) {
    if (path.isEmpty() || limit < 0) return std::nullopt;
    // Only a file is read: not a folder, a device or a pipe.
    if (path.startsWith(QStringLiteral("//./")) || path.startsWith(QStringLiteral("\\\\.\\")))
        return std::nullopt;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    if (file.size() > limit) return std::nullopt;
    // Reading stops one byte past the limit, which refuses a file that grew.
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > limit) return std::nullopt;
    return bytes;
}
#else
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
#endif

std::optional<Picture> Picture::fromBytes(const QByteArray& bytes, QString* problem) {
    const std::optional<PictureFormat> format = detectPictureFormat(bytes);
    if (!format) return std::nullopt;
    Picture picture;
    picture.format_ = *format;
    QString missing;  // a library or plugin that cannot be loaded
    const auto cannotShow = [&](const char* kind) {
        if (problem && !missing.isEmpty())
            *problem = QStringLiteral("No se puede mostrar el archivo elegido (%1): %2.")
                           .arg(QString::fromUtf8(kind), missing);
        return std::nullopt;
    };

    if (*format == PictureFormat::Wmf || *format == PictureFormat::Emf) {
        const bool wmf = *format == PictureFormat::Wmf;
        const std::optional<QByteArray> svg = wmf ? wmfToSvg(bytes, &missing) : emfToSvg(bytes, &missing);
        if (!svg) return cannotShow(wmf ? "un metarchivo WMF" : "un metarchivo EMF");
#if VELMORA_METAFILES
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
#endif
    }

    if (*format == PictureFormat::Heic) {
        const HeifFunctions* heif = heifLibrary(&missing);
        if (!heif) return cannotShow("una foto HEIC");
        const std::optional<QSize> read = heifSize(bytes);
        if (!read || read->isEmpty()) return std::nullopt;
        const QSize size = *read;
        if (!heifDecodable(size)) {
            missing = QStringLiteral("tiene %1 megapíxeles, y Velmora muestra fotos de hasta %2")
                          .arg(qint64(size.width()) * size.height() / 1000000)
                          .arg(kLargestHeifPixels / 1000000);
            return cannotShow("una foto HEIC");
        }
        picture.natural_ = size;
        picture.encoded_ = bytes;
        return picture;
    }
    if (*format == PictureFormat::Webp && !QImageReader::supportedImageFormats().contains("webp")) {
        missing = QStringLiteral(
            "falta el complemento de Qt para imágenes WebP, que instala el paquete "
            "«qt6-image-formats-plugins»");
        return cannotShow("una imagen WebP");
    }

    // A raster picture's header alone gives its size and its rotation.
    const QByteArray readable = *format == PictureFormat::Png ? pngWithinItsBytes(bytes) : bytes;
    RasterReader raster(readable, *format);
    if (!raster.reader.canRead()) return std::nullopt;
    const QSize stored = raster.reader.size();
    if (!stored.isValid() || stored.isEmpty()) return std::nullopt;
    picture.transformation_ = raster.reader.transformation();
    picture.stored_ = stored;
    picture.natural_ = picture.transformation_.testFlag(QImageIOHandler::TransformationRotate90)
                           ? stored.transposed()
                           : stored;
    picture.encoded_ = readable;
    return picture;
}

std::optional<Picture> Picture::fromFile(const QString& path, QString* problem) {
    const std::optional<QByteArray> bytes = readPictureFile(path);
    if (!bytes) return std::nullopt;
    return fromBytes(*bytes, problem);
}

std::optional<QImage> Picture::draw(QSize size) const {
    if (!size.isValid()) size = natural_;
    if (!fitsInMemory(size)) return std::nullopt;

#if VELMORA_METAFILES
    if (drawing_) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return std::nullopt;
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawing_->render(&painter);  // stretched to the whole image
        painter.end();
        return image;
    }
#endif
    if (format_ == PictureFormat::Heic) return drawHeif(encoded_, size);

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

void setHeicTimeLimit(std::chrono::milliseconds time) { heifLimits().time = time; }

std::optional<QImage> decodePicture(const QByteArray& bytes) {
    const std::optional<Picture> picture = Picture::fromBytes(bytes);
    if (!picture) return std::nullopt;
    return picture->draw();
}

std::optional<QImage> loadPicture(const QString& path) { return loadPicture(path, QSize()); }

std::optional<QImage> loadPicture(const QString& path, QSize size, QString* problem) {
    const std::optional<Picture> picture = Picture::fromFile(path, problem);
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
         QStringLiteral(
             "*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.jpe;*.wmf;*.emf;*.ico;*.cur;*.heic;*.heif;*.png;*.webp")},
        {QStringLiteral("Mapas de bits (*.bmp;*.dib)"), QStringLiteral("*.bmp;*.dib")},
        {QStringLiteral("Imágenes GIF (*.gif)"), QStringLiteral("*.gif")},
        {QStringLiteral("Imágenes JPEG (*.jpg)"), QStringLiteral("*.jpg;*.jpeg;*.jpe")},
        {QStringLiteral("Metarchivos (*.wmf;*.emf)"), QStringLiteral("*.wmf;*.emf")},
        {QStringLiteral("Iconos (*.ico;*.cur)"), QStringLiteral("*.ico;*.cur")},
        {QStringLiteral("Fotos de teléfono y de Internet (*.heic;*.heif;*.png;*.webp)"),
         QStringLiteral("*.heic;*.heif;*.png;*.webp")},
        {QStringLiteral("Todos los archivos (*.*)"), QStringLiteral("*.*")},
    };
}

QString invalidPictureMessage() {
    return QStringLiteral(
        "El archivo elegido no es de formato válido. Se pueden elegir fotos e imágenes JPEG, PNG, WebP, "
        "HEIC o HEIF, GIF, mapas de bits BMP o DIB, metarchivos WMF o EMF, e iconos o cursores ICO o CUR.");
}

}  // namespace velmora
