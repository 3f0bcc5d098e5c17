#pragma once
// Kinship analysis: every entry of "Pedigree.dat" merged into one family tree
// that reaches as many generations as the entries hold together, and on it the
// coefficient of inbreeding (COI) of a litter over a chart of G generations,
// its common ancestors, the ancestor loss (AVK) and how complete the data are;
// trial matings of a dam with every registered male, and the planned litters.
//
// Who is who: an ancestor is named by the first line of its cell, blanks at
// either end removed, runs of blanks taken as one, upper-cased as typed texts
// are stored; "-" and an empty cell name nobody. Entry keys are read alike.
//
// Where the entries disagree on an ancestor's parent, the ancestor's own entry
// wins; without one, the first entry in file order that names a parent wins.
// A name that stands for nobody ("-") never disagrees: it only says nothing.
// Every disagreement is listed. An ancestor that would be its own ancestor is
// listed too, and the link that closes the loop is dropped.
//
// The chart of G generations is the litter's pedigree drawn as a tree: the
// sire and the dam are generation 1, their parents generation 2, and so on to
// generation G. A line of descent counts only while it stays inside the chart;
// a common ancestor's own inbreeding counts only its ancestors that stand in
// the chart under both of the lines that reach it.
//
// Fractions (COI, shares, AVK, completeness) run from 0 to 1; the window shows
// them as percentages.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

#include "store/datafile.h"
#include "store/pedigreefile.h"

namespace velmora {

class DogTable;
class LitterFile;

inline constexpr int kMinKinshipGenerations = 4;
inline constexpr int kMaxKinshipGenerations = 12;
inline constexpr int kDefaultKinshipGenerations = 8;

// The limit brought inside 4..12.
int clampKinshipGenerations(int generations);

// The name an ancestor cell (or an entry key, or a typed name) stands for;
// empty when it names nobody.
QString ancestorName(const QString& cell);

enum class ParentSide { Sire, Dam };

// Entries that name different parents for one ancestor: one record for each
// name that lost.
struct ParentContradiction {
    QString individual;
    ParentSide parent = ParentSide::Sire;
    QString kept;                 // the parent the analysis uses
    QStringList keptBy;           // keys of the entries that name it, in file order
    QString rejected;             // a parent that other entries name
    QStringList rejectedBy;       // keys of those entries, in file order
    bool keptByOwnEntry = false;  // the individual's own entry decided
    bool operator==(const ParentContradiction&) const = default;
};

// An ancestor that would be its own ancestor: cycle runs from it through a
// parent, that parent's parent and so on back to it. The last link, from
// cycle[size - 2] to its parent cycle.last(), is dropped from the tree.
struct AncestryLoop {
    QStringList cycle;
    ParentSide droppedParent = ParentSide::Sire;
    bool operator==(const AncestryLoop&) const = default;
};

// How the pedigree file was read. A damaged file is analysed up to the damage.
struct KinshipSource {
    IoResult result;  // with the line of the damage, if any
    bool damaged() const { return result.code == IoResult::Damaged; }
};

// The merged family tree. Individuals are numbered from 0 in the order their
// names first stand in the file.
class KinshipPedigree {
public:
    KinshipPedigree() = default;
    static KinshipPedigree fromRead(const PedigreeRead& read);
    // From the text of "Pedigree.dat", read as the litter pedigree reads it
    // (a line other than "~~" where an entry may begin stands outside entries).
    static KinshipPedigree fromText(const QString& fileText);
    // Reads "Pedigree.dat" (creating the folder and the file when missing).
    static KinshipPedigree fromFile(const DataFolder& folder);

    int individualCount() const { return int(names_.size()); }
    int entryCount() const { return entryCount_; }
    // The individual a name (typed or stored, normalised as above) stands for; -1 for none.
    int find(const QString& name) const;
    const QString& name(int id) const { return names_[id]; }
    int sire(int id) const { return parents_[2 * size_t(id)]; }  // -1 when unknown
    int dam(int id) const { return parents_[2 * size_t(id) + 1]; }
    int parent(int id, ParentSide side) const { return side == ParentSide::Sire ? sire(id) : dam(id); }
    bool hasOwnEntry(int id) const { return ownEntry_[id] >= 0; }
    // A number for each individual that is smaller for every one of its ancestors.
    int ancestryRank(int id) const { return rank_[id]; }

    const QList<ParentContradiction>& contradictions() const { return contradictions_; }
    const QList<AncestryLoop>& loops() const { return loops_; }
    // Keys that stand on more than one entry: the later entry is the one read.
    const QStringList& duplicateKeys() const { return duplicateKeys_; }
    const KinshipSource& source() const { return source_; }

    // Indices into contradictions() and loops() that concern one individual.
    QList<int> contradictionsAbout(int id) const { return contradictionsOf_.values(id); }
    QList<int> loopsThrough(int id) const { return loopsOf_.values(id); }

private:
    // Names are found through open addressing over their hashes; each slot
    // also says where the name's characters stand in nameText_ (its length
    // first, in two units), so a look-up reads the table and one run of text.
    struct NameSlot {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0;
        std::int32_t id = -1;  // -1 for a free slot
    };
    size_t slotFor(QStringView name, std::uint64_t hash) const;
    void growNames(size_t slots);
    int intern(const QString& name);
    void merge(const std::vector<int>& keys, const std::vector<int>& cells, const QStringList& entryKeys);
    void cutLoops();

    std::vector<NameSlot> slots_;
    int slotShift_ = 64;
    std::vector<char16_t> nameText_;
    QStringList names_;
    std::vector<int> parents_;   // sire and dam of each individual
    std::vector<int> ownEntry_;  // the entry read under its name; -1 for none
    std::vector<int> rank_;
    int entryCount_ = 0;
    QList<ParentContradiction> contradictions_;
    QList<AncestryLoop> loops_;
    QStringList duplicateKeys_;
    QMultiHash<int, int> contradictionsOf_;
    QMultiHash<int, int> loopsOf_;
    KinshipSource source_;
};

// An ancestor met on both sides of the chart.
struct CommonAncestor {
    QString name;
    qint64 pathPairs = 0;       // pairs of lines from the sire and the dam that meet only in it
    double contribution = 0.0;  // the sum of (1/2)^(n1+n2+1) (1 + F) over those pairs
    double share = 0.0;         // contribution / COI
};

struct GenerationStats {
    int generation = 0;         // 1 = sire and dam
    qint64 positions = 0;       // 2^generation
    qint64 known = 0;           // positions whose ancestor is known
    int distinct = 0;           // different known ancestors
    double avk = 0.0;           // distinct / positions
    double completeness = 0.0;  // known / positions
};

struct MatingAnalysis {
    QString sire;  // normalised names; empty for an unknown parent
    QString dam;
    int generations = 0;
    double coi = 0.0;
    QList<CommonAncestor> commonAncestors;  // largest contribution first, then by name
    QList<GenerationStats> perGeneration;   // generations 1..G
    int completeGenerations = 0;            // generations from the first on with every position known
    double completeness = 0.0;              // known positions / all positions of the chart
    // The pedigree's disagreements about ancestors whose parents stand in the
    // chart, and its loops through an ancestor of the chart (for a dog's own
    // inbreeding, also those about the dog).
    QList<ParentContradiction> contradictions;
    QList<AncestryLoop> loops;
    KinshipSource source;
};

// The litter of sire and dam over G generations (G brought inside 4..12).
MatingAnalysis analyseMating(const KinshipPedigree& pedigree, const QString& sire, const QString& dam,
                             int generations = kDefaultKinshipGenerations);
// A dog's own inbreeding: the litter of its recorded sire and dam.
MatingAnalysis analyseDog(const KinshipPedigree& pedigree, const QString& dog,
                          int generations = kDefaultKinshipGenerations);

// One registered male tried with the chosen dam. A low COI over incomplete
// data says little: completeness tells how much of the chart is known.
struct TrialMating {
    QString sire;
    double coi = 0.0;
    double completeness = 0.0;
    int completeGenerations = 0;
};
// Every male of the table (but the dam herself), lowest COI first, ties by name.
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
