/*
 * Parses the dogs file into a list of records and writes changes back through the checked write
 * functions. Loading takes a stamp of the text and then collects its records; appending, replacing
 * and deleting hand that stamp to the write, and touch dogs_ only after it succeeded. problem_ is
 * the state they share: loading sets it, and while it holds a failure the three changing methods
 * return before writing. So load() or loadDogsFromText() has to come before any change.
 */
#include "store/dogtable.h"


#include "store/dates.h"
#include "store/folderaccess.h"
#include "store/recordfile.h"

namespace velmora {

namespace {
// Reads the fields that follow a marker, which the caller has already consumed. The order is the
// file format and must match writeRecord line for line; swapping two reads shifts values into the
// wrong fields.
DogRecord readRecord(RecordReader& reader) {
    DogRecord dog;
    dog.name = reader.readValue();
    dog.isMale = reader.readBoolean();
    dog.tattoo = reader.readValue();
    // A stored 7/3/1983 becomes 07/03/83 in memory here; the file keeps its old spelling until a
    // rewrite.
    dog.birthDate = normalizeDate(reader.readValue());
    dog.breeder = reader.readValue();
    dog.owner = reader.readValue();
    dog.address = reader.readValue();
    dog.consanguinity = reader.readBlock();
    dog.siblings = reader.readBlock();
    dog.exams = reader.readBlock();
    dog.services = reader.readBlock();
    dog.photoPath = reader.readValue();
    return dog;
}
}  // namespace

void DogTable::writeRecord(RecordWriter& writer, const DogRecord& dog) {
    writer.writeMarker();
    writer.writeValue(dog.name);
    writer.writeBoolean(dog.isMale);
    writer.writeValue(dog.tattoo);
    writer.writeValue(dog.birthDate);
    writer.writeValue(dog.breeder);
    writer.writeValue(dog.owner);
    writer.writeValue(dog.address);
    writer.writeBlock(dog.consanguinity);
    writer.writeBlock(dog.siblings);
    writer.writeBlock(dog.exams);
    writer.writeBlock(dog.services);
    writer.writeValue(dog.photoPath);
}

IoResult DogTable::load() {
    dogs_.clear();
    problem_ = IoResult::success();
    missingLineEnd_.clear();
    QString text;
    IoResult access;
    const IoResult read = readKeptFile(folder_, kDogsFile, &text, &access);
    if (!read.ok()) {
        problem_ = read;
        return read;
    }
    stamp_ = FileStamp::ofText(text);
    // This call resets problem_, so the access result can only be merged in after it.
    const IoResult loaded = loadDogsFromText(text);
    // Damage says more than a file that cannot be written; otherwise the table is read-only for that.
    if (problem_.ok()) problem_ = access;
    return loaded;
}

IoResult DogTable::loadDogsFromText(const QString& text) {
    dogs_.clear();
    problem_ = IoResult::success();
    // A last line without CR LF (a value, a stray line, even one ending in a
    // lone CR, which the reader keeps as part of the line) gets a whole CR LF.
    missingLineEnd_ = text.isEmpty() || text.endsWith(kCrLf) ? QString() : kCrLf.toString();
    RecordReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readValue() != kMarker) continue;  // a line outside any record
        DogRecord dog = readRecord(reader);
        // Tested before the record is added, so a record cut short is dropped while the whole ones
        // before it stay in the table.
        if (reader.damaged()) {
            problem_ = IoResult::damagedAt(kDogsFile, reader.damageLine());
            return problem_;
        }
        // Reached when one more whole record follows the hundredth: exactly 100 dogs load
        // normally, and a 101st makes the table read-only.
        if (dogs_.size() == MAX_DOGS) {
            problem_ = IoResult::failure(IoResult::TooMany, kDogsFile);
            return problem_;
        }
        dogs_.append(std::move(dog));
    }
    if (dogs_.isEmpty()) problem_ = recordlessDamage(kDogsFile, text);
    return problem_;
}

bool DogTable::changedOutside() const { return !checkUnchanged(folder_, kDogsFile, stamp_).ok(); }

// Gives the 1-based entry that dogAt, replaceDog and deleteDog take; with duplicate names the
// first one wins.
std::optional<int> DogTable::findDogByName(const QString& name) const {
    for (int i = 0; i < dogs_.size(); ++i)
        if (dogs_[i].name == name) return i + 1;
    return std::nullopt;
}

IoResult DogTable::refuseIfReadOnly() const {
    return isReadOnly() ? IoResult::failure(IoResult::ReadOnly, kDogsFile) : IoResult::success();
}

IoResult DogTable::rewrite(const QList<DogRecord>& dogs) {
    RecordWriter writer;
    for (const DogRecord& dog : dogs) writeRecord(writer, dog);
    return rewriteIfUnchanged(folder_, kDogsFile, writer.text(), &stamp_);
}

IoResult DogTable::appendDog(const DogRecord& dog) {
    if (IoResult r = refuseIfReadOnly(); !r.ok()) return r;
    if (dogs_.size() >= MAX_DOGS) return IoResult::failure(IoResult::ReadOnly, kDogsFile);
    RecordWriter writer;
    writeRecord(writer, dog);
    // A last line without its line break would swallow the new marker.
    const QString appended = missingLineEnd_ + writer.text();
    // Must run before dogs_ receives the new dog, since it writes that dog separately after the
    // table's records.
    const auto wholeFile = [&] {
        RecordWriter whole;
        for (const DogRecord& d : dogs_) writeRecord(whole, d);
        writeRecord(whole, dog);
        return whole.text();
    };
    const IoResult result =
        appendIfUnchanged(folder_, kDogsFile, appended, !dogs_.isEmpty(), wholeFile, &stamp_);
    if (result.ok()) {
        dogs_.append(dog);
        missingLineEnd_.clear();
    }
    return result;
}

// The entry must be in 1..dogCount, as nothing checks it here. The change is made on a copy, so a
// failed write leaves the table as it was.
IoResult DogTable::replaceDog(int entry, const DogRecord& dog) {
    if (IoResult r = refuseIfReadOnly(); !r.ok()) return r;
    QList<DogRecord> changed = dogs_;
    changed[entry - 1] = dog;
    const IoResult result = rewrite(changed);
    if (result.ok()) {
        dogs_ = std::move(changed);
        missingLineEnd_.clear();
    }
    return result;
}

// Entries after the deleted one move down: with entry 2 gone, the former entry 3 is found at 2, so
// numbers kept from before no longer fit.
IoResult DogTable::deleteDog(int entry) {
    if (IoResult r = refuseIfReadOnly(); !r.ok()) return r;
    QList<DogRecord> changed = dogs_;
    changed.removeAt(entry - 1);
    const IoResult result = rewrite(changed);
    if (result.ok()) {
        dogs_ = std::move(changed);
        missingLineEnd_.clear();
    }
    return result;
}

}  // namespace velmora
