// The agenda of a kennel of 100 dogs (50 females) with ten years of records:
// two seasons a year for each female (1,000 seasons), each with three
// progesterone tests, and every other one mated twice, checked and closed
// with a born litter (500 litters); 30 planned litters. The agenda is read
// from its files and built (8 weeks ahead) within 50 ms, beside the floor of
// reading those files and splitting them into lines; and built alone from
// what was read. Then a "Celos.dat" far beyond any kennel (100,000 seasons of
// 5,000 females, as a damaged or hostile file may hold): its seasons' part of
// the agenda beside one pass over them.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "breeding/breedingagenda.h"
#include "store/codec.h"
#include "store/dogtable.h"
#include "store/filenames.h"
#include "store/recordfile.h"

using namespace velmora;

namespace {

const QDate kToday(2026, 3, 19);

void writeBytes(const DataFolder& folder, const QString& name, const QString& text) {
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(*encodeText(text)) < 0) qFatal("cannot write %s", qPrintable(name));
}

struct Kennel {
    QTemporaryDir dir;
    DataFolder folder() const { return DataFolder(dir.path()); }
    Kennel() {
        QDir().mkpath(folder().path());
        RecordWriter dogs, seasons, born, planned;
        for (int d = 0; d < 100; ++d) {
            DogRecord dog;
            dog.name = QStringLiteral("PERRO NUMERO %1 DEL CRIADERO").arg(d);
            dog.isMale = d % 2 == 0;
            dog.tattoo = QStringLiteral("T-%1").arg(d);
            dog.birthDate = QStringLiteral("07/03/15");
            dog.breeder = dog.owner = dog.address = QStringLiteral("CRIADERO EL ÁLAMO");
            dog.consanguinity = dog.siblings = dog.exams = dog.services = QStringLiteral("-");
            dog.photoPath = QStringLiteral("-");
            DogTable::writeRecord(dogs, dog);
        }
        int litters = 0;
        for (int f = 0; f < 50; ++f) {
            const QString female = QStringLiteral("PERRO NUMERO %1 DEL CRIADERO").arg(2 * f + 1);
            for (int s = 0; s < 20; ++s) {
                const QDate start = QDate(2016, 1, 10).addDays(f * 3 + s * 182 + (s * 7) % 11);
                const QString id = QStringLiteral("C%1-%2").arg(f).arg(s);
                const bool mated = s % 2 == 1;
                QString closing;
                if (mated && s < 19) {
                    closing = QStringLiteral("%1     [CAMADA %2]").arg(QChar(u'A' + litters % 26)).arg(litters);
                    born.writeMarker();
                    for (const QString& v : {QString(QChar(u'A' + litters % 26)), QStringLiteral("CAMADA %1").arg(litters),
                                             QStringLiteral("PADRE"), female, QStringLiteral("01/01/20"),
                                             QStringLiteral("3"), QStringLiteral("2")})
                        born.writeValue(v);
                    ++litters;
                }
                BreedingFormat::write(seasons, SeasonRecord{id, female, start, closing, QStringLiteral("Notas del celo")});
                for (int t = 0; t < 3; ++t)
                    BreedingFormat::write(seasons, ProgesteroneRecord{id, start.addDays(8 + 2 * t), 150 + 250 * t});
                if (mated) {
                    for (int m = 0; m < 2; ++m)
                        BreedingFormat::write(seasons, MatingRecord{id, start.addDays(12 + 2 * m),
                                                                    QStringLiteral("PERRO NUMERO %1 DEL CRIADERO").arg(2 * ((f + m) % 50)),
                                                                    MatingMethod::Natural, QString()});
                    BreedingFormat::write(seasons, PregnancyCheckRecord{id, start.addDays(40), CheckMethod::Ultrasound,
                                                                        CheckResult::Positive, QStringLiteral("5 fetos")});
                }
            }
        }
        for (int p = 0; p < 30; ++p) {
            planned.writeMarker();
            planned.writeValue(QStringLiteral("PERRO NUMERO %1 DEL CRIADERO").arg(2 * p));
            planned.writeValue(QStringLiteral("PERRO NUMERO %1 DEL CRIADERO").arg(2 * p + 1));
            planned.writeValue(QStringLiteral("CRUZA %1").arg(p));
        }
        writeBytes(folder(), kDogsFile, dogs.text());
        writeBytes(folder(), kSeasonsFile, seasons.text());
        writeBytes(folder(), kBornLittersFile, born.text());
        writeBytes(folder(), kPlannedLittersFile, planned.text());
    }
};

Kennel& kennel() {
    static Kennel k;
    return k;
}

// The least any agenda must do: read the files it takes its dates from, and
// split them into lines.
void BM_ReadFloor(benchmark::State& state) {
    const DataFolder folder = kennel().folder();
    for (auto _ : state) {
        qsizetype lines = 0;
        for (const QString& name : {kSeasonsFile, kPlannedLittersFile}) {
            QString text;
            if (!readDataFile(folder, name, &text).ok()) state.SkipWithError("cannot read");
            lines += splitLines(text).size();
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadFloor)->Unit(benchmark::kMillisecond);

// What the agenda window does when it opens: read the files, make the items
// of every source, put them in order and in weeks.
void BM_Agenda(benchmark::State& state) {
    const DataFolder folder = kennel().folder();
    int items = 0;
    for (auto _ : state) {
        const KennelAgenda sources = readKennelAgenda(folder);
        const Agenda agenda = buildAgenda(sources.list(), kToday, kDefaultAgendaWeeks);
        items = agenda.itemCount();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = items;
}
BENCHMARK(BM_Agenda)->Unit(benchmark::kMillisecond);

// The same from what was read: the predictions and the ordering alone.
void BM_AgendaFromRecords(benchmark::State& state) {
    const KennelAgenda sources = readKennelAgenda(kennel().folder());
    for (auto _ : state) {
        const Agenda agenda = buildAgenda(sources.list(), kToday, kDefaultAgendaWeeks);
        benchmark::DoNotOptimize(agenda.itemCount());
    }
}
BENCHMARK(BM_AgendaFromRecords)->Unit(benchmark::kMillisecond);

// 100,000 seasons of 5,000 females, twenty each, the females' seasons mixed
// through the file as years of records leave them.
const QList<Season>& manySeasons() {
    static const QList<Season> seasons = [] {
        QList<BreedingRecord> records;
        constexpr int kFemales = 5000, kEach = 20;
        records.reserve(kFemales * kEach);
        for (int s = 0; s < kEach; ++s)
            for (int f = 0; f < kFemales; ++f)
                records.append(SeasonRecord{QStringLiteral("C%1-%2").arg(f).arg(s),
                                            QStringLiteral("HEMBRA %1 DEL CRIADERO").arg(f),
                                            QDate(2016, 1, 10).addDays(s * 182 + f % 90), {}, {}});
        return seasonsOf(records);
    }();
    return seasons;
}

// The least the seasons' part of the agenda must do: go through every season
// once, looking at its female and its first day.
void BM_ManySeasonsFloor(benchmark::State& state) {
    const QList<Season>& seasons = manySeasons();
    for (auto _ : state) {
        size_t sum = 0;
        for (const Season& s : seasons) sum += qHash(s.female()) + size_t(s.start().toJulianDay());
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ManySeasonsFloor)->Unit(benchmark::kMillisecond);

void BM_ManySeasonsAgenda(benchmark::State& state) {
    const SeasonsAgenda source(manySeasons(), {});
    qsizetype items = 0;
    for (auto _ : state) {
        items = source.agendaItems(kToday).size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_ManySeasonsAgenda)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
