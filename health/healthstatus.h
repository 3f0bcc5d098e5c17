#pragma once
// What the health results say of a dog and of a mating, read with the family
// tree that every entry of "Pedigree.dat" makes together (the merged pedigree
// of the inbreeding analysis).
//
// A dog's result of a kind is its latest one (by date; of two on one day the
// later in the file). For a DNA test, a dog with no result of its own whose
// sire and dam are both "libre", tested or themselves free by inheritance, is
// "libre por herencia": marked so, never taken as tested, and only as far
// back as the setting allows (2 generations: the dog whose grandparents were
// tested, and no further).
//
// A mating's expected genotypes for each DNA test (a recessive test: N the
// normal allele, m the mutation), in quarters of the litter:
//   libre × libre        all libres
//   portador × libre     half portadores, half libres, none affected
//   portador × portador  a quarter afectados, half portadores, a quarter libres
//   afectado × libre     all portadores
//   afectado × portador  half afectados, half portadores
//   afectado × afectado  all afectados
// A parent without a result (or an unknown genotype) makes the outcome
// unknown: said so, never taken as free.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "health/healthrecord.h"
#include "kinship/mergedpedigree.h"

namespace velmora {

// A dog's standing for one DNA test.
struct DnaStatus {
    QString test;  // the test's name as shown
    Genotype genotype = Genotype::Unknown;
    // Free by inheritance: no result of its own.
    bool inherited = false;
    // For one free by inheritance: the generations back to the tested
    // ancestors (1: both parents were tested).
    int generations = 0;
    QDate date;  // the own result's date
    bool known() const { return genotype != Genotype::Unknown; }
    // "libre (N/N)", "libre por herencia", "sin análisis".
    QString text() const;
};

// What a mating gives for one DNA test.
struct TestOutcome {
    QString test;
    DnaStatus sire;
    DnaStatus dam;
    bool known = false;  // both parents' genotypes are known
    // The expected puppies in quarters of the litter, when known.
    int clear = 0;
    int carriers = 0;
    int affected = 0;
    // Whether affected puppies may come: always when known with some
    // affected, also when unknown unless the known parent is free.
    bool affectedPossible = true;
    // Affected puppies expected: the warning that cannot be missed.
    bool warning() const { return known && affected > 0; }
    // "todos libres", "la mitad portadores, ninguno afectado",
    // "¡un cuarto afectados!...", "desconocido: el padre sin análisis".
    QString text() const;
};

// The outcome of a mating for one test from the parents' standing.
TestOutcome matingOutcome(const QString& test, const DnaStatus& sire, const DnaStatus& dam);

// How a mating stands over all the tests.
struct MatingHealth {
    QList<TestOutcome> tests;  // by test name
    bool anyWarning() const;
    bool anyUnknown() const;
    // The tests with a warning: "CEA, PRA-prcd".
    QStringList warningTests() const;
    // One line per test: "CEA: libre (N/N) × portador (N/m) → la mitad portadores, ninguno afectado".
    QStringList lines() const;
    // A short summary for a table's cell: "⚠ CEA" (affected puppies), "? PRA-prcd"
    // (a parent without a result), "sin afectados" when every test is known, "" for no test.
    QString summary() const;
};

// The name under which a dog's results are found: as an ancestor of the
// pedigrees is named (the first line, blanks trimmed and single, upper case).
QString healthKey(const QString& name);

class HealthIndex {
public:
    HealthIndex() = default;
    // The records (settings included) and the merged pedigree that gives
    // each dog's sire and dam; the pedigree must outlive the index.
    HealthIndex(const QList<HealthRecord>& records, const KinshipPedigree* pedigree);

    int inheritanceGenerations() const { return generations_; }
    const QList<HealthRecord>& records() const { return records_; }

    // The dogs with results of their own, as the file names them, in file order.
    QStringList dogs() const { return dogs_; }
    // A dog's results, indices into records(), in file order.
    QList<int> resultsOf(const QString& dog) const;
    // A dog's latest result of a kind (for a DNA test or another test, of
    // that test; for hips, of any scheme unless one is given).
    std::optional<HealthRecord> latest(const QString& dog, HealthKind kind, const QString& test = {},
                                       const QString& scheme = {}) const;
    // A dog's best grade of a kind in a scheme (hips FCI, OFA or BVA; elbows
    // IEWG): the lowest rank (gradeRank) over its results of that scheme; of
    // two alike, the later.
    std::optional<HealthRecord> best(const QString& dog, HealthKind kind, const QString& scheme) const;
    std::optional<HealthRecord> bestHips(const QString& dog, const QString& scheme = kSchemeFci) const {
        return best(dog, HealthKind::Hips, scheme);
    }

    // A dog's standing for a DNA test: its own latest result, or free by inheritance.
    DnaStatus dnaStatus(const QString& dog, const QString& test) const;
    // The DNA tests a dog has a result of, or is free of by inheritance, by name.
    QStringList dnaTests(const QString& dog) const;
    // The standing of a puppy of these parents for a test (free by
    // inheritance when both parents stand free), for a litter the pedigrees
    // do not know as a dog.
    DnaStatus litterStatus(const QString& sire, const QString& dam, const QString& test) const;

    // Every DNA test either parent has (or has by inheritance), with its outcome.
    MatingHealth mating(const QString& sire, const QString& dam) const;

    // The short health line of a certificate: "HD A · ED 0 · CEA libre"; empty for a dog without results.
    QString healthLine(const QString& dog) const;
    // The same for a puppy of a litter, from its parents: what it is free of by inheritance.
    QString litterHealthLine(const QString& sire, const QString& dam) const;

    // The name a test is shown under: a common test's own spelling, or the first spelling met.
    QString testName(const QString& test) const;

private:
    DnaStatus statusOf(int individual, const QString& key, int depth) const;
    DnaStatus ownStatus(const QString& dogKey, const QString& testKey) const;
    DnaStatus fromParents(int sire, int dam, const QString& testKey, int depth) const;
    QStringList candidateTests(const QString& dogKey, int individual) const;
    int individualOf(const QString& dogKey) const;

    // Whether record a is later than record b (by date; no date is the earliest).
    bool later(int a, int b) const;

    QList<HealthRecord> records_;
    std::vector<QString> testKeys_;  // of each record
    std::vector<QDate> dates_;       // of each record
    const KinshipPedigree* pedigree_ = nullptr;
    int generations_ = kDefaultInheritanceGenerations;
    QStringList dogs_;
    // What one dog has: its records in file order, and for each DNA test (in
    // the order first met) its latest record.
    struct DogResults {
        QList<int> records;
        QStringList dnaTests;
        QList<int> latestDna;  // beside dnaTests
        int latestOf(const QString& testKey) const {
            const qsizetype i = dnaTests.indexOf(testKey);
            return i < 0 ? -1 : latestDna[i];
        }
    };
    const DogResults* resultsFor(const QString& dogKey) const;

    QHash<QString, DogResults> byDog_;   // healthKey -> its results
    QHash<QString, QString> testNames_;  // test key -> shown name
};

// The key two spellings of one test share: blanks single, letter case folded.
QString testKey(const QString& test);

}  // namespace velmora
