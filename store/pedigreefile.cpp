#include "store/pedigreefile.h"

#include "store/uppercase.h"

#include "store/codec.h"
#include "store/folderaccess.h"
#include "store/recordfile.h"

namespace velmora {

namespace {

// Where the blocks of a parent's first three generations go in the litter's
// side: cell k of the parent's padre (or madre) goes to the litter's cell
// kFromSire[k] (or kFromDam[k]). The parent's fourth generation is not used.
constexpr int kParentCellsUsed = 7;
constexpr int kFromSire[kParentCellsUsed] = {1, 3, 4, 7, 8, 9, 10};
constexpr int kFromDam[kParentCellsUsed] = {2, 5, 6, 11, 12, 13, 14};

QString& cellAt(PedigreeEntry& entry, int block) {
    // Blocks stand as padre(0), madre(0), padre(1), madre(1), ...
    return block % 2 == 0 ? entry.padre[block / 2] : entry.madre[block / 2];
}

// Reads one counted block as its count (bare digits) and its text. Besides the
// damage the reader itself finds, a block whose text is not followed at once
// by the end of its line is damage: its count does not match its text, and a
// rewrite would drop what stands between the two.
bool readCheckedBlock(RecordReader& reader, QString* count, QString* text, int* damageLine) {
    const int countLine = reader.lineNumber();
    const qsizetype start = reader.position();
    if (!reader.readBlockParts(count, text)) {
        *damageLine = reader.damageLine();
        return false;
    }
    const QString& all = reader.text();
    const qsizetype countEnd = QStringView(all).indexOf(kCrLf, start);
    const qsizetype textEnd = (countEnd < 0 ? all.size() : countEnd + 2) + text->size();
    const qsizetype end = reader.position();
    // At the very end of the file the line break may be missing, or cut to its CR.
    const bool atFileEnd =
        end == all.size() && (end == textEnd || (end == textEnd + 1 && all[textEnd] == u'\r'));
    const bool clean = atFileEnd || (end == textEnd + 2 && QStringView(all).mid(textEnd, 2) == kCrLf);
    if (!clean) {
        *damageLine = countLine;
        return false;
    }
    return true;
}

QString joinItems(const PedigreeImage& image) {
    qsizetype size = 0;
    for (const QString& item : image) size += item.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& item : image) {
        text += item;
        text += kCrLf;
    }
    return text;
}

// A block's text at the very end of the file may be followed by a lone CR: its
// line break then lacks only the LF. Any other last line lacks all of it.
QString missingLineEnd(const QString& text, bool endsWithBlock) {
    if (text.isEmpty() || text.endsWith(kCrLf)) return {};
    if (endsWithBlock && text.endsWith(u'\r')) return QStringLiteral("\n");
    return kCrLf.toString();
}

// What a save over a copy that may not be saved over returns: the damage or
// failure of the read, or the file refused as read-only (problem() says why).
IoResult refusal(const PedigreeRead& copy) {
    return copy.result.ok() ? IoResult::failure(IoResult::ReadOnly, kPedigreeFile) : copy.result;
}

// Whether the stored upper case changes the character.
bool changesInUpperCase(QChar c) {
    if (c.unicode() < 128) return c >= u'a' && c <= u'z';
    const QChar big = c.toUpper();
    return big != c && isStorable(big);
}

}  // namespace

QString pedigreeCellName(const QString& cell) {
    const QChar* text = cell.constData();
    const qsizetype size = cell.size();
    // Most cells are already in the stored form: they are then shared, not copied.
    bool plain = true;
    qsizetype end = 0;
    for (; end < size && text[end] != u'\r' && text[end] != u'\n'; ++end) {
        const QChar c = text[end];
        if (c.isSpace()) {
            if (c != u' ' || end == 0 || text[end - 1] == u' ') plain = false;
        } else if (changesInUpperCase(c)) {
            plain = false;
        }
    }
    if (end > 0 && text[end - 1].isSpace()) plain = false;
    QString name;
    if (!plain)
        name = storedUpperCase(QStringView(cell).left(end).toString().simplified());
    else if (end == size)
        name = cell;
    else
        name = cell.left(end);
    if (name == u"-") return {};
    return name;
}

IoResult editPedigreeEntries(PedigreeRead& copy, const QList<PedigreeEdit>& edits) {
    if (!copy.saveAllowed()) return refusal(copy);
    // A key is one line of the file.
    for (const PedigreeEdit& edit : edits)
        if (edit.block == PedigreeEdit::kKey && (edit.text.contains(u'\r') || edit.text.contains(u'\n')))
            return IoResult::failure(IoResult::Unstorable, kPedigreeFile);
    // What the edited items held, to put back when the rewrite fails.
    QList<std::pair<qsizetype, QString>> before;
    QList<std::pair<qsizetype, QString>> keysBefore;
    for (const PedigreeEdit& edit : edits) {
        if (edit.entry < 0 || edit.entry >= copy.entryNames.size() || edit.block < PedigreeEdit::kKey ||
            edit.block >= 2 * kCellsPerSide)
            continue;
        const qsizetype key = copy.keyPositions[edit.entry];
        if (edit.block == PedigreeEdit::kKey) {
            keysBefore.append({edit.entry, copy.entryNames[edit.entry]});
            before.append({key, copy.image[key]});
            copy.image[key] = edit.text;
            copy.entryNames[edit.entry] = edit.text;
            continue;
        }
        const QString text = edit.text.isEmpty() ? QStringLiteral("-") : edit.text;
        const qsizetype count = key + 2 * edit.block + 1;
        before.append({count, copy.image[count]});
        before.append({count + 1, copy.image[count + 1]});
        copy.image[count] = QString::number(text.size());
        copy.image[count + 1] = text;
    }
    const IoResult result = rewriteIfUnchanged(copy.folder, kPedigreeFile, joinItems(copy.image), &copy.stamp);
    if (result.ok()) {
        copy.missingLineEnd.clear();
        copy.wanted.reset();
        return result;
    }
    // The file is as it was; so is the copy (the first change of an item put back last).
    for (qsizetype i = before.size(); i-- > 0;) copy.image[before[i].first] = before[i].second;
    for (qsizetype i = keysBefore.size(); i-- > 0;) copy.entryNames[keysBefore[i].first] = keysBefore[i].second;
    return result;
}

PedigreeRead parsePedigreeText(const QString& text, const QString& wantedKey, bool checkMarkers) {
    PedigreeRead read;
    // Every line but those inside multi-line cells is one item: a close guess.
    read.image.reserve(text.count(u'\n') + 1);
    RecordReader reader(text);
    bool endsWithBlock = false;
    while (!reader.atEnd()) {
        const qsizetype entryStart = read.image.size();
        QString marker = reader.readValue();
        const bool isMarker = marker == kMarker;
        read.image.append(std::move(marker));
        endsWithBlock = false;
        if (checkMarkers && !isMarker) continue;  // a line outside any entry

        QString key = reader.readValue();
        bool damaged = reader.damaged();
        int damageLine = reader.damageLine();
        const qsizetype keyPosition = read.image.size();
        const bool wanted = !damaged && key == wantedKey;
        if (!damaged) read.image.append(key);
        PedigreeEntry cells;
        for (int block = 0; block < 2 * kCellsPerSide && !damaged; ++block) {
            QString count, cell;
            if (!readCheckedBlock(reader, &count, &cell, &damageLine)) {
                damaged = true;
                break;
            }
            if (wanted) cellAt(cells, block) = cell;
            read.image.append(std::move(count));
            read.image.append(std::move(cell));
        }
        if (damaged) {
            // The entry cut short is not kept; everything before it is.
            read.image.resize(entryStart);
            read.result = IoResult::damagedAt(kPedigreeFile, damageLine);
            break;
        }
        endsWithBlock = true;
        read.entryNames.append(key);
        read.keyPositions.append(keyPosition);
        if (wanted) {
            cells.key = std::move(key);
            read.wanted = std::move(cells);
        }
    }
    if (read.result.ok() && read.entryNames.isEmpty()) read.result = recordlessDamage(kPedigreeFile, text);
    if (read.result.ok()) read.missingLineEnd = missingLineEnd(text, endsWithBlock);
    return read;
}

PedigreeRead readPedigreeFile(const DataFolder& folder, const QString& wantedKey, bool checkMarkers) {
    QString text;
    IoResult access;
    const IoResult io = readKeptFile(folder, kPedigreeFile, &text, &access);
    if (!io.ok()) {
        PedigreeRead failed;
        failed.result = io;
        failed.folder = folder;
        return failed;
    }
    PedigreeRead read = parsePedigreeText(text, wantedKey, checkMarkers);
    read.folder = folder;
    read.access = access;
    read.stamp = FileStamp::ofText(text);
    return read;
}

void applyEmptyCellRule(PedigreeEntry& cells) {
    for (int k = 0; k < kCellsPerSide; ++k) {
        if (cells.padre[k].isEmpty()) cells.padre[k] = QStringLiteral("-");
        if (cells.madre[k].isEmpty()) cells.madre[k] = QStringLiteral("-");
    }
}

IoResult savePedigreeEntry(PedigreeRead& copy, PedigreeEntry& entry) {
    if (!copy.saveAllowed()) return refusal(copy);
    if (copy.entryNames.contains(entry.key)) return replacePedigreeEntry(copy, entry);
    return appendPedigreeEntry(copy, entry);
}

IoResult replacePedigreeEntry(PedigreeRead& copy, PedigreeEntry& entry) {
    if (!copy.saveAllowed()) return refusal(copy);
    applyEmptyCellRule(entry);
    // Every entry read under the key, found through the positions the read kept.
    QList<qsizetype> changed;
    for (qsizetype i = 0; i < copy.entryNames.size(); ++i)
        if (copy.entryNames[i] == entry.key) changed.append(copy.keyPositions[i]);
    QList<QStringList> before;
    before.reserve(changed.size());
    for (const qsizetype c : changed) {
        before.append(copy.image.mid(c + 1, 4 * kCellsPerSide));
        for (int k = 0; k < kCellsPerSide; ++k) {
            copy.image[c + 4 * k + 1] = QString::number(entry.padre[k].size());
            copy.image[c + 4 * k + 2] = entry.padre[k];
            copy.image[c + 4 * k + 3] = QString::number(entry.madre[k].size());
            copy.image[c + 4 * k + 4] = entry.madre[k];
        }
    }
    const QString text = joinItems(copy.image);
    const IoResult result = rewriteIfUnchanged(copy.folder, kPedigreeFile, text, &copy.stamp);
    if (result.ok()) {
        copy.missingLineEnd.clear();
    } else {
        // The file is as it was; so is the copy.
        for (qsizetype i = 0; i < changed.size(); ++i)
            for (int j = 0; j < 4 * kCellsPerSide; ++j) copy.image[changed[i] + 1 + j] = before[i][j];
    }
    return result;
}

QString pedigreeEntryText(const PedigreeEntry& entry) {
    RecordWriter writer;
    writer.writeMarker();
    writer.writeValue(entry.key);
    for (int k = 0; k < kCellsPerSide; ++k) {
        writer.writeBlock(entry.padre[k]);
        writer.writeBlock(entry.madre[k]);
    }
    return writer.text();
}

IoResult appendPedigreeEntry(PedigreeRead& copy, PedigreeEntry& entry) {
    if (!copy.saveAllowed()) return refusal(copy);
    applyEmptyCellRule(entry);
    // A last line without its line break would swallow the new marker.
    const QString added = pedigreeEntryText(entry);
    const IoResult result =
        appendIfUnchanged(copy.folder, kPedigreeFile, copy.missingLineEnd + added, !copy.image.isEmpty(),
                          [&] { return joinItems(copy.image) + added; }, &copy.stamp);
    if (!result.ok()) return result;
    copy.missingLineEnd.clear();
    copy.image.append(kMarker.toString());
    copy.keyPositions.append(copy.image.size());
    copy.image.append(entry.key);
    copy.entryNames.append(entry.key);
    for (int k = 0; k < kCellsPerSide; ++k) {
        copy.image.append(QString::number(entry.padre[k].size()));
        copy.image.append(entry.padre[k]);
        copy.image.append(QString::number(entry.madre[k].size()));
        copy.image.append(entry.madre[k]);
    }
    return result;
}

int litterCellFor(bool fromSireSide, int k) { return fromSireSide ? kFromSire[k] : kFromDam[k]; }

LitterScan scanForLitter(const QString& fileText, const QString& sire, const QString& dam,
                         const PedigreeEntry& start) {
    LitterScan scan;
    scan.cells = start;
    scan.image.reserve(fileText.count(u'\n') + 1);
    RecordReader reader(fileText);
    while (!reader.atEnd()) {
        const qsizetype entryStart = scan.image.size();
        QString line = reader.readValue();
        const bool isMarker = line == kMarker;
        scan.image.append(std::move(line));
        if (!isMarker) continue;

        QString key = reader.readValue();
        if (reader.damaged()) {
            scan.image.resize(entryStart);
            scan.damaged = true;
            scan.damageLine = reader.damageLine();
            break;
        }
        scan.image.append(key);
        scan.entryNames.append(key);
        // The same name for both parents fills the sire's side only.
        const bool isSire = key == sire;
        if (!isSire && key != dam) continue;  // the rest is passed over line by line

        PedigreeEntry parent;
        for (int block = 0; block < 2 * kParentCellsUsed; ++block) {
            QString count, cell;
            if (!readCheckedBlock(reader, &count, &cell, &scan.damageLine)) {
                scan.damaged = true;
                break;
            }
            cellAt(parent, block) = cell;
            scan.image.append(std::move(count));
            scan.image.append(std::move(cell));
        }
        if (scan.damaged) {
            scan.image.resize(entryStart);
            scan.entryNames.removeLast();
            break;
        }
        auto& side = isSire ? scan.cells.padre : scan.cells.madre;
        for (int k = 0; k < kParentCellsUsed; ++k) {
            side[litterCellFor(true, k)] = parent.padre[k];
            side[litterCellFor(false, k)] = parent.madre[k];
        }
    }
    return scan;
}

LitterPedigree readLitterPedigree(const DataFolder& folder, const QString& listText, const QString& sire,
                                  const QString& dam) {
    LitterPedigree litter;
    litter.cells.key = listText;
    litter.read.folder = folder;
    QString text;
    IoResult access;
    const IoResult io = readKeptFile(folder, kPedigreeFile, &text, &access);
    if (!io.ok()) {
        litter.read.result = io;
        return litter;
    }
    litter.read = parsePedigreeText(text, listText, true);
    litter.read.folder = folder;
    litter.read.access = access;
    litter.read.stamp = FileStamp::ofText(text);
    if (litter.read.wanted) litter.cells = *litter.read.wanted;
    // A damaged file: what was read is shown, nothing is assembled.
    if (!litter.read.result.ok()) return litter;
    if (!litter.cells.padre[0].isEmpty()) return litter;  // stored before

    // The strict read stays the copy that a save uses; the scan only gives the cells.
    const LitterScan scan = scanForLitter(text, sire, dam, litter.cells);
    litter.cells = scan.cells;
    litter.assembled = true;
    if (scan.damaged) {
        litter.read.result = IoResult::damagedAt(kPedigreeFile, scan.damageLine);
        return litter;
    }
    litter.cells.padre[0] = storedUpperCase(sire);
    litter.cells.madre[0] = storedUpperCase(dam);
    return litter;
}

}  // namespace velmora
