// The list of "Salud y pruebas" as a search fills it: one letter typed in a
// kennel whose pedigrees name 2,000 or 20,000 dogs, every one of them found
// and listed with its health line. Beside it the floor: a list of as many
// rows of two texts filled and nothing else.
//
// The list grows with the dogs, not with their square: 20,000 names within
// about ten times the time of 2,000 (each row once looked its name up among
// the other dogs of the pedigrees: 375 ms a key at 20,000 names, 46 times
// the time at 2,000).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "bench/offscreenmain.h"
#include "healthui/healthwindow.h"
#include "store/dogtable.h"
#include "tests/support/scriptedtoolkit.h"

using namespace velmora;

namespace {

// A pedigree entry of 30 cells, each a dog of its own: "ANCESTRO n".
QByteArray entry(int key, int firstCell) {
    QByteArray bytes = "~~\r\nPERRO " + QByteArray::number(key) + "\r\n";
    for (int c = 0; c < 30; ++c) {
        const QByteArray name = "ANCESTRO " + QByteArray::number(firstCell + c);
        bytes += ' ' + QByteArray::number(name.size()) + " \r\n" + name + "\r\n";
    }
    return bytes;
}

// A data folder whose pedigrees name about `names` dogs, a tenth of them with a CEA result.
bool writeKennel(const QString& folder, int names) {
    QDir().mkpath(folder);
    QByteArray pedigrees, health;
    for (int e = 0; e * 31 < names; ++e) pedigrees += entry(e, e * 30);
    for (int i = 0; i < names; i += 10)
        health += "~~\r\nANCESTRO " + QByteArray::number(i) + "\r\nADN\r\nCEA\r\n\r\n\r\n\r\nlibre (N/N)\r\n10/01/2019\r\n"
                  "\r\n\r\n-\r\n 0 \r\n\r\n";
    for (const auto& [name, bytes] : {std::pair{"Pedigree.dat", pedigrees}, std::pair{"Salud.dat", health},
                                      std::pair{"Perros.dat", QByteArray()}}) {
        QFile file(folder + u'/' + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
    }
    return true;
}

void BM_Floor_FillList(benchmark::State& state) {
    QTreeWidget list;
    list.setColumnCount(2);
    for (auto _ : state) {
        list.clear();
        for (int i = 0; i < state.range(0); ++i)
            new QTreeWidgetItem(&list, {QStringLiteral("ANCESTRO %1").arg(i), QStringLiteral("CEA libre")});
        benchmark::DoNotOptimize(list.topLevelItemCount());
    }
}
BENCHMARK(BM_Floor_FillList)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_SearchEveryName(benchmark::State& state) {
    QTemporaryDir dir;
    if (!writeKennel(dir.path() + QStringLiteral("/Perros"), int(state.range(0)))) state.SkipWithError("cannot write");
    ScriptedToolkit toolkit(dir.path());
    DogTable dogs{DataFolder(dir.path())};
    (void)dogs.load();
    HealthWindow window(toolkit, dogs);
    window.load();
    int listed = 0;
    for (auto _ : state) {
        window.search->setText(QStringLiteral("a"));
        listed = window.dogList->topLevelItemCount();
        state.PauseTiming();
        window.search->clear();
        state.ResumeTiming();
    }
    state.counters["listed"] = double(listed);
}
BENCHMARK(BM_SearchEveryName)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv); }
