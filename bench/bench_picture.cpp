// Selecting a dog whose picture is a phone's photo: what the register does on
// a selection, the form filled and the picture read and drawn in the
// thumbnail, beside a floor from the same run:
//  - JPEG of 12 megapixels (4000 × 3000) and of 48 (8000 × 6000), beside
//    decoding the same file at the thumbnail's size with Qt alone (a
//    QImageReader told the scaled size);
//  - PNG of 12 megapixels (a screenshot's or the web's format), beside the
//    same with Qt alone;
//  - HEIC of 12 megapixels (as phones save them), with the small copy of 320
//    pixels phones store beside the photo and without one, beside libheif
//    decoding the photo whole (what showing it takes without the small copy).
//    The same picture as a JPEG decoded by Qt is the first floor above.
// The photos are made when the program starts: a gradient with noise, as a
// camera's sensor gives, saved as JPEG at quality 90, as PNG, and as HEIC by
// libheif at quality 90. A table at the end gives the ratios to the floors.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include <libheif/heif.h>

#include "dogs/perros.h"
#include "store/datafile.h"
#include "store/dogtable.h"
#include "tests/support/heicfile.h"
#include "tests/support/scriptedtoolkit.h"
#include "toolkit/fonts.h"
#include "bench/tablereporter.h"

using namespace velmora;

namespace {

const int kWidths[] = {4000, 8000};

// A photo-like picture: colours that change across it, and noise on every
// pixel so that the JPEG holds as much as a real photo's does.
QImage photoLikeImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    quint32 state = 2463534242u;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state & 31) - 16;
            line[x] = qRgb(qBound(0, x * 255 / size.width() + noise, 255),
                           qBound(0, y * 255 / size.height() + noise, 255),
                           qBound(0, 128 + int((state >> 8) & 63) - 32, 255));
        }
    }
    return image;
}

enum class Kind { Jpeg, Png, Heic, HeicWithSmallCopy };

// A data folder holding one dog, REX, whose picture is a photo of the width.
struct Fixture {
    QTemporaryDir dir;
    QString photo;
    qint64 bytes = 0;
    std::unique_ptr<DogTable> dogs;
    ScriptedToolkit toolkit;
    std::unique_ptr<Perros> perros;

    Fixture(Kind kind, int width) : toolkit(dir.path()) {
        const QSize size(width, width * 3 / 4);
        const QImage image = photoLikeImage(size);
        if (kind == Kind::Jpeg || kind == Kind::Png) {
            photo =
                dir.filePath(QStringLiteral("IMG_%1.%2").arg(width).arg(kind == Kind::Jpeg ? "jpg" : "png"));
            QImageWriter writer(photo, kind == Kind::Jpeg ? "jpeg" : "png");
            writer.setQuality(90);
            if (!writer.write(image)) std::abort();
        } else {
            photo =
                dir.filePath(QStringLiteral("IMG_%1%2.HEIC").arg(width).arg(kind == Kind::Heic ? "" : "_c"));
            testing::HeicOptions options;
            if (kind == Kind::HeicWithSmallCopy) options.thumbnail = image;
            options.preset = "fast";
            QFile file(photo);
            const QByteArray heic = testing::heicFile(image, options);
            if (!file.open(QIODevice::WriteOnly) || file.write(heic) != heic.size()) std::abort();
        }
        bytes = QFileInfo(photo).size();

        const DataFolder folder(dir.path());
        QDir().mkpath(folder.path());
        dogs = std::make_unique<DogTable>(folder);
        if (!dogs->load().ok()) std::abort();
        DogRecord rex;
        rex.name = QStringLiteral("REX");
        rex.tattoo = QStringLiteral("T1");
        rex.birthDate = QStringLiteral("07/03/83");
        rex.breeder = rex.owner = rex.address = QStringLiteral("ANA");
        rex.consanguinity = rex.siblings = rex.exams = rex.services = QStringLiteral("NO");
        rex.photoPath = photo;
        if (!dogs->appendDog(rex).ok()) std::abort();
        perros = std::make_unique<Perros>(toolkit, *dogs);
    }

    QSize thumbnail() const { return perros->Image1->pictureSize(); }
};

Fixture& fixture(Kind kind, int width) {
    static std::map<std::pair<Kind, int>, std::unique_ptr<Fixture>> all;
    auto& f = all[{kind, width}];
    if (!f) f = std::make_unique<Fixture>(kind, width);
    return *f;
}

// Floor: the file decoded at the thumbnail's size by Qt's reader, nothing more.
void decodeWithQt(benchmark::State& state, Kind kind) {
    Fixture& f = fixture(kind, int(state.range(0)));
    const QSize box = f.thumbnail();
    for (auto _ : state) {
        QImageReader reader(f.photo);
        reader.setScaledSize(box);
        const QImage image = reader.read();
        if (image.size() != box) state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

// The selection of the dog in the register's list: the form filled from the
// dog, its picture read and drawn at the thumbnail's size.
void selectDog(benchmark::State& state, Kind kind) {
    Fixture& f = fixture(kind, int(state.range(0)));
    Perros& perros = *f.perros;
    for (auto _ : state) {
        perros.List1->clearSelection();
        perros.List1->setCurrentRow(0);
        if (!perros.Image1->hasPicture() || perros.Image1->pixmap().size() != f.thumbnail())
            state.SkipWithError("no thumbnail");
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

}  // namespace

static void BM_Floor_DecodeAtThumbnailSize(benchmark::State& state) { decodeWithQt(state, Kind::Jpeg); }
static void BM_SelectDogWithPhoto(benchmark::State& state) { selectDog(state, Kind::Jpeg); }
static void BM_Floor_PngDecodeAtThumbnailSize(benchmark::State& state) { decodeWithQt(state, Kind::Png); }
static void BM_SelectDogWithPngPhoto(benchmark::State& state) { selectDog(state, Kind::Png); }

// Floor: libheif decoding the HEIC photo whole, in the RGBA the register
// draws from, nothing more: the file read, its boxes parsed, HEVC decoded.
static void BM_Floor_HeifDecodeWhole(benchmark::State& state) {
    Fixture& f = fixture(Kind::Heic, int(state.range(0)));
    for (auto _ : state) {
        QFile file(f.photo);
        if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("not read");
        const QByteArray bytes = file.readAll();
        heif_context* context = heif_context_alloc();
        heif_image_handle* handle = nullptr;
        heif_image* image = nullptr;
        if (heif_context_read_from_memory_without_copy(context, bytes.constData(), size_t(bytes.size()),
                                                       nullptr)
                    .code != heif_error_Ok ||
            heif_context_get_primary_image_handle(context, &handle).code != heif_error_Ok ||
            heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr)
                    .code != heif_error_Ok)
            state.SkipWithError("not decoded");
        if (image) heif_image_release(image);
        if (handle) heif_image_handle_release(handle);
        heif_context_free(context);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}
static void BM_SelectDogWithHeicPhoto(benchmark::State& state) { selectDog(state, Kind::Heic); }
static void BM_SelectDogWithHeicPhotoAndSmallCopy(benchmark::State& state) {
    selectDog(state, Kind::HeicWithSmallCopy);
}

#define PHOTO_WIDTHS ->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->MinTime(2.0)
#define TWELVE_MEGAPIXELS ->Arg(4000)->Unit(benchmark::kMillisecond)->MinTime(2.0)
BENCHMARK(BM_Floor_DecodeAtThumbnailSize) PHOTO_WIDTHS;
BENCHMARK(BM_SelectDogWithPhoto) PHOTO_WIDTHS;
BENCHMARK(BM_Floor_PngDecodeAtThumbnailSize) TWELVE_MEGAPIXELS;
BENCHMARK(BM_SelectDogWithPngPhoto) TWELVE_MEGAPIXELS;
BENCHMARK(BM_Floor_HeifDecodeWhole) TWELVE_MEGAPIXELS;
BENCHMARK(BM_SelectDogWithHeicPhoto) TWELVE_MEGAPIXELS;
BENCHMARK(BM_SelectDogWithHeicPhotoAndSmallCopy) TWELVE_MEGAPIXELS;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    QApplication::setFont(defaultFont());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const auto at = [&](const char* name, int width) {
        const std::string key = std::string(name) + "/" + std::to_string(width) + "/min_time:2.000";
        auto it = reporter.millis.find(key);
        return it == reporter.millis.end() ? 0.0 : it->second;
    };
    struct Row {
        const char* photo;
        Kind kind;
        int width;
        const char* floor;
        const char* select;
    };
    const Row rows[] = {
        {"JPEG", Kind::Jpeg, 4000, "BM_Floor_DecodeAtThumbnailSize", "BM_SelectDogWithPhoto"},
        {"JPEG", Kind::Jpeg, 8000, "BM_Floor_DecodeAtThumbnailSize", "BM_SelectDogWithPhoto"},
        {"PNG", Kind::Png, 4000, "BM_Floor_PngDecodeAtThumbnailSize", "BM_SelectDogWithPngPhoto"},
        {"HEIC", Kind::Heic, 4000, "BM_Floor_HeifDecodeWhole", "BM_SelectDogWithHeicPhoto"},
        {"HEIC+copy", Kind::HeicWithSmallCopy, 4000, "BM_Floor_HeifDecodeWhole",
         "BM_SelectDogWithHeicPhotoAndSmallCopy"},
    };
    std::printf("\n%-10s %9s %9s | %10s %10s %7s\n", "photo", "size", "file MB", "floor ms", "select ms",
                "ratio");
    for (const Row& row : rows) {
        const double floor = at(row.floor, row.width), select = at(row.select, row.width);
        if (floor == 0 && select == 0) continue;  // filtered out
        std::printf("%-10s %4dx%-4d %9.1f | %10.2f %10.2f %7.2f\n", row.photo, row.width, row.width * 3 / 4,
                    double(fixture(row.kind, row.width).bytes) / (1024 * 1024), floor, select,
                    floor > 0 ? select / floor : 0.0);
    }
    std::printf(
        "\nfloors: JPEG and PNG, the same file decoded at the thumbnail's size by QImageReader with a scaled "
        "size;\nHEIC, libheif decoding the photo whole.\n");
    benchmark::Shutdown();
    return 0;
}
