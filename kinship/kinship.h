#pragma once
// Kinship analysis: every entry of "Pedigree.dat" merged into one family tree
// that reaches as many generations as the entries hold together, and on it the
// coefficient of inbreeding (COI) of a litter over a chart of G generations,
// its common ancestors, the ancestor loss (AVK) and how complete the data are;
// trial matings of a dam with every registered male, and the planned litters.
//
// The chart of G generations is the litter's pedigree drawn as a tree: the
// sire and the dam are generation 1, their parents generation 2, and so on to
// generation G. A line of descent counts only while it stays inside the chart;
// a common ancestor's own inbreeding counts only its ancestors that stand in
// the chart under both of the lines that reach it.
//
// Fractions (COI, shares, AVK, completeness) run from 0 to 1; the window shows
// them as percentages.
#include <QList>
#include <QString>

#include "kinship/mergedpedigree.h"

namespace velmora {

class DogTable;
class LitterFile;

// The inbreeding window offers 4 to 12 generations; the analysis also takes 3,
// the shortest chart of a pedigree certificate.
inline constexpr int kMinKinshipGenerations = 4;
inline constexpr int kLeastAnalysedGenerations = 3;
inline constexpr int kMaxKinshipGenerations = 12;
inline constexpr int kDefaultKinshipGenerations = 8;
// "todas": every generation the merged family tree holds. The chart is then
// drawn to kMaxKinshipGenerations, and the COI of trial matings and planned
// litters is the whole tree's.
inline constexpr int kAllGenerations = 0;

// The limit brought inside 3..12 (kAllGenerations draws 12).
int clampKinshipGenerations(int generations);

// An ancestor met on both sides of the chart.
struct CommonAncestor {
    QString name;
    int individual = -1;        // in the pedigree (past its last for a typed name it does not know)
    qint64 pathPairs = 0;       // pairs of lines from the sire and the dam that meet only in it
    double contribution = 0.0;  // the sum of (1/2)^(n1+n2+1) (1 + F) over those pairs
    double share = 0.0;         // contribution / COI
};

// One generation of the chart. The ancestor loss (AVK, "Ahnenverlustkoeffizient")
// is cumulative, as breed clubs give it: the different named dogs of
// generations 1..n over the 2^(n+1) - 2 places of those generations (full
// siblings, n = 2: 4 dogs on 6 places). A dog standing in several generations
// counts once.
struct GenerationStats {
    int generation = 0;         // 1 = sire and dam
    qint64 positions = 0;       // 2^generation
    qint64 known = 0;           // positions whose ancestor is known (named)
    int distinct = 0;           // different named ancestors of this generation alone
    int distinctSoFar = 0;      // different named ancestors of generations 1..generation
    qint64 positionsSoFar = 0;  // 2^(generation+1) - 2
    double avk = 0.0;           // distinctSoFar / positionsSoFar
    double completeness = 0.0;  // known / positions
};

struct MatingAnalysis {
    QString sire;  // normalised names; empty for an unknown parent
    QString dam;
    // The parents in the pedigree: -1 for none, past its last individual for
    // a typed name it does not know (such a parent has no known ancestor).
    int sireIndividual = -1;
    int damIndividual = -1;
    // Whether the pedigree knows a parent of the sire, of the dam.
    bool sireHasData = false;
    bool damHasData = false;
    // For a dog's own inbreeding: the dog as typed (normalised), and whether
    // the pedigree knows it. Empty for a mating.
    bool ofDog = false;
    QString dog;
    bool dogKnown = false;
    int generations = 0;
    double coi = 0.0;
    // Wright's COI over every generation the merged family tree holds
    // (kinship/wholetree.h), and how many generations those are (1: only the
    // parents known). Found for every full analysis, whatever G is.
    double wholeTreeCoi = 0.0;
    int wholeTreeGenerations = 0;
    bool allGenerations = false;  // "todas" was asked for
    QList<CommonAncestor> commonAncestors;  // largest contribution first, then by name
    QList<GenerationStats> perGeneration;   // generations 1..G
    int completeGenerations = 0;            // generations from the first on with every position known
    double completeness = 0.0;              // known positions / all positions of the chart
    // The pedigree's disagreements about ancestors whose parents stand in the
    // chart, and its loops through an ancestor of the chart (for a dog's own
    // inbreeding, also those about the dog).
    QList<ParentContradiction> contradictions;
    QList<AncestryLoop> loops;
    // Names that are probably one dog, both standing in the chart (or one of
    // them the dog whose inbreeding it is): the COI counts them as two dogs.
    QList<LikelySameDog> likelySame;
    KinshipSource source;
};

// The litter of sire and dam over G generations (G brought inside 4..12, or
// kAllGenerations).
MatingAnalysis analyseMating(const KinshipPedigree& pedigree, const QString& sire, const QString& dam,
                             int generations = kDefaultKinshipGenerations);
// The same without the common ancestors and the pedigree's reports: the COI,
// the figures of each generation and how complete the chart is (what the
// trial matings and the breeding rules need, for many matings in a row).
MatingAnalysis analyseMatingFigures(const KinshipPedigree& pedigree, const QString& sire, const QString& dam,
                                    int generations = kDefaultKinshipGenerations);
// A dog's own inbreeding: the litter of its recorded sire and dam.
MatingAnalysis analyseDog(const KinshipPedigree& pedigree, const QString& dog,
                          int generations = kDefaultKinshipGenerations);

// How a male stands to the dam, as far as the pedigree says.
enum class DamRelative { None, DamsSire, Son, FullBrother, HalfBrother };

// One registered male tried with the chosen dam. A low COI over incomplete
// data says little: completeness tells how much of the chart is known, and
// a male of whom no ancestor is known says nothing at all.
struct TrialMating {
    QString sire;
    double coi = 0.0;
    double completeness = 0.0;
    int completeGenerations = 0;
    bool hasData = false;  // some ancestor of the male is known
    DamRelative relative = DamRelative::None;
};
// Every male of the table (but the dam herself): those with a known ancestor
// first, lowest COI first, ties by name; then those without, by name.
QList<TrialMating> rankTrialMatings(const KinshipPedigree& pedigree, const DogTable& dogs, const QString& dam,
                                    int generations = kDefaultKinshipGenerations);

struct PlannedLitterKinship {
    int record = 0;    // in the file's order, from 0
    QString listText;  // as the planned litters window lists it
    QString sire;      // normalised names
    QString dam;
    double coi = 0.0;
    double completeness = 0.0;
};
struct PlannedLittersKinship {
    QList<PlannedLitterKinship> litters;
    IoResult problem;  // Damaged when the file ends inside a record: the whole records are listed
};
// The planned litters of a loaded "Criasplanificadas.dat", each with its COI.
PlannedLittersKinship analysePlannedLitters(const KinshipPedigree& pedigree, const LitterFile& planned,
                                            int generations = kDefaultKinshipGenerations);

}  // namespace velmora
