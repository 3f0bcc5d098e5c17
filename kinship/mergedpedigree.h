#pragma once
// The merged family tree: every entry of "Pedigree.dat" merged into one tree
// that reaches as many generations as the entries hold together.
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
// An unknown cell with named ancestors behind it (the sire left "-", his sire
// named) is an unnamed individual of its own: it stands only at that place of
// that entry, is never found by a name and never meets another line, but its
// parents are known. A named parent said by any entry wins over an unnamed one.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

#include "kinship/samedog.h"
#include "store/datafile.h"
#include "store/pedigreefile.h"

namespace velmora {

// The name an ancestor cell (or an entry key, or a typed name) stands for;
// empty when it names nobody (see pedigreeCellName in store/pedigreefile.h).
inline QString ancestorName(const QString& cell) { return pedigreeCellName(cell); }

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
    bool damaged() const { return result.isDamage(); }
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
    // Empty for an unnamed individual.
    const QString& name(int id) const { return names_[id]; }
    // An unknown cell with named ancestors behind it (see above).
    bool isUnnamed(int id) const { return names_[id].isEmpty(); }
    // -1 when unknown with nothing known behind; an unnamed individual when
    // unknown but with named ancestors behind.
    int sire(int id) const { return parents_[2 * size_t(id)]; }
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

    // Individuals that are probably one dog (kinship/samedog.h), found when
    // the tree is built; indices into it that concern one individual.
    const QList<LikelySameDog>& likelySameDogs() const { return likelySame_; }
    QList<int> likelySameAbout(int id) const { return likelySameOf_.values(id); }
    // Looks for them in the tree (what building it does).
    QList<LikelySameDog> findLikelySameDogs() const;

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
    void merge(const std::vector<int>& keys, std::vector<int>& cells, const QStringList& entryKeys);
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
    QList<LikelySameDog> likelySame_;
    QMultiHash<int, int> likelySameOf_;
    KinshipSource source_;
};

}  // namespace velmora
