/*
 * Replaces one spelling of a name by another in a copy of the pedigree file, in two steps: a plan
 * worked out without touching the copy, then its edits handed to editPedigreeEntries. The plan
 * points at entries by index and holds whole cell texts, so it fits only the copy it was made
 * from, as that stood then. Names are compared after pedigreeCellName has reduced them, so letter
 * case and extra blanks don't hide a match.
 */
#include "store/pedigreerename.h"

#include <QSet>

#include "store/dogtable.h"
#include "store/litterfile.h"

namespace velmora {

namespace {

// The cell's text with its first line replaced.
QString withFirstLine(const QString& cell, const QString& line) {
    // Stopping at the first CR or LF carries the break and the later lines over untouched:
    // "Rex\r\nnote" with "REX II" gives "REX II\r\nnote". A cell without a break is replaced
    // whole.
    qsizetype end = 0;
    while (end < cell.size() && cell[end] != u'\r' && cell[end] != u'\n') ++end;
    return line + cell.mid(end);
}

// Cells of the copy that name the dog.
int cellsNaming(const PedigreeRead& copy, const QString& name) {
    // Empty cells and "-" reduce to the empty name too, so without this test they would all be
    // counted.
    if (name.isEmpty()) return 0;
    int count = 0;
    // From a key at p, the count of block b stands at p + 2b + 1 and its text at p + 2b + 2;
    // madre(1) is block 3, its text at p + 8.
    for (const qsizetype key : copy.keyPositions)
        for (int block = 0; block < 2 * kCellsPerSide; ++block)
            if (pedigreeCellName(copy.image[key + 2 * block + 2]) == name) ++count;
    return count;
}

int accentedLetters(const QString& name) {
    int count = 0;
    for (const QChar c : name)
        if (c.unicode() >= 0x80 && c.isLetter()) ++count;
    return count;
}

}  // namespace

int PedigreeRename::entriesChanged() const {
    // A set, because one entry may have its key and several cells changed and still counts once.
    QSet<qsizetype> entries(keys.begin(), keys.end());
    for (const PedigreeRenameCell& cell : cells) entries.insert(cell.entry);
    return int(entries.size());
}

QList<PedigreeEdit> PedigreeRename::edits() const {
    QList<PedigreeEdit> all;
    for (const qsizetype entry : keys) all.append({entry, PedigreeEdit::kKey, to});
    for (const PedigreeRenameCell& cell : cells) all.append({cell.entry, cell.block, cell.after});
    return all;
}

PedigreeRename planPedigreeRename(const PedigreeRead& copy, const QString& fromTyped, const QString& toTyped) {
    PedigreeRename plan;
    plan.from = pedigreeCellName(fromTyped);
    plan.to = pedigreeCellName(toTyped);
    if (plan.from.isEmpty() || plan.to.isEmpty() || plan.from == plan.to) return plan;
    // Held aside until the loop ends: an entry under the new spelling may come after these, and
    // only then is it known whether their keys change or stay.
    QList<qsizetype> fromEntries;
    for (qsizetype e = 0; e < copy.entryNames.size(); ++e) {
        const QString key = pedigreeCellName(copy.entryNames[e]);
        if (key == plan.from) fromEntries.append(e);
        if (key == plan.to) plan.toEntries.append(e);
        const qsizetype at = copy.keyPositions[e];
        for (int block = 0; block < 2 * kCellsPerSide; ++block) {
            const QString& cell = copy.image[at + 2 * block + 2];
            if (pedigreeCellName(cell) == plan.from) plan.cells.append({e, block, cell, withFirstLine(cell, plan.to)});
        }
    }
    (plan.toEntries.isEmpty() ? plan.keys : plan.keptKeys) = fromEntries;
    return plan;
}

IoResult applyPedigreeRename(PedigreeRead& copy, const PedigreeRename& plan) {
    return editPedigreeEntries(copy, plan.edits());
}

RenameMentions renameMentions(const QString& name, const DogTable& dogs, const LitterFile& planned,
                              const LitterFile& born) {
    RenameMentions found;
    const QString wanted = pedigreeCellName(name);
    if (wanted.isEmpty()) return found;
    for (int entry = 1; entry <= dogs.dogCount(); ++entry)
        if (pedigreeCellName(dogs.dogAt(entry).name) == wanted) found.dogs << dogs.dogAt(entry).name;
    // A litter naming the dog as both sire and dam is listed once. A field missing from the values
    // reads as empty and cannot match, since wanted is not empty.
    const auto litters = [&](const LitterFile& file, int sire, int dam, QStringList& into) {
        for (int record = 0; record < file.recordCount(); ++record) {
            const QStringList values = file.values(record);
            if (pedigreeCellName(values.value(sire)) == wanted || pedigreeCellName(values.value(dam)) == wanted)
                into << file.listText(record);
        }
    };
    litters(planned, PlannedLitterRecord::sireName, PlannedLitterRecord::damName, found.plannedLitters);
    litters(born, BornLitterRecord::sireName, BornLitterRecord::damName, found.bornLitters);
    return found;
}

QString preferredSpelling(const PedigreeRead& copy, const DogTable& dogs, const QString& first,
                          const QString& second) {
    const QString a = pedigreeCellName(first), b = pedigreeCellName(second);
    const auto registered = [&](const QString& name) {
        for (int entry = 1; entry <= dogs.dogCount(); ++entry)
            if (pedigreeCellName(dogs.dogAt(entry).name) == name) return true;
        return false;
    };
    if (registered(a) != registered(b)) return registered(a) ? a : b;
    const auto ownEntry = [&](const QString& name) {
        for (const QString& key : copy.entryNames)
            if (pedigreeCellName(key) == name) return true;
        return false;
    };
    if (ownEntry(a) != ownEntry(b)) return ownEntry(a) ? a : b;
    const int cellsA = cellsNaming(copy, a), cellsB = cellsNaming(copy, b);
    if (cellsA != cellsB) return cellsA > cellsB ? a : b;
    // Reached only when all earlier tests tie. PENA against PEÑA is 0 to 1, so PEÑA wins from
    // either place; equal counts keep the first.
    return accentedLetters(b) > accentedLetters(a) ? b : a;
}

}  // namespace velmora
