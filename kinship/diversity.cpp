/*
 * Turns lists of dog names into pairwise kinships, mean kinships, founder and ancestor
 * contributions, and a Spanish text report. Names first become integer individuals. Kinship then
 * comes from drawing a chart for a pair and reading its COI, while the founder figures come from a
 * separate trace of the set's pedigree, where shares of genes pass from descendants to ancestors.
 * analyseDiversity joins the two halves: the matrix supplies the means, analyseFounders the rest.
 * Set indices refer to positions in the matrix, so its order of names must be kept.
 */
#include "kinship/diversity.h"

#include <QHash>
#include <algorithm>
#include <numeric>

#include "kinship/coefficient.h"
#include "kinship/kinship.h"
#include "kinship/kinshipreport.h"

#include <QLocale>

namespace velmora {

namespace {

// The individuals for some names; a name the pedigree does not know (or an
// empty one) gets an individual past its last, one for each different name.
std::vector<int> individualsOf(const KinshipPedigree& pedigree, const QStringList& names) {
    // Parallel to `names`, repeats included: callers use one index for both lists.
    std::vector<int> ids;
    QHash<QString, int> unknown;
    for (const QString& typed : names) {
        const QString name = ancestorName(typed);
        int id = pedigree.find(name);
        if (id < 0) {
            auto it = unknown.constFind(name);
            // With 100 individuals known, the first unknown name gets 100 and the next different
            // one 101. A repeated unknown name gets its earlier number back, so it still counts as
            // one dog.
            if (it == unknown.constEnd()) it = unknown.insert(name, pedigree.individualCount() + int(unknown.size()));
            id = *it;
        }
        ids.push_back(id);
    }
    return ids;
}

// The bound is tested first because numbers past the last individual stand for unknown names,
// which have no entry in the pedigree.
bool knowsParent(const KinshipPedigree& pedigree, int id) {
    return id < pedigree.individualCount() && (pedigree.sire(id) >= 0 || pedigree.dam(id) >= 0);
}

}  // namespace

// Draws one chart per pair with i <= j and mirrors the result. The diagonal pairs a dog with
// itself, which gives (1 + F) / 2 rather than 1.
KinshipMatrix KinshipMatrix::compute(const KinshipPedigree& pedigree, const QStringList& dogs, int generations) {
    KinshipMatrix m;
    m.generations_ = clampKinshipGenerations(generations);
    for (const QString& dog : dogs) m.names_ << ancestorName(dog);
    const std::vector<int> ids = individualsOf(pedigree, dogs);
    const size_t n = ids.size();
    m.values_.assign(n * n, 0.0);
    m.hasData_.resize(n);
    coefficient::Chart chart(pedigree);
    for (size_t i = 0; i < n; ++i) {
        m.hasData_[i] = knowsParent(pedigree, ids[i]) ? 1 : 0;
        for (size_t j = i; j < n; ++j) {
            double f;
            if (i != j && ids[i] == ids[j]) {
                // Row i starts at j = i, so its diagonal is already filled here. Two listings of a
                // dog that is not inbred therefore get 0.5.
                f = m.values_[i * n + i];  // one dog listed twice
            } else {
                chart.draw(ids[i], ids[j], m.generations_);
                f = chart.coi();
            }
            m.values_[i * n + j] = m.values_[j * n + i] = f;
        }
    }
    return m;
}

// Gives -1 for a dog not in the matrix, and the first position for one listed twice.
int KinshipMatrix::indexOf(const QString& dog) const { return int(names_.indexOf(ancestorName(dog))); }

// An index repeated in `set` weighs once per repeat. Indices are not checked against the size.
double KinshipMatrix::meanKinship(int i, const QList<int>& set) const {
    if (set.isEmpty()) return 0.0;
    double sum = 0.0;
    for (const int j : set) sum += at(i, j);
    return sum / double(set.size());
}

// Goes through a two-dog matrix, so equal names give the dog's kinship with itself.
double kinshipOf(const KinshipPedigree& pedigree, const QString& a, const QString& b, int generations) {
    return KinshipMatrix::compute(pedigree, {a, b}, generations).at(0, 1);
}

// The puppy is not counted as a member of the set. Parents' means of 0.10 and 0.20 give 0.15.
double puppyMeanKinship(const KinshipMatrix& matrix, int sire, int dam, const QList<int>& set) {
    return 0.5 * (matrix.meanKinship(sire, set) + matrix.meanKinship(dam, set));
}

namespace {

// The set's pedigree traced G generations back: every individual reached, the
// links kept (from an individual nearer than G to its parents), and, in an
// order where every individual comes before its parents, the walk.
struct Traced {
    std::vector<int> ids;                 // traced individuals, descendants before ancestors
    QHash<int, int> index;                // individual -> position in ids
    std::vector<int> sire, dam;           // positions of kept parents; -1 none
    std::vector<char> unknownSire, unknownDam;  // a parent unknown while the other is kept
    std::vector<char> ancestor;           // reached as a parent of someone
    std::vector<double> own;              // each set's dog's weight (1/N each time it is listed)
};

// Walks breadth first, so an individual is recorded at its smallest distance from the set. A set's
// dog that is also another's grandsire stays at depth 0 and has its own parents followed for the
// full G generations. `generations` is used as given, so callers clamp it.
Traced trace(const KinshipPedigree& pedigree, const std::vector<int>& set, int generations) {
    Traced t;
    QHash<int, int> depth;
    std::vector<int> frontier;
    for (const int id : set)
        if (!depth.contains(id)) {
            // A dog listed twice is walked once; its double weight is added to `own` at the end.
            depth.insert(id, 0);
            frontier.push_back(id);
        }
    for (int d = 0; d < generations && !frontier.empty(); ++d) {
        std::vector<int> next;
        for (const int id : frontier) {
            if (id >= pedigree.individualCount()) continue;
            for (const int parent : {pedigree.sire(id), pedigree.dam(id)})
                if (parent >= 0 && !depth.contains(parent)) {
                    depth.insert(parent, d + 1);
                    next.push_back(parent);
                }
        }
        frontier = std::move(next);
    }
    for (auto it = depth.cbegin(); it != depth.cend(); ++it) t.ids.push_back(it.key());
    // Descendants first: of two individuals, the one with the larger rank is
    // never the other's ancestor. Names past the pedigree have no ancestors.
    const auto rank = [&](int id) { return id < pedigree.individualCount() ? pedigree.ancestryRank(id) : -1; };
    // The hash yields its keys in no fixed order, so this sort also makes the result repeatable,
    // with equal ranks ordered by number. The single passes over `ids` in fillFounders depend on
    // descendants coming first.
    std::sort(t.ids.begin(), t.ids.end(), [&](int a, int b) {
        const int ra = rank(a), rb = rank(b);
        return ra != rb ? ra > rb : a < b;
    });
    const size_t n = t.ids.size();
    for (size_t i = 0; i < n; ++i) t.index.insert(t.ids[i], int(i));
    t.sire.assign(n, -1);
    t.dam.assign(n, -1);
    t.unknownSire.assign(n, 0);
    t.unknownDam.assign(n, 0);
    t.ancestor.assign(n, 0);
    t.own.assign(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
        const int id = t.ids[i];
        // An individual at depth G keeps no links and so ends as a founder. Any nearer one was
        // expanded above, so its known parents are in `index` and the lookups below find them.
        if (depth.value(id) >= generations || id >= pedigree.individualCount()) continue;
        const int s = pedigree.sire(id), d = pedigree.dam(id);
        if (s >= 0) t.sire[i] = t.index.value(s);
        if (d >= 0) t.dam[i] = t.index.value(d);
        if (s >= 0) t.ancestor[size_t(t.sire[i])] = 1;
        if (d >= 0) t.ancestor[size_t(t.dam[i])] = 1;
        // At most one of the two flags is set for an individual: with both parents unknown it is
        // itself the founder.
        t.unknownSire[i] = s < 0 && d >= 0;
        t.unknownDam[i] = d < 0 && s >= 0;
    }
    // The weights add up to 1. In a set of four entries, a dog listed twice gets 0.5.
    for (const int id : set) t.own[size_t(t.index.value(id))] += 1.0 / double(set.size());
    return t;
}

QString nameOf(const KinshipPedigree& pedigree, const QStringList& typedNames, const std::vector<int>& set, int id) {
    if (id < pedigree.individualCount()) {
        const QString& name = pedigree.name(id);
        return name.isEmpty() ? QStringLiteral("(sin nombre)") : name;
    }
    // Numbers past the pedigree come only from the set's own names, so the name is found by its
    // position there.
    for (size_t i = 0; i < set.size(); ++i)
        if (set[i] == id) return ancestorName(typedNames[qsizetype(i)]);
    return QStringLiteral("(sin nombre)");
}

// The name settles equal shares, so founders with the same contribution are listed alphabetically.
bool byShare(const FounderShare& a, const FounderShare& b) {
    if (a.share != b.share) return a.share > b.share;
    return a.name < b.name;
}

// Fills only the founder and ancestor fields of `result`, and leaves them at their defaults for an
// empty set. Founders come from one pass of gene flow, ancestors from repeated passes that choose
// one at a time.
void fillFounders(const KinshipPedigree& pedigree, const QStringList& typedNames, const std::vector<int>& set,
                  int generations, DiversityAnalysis& result) {
    if (set.empty()) return;
    const Traced t = trace(pedigree, set, generations);
    const size_t n = t.ids.size();

    // The flow of the set's genes up the traced pedigree; what stays at an
    // individual (an unknown parent's half, or all of it) is a founder's.
    std::vector<double> flow = t.own;
    std::vector<double> founder(n, 0.0);
    std::vector<double> unknownShare(n, 0.0);  // the half of an unknown parent, by the child
    // One pass is enough: descendants come first, so flow[i] has received everything from its
    // children when it is read. For two full siblings whose parents are founders, each sibling
    // starts with 0.5 and hands 0.25 to each parent. Both parents end at 0.5, the squares sum to
    // 0.5 and fe is 2.
    for (size_t i = 0; i < n; ++i) {
        const double w = flow[i];
        if (t.sire[i] >= 0) flow[size_t(t.sire[i])] += 0.5 * w;
        if (t.dam[i] >= 0) flow[size_t(t.dam[i])] += 0.5 * w;
        // With no kept parent the whole flow stays here. With one, half has gone up to it and the
        // other half is credited to the unknown parent, so no share is lost.
        if (t.sire[i] < 0 && t.dam[i] < 0) founder[i] = w;
        else if (t.unknownSire[i] || t.unknownDam[i]) unknownShare[i] = 0.5 * w;
    }
    double squares = 0.0;
    for (size_t i = 0; i < n; ++i) {
        if (founder[i] > 0.0) {
            result.founderShares << FounderShare{nameOf(pedigree, typedNames, set, t.ids[i]), founder[i], false};
            squares += founder[i] * founder[i];
        }
        if (unknownShare[i] > 0.0) {
            const QString child = nameOf(pedigree, typedNames, set, t.ids[i]);
            result.founderShares << FounderShare{t.unknownSire[i] ? QStringLiteral("padre desconocido de %1").arg(child)
                                                                  : QStringLiteral("madre desconocida de %1").arg(child),
                                                 unknownShare[i], true};
            squares += unknownShare[i] * unknownShare[i];
            ++result.unknownParentFounders;
        }
    }
    std::sort(result.founderShares.begin(), result.founderShares.end(), byShare);
    result.founders = int(result.founderShares.size());
    result.founderEquivalents = squares > 0.0 ? 1.0 / squares : 0.0;

    // Boichard's marginal contributions. Candidates: ancestors, founders
    // (a set's dog without known parents among them) and unknown parents,
    // these last as nodes of their own past the traced ones.
    std::vector<int> phantomOf;  // phantom k is the unknown parent of traced individual phantomOf[k]
    // One phantom per individual is enough, since only one parent can be flagged unknown.
    for (size_t i = 0; i < n; ++i)
        if (t.unknownSire[i] || t.unknownDam[i]) phantomOf.push_back(int(i));
    const size_t total = n + phantomOf.size();
    std::vector<int> phantomIndex(n, -1);
    for (size_t k = 0; k < phantomOf.size(); ++k) phantomIndex[size_t(phantomOf[k])] = int(n + k);
    std::vector<char> candidate(total, 1);
    // A set's dog with a known parent and no traced offspring is left out. Otherwise a set of one
    // dog would be explained wholly by that dog, and fa would be 1. Phantoms keep the 1 they were
    // given above.
    for (size_t i = 0; i < n; ++i)
        candidate[i] = t.ancestor[i] || (t.sire[i] < 0 && t.dam[i] < 0) ? 1 : 0;
    std::vector<char> chosen(total, 0);
    std::vector<double> q(total), s(total);
    const auto parentsOf = [&](size_t i, int* a, int* b) {
        *a = t.sire[i];
        *b = t.dam[i];
        // The phantom takes the place of the -1, so the passes below treat an unknown parent like
        // a traced one.
        if (t.unknownSire[i]) *a = phantomIndex[i];
        if (t.unknownDam[i]) *b = phantomIndex[i];
    };
    // Each round goes over the whole pedigree again, so the cap bounds the work. If it is reached,
    // `explained` stays below 1 and the report can say so.
    constexpr int kMostAncestors = 2000;
    double explained = 0.0, squaresQ = 0.0;
    // The tolerance absorbs rounding: shares such as 1/3 may not add up to exactly 1.
    for (int round = 0; round < kMostAncestors && explained < 1.0 - 1e-9; ++round) {
        // Contributions with the chosen ancestors' pedigrees cut.
        std::fill(q.begin(), q.end(), 0.0);
        for (size_t i = 0; i < n; ++i) q[i] = t.own[i];
        // Descendants first again. A chosen ancestor still receives genes but passes none on, so
        // its own ancestors are credited only with what reaches them by other lines.
        for (size_t i = 0; i < n; ++i) {
            if (chosen[i]) continue;
            int a, b;
            parentsOf(i, &a, &b);
            if (a >= 0) q[size_t(a)] += 0.5 * q[i];
            if (b >= 0) q[size_t(b)] += 0.5 * q[i];
        }
        // The share of each one's genes that comes from the chosen ones, parents first.
        std::fill(s.begin(), s.end(), 0.0);
        for (size_t k = n; k < total; ++k) s[k] = chosen[k] ? 1.0 : 0.0;
        // Runs backwards because a parent's share must be final before its child reads it. The
        // phantoms, which have no parents, were set just above.
        for (size_t i = n; i-- > 0;) {
            if (chosen[i]) {
                s[i] = 1.0;
                continue;
            }
            int a, b;
            parentsOf(i, &a, &b);
            s[i] = 0.5 * ((a >= 0 ? s[size_t(a)] : 0.0) + (b >= 0 ? s[size_t(b)] : 0.0));
        }
        size_t best = total;
        double bestShare = 0.0;
        QString bestName;
        for (size_t k = 0; k < total; ++k) {
            if (!candidate[k] || chosen[k]) continue;
            // Removes what the chosen ones already explain. A candidate with q 0.5 whose sire is
            // chosen and whose dam owes nothing to the chosen has s 0.5, and adds 0.25.
            const double marginal = q[k] * (1.0 - s[k]);
            if (marginal <= 1e-12) continue;
            // Candidates within 1e-15 of each other count as equal and the lower index stays, so
            // traced individuals go before phantoms and rounding noise does not decide the order.
            if (marginal > bestShare + 1e-15 || (best < total && std::abs(marginal - bestShare) <= 1e-15 && k < best)) {
                best = k;
                bestShare = marginal;
            }
        }
        // Nobody left adds anything measurable. The loop must end here, as `total` is not a valid
        // index.
        if (best == total) break;
        chosen[best] = 1;
        if (best < n) {
            bestName = nameOf(pedigree, typedNames, set, t.ids[best]);
        } else {
            const size_t child = size_t(phantomOf[best - n]);
            const QString childName = nameOf(pedigree, typedNames, set, t.ids[child]);
            bestName = t.unknownSire[child] ? QStringLiteral("padre desconocido de %1").arg(childName)
                                            : QStringLiteral("madre desconocida de %1").arg(childName);
        }
        result.ancestorShares << FounderShare{bestName, bestShare, best >= n};
        explained += bestShare;
        squaresQ += bestShare * bestShare;
    }
    // Rounding can carry the sum slightly past 1.
    result.explained = std::min(1.0, explained);
    result.effectiveAncestors = squaresQ > 0.0 ? 1.0 / squaresQ : 0.0;
}

}  // namespace

// Leaves `dogs` empty and the mean kinship and gene diversity at their defaults; analyseDiversity
// fills those in afterwards.
DiversityAnalysis analyseFounders(const KinshipPedigree& pedigree, const QStringList& set, int generations) {
    DiversityAnalysis result;
    result.generations = clampKinshipGenerations(generations);
    for (const QString& dog : set) result.set << ancestorName(dog);
    fillFounders(pedigree, set, individualsOf(pedigree, set), result.generations, result);
    return result;
}

DiversityAnalysis analyseDiversity(const KinshipPedigree& pedigree, const QStringList& dogs, QList<int> set,
                                   int generations) {
    // The matrix covers all the dogs, not just the set, because dogs outside it also get a mean
    // kinship with it.
    return analyseDiversity(pedigree, KinshipMatrix::compute(pedigree, dogs, generations), std::move(set));
}

// `set` is taken by value so that an empty one can be filled with every index of the matrix.
DiversityAnalysis analyseDiversity(const KinshipPedigree& pedigree, const KinshipMatrix& matrix, QList<int> set) {
    if (set.isEmpty())
        for (int i = 0; i < matrix.size(); ++i) set << i;
    QStringList setNames;
    for (const int i : set) setNames << matrix.names()[i];
    DiversityAnalysis result = analyseFounders(pedigree, setNames, matrix.generations());
    for (int i = 0; i < matrix.size(); ++i)
        result.dogs << DogMeanKinship{matrix.names()[i], matrix.meanKinship(i, set), set.contains(i), matrix.hasData(i)};
    double sum = 0.0;
    // result.dogs follows the matrix order, so a set index also selects its entry there. This must
    // run after the loop that fills it.
    for (const int i : set) sum += result.dogs[i].meanKinship;
    result.meanKinship = set.isEmpty() ? 0.0 : sum / double(set.size());
    // The mean includes each dog's kinship with itself. Two unrelated dogs that are not inbred
    // average (0.5 + 0 + 0 + 0.5) / 4 = 0.25, which leaves a diversity of 0.75.
    result.geneDiversity = 1.0 - result.meanKinship;
    return result;
}

QString diversityReport(const DiversityAnalysis& a) {
    // A fixed locale, so that fe and fa get a decimal comma whatever the system's settings.
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    QString r = QStringLiteral("Diversidad del criadero: %1 perros, %2 generaciones\n\n").arg(a.set.size()).arg(a.generations);
    r += QStringLiteral("Parentesco medio: %1\nDiversidad génica (1 − parentesco medio): %2\n")
             .arg(percentText(a.meanKinship), percentText(a.geneDiversity));
    r += QStringLiteral("Fundadores: %1").arg(a.founders);
    if (a.unknownParentFounders > 0)
        r += QStringLiteral(" (%1 de ellos padres desconocidos de un perro con el otro padre conocido)")
                 .arg(a.unknownParentFounders);
    r += QStringLiteral("\nFundadores equivalentes (fe, Lacy 1989): %1\n")
             .arg(spanish.toString(a.founderEquivalents, 'f', 2));
    r += QStringLiteral("Número efectivo de antepasados (fa, Boichard y otros 1997): %1\n")
             .arg(spanish.toString(a.effectiveAncestors, 'f', 2));
    // Shown only when the choice of ancestors stopped short of the whole; the threshold keeps
    // rounding from triggering it.
    if (a.explained < 0.999999)
        r += QStringLiteral("  (los %1 antepasados contados explican el %2 de los genes)\n")
                 .arg(a.ancestorShares.size())
                 .arg(percentText(a.explained));
    // A copy is sorted, since the analysis keeps its dogs in the order given. The stable sort
    // keeps that order among equal means.
    QList<DogMeanKinship> dogs = a.dogs;
    std::stable_sort(dogs.begin(), dogs.end(),
                     [](const DogMeanKinship& x, const DogMeanKinship& y) { return x.meanKinship < y.meanKinship; });
    if (!dogs.isEmpty()) {
        r += QStringLiteral("\nParentesco medio de cada perro con el conjunto (el más bajo primero):\n");
        // The four texts go into a single arg() call, which replaces the markers in one pass, so a
        // "%1" inside a dog's name is left alone. Longer names are not cut; they push the
        // percentage to the right.
        for (const DogMeanKinship& d : dogs)
            r += QStringLiteral("  %1%2%3%4\n")
                     .arg(d.dog.leftJustified(32, u' '), percentText(d.meanKinship).rightJustified(9, u' '),
                          d.inSet ? QString() : QStringLiteral("  (fuera del conjunto)"),
                          d.hasData ? QString() : QStringLiteral("  (sin antepasados conocidos)"));
    }
    if (!a.founderShares.isEmpty()) {
        r += QStringLiteral("\nFundadores y su aporte a los genes del conjunto:\n");
        for (const FounderShare& f : a.founderShares)
            r += QStringLiteral("  %1%2\n").arg(f.name.leftJustified(40, u' '), percentText(f.share).rightJustified(9, u' '));
    }
    return r;
}

// Draws only the pairs needed instead of a full matrix. The dog is resolved together with the set,
// so an unknown name that is also in the set gets the same number and is paired with itself.
double meanKinshipWith(const KinshipPedigree& pedigree, const QString& dog, const QStringList& set, int generations) {
    if (set.isEmpty()) return 0.0;
    const std::vector<int> ids = individualsOf(pedigree, QStringList(set) << dog);
    const int self = ids.back();
    coefficient::Chart chart(pedigree);
    double sum = 0.0;
    // Stops before the last entry, which is the dog itself as appended above. If the set also
    // lists it, that listing does count.
    for (size_t j = 0; j + 1 < ids.size(); ++j) {
        chart.draw(self, ids[j], clampKinshipGenerations(generations));
        sum += chart.coi();
    }
    return sum / double(set.size());
}

}  // namespace velmora
