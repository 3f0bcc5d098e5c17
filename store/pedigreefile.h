#pragma once
// "Pedigree.dat": one entry per saved pedigree, each a marker "~~", the key and
// the 30 cells as counted text blocks in the order padre(0), madre(0),
// padre(1), madre(1), ... padre(14), madre(14).
//
// The pedigree window keeps a copy of the file while it is open: the image
// (every line of the file as one item, except that a counted block is two
// items, its count as bare digits and its whole text) and the keys of the
// entries. A replace changes the entry's items in the image and rewrites the
// file from it, so lines outside entries and every other entry are kept.
//
// A read that meets damage (a block cut short, a count that is not a number or
// runs past the end, a block whose text does not end where its count says)
// keeps the entries before it and says so; saving over such a read is refused,
// so the entries after the damage are never dropped.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "store/datafile.h"
#include "store/filenames.h"
#include "store/filestamp.h"
#include "store/pedigreeentry.h"

namespace velmora {

// Items of one entry in the image: marker, key, and a count and a text per cell.
inline constexpr int kItemsPerEntry = 2 + 4 * kCellsPerSide;

using PedigreeImage = QStringList;

// The window's copy of the file, as a read leaves it.
struct PedigreeRead {
    PedigreeImage image;
    QStringList entryNames;         // the keys of all entries read, in file order
    QList<qsizetype> keyPositions;  // where each key of entryNames stands in the image
    // The cells of the wanted entry (the last one read under the wanted key).
    std::optional<PedigreeEntry> wanted;
    // Ok; Damaged (with the line) when the read stopped at damage; NoRecord
    // for a file of text without any entry; otherwise why the file could not be read.
    IoResult result;
    // The folder the file was read from, where saves go.
    DataFolder folder;
    // What the file's last line lacks of its line break ("", "\n" or "\r\n"),
    // written before an appended entry so that its marker starts a line.
    QString missingLineEnd;
    // What the file held when it was read, or when a save last wrote it: a
    // save over a file another program changed meanwhile is refused
    // (ChangedOutside) and the copy must be read again.
    FileStamp stamp;

    // What the data folder and the file allow (store/folderaccess.h): Ok, or
    // why changes cannot be saved in them.
    IoResult access;

    bool damaged() const { return result.isDamage(); }
    // Whether entries may be saved over this copy: only after a whole, clean
    // read of a file that may be written.
    bool saveAllowed() const { return result.ok() && access.ok(); }
    bool isReadOnly() const { return !saveAllowed(); }
    // Why the copy cannot be saved over (the read first); Ok when it can.
    const IoResult& problem() const { return result.ok() ? access : result; }
};

// Builds the copy from the text of the file. With markers checked, a line other
// than "~~" where an entry may begin is an item of its own; unchecked, that line
// is taken as the entry's marker whatever it holds.
PedigreeRead parsePedigreeText(const QString& text, const QString& wantedKey, bool checkMarkers);

// Reads the file (creating the folder and the file when missing) and builds the copy.
PedigreeRead readPedigreeFile(const DataFolder& folder, const QString& wantedKey, bool checkMarkers);

// Every empty cell becomes "-", as stored cells are never empty.
void applyEmptyCellRule(PedigreeEntry& cells);

// Stores the entry under entry.key: replaced in place when the copy's names hold
// the key, appended otherwise. The empty-cell rule is applied to the caller's
// cells. Refused without touching the file when the copy is not whole. On
// success the copy matches the file again.
IoResult savePedigreeEntry(PedigreeRead& copy, PedigreeEntry& entry);

// Replaces every entry of the copy stored under entry.key and rewrites the whole
// file from the image (every item followed by CR LF, counts as bare digits).
// Refused without touching the file when the copy is not whole; when the
// rewrite fails the file and the copy stay as they were.
IoResult replacePedigreeEntry(PedigreeRead& copy, PedigreeEntry& entry);

// Adds the entry at the end of the file (counts written as blank, digits, blank).
// Refused without touching the file when the copy is not whole. A file read
// with entries in it and removed since is written whole: the image, then the entry.
IoResult appendPedigreeEntry(PedigreeRead& copy, PedigreeEntry& entry);

// One change to an entry of the copy: its key, or one of its cells.
struct PedigreeEdit {
    static constexpr int kKey = -1;
    qsizetype entry = 0;  // index into entryNames
    // kKey, or the cell's block in file order: 2k for padre(k), 2k + 1 for madre(k).
    int block = kKey;
    QString text;  // the new key or cell text (an empty cell becomes "-")
};

// Makes the changes in the copy and rewrites the whole file from the image,
// as a replace does (every count as bare digits, lines outside entries and
// every other item kept). Refused without touching the file when the copy is
// not whole; when the rewrite fails (another program changed the file, say)
// the file and the copy stay as they were.
IoResult editPedigreeEntries(PedigreeRead& copy, const QList<PedigreeEdit>& edits);

// The name a cell (or an entry key, or a typed name) stands for: its first
// line, blanks at either end removed and runs of blanks taken as one,
// upper-cased as typed texts are stored; empty for "-" and an empty cell.
QString pedigreeCellName(const QString& cell);

// The text of one entry as an append writes it.
QString pedigreeEntryText(const PedigreeEntry& entry);

// The scan that assembles a litter's pedigree from its parents' entries: every
// line is an item; after a "~~" line the next line is a key; under the sire's
// key (or else the dam's) the entry's first 14 blocks are read and moved one
// generation on, into the litter's padre (or madre) cells 1 to 14. The
// parents' fourth generation is never used. Keys are compared exactly.
struct LitterScan {
    PedigreeImage image;
    QStringList entryNames;
    PedigreeEntry cells;  // start cells with what the parents' entries supply laid over them
    bool damaged = false;
    int damageLine = 0;
};
LitterScan scanForLitter(const QString& fileText, const QString& sire, const QString& dam,
                         const PedigreeEntry& start = {});

// The cell of the litter that cell k of a parent's side goes to (k from 0 to
// 6); fromSireSide tells whether it is the parent's padre or madre cell.
int litterCellFor(bool fromSireSide, int k);

// Opening a litter's pedigree: the entry stored under listText when it has its
// first cell; otherwise the pedigree assembled from the sire's and the dam's
// entries, with the two names in upper case as the first generation. The copy
// returned is the strict read of the file, which a later save uses.
struct LitterPedigree {
    PedigreeRead read;
    PedigreeEntry cells;
    bool assembled = false;
};
LitterPedigree readLitterPedigree(const DataFolder& folder, const QString& listText, const QString& sire,
                                  const QString& dam);

}  // namespace velmora
