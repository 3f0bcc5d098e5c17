#pragma once
// Where the data files live and the few ways they are touched: read whole,
// rewritten whole or appended to, both atomically. Every
// action that needs the open-or-create rule runs through runOpenOrCreate.
#include <QString>
#include <functional>

namespace velmora {

// The folder the program was started from (or the per-user data location when
// that folder cannot be written). Set once at start-up; tests point it elsewhere.
void setApplicationFolder(const QString& folder);
QString applicationFolder();
QString dataFolderPath();                    // <application folder>/Perros
QString dataFilePath(const QString& name);   // <application folder>/Perros/<name>

struct IoResult {
    enum Code { Ok, MissingFolder, MissingFile, ReadFailed, WriteFailed, Unstorable, Damaged, ReadOnly };
    Code code = Ok;
    QString fileName;  // "Perros.dat" and so on
    bool ok() const { return code == Ok; }
    static IoResult success() { return {}; }
    static IoResult failure(Code c, const QString& name) { return {c, name}; }
};

// The Spanish sentence the user reads for a failed result.
QString userMessage(const IoResult& result);

// Reads a whole data file and decodes it. MissingFolder / MissingFile when absent.
IoResult readDataFile(const QString& name, QString* text);
// Replaces the whole file: written beside it, then renamed over it. The old
// file stays as it was when anything fails.
IoResult rewriteDataFile(const QString& name, const QString& text);
// Adds the text at the end of the file (created when missing). The file is
// replaced as by a rewrite, by a copy with the text at its end, so that neither
// a failed write nor a process killed halfway leaves part of a record behind.
IoResult appendDataFile(const QString& name, const QString& text);

IoResult createDataFolder();
IoResult createEmptyDataFile(const QString& name);

// The open-or-create rule: runs the action; when it meets a missing data file
// the file is created empty, when it meets a missing data folder the folder is
// created, and the action runs again from its beginning. At most three runs.
IoResult runOpenOrCreate(const QString& name, const std::function<IoResult()>& action);

}  // namespace velmora
