#pragma once
// Replays the logged file-system calls of a run in a model of one folder on a
// disk, and builds the states that a power cut at any point may leave, under
// the rules POSIX promises and nothing more:
// - a file's content is on the disk only up to its last fsync (or fdatasync);
//   of the writes after it, a power cut may keep none, all, or a prefix (the
//   last write kept torn at a few points);
// - a folder's names (files made, linked, renamed, removed) are on the disk
//   only up to the folder's own last fsync; of the changes after it, a power
//   cut keeps a prefix, in order. Syncing a file does not sync its name.
// Everything in the folder when the log began is taken as on the disk.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include "tests/crash/syscalltap.h"

namespace velmora::testing {

using FolderFiles = QMap<QString, QByteArray>;  // file name in the folder → its bytes

class PowerCutReplay {
public:
    PowerCutReplay(const QString& folder, const FolderFiles& before);

    // Takes the next logged call; calls outside the folder are passed over.
    // Empty when the call fits the model, otherwise what does not.
    QString apply(const tap::Event& event);

    // The folder as it is now, nothing lost: what the real folder must hold.
    FolderFiles current() const;

    // The states a power cut now may leave. Each prefix of the folder's
    // unsynced name changes is tried; the file `name` (when it has one) takes
    // each of a bounded set of what its unsynced writes may leave, with
    // `tears` cut points inside each write besides none and all. Other files
    // keep what is surely on the disk. States repeat; the caller removes them.
    QList<FolderFiles> cutStates(const QString& name, int tears) const;

private:
    struct Change {
        bool truncate = false;
        qint64 offset = 0;  // write: where; truncate: the length
        QByteArray data;
    };
    struct File {
        QByteArray durable;
        QByteArray current;
        QList<Change> pending;  // since the last sync
    };
    struct NameChange {
        enum Kind { Link, Unlink, Rename } kind = Link;
        QString name;
        QString to;    // Rename
        int file = -1;  // Link
    };
    static constexpr int kFolder = -2;

    static void applyChange(QByteArray& bytes, const Change& change);
    static void applyName(QMap<QString, int>& names, const NameChange& change);
    // The file's name in the folder for a path, or empty when the path is elsewhere.
    QString nameOf(const std::string& path) const;
    QList<QByteArray> contents(const File& file, int tears) const;

    QString folder_;
    QList<File> files_;
    QMap<QString, int> durableNames_;
    QMap<QString, int> currentNames_;
    QList<NameChange> pendingNames_;
    QMap<int, int> descriptors_;  // descriptor → file, or kFolder
};

}  // namespace velmora::testing
