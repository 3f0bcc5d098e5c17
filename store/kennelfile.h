#pragma once
// The kennel's own data, "Criadero.dat": the kennel's name (its affix), the
// breeder, the address and how to reach them, and the logo printed at the
// head of a pedigree certificate. One record:
//
//   ~~            the record marker
//   kennelName    value line
//   breederName   value line
//   address       counted text block (one line or several)
//   town          value line: where the certificates are signed
//   phone         value line
//   email         value line
//   website       value line
//   logoPath      value line: the logo picture's full path, "-" for none
//
// A kennel that never saved its data has no file, and nothing is created when
// it is read: a missing file is a kennel without data. A file that holds more
// than one record (edited by hand) keeps the later ones: they are written back
// after the first, which is the kennel's data. Lines outside records are
// dropped by the next save, as in "Perros.dat".
#include <QList>
#include <QString>

#include "store/datafile.h"
#include "store/filenames.h"
#include "store/filestamp.h"

namespace velmora {

class RecordWriter;

struct KennelRecord {
    QString kennelName;
    QString breederName;
    QString address;
    QString town;
    QString phone;
    QString email;
    QString website;
    QString logoPath = QStringLiteral("-");

    // Whether it says nothing at all: no text and no logo.
    bool isEmpty() const;
    // The logo's path, or empty when there is none ("-" or empty).
    QString logo() const;
    bool operator==(const KennelRecord&) const = default;
};

// The record as it is stored: a line break typed into a one-line field
// becomes a blank, an empty logo path "-". The address keeps its lines.
KennelRecord storedKennelForm(KennelRecord record);

class KennelFile {
public:
    explicit KennelFile(DataFolder folder) : folder_(std::move(folder)) {}

    // Reads "Criadero.dat". A missing file (or data folder) is a kennel
    // without data and is not created. A damaged file keeps the whole records
    // before the damage and is read-only, as is a file or data folder that
    // cannot be written (problem() says why). Also what reads the file again
    // after another program changed it.
    IoResult read();
    // The same from the decoded text of a file, without touching the disk.
    IoResult readFromText(const QString& text);

    // The kennel's data: the first record, or an empty one.
    KennelRecord kennel() const { return records_.value(0); }
    // Every whole record read, in file order.
    const QList<KennelRecord>& records() const { return records_; }

    // Writes the kennel's data (in its stored form) in place of the first
    // record, the later records after it, and only then holds it. When another
    // program changed the file since it was read (or last saved), nothing is
    // written: ChangedOutside, and read() takes the file as it is now. A data
    // folder removed meanwhile is created again.
    IoResult save(const KennelRecord& record);

    // Why the file may not be changed; Ok when it may.
    const IoResult& problem() const { return problem_; }
    bool isReadOnly() const { return !problem_.ok(); }

    static void writeRecord(RecordWriter& writer, const KennelRecord& record);

private:
    DataFolder folder_;
    QList<KennelRecord> records_;
    IoResult problem_;
    FileStamp stamp_;  // what the file held when last read or written by us
};

}  // namespace velmora
