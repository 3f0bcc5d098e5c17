// The import window's second step for a spreadsheet of many dogs: the whole
// file read, the plan made and its summary shown (the new pedigrees, the dogs
// that may go into the register, each with its box to check, and the counts),
// for 2,000 and 20,000 dogs named by their rows.
//
// Goal (docs/performance.md): the summary grows with the dogs, not with their
// square: 20,000 dogs within ten times the time of 2,000.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/offscreenmain.h"
#include "exchangeui/importwindow.h"
#include "store/dogtable.h"
#include "tests/support/scriptedtoolkit.h"

using namespace velmora;

namespace {

void BM_SummaryOfASpreadsheet(benchmark::State& state) {
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/Perros");
    QDir().mkpath(data);
    QFile(data + QStringLiteral("/Perros.dat")).open(QIODevice::WriteOnly);
    QByteArray csv("Nombre;Padre;Madre;Sexo\r\n");
    for (int i = 0; i < state.range(0); ++i)
        csv += QStringLiteral("PERRO %1;PADRE %2;MADRE %3;%4\r\n").arg(i).arg(i / 3).arg(i / 5).arg(i % 2 ? 'M' : 'H').toUtf8();
    const QString path = dir.path() + QStringLiteral("/perros.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size()) state.SkipWithError("cannot write");
    file.close();
    ScriptedToolkit toolkit(dir.path());
    DogTable dogs{DataFolder(dir.path())};
    (void)dogs.load();
    ImportWindow window(toolkit, dogs, [] { return QDateTime(QDate(2027, 1, 5), QTime(10, 30)); });
    if (!window.openFile(path)) state.SkipWithError("the file did not open");
    for (auto _ : state) {
        if (!window.makePlan()) state.SkipWithError("no summary");
        benchmark::DoNotOptimize(window.registerList);
    }
    state.counters["dogs"] = double(state.range(0));
}
BENCHMARK(BM_SummaryOfASpreadsheet)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runOffscreenBenchmarks(argc, argv); }
