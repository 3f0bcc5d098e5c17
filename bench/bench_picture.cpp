// Selecting a dog whose picture is a phone's photo, of 12 megapixels (4000 ×
// 3000) and of 48 (8000 × 6000): what the register does on a selection, the
// form filled and the picture read and drawn in the thumbnail, beside the
// floor of decoding the same file at the thumbnail's size with Qt alone (a
// QImageReader told the scaled size). The photos are made when the program
// starts: a gradient with noise, as a camera's sensor gives, saved as JPEG at
// quality 90. A table at the end gives the ratios to the floor.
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

#include "dogs/perros.h"
#include "store/datafile.h"
#include "store/dogtable.h"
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

// A data folder holding one dog, REX, whose picture is a photo of the width.
struct Fixture {
    QTemporaryDir dir;
    QString photo;
    qint64 bytes = 0;
    std::unique_ptr<DogTable> dogs;
    ScriptedToolkit toolkit;
    std::unique_ptr<Perros> perros;

    explicit Fixture(int width) : toolkit(dir.path()) {
        const QSize size(width, width * 3 / 4);
        photo = dir.filePath(QStringLiteral("IMG_%1.jpg").arg(width));
        QImageWriter writer(photo, "jpeg");
        writer.setQuality(90);
        if (!writer.write(photoLikeImage(size))) std::abort();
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

Fixture& fixture(int width) {
    static std::map<int, std::unique_ptr<Fixture>> all;
    auto& f = all[width];
    if (!f) f = std::make_unique<Fixture>(width);
    return *f;
}

}  // namespace

// Floor: the file decoded at the thumbnail's size by Qt's reader, nothing more.
static void BM_Floor_DecodeAtThumbnailSize(benchmark::State& state) {
    Fixture& f = fixture(int(state.range(0)));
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
static void BM_SelectDogWithPhoto(benchmark::State& state) {
    Fixture& f = fixture(int(state.range(0)));
    Perros& perros = *f.perros;
    for (auto _ : state) {
        perros.List1->clearSelection();
        perros.List1->setCurrentRow(0);
        if (!perros.Image1->hasPicture() || perros.Image1->pixmap().size() != f.thumbnail())
            state.SkipWithError("no thumbnail");
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

#define PHOTO_WIDTHS ->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->MinTime(2.0)
BENCHMARK(BM_Floor_DecodeAtThumbnailSize) PHOTO_WIDTHS;
BENCHMARK(BM_SelectDogWithPhoto) PHOTO_WIDTHS;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    QApplication::setFont(defaultFont());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%9s %9s | %10s %10s %7s\n", "photo", "file MB", "floor ms", "select ms", "ratio");
    for (int width : kWidths) {
        auto at = [&](const char* name) {
            const std::string key = std::string(name) + "/" + std::to_string(width) + "/min_time:2.000";
            auto it = reporter.millis.find(key);
            return it == reporter.millis.end() ? 0.0 : it->second;
        };
        const double floor = at("BM_Floor_DecodeAtThumbnailSize"), select = at("BM_SelectDogWithPhoto");
        if (floor == 0 && select == 0) continue;  // filtered out
        std::printf("%4dx%-4d %9.1f | %10.2f %10.2f %7.2f\n", width, width * 3 / 4,
                    double(fixture(width).bytes) / (1024 * 1024), floor, select,
                    floor > 0 ? select / floor : 0.0);
    }
    std::printf(
        "\nfloor: the same file decoded at the thumbnail's size by QImageReader with a scaled size.\n");
    benchmark::Shutdown();
    return 0;
}
