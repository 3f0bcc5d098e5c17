// The breeding rules and the kennel's diversity on a 10,000-entry
// "Pedigree.dat" (the population of bench/population.h), a register of the
// 100 youngest males, a dam of the pedigrees, their health results, 300 born litters and a season of each of 50
// females with a mating, checked against the example rule set with every
// rule on.
//
// Measured, each beside the trial matings' own time in the same run (the 100
// males tried with the dam at 8 generations, as the inbreeding window ranks
// them):
// - the verdict for the 100 males × the dam, given each trial mating's COI
//   and the dam's facts gathered once (as the window does): goal, a tenth of
//   the trial matings' time;
// - the kinship matrix of the 100 register dogs (5,050 pairs at 8
//   generations), from which every mean kinship comes: goal, one second;
// - the kennel's diversity from that matrix (founders, fe, fa).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/population.h"
#include "kinship/diversity.h"
#include "kinship/kinship.h"
#include "rules/kennelrules.h"
#include "breeding/seasonfile.h"
#include "health/healthrecord.h"
#include "store/codec.h"
#include "store/dogtable.h"
#include "store/pedigreefile.h"
#include "store/recordfile.h"

using namespace velmora;
using namespace velmora::bench;

namespace {

constexpr int kEntries = 10000;
constexpr int kMales = 100;
const QDate kToday(2026, 6, 1);

struct Fixture {
    QTemporaryDir dir;
    QString dam;
    DogTable dogs{DataFolder()};
    QStringList registerNames;
    std::unique_ptr<KinshipPedigree> pedigree;
    std::unique_ptr<KennelRules> rules;
    QList<TrialMating> trials;
    double trialMillis = 0.0;  // the trial matings' own time, measured here

    DataFolder folder() const { return DataFolder(dir.path()); }
    void write(const QString& name, const QString& text) const {
        QFile file(folder().filePath(name));
        const QByteArray bytes = *encodeText(text);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    }

    Fixture() {
        QDir().mkpath(folder().path());
        int founders = 0;
        const std::vector<Dog> all = population(kEntries, &founders);
        write(kPedigreeFile, populationPedigreeText(all, founders));

        // The register: the 100 youngest males (it holds no more), born 2018 to 2024;
        // the dam, the youngest female, is a name of the pedigrees.
        RecordWriter writer;
        QStringList females;
        for (size_t i = all.size(); i-- > size_t(founders);) {
            if (!all[i].male && dam.isEmpty()) dam = all[i].name;
            if (!all[i].male && females.size() < 50) females << all[i].name;
            if (!(all[i].male && registerNames.size() < kMales)) continue;
            DogRecord dog;
            dog.name = all[i].name;
            dog.isMale = all[i].male;
            for (QString* field : {&dog.tattoo, &dog.breeder, &dog.owner, &dog.address, &dog.consanguinity,
                                   &dog.siblings, &dog.exams, &dog.services})
                *field = QStringLiteral("X");
            dog.birthDate = QStringLiteral("%1/%2/%3").arg(1 + int(i) % 28, 2, 10, QChar(u'0'))
                                .arg(1 + int(i) % 12, 2, 10, QChar(u'0'))
                                .arg(18 + int(i) % 7);
            DogTable::writeRecord(writer, dog);
            registerNames << dog.name;
        }
        if (!dogs.loadDogsFromText(writer.text()).ok()) std::abort();

        // 300 born litters of the register's males, and a season with a mating of 50 females.
        QString born;
        for (int l = 0; l < 300; ++l)
            born += QStringLiteral("~~\r\n%1\r\nCAMADA %2\r\n%3\r\n%4\r\n%5/%6/%7\r\n3\r\n2\r\n")
                        .arg(QChar(u'A' + l % 26))
                        .arg(l)
                        .arg(registerNames[l % kMales], females[l % females.size()])
                        .arg(1 + l % 28, 2, 10, QChar(u'0'))
                        .arg(1 + l % 12, 2, 10, QChar(u'0'))
                        .arg(20 + l % 6);
        write(kBornLittersFile, born);
        RecordWriter seasons;
        for (int s = 0; s < females.size(); ++s) {
            const QString id = QStringLiteral("S%1").arg(s);
            BreedingFormat::write(seasons, SeasonRecord{id, females[s], QDate(2026, 1 + s % 5, 1), {}, {}});
            BreedingFormat::write(seasons, MatingRecord{id, QDate(2026, 1 + s % 5, 10), registerNames[s % kMales],
                                                        MatingMethod::Natural, {}});
        }
        write(kSeasonsFile, seasons.text());
        // Hips, elbows, eyes and a DNA test of every registered male and of the dam.
        RecordWriter health;
        const QStringList tested = QStringList(registerNames) << dam;
        for (const QString& dog : tested) {
            const auto add = [&](const char* kind, const char* scheme, const QString& result, const char* test) {
                HealthRecord r;
                r.dog = dog;
                r.kind = QString::fromLatin1(kind);
                r.scheme = QString::fromLatin1(scheme);
                r.result = result;
                r.test = QString::fromLatin1(test);
                r.date = QStringLiteral("01/03/2025");
                HealthFormat::write(health, r);
            };
            const int n = int(qHash(dog) % 5);
            add("HD", "FCI", QString(QChar(u'A' + n)), "");
            add("ED", "IEWG", QString::number(n % 4), "");
            add("OJOS", "", QStringLiteral("libre"), "");
            add("ADN", "", n == 0 ? QStringLiteral("portador (N/m)") : QStringLiteral("libre (N/N)"), "PRA-prcd");
        }
        write(kHealthFile, health.text());
        RuleSet example = exampleRuleSet();
        example.chosen = true;
        for (Rule& rule : example.rules) rule.on = true;
        RecordWriter rulesText;
        for (const RuleRecord& r : withRuleSet({}, example)) RulesFormat::write(rulesText, r);
        write(kRulesFile, rulesText.text());

        pedigree = std::make_unique<KinshipPedigree>(KinshipPedigree::fromFile(folder()));
        rules = std::make_unique<KennelRules>(KennelRules::read(folder(), dogs, kToday, pedigree.get()));
        if (!rules->problems().isEmpty() || !rules->chosen()) std::abort();
        trials = rankTrialMatings(*pedigree, dogs, dam, 8);
        if (trials.size() != kMales) std::abort();
        // The trial matings' own time, the best of ten runs.
        for (int run = 0; run < 10; ++run) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(rankTrialMatings(*pedigree, dogs, dam, 8).size());
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (run == 0 || ms < trialMillis) trialMillis = ms;
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

}  // namespace

static void BM_TrialMatings(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(rankTrialMatings(*f.pedigree, f.dogs, f.dam, 8).size());
}
BENCHMARK(BM_TrialMatings)->Unit(benchmark::kMillisecond);

// The verdict for each of the 100 trial matings, with its COI given.
static void BM_RulesFor100Males(benchmark::State& state) {
    Fixture& f = fixture();
    QList<KennelRules::Sire> sires;
    for (const TrialMating& t : f.trials) sires << KennelRules::Sire{t.sire, {CoiFacts{8, t.coi, t.completeness, t.hasData}}};
    int failing = 0;
    for (auto _ : state) {
        failing = 0;
        for (const RulesVerdict& v : f.rules->checkSires(sires, f.dam, kToday, RuleWords::VerdictsOnly))
            failing += v.overall() == Verdict::Fails ? 1 : 0;
        benchmark::DoNotOptimize(failing);
    }
    state.counters["goal_ms"] = f.trialMillis / 10.0;
    state.counters["trial_matings_ms"] = f.trialMillis;
    state.counters["failing"] = failing;
}
BENCHMARK(BM_RulesFor100Males)->Unit(benchmark::kMillisecond);

static void BM_KinshipMatrix100(benchmark::State& state) {
    Fixture& f = fixture();
    QStringList hundred = f.registerNames.mid(0, 100);
    double mean = 0.0;
    for (auto _ : state) {
        const KinshipMatrix m = KinshipMatrix::compute(*f.pedigree, hundred, 8);
        QList<int> all;
        for (int i = 0; i < m.size(); ++i) all << i;
        mean = m.meanKinship(0, all);
        benchmark::DoNotOptimize(m.size());
    }
    state.counters["goal_ms"] = 1000.0;
    state.counters["trial_matings_ms"] = f.trialMillis;
    state.counters["mk0_pct"] = 100.0 * mean;
}
BENCHMARK(BM_KinshipMatrix100)->Unit(benchmark::kMillisecond);

static void BM_KennelDiversity(benchmark::State& state) {
    Fixture& f = fixture();
    const KinshipMatrix m = KinshipMatrix::compute(*f.pedigree, f.registerNames, 8);
    DiversityAnalysis a;
    for (auto _ : state) {
        a = analyseDiversity(*f.pedigree, m, {});
        benchmark::DoNotOptimize(a.ancestorShares.size());
    }
    state.counters["trial_matings_ms"] = f.trialMillis;
    state.counters["fe"] = a.founderEquivalents;
    state.counters["fa"] = a.effectiveAncestors;
    state.counters["founders"] = a.founders;
}
BENCHMARK(BM_KennelDiversity)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
