// Kinship analysis on "Pedigree.dat" files of 528, 10,000 and 100,000 entries,
// beside the floor: the same bytes read and split into lines, nothing more.
//
// The files hold a kennel's population over many generations: every dog born
// has an entry whose four generations name other dogs of the file (a few
// popular sires in each generation, dams drawn from the two generations
// before), so that the merged family tree runs twenty generations deep with
// many shared ancestors. Some cells carry a title on a second line, some a
// name typed in lower case with stray blanks.
//
// Measured: building the merged tree from the file (reading included) and
// from a read already made; one COI with its common ancestors at 8 and at 12
// generations; the trial matings of a dam with 100 registered males at 8
// generations; and the search for names that are probably one dog (every
// name folded and filed under its letters and its one-letter-less
// neighbours), which building the tree runs once: it should stay a small part
// of the merge. A table at the end gives the ratios to the floor and the time
// per entry, which should stay flat as the file grows. The ranking should
// take less time than one reading of the file.
//
// As in bench_pedigree, everything runs twice: with the default allocator
// and with freed memory kept for reuse.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "store/codec.h"
#include "store/datafile.h"
#include "store/dogtable.h"
#include "kinship/kinship.h"
#include "kinship/wholetree.h"
#include "store/pedigreefile.h"
#include "store/recordfile.h"
#include "bench/population.h"
#include "bench/tablereporter.h"

using namespace velmora;
using namespace velmora::bench;

namespace {

const int kSizes[] = {528, 10000, 100000};
constexpr int kRankedMales = 100;

// One data folder per size, holding a file written as the program appends,
// and what the analyses need from it.
struct Fixture {
    QTemporaryDir dir;
    qint64 bytes = 0;
    int entries = 0;
    QString sire, dam;  // a young pair
    DogTable males{DataFolder()};  // the youngest registered males
    std::unique_ptr<KinshipPedigree> pedigree;

    DataFolder folder() const { return DataFolder(dir.path()); }
    explicit Fixture(int size) : entries(size) {
        QDir().mkpath(folder().path());
        int founders = 0;
        const std::vector<Dog> dogs = population(size, &founders);
        const QByteArray encoded = *encodeText(populationPedigreeText(dogs, founders));
        bytes = encoded.size();
        QFile file(folder().filePath(kPedigreeFile));
        if (!file.open(QIODevice::WriteOnly) || file.write(encoded) != bytes) std::abort();

        RecordWriter writer;
        int registered = 0;
        for (size_t i = dogs.size(); i-- > size_t(founders);) {
            if (dam.isEmpty() && !dogs[i].male) dam = dogs[i].name;
            if (sire.isEmpty() && dogs[i].male) sire = dogs[i].name;
            if (dogs[i].male && registered < kRankedMales) {
                DogRecord dog;
                dog.name = dogs[i].name;
                dog.isMale = true;
                for (QString* field : {&dog.tattoo, &dog.birthDate, &dog.breeder, &dog.owner, &dog.address,
                                       &dog.consanguinity, &dog.siblings, &dog.exams, &dog.services})
                    *field = QStringLiteral("X");
                DogTable::writeRecord(writer, dog);
                ++registered;
            }
        }
        if (!males.loadDogsFromText(writer.text()).ok() || males.dogCount() != kRankedMales) std::abort();
        pedigree = std::make_unique<KinshipPedigree>(KinshipPedigree::fromFile(folder()));
        if (!pedigree->source().result.ok() || pedigree->entryCount() != size) std::abort();
    }
};

Fixture& fixture(int entries) {
    static std::map<int, std::unique_ptr<Fixture>> all;
    auto& f = all[entries];
    if (!f) f = std::make_unique<Fixture>(entries);
    return *f;
}

void readAndSplit(const DataFolder& folder) {
    QFile file(folder.filePath(kPedigreeFile));
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    const QByteArray bytes = file.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    benchmark::DoNotOptimize(lines.size());
}

}  // namespace

// Each benchmark runs its work once untimed first, so that a heap that keeps
// freed memory (second pass) starts the timed runs already grown.

static void BM_Floor_ReadAndSplit(benchmark::State& state) {
    Fixture& f = fixture(int(state.range(0)));
    readAndSplit(f.folder());
    for (auto _ : state) readAndSplit(f.folder());
    state.SetBytesProcessed(state.iterations() * f.bytes);
}

static void BM_Build_FromFile(benchmark::State& state) {
    Fixture& f = fixture(int(state.range(0)));
    auto build = [&] {
        const KinshipPedigree pedigree = KinshipPedigree::fromFile(f.folder());
        if (pedigree.entryCount() != f.entries) std::abort();
        benchmark::DoNotOptimize(pedigree.individualCount());
    };
    build();
    for (auto _ : state) build();
    state.SetBytesProcessed(state.iterations() * f.bytes);
    state.counters["individuals"] = f.pedigree->individualCount();
}

// The merge alone: the strict read is already made.
static void BM_Build_FromRead(benchmark::State& state) {
    Fixture& f = fixture(int(state.range(0)));
    const PedigreeRead read = readPedigreeFile(f.folder(), QString(), true);
    benchmark::DoNotOptimize(KinshipPedigree::fromRead(read).individualCount());
    for (auto _ : state) benchmark::DoNotOptimize(KinshipPedigree::fromRead(read).individualCount());
}

static void coi(benchmark::State& state, int generations) {
    Fixture& f = fixture(int(state.range(0)));
    MatingAnalysis a = analyseMating(*f.pedigree, f.sire, f.dam, generations);
    for (auto _ : state) {
        a = analyseMating(*f.pedigree, f.sire, f.dam, generations);
        // Not the double itself: GCC mishandles a double lvalue in DoNotOptimize's register form.
        benchmark::DoNotOptimize(a.commonAncestors.size());
    }
    state.counters["coi_pct"] = 100.0 * a.coi;
    state.counters["common"] = double(a.commonAncestors.size());
    state.counters["known_pct"] = 100.0 * a.completeness;
}
static void BM_Coi8(benchmark::State& state) { coi(state, 8); }
static void BM_Coi12(benchmark::State& state) { coi(state, 12); }

static void BM_Rank100Males(benchmark::State& state) {
    Fixture& f = fixture(int(state.range(0)));
    QList<TrialMating> ranking = rankTrialMatings(*f.pedigree, f.males, f.dam, 8);
    if (ranking.size() != kRankedMales) std::abort();
    for (auto _ : state) {
        ranking = rankTrialMatings(*f.pedigree, f.males, f.dam, 8);
        benchmark::DoNotOptimize(ranking.size());
    }
    state.counters["lowest_pct"] = 100.0 * ranking.first().coi;
    state.counters["highest_pct"] = 100.0 * ranking.last().coi;
}

// The COI over every generation the merged tree holds, from nothing known:
// every ancestor's own inbreeding found on the way.
static void BM_CoiAll(benchmark::State& state) {
    Fixture& f = fixture(int(state.range(0)));
    const int sire = f.pedigree->find(f.sire), dam = f.pedigree->find(f.dam);
    double coi = 0.0;
    for (auto _ : state) {
        WholeTreeInbreeding whole(*f.pedigree);
        coi = whole.coi(sire, dam);
        benchmark::DoNotOptimize(whole.generations(sire, dam));
    }
    WholeTreeInbreeding whole(*f.pedigree);
    state.counters["coi_pct"] = 100.0 * whole.coi(sire, dam);
    state.counters["generations"] = whole.generations(sire, dam);
    benchmark::DoNotOptimize(coi > 0);
}

// The 100 males tried with the dam over every generation (and at 12 for the
// chart's figures the list shows beside them).
static void BM_Rank100MalesAll(benchmark::State& state) {
    Fixture& f = fixture(int(state.range(0)));
    QList<TrialMating> ranking = rankTrialMatings(*f.pedigree, f.males, f.dam, kAllGenerations);
    if (ranking.size() != kRankedMales) std::abort();
    for (auto _ : state) {
        ranking = rankTrialMatings(*f.pedigree, f.males, f.dam, kAllGenerations);
        benchmark::DoNotOptimize(ranking.size());
    }
    state.counters["lowest_pct"] = 100.0 * ranking.first().coi;
    state.counters["highest_pct"] = 100.0 * ranking.last().coi;
}

static void BM_LikelySameDogs(benchmark::State& state) {
    Fixture& f = fixture(int(state.range(0)));
    QList<LikelySameDog> found = f.pedigree->findLikelySameDogs();
    for (auto _ : state) {
        found = f.pedigree->findLikelySameDogs();
        benchmark::DoNotOptimize(found.size());
    }
    state.counters["pairs"] = double(found.size());
}

#define SIZES ->Arg(528)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5)
BENCHMARK(BM_Floor_ReadAndSplit) SIZES;
BENCHMARK(BM_Build_FromFile) SIZES;
BENCHMARK(BM_Build_FromRead) SIZES;
BENCHMARK(BM_Coi8) SIZES;
BENCHMARK(BM_Coi12) SIZES;
BENCHMARK(BM_Rank100Males) SIZES;
BENCHMARK(BM_CoiAll) SIZES;
BENCHMARK(BM_Rank100MalesAll) SIZES;
BENCHMARK(BM_LikelySameDogs) SIZES;

namespace {

void printTable(const TableReporter& reporter, const char* title) {
    std::printf("\n%s\n%8s | %9s %9s %6s %8s %9s %8s | %8s %8s | %8s %6s | %8s %6s | %8s %6s %8s %6s\n", title, "entries",
                "floor ms", "build ms", "bld/F", "bld/ent", "merge ms", "mrg/ent", "coi8 ms", "coi12 ms", "rank ms",
                "rank/F", "same ms", "same/M", "all ms", "all/F", "rankA ms", "rA/F");
    for (int entries : kSizes) {
        auto at = [&](const char* name) {
            const std::string key = std::string(name) + "/" + std::to_string(entries) + "/min_time:0.500";
            auto it = reporter.millis.find(key);
            return it == reporter.millis.end() ? 0.0 : it->second;
        };
        const double floor = at("BM_Floor_ReadAndSplit"), build = at("BM_Build_FromFile");
        const double merge = at("BM_Build_FromRead"), coi8 = at("BM_Coi8"), coi12 = at("BM_Coi12");
        const double rank = at("BM_Rank100Males"), same = at("BM_LikelySameDogs");
        const double all = at("BM_CoiAll"), rankAll = at("BM_Rank100MalesAll");
        if (floor == 0 && build == 0 && merge == 0 && coi8 == 0 && coi12 == 0 && rank == 0 && same == 0 && all == 0)
            continue;
        auto ratio = [&](double x) { return floor > 0 ? x / floor : 0.0; };
        std::printf("%8d | %9.2f %9.2f %6.2f %6.2fus %9.2f %6.2fus | %8.3f %8.3f | %8.3f %6.2f | %8.3f %6.2f | %8.2f %6.2f %8.2f %6.2f\n",
                    entries, floor, build, ratio(build), build * 1000.0 / entries, merge, merge * 1000.0 / entries,
                    coi8, coi12, rank, ratio(rank), same, merge > 0 ? same / merge : 0.0, all, ratio(all), rankAll,
                    ratio(rankAll));
    }
}
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter fresh, kept;
    runFreshAndKept(fresh, kept);

    printTable(fresh, "Fresh memory for every read (default allocator):");
    printTable(kept, "Freed memory kept for reuse:");
    std::printf(
        "\nF: floor (read and split the same bytes); build: the merged tree from the file, reading "
        "included; merge: the same from a read already made; ent: time per entry; coi8, coi12: one "
        "litter's COI with its common ancestors at 8 and 12 generations; rank: 100 males tried with one "
        "dam at 8 generations; same: the names that are probably one dog, looked for in the whole tree (M: the "
        "merge, which includes it); all: one litter's COI over every generation, every ancestor's inbreeding found "
        "anew; rankA: the 100 males over every generation (goal for both: below F).\n");
    benchmark::Shutdown();
    return 0;
}
