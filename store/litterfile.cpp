/*
 * Keeps a litter file in memory as one flat list of lines plus the index of each record's first
 * value line. Loading splits the decoded text into both and sets the problem that decides whether
 * edits are allowed. The two layouts tell the shared code how many values a record has, how it is
 * listed and what makes it a duplicate. An edit first builds its new text from the untouched
 * lines, then writes it against the stamp of the last read or write, and only after success
 * updates lines and index.
 */
#include "store/litterfile.h"

#include "store/codec.h"
#include "store/dates.h"
#include "store/folderaccess.h"
#include "store/recordfile.h"
#include "store/uppercase.h"

namespace velmora {

const LitterLayout& plannedLitterLayout() {
    using R = PlannedLitterRecord;
    static const LitterLayout layout{
        kPlannedLittersFile,
        R::fieldCount,
        [](const QStringList& v) {
            // Sire REX, dam LUNA and description MAYO give "REX - LUNA     [MAYO]". Altering even
            // the blanks would no longer match pedigree keys already stored.
            return v[R::sireName] + QStringLiteral(" - ") + v[R::damName] + QStringLiteral("     [") +
                   v[R::description] + u']';
        },
        {R::sireName, R::damName, R::description},
        {},
        -1,
    };
    return layout;
}

// Sire and dam are not part of the identity: two born litters with the same letter and description
// count as duplicates whatever their parents.
const LitterLayout& bornLitterLayout() {
    using R = BornLitterRecord;
    static const LitterLayout layout{
        kBornLittersFile,
        R::fieldCount,
        [](const QStringList& v) {
            return v[R::letter] + QStringLiteral("     [") + v[R::description] + u']';
        },
        {R::letter, R::description},
        {R::birthDate},
        R::birthDate,
    };
    return layout;
}

IoResult LitterFile::load() {
    const QString& name = layout_.fileName;
    QString text;
    IoResult access;
    const IoResult read = readKeptFile(folder_, name, &text, &access);
    // Old lines and records are dropped too, so nothing stale stays listed, and the stored problem
    // blocks edits.
    if (!read.ok()) {
        lines_.clear();
        records_.clear();
        endsWithLineEnd_ = true;
        problem_ = read;
        return problem_;
    }
    // Taken from the text as read, before dates are normalized, because it has to match what is on
    // disk.
    stamp_ = FileStamp::ofText(text);
    const IoResult loaded = loadFromText(text);
    // Damage says more than a file that cannot be written; otherwise the file is read-only for that.
    if (problem_.ok()) problem_ = access;
    return loaded;
}

IoResult LitterFile::loadFromText(const QString& text) {
    lines_.clear();
    records_.clear();
    problem_ = IoResult::success();
    RecordReader reader(text);
    endsWithLineEnd_ = reader.text().isEmpty() || reader.text().endsWith(kCrLf);
    while (!reader.atEnd()) {
        QString line = reader.readValue();
        const bool marker = line == kMarker;
        lines_.append(std::move(line));
        if (!marker) continue;  // a line outside any record: kept, never listed
        const qsizetype first = lines_.size();
        for (int i = 0; i < layout_.valueLines; ++i) {
            // Whatever stands here is a value, even "~~".
            QString value = reader.readValue();
            if (reader.damaged()) break;
            // The normalized date is at first only in memory; the next change or removal of any
            // record writes it out.
            lines_.append(i == layout_.normalizedDate ? normalizeDate(value) : std::move(value));
        }
        // The cut record gets no index entry, though its marker and the values read stay among the
        // lines.
        if (reader.damaged()) {  // the file ends inside this record
            problem_ = IoResult::damagedAt(layout_.fileName, reader.damageLine());
            return problem_;
        }
        // Two planned litters with no stray lines give the positions 1 and 5.
        records_.push_back(first);
    }
    if (records_.empty()) problem_ = recordlessDamage(layout_.fileName, text);
    return problem_;
}

QStringList LitterFile::values(int record) const {
    const qsizetype first = recordLine(record);
    return lines_.mid(first, layout_.valueLines);
}

QString LitterFile::listText(int record) const { return layout_.listText(values(record)); }

std::optional<int> LitterFile::findByListText(const QString& text) const {
    for (int r = 0; r < recordCount(); ++r)
        if (listText(r) == text) return r;
    return std::nullopt;
}

QStringList LitterFile::storedForm(const QStringList& values) const {
    Q_ASSERT(values.size() == layout_.valueLines);
    QStringList stored = values;
    for (int i = 0; i < stored.size(); ++i)
        if (!layout_.storedAsTyped.contains(i)) stored[i] = storedUpperCase(stored[i]);
    return stored;
}

bool LitterFile::isDuplicate(const QStringList& stored, std::optional<int> changing) const {
    Q_ASSERT(stored.size() == layout_.valueLines);
    for (int r = 0; r < recordCount(); ++r) {
        const qsizetype first = recordLine(r);
        bool same = true;
        for (int field : layout_.identity) {
            if (lines_[first + field] != stored[field]) {
                same = false;
                break;
            }
        }
        if (!same) continue;
        // Editing only the birth date leaves letter and description equal to the record's own, so
        // it is skipped here. Saved with nothing altered, it does count as a duplicate.
        if (changing == r && values(r) != stored) continue;  // the record itself, being changed
        return true;
    }
    return false;
}

IoResult LitterFile::refuseIfReadOnly() const {
    return isReadOnly() ? IoResult::failure(IoResult::ReadOnly, layout_.fileName) : IoResult::success();
}

// A count of 0 inserts without replacing, and an empty insert deletes. Every line gets a CR LF, so
// a rewritten file always ends with one.
QString LitterFile::textWith(qsizetype from, qsizetype count, const QStringList& insert) const {
    qsizetype size = 0;
    for (const QString& line : lines_) size += line.size() + 2;
    for (const QString& line : insert) size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < from; ++i) text.append(lines_[i]).append(kCrLf);
    for (const QString& line : insert) text.append(line).append(kCrLf);
    for (qsizetype i = from + count; i < lines_.size(); ++i) text.append(lines_[i]).append(kCrLf);
    return text;
}

IoResult LitterFile::append(const QStringList& stored) {
    if (IoResult refused = refuseIfReadOnly(); !refused.ok()) return refused;
    const QString& name = layout_.fileName;
    const QStringList record = QStringList{kMarker.toString()} + stored;
    QString added;
    // A last line without its CR LF gets it first, or the marker would join that line.
    if (!endsWithLineEnd_) added += kCrLf;
    for (const QString& line : record) added.append(line).append(kCrLf);

    const IoResult result = appendIfUnchanged(folder_, name, added, !lines_.isEmpty(),
                                              [&] { return textWith(lines_.size(), 0, record); }, &stamp_);
    if (!result.ok()) return result;
    records_.push_back(lines_.size() + 1);
    lines_.append(record);
    endsWithLineEnd_ = true;
    return result;
}

// Needs a valid record number and exactly one stored value per value line: the text takes all of
// them, the loop below only that many.
IoResult LitterFile::change(int record, const QStringList& stored) {
    if (IoResult refused = refuseIfReadOnly(); !refused.ok()) return refused;
    const QString& name = layout_.fileName;
    const qsizetype first = recordLine(record);
    const QString text = textWith(first, layout_.valueLines, stored);
    const IoResult result = rewriteIfUnchanged(folder_, name, text, &stamp_);
    if (!result.ok()) return result;
    for (int i = 0; i < layout_.valueLines; ++i) lines_[first + i] = stored[i];
    endsWithLineEnd_ = true;
    return result;
}

IoResult LitterFile::remove(int record) {
    if (IoResult refused = refuseIfReadOnly(); !refused.ok()) return refused;
    const QString& name = layout_.fileName;
    const qsizetype marker = recordLine(record) - 1;
    const qsizetype count = layout_.valueLines + 1;
    const QString text = textWith(marker, count, {});
    const IoResult result = rewriteIfUnchanged(folder_, name, text, &stamp_);
    if (!result.ok()) return result;
    lines_.remove(marker, count);
    records_.erase(records_.begin() + record);
    for (auto it = records_.begin() + record; it != records_.end(); ++it) *it -= count;
    endsWithLineEnd_ = true;
    return result;
}

}  // namespace velmora
