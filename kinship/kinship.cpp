/*
 * Works out the inbreeding of a litter, existing or merely tried, from a merged pedigree. Names
 * become individual numbers first; a chart is drawn from these, and the generation figures and the
 * COI are read off it. A full analysis goes on to the whole-tree COI, the pedigree's reports and
 * the common ancestors. The ranking of males and the planned litters take the short form, redraw
 * one chart for each mating, and put the whole-tree COI in place of the chart's when every
 * generation is asked for.
 */
#include "kinship/kinship.h"

#include <QSet>
#include <algorithm>
#include <memory>

#include "kinship/coefficient.h"
#include "kinship/wholetree.h"
#include "store/dogtable.h"
#include "store/litterfile.h"

namespace velmora {

// kAllGenerations is 0, so it has to be tested before the clamp, which would otherwise turn it
// into 3. Thus 0 gives 12, 2 gives 3, 8 stays 8 and 20 gives 12.
int clampKinshipGenerations(int generations) {
    if (generations == kAllGenerations) return kMaxKinshipGenerations;
    return std::clamp(generations, kLeastAnalysedGenerations, kMaxKinshipGenerations);
}

namespace {

using coefficient::Chart;
using coefficient::ChartNode;

// The parents of one mating. A number of -1 means no parent; one at or past individualCount()
// stands for a typed name the pedigree lacks, and must not be used to index it. Such a number has
// no name to look up, so the names travel alongside.
struct Parents {
    int sire = -1;
    int dam = -1;
    QString sireName;
    QString damName;
};

// The individuals for two typed names; a name the pedigree does not know is
// an individual past its last, without parents.
Parents parentsNamed(const KinshipPedigree& pedigree, const QString& sire, const QString& dam) {
    Parents p;
    p.sireName = ancestorName(sire);
    p.damName = ancestorName(dam);
    const int unknownSire = pedigree.individualCount();
    if (!p.sireName.isEmpty()) {
        p.sire = pedigree.find(p.sireName);
        if (p.sire < 0) p.sire = unknownSire;
    }
    if (!p.damName.isEmpty()) {
        p.dam = pedigree.find(p.damName);
        // The same unknown name on both sides must give one number, or the chart would take one
        // dog for two. With 100 individuals, REX × REX gives 100 and 100, REX × LUNA gives 100 and
        // 101; an unknown dam beside a known sire also gets 101.
        if (p.dam < 0) p.dam = p.damName == p.sireName ? unknownSire : unknownSire + 1;
    }
    return p;
}

bool hasKnownParent(const KinshipPedigree& pedigree, int id) {
    return id >= 0 && id < pedigree.individualCount() && (pedigree.sire(id) >= 0 || pedigree.dam(id) >= 0);
}

void fillGenerations(const KinshipPedigree& pedigree, const Chart& chart, MatingAnalysis& result) {
    qint64 allKnown = 0, allPositions = 0;
    bool complete = true;
    // Named dogs met so far, over generations 1..g.
    coefficient::KeyTable<int> seen;
    seen.clear(chart.nodes().size());
    int distinctSoFar = 0;
    for (int g = 1; g <= chart.generations(); ++g) {
        GenerationStats stats;
        stats.generation = g;
        stats.positions = qint64(1) << g;
        for (int n = chart.levelBegin(g); n < chart.levelEnd(g); ++n) {
            const ChartNode& node = chart.nodes()[size_t(n)];
            // An unnamed individual holds a place whose dog is unknown.
            if (node.individual < pedigree.individualCount() && pedigree.isUnnamed(node.individual)) continue;
            stats.known += node.positions;
            ++stats.distinct;
            bool added = false;
            seen.findOrInsert(std::uint64_t(node.individual), 0, &added);
            if (added) ++distinctSoFar;
        }
        allKnown += stats.known;
        allPositions += stats.positions;
        stats.distinctSoFar = distinctSoFar;
        stats.positionsSoFar = allPositions;
        // For the litter of full siblings at g = 2, generation 1 adds 2 dogs on 2 places and
        // generation 2 adds their 2 parents on 4 places, so avk is 4 / 6 = 0.667 although
        // completeness is 1.
        stats.avk = double(distinctSoFar) / double(allPositions);
        stats.completeness = double(stats.known) / double(stats.positions);
        // Once a generation has a gap, no later one counts as complete, even a full one: an
        // unnamed dog may itself have named parents.
        complete = complete && stats.known == stats.positions;
        if (complete) result.completeGenerations = g;
        result.perGeneration.append(stats);
    }
    // Weighted by places, not a mean of the generations' figures: with 3 generations, the first
    // two full and half of the third known, it is (2 + 4 + 4) / 14 = 0.714. The clamp to at least
    // 3 generations keeps the divisor above 0.
    result.completeness = double(allKnown) / double(allPositions);
}

// The pedigree's reports that bear on this chart (and on the dog whose own
// inbreeding it is, when there is one).
void fillReports(const KinshipPedigree& pedigree, const Chart& chart, int subject, MatingAnalysis& result) {
    if (!pedigree.likelySameDogs().isEmpty()) {
        QSet<int> inChart;
        if (subject >= 0) inChart.insert(subject);
        for (const ChartNode& node : chart.nodes()) inChart.insert(node.individual);
        QList<int> pairs;
        for (const int id : inChart)
            for (const int p : pedigree.likelySameAbout(id)) {
                const LikelySameDog& same = pedigree.likelySameDogs()[p];
                if (inChart.contains(same.first) && inChart.contains(same.second)) pairs.append(p);
            }
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        for (const int p : pairs) result.likelySame.append(pedigree.likelySameDogs()[p]);
    }
    if (pedigree.contradictions().isEmpty() && pedigree.loops().isEmpty()) return;
    QList<int> contradictions, loops;
    if (subject >= 0) {
        contradictions += pedigree.contradictionsAbout(subject);
        loops += pedigree.loopsThrough(subject);
    }
    for (const ChartNode& node : chart.nodes()) {
        if (node.individual >= pedigree.individualCount()) continue;
        // A dog in the last generation has its parents outside the chart, so a dispute about them
        // cannot touch the chart's COI. If the same dog also stands nearer, its node there brings
        // the report in.
        if (node.depth < chart.generations()) contradictions += pedigree.contradictionsAbout(node.individual);
        loops += pedigree.loopsThrough(node.individual);
    }
    // A dog standing in several generations has a node in each, so its reports may have been
    // gathered more than once.
    for (QList<int>* list : {&contradictions, &loops}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    for (const int c : contradictions) result.contradictions.append(pedigree.contradictions()[c]);
    for (const int l : loops) result.loops.append(pedigree.loops()[l]);
}

// The COI and the figures of the chart; with `full` also the common ancestors
// and the reports. The chart may be one already used, to reuse its buffers.
MatingAnalysis analyse(const KinshipPedigree& pedigree, Chart& chart, const Parents& parents, int generations,
                       bool full, int subject = -1) {
    MatingAnalysis result;
    result.sire = parents.sireName;
    result.dam = parents.damName;
    result.sireIndividual = parents.sire;
    result.damIndividual = parents.dam;
    result.sireHasData = hasKnownParent(pedigree, parents.sire);
    result.damHasData = hasKnownParent(pedigree, parents.dam);
    result.generations = clampKinshipGenerations(generations);
    // Taken from the argument as given: after clamping, "all generations" looks just like 12.
    result.allGenerations = generations == kAllGenerations;
    result.source = pedigree.source();
    chart.draw(parents.sire, parents.dam, result.generations);
    fillGenerations(pedigree, chart, result);
    result.coi = chart.coi();
    if (!full) return result;

    WholeTreeInbreeding whole(pedigree);
    result.wholeTreeCoi = whole.coi(parents.sire, parents.dam);
    result.wholeTreeGenerations = whole.generations(parents.sire, parents.dam);

    fillReports(pedigree, chart, subject, result);
    const QHash<int, Chart::Meeting> met = chart.meetings();
    for (auto it = met.begin(); it != met.end(); ++it) {
        CommonAncestor ancestor;
        const int individual = it.key();
        // A number past the pedigree's last has no recorded parents, so it can be met only as the
        // sire or the dam itself; its name is then the typed one.
        ancestor.name = individual < pedigree.individualCount() ? pedigree.name(individual)
                        : individual == parents.sire            ? parents.sireName
                                                                : parents.damName;
        ancestor.individual = individual;
        ancestor.pathPairs = it->pathPairs;
        ancestor.contribution = it->contribution;
        ancestor.share = result.coi > 0.0 ? it->contribution / result.coi : 0.0;
        result.commonAncestors.append(ancestor);
    }
    std::sort(result.commonAncestors.begin(), result.commonAncestors.end(),
              [](const CommonAncestor& a, const CommonAncestor& b) {
                  if (a.contribution != b.contribution) return a.contribution > b.contribution;
                  return a.name < b.name;
              });
    return result;
}

}  // namespace

MatingAnalysis analyseMating(const KinshipPedigree& pedigree, const QString& sire, const QString& dam,
                             int generations) {
    Chart chart(pedigree);
    return analyse(pedigree, chart, parentsNamed(pedigree, sire, dam), generations, true);
}

MatingAnalysis analyseMatingFigures(const KinshipPedigree& pedigree, const QString& sire, const QString& dam,
                                    int generations) {
    Chart chart(pedigree);
    return analyse(pedigree, chart, parentsNamed(pedigree, sire, dam), generations, false);
}

// Takes the parents by number instead of looking their names up again, so an unnamed parent still
// brings its ancestors into the chart. A dog the pedigree lacks leaves both parents at -1, and
// dogKnown tells that apart from a known dog without recorded parents.
MatingAnalysis analyseDog(const KinshipPedigree& pedigree, const QString& dog, int generations) {
    Parents parents;
    const int id = pedigree.find(dog);
    if (id >= 0) {
        parents.sire = pedigree.sire(id);
        parents.dam = pedigree.dam(id);
        if (parents.sire >= 0) parents.sireName = pedigree.name(parents.sire);
        if (parents.dam >= 0) parents.damName = pedigree.name(parents.dam);
    }
    Chart chart(pedigree);
    MatingAnalysis result = analyse(pedigree, chart, parents, generations, true, id);
    result.ofDog = true;
    result.dog = ancestorName(dog);
    result.dogKnown = id >= 0;
    return result;
}

namespace {

bool named(const KinshipPedigree& pedigree, int id) { return id >= 0 && !pedigree.isUnnamed(id); }

// The first match wins, so the order decides for a male who fits twice: one who sired the dam out
// of his own mother is also her half-brother, yet is given as DamsSire.
DamRelative relativeOfDam(const KinshipPedigree& pedigree, int male, int dam) {
    if (male < 0 || dam < 0 || male >= pedigree.individualCount() || dam >= pedigree.individualCount())
        return DamRelative::None;
    const int sire = pedigree.sire(male), mother = pedigree.dam(male);
    if (pedigree.sire(dam) == male) return DamRelative::DamsSire;
    if (sire == dam || mother == dam) return DamRelative::Son;
    // Without the test in named(), two dogs with no recorded sire would match as -1 == -1 and pass
    // for half-siblings.
    const bool sameSire = named(pedigree, sire) && sire == pedigree.sire(dam);
    const bool sameDam = named(pedigree, mother) && mother == pedigree.dam(dam);
    if (sameSire && sameDam) return DamRelative::FullBrother;
    if (sameSire || sameDam) return DamRelative::HalfBrother;
    return DamRelative::None;
}

}  // namespace

QList<TrialMating> rankTrialMatings(const KinshipPedigree& pedigree, const DogTable& dogs, const QString& dam,
                                    int generations) {
    QList<TrialMating> ranking;
    Chart chart(pedigree);
    const QString damName = ancestorName(dam);
    QList<int> sires;
    for (int entry = 1; entry <= dogs.dogCount(); ++entry) {
        const DogRecord& dog = dogs.dogAt(entry);
        if (!dog.isMale) continue;
        const QString sireName = ancestorName(dog.name);
        if (sireName.isEmpty() || sireName == damName) continue;
        const Parents parents = parentsNamed(pedigree, sireName, damName);
        const MatingAnalysis a = analyse(pedigree, chart, parents, generations, false);
        ranking.append({a.sire, a.coi, a.completeness, a.completeGenerations, a.sireHasData,
                        relativeOfDam(pedigree, parents.sire, parents.dam)});
        sires.append(parents.sire);
    }
    // Over every generation: one row of the dam gives every male's figure.
    if (generations == kAllGenerations && !ranking.isEmpty()) {
        WholeTreeInbreeding whole(pedigree);
        const QList<double> all = whole.coiWith(parentsNamed(pedigree, damName, damName).sire, sires);
        // Only the COI is replaced; completeness and completeGenerations still describe the chart
        // of 12 generations. The figures are paired with the rows by index, in the order of sires,
        // so this has to come before the sort.
        for (qsizetype i = 0; i < ranking.size(); ++i) ranking[i].coi = all[i];
    }
    // Males without a known parent go last whatever their COI, since a 0 for want of data would
    // otherwise head the list.
    std::sort(ranking.begin(), ranking.end(), [](const TrialMating& a, const TrialMating& b) {
        if (a.hasData != b.hasData) return a.hasData;
        if (a.hasData && a.coi != b.coi) return a.coi < b.coi;
        return a.sire < b.sire;
    });
    return ranking;
}

PlannedLittersKinship analysePlannedLitters(const KinshipPedigree& pedigree, const LitterFile& planned,
                                            int generations) {
    PlannedLittersKinship result;
    result.problem = planned.problem();
    Chart chart(pedigree);
    std::unique_ptr<WholeTreeInbreeding> whole;
    if (generations == kAllGenerations) whole = std::make_unique<WholeTreeInbreeding>(pedigree);
    for (int record = 0; record < planned.recordCount(); ++record) {
        const QStringList values = planned.values(record);
        const Parents parents = parentsNamed(pedigree, values[PlannedLitterRecord::sireName],
                                             values[PlannedLitterRecord::damName]);
        const MatingAnalysis a = analyse(pedigree, chart, parents, generations, false);
        // The chart's analysis is needed in both cases for the normalised names and the
        // completeness, which therefore covers at most 12 generations even beside a whole-tree
        // COI.
        const double coi = whole ? whole->coi(parents.sire, parents.dam) : a.coi;
        result.litters.append({record, planned.listText(record), a.sire, a.dam, coi, a.completeness});
    }
    return result;
}

}  // namespace velmora
