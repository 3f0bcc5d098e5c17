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

#ifdef Q_OS_WIN
// Qt for Windows has no converter for the code page (it takes it from ICU,
// which the Windows build lacks): the code page's own table, as ICU reads it
// on Debian, the five bytes it leaves undefined read as the C1 controls.
namespace {
constexpr char16_t kHighHalf[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
char16_t characterOf(uchar byte) { return byte >= 0x80 && byte < 0xA0 ? kHighHalf[byte - 0x80] : byte; }
}  // namespace

QString decodeText(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) *out++ = QChar(characterOf(uchar(b)));
    return text;
}

std::optional<QByteArray> encodeText(const QString& text) {
    static const auto byteOf = [] {
        auto t = std::make_unique<std::array<short, 0x10000>>();
        t->fill(-1);
        for (int b = 0; b < 256; ++b) (*t)[characterOf(uchar(b))] = short(b);
        return t;
    }();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        const short b = (*byteOf)[c.unicode()];
        if (b < 0) return std::nullopt;
        *out++ = char(b);
    }
    return bytes;
}
#else
QString decodeText(const QByteArray& bytes) {
    QStringDecoder decoder(kCodec);
    return decoder.decode(bytes);
}

std::optional<QByteArray> encodeText(const QString& text) {
    QStringEncoder encoder(kCodec);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError() || bytes.size() != text.size()) return std::nullopt;
    return bytes;
}
#endif

bool isStorable(QChar c) { return storableTable()[c.unicode()]; }

bool isStorable(const QString& text) {
    const auto& table = storableTable();
    for (QChar c : text)
        if (!table[c.unicode()]) return false;
    return true;
}

}  // namespace velmora
