// A litter of 16 puppies followed for eight weeks: weighed twice a day (1,792
// weighings), wormed four times and vaccinated once. Opening the litter in
// the puppies' window (its table, the weighings' table of 112 rows, the
// treatments, the schedule's coming dates and the growth chart's lines and
// marks) and drawing its growth chart (16 lines and the mean, 1000 x 600),
// each from what was read, beside the floor of reading "Cachorros.dat".
//
// Goals (docs/performance.md): opening the litter and drawing its chart
// each within one frame (16 ms) once the file is read.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "bench/offscreenmain.h"
#include "breeding/puppybook.h"
#include "breedingui/growthchart.h"
#include "breedingui/puppieswindow.h"
#include "store/codec.h"
#include "store/filenames.h"
#include "store/recordfile.h"
#include "tests/support/scriptedtoolkit.h"

using namespace velmora;

namespace {

const QString kLitter = QStringLiteral("C     [CAMADA GRANDE]");
const QDate kBirth(2026, 1, 5);
const QDateTime kNow(QDate(2026, 3, 2), QTime(21, 0));  // eight weeks on

void writeText(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*encodeText(text)) < 0) qFatal("cannot write %s", qPrintable(path));
}

struct Kennel {
    QTemporaryDir dir;
    QString data() const { return dir.path() + QStringLiteral("/Perros"); }
    Kennel() {
        QDir().mkpath(data());
        writeText(data() + u'/' + kBornLittersFile,
                  QStringLiteral("~~\r\nA\r\nPEQUEÑA\r\nPADRE\r\nMADRE\r\n01/12/25\r\n2\r\n2\r\n"
                                 "~~\r\nC\r\nCAMADA GRANDE\r\nPADRE\r\nMADRE\r\n05/01/26\r\n8\r\n8\r\n"));
        RecordWriter writer;
        const QString small = QStringLiteral("A     [PEQUEÑA]");
        for (int p = 1; p <= 2; ++p)
            PuppyFormat::write(writer, PuppyRecord{small, QString::number(p), QStringLiteral("Pequeño %1").arg(p), {},
                                                   PuppySex::Male, {}, {}, 300, PuppyStatus::AtKennel, {}});
        for (int p = 1; p <= 16; ++p)
            PuppyFormat::write(writer,
                               PuppyRecord{kLitter, QString::number(p), QStringLiteral("Cachorro %1").arg(p),
                                           QString::fromLatin1(kCollars[p - 1].word), PuppySex(p % 2),
                                           QStringLiteral("Negro y fuego"), QStringLiteral("94100001234%1").arg(p, 4, 10, QChar(u'0')),
                                           280 + 7 * p, PuppyStatus::AtKennel, QStringLiteral("Notas del cachorro")});
        for (int day = 0; day < 56; ++day)
            for (const QTime& time : {QTime(8, 0), QTime(20, 0)})
                for (int p = 1; p <= 16; ++p) {
                    // Growing about 9 % a day at first, less later; one puppy slower, one losing on some days.
                    const double age = day + time.hour() / 24.0;
                    int grams = int((280 + 7 * p) * (1 + 0.09 * age + 0.004 * age * age));
                    if (p == 5) grams = int(grams * 0.8);
                    if (p == 9 && day % 9 == 4 && time.hour() == 20) grams -= 25;
                    PuppyFormat::write(writer, WeighingRecord{kLitter, QString::number(p), kBirth.addDays(day), time, grams});
                }
        for (int p = 1; p <= 16; ++p) {
            for (int w : {14, 28, 42, 56})
                PuppyFormat::write(writer, TreatmentRecord{kLitter, QString::number(p), TreatmentKind::Worming,
                                                           kBirth.addDays(w), QStringLiteral("Milbemax"),
                                                           QStringLiteral("L-2231"), QStringLiteral("Dra. Peña"), {}});
            PuppyFormat::write(writer, TreatmentRecord{kLitter, QString::number(p), TreatmentKind::Vaccination,
                                                       kBirth.addDays(56), QStringLiteral("Nobivac Puppy DP"),
                                                       QStringLiteral("V-88"), QStringLiteral("Dra. Peña"), {}});
        }
        writeText(data() + u'/' + kPuppiesFile, writer.text());
    }
};

Kennel& kennel() {
    static Kennel k;
    return k;
}

// The floor: reading "Cachorros.dat" into its records, as the window does when it opens.
void BM_ReadFloor(benchmark::State& state) {
    const DataFolder folder(kennel().dir.path());
    qsizetype records = 0;
    for (auto _ : state) {
        PuppyBook book(folder);
        if (!book.read().ok()) state.SkipWithError("cannot read");
        records = book.file().records().size();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = double(records);
}
BENCHMARK(BM_ReadFloor)->Unit(benchmark::kMillisecond);

// What the window does when the litter is chosen, from what was read: every
// tab filled and the chart's lines made.
void BM_OpenLitter(benchmark::State& state) {
    ScriptedToolkit toolkit(kennel().dir.path());
    PuppiesWindow window(toolkit, [] { return kNow; });
    window.resize(1200, 800);
    window.load();
    window.showLitter(kLitter);
    if (window.puppies().puppies.size() != 16) state.SkipWithError("the litter is not there");
    for (auto _ : state) {
        state.PauseTiming();
        window.showLitter(QStringLiteral("A     [PEQUEÑA]"));
        state.ResumeTiming();
        window.showLitter(kLitter);
        benchmark::DoNotOptimize(window.cachorros);
    }
}
BENCHMARK(BM_OpenLitter)->Unit(benchmark::kMillisecond);

// The growth chart of the 16 puppies drawn in a 1000 x 600 view.
void BM_DrawChart(benchmark::State& state) {
    PuppyBook book(DataFolder(kennel().dir.path()));
    if (!book.read().ok()) state.SkipWithError("cannot read");
    const GrowthChart growth = growthChartOf(book.litter(kLitter), kBirth, kNow.date());
    GrowthChartView view;
    view.resize(1000, 600);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.showGrowth(growth);
        QPainter painter(&image);
        view.render(&painter);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_DrawChart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv); }
