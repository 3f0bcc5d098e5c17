/*
 * Converts between stored bytes and QString through one named codec, and tells which characters
 * can be stored. The test table is filled by decoding, so isStorable follows decodeText and no
 * separate list needs upkeep.
 */
#include "store/codec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <memory>

namespace velmora {

namespace {
constexpr const char* kCodec = "windows-1252";

// Which UTF-16 units the code page can store, taken from the codec once.
const std::array<bool, 0x10000>& storableTable() {
    // Built on the first call and then shared; the 65,536 flags live on the heap, not the stack.
    static const auto table = [] {
        auto t = std::make_unique<std::array<bool, 0x10000>>();
        t->fill(false);
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b) all[b] = char(b);
        const QString chars = decodeText(all);
        for (QChar c : chars) (*t)[c.unicode()] = true;
        return t;
    }();
    return *table;
}
}  // namespace

QString decodeText(const QByteArray& bytes) {
    QStringDecoder decoder(kCodec);
    return decoder.decode(bytes);
}

std::optional<QByteArray> encodeText(const QString& text) {
    QStringEncoder encoder(kCodec);
    QByteArray bytes = encoder.encode(text);
    // One byte per UTF-16 unit is required: three units must give three bytes, or nothing is
    // returned.
    if (encoder.hasError() || bytes.size() != text.size()) return std::nullopt;
    return bytes;
}

bool isStorable(QChar c) { return storableTable()[c.unicode()]; }

bool isStorable(const QString& text) {
    const auto& table = storableTable();
    for (QChar c : text)
        if (!table[c.unicode()]) return false;
    return true;
}

}  // namespace velmora
