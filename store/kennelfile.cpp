/*
 * Loads the kennel's details from their data file and writes them back. read takes the text, its
 * stamp and any reason against writing, then hands the text to readFromText; save puts the new
 * details in the first record and rewrites the whole file against that stamp. records_, stamp_ and
 * problem_ carry the state between them, so read comes before save.
 */
#include "store/kennelfile.h"

#include "store/dogtable.h"
#include "store/folderaccess.h"
#include "store/recordfile.h"

namespace velmora {

namespace {

// Takes the lines in the order writeRecord puts them after the marker; the two must change
// together.
KennelRecord readRecord(RecordReader& reader) {
    KennelRecord record;
    record.kennelName = reader.readValue();
    record.breederName = reader.readValue();
    record.address = reader.readBlock();
    record.town = reader.readValue();
    record.phone = reader.readValue();
    record.email = reader.readValue();
    record.website = reader.readValue();
    record.logoPath = reader.readValue();
    return record;
}

QString oneLine(QString text) {
    // The pair goes first, so that "a\r\nb" becomes "a b" with one space, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

}  // namespace

bool KennelRecord::isEmpty() const {
    return kennelName.isEmpty() && breederName.isEmpty() && address.isEmpty() && town.isEmpty() &&
           phone.isEmpty() && email.isEmpty() && website.isEmpty() && logo().isEmpty();
}

QString KennelRecord::logo() const { return isNoPhoto(logoPath) ? QString() : logoPath; }

KennelRecord storedKennelForm(KennelRecord record) {
    // The address is left out because it is written as a block and may keep its line breaks.
    for (QString* field : {&record.kennelName, &record.breederName, &record.town, &record.phone, &record.email,
                           &record.website, &record.logoPath})
        *field = oneLine(*field);
    if (record.logoPath.isEmpty()) record.logoPath = QStringLiteral("-");
    return record;
}

void KennelFile::writeRecord(RecordWriter& writer, const KennelRecord& record) {
    writer.writeMarker();
    writer.writeValue(record.kennelName);
    writer.writeValue(record.breederName);
    writer.writeBlock(record.address);
    writer.writeValue(record.town);
    writer.writeValue(record.phone);
    writer.writeValue(record.email);
    writer.writeValue(record.website);
    writer.writeValue(record.logoPath);
}

IoResult KennelFile::read() {
    records_.clear();
    stamp_ = FileStamp();
    problem_ = writeAccess(folder_, kKennelFile);
    QString text;
    const IoResult read = readDataFile(folder_, kKennelFile, &text);
    // A file not made yet is no error: the records stay empty, but problem_ keeps what writeAccess
    // answered.
    if (read.code == IoResult::MissingFile || read.code == IoResult::MissingFolder) return IoResult::success();
    if (!read.ok()) {
        problem_ = read;
        return read;
    }
    stamp_ = FileStamp::ofText(text);
    // readFromText resets problem_, so the access answer is set aside here and put back only when
    // the text reads well.
    const IoResult access = problem_;
    const IoResult loaded = readFromText(text);
    // Damage says more than a file that cannot be written.
    if (problem_.ok()) problem_ = access;
    return loaded;
}

IoResult KennelFile::readFromText(const QString& text) {
    records_.clear();
    problem_ = IoResult::success();
    RecordReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readValue() != kMarker) continue;  // a line outside any record
        KennelRecord record = readRecord(reader);
        if (reader.damaged()) {
            // The broken record is dropped; those read before it stay in records_.
            problem_ = IoResult::damagedAt(kKennelFile, reader.damageLine());
            return problem_;
        }
        records_.append(std::move(record));
    }
    if (records_.isEmpty()) problem_ = recordlessDamage(kKennelFile, text);
    return problem_;
}

IoResult KennelFile::save(const KennelRecord& record) {
    if (isReadOnly()) return IoResult::failure(IoResult::ReadOnly, kKennelFile);
    // Changes a copy, so that a failed rewrite leaves records_ as it was. Records after the first
    // are written back too.
    QList<KennelRecord> changed = records_;
    const KennelRecord stored = storedKennelForm(record);
    if (changed.isEmpty()) changed.append(stored);
    else changed[0] = stored;
    RecordWriter writer;
    for (const KennelRecord& r : changed) writeRecord(writer, r);
    const IoResult result = rewriteIfUnchanged(folder_, kKennelFile, writer.text(), &stamp_);
    if (result.ok()) records_ = std::move(changed);
    return result;
}

}  // namespace velmora
