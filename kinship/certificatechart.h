#pragma once
// Who stands where on a pedigree certificate, and the inbreeding figure it
// prints.
//
// The chart of G generations (3 to 5) numbers its places generation by
// generation: generation 1 holds the sire and the dam, generation g holds 2^g
// places, top to bottom, and the parents of place p of generation g are
// places 2p (the sire) and 2p + 1 (the dam) of generation g + 1. The first
// four generations are the 30 cells of the dog's pedigree entry, each with
// all its lines; the fifth comes from the merged family tree of the
// inbreeding analysis: the parents it knows of each ancestor of the fourth
// generation, by name. What nobody knows stays empty.
#include <QString>
#include <QStringList>
#include <optional>

#include "kinship/mergedpedigree.h"
#include "store/pedigreefile.h"
#include "store/pedigreeentry.h"

namespace velmora {

inline constexpr int kMinCertificateGenerations = 3;
inline constexpr int kMaxCertificateGenerations = 5;
// The generations a chart has before the pedigree is looked at.
inline constexpr int kDefaultCertificateGenerations = 5;

// The index in CertificateChart::cells of place p of generation g.
constexpr int chartIndex(int generation, int place) { return (1 << generation) - 2 + place; }
// How many places a chart of G generations has: 2 + 4 + ... + 2^G.
constexpr int chartPlaces(int generations) { return (1 << (generations + 1)) - 2; }

struct CertificateChart {
    int generations = 0;
    // Every place's text, "" for an ancestor nobody knows; a stored "-" is empty too.
    QStringList cells;
    // The COI of the dog (the litter of its sire and dam) over coiGenerations,
    // the chart's generations. knownParents is false when neither parent is
    // known, and the figure then says nothing.
    bool knownParents = false;
    double coi = 0.0;
    int coiGenerations = 0;
    int completeGenerations = 0;
    // With every generation asked for: the COI over the whole merged family
    // tree, and how many generations it reaches; 0 generations otherwise.
    double wholeTreeCoi = 0.0;
    int wholeTreeGenerations = 0;

    const QString& cell(int generation, int place) const { return cells[chartIndex(generation, place)]; }
};

// The entry stored under the key in a read of "Pedigree.dat" (the last one,
// when several have it, as the pedigree window reads it); nothing when none has it.
std::optional<PedigreeEntry> pedigreeEntryOf(const PedigreeRead& read, const QString& key);

// The chart of a pedigree entry (a dog's, or a litter's assembled one) over
// G generations (brought inside 3..5); with allGenerations also the COI over
// every generation the data hold.
CertificateChart certificateChart(const KinshipPedigree& merged, const PedigreeEntry& entry, int generations,
                                  bool allGenerations = false);

// The generations the pedigree reaches: the last one of the five that names
// an ancestor, brought inside 3..5 (3 when none does). A certificate shows
// that many unless the user chooses otherwise.
int certificateGenerationsReached(const KinshipPedigree& merged, const PedigreeEntry& entry);

}  // namespace velmora
