// The pedigree certificate at 5 generations with the longest cells the
// program stores (tests/support/samplecertificate.h), a phone's photo of
// 4000 × 3000 and a logo: laying out the page, laying it out and painting
// it as the window's preview does, and writing the PDF file (fresh pictures
// each time, decoded at the page's resolution). Each figure carries its goal
// (goal_ms), which tools/perf-report sets beside it: a preview within 100 ms,
// a PDF file within 300 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QFileInfo>
#include <QTemporaryDir>

#include "certificate/certificatepaint.h"
#include "tests/support/pictures.h"
#include "tests/support/samplecertificate.h"

using namespace velmora;

namespace {

struct Paper {
    CertificatePaper paper;
    QPageLayout::Orientation orientation;
};
const Paper kPapers[] = {{CertificatePaper::A4, QPageLayout::Portrait},
                         {CertificatePaper::Letter, QPageLayout::Landscape}};

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// The photo and the logo as files, made once.
const QString& photoPath() {
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("foto.jpg"));
        testing::writeBytes(p, testing::encodedWithQt(testing::twoColourImage({4000, 3000}), "JPEG"));
        return p;
    }();
    return path;
}
const QString& logoPath() {
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("logo.bmp"));
        testing::writeBytes(p, testing::bitmapFile({600, 600}));
        return p;
    }();
    return path;
}

CertificatePictures pictures() {
    CertificatePictures p;
    p.setLogo(Picture::fromFile(logoPath()));
    p.setPhoto(Picture::fromFile(photoPath()));
    return p;
}

CertificateContent content(const CertificatePictures& p) {
    CertificateInput input = testing::sampleInput(5, testing::SampleCells::Longest);
    input.logoSize = p.logoSize();
    input.photoSize = p.photoSize();
    return certificateContent(input);
}

QSizeF printable(const Paper& paper) {
    return certificatePageLayout(paper.paper, paper.orientation).paintRect(QPageLayout::Point).size();
}

}  // namespace

// The page laid out, as every change in the window does.
static void BM_LayoutPage(benchmark::State& state) {
    const Paper& paper = kPapers[state.range(0)];
    const CertificatePictures p = pictures();
    const CertificateContent c = content(p);
    const CertificateMeasure measure = certificateMeasure();  // the window keeps one
    qint64 notes = 0;
    for (auto _ : state) {
        const CertificatePage page = layoutCertificate(printable(paper), c, measure);
        notes = page.notes.size();
        benchmark::DoNotOptimize(page.texts.size());
    }
    state.counters["notes"] = double(notes);
    state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_LayoutPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Laid out and painted at the size the window shows it (the pictures drawn
// once for that size and kept, as the window keeps them).
static void BM_Preview(benchmark::State& state) {
    const Paper& paper = kPapers[state.range(0)];
    CertificatePictures p = pictures();
    const CertificateContent c = content(p);
    const CertificateMeasure measure = certificateMeasure();
    const QPageLayout layout = certificatePageLayout(paper.paper, paper.orientation);
    const QSizeF full = layout.fullRect(QPageLayout::Point).size();
    const double scale = 900.0 / std::max(full.width(), full.height());
    QImage image((full * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const CertificatePage page = layoutCertificate(layout.paintRect(QPageLayout::Point).size(), c, measure);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        painter.translate(layout.paintRect(QPageLayout::Point).topLeft());
        paintCertificate(painter, page, p, true);
    }
    state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_Preview)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// "Guardar PDF": laid out, painted and written, the pictures decoded afresh.
static void BM_WritePdf(benchmark::State& state) {
    const Paper& paper = kPapers[state.range(0)];
    const QString path = folder().filePath(QStringLiteral("certificado.pdf"));
    qint64 bytes = 0;
    for (auto _ : state) {
        CertificatePictures p = pictures();
        QString error;
        if (!writeCertificatePdf(path, certificatePageLayout(paper.paper, paper.orientation), content(p), p, true,
                                 &error))
            state.SkipWithError(qPrintable(error));
        bytes = QFileInfo(path).size();
    }
    state.counters["pdf_bytes"] = double(bytes);
    state.counters["goal_ms"] = 300;
}
BENCHMARK(BM_WritePdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
