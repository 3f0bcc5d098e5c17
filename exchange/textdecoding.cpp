/*
 * Works out which encoding the bytes of an imported file are in and turns them into QString.
 * detectEncoding goes from the surest sign to the least: a byte-order mark, a strict UTF-8 check,
 * then libuchardet, whose answer codecForCharset narrows to a few codecs. The codec name found is
 * what looksBinary, decodeBytes and asciiCompatible are then given, so it has to be settled before
 * they run. The state that lasts is the library handle, made at the first need.
 */
#include "exchange/textdecoding.h"

#include <uchardet/uchardet.h>

#include <QStringDecoder>
#ifdef Q_OS_WIN
#include <windows.h>
#endif
#include <QStringEncoder>
#include <cstdint>
#include <cstring>

#include "services/sharedlibrary.h"

namespace velmora {

namespace {

struct CharsetFunctions {
    VELMORA_FUNCTION(uchardet_new);
    VELMORA_FUNCTION(uchardet_delete);
    VELMORA_FUNCTION(uchardet_handle_data);
    VELMORA_FUNCTION(uchardet_data_end);
    VELMORA_FUNCTION(uchardet_get_charset);
};

bool bindCharset(SymbolBinder& b, CharsetFunctions& f) {
    return VELMORA_BIND(b, f, uchardet_new) && VELMORA_BIND(b, f, uchardet_delete) &&
           VELMORA_BIND(b, f, uchardet_handle_data) && VELMORA_BIND(b, f, uchardet_data_end) &&
           VELMORA_BIND(b, f, uchardet_get_charset);
}

LibraryFunctions<CharsetFunctions>& charsetLibrary() {
    static LibraryFunctions<CharsetFunctions> library(
#ifdef Q_OS_WIN
        {QStringLiteral("libuchardet"), {QStringLiteral("libuchardet.dll")}, {}},
#else
        {QStringLiteral("libuchardet"), {QStringLiteral("libuchardet.so.0")}, QStringLiteral("libuchardet0")},
#endif
        bindCharset);
    return library;
}

// What libuchardet names, as the codecs offered. On the short texts of a
// spreadsheet it tells scripts apart well (Cyrillic, Greek) but not the Latin
// code pages from one another (a Spanish list is "ISO-8859-10" as often as
// not): every Latin answer is Windows-1252, which the user may change.
#ifdef Q_OS_WIN
// The code page Windows knows under a codec's name; 0 for none.
unsigned windowsCodePage(const QByteArray& codec) {
    const QByteArray upper = codec.toUpper();
    unsigned page = 0;
    bool ok = false;
    // The number is cut out of the name: WINDOWS-1251 gives 1251, ISO-8859-5 gives 28590 + 5 =
    // 28595 and IBM866 gives 866. A tail that is no number leaves ok false, and the last line then
    // answers 0 whatever page holds.
    if (upper.startsWith("WINDOWS-")) page = upper.mid(8).toUInt(&ok);
    else if (upper.startsWith("ISO-8859-")) page = 28590 + upper.mid(9).toUInt(&ok);
    else if (upper.startsWith("IBM")) page = upper.mid(3).toUInt(&ok);
    else if (upper == "KOI8-R") page = 20866, ok = true;
    else if (upper == "KOI8-U") page = 21866, ok = true;
    else if (upper == "MAC-CYRILLIC" || upper == "X-MAC-CYRILLIC") page = 10007, ok = true;
    else if (upper == "MACINTOSH") page = 10000, ok = true;
    return ok && IsValidCodePage(page) ? page : 0;
}
#endif

QByteArray codecForCharset(QByteArray charset) {
    charset = charset.toUpper();
    if (charset == "UTF-8") return "UTF-8";
    if (charset == "WINDOWS-1251" || charset == "MAC-CYRILLIC") return "windows-1251";
    // These are named only if the decoder can read them; otherwise windows-1251 keeps the guess
    // Cyrillic.
    if (charset == "KOI8-R" || charset == "ISO-8859-5" || charset == "IBM866" || charset == "IBM855")
        return CodecDecoder::knows(charset) ? charset : QByteArray("windows-1251");
    if (charset == "WINDOWS-1253" || charset == "ISO-8859-7")
        return CodecDecoder::knows(charset) ? charset : QByteArray("windows-1252");
    return "windows-1252";
}

}  // namespace

const QList<TextEncoding>& offeredEncodings() {
    static const QList<TextEncoding> list = {
        {"UTF-8", QStringLiteral("UTF-8")},
        {"windows-1252", QStringLiteral("Windows-1252 (Europa occidental)")},
        {"windows-1250", QStringLiteral("Windows-1250 (Europa central)")},
        {"ISO-8859-2", QStringLiteral("ISO-8859-2 (Europa central)")},
        {"windows-1251", QStringLiteral("Windows-1251 (cirílico)")},
        {"macintosh", QStringLiteral("Mac Roman")},
        {"UTF-16LE", QStringLiteral("UTF-16 (little endian)")},
        {"UTF-16BE", QStringLiteral("UTF-16 (big endian)")},
    };
    return list;
}

QString encodingLabel(const QByteArray& codec) {
    for (const TextEncoding& e : offeredEncodings())
        if (e.codec.compare(codec, Qt::CaseInsensitive) == 0) return e.label;
    return QString::fromLatin1(codec);
}

bool isUtf16(const QByteArray& codec) { return codec.toUpper().startsWith("UTF-16"); }

bool isValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Runs of ASCII, most of a file, eight bytes at a time.
        while (i + 8 <= n) {
            // memcpy reads the word without asking for alignment. The mask has the top bit of each
            // of the eight bytes, which ASCII leaves clear, so the test holds in either byte
            // order.
            std::uint64_t word;
            std::memcpy(&word, p + i, sizeof word);
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        unsigned min;
        unsigned code;
        // The lead byte's top bits tell how many bytes follow; min is the smallest code that needs
        // that many, kept for the overlong test below.
        if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the last byte of the character, so a sequence cut off by the end of the
        // bytes is invalid.
        if (i + extra >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: C3 B1 starts at 3, and 3 * 64 + 0x31 gives 0xF1,
            // the letter ñ.
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // C0 80 comes to 0, below its min of 0x80, and is refused as overlong. Codes past
        // Unicode's last one and the surrogates are refused too, as UTF-8 may not hold them.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

DetectedEncoding detectEncoding(const QByteArray& bytes) {
    DetectedEncoding found;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        found.codec = "UTF-8";
        found.byteOrderMark = true;
        found.note = QStringLiteral("UTF-8 con marca de orden de bytes (BOM)");
        return found;
    }
    // UTF-16 is recognised by its mark alone. Without one, plain English in UTF-16 passes the
    // UTF-8 check below, and its NUL bytes then make looksBinary refuse it.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        found.codec = bytes.startsWith("\xFF\xFE") ? "UTF-16LE" : "UTF-16BE";
        found.byteOrderMark = true;
        found.note = QStringLiteral("UTF-16 con marca de orden de bytes (BOM)");
        return found;
    }
    if (isValidUtf8(bytes)) {
        found.codec = "UTF-8";
        found.note = QStringLiteral("UTF-8 (todos los bytes lo son)");
        return found;
    }
    QString problem;
    if (const CharsetFunctions* f = charsetLibrary().get(&problem)) {
        uchardet_t detector = f->uchardet_new();
        // The first megabyte says as much as the whole file.
        const qsizetype sample = std::min<qsizetype>(bytes.size(), qsizetype(1) << 20);
        f->uchardet_handle_data(detector, bytes.constData(), size_t(sample));
        f->uchardet_data_end(detector);
        // The name belongs to the detector, so it is copied into a QByteArray before the detector
        // is deleted.
        const QByteArray charset = f->uchardet_get_charset(detector);
        f->uchardet_delete(detector);
        found.codec = codecForCharset(charset);
        found.note = found.codec == "windows-1252"
                         ? QStringLiteral("no es UTF-8: se toma Windows-1252 (cámbiela si los nombres no se leen bien)")
                         : QStringLiteral("%1, según libuchardet").arg(encodingLabel(found.codec));
        return found;
    }
    found.codec = "windows-1252";
    found.note = QStringLiteral("no es UTF-8; se toma Windows-1252 (%1)").arg(problem);
    return found;
}

bool looksBinary(const QByteArray& bytes, const QByteArray& codec, QString* why) {
    // ASCII letters in UTF-16 each carry a NUL byte, which the test below would take for binary.
    if (isUtf16(codec)) return false;
    const qsizetype sample = std::min<qsizetype>(bytes.size(), 64 * 1024);
    qsizetype controls = 0;
    for (qsizetype i = 0; i < sample; ++i) {
        const unsigned char c = uchar(bytes[i]);
        if (c == 0) {
            if (why) *why = QStringLiteral("el archivo tiene bytes nulos: no es un archivo de texto");
            return true;
        }
        if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != 0x0C && c != 0x1A) ++controls;
    }
    // More than one control character in twenty: among 100 bytes, 5 pass (100 > 100 is false) and
    // 6 do not (120 > 100).
    if (sample > 0 && controls * 20 > sample) {
        if (why) *why = QStringLiteral("el archivo tiene demasiados caracteres de control: no es un archivo de texto");
        return true;
    }
    return false;
}

QString decodeBytes(const QByteArray& bytes, const QByteArray& codec) {
    QByteArrayView view(bytes);
    if (codec.compare("UTF-8", Qt::CaseInsensitive) == 0 && view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
    if (isUtf16(codec) && (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF"))) view = view.sliced(2);
    CodecDecoder decoder(codec);
    return decoder.decode(view);
}

CodecDecoder::CodecDecoder(const QByteArray& codec) : qt_(codec.constData()) {
#ifdef Q_OS_WIN
    if (qt_.isValid()) return;
    codePage_ = windowsCodePage(codec);
    if (!codePage_) codePage_ = 1252;
#else
    if (!qt_.isValid()) qt_ = QStringDecoder("windows-1252");
#endif
}

// Qt's converter keeps the start of a character cut by the end of a piece and finishes it with the
// next, so the pieces of one text must go in order through the same decoder.
QString CodecDecoder::decode(QByteArrayView bytes) {
#ifdef Q_OS_WIN
    // The code pages offered are of one byte a character: pieces decode alone.
    if (codePage_) {
        if (bytes.isEmpty()) return {};
        // Asked with no buffer, the function only tells how many UTF-16 units it needs; the second
        // call fills the string made to that size. Empty input has left already, as a length of 0
        // is an error to it.
        const int wanted = MultiByteToWideChar(codePage_, 0, bytes.data(), int(bytes.size()), nullptr, 0);
        QString text(wanted, Qt::Uninitialized);
        MultiByteToWideChar(codePage_, 0, bytes.data(), int(bytes.size()), reinterpret_cast<wchar_t*>(text.data()),
                            wanted);
        return text;
    }
#endif
    return qt_.decode(bytes);
}

bool CodecDecoder::knows(const QByteArray& codec) {
#ifdef Q_OS_WIN
    if (windowsCodePage(codec)) return true;
#endif
    return QStringDecoder(codec.constData()).isValid();
}

QByteArray asciiCompatible(const QByteArray& bytes, const QByteArray& codec) {
    if (!isUtf16(codec)) return bytes;
    // A comma in UTF-16LE is the two bytes 2C 00, in UTF-8 just 2C. Whoever reads the result must
    // take it as UTF-8, no longer as codec.
    return decodeBytes(bytes, codec).toUtf8();
}

}  // namespace velmora
