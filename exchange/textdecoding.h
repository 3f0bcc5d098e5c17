#pragma once
// The text of a file brought in from another program: which encoding its bytes
// are in, and whether they are text at all.
//
// A byte-order mark says UTF-8 (or UTF-16); bytes that are valid UTF-8 are
// UTF-8 (a Windows-1252 text of accented names is never valid UTF-8 by
// chance); other bytes are asked of libuchardet, loaded when first used, which
// tells a Cyrillic or Greek code page from a Latin one; a Latin one is taken
// as Windows-1252 (the user may choose Windows-1250 and others). Without
// libuchardet they are taken as Windows-1252, which every byte decodes in.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>

namespace velmora {

// One encoding the user may choose: its codec name and how it is shown.
struct TextEncoding {
    QByteArray codec;  // "UTF-8", "windows-1252", ...
    QString label;     // "UTF-8", "Windows-1252 (Europa occidental)", ...
};

// The encodings offered in the import window, UTF-8 first.
const QList<TextEncoding>& offeredEncodings();
QString encodingLabel(const QByteArray& codec);

struct DetectedEncoding {
    QByteArray codec;
    bool byteOrderMark = false;  // a UTF-8 or UTF-16 mark begins the bytes (dropped when decoding)
    QString note;                // Spanish: how it was found out, or why only guessed
};
DetectedEncoding detectEncoding(const QByteArray& bytes);

// Whether the bytes are no text: NUL bytes (outside UTF-16), or many control
// characters. *why says so in Spanish.
bool looksBinary(const QByteArray& bytes, const QByteArray& codec, QString* why);

// Decodes text in a codec, piece by piece: Qt's converter for it; on
// Windows, whose Qt has no converters but Unicode's and Latin-1 (those come
// from ICU), the system's code page of that name stands in. A codec neither
// knows reads as Windows-1252.
class CodecDecoder {
public:
    explicit CodecDecoder(const QByteArray& codec);
    QString decode(QByteArrayView bytes);
    // Whether the codec is one this decoder knows.
    static bool knows(const QByteArray& codec);

private:
    QStringDecoder qt_;
    unsigned codePage_ = 0;  // Windows: the code page used instead of Qt's converter
};

// The bytes decoded in the codec, a byte-order mark dropped.
QString decodeBytes(const QByteArray& bytes, const QByteArray& codec);

// Whether the bytes are all valid UTF-8.
bool isValidUtf8(const QByteArray& bytes);

// For UTF-16 files: the bytes as UTF-8 (the readers work on bytes whose
// delimiters are ASCII). Other codecs give the bytes unchanged.
QByteArray asciiCompatible(const QByteArray& bytes, const QByteArray& codec);
bool isUtf16(const QByteArray& codec);

}  // namespace velmora
