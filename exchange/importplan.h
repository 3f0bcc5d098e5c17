#pragma once
// What an import will do, worked out before anything is written, and the
// writing itself.
//
// The plan: every dog of the file gets the name the data files can hold (the
// letters outside Windows-1252 written in the nearest Latin ones, upper case
// as the register stores names; a name longer than the register's 30 letters
// is listed, and shortened only when the user agrees), and an entry of
// "Pedigree.dat" with as many of its four generations as the file's parents
// reach (the 30 cells, "-" where nobody is known; a dog's titles and colour
// on further lines of its cells). A key already in the file with cells naming
// the same dogs is left alone; one whose cells name others is a disagreement,
// both versions kept for the user to choose. Dogs with a record of their own in
// the file may be added to the register (never past its 100 dogs). Names that
// changed, dogs the file makes their own ancestors (the link that closes the
// loop is dropped), names that become one after the changes, names that look
// like one dog spelt two ways, and the rows not read are all listed.
//
// The writing is all or nothing across "Pedigree.dat" and "Perros.dat", with a
// copy "antes de importar" of the data made first (copies/restore.h,
// replaceDataFiles); restoring that copy undoes the import.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <iterator>
#include <memory>
#include <vector>

#include "exchange/importsource.h"
#include "store/dogtable.h"
#include "store/pedigreefile.h"

namespace velmora {

struct NameChange {
    QString from;  // as the file has it
    QString to;    // as the data files will hold it
    QString why;   // Spanish
    bool operator==(const NameChange&) const = default;
};

struct EntryDisagreement {
    enum Kind {
        Completes,    // the file names ancestors where the entry has "-", and none other
        KnowsLess,    // the file has "-" where the entry names ancestors, and none other
        Contradicts,  // some cell names another dog
    };
    QString key;
    PedigreeEntry present;   // as "Pedigree.dat" holds it
    PedigreeEntry imported;  // as the file would make it
    Kind kind = Contradicts;
    // What stays unless the user chooses otherwise: the file's version when it
    // only completes the entry, the present one otherwise.
    bool takeImportedByDefault = false;
};

struct RegisterCandidate {
    DogRecord record;  // as it would be added
    int line = 0;      // where the file has it
    QString why;       // Spanish: why it cannot be added; empty when it can
    QStringList changes;  // fields shortened or left out, in Spanish
};

// The new entries of a plan, in the file's order. A book of many thousand
// dogs repeats each ancestor in the cells of all its descendants: the plan
// keeps every dog's cell text and parents once, and an entry with its 30
// cells is made from them when it is asked for (shown or written).
class PlannedEntries {
public:
    // Each dog of the plan as its cells name it, and its parents (-1: none).
    struct Tree {
        // The entry key a dog would have, which is also the first line of its
        // cell; empty for a dog whose cell is "-" (unnamed, or another's name).
        std::vector<QString> key;
        std::vector<QString> cellText;  // the whole text of its cell when it has more lines (titles, colour)
        std::vector<int> sire, dam;
    };

    PlannedEntries() = default;
    PlannedEntries(std::shared_ptr<const Tree> tree, std::vector<int> dogs)
        : tree_(std::move(tree)), dogs_(std::move(dogs)) {}

    qsizetype size() const { return qsizetype(dogs_.size()); }
    bool isEmpty() const { return dogs_.empty(); }
    const QString& key(qsizetype i) const { return tree_->key[size_t(dogs_[size_t(i)])]; }
    PedigreeEntry operator[](qsizetype i) const { return entryOf(*tree_, dogs_[size_t(i)]); }
    PedigreeEntry at(qsizetype i) const { return (*this)[i]; }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PedigreeEntry;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = PedigreeEntry;
        const_iterator(const PlannedEntries* entries, qsizetype i) : entries_(entries), i_(i) {}
        PedigreeEntry operator*() const { return (*entries_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const const_iterator was = *this;
            ++i_;
            return was;
        }
        bool operator==(const const_iterator& other) const { return i_ == other.i_; }

    private:
        const PlannedEntries* entries_;
        qsizetype i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The entry of a dog: its key, and the 30 cells of its four generations
    // up through the parents ("-" where nobody is known).
    static PedigreeEntry entryOf(const Tree& tree, int dog);
    // Whether any of those cells names somebody.
    static bool knowsAncestors(const Tree& tree, int dog);
    // The text of a dog's cell; empty for "-".
    static const QString& cellOf(const Tree& tree, int dog) {
        return tree.cellText[size_t(dog)].isEmpty() ? tree.key[size_t(dog)] : tree.cellText[size_t(dog)];
    }

private:
    std::shared_ptr<const Tree> tree_;
    std::vector<int> dogs_;  // the dog of each entry
};

struct ImportPlan {
    PlannedEntries newEntries;        // in the file's order
    QStringList unchanged;            // keys already there with the same cells
    QList<EntryDisagreement> disagreements;
    QList<RegisterCandidate> registerCandidates;
    QList<NameChange> nameChanges;
    QStringList longNames;            // names longer than the register takes, as they would be stored
    int withoutAncestry = 0;          // dogs of whom no parent is known: no entry of their own
    int alreadyRegistered = 0;        // dogs of the file already in the register
    QList<ReadProblem> problems;      // rows not read, with why
    QList<ReadProblem> notes;         // loops cut, names made one, spellings alike, repeated rows
    int roomInRegister = 0;           // dogs the register can still take
    QString refusal;                  // Spanish: why nothing can be written; empty when it can
    bool shortened = false;           // long names were shortened

    // What it was made against.
    PedigreeRead pedigree;
    bool ok() const { return refusal.isEmpty(); }
};

// The name a text becomes in the data files (before shortening): blanks made
// single, letters outside the code page transliterated, upper case.
QString storedName(const QString& text);

ImportPlan buildImportPlan(const ImportSource& source, const PedigreeRead& pedigree, const DogTable& dogs,
                           bool shortenLongNames);

struct ImportChoices {
    QSet<int> register_;         // indices into registerCandidates to add
    QList<bool> takeImported;    // one per disagreement; missing ones take the default
};

struct ImportResult {
    bool ok = false;
    QString message;       // Spanish, for the user
    QString beforeFolder;  // the copy "antes de importar"; empty when there was nothing to copy
    int entriesAdded = 0;
    int entriesReplaced = 0;
    int dogsAdded = 0;
};

// The new texts of the files, as writeImport writes them: for "Pedigree.dat"
// the file as read with the new entries at its end (and, when an entry is
// replaced, the whole file rewritten from the read's image), for "Perros.dat"
// the file with the chosen dogs appended. Empty dogsText when no dog is added.
struct ImportTexts {
    QString pedigreeText;
    QString dogsText;
    bool dogsChanged = false;
    int entriesAdded = 0;
    int entriesReplaced = 0;
    int dogsAdded = 0;
    QString refusal;
};
ImportTexts importTexts(const ImportPlan& plan, const ImportChoices& choices, const QString& pedigreeFileText,
                        const QString& dogsFileText);

// Writes the import. Refused, with nothing written, when another program
// changed a file since the plan was made, when the register would pass its
// 100 dogs, when "Pedigree.dat" would be too large for the copies, or when the
// folder cannot be written. `when` names the copy "antes de importar".
ImportResult writeImport(const DataFolder& folder, const ImportPlan& plan, const ImportChoices& choices,
                         const DogTable& dogs, const QDateTime& when);

}  // namespace velmora
