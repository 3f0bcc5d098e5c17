#pragma once
// Where the data files live and the few ways they are touched: read whole,
// rewritten whole or appended to, both atomically. Every
// action that needs the open-or-create rule runs through runOpenOrCreate.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace velmora {

struct IoResult;

// The data folder: "Perros" inside the folder the program was started from.
// It is chosen once at start-up and handed to every file class and window
// that reads or writes data; tests hand their own temporary folder.
class DataFolder {
public:
    DataFolder() = default;
    explicit DataFolder(const QString& applicationFolder);
    // The data folder at this path itself (the copies are handed it so).
    static DataFolder fromPath(const QString& path);
    const QString& path() const { return path_; }
    QString filePath(const QString& name) const { return path_ + u'/' + name; }

    // Why start-up decided that nothing is to be written in the folder (its
    // lock could not be created, its disk is full); null when the folder and
    // its files say for themselves (see store/folderaccess.h).
    const IoResult* readOnlyReason() const { return readOnly_.get(); }
    void setReadOnly(const IoResult& reason);

private:
    QString path_;
    std::shared_ptr<const IoResult> readOnly_;
};

// What happened to a file operation. A failure names the file and keeps the
// system's own words for the details; damage also gives the line where it is.
struct [[nodiscard]] IoResult {
    // ChangedOutside: another program changed the file since we read it; nothing was written.
    // NoRecord: a file of records that gives none yet holds more than blank
    // lines (see holdsTextButNoRecord in store/recordfile.h): damaged from its start.
    enum Code { Ok, MissingFolder, MissingFile, ReadFailed, WriteFailed, Unstorable, Damaged, ReadOnly, TooMany,
                ReadOnlyFolder, ReadOnlyFile, DiskFull, ChangedOutside, NoRecord };
    Code code = Ok;
    QString fileName;     // "Perros.dat" and so on; the data folder's path for ReadOnlyFolder and DiskFull
    int line = 0;         // for damage: the 1-based line of the file where it was met
    QString systemError;  // the system's description of the failure, when it gave one
    bool ok() const { return code == Ok; }
    // Whether the file's content is damaged (cut records, or no record at all).
    bool isDamage() const { return code == Damaged || code == NoRecord; }
    static IoResult success() { return {}; }
    static IoResult failure(Code c, const QString& name, const QString& systemError = {}) {
        return {c, name, 0, systemError};
    }
    static IoResult damagedAt(const QString& name, int line) { return {Damaged, name, line, {}}; }
};

// The Spanish sentence the user reads for a failed result.
QString userMessage(const IoResult& result);

// Reads a whole data file and decodes it. MissingFolder / MissingFile when absent.
IoResult readDataFile(const DataFolder& folder, const QString& name, QString* text);
// Replaces the whole file: written to a temporary file beside it, synced, and
// renamed over it; then the folder is synced. The old file stays as it was
// when anything fails, and keeps its permissions; a new file is readable by
// its owner only.
IoResult rewriteDataFile(const DataFolder& folder, const QString& name, const QString& text);
// Adds the text at the end of the file (created when missing). The file is
// replaced as by a rewrite, by a copy with the text at its end, so that neither
// a failed write nor a process killed halfway leaves part of a record behind.
IoResult appendDataFile(const DataFolder& folder, const QString& name, const QString& text);

// Runs before every rewrite or append of a data file, with the folder about to
// be written (the program makes its day copy there). None by default.
using BeforeWrite = std::function<void(const DataFolder& folder)>;
void setBeforeWrite(BeforeWrite hook);
// Whether a file name is that of a temporary file the program makes (see
// isTemporaryName in store/durablefile.h), or one that earlier versions made
// for a data file (".Perros.dat.velmora-" and six letters or digits).
bool isWriteLeftover(const QString& fileName);
// Whether a restore was stopped before it finished: its journal is still in
// the data folder (see copies/restore.h), and the temporary files it names
// are needed to finish it.
bool restorePending(const DataFolder& folder);
// The folders a write of the data files writes in: the data folder, and the
// folders of the targets of data files that are symbolic links.
QStringList writeFolders(const DataFolder& folder);
// Removes the temporary files that a write stopped halfway (the program
// killed, the power cut) left in the folders the data files are written in;
// no other file is touched. Nothing is removed while a restore is pending.
// Run at start-up, before anything is read or written.
IoResult removeWriteLeftovers(const DataFolder& folder);

// A data file damaged from its start (IoResult::NoRecord), started again at
// the user's word: its bytes are kept, unchanged, in a new file beside it
// ("Criadero-dañado-2026-03-16-101500.dat" for "Criadero.dat" found so then),
// forced to the disk, and only then is the file emptied by a safe rewrite.
// `text` is what was found damaged: when the file holds anything else now
// (another program changed it), nothing is done (ChangedOutside). *keptAs
// receives the new file's name. When the file cannot be emptied, the copy is
// removed again and the file stays as it was.
IoResult setAsideDamagedFile(const DataFolder& folder, const QString& name, const QString& text,
                             const QDateTime& when, QString* keptAs);
// The name setAsideDamagedFile gives the copy, before any "-2" it needs to be new.
QString damagedCopyName(const QString& name, const QDateTime& when);

IoResult createDataFolder(const DataFolder& folder);
IoResult createEmptyDataFile(const DataFolder& folder, const QString& name);

// The open-or-create rule: runs the action; when it meets a missing data file
// the file is created empty, when it meets a missing data folder the folder is
// created, and the action runs again from its beginning. At most three runs.
IoResult runOpenOrCreate(const DataFolder& folder, const QString& name, const std::function<IoResult()>& action);

// Adds a record at the end of a file that was read earlier, under the
// open-or-create rule. When the file was read with something in it and has
// been removed since (its folder deleted, say), an append would leave a file
// holding only the new record: the whole text is written instead, so that the
// file keeps everything that was read. `wholeText` gives that text.
IoResult appendToReadFile(const DataFolder& folder, const QString& name, const QString& appended, bool readSomething,
                          const std::function<QString()>& wholeText);

}  // namespace velmora
