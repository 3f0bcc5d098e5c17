/*
 * Turns a stored pedigree entry into the flat list of places a certificate prints. One helper lays
 * out the places for both public functions: one looks for the deepest generation with a name, the
 * other adds the inbreeding figures from the chart's own two parents. The entry fills at most four
 * generations; the merged pedigree supplies only the fifth.
 */
#include "kinship/certificatechart.h"

#include <algorithm>

#include "kinship/kinship.h"

namespace velmora {

namespace {

// A stored cell without an ancestor: empty, "-", or only blanks.
QString placeText(const QString& cell) { return ancestorName(cell).isEmpty() ? QString() : cell; }

}  // namespace

std::optional<PedigreeEntry> pedigreeEntryOf(const PedigreeRead& read, const QString& key) {
    // Searched from the end, so that of several entries with the same key the last wins.
    for (qsizetype e = read.entryNames.size() - 1; e >= 0; --e) {
        if (read.entryNames[e] != key) continue;
        const qsizetype at = read.keyPositions[e];
        PedigreeEntry entry;
        entry.key = key;
        for (int k = 0; k < kCellsPerSide; ++k) {
            // The two sides alternate in the image: cell 0 is read at +2 and +4, cell 1 at +6 and
            // +8.
            entry.padre[size_t(k)] = read.image.value(at + 4 * k + 2);
            entry.madre[size_t(k)] = read.image.value(at + 4 * k + 4);
        }
        return entry;
    }
    return std::nullopt;
}

namespace {

// The places of the chart, without the inbreeding figure.
CertificateChart chartPlacesOf(const KinshipPedigree& merged, const PedigreeEntry& entry, int generations) {
    CertificateChart chart;
    chart.generations = std::clamp(generations, kMinCertificateGenerations, kMaxCertificateGenerations);
    // Every place exists from the start, since the steps below assign by index: 14 places for
    // three generations, 62 for five.
    chart.cells = QStringList(chartPlaces(chart.generations), QString());

    // Cell k of a side stands at depth d (0 for the parent) and place
    // k + 1 - 2^d of that side's part of generation d + 1.
    const int fromEntry = std::min(chart.generations, 4);
    for (int k = 0; k < kCellsPerSide; ++k) {
        int depth = 0;
        while ((2 << depth) <= k + 1) ++depth;
        const int generation = depth + 1;
        // The generation never falls as k grows, so the first one too deep ends the loop.
        if (generation > fromEntry) break;
        // For k = 5 the depth is 2 and the generation 3: the padre cell goes to place 2, the madre
        // cell to place 4 + 2 = 6.
        const int place = k + 1 - (1 << depth);
        chart.cells[chartIndex(generation, place)] = placeText(entry.padre[size_t(k)]);
        chart.cells[chartIndex(generation, (1 << depth) + place)] = placeText(entry.madre[size_t(k)]);
    }

    if (chart.generations == 5) {
        for (int place = 0; place < 16; ++place) {
            const int id = merged.find(chart.cell(4, place));
            // An ancestor not found leaves both its parents' places empty.
            if (id < 0) continue;
            if (merged.sire(id) >= 0) chart.cells[chartIndex(5, 2 * place)] = merged.name(merged.sire(id));
            if (merged.dam(id) >= 0) chart.cells[chartIndex(5, 2 * place + 1)] = merged.name(merged.dam(id));
        }
    }
    return chart;
}

}  // namespace

int certificateGenerationsReached(const KinshipPedigree& merged, const PedigreeEntry& entry) {
    const CertificateChart chart = chartPlacesOf(merged, entry, kMaxCertificateGenerations);
    // Generation 3 is not tested, as it is the answer anyway.
    for (int g = kMaxCertificateGenerations; g > kMinCertificateGenerations; --g)
        for (int p = 0; p < (1 << g); ++p)
            if (!chart.cell(g, p).isEmpty()) return g;
    return kMinCertificateGenerations;
}

CertificateChart certificateChart(const KinshipPedigree& merged, const PedigreeEntry& entry, int generations,
                                  bool allGenerations) {
    CertificateChart chart = chartPlacesOf(merged, entry, generations);

    const QString sire = chart.cell(1, 0);
    const QString dam = chart.cell(1, 1);
    chart.knownParents = !sire.isEmpty() || !dam.isEmpty();
    // The clamped count, not the argument, so the figure covers the generations drawn.
    chart.coiGenerations = chart.generations;
    // One known parent is enough for the analysis; with none the figures stay zero.
    if (chart.knownParents) {
        const MatingAnalysis analysis = analyseMating(merged, sire, dam, chart.coiGenerations);
        chart.coi = analysis.coi;
        chart.completeGenerations = analysis.completeGenerations;
        if (allGenerations) {
            chart.wholeTreeCoi = analysis.wholeTreeCoi;
            chart.wholeTreeGenerations = analysis.wholeTreeGenerations;
        }
    }
    return chart;
}

}  // namespace velmora
