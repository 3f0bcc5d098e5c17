#include "store/filestamp.h"

#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <array>
#include <cstring>
#include <memory>

#include "store/codec.h"

namespace velmora {

namespace {

// The bytes are hashed in pieces of this size, each piece's hash seeding the
// next, so that a text is hashed as its bytes without building them all.
constexpr qsizetype kPiece = 64 * 1024;
constexpr size_t kFirstSeed = 0x5eed1983u;

// The byte each character is stored as, taken from the codec once: decoding is
// one byte per character and no two bytes give the same character.
const std::array<char, 0x10000>& byteOfCharacter() {
    static const auto table = [] {
        auto t = std::make_unique<std::array<char, 0x10000>>();
        t->fill('?');
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b) all[b] = char(b);
        const QString characters = decodeText(all);
        for (int b = 0; b < 256; ++b) (*t)[characters[b].unicode()] = char(b);
        return t;
    }();
    return *table;
}

class Hasher {
public:
    Hasher() : piece_(kPiece, Qt::Uninitialized) {}

    void add(QByteArrayView bytes) {
        size_ += bytes.size();
        while (!bytes.isEmpty()) {
            const qsizetype n = std::min(kPiece - filled_, bytes.size());
            std::memcpy(piece_.data() + filled_, bytes.data(), size_t(n));
            filled_ += n;
            bytes = bytes.sliced(n);
            if (filled_ == kPiece) flush();
        }
    }
    void add(QStringView text) {
        const auto& byteOf = byteOfCharacter();
        size_ += text.size();
        char* piece = piece_.data();
        for (const QChar c : text) {
            piece[filled_++] = byteOf[c.unicode()];
            if (filled_ == kPiece) flush();
        }
    }
    std::pair<qint64, size_t> finish() {
        if (filled_ > 0) flush();
        return {size_, hash_};
    }

private:
    void flush() {
        hash_ = qHash(QByteArrayView(piece_.constData(), filled_), hash_);
        filled_ = 0;
    }

    QByteArray piece_;
    qsizetype filled_ = 0;
    qint64 size_ = 0;
    size_t hash_ = kFirstSeed;
};

// What the check found on the disk.
struct Found {
    bool gone = false;       // no file, or no data folder
    bool unchanged = false;  // holds the stamped bytes
    qint64 size = 0;
    bool bytesRead = false;  // read only when its size could hide a change
    QByteArray bytes;
};

IoResult readWhole(const QString& path, const QString& name, QByteArray* bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return IoResult::failure(IoResult::ReadFailed, name, file.errorString());
    const qint64 size = file.size();
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes->size() != size)
        return IoResult::failure(IoResult::ReadFailed, name, file.errorString());
    return IoResult::success();
}

IoResult look(const DataFolder& folder, const QString& name, const FileStamp& stamp, Found* found) {
    const QFileInfo info(folder.filePath(name));
    if (!QFileInfo(folder.path()).isDir() || !info.exists()) {
        found->gone = true;
        return IoResult::success();
    }
    // Another size is another content; the same size needs the bytes.
    found->size = info.size();
    if (found->size != stamp.size()) return IoResult::success();
    if (IoResult read = readWhole(info.filePath(), name, &found->bytes); !read.ok()) return read;
    found->bytesRead = true;
    found->unchanged = FileStamp::ofBytes(found->bytes) == stamp;
    return IoResult::success();
}

// Whether a file changed by another program holds exactly the text we were to write.
bool holdsText(const DataFolder& folder, const QString& name, Found& found, const QString& text) {
    if (found.size != text.size()) return false;
    if (!found.bytesRead && !readWhole(folder.filePath(name), name, &found.bytes).ok()) return false;
    const std::optional<QByteArray> bytes = encodeText(text);
    return bytes && *bytes == found.bytes;
}

}  // namespace

FileStamp::FileStamp() {
    const auto [size, hash] = Hasher().finish();
    size_ = size;
    hash_ = hash;
}

FileStamp FileStamp::ofBytes(QByteArrayView bytes) {
    Hasher hasher;
    hasher.add(bytes);
    const auto [size, hash] = hasher.finish();
    return {size, hash};
}

FileStamp FileStamp::ofText(QStringView text) {
    Hasher hasher;
    hasher.add(text);
    const auto [size, hash] = hasher.finish();
    return {size, hash};
}

FileStamp FileStamp::ofAppended(QByteArrayView bytes, QStringView text) {
    Hasher hasher;
    hasher.add(bytes);
    hasher.add(text);
    const auto [size, hash] = hasher.finish();
    return {size, hash};
}

IoResult checkUnchanged(const DataFolder& folder, const QString& name, const FileStamp& stamp) {
    Found found;
    if (IoResult looked = look(folder, name, stamp, &found); !looked.ok()) return looked;
    if (found.gone || found.unchanged) return IoResult::success();
    return IoResult::failure(IoResult::ChangedOutside, name);
}

IoResult rewriteIfUnchanged(const DataFolder& folder, const QString& name, const QString& text, FileStamp* stamp) {
    return runOpenOrCreate(folder, name, [&] {
        Found found;
        if (IoResult looked = look(folder, name, *stamp, &found); !looked.ok()) return looked;
        if (!found.gone && !found.unchanged) {
            // The other program made the very change we were to make: nothing is lost.
            if (!holdsText(folder, name, found, text)) return IoResult::failure(IoResult::ChangedOutside, name);
            *stamp = FileStamp::ofText(text);
            return IoResult::success();
        }
        const IoResult written = rewriteDataFile(folder, name, text);
        if (written.ok()) *stamp = FileStamp::ofText(text);
        return written;
    });
}

IoResult appendIfUnchanged(const DataFolder& folder, const QString& name, const QString& appended,
                           bool readSomething, const std::function<QString()>& wholeText, FileStamp* stamp) {
    return runOpenOrCreate(folder, name, [&] {
        Found found;
        if (IoResult looked = look(folder, name, *stamp, &found); !looked.ok()) return looked;
        if (!found.gone && !found.unchanged) return IoResult::failure(IoResult::ChangedOutside, name);
        if (found.gone && readSomething) {
            // Appending to nothing would leave a file with the new record alone.
            const QString whole = wholeText();
            const IoResult written = rewriteDataFile(folder, name, whole);
            if (written.ok()) *stamp = FileStamp::ofText(whole);
            return written;
        }
        const IoResult written = appendDataFile(folder, name, appended);
        if (written.ok()) *stamp = FileStamp::ofAppended(found.bytes, appended);  // no bytes when gone
        return written;
    });
}

}  // namespace velmora
