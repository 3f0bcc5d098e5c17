#pragma once
// What a data file held when the program last read or wrote it, so that a
// change made meanwhile by another program (a text editor, a copy put back, a
// folder kept in step with another computer) is found before one of our
// writes would overwrite it.
//
// A stamp is the size and a 64-bit hash of the file's bytes. The check reads
// the file and hashes it whenever its size is the one stamped: modification
// times are not trusted, since a file system may keep them to the second or
// two, and copying tools set them to the copy's. The data files are small and
// the hash runs at memory speed, so the check costs a fraction of the write
// that follows it.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>

#include "store/datafile.h"

namespace velmora {

class FileStamp {
public:
    // A file that holds nothing: an empty file, a missing one, or none read yet.
    FileStamp();
    // The file's bytes as read or written.
    static FileStamp ofBytes(QByteArrayView bytes);
    // The bytes a decoded text came from, or that writing the text gives: one
    // byte per character, so they are found again without the codec. Only for
    // texts the data files can hold.
    static FileStamp ofText(QStringView text);
    // The bytes, then those of the text: a file after an append.
    static FileStamp ofAppended(QByteArrayView bytes, QStringView text);

    qint64 size() const { return size_; }
    bool operator==(const FileStamp&) const = default;

private:
    FileStamp(qint64 size, size_t hash) : size_(size), hash_(hash) {}
    qint64 size_ = 0;
    size_t hash_ = 0;
};

// Whether the data file still holds what the stamp says. Ok when it does, and
// also when the file or the data folder is gone: a removed file holds nothing
// to protect, and the write that follows creates it whole. ChangedOutside
// when another program changed it; ReadFailed when it could not be read to tell.
IoResult checkUnchanged(const DataFolder& folder, const QString& name, const FileStamp& stamp);

// Rewrites the whole file with the text, under the open-or-create rule, when
// the file still holds what the stamp says or is gone. When another program
// changed it, nothing is written and the result is ChangedOutside, unless the
// file already holds exactly the text. Whenever the file ends up holding the
// text, the stamp becomes the text's, so our own writes never look like
// another program's.
IoResult rewriteIfUnchanged(const DataFolder& folder, const QString& name, const QString& text, FileStamp* stamp);

// Adds the text at the end of the file, under the open-or-create rule, when
// the file still holds what the stamp says; ChangedOutside, with nothing
// written, when another program changed it. A file read with something in it
// (`readSomething`) and removed since is written whole from `wholeText`, as
// appendToReadFile does. On success the stamp becomes the file's new bytes.
IoResult appendIfUnchanged(const DataFolder& folder, const QString& name, const QString& appended,
                           bool readSomething, const std::function<QString()>& wholeText, FileStamp* stamp);

}  // namespace velmora
