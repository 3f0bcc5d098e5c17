#pragma once
// Every kind of write the program makes to its data files, and every reader of
// those files, as two tables. The crash and fault tests run each write action
// under kills and failures and check the file with its reader; the fuzz
// targets feed the readers arbitrary bytes. A new file, writer or reader is
// one entry here.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "store/datafile.h"
#include "store/dogtable.h"

namespace velmora::testing {

// What a reader made of a file's text: whether it read the whole file without
// reporting damage, and what it read, one canonical text per record.
struct ReadOutcome {
    bool ok = true;
    QString problem;  // what the reader reported when not ok
    QStringList records;
    int damageLine = 0;  // the 1-based line where damage was met; 0 when none (or not damage)
};

struct FileReader {
    QString name;      // "dogs"
    QString fileName;  // "Perros.dat"
    // Reads the decoded text of the file; never touches the disk.
    std::function<ReadOutcome(const QString& text)> read;
    // The text of a file holding exactly the records read, as the program
    // writes them; reading it gives the same records. Empty when the records
    // do not make a file on their own.
    std::function<QString(const QStringList& records)> rewrite;
};

// One window's use of a file: opened once (the file read as the window reads
// it), then a run of user actions, each writing the file.
class WriteSession {
public:
    virtual ~WriteSession() = default;
    // Reads the file in the data folder, where its writes then go.
    virtual IoResult open(const DataFolder& folder) = 0;
    // The user action number `index` of the run (0, 1, 2...): from the seed,
    // actions 0..steps-1 done in order all succeed. Action i may also be done
    // by a session opened on the file that actions 0..i-1 left.
    virtual IoResult step(int index) = 0;
    // What the session holds after its last action, in the form the file's
    // reader gives for the same data.
    virtual QStringList memory() const = 0;
};

// A data file as it must be after some actions of a run: built from the
// record values by the tests' own few lines of the file rules, never by the
// program's writer. Its bytes, and the records its reader must give.
struct ExpectedFile {
    QByteArray bytes;
    QStringList records;
};

struct WriteAction {
    QString name;        // "dogs-append"
    QString fileName;    // the file it writes
    QString readerName;  // the reader that checks that file
    QByteArray seed;     // the file's bytes before action 0
    int steps = 0;       // how many actions in a row the seed allows
    std::function<std::unique_ptr<WriteSession>()> makeSession;
    // The file after k actions from the seed, k = 0..steps (0 is the seed).
    QList<ExpectedFile> expected;
};

const QList<FileReader>& fileReaders();
const FileReader& fileReader(const QString& name);
const QList<WriteAction>& writeActions();

// One dog as the dogs reader gives its records: the dog's record in the file.
QString dogRecordText(const DogRecord& dog);

// Reads the data file's bytes as the action's reader reads them.
ReadOutcome readWithReader(const WriteAction& action, const QByteArray& bytes);

}  // namespace velmora::testing
