// loadDogs of a full table with long multi-line texts, beside the floor: the
// same bytes read and split into lines.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "store/codec.h"
#include "store/datafile.h"
#include "store/dogtable.h"
#include "store/recordfile.h"

using namespace velmora;

namespace {
// The data folder both benchmarks read, filled once by the constructor. The temporary directory is
// deleted with the object, so a path from folder() is good only while the fixture lives.
struct Fixture {
    QTemporaryDir dir;
    QByteArray bytes;
    DataFolder folder() const { return DataFolder(dir.path()); }
    Fixture() {
        QDir().mkpath(folder().path());
        RecordWriter writer;
        QString text;
        // 40 lines, and the same text goes into four fields below, so each dog carries 4 × 40 =
        // 160 long lines.
        for (int l = 0; l < 40; ++l) text += QStringLiteral("LINEA %1 DE UN TEXTO LARGO, CON ACENTOS ÁÉÍÓÚ Y Ñ\r\n").arg(l);
        for (int i = 0; i < MAX_DOGS; ++i) {
            DogRecord dog;
            dog.name = QStringLiteral("PERRO %1").arg(i);
            dog.tattoo = "T";
            dog.birthDate = "7/3/83";
            dog.breeder = dog.owner = dog.address = "X";
            dog.consanguinity = dog.siblings = dog.exams = dog.services = text;
            DogTable::writeRecord(writer, dog);
        }
        bytes = *encodeText(writer.text());
        // The local QFile flushes and closes when the constructor ends, before a benchmark opens
        // the file.
        QFile file(folder().filePath(kDogsFile));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
};
// Built on the first call, which both benchmarks make ahead of their timed loop, so writing the
// file is not measured.
Fixture& fixture() {
    static Fixture f;
    return f;
}
}  // namespace

static void BM_LoadDogs(benchmark::State& state) {
    const DataFolder folder = fixture().folder();
    for (auto _ : state) {
        // A new table per iteration keeps one load from building on the last; its construction and
        // destruction are timed too.
        DogTable table(folder);
        (void)table.loadDogs();
        benchmark::DoNotOptimize(table.dogCount());
    }
    state.SetBytesProcessed(state.iterations() * fixture().bytes.size());
}
BENCHMARK(BM_LoadDogs)->Unit(benchmark::kMicrosecond);

// Floor: read the file and split it into lines, nothing more.
static void BM_ReadAndSplitFloor(benchmark::State& state) {
    const DataFolder folder = fixture().folder();
    for (auto _ : state) {
        QFile file(folder.filePath(kDogsFile));
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        // Splitting at '\n' alone leaves the '\r' on each piece.
        const QList<QByteArray> lines = bytes.split('\n');
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetBytesProcessed(state.iterations() * fixture().bytes.size());
}
BENCHMARK(BM_ReadAndSplitFloor)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
