#pragma once
// A data file that is a plain list of records, read whole and rewritten whole:
// the shape of the files the program keeps beside the register and the
// pedigrees (health results, seasons, puppies, breeding rules). A file class
// is this template given a format:
//
//   struct SeasonFormat {
//       using Record = SeasonRecord;
//       static const QString& fileName();                  // "Celos.dat"
//       static Record read(RecordReader& reader);          // the lines after a marker
//       static void write(RecordWriter& writer, const Record& record);  // marker and lines
//   };
//   using SeasonFile = RecordSetFile<SeasonFormat>;
//
// Every such file has what the other data files have:
// - a missing file (or data folder) is a file without records, and is not
//   created by reading it; the first save creates it;
// - a file that another program changed since it was read or last saved is
//   never written over: the save gives ChangedOutside and writes nothing, and
//   read() takes the file as it is now;
// - damage is kept and told: the whole records before it are held, the file is
//   read-only (problem() names the line) and nothing is written over it. A
//   file of text that holds no record at all (its first marker gone, or bytes
//   that are no file of ours) is damaged from its start (NoRecord, at its
//   first line of text: recordlessDamage in store/recordfile.h), never an
//   empty file that the next save would replace;
// - a file or data folder that cannot be written is read-only, with the reason;
// - lines outside records (blank lines, a stray line between records) are
//   dropped by the next save, as in "Perros.dat";
// - memory follows the file: a save changes what the class holds only when the
//   file was written.
#include <QList>
#include <QString>
#include <functional>

#include "store/datafile.h"
#include "store/filestamp.h"
#include "store/recordfile.h"

namespace velmora {

// The 1-based line of the first text of a file that holds no record (a line
// that is not blank); 0 when every line is blank (firstTextLine).
int strayTextLine(const QString& text);

// What every record-set file shares, apart from its record type.
class RecordSetBase {
public:
    const IoResult& problem() const { return problem_; }
    bool isReadOnly() const { return !problem_.ok(); }
    const QString& fileName() const { return fileName_; }
    const DataFolder& folder() const { return folder_; }

protected:
    RecordSetBase(DataFolder folder, QString fileName)
        : folder_(std::move(folder)), fileName_(std::move(fileName)) {}

    // Reads the file: `clear` first, then `readOne` with the reader standing
    // after each record's marker; `dropLast` takes back the record that was
    // being read when damage was met inside it.
    IoResult readFile(const std::function<void()>& clear, const std::function<void(RecordReader&)>& readOne,
                      const std::function<void()>& dropLast);
    IoResult readText(const QString& text, const std::function<void()>& clear,
                      const std::function<void(RecordReader&)>& readOne, const std::function<void()>& dropLast);
    // Writes the whole text when the file may be written and still holds what
    // was read; the stamp follows.
    IoResult writeText(const QString& text);

private:
    DataFolder folder_;
    QString fileName_;
    IoResult problem_;
    FileStamp stamp_;
};

template <typename Format>
class RecordSetFile : public RecordSetBase {
public:
    using Record = typename Format::Record;

    explicit RecordSetFile(DataFolder folder) : RecordSetBase(std::move(folder), Format::fileName()) {}

    // Reads the file (see above). Also what reads it again after another
    // program changed it.
    IoResult read() { return readFile(clearer(), reader(), dropper()); }
    // The same from the decoded text of a file, without touching the disk.
    IoResult readFromText(const QString& text) { return readText(text, clearer(), reader(), dropper()); }

    const QList<Record>& records() const { return records_; }

    // Writes exactly these records in place of the file's, and only then holds
    // them. Refused (ReadOnly, nothing written) while the file is read-only.
    IoResult save(QList<Record> records) {
        const IoResult result = writeText(textOf(records));
        if (result.ok()) records_ = std::move(records);
        return result;
    }

    // The text of a file holding exactly these records.
    static QString textOf(const QList<Record>& records) {
        RecordWriter writer;
        for (const Record& record : records) Format::write(writer, record);
        return writer.text();
    }

private:
    std::function<void()> clearer() {
        return [this] { records_.clear(); };
    }
    std::function<void(RecordReader&)> reader() {
        return [this](RecordReader& r) { records_.append(Format::read(r)); };
    }
    std::function<void()> dropper() {
        return [this] {
            if (!records_.isEmpty()) records_.removeLast();
        };
    }

    QList<Record> records_;
};

}  // namespace velmora
