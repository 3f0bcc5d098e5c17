#pragma once
// Mending a dog's name in "Pedigree.dat": one way of writing it replaced by
// another in every entry, in the cells that name it and in the keys of the
// entries stored under it, through the file's own rewrite (the image, counts
// as bare digits, lines outside entries kept, another program's change never
// written over).
//
// A cell names the dog when its name (pedigreeCellName: the first line, blanks
// and letter case as stored) is the old spelling; its first line becomes the
// new spelling and its further lines (titles, notes) stay. A key is renamed
// likewise, unless an entry is already stored under the new spelling: two
// entries under one key would leave one of them unread, so then every key
// stays as it is and both pedigrees are kept; the cells change all the same.
//
// Only "Pedigree.dat" is changed. The register ("Perros.dat") and the litter
// files keep the names typed in them; what they hold under the old spelling
// is listed so that the user can be told.
#include <QList>
#include <QString>
#include <QStringList>

#include "store/pedigreefile.h"

namespace velmora {

class DogTable;
class LitterFile;

// One cell that changes.
struct PedigreeRenameCell {
    qsizetype entry = 0;  // index into entryNames
    int block = 0;        // 2k for padre(k), 2k + 1 for madre(k)
    QString before;       // the whole cell text now
    QString after;        // and after the change
    bool operator==(const PedigreeRenameCell&) const = default;
};

struct PedigreeRename {
    QString from;  // the spelling replaced, as cells name it
    QString to;    // the spelling kept
    QList<PedigreeRenameCell> cells;  // in file order
    QList<qsizetype> keys;            // entries whose key becomes `to`
    // Entries stored under `from` whose key stays, because entries are stored
    // under `to` too (toEntries).
    QList<qsizetype> keptKeys;
    QList<qsizetype> toEntries;

    bool isEmpty() const { return cells.isEmpty() && keys.isEmpty(); }
    bool keyUnderBoth() const { return !keptKeys.isEmpty(); }
    // How many entries change (a cell or the key).
    int entriesChanged() const;
    QList<PedigreeEdit> edits() const;
    bool operator==(const PedigreeRename&) const = default;
};

// What replacing `from` by `to` changes in the copy; both are taken as cells
// name them. Empty when either names nobody or both name the same.
PedigreeRename planPedigreeRename(const PedigreeRead& copy, const QString& from, const QString& to);
// Makes the planned changes (the plan made on this copy) and rewrites the
// file; refused as editPedigreeEntries refuses.
IoResult applyPedigreeRename(PedigreeRead& copy, const PedigreeRename& plan);

// What the other files hold under a spelling; a mending leaves them as they are.
struct RenameMentions {
    QStringList dogs;            // names of the register
    QStringList plannedLitters;  // list texts of planned litters whose sire or dam it is
    QStringList bornLitters;     // and of born litters
    bool isEmpty() const { return dogs.isEmpty() && plannedLitters.isEmpty() && bornLitters.isEmpty(); }
};
RenameMentions renameMentions(const QString& name, const DogTable& dogs, const LitterFile& planned,
                              const LitterFile& born);

// Of two spellings of one dog, the one to keep: the one the register holds
// (when it holds only one), else the one with a pedigree of its own (when
// only one has), else the one more cells write, else the one with more
// accented letters (the careful spelling), else the first.
QString preferredSpelling(const PedigreeRead& copy, const DogTable& dogs, const QString& a, const QString& b);

}  // namespace velmora
