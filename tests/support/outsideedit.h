#pragma once
// What another program does to a data file while the program has it open: the
// changes that no write may go over, and the touches that change nothing.
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include "tests/support/tempfolder.h"

namespace velmora::testing {

enum class Outside {
    LineAdded,      // a line added at the end: the size changes
    LetterChanged,  // one letter changed, the size and the modification time as they were
    Emptied,        // everything deleted, the file left empty
    SavedAsItWas,   // saved again with the same bytes: a newer time, nothing changed
    Removed,        // the file deleted
};

// The changes a write must not go over.
inline const QList<Outside> kOutsideChanges{Outside::LineAdded, Outside::LetterChanged, Outside::Emptied};
// What is no change to protect: the write goes on (a removed file is written whole).
inline const QList<Outside> kNoOutsideChange{Outside::SavedAsItWas, Outside::Removed};

inline const char* outsideName(Outside what) {
    switch (what) {
        case Outside::LineAdded: return "a line added";
        case Outside::LetterChanged: return "a letter changed, same size and time";
        case Outside::Emptied: return "emptied";
        case Outside::SavedAsItWas: return "saved again as it was";
        case Outside::Removed: return "removed";
    }
    return "?";
}

// The bytes the change leaves, from the bytes before it.
inline QByteArray outsideBytes(Outside what, const QByteArray& before) {
    switch (what) {
        case Outside::LineAdded:  // after the last line's break, which an editor adds when it lacks one
            return before + (before.isEmpty() || before.endsWith("\r\n") ? "" : "\r\n") +
                   "linea escrita por otro programa\r\n";
        case Outside::LetterChanged: {
            QByteArray after = before;
            for (qsizetype i = after.size() - 1; i >= 0; --i) {
                const char c = after[i];
                if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
                    after[i] = c == 'Z' ? 'Y' : c == 'z' ? 'y' : char(c + 1);
                    return after;
                }
            }
            qFatal("no letter to change in the file");
        }
        case Outside::Emptied:
            return {};
        case Outside::SavedAsItWas:
        case Outside::Removed:
            return before;
    }
    return before;
}

// Does it to the data file as another program would. Returns the file's bytes
// afterwards (those before, for a removed file).
inline QByteArray changeBehind(const TempAppFolder& app, const QString& name, Outside what) {
    const QString path = app.dataFile(name);
    const QByteArray before = app.readFile(name);
    if (what == Outside::Removed) {
        if (!QFile::remove(path)) qFatal("cannot remove the file");
        return before;
    }
    const QDateTime time = QFileInfo(path).lastModified().toUTC();
    const QByteArray after = outsideBytes(what, before);
    app.writeFile(name, after);
    // The same second, as a file system that keeps times to the second or two
    // shows a change made right after the program's own write; or a later one.
    const QDateTime stamped = what == Outside::LetterChanged ? time : time.addSecs(10);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(stamped, QFileDevice::FileModificationTime))
        qFatal("cannot set the file's time");
    file.close();
    if (QFileInfo(path).lastModified().toUTC() != stamped) qFatal("the file's time did not stay");
    return after;
}

}  // namespace velmora::testing
