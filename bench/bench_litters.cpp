// The litter files at the sizes the old 16-bit line list allowed (8,191 plans,
// 4,095 born litters) and far beyond (100,000 of each): loading, accepting a
// changed record (the duplicate test and the whole-file rewrite), and opening
// the window, beside the floor of reading the same bytes and splitting them
// into lines. The time per record should stay flat as the files grow.
//
// At 100,000 records every buffer is large enough for the allocator to give
// its pages back between iterations, and fetching them again can cost more
// than the work itself (the floor included). To compare the work alone:
//   GLIBC_TUNABLES=glibc.malloc.trim_threshold=4000000000:glibc.malloc.mmap_threshold=4000000000 \
//     build/bench/bench_litters
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>

#include "litters/criasn.h"
#include "litters/criasp.h"
#include "store/litterfile.h"
#include "store/codec.h"
#include "store/datafile.h"
#include "store/recordfile.h"
#include "toolkit/fonts.h"
#include "tests/support/scriptedtoolkit.h"

using namespace velmora;

namespace {
enum Kind { Planned = 0, Born = 1 };

const LitterLayout& layoutOf(int kind) {
    return kind == Planned ? plannedLitterLayout() : bornLitterLayout();
}

QStringList recordValues(int kind, int i) {
    const QString n = QString::number(i);
    if (kind == Planned) return {"PADRE DE LA CRIA " + n, "MADRE DE LA CRIA " + n, "CRUZA DE PRIMAVERA " + n};
    return {QString(QChar(u'A' + i % 26)),
            "CAMADA DE PRIMAVERA " + n,
            "PADRE DE LA CRIA " + n,
            "MADRE DE LA CRIA " + n,
            "7/3/83",
            "4",
            "3"};
}

// One folder per file, kept for the whole run.
struct Fixture {
    QTemporaryDir dir;
    QByteArray bytes;
    DataFolder folder() const { return DataFolder(dir.path()); }
    Fixture(int kind, int records) {
        QDir().mkpath(folder().path());
        RecordWriter writer;
        writer.writeValue(QStringLiteral("linea suelta al principio"));
        for (int i = 0; i < records; ++i) {
            writer.writeMarker();
            for (const QString& value : recordValues(kind, i)) writer.writeValue(value);
        }
        bytes = *encodeText(writer.text());
        QFile file(folder().filePath(layoutOf(kind).fileName));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
};

Fixture& fixture(int kind, int records) {
    static std::map<std::pair<int, int>, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[{kind, records}];
    if (!f) f = std::make_unique<Fixture>(kind, records);
    return *f;
}

void perRecord(benchmark::State& state, int records, qint64 bytes) {
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["per_record"] = benchmark::Counter(
        double(records), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
}  // namespace

static void BM_Load(benchmark::State& state) {
    const int kind = int(state.range(0)), records = int(state.range(1));
    const Fixture& f = fixture(kind, records);
    for (auto _ : state) {
        LitterFile file(layoutOf(kind), f.folder());
        (void)file.load();
        if (file.recordCount() != records) state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(file.lines().size());
    }
    perRecord(state, records, f.bytes.size());
}

// What Accept does for a changed record in the middle of the file: the stored
// form, the duplicate test over every record, and the rewrite of the whole file.
static void BM_AcceptChange(benchmark::State& state) {
    const int kind = int(state.range(0)), records = int(state.range(1));
    const Fixture& f = fixture(kind, records);
    LitterFile file(layoutOf(kind), f.folder());
    (void)file.load();
    const int middle = records / 2;
    static int round = 0;  // across runs too: every change really changes the record
    for (auto _ : state) {
        QStringList typed = recordValues(kind, middle);
        typed[kind == Planned ? int(PlannedLitterRecord::description) : int(BornLitterRecord::maleCount)] =
            kind == Planned ? QStringLiteral("cambio %1").arg(round) : QString::number(round % 10);
        ++round;
        const QStringList stored = file.storedForm(typed);
        if (file.isDuplicate(stored, middle)) state.SkipWithError("unexpected duplicate");
        if (!file.change(middle, stored).ok()) state.SkipWithError("write failed");
    }
    perRecord(state, records, f.bytes.size());
}

// Opening the window: the load plus filling the visible list.
static void BM_OpenWindow(benchmark::State& state) {
    const int kind = int(state.range(0)), records = int(state.range(1));
    const Fixture& f = fixture(kind, records);
    ScriptedToolkit toolkit(f.dir.path());
    for (auto _ : state) {
        LitterWindow* window = kind == Planned ? static_cast<LitterWindow*>(new Criasp(toolkit))
                                               : static_cast<LitterWindow*>(new Criasn(toolkit));
        if (window->file().recordCount() != records) state.SkipWithError("wrong record count");
        delete window;
    }
    perRecord(state, records, f.bytes.size());
}

// Floor: read the file and split it into lines, nothing more.
static void BM_ReadAndSplitFloor(benchmark::State& state) {
    const int kind = int(state.range(0)), records = int(state.range(1));
    const Fixture& f = fixture(kind, records);
    for (auto _ : state) {
        QFile file(f.folder().filePath(layoutOf(kind).fileName));
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        const QList<QByteArray> lines = bytes.split('\n');
        benchmark::DoNotOptimize(lines.size());
    }
    perRecord(state, records, f.bytes.size());
}

#define LITTER_SIZES \
    ->Args({Planned, 8191})->Args({Planned, 100000})->Args({Born, 4095})->Args({Born, 100000})
BENCHMARK(BM_ReadAndSplitFloor) LITTER_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load) LITTER_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AcceptChange) LITTER_SIZES->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindow) LITTER_SIZES->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    QApplication::setFont(defaultFont());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
