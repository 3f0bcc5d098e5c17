/*
 * Models one folder as files and names, each in two versions: as the running program sees it and
 * as the disk surely holds it. apply() takes the logged calls in order, changes the current
 * version and queues the change; a sync copies current over durable and empties the queue of that
 * file or of the folder's names. cutStates() only reads, so it can be asked between any two
 * events. Names and descriptors hold indexes into files_, which only grows, so an index stays good
 * after a rename or an unlink.
 */
#include "tests/crash/powerloss.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace velmora::testing {

PowerCutReplay::PowerCutReplay(const QString& folder, const FolderFiles& before) : folder_(QDir::cleanPath(folder)) {
    for (auto it = before.begin(); it != before.end(); ++it) {
        files_.append(File{it.value(), it.value(), {}});
        durableNames_.insert(it.key(), int(files_.size() - 1));
    }
    currentNames_ = durableNames_;
}

// Only direct children have a name here: for the folder "/d", "/d/a.dat" gives "a.dat", while
// "/d/sub/a.dat" gives an empty name because its parent is "/d/sub". Both sides go through
// cleanPath(), so a trailing slash makes no difference.
QString PowerCutReplay::nameOf(const std::string& path) const {
    const QString clean = QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(path)));
    const int slash = int(clean.lastIndexOf(u'/'));
    if (slash < 0 || clean.left(slash) != folder_) return {};
    return clean.mid(slash + 1);
}

// Follows the kernel in filling gaps with zeros: "XY" written at offset 5 of "abc" gives "abc",
// two zero bytes and "XY", 7 bytes in all. At offset 2 it gives "abXY". A truncation past the end
// also lengthens the file with zeros.
void PowerCutReplay::applyChange(QByteArray& bytes, const Change& change) {
    if (change.truncate) {
        if (change.offset > bytes.size()) bytes.append(QByteArray(change.offset - bytes.size(), '\0'));
        else bytes.truncate(change.offset);
        return;
    }
    if (bytes.size() < change.offset) bytes.append(QByteArray(change.offset - bytes.size(), '\0'));
    const qsizetype end = change.offset + change.data.size();
    if (bytes.size() < end) bytes.resize(end);
    std::copy(change.data.begin(), change.data.end(), bytes.begin() + change.offset);
}

void PowerCutReplay::applyName(QMap<QString, int>& names, const NameChange& change) {
    switch (change.kind) {
        case NameChange::Link:
            names.insert(change.name, change.file);
            break;
        case NameChange::Unlink:
            names.remove(change.name);
            break;
        case NameChange::Rename:
            // take() runs before insert(), so the file leaves its old name and then replaces
            // whatever `to` pointed at. The replaced file stays in files_, where the durable names
            // may still need it.
            if (names.contains(change.name)) names.insert(change.to, names.take(change.name));
            break;
    }
}

QString PowerCutReplay::apply(const tap::Event& event) {
    using tap::Event;
    const auto fileOf = [&](int fd) { return descriptors_.value(fd, -1); };
    switch (event.kind) {
        case Event::Open: {
            // The kernel hands out closed numbers again. The old meaning is dropped even when the
            // new path is elsewhere, or writes to that other file would be credited to this
            // folder.
            descriptors_.remove(event.fd);
            const QString path = QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(event.path)));
            if (path == folder_) {
                if (event.anonymous) {  // a file without a name, in the folder
                    // No name change is queued: the file gets a name only if a Link event follows.
                    files_.append(File{});
                    descriptors_.insert(event.fd, int(files_.size() - 1));
                } else {
                    descriptors_.insert(event.fd, kFolder);
                }
                return {};
            }
            const QString name = nameOf(event.path);
            if (name.isEmpty()) return {};
            if (event.created || !currentNames_.contains(name)) {
                // The model and the log have parted: the file should have been there from the
                // start or come in by an earlier event.
                if (!event.created) return QStringLiteral("%1 opened, but it is not in the folder").arg(name);
                files_.append(File{});
                const int file = int(files_.size() - 1);
                currentNames_.insert(name, file);
                // The new name is in the current names at once, but reaches the durable ones only
                // with a sync of the folder.
                pendingNames_.append(NameChange{NameChange::Link, name, {}, file});
            }
            const int file = currentNames_.value(name);
            descriptors_.insert(event.fd, file);
            // Emptying a file at open is queued like any other change, so a power cut may still
            // bring the old content back.
            if (event.truncated) {
                const Change change{true, 0, {}};
                applyChange(files_[file].current, change);
                files_[file].pending.append(change);
            }
            return {};
        }
        case Event::Write:
        case Event::Truncate: {
            const int file = fileOf(event.fd);
            // Tested before the line below, since kFolder is negative too and would pass for a
            // descriptor from elsewhere.
            if (file == kFolder) return QStringLiteral("a write to the folder");
            if (file < 0) return {};
            const Change change{event.kind == Event::Truncate, event.offset,
                                event.kind == Event::Write ? QByteArray::fromStdString(event.data) : QByteArray()};
            applyChange(files_[file].current, change);
            files_[file].pending.append(change);
            return {};
        }
        case Event::Sync: {
            const int file = fileOf(event.fd);
            if (file == kFolder) {
                // Only the names become durable. A file made and written but not synced itself is
                // then on the disk under its name with its durable bytes, which may be none.
                durableNames_ = currentNames_;
                pendingNames_.clear();
            } else if (file >= 0) {
                // pendingNames_ is left alone: a new file synced without its folder can still lose
                // its name.
                files_[file].durable = files_[file].current;
                files_[file].pending.clear();
            }
            return {};
        }
        case Event::Close:
            // Closing syncs nothing, so the file's pending changes stay.
            descriptors_.remove(event.fd);
            return {};
        case Event::Rename: {
            const QString from = nameOf(event.path);
            const QString to = nameOf(event.path2);
            if (from.isEmpty() && to.isEmpty()) return {};
            // The file would come from, or go to, a place whose content is not modelled.
            if (from.isEmpty() || to.isEmpty()) return QStringLiteral("a rename into or out of the folder");
            if (!currentNames_.contains(from)) return QStringLiteral("%1 renamed, but it is not in the folder").arg(from);
            const NameChange change{NameChange::Rename, from, to, -1};
            applyName(currentNames_, change);
            pendingNames_.append(change);
            return {};
        }
        case Event::Link: {
            const QString name = nameOf(event.path);
            if (name.isEmpty()) return {};
            int file = -1;
            // A file without a name is linked through its descriptor, others through their path.
            // An old path outside the folder gives an empty name, finds nothing and ends in the
            // message below.
            if (event.linkedFd >= 0) file = fileOf(event.linkedFd);
            else file = currentNames_.value(nameOf(event.linkedPath), -1);
            if (file < 0) return QStringLiteral("%1 linked to a file the folder does not know").arg(name);
            const NameChange change{NameChange::Link, name, {}, file};
            applyName(currentNames_, change);
            pendingNames_.append(change);
            return {};
        }
        case Event::Unlink: {
            const QString name = nameOf(event.path);
            if (name.isEmpty()) return {};
            // Only the name goes. The file's entry stays for descriptors still open on it and for
            // the durable names, which keep it until the folder is synced.
            const NameChange change{NameChange::Unlink, name, {}, -1};
            applyName(currentNames_, change);
            pendingNames_.append(change);
            return {};
        }
        case Event::Mkdir:
        case Event::Mark:
            return {};
    }
    return {};
}

FolderFiles PowerCutReplay::current() const {
    FolderFiles files;
    for (auto it = currentNames_.begin(); it != currentNames_.end(); ++it)
        files.insert(it.key(), files_[it.value()].current);
    return files;
}

// Builds up from the durable bytes, so each torn write lies on top of all earlier changes kept
// whole. One unsynced 10-byte write with tears = 3 is cut at 2, 5 and 7, and also at 9, one byte
// short; with none and all that makes six contents, of 0, 2, 5, 7, 9 and 10 bytes.
QList<QByteArray> PowerCutReplay::contents(const File& file, int tears) const {
    QList<QByteArray> kept;
    QByteArray bytes = file.durable;
    for (const Change& change : file.pending) {
        kept.append(bytes);  // this change and all after it lost
        if (!change.truncate) {
            const qsizetype size = change.data.size();
            // A set, since short writes repeat their points: 3 bytes with tears = 3 give 1, 1 and
            // 2, then 2 again, so only two cuts are tried.
            QSet<qsizetype> points;
            for (int t = 1; t <= tears; ++t) points.insert(std::clamp<qsizetype>(size * t / (tears + 1), 1, size - 1));
            if (size > 1) points.insert(size - 1);
            for (const qsizetype point : points) {
                if (point <= 0 || point >= size) continue;
                QByteArray torn = bytes;
                applyChange(torn, Change{false, change.offset, change.data.left(point)});
                kept.append(torn);
            }
        }
        applyChange(bytes, change);
    }
    kept.append(bytes);  // everything kept
    return kept;
}

// With two unsynced name changes, a file that has its name throughout and six possible contents,
// this gives 3 × 6 = 18 states.
QList<FolderFiles> PowerCutReplay::cutStates(const QString& name, int tears) const {
    QList<FolderFiles> states;
    QMap<QString, int> names = durableNames_;
    for (qsizetype kept = 0; kept <= pendingNames_.size(); ++kept) {
        // Nothing is applied in the first pass, which is the folder as last synced; each later
        // pass adds one more change to the same map.
        if (kept > 0) applyName(names, pendingNames_[kept - 1]);
        FolderFiles base;
        // Every file starts from its durable bytes and only `name` is varied, which keeps the
        // number of states from multiplying with each unsynced file.
        for (auto it = names.begin(); it != names.end(); ++it) base.insert(it.key(), files_[it.value()].durable);
        if (!names.contains(name)) {
            states.append(base);
            continue;
        }
        // The file is looked up again for each prefix, because a rename over `name` makes it point
        // at the old file before that change and at the new one after it.
        for (const QByteArray& content : contents(files_[names.value(name)], tears)) {
            FolderFiles state = base;
            state.insert(name, content);
            states.append(state);
        }
    }
    return states;
}

}  // namespace velmora::testing
