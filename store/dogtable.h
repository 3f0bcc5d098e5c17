#pragma once
// The kennel's dogs: at most MAX_DOGS records, kept in memory for the whole run
// and in "Perros.dat". After every operation the table holds exactly what the
// file holds, failures included.
#include <QList>
#include <QString>
#include <optional>

#include "store/datafile.h"
#include "store/filenames.h"
#include "store/filestamp.h"

namespace velmora {

inline constexpr int MAX_DOGS = 100;

struct DogRecord {
    QString name;
    bool isMale = true;
    QString tattoo;
    QString birthDate;
    QString breeder;
    QString owner;
    QString address;
    QString consanguinity;
    QString siblings;
    QString exams;
    QString services;
    QString photoPath = QStringLiteral("-");
    bool operator==(const DogRecord&) const = default;
};

// Whether a picture path stands for "no picture".
inline bool isNoPhoto(const QString& path) { return path.isEmpty() || path == u"-"; }

class DogTable {
public:
    explicit DogTable(DataFolder folder) : folder_(std::move(folder)) {}

    // Reads "Perros.dat" into the table (creating the folder and file when missing).
    // A damaged or over-full file loads the whole records it can and makes the
    // table read-only, so that no rewrite drops what it could not hold. So
    // does a file or data folder that cannot be written (problem() says
    // which), though the load itself succeeded. Also what reads the file
    // again after another program changed it.
    IoResult load();
    IoResult loadDogs() { return load(); }
    // The same from the decoded text of a file, without touching the disk.
    IoResult loadDogsFromText(const QString& text);

    int dogCount() const { return int(dogs_.size()); }
    const DogRecord& dogAt(int entry) const { return dogs_[entry - 1]; }  // entry 1..dogCount
    std::optional<int> findDogByName(const QString& name) const;
    // Whether adding the dog would register a name already there. Names are
    // compared exactly, as stored (in upper case).
    bool isDuplicate(const DogRecord& dog) const { return findDogByName(dog.name).has_value(); }

    // Each writes the file first and changes the table only when the write
    // succeeded. When another program changed the file since it was read (or
    // since our last write), nothing is written: ChangedOutside, and the
    // caller reads the file again with load().
    IoResult appendDog(const DogRecord& dog);
    IoResult replaceDog(int entry, const DogRecord& dog);
    IoResult deleteDog(int entry);

    // Whether "Perros.dat" no longer holds what the table read or last wrote:
    // another program changed it (or it cannot be read to tell).
    bool changedOutside() const;

    // Why the file may not be changed (damage with its line, too many dogs, a
    // file that could not be read); Ok when it may.
    const IoResult& problem() const { return problem_; }
    bool isReadOnly() const { return !problem_.ok(); }

    static void writeRecord(class RecordWriter& writer, const DogRecord& dog);

private:
    IoResult refuseIfReadOnly() const;
    IoResult rewrite(const QList<DogRecord>& dogs);

    DataFolder folder_;
    QList<DogRecord> dogs_;
    IoResult problem_;
    // What the file's last line lacks of its line break ("" or CR LF), written
    // before an appended record so that its marker starts a line of its own.
    QString missingLineEnd_;
    FileStamp stamp_;  // what the file held when last read or written by us
};

}  // namespace velmora
