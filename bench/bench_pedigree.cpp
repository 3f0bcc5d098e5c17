// Opening (the strict read) and saving (a replace of the last entry) of
// "Pedigree.dat" with 528, 10,000 and 100,000 entries, beside the floor: the
// same bytes read and split into lines, nothing more. A table at the end gives
// the ratios to the floor and the time per entry, which should stay flat as
// the file grows.
//
// Everything runs twice: with the default allocator, where every large read
// touches fresh memory (slow on virtual machines, where page faults then
// dominate both the read and the floor), and with freed memory kept for reuse,
// where the runs measure the work itself.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "store/codec.h"
#include "store/datafile.h"
#include "store/pedigreefile.h"
#include "bench/tablereporter.h"

using namespace velmora;

namespace {

const int kSizes[] = {528, 10000, 100000};

PedigreeEntry entryNumber(int i) {
    PedigreeEntry e;
    e.key = QStringLiteral("PERRO NÚMERO %1").arg(i);
    for (int k = 0; k < kCellsPerSide; ++k) {
        e.padre[k] = QStringLiteral("CH. ANCESTRO PADRE %1-%2").arg(i).arg(k);
        e.madre[k] = QStringLiteral("ANCESTRO MADRE %1-%2").arg(i).arg(k);
    }
    e.padre[0] += QStringLiteral("\r\nCAMPEÓN DE ESPAÑA");  // a cell of two lines
    return e;
}

// One data folder per size, holding a file written as the program appends.
struct Fixture {
    QTemporaryDir dir;
    qint64 bytes = 0;
    DataFolder folder() const { return DataFolder(dir.path()); }
    explicit Fixture(int entries) {
        QDir().mkpath(folder().path());
        QString text;
        for (int i = 0; i < entries; ++i) text += pedigreeEntryText(entryNumber(i));
        const QByteArray encoded = *encodeText(text);
        bytes = encoded.size();
        QFile file(folder().filePath(kPedigreeFile));
        if (!file.open(QIODevice::WriteOnly) || file.write(encoded) != bytes) std::abort();
    }
};

Fixture& fixture(int entries) {
    static std::map<int, std::unique_ptr<Fixture>> all;
    auto& f = all[entries];
    if (!f) f = std::make_unique<Fixture>(entries);
    return *f;
}

}  // namespace

// Each benchmark runs its work once untimed first, so that a heap that keeps
// freed memory (second pass) starts the timed runs already grown.

static void readAndSplit(const DataFolder& folder) {
    QFile file(folder.filePath(kPedigreeFile));
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    const QByteArray bytes = file.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    benchmark::DoNotOptimize(lines.size());
}

static void BM_Floor_ReadAndSplit(benchmark::State& state) {
    Fixture& f = fixture(int(state.range(0)));
    readAndSplit(f.folder());
    for (auto _ : state) readAndSplit(f.folder());
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

static void BM_Open_StrictRead(benchmark::State& state) {
    const int entries = int(state.range(0));
    Fixture& f = fixture(entries);
    const QString last = entryNumber(entries - 1).key;
    auto open = [&] {
        const PedigreeRead read = readPedigreeFile(f.folder(), last, false);
        if (!read.result.ok() || read.entryNames.size() != entries || !read.wanted) std::abort();
        benchmark::DoNotOptimize(read.image.size());
    };
    open();
    for (auto _ : state) open();
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

static void BM_Save_ReplaceLast(benchmark::State& state) {
    const int entries = int(state.range(0));
    Fixture& f = fixture(entries);
    PedigreeEntry last = entryNumber(entries - 1);
    PedigreeRead copy = readPedigreeFile(f.folder(), last.key, false);
    last.madre[14] = QStringLiteral("CAMBIADO");
    if (!savePedigreeEntry(copy, last).ok()) std::abort();
    for (auto _ : state)
        if (!savePedigreeEntry(copy, last).ok()) std::abort();
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

// Floor of a save: the same text encoded and written through the atomic rewrite.
static void BM_Floor_Rewrite(benchmark::State& state) {
    Fixture& f = fixture(int(state.range(0)));
    QString text;
    const DataFolder folder = f.folder();
    if (!readDataFile(folder, kPedigreeFile, &text).ok() || !rewriteDataFile(folder, kPedigreeFile, text).ok())
        std::abort();
    for (auto _ : state)
        if (!rewriteDataFile(folder, kPedigreeFile, text).ok()) std::abort();
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

#define SIZES ->Arg(528)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5)
BENCHMARK(BM_Floor_ReadAndSplit) SIZES;
BENCHMARK(BM_Open_StrictRead) SIZES;
BENCHMARK(BM_Floor_Rewrite) SIZES;
BENCHMARK(BM_Save_ReplaceLast) SIZES;

namespace {

void printTable(const TableReporter& reporter, const char* title) {
    std::printf("\n%s\n%9s | %10s %10s %6s %9s | %10s %10s %6s %6s %9s\n", title, "entries", "floor ms",
                "open ms", "open/F", "open/ent", "rewrite ms", "save ms", "save/F", "save/W", "save/ent");
    for (int entries : kSizes) {
        auto at = [&](const char* name) {
            const std::string key = std::string(name) + "/" + std::to_string(entries) + "/min_time:0.500";
            auto it = reporter.millis.find(key);
            return it == reporter.millis.end() ? 0.0 : it->second;
        };
        const double floor = at("BM_Floor_ReadAndSplit"), open = at("BM_Open_StrictRead");
        const double rewrite = at("BM_Floor_Rewrite"), save = at("BM_Save_ReplaceLast");
        if (floor == 0 && open == 0 && save == 0) continue;  // filtered out
        std::printf("%9d | %10.2f %10.2f %6.2f %7.2fus | %10.2f %10.2f %6.2f %6.2f %7.2fus\n", entries, floor,
                    open, floor > 0 ? open / floor : 0.0, open * 1000.0 / entries, rewrite, save,
                    floor > 0 ? save / floor : 0.0, rewrite > 0 ? save / rewrite : 0.0,
                    save * 1000.0 / entries);
    }
}
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TableReporter fresh, kept;
    runFreshAndKept(fresh, kept);

    printTable(fresh, "Fresh memory for every read (default allocator):");
    printTable(kept, "Freed memory kept for reuse:");
    std::printf(
        "\nF: floor (read and split the same bytes); W: the same text rewritten atomically; "
        "ent: time per entry.\n");
    benchmark::Shutdown();
    return 0;
}
