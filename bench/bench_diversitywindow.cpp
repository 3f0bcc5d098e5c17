// The window "Diversidad del criadero" over a 10,000-entry "Pedigree.dat"
// (the population of bench/population.h) with a register of its 100 youngest
// dogs: what a click costs once the window is open.
//
// - A dog ticked off and on again (two analyses of the set), at 8 and at 12
//   generations: goal, 100 ms, so that ticking dogs feels instant at any depth.
// - "Ninguno" then "Todos": goal, the one second the kinship matrix of the
//   100 dogs is given (bench_rules, BM_KinshipMatrix100), since the set changes
//   and the dogs do not.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>

#include "bench/offscreenmain.h"
#include "bench/population.h"
#include "rulesui/diversitywindow.h"
#include "store/codec.h"
#include "store/dogtable.h"
#include "store/filenames.h"
#include "store/recordfile.h"
#include "tests/support/scriptedtoolkit.h"

using namespace velmora;
using namespace velmora::bench;

namespace {

constexpr int kEntries = 10000;
constexpr int kDogs = 100;

void writeText(const QString& path, const QString& text) {
    QFile file(path);
    const QByteArray bytes = *encodeText(text);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
}

struct Kennel {
    QTemporaryDir dir;
    std::unique_ptr<DogTable> dogs;
    Kennel() {
        const DataFolder folder(dir.path());
        QDir().mkpath(folder.path());
        int founders = 0;
        const std::vector<Dog> all = population(kEntries, &founders);
        writeText(folder.filePath(kPedigreeFile), populationPedigreeText(all, founders));
        RecordWriter writer;
        for (size_t i = all.size(), n = 0; i-- > size_t(founders) && n < size_t(kDogs); ++n) {
            DogRecord dog;
            dog.name = all[i].name;
            dog.isMale = all[i].male;
            for (QString* field : {&dog.tattoo, &dog.birthDate, &dog.breeder, &dog.owner, &dog.address,
                                   &dog.consanguinity, &dog.siblings, &dog.exams, &dog.services})
                *field = QStringLiteral("X");
            dog.photoPath = QStringLiteral("-");
            DogTable::writeRecord(writer, dog);
        }
        writeText(folder.filePath(kDogsFile), writer.text());
        dogs = std::make_unique<DogTable>(folder);
        if (!dogs->load().ok() || dogs->dogCount() != kDogs) qFatal("the register does not read");
    }
};

Kennel& kennel() {
    static Kennel k;
    return k;
}

void BM_TickOneDog(benchmark::State& state) {
    ScriptedToolkit toolkit(kennel().dir.path());
    DiversityWindow window(toolkit, *kennel().dogs);
    window.generaciones->setValue(int(state.range(0)));
    QTreeWidgetItem* dog = window.perros->topLevelItem(0);
    for (auto _ : state) {
        dog->setCheckState(0, Qt::Unchecked);
        dog->setCheckState(0, Qt::Checked);
        benchmark::DoNotOptimize(window.analysis().set.size());
    }
    if (window.analysis().set.size() != kDogs) state.SkipWithError("not every dog is in the set");
    state.counters["goal_ms"] = 100.0;
    state.counters["fa"] = window.analysis().effectiveAncestors;
}
BENCHMARK(BM_TickOneDog)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_NoneThenAll(benchmark::State& state) {
    ScriptedToolkit toolkit(kennel().dir.path());
    DiversityWindow window(toolkit, *kennel().dogs);
    for (auto _ : state) {
        window.ninguno->click();
        window.todos->click();
        benchmark::DoNotOptimize(window.analysis().set.size());
    }
    if (window.analysis().set.size() != kDogs) state.SkipWithError("not every dog is in the set");
    state.counters["goal_ms"] = 1000.0;
}
BENCHMARK(BM_NoneThenAll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv); }
