// The health results, "Salud.dat", beside the floor: the same bytes read,
// decoded and split into lines. Two files: 100 dogs with 20 results each
// (hips and elbows twice, eyes twice, the seven common DNA tests and three
// tests again, four other tests), and 10,000 names with two results each;
// both read with a "Pedigree.dat" of 10,000 names, in which each tested dog's
// parents are tested dogs too, and some tests are missing so that "libre por
// herencia" is worked out through the family tree.
//
// Measured: reading the file; reading it and building the index a window
// uses (results by dog, tests by name); and the expected genotypes of the
// trial matings of a dam with 100 males (every DNA test either parent has, or
// has by inheritance). Goal: each within twice the floor.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "health/healthrecord.h"
#include "health/healthstatus.h"
#include "kinship/mergedpedigree.h"
#include "store/codec.h"
#include "store/datafile.h"
#include "store/pedigreefile.h"
#include "store/recordfile.h"

using namespace velmora;

namespace {

constexpr int kPedigreeNames = 10000;
constexpr int kTrialMales = 100;

QString tested(int i) { return QStringLiteral("PERRO %1 DEL VALLE").arg(i); }

HealthRecord result(const QString& dog, const char* kind, const QString& test, const QString& scheme,
                    const QString& value, int day) {
    HealthRecord r;
    r.dog = dog;
    r.kind = QString::fromLatin1(kind);
    r.test = test;
    r.scheme = scheme;
    r.result = value;
    r.date = QStringLiteral("%1/%2/20%3").arg(1 + day % 28, 2, 10, QChar(u'0')).arg(1 + day % 12, 2, 10, QChar(u'0'))
                 .arg(10 + day % 14);
    r.examiner = QStringLiteral("Laboratorio de Córdoba");
    r.certificate = QStringLiteral("C-%1").arg(day * 31);
    return r;
}

// Twenty results of dog i: a few carriers, and some DNA tests left out.
QList<HealthRecord> twentyResults(int i) {
    const QString dog = tested(i);
    QList<HealthRecord> rs;
    rs << result(dog, "HD", {}, kSchemeFci, fciHipGrades()[i % 6], i) << result(dog, "HD", {}, kSchemeFci, "A", i + 400)
       << result(dog, "ED", {}, kSchemeIewg, "0", i) << result(dog, "ED", {}, kSchemeIewg, "1", i + 300)
       << result(dog, "OJOS", "CEA, PRA, cataratas", {}, "libre", i) << result(dog, "OJOS", {}, {}, "libre", i + 200);
    for (int t = 0; t < 7; ++t) {
        const QString& test = commonDnaTests()[t];
        const QString genotype = (i + t) % 9 == 0 ? genotypeTexts()[1] : genotypeTexts()[0];
        if ((i + t) % 5 == 0) rs << result(dog, "OTRA", test + " (pendiente)", {}, "sin resultado", i);
        else rs << result(dog, "ADN", test, {}, genotype, i + t);
    }
    for (int t = 0; t < 3; ++t) rs << result(dog, "ADN", commonDnaTests()[t], {}, genotypeTexts()[0], i + 500 + t);
    for (const QString& other : commonOtherTests()) rs << result(dog, "OTRA", other, {}, "normal", i);
    return rs;
}

struct Kennel {
    QTemporaryDir dir;
    QByteArray bytes;
    KinshipPedigree pedigree;
    QStringList males;
    QString dam;
    DataFolder folder() const { return DataFolder(dir.path()); }

    explicit Kennel(int dogs) {
        QDir().mkpath(folder().path());
        QList<HealthRecord> records;
        for (int i = 0; i < dogs; ++i) {
            if (dogs <= 100) {
                records += twentyResults(i);
            } else {
                records << result(tested(i), "HD", {}, kSchemeFci, "A", i)
                        << result(tested(i), "ADN", "CEA", {}, genotypeTexts()[i % 3 == 0 ? 1 : 0], i);
            }
        }
        bytes = *encodeText(HealthFile::textOf(withInheritanceGenerations(records, 3)));
        QFile file(folder().filePath(kHealthFile));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);

        // Each tested dog's parents are the two tested before it; the other
        // cells, and the entries past the tested dogs, name dogs of their own.
        QString pedigreeText;
        int names = 0;
        for (int e = 0; names < kPedigreeNames; ++e) {
            PedigreeEntry entry;
            entry.key = e < dogs ? tested(e) : QStringLiteral("EJEMPLAR %1").arg(e);
            for (int k = 0; k < kCellsPerSide; ++k) {
                entry.padre[size_t(k)] = QStringLiteral("ANTEPASADO %1 P%2").arg(e).arg(k);
                entry.madre[size_t(k)] = QStringLiteral("ANTEPASADO %1 M%2").arg(e).arg(k);
            }
            if (e < dogs && e >= 2) {
                entry.padre[0] = tested(e - 1);
                entry.madre[0] = tested(e - 2);
            }
            pedigreeText += pedigreeEntryText(entry);
            names += 2 * kCellsPerSide;
        }
        pedigree = KinshipPedigree::fromText(pedigreeText);
        for (int i = 0; i < kTrialMales; ++i) males << tested(1 + i % (dogs - 1));
        dam = tested(0);
    }
};

Kennel& kennel(int dogs) {
    static Kennel hundred(100), tenThousand(10000);
    return dogs <= 100 ? hundred : tenThousand;
}

}  // namespace

// Floor: the file's bytes read, decoded and split into lines, nothing more.
static void BM_Floor_ReadAndSplit(benchmark::State& state) {
    const Kennel& k = kennel(int(state.range(0)));
    for (auto _ : state) {
        QFile file(k.folder().filePath(kHealthFile));
        file.open(QIODevice::ReadOnly);
        const QStringList lines = splitLines(decodeText(file.readAll()));
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetBytesProcessed(state.iterations() * k.bytes.size());
}

static void BM_ReadFile(benchmark::State& state) {
    const Kennel& k = kennel(int(state.range(0)));
    for (auto _ : state) {
        HealthFile file(k.folder());
        (void)file.read();
        benchmark::DoNotOptimize(file.records().size());
    }
    state.SetBytesProcessed(state.iterations() * k.bytes.size());
}

// What a window does when it opens: the file read and its index built.
static void BM_ReadAndIndex(benchmark::State& state) {
    const Kennel& k = kennel(int(state.range(0)));
    for (auto _ : state) {
        HealthFile file(k.folder());
        (void)file.read();
        const HealthIndex index(file.records(), &k.pedigree);
        benchmark::DoNotOptimize(index.dogs().size());
    }
}

// The DNA column of the trial matings: a dam with 100 males.
static void BM_TrialMatings100(benchmark::State& state) {
    const Kennel& k = kennel(int(state.range(0)));
    HealthFile file(k.folder());
    (void)file.read();
    const HealthIndex index(file.records(), &k.pedigree);
    qsizetype tests = 0;
    for (auto _ : state) {
        tests = 0;
        for (const QString& male : k.males) tests += index.mating(male, k.dam).tests.size();
        benchmark::DoNotOptimize(tests);
    }
    state.counters["tests"] = double(tests);
}

BENCHMARK(BM_Floor_ReadAndSplit)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndIndex)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrialMatings100)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
