// Bringing a breed club's whole book into the kennel: a CSV of 100,000 dogs
// (name, sire, dam, sex, date of birth) and the same dogs as GEDCOM 5.5.1,
// each parsed and built into the import plan (four generations per dog,
// against an empty kennel), beside the floor: the same bytes read from the
// disk and split into lines and fields, nothing more. The goal is 3 times the
// floor. Measured 2027-01-04 (15 cores, other work beside it): the CSV 71 to 87
// ms against a floor of 23 to 32 ms, 2.75 to 3.2 times: at the goal, missed by
// a little in some runs (it took 563 ms, 20 times, when every row was first
// held as a table of texts and each entry's 30 cells made in the plan); the
// GEDCOM 181 to 266 ms against 200 to 251 ms, 0.8 to 1.3 times (825 ms, 4
// times, before).
// Also the preview of the window's first step (the first 50 rows of
// the CSV read and made into dogs), whose goal is 100 ms, and the peak memory
// of one parse and build (counter peak_mib, the process's high-water mark
// measured from the start of that run; before_mib is what the process held
// when the run began, the book itself among it, so that the import's own
// memory is the difference: some 78 MB for the CSV's plan, 155 MB for the
// GEDCOM's, of 100,000 dogs).
//
// Parsed and built as the import window does it: the file read, its encoding
// and delimiter found out, its first row read for the column names, then the
// whole file made into dogs as its rows are read (readCsvDogs) or the GEDCOM
// read, and the plan built against an empty kennel.
//
// The book: twenty generations of 5,000 dogs, each generation's sires a few
// popular males of the two before, its dams any female of them, as in
// bench_kinship; names with accents, a few with letters Windows-1252 lacks.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include <malloc.h>

#include "bench/tablereporter.h"
#include "exchange/csvreader.h"
#include "exchange/gedcom.h"
#include "exchange/importplan.h"
#include "exchange/textdecoding.h"

using namespace velmora;

namespace {

constexpr int kDogs = 100000;
constexpr int kGenerations = 20;

QString dogName(int i) {
    static const char* const first[] = {"ALBA",  "BRISA", "CANELA", "DUQUE",   "ESTRELLA", "FARAÓN", "GITANA",
                                        "HALCÓN", "IRIS",  "JARA",   "KAISER",  "LUNA",     "MORO",   "NIÑA",
                                        "ORO",   "PERLA", "QUIJOTE", "RAYO",    "SULTÁN",   "ČERNÝ"};
    static const char* const kennel[] = {"VALLE", "MONTE", "RÍO", "SOL", "PINAR", "CAMPO", "ALBERO", "CORTIJO"};
    return QStringLiteral("%1 DEL %2 %3").arg(QString::fromUtf8(first[i % 20]), QString::fromUtf8(kennel[(i / 20) % 8])).arg(i);
}

struct Book {
    QList<ImportedDog> dogs;
    QTemporaryDir dir;
    QString csvPath, gedcomPath;
    qint64 csvBytes = 0, gedcomBytes = 0;

    Book() {
        const int perGeneration = kDogs / kGenerations;
        std::mt19937 random(20270105u);
        dogs.reserve(kDogs);
        for (int i = 0; i < kDogs; ++i) {
            ImportedDog dog;
            dog.name = dogName(i);
            dog.sex = i % 2 == 0 ? DogSex::Male : DogSex::Female;
            dog.birthDate = QStringLiteral("%1/%2/%3").arg(1 + i % 28).arg(1 + i % 12).arg(1990 + i / perGeneration);
            const int generation = i / perGeneration;
            if (generation > 0) {
                const int from = std::max(0, generation - 2) * perGeneration;
                const int span = (generation - std::max(0, generation - 2)) * perGeneration;
                const int popular = perGeneration / 25;
                dog.sire = from + 2 * int(random() % std::max(1, popular));
                dog.dam = from + 1 + 2 * int(random() % (span / 2));
            }
            dog.line = i + 2;
            dogs.append(dog);
        }
        QString csv = QStringLiteral("Nombre;Padre;Madre;Sexo;Fecha de nacimiento\r\n");
        for (const ImportedDog& d : dogs)
            csv += QStringLiteral("%1;%2;%3;%4;%5\r\n")
                       .arg(d.name, d.sire < 0 ? QString() : dogs[d.sire].name, d.dam < 0 ? QString() : dogs[d.dam].name,
                            d.sex == DogSex::Male ? QStringLiteral("M") : QStringLiteral("H"), d.birthDate);
        csvPath = dir.filePath("libro.csv");
        gedcomPath = dir.filePath("libro.ged");
        const QByteArray csvUtf8 = csv.toUtf8();
        const QByteArray ged = writeGedcom(dogs, QStringLiteral("Club"));
        csvBytes = csvUtf8.size();
        gedcomBytes = ged.size();
        for (const auto& [path, bytes] : {std::pair{csvPath, csvUtf8}, std::pair{gedcomPath, ged}}) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
        }
    }
};

Book& book() {
    static Book b;
    return b;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) std::abort();
    return f.readAll();
}

// The floor: the bytes read, split into lines and each line into its fields.
qsizetype readAndSplit(const QString& path, char delimiter) {
    const QByteArray bytes = readAll(path);
    qsizetype fields = 0;
    for (const QByteArray& line : bytes.split('\n')) fields += line.split(delimiter).size();
    return fields;
}

const DogTable& emptyRegister() {
    static const DogTable dogs{DataFolder()};
    return dogs;
}

ImportPlan parseAndBuildPlan(const QString& path, bool gedcom) {
    const QByteArray bytes = readAll(path);
    ImportSource source;
    if (gedcom) {
        source = readGedcom(bytes);
    } else {
        CsvOptions options;
        options.codec = detectEncoding(bytes).codec;
        options.delimiter = detectDelimiter(decodeBytes(bytes.left(4096), options.codec));
        // The column names, as the window reads them to map the columns; then the whole file.
        CsvOptions first = options;
        first.maxRows = 1;
        source = readCsvDogs(bytes, options, guessMapping(readCsv(bytes, first).rows.value(0).fields));
    }
    ImportPlan plan = buildImportPlan(source, parsePedigreeText(QString(), QString(), true), emptyRegister(), false);
    // Every dog past the first generation has an entry; the last, of the
    // twentieth, knows all four generations (its cells are made here).
    if (!plan.ok() || plan.newEntries.size() < kDogs - kDogs / kGenerations) std::abort();
    const PedigreeEntry last = plan.newEntries[plan.newEntries.size() - 1];
    if (last.padre[kCellsPerSide - 1] == u"-" || last.madre[kCellsPerSide - 1] == u"-") std::abort();
    return plan;
}

qsizetype parseAndBuild(const QString& path, bool gedcom) { return parseAndBuildPlan(path, gedcom).newEntries.size(); }

// The process's peak memory, measured from here on (Linux: clear_refs 5 resets
// it). What earlier runs freed is given back to the system first: kept by the
// allocator, it would be reused unseen and the peak would not grow.
void resetPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}
double statusMib(const char* field) {  // "VmHWM:" (the peak) or "VmRSS:" (now)
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string name(field);
    while (std::getline(status, line))
        if (line.rfind(name, 0) == 0) return std::stod(line.substr(name.size())) / 1024.0;
    return 0.0;
}
double peakMib() { return statusMib("VmHWM:"); }

}  // namespace

static void BM_Floor_ReadAndSplitCsv(benchmark::State& state) {
    Book& b = book();
    for (auto _ : state) benchmark::DoNotOptimize(readAndSplit(b.csvPath, ';'));
    state.SetBytesProcessed(state.iterations() * b.csvBytes);
}

static void BM_ParseAndBuildCsv(benchmark::State& state) {
    Book& b = book();
    resetPeak();
    state.counters["before_mib"] = statusMib("VmRSS:");
    benchmark::DoNotOptimize(parseAndBuild(b.csvPath, false));
    state.counters["peak_mib"] = peakMib();
    for (auto _ : state) benchmark::DoNotOptimize(parseAndBuild(b.csvPath, false));
    state.SetBytesProcessed(state.iterations() * b.csvBytes);
    state.counters["dogs"] = kDogs;
}

static void BM_Floor_ReadAndSplitGedcom(benchmark::State& state) {
    Book& b = book();
    for (auto _ : state) benchmark::DoNotOptimize(readAndSplit(b.gedcomPath, ' '));
    state.SetBytesProcessed(state.iterations() * b.gedcomBytes);
}

static void BM_ParseAndBuildGedcom(benchmark::State& state) {
    Book& b = book();
    resetPeak();
    state.counters["before_mib"] = statusMib("VmRSS:");
    benchmark::DoNotOptimize(parseAndBuild(b.gedcomPath, true));
    state.counters["peak_mib"] = peakMib();
    for (auto _ : state) benchmark::DoNotOptimize(parseAndBuild(b.gedcomPath, true));
    state.SetBytesProcessed(state.iterations() * b.gedcomBytes);
    state.counters["dogs"] = kDogs;
}

// The plan keeps each dog's cell text once and makes an entry's 30 cells
// when it is shown or written: here the text the writing makes of all the
// new entries of the CSV's plan (importTexts, against empty files), the plan
// made before the timing.
static void BM_EntryTextsCsv(benchmark::State& state) {
    Book& b = book();
    const ImportPlan plan = parseAndBuildPlan(b.csvPath, false);
    for (auto _ : state) {
        const ImportTexts texts = importTexts(plan, ImportChoices(), QString(), QString());
        if (texts.entriesAdded != plan.newEntries.size()) std::abort();
        benchmark::DoNotOptimize(texts.pedigreeText.size());
    }
    state.counters["entries"] = double(plan.newEntries.size());
}

// The window's first step: the file read, its encoding and delimiter found
// out, the first 50 rows made into dogs.
static void BM_PreviewCsv(benchmark::State& state) {
    Book& b = book();
    for (auto _ : state) {
        const QByteArray bytes = readAll(b.csvPath);
        CsvOptions options;
        options.codec = detectEncoding(bytes).codec;
        options.delimiter = detectDelimiter(decodeBytes(bytes.left(64 * 1024), options.codec));
        options.maxRows = 51;
        const CsvTable table = readCsv(bytes, options);
        benchmark::DoNotOptimize(dogsFromRows(table, guessMapping(table.rows.first().fields)).dogs.size());
    }
    state.counters["goal_ms"] = 100;
}

BENCHMARK(BM_Floor_ReadAndSplitCsv)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ParseAndBuildCsv)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Floor_ReadAndSplitGedcom)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ParseAndBuildGedcom)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PreviewCsv)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_EntryTextsCsv)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter fresh, kept;
    runFreshAndKept(fresh, kept);
    for (TableReporter* r : {&fresh, &kept}) {
        auto at = [&](const char* name) {
            const auto it = r->millis.find(std::string(name) + "/min_time:1.000");
            return it == r->millis.end() ? 0.0 : it->second;
        };
        const double fc = at("BM_Floor_ReadAndSplitCsv"), pc = at("BM_ParseAndBuildCsv");
        const double fg = at("BM_Floor_ReadAndSplitGedcom"), pg = at("BM_ParseAndBuildGedcom");
        std::printf("\n%s: CSV %.0f ms against a floor of %.0f ms (%.2f x); GEDCOM %.0f ms against %.0f ms (%.2f x); goal 3 x\n",
                    r == &fresh ? "Fresh memory" : "Freed memory kept", pc, fc, fc > 0 ? pc / fc : 0.0, pg, fg,
                    fg > 0 ? pg / fg : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
