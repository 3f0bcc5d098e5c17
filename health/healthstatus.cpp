/*
 * Works out what each dog's DNA results say, what a dog without a result takes from its ancestors,
 * and what a mating can give. The constructor turns the list of records into tables by dog and by
 * test, and the lookups then read those tables without changing them. A dog's own result comes
 * first; failing one, the pedigree is climbed and the dog counts as clear when both parents do,
 * within the generations the setting allows. Two such statuses feed the mating's odds, which are
 * kept in quarters of the litter and put into Spanish for display.
 */
#include "health/healthstatus.h"

#include <QSet>
#include <algorithm>

namespace velmora {

namespace {

const QString kSeparator = QStringLiteral(" · ");

// The mutation's copies a parent hands on, in halves: none, one in two, always.
int mutationHalves(Genotype genotype) {
    // Unknown leaves the switch and gives -1, which matingOutcome tests for before it multiplies.
    switch (genotype) {
        case Genotype::Clear: return 0;
        case Genotype::Carrier: return 1;
        case Genotype::Affected: return 2;
        case Genotype::Unknown: break;
    }
    return -1;
}

QString quarters(int n) {
    switch (n) {
        case 1: return QStringLiteral("un cuarto");
        case 2: return QStringLiteral("la mitad");
        case 3: return QStringLiteral("tres cuartos");
        default: return QStringLiteral("todos");
    }
}

void sortByName(QStringList& names) {
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

}  // namespace

// Spacing and letter case don't tell tests apart: " pra-PRCD " and "PRA-prcd" share a key. Making
// a key from a key gives the same key, so the methods taking a test accept either a name or a key.
QString testKey(const QString& test) { return test.simplified().toCaseFolded(); }

// Records are filed and looked up under this same form. statusOf() searches with the pedigree's
// names as they stand, so those must already have this form to match.
QString healthKey(const QString& name) { return ancestorName(name); }

QString DnaStatus::text() const {
    // Comes first because an inherited status also carries the genotype Clear and would otherwise
    // read as a tested "libre (N/N)".
    if (inherited) return QStringLiteral("libre por herencia");
    if (!known()) return QStringLiteral("sin análisis");
    return genotypeText(genotype);
}

TestOutcome matingOutcome(const QString& test, const DnaStatus& sire, const DnaStatus& dam) {
    TestOutcome o;
    o.test = test;
    o.sire = sire;
    o.dam = dam;
    // With s and d the halves each parent hands on, s * d is the number of quarters with two
    // copies and (2 - s) * (2 - d) the number with none. Carrier by carrier gives 1 * 1 = 1
    // affected, 1 * 1 = 1 clear and 4 - 1 - 1 = 2 carriers; clear by affected gives 0, 0 and 4.
    const int s = mutationHalves(sire.genotype), d = mutationHalves(dam.genotype);
    o.known = s >= 0 && d >= 0;
    if (o.known) {
        o.affected = s * d;
        o.clear = (2 - s) * (2 - d);
        o.carriers = 4 - o.affected - o.clear;
        o.affectedPossible = o.affected > 0;
    } else {
        // A free parent hands on no mutation: whatever the other is, no puppy is affected.
        o.affectedPossible = sire.genotype != Genotype::Clear && dam.genotype != Genotype::Clear;
    }
    return o;
}

QString TestOutcome::text() const {
    if (!known) {
        QString who;
        if (!sire.known() && !dam.known()) who = QStringLiteral("ninguno de los padres tiene análisis");
        else if (!sire.known()) who = QStringLiteral("el padre sin análisis");
        else who = QStringLiteral("la madre sin análisis");
        QString text = QStringLiteral("desconocido: %1").arg(who);
        // A clear parent settles that no puppy is affected even when the other is unknown. When
        // neither parent is known there is nothing to add, so the text ends after the reason.
        if (!affectedPossible) text += QStringLiteral("; ninguno afectado, portadores posibles");
        else if (sire.known() || dam.known()) text += QStringLiteral("; podría haber afectados");
        return text;
    }
    // Carrier by affected has 2 quarters affected and 2 carriers: "¡la mitad afectados! (la mitad
    // portadores)". Affected by affected leaves no carriers, so the bracket is dropped.
    if (affected > 0) {
        QString text = QStringLiteral("¡%1 afectados!").arg(quarters(affected));
        if (carriers > 0) text += QStringLiteral(" (%1 portadores)").arg(quarters(carriers));
        return text;
    }
    if (carriers == 0) return QStringLiteral("todos libres");
    // Clear by affected comes here, with all 4 quarters carriers. Clear by carrier falls through
    // to the last line as "la mitad portadores, ninguno afectado".
    if (clear == 0) return QStringLiteral("todos portadores, ninguno afectado");
    return QStringLiteral("%1 portadores, ninguno afectado").arg(quarters(carriers));
}

bool MatingHealth::anyWarning() const {
    return std::any_of(tests.begin(), tests.end(), [](const TestOutcome& t) { return t.warning(); });
}

bool MatingHealth::anyUnknown() const {
    return std::any_of(tests.begin(), tests.end(), [](const TestOutcome& t) { return !t.known; });
}

QStringList MatingHealth::warningTests() const {
    QStringList names;
    for (const TestOutcome& t : tests)
        if (t.warning()) names << t.test;
    return names;
}

QStringList MatingHealth::lines() const {
    QStringList lines;
    for (const TestOutcome& t : tests)
        lines << QStringLiteral("%1: %2 × %3 → %4").arg(t.test, t.sire.text(), t.dam.text(), t.text());
    return lines;
}

QString MatingHealth::summary() const {
    if (tests.isEmpty()) return {};
    QStringList warned, unknown;
    for (const TestOutcome& t : tests) {
        // A warning takes precedence, so a test that is both unknown and warned about is named
        // once, under the warning sign.
        if (t.warning()) warned << t.test;
        else if (!t.known) unknown << t.test;
    }
    QStringList parts;
    if (!warned.isEmpty()) parts << QStringLiteral("⚠ ") + warned.join(QStringLiteral(", "));
    if (!unknown.isEmpty()) parts << QStringLiteral("? ") + unknown.join(QStringLiteral(", "));
    // Reached when there are tests but none is warned about or unknown; a mating without tests has
    // already returned an empty text.
    if (parts.isEmpty()) return QStringLiteral("sin afectados");
    return parts.join(QStringLiteral("  "));
}

HealthIndex::HealthIndex(const QList<HealthRecord>& records, const KinshipPedigree* pedigree)
    : records_(records), pedigree_(pedigree), generations_(velmora::inheritanceGenerations(records)) {
    // testKeys_ and dates_ run parallel to records_: entry i of each belongs to record i. The loop
    // must therefore add one entry to both for each record, settings and records without a test
    // included.
    testKeys_.reserve(size_t(records_.size()));
    dates_.reserve(size_t(records_.size()));
    QHash<QString, QString> keyOf;  // the few tests' names repeat over every dog
    for (const HealthRecord& r : records_) {
        if (r.test.isEmpty()) {
            testKeys_.emplace_back();
        } else {
            auto known = keyOf.constFind(r.test);
            if (known == keyOf.constEnd()) known = keyOf.insert(r.test, testKey(r.test));
            testKeys_.push_back(*known);
        }
        dates_.push_back(r.dateValue());
    }
    QString lastDog, key;  // a dog's results mostly stand together: its key is made once
    for (qsizetype i = 0; i < records_.size(); ++i) {
        const HealthRecord& r = records_[i];
        if (r.isSetting()) continue;
        if (i == 0 || r.dog != lastDog) {
            lastDog = r.dog;
            key = healthKey(r.dog);
        }
        // A record whose dog gives no key stays in records_ but is filed under no dog.
        if (key.isEmpty()) continue;
        auto it = byDog_.find(key);
        if (it == byDog_.end()) {
            it = byDog_.insert(key, {});
            // Done once per key, so dogs_ holds each dog in the order of first appearance, spelled
            // as in its first record.
            dogs_ << r.dog;
        }
        it->records.append(int(i));
        const HealthKind kind = r.kindOf();
        // For the eyes the test field lists diseases, so it must not enter the tests' names.
        if (kind != HealthKind::Dna && kind != HealthKind::Other) continue;
        const QString& test = testKeys_[size_t(i)];
        if (test.isEmpty()) continue;
        if (!testNames_.contains(test)) {
            // The spelling shown is that of the common DNA tests when the key matches one,
            // otherwise that of the first record naming the test. One key thus has one name, which
            // lets other methods compare tests by name.
            QString shown = r.test.simplified();
            for (const QString& common : commonDnaTests())
                if (testKey(common) == test) shown = common;
            testNames_.insert(test, shown);
        }
        if (kind == HealthKind::Dna) {
            // dnaTests and latestDna are parallel too: position "at" holds a test's key in one and
            // the index of its newest record in the other. On equal dates, or when neither has a
            // date, the record further down the file replaces the earlier one.
            const qsizetype at = it->dnaTests.indexOf(test);
            if (at < 0) {
                it->dnaTests << test;
                it->latestDna << int(i);
            } else if (!later(it->latestDna[at], int(i))) {
                it->latestDna[at] = int(i);
            }
        }
    }
}

const HealthIndex::DogResults* HealthIndex::resultsFor(const QString& dogKey) const {
    const auto it = byDog_.constFind(dogKey);
    return it == byDog_.constEnd() ? nullptr : &*it;
}

// Whether record a is strictly newer than b. A missing or unreal date counts as older than any
// real one, and two such dates tie, so callers decide ties by writing !later(old, new).
bool HealthIndex::later(int a, int b) const {
    const QDate& da = dates_[size_t(a)];
    const QDate& db = dates_[size_t(b)];
    if (!da.isValid()) return false;
    return !db.isValid() || da > db;
}

QString HealthIndex::testName(const QString& test) const {
    const QString key = testKey(test);
    const auto it = testNames_.constFind(key);
    if (it != testNames_.constEnd()) return *it;
    for (const QString& common : commonDnaTests())
        if (testKey(common) == key) return common;
    return test.simplified();
}

QList<int> HealthIndex::resultsOf(const QString& dog) const {
    const DogResults* results = resultsFor(healthKey(dog));
    return results ? results->records : QList<int>();
}

// An empty test or scheme means no restriction. Ties go to the record further down the file, the
// same rule the constructor uses for latestDna.
std::optional<HealthRecord> HealthIndex::latest(const QString& dog, HealthKind kind, const QString& test,
                                                const QString& scheme) const {
    const QString wanted = testKey(test);
    int best = -1;
    for (const int i : resultsOf(dog)) {
        const HealthRecord& r = records_[i];
        if (r.kindOf() != kind) continue;
        if (!wanted.isEmpty() && testKeys_[size_t(i)] != wanted) continue;
        if (!scheme.isEmpty() && r.scheme != scheme) continue;
        if (best < 0 || !later(best, i)) best = i;
    }
    if (best < 0) return std::nullopt;
    return records_[best];
}

std::optional<HealthRecord> HealthIndex::best(const QString& dog, HealthKind kind, const QString& scheme) const {
    int best = -1, bestRank = -1;
    for (const int i : resultsOf(dog)) {
        const HealthRecord& r = records_[i];
        // Unlike in latest(), an empty scheme is no wildcard here: ranks compare only within one
        // scheme, so the scheme must match exactly.
        if (r.kindOf() != kind || r.scheme != scheme) continue;
        const int rank = gradeRank(kind, scheme, r.result);
        if (rank < 0) continue;
        // The lower rank wins whatever its date: a B from 2018 is returned over a C from 2021. The
        // date decides only between equal ranks.
        if (best < 0 || rank < bestRank || (rank == bestRank && !later(best, i))) {
            best = i;
            bestRank = rank;
        }
    }
    if (best < 0) return std::nullopt;
    return records_[best];
}

int HealthIndex::individualOf(const QString& dogKey) const {
    if (!pedigree_ || dogKey.isEmpty()) return -1;
    const int id = pedigree_->find(dogKey);
    // An id at or past individualCount() does not stand for an individual and becomes -1, so
    // callers need only test for a negative id.
    return id < pedigree_->individualCount() ? id : -1;
}

DnaStatus HealthIndex::ownStatus(const QString& dogKey, const QString& key) const {
    DnaStatus status;
    status.test = testName(key);
    const DogResults* dog = resultsFor(dogKey);
    const int own = dog ? dog->latestOf(key) : -1;
    if (own < 0) return status;
    // A result genotypeOf() cannot read leaves the genotype Unknown, yet the status still carries
    // the record's date.
    status.genotype = genotypeOf(records_[own].result);
    status.date = dates_[size_t(own)];
    return status;
}

// depth is how many generations may still be climbed. It drops by one at each step, so the
// recursion ends even if a pedigree loops back on itself. With depth 2, a dog's untested parents
// can be clear through tested grandparents, and great-grandparents are not reached.
DnaStatus HealthIndex::fromParents(int sire, int dam, const QString& key, int depth) const {
    DnaStatus status;
    status.test = testName(key);
    if (depth <= 0 || sire < 0 || dam < 0) return status;
    const DnaStatus s = statusOf(sire, key, depth - 1);
    if (s.genotype != Genotype::Clear) return status;
    const DnaStatus d = statusOf(dam, key, depth - 1);
    if (d.genotype != Genotype::Clear) return status;
    status.genotype = Genotype::Clear;
    status.inherited = true;
    // A tested parent counts 0 and an inherited one its own distance: a tested sire and a dam
    // clear through her tested parents give 1 + max(0, 1) = 2.
    status.generations = 1 + std::max(s.inherited ? s.generations : 0, d.inherited ? d.generations : 0);
    return status;
}

// Needs a valid individual and a pedigree; both hold because individualOf() gives -1 without a
// pedigree and fromParents() turns away negative parents.
DnaStatus HealthIndex::statusOf(int individual, const QString& key, int depth) const {
    const QString& name = pedigree_->name(individual);
    // An unnamed ancestor has no results; what its parents are still counts.
    if (!name.isEmpty()) {
        const DogResults* dog = resultsFor(name);
        // An own result ends the climb whatever it says, so a carrier, or a result that can't be
        // read, is never overruled by clear parents.
        if (dog && dog->dnaTests.contains(key)) return ownStatus(name, key);
    }
    return fromParents(pedigree_->sire(individual), pedigree_->dam(individual), key, depth);
}

DnaStatus HealthIndex::dnaStatus(const QString& dog, const QString& test) const {
    const QString dogKey = healthKey(dog);
    const QString key = testKey(test);
    const DogResults* own = resultsFor(dogKey);
    if (own && own->dnaTests.contains(key)) return ownStatus(dogKey, key);
    const int id = individualOf(dogKey);
    if (id < 0) {
        DnaStatus unknown;
        unknown.test = testName(key);
        return unknown;
    }
    return fromParents(pedigree_->sire(id), pedigree_->dam(id), key, generations_);
}

QStringList HealthIndex::candidateTests(const QString& dogKey, int individual) const {
    const DogResults* own = resultsFor(dogKey);
    QStringList keys = own ? own->dnaTests : QStringList();
    if (individual < 0 || generations_ <= 0) return keys;
    // The tests of the ancestors that free by inheritance may reach.
    QList<int> level{individual};
    // Inbred pedigrees reach the same ancestor by several paths; each is visited once, at its
    // nearest level.
    QSet<int> seen{individual};
    for (int g = 0; g < generations_ && !level.isEmpty(); ++g) {
        QList<int> next;
        for (const int id : level) {
            for (const int parent : {pedigree_->sire(id), pedigree_->dam(id)}) {
                if (parent < 0 || seen.contains(parent)) continue;
                seen.insert(parent);
                next << parent;
                if (const DogResults* theirs = resultsFor(pedigree_->name(parent)))
                    for (const QString& key : theirs->dnaTests)
                        if (!keys.contains(key)) keys << key;
            }
        }
        level = next;
    }
    // These are candidates only: an ancestor having a test doesn't make the dog clear for it.
    // dnaTests() does that check.
    return keys;
}

QStringList HealthIndex::dnaTests(const QString& dog) const {
    const QString dogKey = healthKey(dog);
    const DogResults* results = resultsFor(dogKey);
    const QStringList own = results ? results->dnaTests : QStringList();
    QStringList names;
    for (const QString& key : candidateTests(dogKey, individualOf(dogKey))) {
        // The dog's own tests stay whatever their result; an ancestor's test stays only when the
        // dog is clear by inheritance.
        if (!own.contains(key) && dnaStatus(dogKey, key).genotype != Genotype::Clear) continue;
        names << testName(key);
    }
    sortByName(names);
    return names;
}

// The same rule as fromParents(), applied to two named dogs, since the litter itself is not looked
// up in the pedigree.
DnaStatus HealthIndex::litterStatus(const QString& sire, const QString& dam, const QString& test) const {
    DnaStatus status;
    status.test = testName(test);
    if (generations_ <= 0) return status;
    const DnaStatus s = dnaStatus(sire, test);
    const DnaStatus d = dnaStatus(dam, test);
    if (s.genotype != Genotype::Clear || d.genotype != Genotype::Clear) return status;
    const int generations = 1 + std::max(s.inherited ? s.generations : 0, d.inherited ? d.generations : 0);
    // Each parent was worked out with the full reach, so the step down to the puppies may exceed
    // it. With a limit of 2, a sire clear at 2 generations would put the litter at 3, and it stays
    // unknown.
    if (generations > generations_) return status;
    status.genotype = Genotype::Clear;
    status.inherited = true;
    status.generations = generations;
    return status;
}

MatingHealth HealthIndex::mating(const QString& sire, const QString& dam) const {
    MatingHealth health;
    QStringList names = dnaTests(sire);
    // A test known for just one parent is kept, so that the other's missing result shows as
    // unknown.
    for (const QString& name : dnaTests(dam))
        if (!names.contains(name)) names << name;
    sortByName(names);
    for (const QString& name : names)
        health.tests << matingOutcome(name, dnaStatus(sire, name), dnaStatus(dam, name));
    return health;
}

QString HealthIndex::healthLine(const QString& dog) const {
    const QString key = healthKey(dog);
    if (key.isEmpty()) return {};
    QStringList parts;
    if (const auto hips = latest(key, HealthKind::Hips)) {
        // FCI is taken as understood and left out: "HD A", but "HD OFA Good".
        const bool fci = hips->scheme.isEmpty() || hips->scheme == kSchemeFci;
        parts << (fci ? QStringLiteral("HD %1").arg(hips->result)
                      : QStringLiteral("HD %1 %2").arg(hips->scheme, hips->result));
    }
    if (const auto elbows = latest(key, HealthKind::Elbows)) parts << QStringLiteral("ED %1").arg(elbows->result);
    if (const auto eyes = latest(key, HealthKind::Eyes)) parts << QStringLiteral("Ojos %1").arg(eyes->result);
    for (const QString& test : dnaTests(key)) {
        const DnaStatus status = dnaStatus(key, test);
        QString said;
        if (status.inherited) said = QStringLiteral("libre por herencia");
        else if (status.known()) said = genotypeWord(status.genotype);
        else if (const auto own = latest(key, HealthKind::Dna, test)) said = own->result;
        parts << (said.isEmpty() ? test : test + u' ' + said);
    }
    QStringList others;
    for (const int i : resultsOf(key)) {
        const HealthRecord& r = records_[i];
        if (r.kindOf() != HealthKind::Other) continue;
        const QString test = testKey(r.test);
        if (test.isEmpty() || others.contains(test)) continue;
        others << test;
        // Tests appear in the order of their first record but show their newest result. latest()
        // searches the same list that holds r, so it finds at least r and the dereference needs no
        // check.
        parts << QStringLiteral("%1 %2").arg(testName(test), latest(key, HealthKind::Other, test)->result);
    }
    return parts.join(kSeparator);
}

QString HealthIndex::litterHealthLine(const QString& sire, const QString& dam) const {
    QStringList names = dnaTests(sire);
    for (const QString& name : dnaTests(dam))
        if (!names.contains(name)) names << name;
    sortByName(names);
    QStringList parts;
    for (const QString& name : names)
        if (litterStatus(sire, dam, name).inherited) parts << name + QStringLiteral(" libre por herencia");
    return parts.join(kSeparator);
}

}  // namespace velmora
