/*
 * Loads and rewrites a file of marked records without knowing their type: the caller's callbacks
 * clear the list, add a record and take the last one back. Reading leaves its outcome in problem_
 * and the file's state in stamp_, and writing depends on both.
 */
#include "store/recordset.h"

#include "store/folderaccess.h"

namespace velmora {

int strayTextLine(const QString& text) { return firstTextLine(text); }

IoResult RecordSetBase::readFile(const std::function<void()>& clear, const std::function<void(RecordReader&)>& readOne,
                                 const std::function<void()>& dropLast) {
    // Done before the file is opened, so a missing or unreadable file doesn't leave records of an
    // earlier read.
    clear();
    stamp_ = FileStamp();
    problem_ = writeAccess(folder_, fileName_);
    QString text;
    const IoResult read = readDataFile(folder_, fileName_, &text);
    if (read.code == IoResult::MissingFile || read.code == IoResult::MissingFolder) return IoResult::success();
    if (!read.ok()) {
        problem_ = read;
        return read;
    }
    stamp_ = FileStamp::ofText(text);
    // Set aside because readText resets problem_; a clean parse would otherwise lose the reason
    // the file can't be written.
    const IoResult access = problem_;
    const IoResult loaded = readText(text, clear, readOne, dropLast);
    // Damage says more than a file that cannot be written.
    if (problem_.ok()) problem_ = access;
    return loaded;
}

IoResult RecordSetBase::readText(const QString& text, const std::function<void()>& clear,
                                 const std::function<void(RecordReader&)>& readOne,
                                 const std::function<void()>& dropLast) {
    clear();
    problem_ = IoResult::success();
    RecordReader reader(text);
    bool anyRecord = false;
    while (!reader.atEnd()) {
        if (reader.readValue() != kMarker) continue;  // a line outside any record
        readOne(reader);
        if (reader.damaged()) {
            // The callback has already added the half-read record, so it is taken back and only
            // whole ones stay.
            dropLast();
            problem_ = IoResult::damagedAt(fileName_, reader.damageLine());
            return problem_;
        }
        anyRecord = true;
    }
    // The rule of every file of records for one that holds text but no record.
    if (!anyRecord) problem_ = recordlessDamage(fileName_, text);
    return problem_;
}

IoResult RecordSetBase::writeText(const QString& text) {
    if (isReadOnly()) return IoResult::failure(IoResult::ReadOnly, fileName_);
    return rewriteIfUnchanged(folder_, fileName_, text, &stamp_);
}

}  // namespace velmora
